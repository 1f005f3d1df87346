// The selection layer's in-place editing: which object can be edited, and
// opening and closing its editor.
#include "editing/KRVCustomInplaceEditor.h"
#include "editing/KRVHtmlEditor.h" // the rich-text editor
#include "editing/KRVTextEditor.h"
#include "editing/KRVImageEditor.h"
#include "editing/KRVPlainTextEditor.h"
#include "editing/KRVSelection.h"

#include "model/KRVCanvas.h"
#include "model/KRVImage.h"
#include "model/KRVTextShape.h"
#include "model/KRVWebFrame.h"

TKRVSelection::TEditorFactory& TKRVSelection::EditorFactory()
{
    static TEditorFactory factory;
    return factory;
}

bool TKRVSelection::CanEdit() const
{
    if (objects_.size() != 1)
        return false;
    const TKRVObject* o = objects_.front();
    return dynamic_cast<const TKRVTextShape*>(o) || dynamic_cast<const TKRVImage*>(o)
        || dynamic_cast<const TKRVWebFrame*>(o);
}

void TKRVSelection::StartEdit(float x, float y)
{
    if (!CanEdit() || editor_)
        return;
    // The format painter goes off; its source stays in ObjectToInsert.
    formatPainting_ = -1;
    DoSelectionAction(saEditStarting, QPoint(0, 0));
    TKRVObject* obj = objects_.front();
    TKRVCustomInplaceEditor* editor = nullptr;
    // What the main window hears once the editor exists, after action 3.
    uint16_t opened = 0;
    // An editor whose construction fails leaves the layer and the object as
    // they were.
    auto undo = [&] {
        SetVisible(true);
        obj->SetEditing(false);
        isEditingHTML_ = false;
    };
    try {
        if (EditorFactory())
            editor = EditorFactory()(*this);
        if (editor) {
            // A stand-in editor.
        } else if (auto* text = dynamic_cast<TKRVTextShape*>(obj)) {
            isEditingHTML_ = text->IsHTML();
            if (text->IsHTML()) {
                // ---- the rich-text editor (TKRVTextEditor) opens here ----
                auto* rich = new TKRVTextEditor(this);
                editor = rich;
                if (x != 0 || y != 0) {
                    // The caret goes to the point (absolute to the HTML
                    // editor's local coordinates, x rounded minus 1, y rounded).
                    TKRVHtmlEditor* html = rich->HtmlEditor();
                    html->ClearSelection();
                    const QPointF p = html->AbsoluteToLocal(QPointF(x, y));
                    html->SetCarettoPoint(QPointF(RoundEven(p.x()) - 1, RoundEven(p.y())));
                }
                opened = saTextFormatChanged;
                // ---- end of the rich-text editor ----
            } else {
                editor = new TKRVPlainTextEditor(this);
            }
        } else if (dynamic_cast<TKRVWebFrame*>(obj)) {
            // Editable, but through the web-frame dialog of the main window.
            DoSelectionAction(saNoEditor, QPoint(0, 0));
            RaiseSelectionChanged(TKRVSelectionChangedScope::selMoved);
            UpdateButtons();
            return;
        } else if (auto* picture = dynamic_cast<TKRVImage*>(obj)) {
            if (picture->Bitmap().IsEmpty()) {
                // The main window offers to open a picture file for it.
                DoSelectionAction(saPictureEmpty, QPoint(0, 0));
                return;
            }
            // ---- the picture editor (TKRVImageEditor) opens here ----
            // Skew mode when any skew corner is not zero, else effect mode
            // with the effect at (x, y) selected when the picture has effect
            // regions and (x, y) is not (0, 0), else crop mode.
            editor = TKRVImageEditor::Open(this, QPointF(x, y));
            opened = saPictureEditorChanged;
            // ---- end of the picture editor ----
        }
    } catch (...) {
        undo();
        throw;
    }
    if (!editor) {
        // No editor of this kind yet: nothing opens.
        isEditingHTML_ = false;
        return;
    }
    editor_ = editor;
    isEditing_ = true;
    RaiseSelectionChanged(TKRVSelectionChangedScope::selMoved);
    UpdateButtons();
    DoSelectionAction(saEditStarted, QPoint(0, 0));
    if (opened != 0)
        DoSelectionAction(opened, QPoint(0, 0));
}

void TKRVSelection::EndEdit(bool accept)
{
    bool applied = false;
    if (TKRVCustomInplaceEditor* editor = editor_) {
        const bool changes = editor->AnyChanges();
        DoSelectionAction(saEditEnding, QPoint(accept ? 1 : 0, changes ? 1 : 0));
        // A failing apply leaves the editor open: the user still has the
        // text and may try again or cancel.
        if (accept && changes) {
            editor->ApplyChanges();
            applied = true;
            DisplaySelection(TKRVSelectionChangedScope::selMoved, true);
        } else {
            editor->CancelEdit();
        }
        // Everything is put back now; only the memory waits, since this may
        // run inside a handler of the editor itself.
        editor_ = nullptr;
        editor->FinishEdit();
        editor->Release();
    }
    isEditing_ = false;
    isEditingHTML_ = false;
    UpdateButtons();
    DoSelectionAction(saEditEnded, QPoint(0, 0));
    if (applied) {
        if (Base())
            Base()->Repaint();
        DoSelectionAction(saDrawingChanged, QPoint(0, 0));
    }
}

void TKRVSelection::EditorKeyDown(int key, TShiftState shift, bool& handled)
{
    if (!editor_)
        return;
    try {
        editor_->EditorKeyDown(key, shift, handled);
    } catch (...) {
        // The editor stays open; the key goes no further.
    }
}

void TKRVSelection::AdjustEditor()
{
    if (editor_)
        editor_->AdjustSizeAndPosition();
}

void TKRVSelection::SetEditorVisible(bool visible)
{
    if (editor_)
        editor_->SetVisible(visible);
}
