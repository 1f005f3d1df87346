// Pointer gestures of the document view: selection, rubber band, insertion
// rectangle, moving the selection and panning, and the hover cursor.
#include "editing/SelectionAction.h"
#include "editing/View.h"

#include "model/KRVCalloutShape.h"
#include "model/KRVCanvas.h"
#include "model/KRVGroup.h"
#include "model/KRVLine.h"
#include "model/KRVObject.h"

#include <cmath>

namespace {
// The application's cursors.
constexpr TCursor crPan = 1002;
constexpr TCursor crOverObject = 1004;

QPoint WholePixels(const QPointF& p)
{
    return QPoint(RoundEven(p.x()), RoundEven(p.y()));
}

// QTransform applies the last call first: c is moved to the origin, the turn is made, and c is
// moved back, so c maps to itself.
QTransform RotationAbout(const QPointF& c, double degrees)
{
    QTransform t;
    t.translate(c.x(), c.y());
    t.rotate(degrees);
    t.translate(-c.x(), -c.y());
    return t;
}
} // namespace

namespace {
// The topmost visible, unlocked document object under the point among the
// children of parent (whose absolute matrix is parentMatrix), the objects
// inside a child before the child. The children's matrices are kept between
// searches, and a child whose hit-test area misses the point is passed
// before any path test.
TKRVObject* FindObjectBelow(TControl& parent, const QTransform& parentMatrix, const QPointF& absolute)
{
    const auto& children = parent.Children();
    // Walks the list from its end, so that the first hit is the topmost one.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // Most children are tried by area before asking whether they are
        // document objects (the deeper cast).
        TControl* control = (*it)->AsControl();
        if (!control || !control->Visible())
            continue;
        if (control->ChildrenCount() > 0) {
            auto* child = dynamic_cast<TKRVObject*>(control);
            // A child that has children but is not a document object is passed over with all it
            // holds.
            if (!child)
                continue;
            // A clipping child hides what reaches beyond it, so its inside is searched only if the
            // point hits the child itself.
            if (!child->ClipChildren() || child->PointInObjectBelow(absolute, parentMatrix)) {
                const QTransform matrix = child->AbsoluteMatrixBelow(parentMatrix);
                if (TKRVObject* inner = FindObjectBelow(*child, matrix, absolute))
                    return inner;
            }
        }
        // A locked object is not returned, but the search goes on to what lies behind it. Its
        // children were already tried above, since the descent does not ask whether the child is
        // locked.
        if (control->PointInObjectBelow(absolute, parentMatrix))
            if (auto* child = dynamic_cast<TKRVObject*>(control); child && !child->Locked())
                return child;
    }
    return nullptr;
}
} // namespace

// Answers null for a null parent or for a point outside a clipping parent. The parent itself is
// not a candidate, so a search in a slide finds what lies on the slide and not the slide.
TKRVObject* TfrmVIEW::FindObject(TControl* parent, QPointF absolute) const
{
    if (!parent)
        return nullptr;
    if (parent->ClipChildren() && !parent->PointInObject(absolute))
        return nullptr;
    return FindObjectBelow(*parent, parent->AbsoluteMatrix(), absolute);
}

// The cursor goes to the canvas as well as to the root because HoverCursor reads it back from the
// canvas.
void TfrmVIEW::ViewSetCursor(TCursor cursor)
{
    view_->SetCursor(cursor);
    cnv_->SetCursor(cursor);
    currentCursor_ = cursor;
}

// ------------------------------------------------------------------- press

void TfrmVIEW::CanvasMouseDown(TControl& sender, const TPointerEvent& e)
{
    // Emitted before the early returns, so a press that is ignored during an animation still
    // activates the view.
    Q_EMIT activated();
    if (selector_->IsAnimating())
        return;
    // Another button ends an insertion with false, where EndDashRect ends a drawn one with true.
    // Otherwise nothing happens on the press, as the context menu is decided on release.
    if (e.Button != Qt::LeftButton) {
        if (selector_->IsInserting())
            selector_->EndInsert(false);
        return;
    }
    const TShiftState shift = ShiftStateFromQt(e.Modifiers, e.Buttons | e.Button, e.DoubleClick);
    if (selector_->IsInserting()) {
        StartDashRect(cnv_->AbsoluteToLocal(e.Absolute));
        // Needs the bounds StartDashRect has just set: the selector's origin is taken through
        // absolute coordinates into the space of the object's parent.
        if (TKRVObject* o = selector_->ObjectToInsert(); o && o->ParentControl()) {
            const QPointF origin = selector_->LocalToAbsolute(QPointF(0, 0));
            o->SetPosition(o->ParentControl()->AbsoluteToLocal(origin));
        }
        return;
    }
    MouseDownLeft(sender, e, shift);
}

// Takes p in canvas units. The start is kept scaled but without the canvas position, while the
// bounds include it: with a scale of 2, p = (10, 20) and the canvas at (100, 50), the start is
// (20, 40) and the bounds begin at (120, 90). When a selection is dragged, MovePosStart holds
// plain canvas units instead, so the two uses must not be mixed.
void TfrmVIEW::StartDashRect(const QPointF& p)
{
    selector_->SetDrawingDashRect(true);
    selector_->UpdateButtons();
    const QPointF s = CanvasScale();
    selector_->SetMovePosStart(QPointF(p.x() * s.x(), p.y() * s.y()));
    selector_->SetRotationAngle(0);
    selector_->SetScale(QPointF(1, 1));
    selector_->SetBounds(float(selector_->MovePosStart().x() + cnv_->Position().x()),
                         float(selector_->MovePosStart().y() + cnv_->Position().y()), 0, 0);
    selector_->SetVisible(true);
    selector_->SetSelectionModStarted(false);
}

// Finds the object under the press, hands a double click over, and then works on the selection or,
// with no object left, starts the background gesture. The double click leaves first, so it still
// gets an object that the gesture rules would treat as background.
void TfrmVIEW::MouseDownLeft(TControl& sender, const TPointerEvent& e, TShiftState shift)
{
    const QPointF a = e.Absolute;
    const QPointF p = cnv_->AbsoluteToLocal(a);
    TKRVObject* o = nullptr;
    TKRVObject* frame = CurrentFrame();
    if (!frame) {
        o = FindObject(cnv_, a);
        if (o)
            if (TKRVObject* f = o->GetParentFrame())
                o = f; // in whole-canvas mode a click picks slides
    } else {
        o = FindObject(frame, a);
        if (!o && e.DoubleClick && !frameIndexFixed_) {
            // A double click that misses the current slide looks over the whole canvas. The slide
            // it finds is selected here, so that MouseDoubleClick meets it as the only selected
            // object and can go to it.
            TKRVObject* other = FindObject(cnv_, a);
            if (TKRVObject* f = other ? other->GetParentFrame() : nullptr) {
                selector_->ClearSelection(true);
                selector_->AddOrRemoveObject(f, false);
                o = f;
            }
        }
    }
    if (e.DoubleClick) {
        MouseDoubleClick(o, e, shift);
        return;
    }
    // With the object dropped, a rubber band or a pan can start on top of it.
    if (o && ResolveGesture(TGesture::PressOnObject, shift) == TGestureOutcome::AsBackground)
        o = nullptr;
    const bool shiftHeld = shift & ssShift;

    if (o) {
        TKRVObject* group = nullptr;
        // Climbs through nested groups; the last one found is the outermost.
        for (TKRVObject* g = cnv_->FindObjectGroup(o); g; g = cnv_->FindObjectGroup(g))
            group = g;
        // A member of a selected group counts as selected too, except with Shift, which addresses
        // the single member.
        const bool selected = selector_->Contains(o) || (group && !shiftHeld && selector_->Contains(group));
        if (selected) {
            selector_->SetMovePosStart(p);
            // On a locked selection the press is still taken, but no move begins.
            selector_->SetMovingSelection(!selector_->SelectionLocked());
            selector_->SetSelectionModStarted(false);
        } else {
            TKRVObject* first = selector_->IsEmpty() ? nullptr : selector_->Objects().front();
            if (group) {
                int members = 0;
                for (TControl* c : group->Controls())
                    members += dynamic_cast<TKRVObject*>(c) ? 1 : 0;
                const bool otherParent = first && first->ParentControl() != o->ParentControl();
                // Shift-clicking one member after another ends in the whole group: with 3 members
                // and 2 of them selected, the count equals 3 - 1, so the third click stands for
                // the group.
                const bool lastMember = first && first->ParentControl() == o->ParentControl()
                    && selector_->ObjectCount() == members - 1;
                // Without Shift a member stands for its outermost group. With Shift it stays
                // single, unless the selection lies under another parent and does not hold the
                // group, or this click would complete the group.
                if (!shiftHeld || (!selector_->Contains(group) && otherParent) || lastMember)
                    o = group;
            }
            // Clearing, adding and format painting make up one update, so no path may leave before
            // EndUpdate.
            selector_->BeginUpdate();
            first = selector_->IsEmpty() ? nullptr : selector_->Objects().front();
            // Shift adds only to objects under the same parent. When o has just become the group,
            // its parent differs from that of its selected members, so they are cleared before the
            // group is added.
            if (!shiftHeld || (first && first->ParentControl() != o->ParentControl())
                || selector_->IsFormatPainting(false))
                selector_->ClearSelection(true);
            if (selector_->IsEditing())
                selector_->EndEdit(true);
            selector_->AddOrRemoveObject(o, shiftHeld);
            TKRVObject* source = selector_->ObjectToInsert();
            // While format painting, ObjectToInsert is the object whose look is copied. The
            // clicked object is already in the selection here, and the two WriteUndo calls enclose
            // the copy, the first with true and the second with false.
            if (selector_->IsFormatPainting(false) && o != source && source) {
                const std::vector<TKRVObject*> objects = selector_->Objects();
                selector_->WriteUndo(uChanged, objects, true, false);
                for (TKRVObject* target : objects) {
                    target->CopyFrom(source, CopyOpacity | CopyStroke | CopyFill | CopyTextColor | CopyShadow);
                    target->Repaint();
                }
                selector_->WriteUndo(uChanged, objects, false, false);
                // Painting carries on to further clicks only while this answers true.
                if (!selector_->IsFormatPainting(true))
                    selector_->EndFormatPaint();
            }
            selector_->EndUpdate();
        }
        // Built at the press, since MoveSelectionStep hands these points to the snapping at every
        // step.
        if (selector_->MovingSelection())
            selector_->BuildHelperPoints();
        return;
    }

    const TGesture gesture = slippyCanvas_ ? TGesture::PressOnBackgroundSlippy : TGesture::PressOnBackground;
    switch (ResolveGesture(gesture, shift)) {
    case TGestureOutcome::RubberBand:
        selector_->ClearSelection(true);
        StartDashRect(p);
        break;
    case TGestureOutcome::Pan:
        if (selector_->IsEditing())
            selector_->EndEdit(true);
        // Ctrl keeps the selection through a pan.
        if (!(shift & ssCtrl))
            selector_->ClearSelection(true);
        canvasMoving_ = true;
        // Kept in the host's coordinates, because the canvas's own coordinates shift with every
        // step of the pan.
        canvasMovePosStart_ = canvasHost_->AbsoluteToLocal(a);
        sender.SetCursor(crPan);
        // CanvasMouseUp clears canvasMoving_, resets the cursor and gives the capture back; the
        // three belong together.
        router_->SetCapture(&sender);
        break;
    default:
        selector_->ClearSelection(true);
        break;
    }
}

// Without Ctrl, the only selected object is opened for editing if it can be edited; failing that,
// a slide selected alone becomes the current one. Other objects are left as they are. On empty
// ground the view goes to the whole canvas or, with a fixed frame index, back to the current
// slide.
void TfrmVIEW::MouseDoubleClick(TKRVObject* o, const TPointerEvent& e, TShiftState shift)
{
    const bool onLayer = o && selector_->Contains(o);
    if (!(shift & ssCtrl) && onLayer && selector_->ObjectCount() == 1 && selector_->CanEdit()) {
        selector_->StartEdit(float(e.Absolute.x()), float(e.Absolute.y()));
        return;
    }
    if (o) {
        if (onLayer && selector_->ObjectCount() == 1 && selector_->Objects().front()->IsFrame()) {
            // Taken before the selection is cleared, since the list it comes from is emptied then.
            TKRVObject* slide = selector_->Objects().front();
            selector_->ClearSelection(true);
            SetFrameIndex(cnv_->FrameIndexOf(slide));
            IntoView(slide, true, true, true, true);
        }
        return;
    }
    if (!frameIndexFixed_) {
        IntoView(nullptr, true, true, true, true);
        selector_->ClearSelection(true);
        SetFrameIndex(-1);
    } else {
        IntoView(CurrentFrame(), true, true, true, true);
        selector_->ClearSelection(true);
    }
}

// -------------------------------------------------------------------- move

void TfrmVIEW::CanvasMouseMove(TControl& sender, const TPointerEvent& e)
{
    const TShiftState shift = ShiftStateFromQt(e.Modifiers, e.Buttons);
    const QPointF a = e.Absolute;
    const QPointF p = cnv_->AbsoluteToLocal(a);
    // Pan, band and selection drag are tested in the same order as in CanvasMouseUp, and the hover
    // cursor is looked up only when none of them is running.
    if (canvasMoving_) {
        const QPointF q = canvasHost_->AbsoluteToLocal(a);
        // Each step adds only the way since the last one: a pointer going from 10 to 14 moves the
        // canvas by 4, and 14 becomes the new start.
        cnv_->SetPosition(cnv_->Position() - canvasMovePosStart_ + q);
        canvasMovePosStart_ = q;
        SetCenter(GetCenter(), 0);
        selector_->DisplaySelection(TKRVSelectionChangedScope::selMoved, false);
        return;
    }
    if (selector_->DrawingDashRect()) {
        const QPointF s = CanvasScale();
        const QPointF start = selector_->MovePosStart() + cnv_->Position();
        const QPointF current = QPointF(p.x() * s.x(), p.y() * s.y()) + cnv_->Position();
        const QRectF band = QRectF(start, current).normalized();
        // The rectangle as the user sees it: upright on the screen.
        const QTransform turn = RotationAbout(band.center(), GetRotation());
        // Turning both corners about the band's centre gives its size as seen on the screen, and
        // the layer is then turned back by the same angle. In a view rotated by 90 degrees, a band
        // of 100 by 40 is set as 40 by 100 about the same centre.
        const QRectF upright = QRectF(turn.map(start), turn.map(current)).normalized();
        selector_->SetRotationCenter(QPointF(0.5, 0.5));
        selector_->SetRotationAngle(-GetRotation());
        selector_->SetBounds(float(band.center().x() - upright.width() / 2),
                             float(band.center().y() - upright.height() / 2), float(upright.width()),
                             float(upright.height()));
        if (selector_->IsInserting())
            MoveInsertRect(p, shift);
        return;
    }
    if (selector_->MovingSelection()) {
        MoveSelectionStep(p, shift);
        return;
    }
    HoverCursor(a);
}

// Fits the object being inserted to the band. It relies on CanvasMouseMove having set the
// selector's bounds first, and does nothing without an object or a parent to place it in.
void TfrmVIEW::MoveInsertRect(const QPointF& p, TShiftState shift)
{
    TKRVObject* o = selector_->ObjectToInsert();
    TControl* parent = o ? o->ParentControl() : nullptr;
    if (!parent)
        return;
    // The destructor shows the object, at an opacity of 0.7, only once its bounds are set, so it
    // does not appear at its old place first.
    struct Visibility {
        TKRVObject* o;
        ~Visibility()
        {
            o->SetVisible(true);
            o->SetOpacity(0.7f);
        }
    } shown{o};
    QRectF b = QRectF(parent->AbsoluteToLocal(selector_->LocalToAbsolute(QPointF(0, 0))),
                      parent->AbsoluteToLocal(selector_->LocalToAbsolute(QPointF(selector_->Width(), selector_->Height()))))
                   .normalized();
    // Shift makes a square from the width and drops the dragged height.
    if (shift & ssShift)
        b.setBottom(b.top() + b.width());
    if (dynamic_cast<TKRVLine*>(o)) {
        // A line is as wide as the band's diagonal, centred in the band and turned along the drag:
        // 30 by 40 gives a length of 50.
        const double length = std::hypot(b.width(), b.height());
        o->SetWidth(float(length));
        const QPointF centre = parent->AbsoluteToLocal(selector_->LocalToAbsolute(selector_->LocalRect().center()));
        o->SetPosition(QPointF(centre.x() - o->Width() / 2 * o->Scale().x(), centre.y() - o->Height() / 2 * o->Scale().x()));
        const QPointF s = CanvasScale();
        const QPointF d = QPointF(p.x() * s.x(), p.y() * s.y()) - selector_->MovePosStart();
        // The direction comes from the drag, since the normalized rectangle has lost its signs: 10
        // to the left and 10 down give atan2(10, -10), or 135 degrees, to which the view's
        // rotation is added.
        o->SetRotationAngle(float(RadToDeg(std::atan2(d.y(), d.x())) + GetRotation()));
        cnv_->Repaint();
    } else {
        o->SetBoundsRect(b);
        // Puts the pointer a third of the way along and half a height below the box: for 90 by 60
        // that is (30, 90).
        if (auto* callout = dynamic_cast<TKRVCalloutShape*>(o))
            callout->SetPointerPoint(0, QPointF(b.width() / 3, b.height() * 1.5));
        o->SetRotationAngle(0);
    }
}

// One step of dragging the selection, snapped as the keys ask.
void TfrmVIEW::MoveSelectionStep(QPointF p, TShiftState shift)
{
    const float zoom = GetZoom();
    const QPointF layerTopLeft = selector_->Position() - cnv_->Position();
    auto snap = [&](QPointF point, int options) {
        TMoveSnapInput in;
        in.Point = point;
        in.MovePosStart = selector_->MovePosStart();
        // The layer is measured in view units and snapping works in canvas units: at a zoom of 2,
        // a layer 60 from the canvas's corner is passed as 30.
        in.Frame = QRectF(layerTopLeft / zoom, QSizeF(selector_->Width() / zoom, selector_->Height() / zoom));
        in.Angle = selector_->RotationAngle();
        in.Zoom = zoom;
        in.Options = options;
        in.GridSize = cnv_->SnapGridSize();
        in.HelperPoints = &selector_->HelperPoints();
        TKRVObject* slide = selector_->IsEmpty() ? nullptr : selector_->Objects().front()->GetParentFrame();
        // The first object speaks for the whole selection. A slide that is itself being moved gets
        // no slide rectangle.
        if (slide && slide != selector_->Objects().front()) {
            // The left factor applies first: from the slide to absolute coordinates, then into the
            // canvas.
            const QTransform slideToCanvas = slide->AbsoluteMatrix() * cnv_->AbsoluteMatrix().inverted();
            in.OnSlide = true;
            in.SlideRect = slideToCanvas.mapRect(slide->LocalRect());
            in.CanvasToSlide = slideToCanvas.inverted();
        }
        const TMoveSnapResult r = SnapMovingSelection(in);
        selector_->ShowMoveGuideLines(r, view_->Width(), view_->Height());
        return r.Point;
    };
    const TGestureOutcome outcome = ResolveGesture(TGesture::MoveDrag, shift);
    if (outcome == TGestureOutcome::Magnetic && selector_->Magnetic())
        p = snap(p, snapSlideEdges);
    if (outcome == TGestureOutcome::SnapToTargets)
        p = snap(p, cnv_->SnapOptions());
    else if (cnv_->SnapOptions() > 0)
        selector_->HideGuideLines();
    const QPointF start = selector_->MovePosStart();
    // A step that leads nowhere returns before the selection is marked as modified, so a plain
    // click leaves no undo entry.
    if (SameValue(float(p.x()), float(start.x())) && SameValue(float(p.y()), float(start.y())))
        return;
    // Runs on the point the earlier snaps have already corrected, so whole units have the last
    // word.
    if (cnv_->PixelPerfect())
        p = snap(p, snapWholeUnits);
    selector_->SetSelectionModStarted(true);
    // The layer moves in view units and the objects in canvas units: at a zoom of 2, a step of 5
    // shifts the layer by 10. The start may be moved on only after this difference has been taken.
    selector_->SetPosition(selector_->Position() + (p - selector_->MovePosStart()) * zoom);
    selector_->MoveSelection(float(p.x()), float(p.y()));
    selector_->SetMovePosStart(p);
    cnv_->DoDrawingChanged(cnv_);
}

void TfrmVIEW::HoverCursor(const QPointF& a)
{
    if (selector_->IsInserting()) {
        if (cnv_->Cursor() != crCross)
            ViewSetCursor(crCross);
    } else if (selector_->IsFormatPainting(false)) {
        ViewSetCursor(crMultiDrag);
    } else if (cnv_->Cursor() != crPan) {
        // Looks where a press would look, in the current slide or else in the whole canvas. While
        // the canvas shows the pan cursor this is not reached, so that cursor stays.
        TKRVObject* frame = CurrentFrame();
        TKRVObject* o = FindObject(frame ? static_cast<TControl*>(frame) : cnv_, a);
        ViewSetCursor(o && !o->Locked() ? crOverObject : crDefault);
    }
}

// ----------------------------------------------------------------- release

void TfrmVIEW::CanvasMouseUp(TControl& sender, const TPointerEvent& e)
{
    // Qt leaves the released button out of buttons(), so it is added back for the gesture rules.
    const TShiftState shift = ShiftStateFromQt(e.Modifiers, e.Buttons | e.Button);
    if (canvasMoving_) {
        canvasMoving_ = false;
        sender.SetCursor(crDefault);
        router_->ReleaseCapture();
        return;
    }
    if (selector_->DrawingDashRect()) {
        EndDashRect();
        return;
    }
    // Asked before the drag is finished, because ContextMenuAt ends a pending move itself.
    if (ResolveGesture(TGesture::ButtonRelease, shift, e.Button) == TGestureOutcome::ContextMenu) {
        ContextMenuAt(e.Absolute);
        return;
    }
    if (selector_->MovingSelection()) {
        selector_->SetMovingSelection(false);
        // Set only once MoveSelectionStep has made a real step; without one, neither undo nor
        // change notices are due.
        if (selector_->SelectionModStarted()) {
            selector_->WriteUndo(uMove, selector_->Objects(), false, false);
            cnv_->DoCalcSize();
            cnv_->DoDrawingChanged(cnv_);
            DoSelectionAction(nullptr, saDrawingChanged, QPoint(1, 0));
        }
        selector_->SetSelectionModStarted(false);
        selector_->HideGuideLines();
    }
}

void TfrmVIEW::ContextMenuAt(QPointF point)
{
    DoSelectionAction(nullptr, saContextMenu, WholePixels(point));
    selector_->SetMovingSelection(false);
}

void TfrmVIEW::EndDashRect()
{
    // The band as drawn: what a selection layer does to its own bounds when
    // cleared does not change which objects it catches.
    const QRectF band = selector_->BoundsRect();
    selector_->SetDrawingDashRect(false);
    selector_->SetVisible(false);
    // An insertion ends here with the object in place, so the marquee search below must not run
    // for it.
    if (selector_->IsInserting()) {
        selector_->EndInsert(true);
        DoSelectionAction(nullptr, saDrawingChanged, QPoint(1, 1));
        DoSelectionAction(nullptr, saObjectsChanged, QPoint(0, 0));
        Q_EMIT selectionChanged(int(TKRVSelectionChangedScope::selChanged));
        if (!selector_->IsEmpty() && !selector_->Objects().front()->AnimationStack().empty())
            selector_->AnimateSelection(selector_->Objects());
        return;
    }
    selector_->BeginUpdate();
    selector_->ClearSelection(true);
    // Without the canvas position the band is in scaled canvas units, the same as the boxes it is
    // compared with.
    SelectObjectsInMarquee(cnv_, band.translated(-cnv_->Position()));
    selector_->EndUpdate();
    // A band that caught nothing still emits the signal, so listeners learn that the old selection
    // is gone.
    if (!selector_->IsEmpty())
        selector_->DisplaySelection(TKRVSelectionChangedScope::selChanged, true);
    else
        Q_EMIT selectionChanged(int(TKRVSelectionChangedScope::selChanged));
}

void TfrmVIEW::SelectObjectsInMarquee(TControl* parent, const QRectF& band)
{
    const float zoom = GetZoom();
    const float layerAngle = selector_->RotationAngle();
    for (TControl* c : parent->Controls()) {
        auto* obj = dynamic_cast<TKRVObject*>(c);
        // A hidden object is skipped with everything inside it. What lies inside a selected object
        // is skipped too, so nothing is picked both by itself and through its parent.
        if (!obj || !obj->Visible() || selector_->IsChildOfSelected(obj))
            continue;
        const QPointF centre = obj->TotalCenterpoint() * zoom;
        const double sx = obj->AbsoluteScale().x();
        const QRectF box(centre.x() - obj->Width() / 2 * sx, centre.y() - obj->Height() / 2 * sx, obj->Width() * sx,
                         obj->Height() * sx);
        const QRectF turned = RotationAbout(centre, obj->TotalRotationAngle() - layerAngle).mapRect(box);
        // The whole box must lie inside the band. A member of a group is left out here, so that
        // the group is caught as one.
        if (band.contains(turned) && (dynamic_cast<TKRVGroup*>(obj) || !cnv_->FindObjectGroup(obj)))
            selector_->AddOrRemoveObject(obj, false);
        // The search goes inside objects only while a slide is current; otherwise the band catches
        // just the canvas's direct children.
        if (frameIndex_ >= 0)
            SelectObjectsInMarquee(obj, band);
    }
}
