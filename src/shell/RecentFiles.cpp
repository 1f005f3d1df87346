/*
 * Keeps the settings' path list and the "Open Recent" submenu in step. Items sit above a
 * separator, which Items() uses as the end of the recent part, so the order in the submenu is the
 * order of the list. Add changes both sides, Build fills the menu from the list, and Clear empties
 * both. Choosing an item, or clicking twice on the submenu's own entry, ends in openRequested;
 * nothing is opened here.
 */
#include "shell/RecentFiles.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>

TRecentFiles::TRecentFiles(QMenu& fileMenu, QMenu& recentMenu, QAction& clear, QStringList& mru, QObject* parent)
    : QObject(parent), fileMenu_(fileMenu), recentMenu_(recentMenu), clear_(clear), mru_(mru)
{
    separator_ = new QAction(&recentMenu_);
    separator_->setSeparator(true);
    separator_->setObjectName(QStringLiteral("mnuFileRecentSeparator"));
    // Has to stand directly before Clear: Items() takes every action in front of it for a recent
    // file.
    recentMenu_.insertAction(&clear_, separator_);
    recentMenu_.setToolTipsVisible(true);
    clear_.setEnabled(true);
    connect(&clear_, &QAction::triggered, this, &TRecentFiles::Clear);
    fileMenu_.installEventFilter(this);
}

QAction* TRecentFiles::MakeItem(const QString& path)
{
    // "&" in a path is no mnemonic.
    auto* item = new QAction(QString(path).replace(QLatin1Char('&'), QStringLiteral("&&")), &recentMenu_);
    // Tooltip and data keep the raw path: "A&B" is "A&&B" only in the item's text, and Add
    // compares the data.
    item->setToolTip(path);
    item->setData(path);
    connect(item, &QAction::triggered, this, [this, path] { Q_EMIT openRequested(path); });
    return item;
}

void TRecentFiles::Build()
{
    // Runs from oldest to newest because each Add inserts at the top, which leaves mru_[0] first.
    // Passing false keeps the list unchanged while it is being walked.
    for (qsizetype i = mru_.size() - 1; i >= 0; --i)
        Add(mru_[i], false);
}

QList<QAction*> TRecentFiles::Items() const
{
    QList<QAction*> items;
    for (QAction* a : recentMenu_.actions()) {
        if (a == separator_)
            break;
        items << a;
    }
    return items;
}

void TRecentFiles::Add(const QString& path, bool addToTop)
{
    if (addToTop) {
        for (QAction* item : Items())
            if (item->data().toString() == path) {
                delete item;
                break;
            }
        mru_.removeAll(path);
        mru_.prepend(path);
        // The new path is in the list but not yet in the menu. With 20 entries, a new path makes
        // 21; the last entry and the 20th item go, and inserting the new item below brings the
        // menu back to 20.
        while (mru_.size() > kMaxCount) {
            mru_.removeLast();
            const QList<QAction*> items = Items();
            if (!items.isEmpty())
                delete items.last();
        }
    }
    const QList<QAction*> items = Items();
    recentMenu_.insertAction(items.isEmpty() ? separator_ : items.first(), MakeItem(path));
    recentMenu_.setEnabled(true);
    recentMenu_.menuAction()->setEnabled(true);
}

void TRecentFiles::Clear()
{
    // Items() returns a separate list, so deleting actions, which also takes them out of the menu,
    // does not disturb the loop.
    for (QAction* item : Items())
        delete item;
    mru_.clear();
    recentMenu_.setEnabled(false);
    recentMenu_.menuAction()->setEnabled(false);
}

bool TRecentFiles::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &fileMenu_) {
        if (event->type() == QEvent::Show) {
            // A click left over from an earlier opening of the menu must not count as the first
            // one.
            clicks_ = 0;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && fileMenu_.actionAt(mouse->position().toPoint()) == recentMenu_.menuAction()
                && recentMenu_.isEnabled() && !Items().isEmpty()) {
                if (clicks_ == 1) {
                    clicks_ = 0;
                    // Copied before the signal, since a receiver that calls Add can delete this
                    // item.
                    const QString newest = Items().first()->data().toString();
                    fileMenu_.close();
                    Q_EMIT openRequested(newest);
                    return true;
                }
                clicks_ = 1;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
