#pragma once
// What the document view needs of its selection layer: the selected objects,
// the gesture state of a drag, snapping with its two guide lines, the
// operations a gesture or a key asks for, undo records and the selection's
// notifications. The selection layer with its handles, editors and undo log
// (TKRVSelection, the view's default) implements it; TSimpleSelection is a
// plain stand-in a view makes when its selection factory asks for one.
//
// The layer is a control of the view's canvas host (not of the canvas), so
// its marks keep their screen size at every zoom; its geometry is in host
// coordinates (canvas units times the zoom plus the canvas position).
#include "editing/GuideLine.h"
#include "editing/ModifierTable.h"
#include "editing/Snapping.h"
#include "editing/UndoStepType.h"
#include "platform/Control.h"

#include <QPoint>
#include <functional>
#include <vector>

class TKRVCanvas;
class TKRVObject;

enum class TKRVSelectionChangedScope { selMoved, selChanged, selTextChanged };

class TViewSelection : public TControl {
public:
    explicit TViewSelection(TKRVCanvas* base);
    ~TViewSelection() override;
    QString ClassName() const override { return QStringLiteral("TViewSelection"); }

    TKRVCanvas* Base() const { return base_; }

    // --- the selected objects ---------------------------------------------
    virtual const std::vector<TKRVObject*>& Objects() const = 0;
    int ObjectCount() const { return int(Objects().size()); }
    bool IsEmpty() const { return Objects().empty(); }
    bool Contains(const TKRVObject* obj) const;
    virtual void ClearSelection(bool notify) = 0;
    // Adds the object, or with toggle removes it when it is selected; answers
    // its index in Objects(), or -1 when it was removed.
    virtual int AddOrRemoveObject(TKRVObject* obj, bool toggle) = 0;
    // Whether a parent of the object (up to the canvas) is selected.
    virtual bool IsChildOfSelected(const TKRVObject* obj) const;
    virtual bool SelectionIncludesFrame() const;
    virtual bool SelectionLocked() const { return false; }
    // A selected object that lies inside another object, has no rotation of
    // its own and is magnetic: moves without modifiers stick to slide edges.
    virtual bool Magnetic() const;

    // --- display and operations ---------------------------------------------
    // Fits the layer to the selected objects; rebuild also renews the handles
    // and reports the change.
    virtual void DisplaySelection(TKRVSelectionChangedScope scope, bool rebuild) = 0;
    virtual void UpdateButtons() {}
    // Moves the top-level selected objects by (x, y) - MovePosStart, taken in
    // canvas units.
    virtual void MoveSelection(float x, float y) = 0;
    // Turns the objects about the layer's centre from the layer's angle to newAngle.
    virtual void RotateSelection(float newAngle) = 0;
    // Fits the objects from the layer's bounds into r (host coordinates),
    // dragged at the bottom-right corner.
    virtual void ResizeSelection(const QRectF& r) = 0;
    virtual void WriteUndo(TUndoStepType kind, const std::vector<TKRVObject*>& objects, bool before,
                           bool repeatLast) = 0;

    // --- in-place editing, insertion, format painter and preview -------------
    virtual bool IsEditing() const { return false; }
    virtual bool CanEdit() const { return false; }
    virtual void StartEdit(float x, float y) {}
    virtual void EndEdit(bool apply) {}
    virtual void EditorKeyDown(int key, TShiftState shift, bool& handled) {}
    virtual void AdjustEditor() {}
    virtual void SetEditorVisible(bool visible) {}
    virtual bool IsInserting() const { return false; }
    virtual TKRVObject* ObjectToInsert() const { return nullptr; }
    virtual void EndInsert(bool place) {}
    virtual bool IsFormatPainting(bool sticky) const { return false; }
    virtual void EndFormatPaint() {}
    virtual bool IsAnimating() const { return false; }
    virtual void AnimateSelection(const std::vector<TKRVObject*>& objects) {}

    // --- gesture state ------------------------------------------------------
    bool DrawingDashRect() const { return drawingDashRect_; }
    void SetDrawingDashRect(bool v);
    bool MovingSelection() const { return movingSelection_; }
    void SetMovingSelection(bool v) { movingSelection_ = v; }
    bool SelectionModStarted() const { return selectionModStarted_; }
    // Starting a change writes the before-record of its uMove step.
    void SetSelectionModStarted(bool v);
    QPointF MovePosStart() const { return movePosStart_; }
    void SetMovePosStart(const QPointF& p) { movePosStart_ = p; }
    // The last arrow key handled and its modifiers (held keys merge).
    int LastKey() const { return lastKey_; }
    TShiftState LastShift() const { return lastShift_; }
    void SetLastKey(int key, TShiftState shift)
    {
        lastKey_ = key;
        lastShift_ = shift;
    }

    // --- snapping -----------------------------------------------------------
    void BuildHelperPoints();
    const std::vector<QPointF>& HelperPoints() const { return helperPoints_; }
    TGuideLine* HelperLineV() const { return helperLineV_; }
    TGuideLine* HelperLineH() const { return helperLineH_; }
    void HideGuideLines();
    // Shows or hides the lines for a move step's matches: each line is as
    // long as the screen is wide or high, stands upright on the screen and
    // passes through the matched corner of the layer.
    void ShowMoveGuideLines(const TMoveSnapResult& r, float screenWidth, float screenHeight);

    // --- notifications ------------------------------------------------------
    std::function<void(TComponent* sender, TKRVSelectionChangedScope scope)> OnSelectionChanged;
    std::function<void(TComponent* sender, uint16_t action, QPoint data)> OnSelectionAction;
    std::function<void(TComponent* sender)> OnDrawingChanged;
    void DoSelectionAction(uint16_t action, QPoint data);
    void DoSelectionChanged(TKRVSelectionChangedScope scope);

private:
    TKRVCanvas* base_;
    bool drawingDashRect_ = false;
    bool movingSelection_ = false;
    bool selectionModStarted_ = false;
    QPointF movePosStart_;
    int lastKey_ = 0;
    TShiftState lastShift_ = 0;
    std::vector<QPointF> helperPoints_;
    TGuideLine* helperLineV_;
    TGuideLine* helperLineH_;
};
