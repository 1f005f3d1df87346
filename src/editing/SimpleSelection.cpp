/*
 * Keeps the list of selected objects and fits this control's frame around them. Moving, turning
 * and resizing work out the change in canvas units and write it back in the coordinates of each
 * object's parent. None of the three refits the frame: the caller does that with DisplaySelection
 * afterwards, and turning and resizing measure against the frame as it stood before the change.
 */
#include "editing/SimpleSelection.h"

#include "model/KRVCanvas.h"
#include "model/KRVObject.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <cmath>

TSimpleSelection::TSimpleSelection(TKRVCanvas* base) : TViewSelection(base)
{
    SetHitTest(false);
    SetVisible(false);
}

void TSimpleSelection::ClearSelection(bool notify)
{
    objects_.clear();
    HideGuideLines();
    // The layer also draws the dashed rectangle, so it has to stay visible while one is being
    // drawn.
    if (!DrawingDashRect())
        SetVisible(false);
    if (notify)
        DoSelectionChanged(TKRVSelectionChangedScope::selChanged);
}

// Keeps an object in the list at most once. One that is already there is removed when toggle is
// set and otherwise left in place; the result is its index, or -1 for null or after a removal.
int TSimpleSelection::AddOrRemoveObject(TKRVObject* obj, bool toggle)
{
    if (!obj)
        return -1;
    auto it = std::find(objects_.begin(), objects_.end(), obj);
    if (it != objects_.end()) {
        if (toggle) {
            objects_.erase(it);
            it = objects_.end();
        }
    } else {
        objects_.push_back(obj);
        it = objects_.end() - 1;
    }
    const int index = it == objects_.end() ? -1 : int(it - objects_.begin());
    DisplaySelection(TKRVSelectionChangedScope::selChanged, true);
    return index;
}

QTransform TSimpleSelection::HostToCanvas() const
{
    const TControl* host = ParentControl();
    const QTransform hostAbs = host ? host->AbsoluteMatrix() : QTransform();
    // Qt applies the left matrix first: host to absolute, then absolute to canvas.
    return hostAbs * Base()->AbsoluteMatrix().inverted();
}

void TSimpleSelection::ForEachTopLevel(const std::function<void(TKRVObject*, const QTransform&)>& f) const
{
    const QTransform canvasInverse = Base()->AbsoluteMatrix().inverted();
    for (TKRVObject* o : objects_) {
        TControl* parent = o->ParentControl();
        // An object inside a selected one is carried along by it, so changing it as well would
        // apply the change twice.
        if (parent && !IsChildOfSelected(o))
            f(o, parent->AbsoluteMatrix() * canvasInverse);
    }
}

void TSimpleSelection::DisplaySelection(TKRVSelectionChangedScope scope, bool rebuild)
{
    if (objects_.empty()) {
        if (!DrawingDashRect())
            SetVisible(false);
    } else {
        const TControl* host = ParentControl();
        const QTransform toHost = host ? host->AbsoluteMatrix().inverted() : QTransform();
        if (objects_.size() == 1) {
            // One object: the frame turns with it.
            TKRVObject* o = objects_.front();
            const QTransform m = o->AbsoluteMatrix() * toHost;
            // The lengths of the matrix rows give the scale free of the rotation. For an object
            // 100 wide, shown at scale 2 and turned by 90 degrees, m11 is 0 and m12 is 2, so sx is
            // 2, w is 200 and the angle is atan2(2, 0), 90 degrees.
            const double sx = std::hypot(m.m11(), m.m12());
            const double sy = std::hypot(m.m21(), m.m22());
            const QPointF centre = m.map(o->LocalRect().center());
            const double w = o->Width() * sx;
            const double h = o->Height() * sy;
            SetRotationCenter(QPointF(0.5, 0.5));
            SetRotationAngle(float(RadToDeg(std::atan2(m.m12(), m.m11()))));
            SetBounds(float(centre.x() - w / 2), float(centre.y() - h / 2), float(w), float(h));
        } else {
            // Several objects get an upright frame, the union of their bounding boxes; a rectangle
            // that is still null takes the first box as it is.
            QRectF r;
            for (TKRVObject* o : objects_)
                r = r.isNull() ? (o->AbsoluteMatrix() * toHost).mapRect(o->LocalRect())
                               : r.united((o->AbsoluteMatrix() * toHost).mapRect(o->LocalRect()));
            SetRotationAngle(0);
            SetBoundsRect(r);
        }
        SetVisible(true);
    }
    // The frame has been refitted by now in either case; rebuild only decides whether the change
    // is announced.
    if (rebuild)
        DoSelectionChanged(scope);
}

void TSimpleSelection::MoveSelection(float x, float y)
{
    // The difference is added to the objects' current positions, so MovePosStart has to match
    // those positions at each call.
    const QPointF delta = QPointF(x, y) - MovePosStart();
    ForEachTopLevel([&](TKRVObject* o, const QTransform& parentToCanvas) {
        // The object's origin in canvas units, moved, and back into its parent.
        const QPointF c = parentToCanvas.map(o->Position()) + delta;
        o->SetPosition(parentToCanvas.inverted().map(c));
    });
}

void TSimpleSelection::RotateSelection(float newAngle)
{
    // Objects turn by the difference and keep their angles to one another: with the frame going
    // from 10 to 11 degrees, an object at 30 goes to 31.
    const float delta = newAngle - RotationAngle();
    const QTransform toCanvas = HostToCanvas();
    const QPointF pivot = toCanvas.map((LocalMatrix()).map(LocalRect().center()));
    QTransform turn;
    turn.translate(pivot.x(), pivot.y());
    turn.rotate(delta);
    turn.translate(-pivot.x(), -pivot.y());
    ForEachTopLevel([&](TKRVObject* o, const QTransform& parentToCanvas) {
        const QPointF centreBefore = parentToCanvas.map(o->LocalMatrix().map(o->LocalRect().center()));
        const QPointF centreAfter = turn.map(centreBefore);
        o->SetRotationAngleWithShadow(o->RotationAngle() + delta);
        // The centre is measured again because setting the angle can move it when the object turns
        // about another point. The remaining distance to the wanted centre is then made up through
        // the position, in the parent's coordinates.
        const QPointF centreNow = parentToCanvas.map(o->LocalMatrix().map(o->LocalRect().center()));
        const QPointF shift = parentToCanvas.inverted().map(centreAfter) - parentToCanvas.inverted().map(centreNow);
        o->SetPosition(o->Position() + shift);
    });
}

void TSimpleSelection::ResizeSelection(const QRectF& r)
{
    const QRectF from = BoundsRect();
    // A frame without area would make the scale factors below divide by zero.
    if (RectIsEmpty(from))
        return;
    const double kx = r.width() / from.width();
    const double ky = r.height() / from.height();
    const QTransform toCanvas = HostToCanvas();
    const QPointF fromOrigin = toCanvas.map(from.topLeft());
    const QPointF toOrigin = toCanvas.map(r.topLeft());
    ForEachTopLevel([&](TKRVObject* o, const QTransform& parentToCanvas) {
        const QPointF p = parentToCanvas.map(o->Position());
        // Distances from the frame's top left corner are scaled: when the frame grows from 100 to
        // 200 wide, an object 30 from its left edge ends up 60 from it.
        const QPointF np = toOrigin + QPointF((p.x() - fromOrigin.x()) * kx, (p.y() - fromOrigin.y()) * ky);
        o->SetPosition(parentToCanvas.inverted().map(np));
        o->SetSize(std::max(o->MinWidth(), float(o->Width() * kx)), std::max(o->MinHeight(), float(o->Height() * ky)));
    });
}

void TSimpleSelection::WriteUndo(TUndoStepType kind, const std::vector<TKRVObject*>& objects, bool before,
                                 bool repeatLast)
{
    // Calling an empty std::function would throw, so without a receiver the record is dropped.
    if (OnWriteUndo)
        OnWriteUndo(kind, objects, before, repeatLast);
}

void TSimpleSelection::Paint(TCanvas& canvas)
{
    canvas.Stroke().SetKind(TBrushKind::Solid);
    canvas.Stroke().SetColor(0xFF1E90FF);
    canvas.Stroke().SetThickness(1);
    canvas.Stroke().SetDash(DrawingDashRect() ? TStrokeDash::Dash : TStrokeDash::Solid);
    // Half a unit inwards on each side keeps the stroke, which is 1 thick, inside the control's
    // rectangle.
    canvas.DrawRect(LocalRect().adjusted(0.5, 0.5, -0.5, -0.5), 0, 0, AllCorners, 1);
}
