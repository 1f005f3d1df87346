#pragma once
// The main window's toolbar: Undo, Redo, a space, Select, Favorites, Shape,
// Text, Picture, More, a space, Animate, Format and Share, as icons alone or
// with their text below.
#include <QToolBar>

class TMainActions;

class TMainToolbar : public QToolBar {
    Q_OBJECT
public:
    TMainToolbar(const TMainActions& actions, QWidget* parent = nullptr);
    // The thirteen items in order; spaces are widgets of their own.
    QList<QAction*> Items() const { return items_; }
    void SetShowText(bool showText);
    void SetDark(bool dark);

private:
    QList<QAction*> items_;
    QList<std::pair<QAction*, QString>> icons_;
};
