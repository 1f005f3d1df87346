#include "editing/KRVMemoEditor.h"

#include "editing/KRVCustomInplaceEditor.h"
#include "editing/KRVSelection.h"

#include <QKeyEvent>

namespace {
bool IsEscape(const QKeyEvent& e)
{
    return e.key() == Qt::Key_Escape && (e.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
} // namespace

TKRVMemoEditor::TKRVMemoEditor(TKRVCustomInplaceEditor* editor) : TMemo(editor), editor_(editor) {}

bool TKRVMemoEditor::KeyDown(QKeyEvent& e)
{
    if (IsEscape(e)) {
        // Ends the edit and releases the editor with this memo; both are
        // freed only after this event.
        editor_->Selection()->EndEdit(false);
        return true;
    }
    return TMemo::KeyDown(e);
}

bool TKRVMemoEditor::TakesShortcut(const QKeyEvent& e) const
{
    return IsEscape(e) || TMemo::TakesShortcut(e);
}
