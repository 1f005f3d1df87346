#pragma once
// The edit control of the plain-text editor: a memo laid over the text
// object in the object's format, with no background of its own (the object
// shows through) and no built-in menu (the editor raises the program's).
// Escape ends the edit without accepting it.
#include "platform/Memo.h"

class TKRVCustomInplaceEditor;

class TKRVMemoEditor : public TMemo {
public:
    // Owned by the editor whose edit Escape ends.
    explicit TKRVMemoEditor(TKRVCustomInplaceEditor* editor);
    QString ClassName() const override { return QStringLiteral("TKRVMemoEditor"); }

    bool KeyDown(QKeyEvent& e) override;
    bool TakesShortcut(const QKeyEvent& e) const override;

private:
    TKRVCustomInplaceEditor* editor_;
};
