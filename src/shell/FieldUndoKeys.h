#pragma once
// Undo and Redo keys in the text fields of the tools pane. A text field
// takes Ctrl+Z and Ctrl+Shift+Z for its own text history, so the
// document's Undo and Redo would never be reached while the caret is in a
// panel's number box. While the field has something of its own to undo
// (or redo) it keeps the key; after that the key goes on to the window's
// Undo and Redo commands.
#include <QObject>
#include <QPointer>

class QWidget;

class TFieldUndoKeys : public QObject {
public:
    // Watches the fields inside area (the application's shortcut
    // questions); gone with its parent.
    TFieldUndoKeys(QWidget* area, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> area_;
};
