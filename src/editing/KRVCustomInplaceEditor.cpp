/*
 * Lays a control with apply and cancel buttons over the selection while the selection's first
 * object is edited in place. The constructor hides the selection, puts the object into editing
 * state and copies the selection's parent, size and position; FinishEdit ends the editing state
 * and shows the selection again. Releasing the left button on either one calls the selection's
 * EndEdit, with true for apply. Edits are only flagged in anyChanges_ here, not written to the
 * object.
 */
#include "editing/KRVCustomInplaceEditor.h"

#include "editing/KRVSelection.h"
#include "model/KRVCanvas.h"
#include "model/KRVObject.h"
#include "platform/ResourceStrings.h"

TKRVCustomInplaceEditor::TKRVCustomInplaceEditor(TKRVSelection* selection) : TControl(selection), selection_(selection)
{
    selection_->SetVisible(false);
    if (!selection_->Objects().empty())
        object_ = selection_->Objects().front();
    if (object_) {
        object_->SetEditing(true);
        wasSelected_ = object_->Selected();
    }
    SetParent(selection_->Parent());
    SetScale(QPointF(1, 1));
    SetSize(selection_->Width(), selection_->Height());
    SetPosition(selection_->Position());
    SetClipChildren(false);
    SetHitTest(true);
    auto mouseUp = [this](TButtonImage& button, const TPointerEvent& e) { EditButtonMouseUp(button, e); };
    buttons_[0] = CreateEditButton(selection_, this, ebApply, ResStr("crBtnEditOKCaption"), nullptr, mouseUp, Width(), 0);
    buttons_[1] = CreateEditButton(selection_, this, ebCancel, ResStr("crBtnEditCancelCaption"), nullptr, mouseUp,
                                   Width(), DpiF(24));
    if (object_)
        SetRotationAngle(object_->TotalRotationAngle());
    BringToFront();
    // Cleared last, so that changes flagged during set-up don't count as edits.
    anyChanges_ = false;
}

TKRVCustomInplaceEditor::~TKRVCustomInplaceEditor()
{
    MarkDestroying();
}

float TKRVCustomInplaceEditor::DpiF(float value) const
{
    return selection_->Base() ? selection_->Base()->DpiF(value) : value;
}

void TKRVCustomInplaceEditor::SetAnyChanges(bool)
{
    // Every writer marks a change; the value itself does not count.
    anyChanges_ = true;
    selection_->DoDrawingChanged();
}

void TKRVCustomInplaceEditor::EditorChanged(TComponent*)
{
    anyChanges_ = true;
}

void TKRVCustomInplaceEditor::EditorKeyDown(int&, TShiftState, bool&) {}

// Takes the selection's geometry again after it has changed, and hides the selection in case it
// was shown meanwhile.
void TKRVCustomInplaceEditor::AdjustSizeAndPosition()
{
    selection_->SetVisible(false);
    SetScale(QPointF(1, 1));
    SetSize(selection_->Width(), selection_->Height());
    SetPosition(selection_->Position());
    PlaceEditButtons();
}

void TKRVCustomInplaceEditor::FinishEdit()
{
    ResetFocus();
    selection_->SetVisible(true);
    if (object_)
        object_->SetEditing(false);
}

void TKRVCustomInplaceEditor::PlaceEditButtons()
{
    // The constructor sets the size before it creates the buttons, so a resize can arrive while
    // there are none.
    if (!buttons_[0])
        return;
    const float size = DpiF(24);
    for (TButtonImage* b : buttons_)
        b->SetSize(size, size);
    // Stacks the buttons outside the right edge: at width 200 and size 24 they sit at (200,0) and
    // (200,24).
    buttons_[0]->SetPosition(QPointF(Width(), 0));
    buttons_[1]->SetPosition(buttons_[0]->Position() + QPointF(0, buttons_[0]->Height()));
}

bool TKRVCustomInplaceEditor::DoSetSize(float newWidth, float newHeight)
{
    const bool changed = TControl::DoSetSize(newWidth, newHeight);
    PlaceEditButtons();
    return changed;
}

void TKRVCustomInplaceEditor::EditButtonMouseUp(TButtonImage& button, const TPointerEvent& e)
{
    if (e.Button != Qt::LeftButton)
        return;
    // The button goes with the editor: it hears nothing more.
    button.OnMouseUp = nullptr;
    button.OnClick = nullptr;
    button.PointerLeave();
    PointerLeave();
    // Comes last because ending the edit can take the editor and its button away.
    selection_->EndEdit(button.Tag() == ebApply);
}

void TKRVCustomInplaceEditor::RaiseAction(uint16_t action, QPoint data)
{
    selection_->DoSelectionAction(action, data);
}
