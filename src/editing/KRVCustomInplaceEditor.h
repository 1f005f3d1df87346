#pragma once
// The base of the in-place editors (rich text, plain text, pictures).
//
// While one object is edited in place the selection layer is hidden and an
// editor covers the object instead: a control of the view's canvas host laid
// exactly over the layer's rectangle and turned with the object, so the view
// zooms, turns and hit-tests it like everything else. It carries the Apply
// Changes and Cancel Editing buttons at its top-right corner, tracks whether
// anything changed, and defines the operations through which the selection,
// the view, the main window and the panels talk to whichever editor is open.
//
// Only the selection makes an editor (StartEdit) and ends it (EndEdit).
// EndEdit puts everything back at once (FinishEdit) and then releases the
// editor, whose memory is freed after the current event: an edit may end
// inside a handler of the editor itself (its buttons, its keys).
#include "editing/ButtonImage.h"
#include "editing/ModifierTable.h"
#include "platform/Control.h"

#include <QPoint>
#include <QPointF>
#include <cstdint>

class TKRVObject;
class TKRVSelection;
class TPathData;

// The commands the main window, the panels and the editor's own menus send
// to the open editor (the value travels as a byte).
enum class TKRVEditorCommand : uint8_t {
    editCut,        // data 0
    editCopy,       // data 0
    editPaste,      // data 0
    editDelete,     // data 0
    editSelectAll,  // data 0; the text editors send it to themselves when they open
    editUndo,       // data 0; one step of the editor's own history (the undo log is not touched)
    editRedo,       // data 0
    editMove,       // data: the Tag of the chosen menu item (order of picture effect regions)
    editApplyShape, // data: EditorPathData(path) of the new clip outline, 0 for none
};

// The data of editApplyShape: the path travels as a number, as the command's
// data does for every command.
inline intptr_t EditorPathData(const TPathData* path)
{
    return reinterpret_cast<intptr_t>(path);
}
inline const TPathData* EditorPathOf(intptr_t data)
{
    return reinterpret_cast<const TPathData*>(data);
}

class TKRVCustomInplaceEditor : public TControl {
public:
    // Covers the selection's rectangle, hides the layer and marks the first
    // selected object as edited.
    explicit TKRVCustomInplaceEditor(TKRVSelection* selection);
    ~TKRVCustomInplaceEditor() override;
    QString ClassName() const override { return QStringLiteral("TKRVCustomInplaceEditor"); }

    TKRVSelection* Selection() const { return selection_; }
    // The edited object.
    TKRVObject* SelectedObject() const { return object_; }
    void SetSelectedObject(TKRVObject* obj) { object_ = obj; }
    // The object's own selected mark when editing began.
    bool WasSelected() const { return wasSelected_; }
    // False until anything in the edit changed. Writing it always marks the
    // edit changed (whatever the value) and raises the selection's
    // drawing-changed event.
    bool AnyChanges() const { return anyChanges_; }
    void SetAnyChanges(bool value);
    // 0: Apply Changes, 1: Cancel Editing.
    TButtonImage* Button(int index) const { return buttons_[index]; }

    // --- the editor operations, in this order -------------------------------
    // Something in the edit changed (hooked to the inner controls' change
    // events): marks the edit changed, raises nothing.
    virtual void EditorChanged(TComponent* sender);
    // A key that reached the selection while editing (only the picture
    // editor uses it; the text editors get their keys through the focus).
    virtual void EditorKeyDown(int& key, TShiftState shift, bool& handled);
    // Covers the selection's rectangle again after the view moved the canvas
    // (zoom, scroll, rotation) and places the buttons.
    virtual void AdjustSizeAndPosition();
    virtual bool CanExecute(TKRVEditorCommand command, intptr_t data) = 0;
    // The picture editor's current picture size; (0, 0) for the others.
    virtual QPointF CurrentSize() { return QPointF(); }
    virtual void Command(TKRVEditorCommand command, intptr_t data) = 0;
    // Writes the object (with its undo records); called only when the edit
    // is accepted with changes.
    virtual bool ApplyChanges() = 0;
    // Puts back what the editor borrowed from the object.
    virtual void CancelEdit() = 0;
    // Called by EndEdit after ApplyChanges or CancelEdit: shows the selection
    // layer and the object's own display again, clears the object's editing
    // mark and gives up the keyboard focus. Subclasses extend it; the
    // destructor must not touch the selection or the object (they may be
    // gone by the time the released editor is freed).
    virtual void FinishEdit();

    // Apply at the editor's top-right corner, Cancel below it.
    void PlaceEditButtons();
    bool DoSetSize(float newWidth, float newHeight) override;
    // The editor covers its object: presses on it do not reach the canvas
    // below (which would move or deselect the edited object).
    bool TakesPointer() const override { return true; }

protected:
    // The release handler of both buttons: the left button ends the edit,
    // accepting for Apply Changes.
    void EditButtonMouseUp(TButtonImage& button, const TPointerEvent& e);
    // Raises a selection action on the editor's selection.
    void RaiseAction(uint16_t action, QPoint data = QPoint(0, 0));
    // The canvas's DpiF of a mark size.
    float DpiF(float value) const;

    TKRVSelection* selection_;
    TKRVObject* object_ = nullptr;
    bool wasSelected_ = false;
    bool anyChanges_ = false;
    TButtonImage* buttons_[2] = {};
};
