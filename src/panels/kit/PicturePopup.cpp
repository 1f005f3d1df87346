/*
 * Lays out a pop-up grid of checkable picture buttons and carries the choice back to the button it
 * was opened for. Open stores that button and the picture offset, renews the pictures and presses
 * the matching button; a click runs Choose, which writes tag and picture to the stored button and
 * then emits chosen. One popup can thus serve several panel buttons in turn.
 */
#include "panels/kit/PicturePopup.h"

#include "shell/Helpers.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>

TPicturePopup* TPicturePopup::MakeDirectionPopup(QWidget* parent)
{
    // An entry is tag, row, column and hint: tag 5 sits top left because picture 5 points up-left.
    auto* popup = new TPicturePopup(parent, TPictureList::Direction,
                                    {{5, 0, 0, {}}, {6, 0, 1, {}}, {7, 0, 2, {}}, {4, 1, 0, {}}, {8, 1, 1, {}},
                                     {0, 1, 2, {}}, {3, 2, 0, {}}, {2, 2, 1, {}}, {1, 2, 2, {}}});
    popup->setObjectName(QStringLiteral("popDirection"));
    popup->Button(8)->setToolTip(tr("Radial"));
    return popup;
}

TPicturePopup* TPicturePopup::MakeCapPopup(QWidget* parent)
{
    auto* popup = new TPicturePopup(parent, TPictureList::Cap,
                                    {{0, 0, 0, tr("None")},
                                     {1, 0, 1, tr("Circle")},
                                     {2, 0, 2, tr("Square")},
                                     {3, 0, 3, tr("Diamond")},
                                     {4, 0, 4, tr("Arrow")}});
    popup->setObjectName(QStringLiteral("popCaps"));
    return popup;
}

TPicturePopup::TPicturePopup(QWidget* parent, TPictureList list, const std::vector<TEntry>& entries)
    : QFrame(parent, Qt::Popup), list_(list), group_(new QButtonGroup(this))
{
    setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);
    group_->setExclusive(true);
    for (const TEntry& e : entries) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("btnPopup%1").arg(e.tag));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFixedSize(28, 28);
        button->setIconSize(QSize(16, 16));
        button->setToolTip(e.hint);
        SetControlTag(button, e.tag);
        SetButtonPicture(button, list_, e.tag);
        group_->addButton(button, e.tag);
        grid->addWidget(button, e.row, e.column);
        connect(button, &QToolButton::clicked, this, [this, tag = e.tag] { Choose(tag); });
        buttons_.push_back(button);
    }
}

QToolButton* TPicturePopup::Button(int tag) const
{
    for (QToolButton* b : buttons_)
        if (ControlTag(b) == tag)
            return b;
    return nullptr;
}

void TPicturePopup::Toggle(QAbstractButton* anchor, int pictureOffset)
{
    if (isVisible() && anchor_ == anchor) {
        close();
        return;
    }
    Open(anchor, pictureOffset);
}

void TPicturePopup::Open(QAbstractButton* anchor, int pictureOffset)
{
    anchor_ = anchor;
    pictureOffset_ = pictureOffset;
    // The offset can change between openings: tag 2 with offset 5 shows picture 7, the square at
    // the line's end.
    for (QToolButton* b : buttons_)
        SetButtonPicture(b, list_, ControlTag(b) + pictureOffset_);
    const int current = anchor ? ControlTag(anchor) : -1;
    // An exclusive group does not let its checked button be unchecked, so the rule is lifted while
    // the old mark is cleared; a tag without a button leaves none pressed.
    group_->setExclusive(false);
    for (QToolButton* b : buttons_)
        b->setChecked(ControlTag(b) == current);
    group_->setExclusive(true);
    // Sized first, since the placing below uses width and height.
    adjustSize();
    QPoint pos = anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos();
    if (QScreen* screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The inner maximum keeps the upper bound from falling below the left edge when the popup
        // is wider than the screen.
        pos.setX(qBound(area.left(), pos.x(), qMax(area.left(), area.right() - width())));
        if (pos.y() + height() > area.bottom() && anchor)
            pos.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height());
    }
    move(pos);
    show();
}

void TPicturePopup::Choose(int tag)
{
    QAbstractButton* anchor = anchor_;
    close();
    if (!anchor)
        return;
    SetControlTag(anchor, tag);
    // Without the test, tag -1 with offset 5 would give picture 4, the start arrow, instead of an
    // empty icon.
    SetButtonPicture(anchor, list_, tag < 0 ? -1 : tag + pictureOffset_);
    Q_EMIT chosen(anchor, tag);
}
