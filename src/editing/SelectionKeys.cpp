/*
 * Turns one key press into an edit of the selection. An open editor gets the key first, then F2
 * may open one, and only after that do arrow keys change the objects, with the kind of change
 * picked by ResolveGesture from the modifiers. An arrow step runs between a before and an after
 * undo record.
 */
#include "editing/SelectionKeys.h"

#include "editing/SelectionAction.h"
#include "editing/ViewSelection.h"
#include "model/KRVCanvas.h"

namespace {
bool IsArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
}

void ApplyArrow(TViewSelection& s, int key, TShiftState shift)
{
    const bool backwards = key == Qt::Key_Left || key == Qt::Key_Up;
    switch (ResolveGesture(TGesture::ArrowKey, shift)) {
    case TGestureOutcome::ArrowRotate: {
        const float angle = s.RotationAngle() + (backwards ? -1.0f : 1.0f);
        // The objects turn before the frame's angle is set: TSimpleSelection turns them by the new
        // angle minus the frame's current one, which would be 0 the other way round.
        s.RotateSelection(angle);
        s.SetRotationAngle(angle);
        s.DisplaySelection(TKRVSelectionChangedScope::selMoved, false);
        return;
    }
    case TGestureOutcome::ArrowMoveEdge:
    case TGestureOutcome::ArrowGrow: {
        QRectF r = s.BoundsRect();
        if (ResolveGesture(TGesture::ArrowKey, shift) == TGestureOutcome::ArrowGrow) {
            const double d = backwards ? -10 : 10;
            // Each side moves by 10, so a 100 by 40 frame becomes 120 by 60 around the same
            // centre.
            r.adjust(-d, -d, d, d);
        } else if (key == Qt::Key_Left || key == Qt::Key_Right) {
            r.setRight(r.right() + (backwards ? -1 : 1));
        } else {
            r.setBottom(r.bottom() + (backwards ? -1 : 1));
        }
        s.ResizeSelection(r);
        s.DisplaySelection(TKRVSelectionChangedScope::selMoved, true);
        return;
    }
    default: {
        const float step = ResolveGesture(TGesture::ArrowKey, shift) == TGestureOutcome::ArrowMoveFast ? 5.0f : 1.0f;
        QPointF d(0, 0);
        if (key == Qt::Key_Left)
            d.setX(-step);
        else if (key == Qt::Key_Right)
            d.setX(step);
        else if (key == Qt::Key_Up)
            d.setY(-step);
        else
            d.setY(step);
        // MoveSelection takes a target, and TSimpleSelection subtracts MovePosStart from it;
        // starting at the present position leaves just the step d.
        s.SetMovePosStart(s.Position());
        const QPointF target = s.Position() + d;
        s.MoveSelection(float(target.x()), float(target.y()));
        s.DisplaySelection(TKRVSelectionChangedScope::selMoved, false);
        return;
    }
    }
}
} // namespace

bool HandleSelectionKey(TViewSelection& s, int key, TShiftState shift)
{
    // Mouse button and double-click bits would spoil the comparison with LastShift below.
    shift &= ssKeys;
    if (s.IsEditing()) {
        bool handled = false;
        s.EditorKeyDown(key, shift, handled);
        return handled;
    }
    if (key == Qt::Key_F2) {
        if (!s.CanEdit())
            return false;
        s.StartEdit(0, 0);
        return true;
    }
    if (!IsArrow(key) || s.IsEmpty() || s.SelectionLocked())
        return false;

    const bool repeatLast = key == s.LastKey() && shift == s.LastShift();
    // A copy, so that both undo records name the same objects even if the selection's list changes
    // in between.
    const std::vector<TKRVObject*> objects = s.Objects();
    s.WriteUndo(uMove, objects, true, repeatLast);
    // The after-record and the notifications follow also when the change fails.
    auto finish = [&] {
        s.WriteUndo(uMove, objects, false, repeatLast);
        if (TKRVCanvas* c = s.Base()) {
            c->DoCalcSize();
            c->DoDrawingChanged(c);
        }
        s.DoSelectionAction(saObjectsChanged, QPoint(1, 1));
        if (s.SelectionIncludesFrame())
            s.DoSelectionAction(saDrawingChanged, QPoint(1, 1));
    };
    try {
        ApplyArrow(s, key, shift);
    } catch (...) {
        finish();
        throw;
    }
    finish();
    // Stored only after a successful step, and after repeatLast has been worked out from the
    // previous values.
    s.SetLastKey(key, shift);
    return true;
}
