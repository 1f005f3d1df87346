#pragma once
// Every command of the main window as a QAction with its caption, shortcut,
// tag and place in the menus. A command stays disabled until the code that
// handles it connects to it (found by its name) and enables it.
#include <QList>
#include <QString>
#include <map>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;

class TMainActions {
public:
    // Creates the actions (owned by Window) and the menus in MenuBar, and the
    // view context menu, which holds the Edit menu's own actions.
    TMainActions(QMainWindow& window, QMenuBar& menuBar);

    // The action of a name of the command table ("actNew", "mnuFileExit");
    // nullptr for an unknown name.
    QAction* Action(const QString& name) const;
    QAction* operator[](const char* name) const { return Action(QString::fromLatin1(name)); }
    QMenu* Menu(const QString& name) const;
    const std::map<QString, QAction*>& All() const { return actions_; }

    // The Edit menu's actions, shared with the document view's context menu.
    QMenu* ViewContextMenu() const { return popView_; }
    // The zoom button's menu.
    QMenu* ZoomMenu() const { return popZoom_; }

private:
    std::map<QString, QAction*> actions_;
    std::map<QString, QMenu*> menus_;
    QMenu* popView_ = nullptr;
    QMenu* popZoom_ = nullptr;
};
