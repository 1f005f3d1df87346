// Callouts: creation, the pointer list, resizing, flipping, copying,
// painting, hit testing and the painted area. The outline is built in
// KRVCalloutOutline.cpp.
#include "model/KRVCalloutShape.h"

#include "model/KRVCanvas.h"
#include "model/ValueHelpers.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <cmath>

// Holds a callout's pointers and its built outline, and paints, measures and hit-tests from that
// outline. The points and their valid flags sit in two parallel lists; placing a pointer,
// resizing, flipping or replacing the inner shape changes these inputs first and then reaches
// Changed. Changed has BuildOutline drop hidden pointers, size the update rectangle and refill
// current_, which the drawing and area methods then read. An input must therefore be stored before
// Changed runs, or the outline is built from old values.
TKRVCalloutShape::TKRVCalloutShape(TComponent* owner) : TKRVCalloutShape(owner, QStringLiteral("TKRVCalloutShape")) {}

TKRVCalloutShape::TKRVCalloutShape(TComponent* owner, const QString& className) : TKRVShape(owner, className)
{
    // Freed with the callout's children.
    updateRect_ = new TControl(this);
    // This child can reach past the box to the pointer tips, so it must not take hits itself.
    updateRect_->SetHitTest(false);
    updateRect_->SetParent(this);
}

TKRVCalloutShape::~TKRVCalloutShape()
{
    // Marked first, so that a Changed arriving during teardown skips BuildOutline. The child is
    // freed later with the other children; clearing the pointer makes UpdateRect and
    // SetUpdateRectFor do without it.
    MarkDestroying();
    updateRect_ = nullptr;
}

QRectF TKRVCalloutShape::UpdateRect() const { return updateRect_ ? updateRect_->BoundsRect() : LocalRect(); }

void TKRVCalloutShape::SetUpdateRectFor(const std::vector<QPointF>& points)
{
    // With thickness 2 the margin is 10: in a box 100 wide, a pointer at x = 130 moves the right
    // edge to 140. Each axis is tested on its own, so a y within the box leaves top and bottom
    // alone.
    const double margin = 5.0 * Stroke().Thickness();
    QRectF r = LocalRect();
    for (const QPointF& p : points) {
        if (p.x() < 0)
            r.setLeft(std::min(r.left(), p.x() - margin));
        else if (p.x() > Width())
            r.setRight(std::max(r.right(), p.x() + margin));
        if (p.y() < 0)
            r.setTop(std::min(r.top(), p.y() - margin));
        else if (p.y() > Height())
            r.setBottom(std::max(r.bottom(), p.y() + margin));
    }
    if (updateRect_)
        updateRect_->SetBoundsRect(r);
}

float TKRVCalloutShape::OutlineInset() const
{
    const TStrokeBrush& s = Stroke();
    // A stroke is centred on its path, so thickness 4 needs an inset of 2 to keep its outer edge
    // on the box.
    return s.IsVisible() && s.Thickness() > 0 ? s.Thickness() / 2 : 0.0f;
}

bool TKRVCalloutShape::PointInLocalRect(const QPointF& P) const
{
    return P.x() >= 0 && P.x() < Width() && P.y() >= 0 && P.y() < Height();
}

bool TKRVCalloutShape::PointInLocalEllipse(const QPointF& P) const
{
    const double rx = Width() / 2.0, ry = Height() / 2.0;
    // A box without extent has no ellipse, and the divisions below would be by zero.
    if (rx <= 0 || ry <= 0)
        return false;
    // Scales the ellipse to a unit circle. In a 100 by 50 box, (80, 40) gives 0.6 and 0.6, sum of
    // squares 0.72, inside; (95, 45) gives 0.9 and 0.8, sum 1.45, outside.
    const double dx = (P.x() - rx) / rx, dy = (P.y() - ry) / ry;
    return dy * dy + dx * dx <= 1;
}

// ------------------------------------------------------------------ pointers

void TKRVCalloutShape::SetPointerPointsCount(int32_t value)
{
    const size_t n = size_t(std::max(value, 0));
    // Both lists must keep the same length, because they are read with one index.
    points_.resize(n, QPointF(0, 0));
    valid_.resize(n, false);
}

QPointF TKRVCalloutShape::GetPointerPoint(int32_t index) const
{
    if (index < 0 || index >= PointerPointsCount())
        return QPointF(0, 0);
    return points_[size_t(index)];
}

void TKRVCalloutShape::SetPointerPoint(int32_t index, const QPointF& value)
{
    if (index < 0 || index >= GetPointerPointsMax())
        return;
    // Placing index 3 in an empty list also creates slots 0 to 2 as not valid, and
    // GetNewPointerPointIndex hands those out first.
    if (index >= PointerPointsCount())
        SetPointerPointsCount(index + 1);
    points_[size_t(index)] = value;
    // Must be set before Changed: HidePointers only ever clears flags, so it can reject this point
    // but not accept it.
    valid_[size_t(index)] = true;
    Changed(this);
}

int32_t TKRVCalloutShape::GetNewPointerPointIndex() const
{
    for (int32_t i = 0; i < GetPointerPointsMax(); ++i)
        if (!ValidPointerPoint(i))
            return i;
    return -1;
}

QPointF TKRVCalloutShape::GetNewPointerPointPos() const
{
    // 0.85355 is 0.5 + 0.5 x cos 45°. HidePointers compares with this same position, so a pointer
    // left where it started is not drawn.
    if (Shape() && !dynamic_cast<const TRectangle*>(Shape()))
        return QPointF(0.85355 * Width(), 0.85355 * Height());
    return QPointF(0.75 * Width(), Height());
}

bool TKRVCalloutShape::ValidPointerPoint(int32_t index) const
{
    return index >= 0 && index < PointerPointsCount() && valid_[size_t(index)];
}

std::vector<QPointF> TKRVCalloutShape::GetValidPointerPoints() const
{
    // The ellipse outline runs its arcs from one pointer to the next and the rectangle spaces
    // wedges along a side in list order, so both depend on this sorting.
    std::vector<std::pair<float, QPointF>> sorted;
    for (size_t i = 0; i < points_.size(); ++i)
        if (valid_[i])
            sorted.emplace_back(PointerPointAngle(points_[i]), points_[i]);
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<QPointF> list;
    list.reserve(sorted.size());
    for (const auto& entry : sorted)
        list.push_back(entry.second);
    return list;
}

QPointF TKRVCalloutShape::CalcPointerPoint(const QPointF& point, float angleSteps) const
{
    // A step of zero would divide by zero, and an infinite or NaN step would yield a NaN position.
    if (!(angleSteps != 0) || !std::isfinite(angleSteps))
        return point;
    const QPointF c = RectCenter(LocalRect());
    const QPointF d = point - c;
    const double distance = std::hypot(d.x(), d.y());
    const double angle = RadToDeg(std::atan2(d.y(), d.x()));
    // With steps of 15, a direction of 50 degrees gives 3.33, rounds to 3 and becomes 45. This is
    // the plain direction, not the stretched one of PointerPointAngle.
    const double snapped = DegToRad(std::nearbyint(angle / angleSteps) * angleSteps);
    return c + QPointF(std::cos(snapped) * distance, std::sin(snapped) * distance);
}

// ------------------------------------------------------- size, flip and copy

bool TKRVCalloutShape::DoSetSize(float newWidth, float newHeight)
{
    // Read before the base call, which replaces the size; the scale factors need both.
    const float oldW = Width(), oldH = Height();
    const bool changed = TKRVShape::DoSetSize(newWidth, newHeight);
    if (!changed)
        return false;
    // By the size actually taken; from no size at all the points stay.
    if (oldW > 0 && oldH > 0) {
        // Going from width 100 to 200 moves a pointer from x = 130 to 260. Points that are not
        // valid are scaled as well.
        const double kx = Width() / oldW, ky = Height() / oldH;
        for (QPointF& p : points_)
            p = QPointF(p.x() * kx, p.y() * ky);
    }
    Changed(this);
    return changed;
}

void TKRVCalloutShape::Flip(bool horz, bool vert, bool changeRotation)
{
    // In a box 100 wide, x = 130 becomes -30, as far outside the left edge as it was outside the
    // right.
    for (QPointF& p : points_) {
        if (horz)
            p.setX(Width() - p.x());
        if (vert)
            p.setY(Height() - p.y());
    }
    // Ends in Changed, which rebuilds the outline with the mirrored points.
    TKRVShape::Flip(horz, vert, changeRotation);
}

void TKRVCalloutShape::CopyFrom(TKRVObject* source, TCopyAttributes attributes)
{
    if (!source || source == this)
        return;
    TKRVShape::CopyFrom(source, attributes);
    auto* src = dynamic_cast<TKRVCalloutShape*>(source);
    if (!(attributes & CopyShape) || !src || src->Shape())
        return;
    // A box without inner shape shows only through its fill and pointer
    // lines: both must be visible.
    TKRVCustomShape::SetShape(nullptr);
    TKRVOutlineBrush& stroke = Stroke();
    if (!stroke.IsVisible()) {
        // Takes the fill's colour before the fill is altered below. If both were hidden, the
        // result is black lines on a white box.
        stroke.SetColor(Fill().IsVisible() ? FillColor() : TAlphaColor(0xFF000000));
        stroke.SetKind(TBrushKind::Solid);
        stroke.SetThickness(std::max(stroke.Thickness(), 2.0f));
    }
    if (!Fill().IsVisible()) {
        SetFillColor(0xFFFFFFFF);
        SetFillType(TFillType::Color);
    }
    // The qualified SetShape call went past this class's override, so the rebuild is requested
    // here.
    Changed(this);
}

void TKRVCalloutShape::SetShape(TShape* shape)
{
    TKRVShape::SetShape(shape);
    // The inner shape decides which outline is built, where new pointers start and which pointers
    // count as hidden.
    Changed(this);
}

std::unique_ptr<TPathData> TKRVCalloutShape::PathDataFromShape(TShape*, bool addCornerPoints) const
{
    auto path = std::make_unique<TPathData>();
    if (addCornerPoints) {
        // The two move-tos draw nothing but stretch the path's bounds over the whole box.
        path->MoveTo(QPointF(0, 0));
        path->MoveTo(QPointF(Width(), Height()));
    }
    path->AddPath(current_);
    return path;
}

std::unique_ptr<TPathData> TKRVCalloutShape::PathDataCombined() const { return PathDataFromShape(Shape(), true); }

// ----------------------------------------------------------------- painting

void TKRVCalloutShape::DrawObject(TCanvas& canvas)
{
    UpdateFillEffect();
    const TKRVFillBrush* fill = GetFill();
    const TKRVOutlineBrush* stroke = GetStroke();
    if (fill->IsVisible() || stroke->IsVisible()) {
        DrawFillPath(canvas, fill, current_);
        // Pointer tips and wedge corners are round.
        TStrokeBrush round;
        // A copy, so that the round caps and joins do not alter the object's own stroke.
        round.Assign(*stroke);
        round.SetCap(TStrokeCap::Round);
        round.SetJoin(TStrokeJoin::Round);
        DrawStrokePath(canvas, &round, current_);
        // Without an inner shape current_ holds only pointer lines, which enclose nothing, so the
        // box is filled separately. The lines start half a stroke outside it and are not covered.
        if (FillsLocalRect())
            DrawFillRect(canvas, fill, LocalRect());
    } else if (Base() && EditingMarksWanted(canvas)) {
        DrawEmptyShapePlaceholder(canvas);
    }
}

QPainterPath TKRVCalloutShape::FillArea() const
{
    QPainterPath area = current_.ToPainterPath();
    if (FillsLocalRect())
        area.addRect(LocalRect());
    return area;
}

// -------------------------------------------------------------- hit testing

bool TKRVCalloutShape::PointInOutline(float AX, float AY) const
{
    return !current_.IsEmpty() && current_.ToPainterPath().contains(QPointF(AX, AY));
}

bool TKRVCalloutShape::PointInObjectLocal(float AX, float AY) const
{
    if (PointInOutline(AX, AY))
        return true;
    // Pointer lines alone contain no point, so the box has to answer for such a callout.
    return !Shape() && LocalRect().contains(QPointF(AX, AY));
}

QRectF TKRVCalloutShape::HitTestBounds() const
{
    return current_.IsEmpty() ? LocalRect() : UnionRect(LocalRect(), current_.GetBounds());
}

// ------------------------------------------------------------- painted area

QRectF TKRVCalloutShape::PaintRect(float rotationAngle, bool includeEffects) const
{
    // Copied because the path is moved away below, while current_ must survive.
    TPathData path(current_);
    // Without any outline (a step badge of its own making) the box counts.
    if (path.IsEmpty())
        path.AddRectangle(LocalRect(), 0, 0);
    // Turns about the centre of the box, not of the outline, whose bounds shift with the pointers.
    QRectF r = RotatedPathBounds(std::move(path), QPointF(Width() / 2.0, Height() / 2.0), rotationAngle);
    // The shadow widens the area; the outline itself stays in it.
    if (includeEffects)
        r = ShadowRect(r);
    const double half = Stroke().IsVisible() ? Stroke().Thickness() / 2.0 : 0.5;
    r = InflateRect(r, half, half);
    // Each child's rectangle already includes its own position and so is in this callout's
    // coordinates; it must be joined before the final translation. The cast passes over
    // updateRect_, a plain control.
    for (TControl* c : Controls())
        if (auto* o = dynamic_cast<TKRVObject*>(c))
            r = UnionRect(r, o->PaintRect(o->RotationAngle(), includeEffects));
    return r.translated(Position());
}

QRectF TKRVCalloutShape::ShadowContentRect(const QRectF& R) const
{
    // R may be the local rectangle or the box in the parent's coordinates:
    // the pointers are placed relative to its top-left corner.
    const double t2 = 2.0 * Stroke().Thickness();
    QRectF r = R;
    // With R starting at x = 200, width 100 and thickness 2, a pointer at x = 130 moves the right
    // edge to 200 + 130 + 4 = 334.
    for (const QPointF& p : GetValidPointerPoints()) {
        if (p.x() < 0)
            r.setLeft(std::min(r.left(), R.left() + p.x() - t2));
        else if (p.x() > Width())
            r.setRight(std::max(r.right(), R.left() + p.x() + t2));
        if (p.y() < 0)
            r.setTop(std::min(r.top(), R.top() + p.y() - t2));
        else if (p.y() > Height())
            r.setBottom(std::max(r.bottom(), R.top() + p.y() + t2));
    }
    return r;
}
