#pragma once
// The recent files: the settings' list (newest first, at most 20) and the
// "Open Recent" submenu that shows it above its separator and "Clear Menu".
// A second click on "Open Recent" itself while the File menu stays open
// reopens the newest file.
#include <QObject>
#include <QStringList>

class QAction;
class QMenu;

class TRecentFiles : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxCount = 20;

    // FileMenu holds RecentMenu, whose last item is Clear; Mru is the
    // settings' list, kept in step with the menu.
    TRecentFiles(QMenu& fileMenu, QMenu& recentMenu, QAction& clear, QStringList& mru, QObject* parent = nullptr);

    // Builds the items from the list (at start, last entry first).
    void Build();
    // AddToTop: the path moves to the front of the list (the oldest beyond 20
    // drops out of list and menu). Always: a new item on top.
    void Add(const QString& path, bool addToTop);
    // Only the separator and "Clear Menu" stay; the submenu is disabled.
    void Clear();
    // The recent items, newest first; each item's data is its path.
    QList<QAction*> Items() const;
    QMenu& Menu() const { return recentMenu_; }

Q_SIGNALS:
    void openRequested(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* MakeItem(const QString& path);

    QMenu& fileMenu_;
    QMenu& recentMenu_;
    QAction& clear_;
    QAction* separator_;
    QStringList& mru_;
    // 1 after a first click on "Open Recent" while the File menu is open.
    int clicks_ = 0;
};
