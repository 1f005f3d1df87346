/*
 * Keeps a ready outline of the darkened area in current_, which drawing, hit testing and the fill
 * area read without building it again. PathDataFromShape makes the spot; PathDataCombined adds the
 * overlay and moves both into place. Changes of shape, size or spot end in RebuildCurrent,
 * directly or through Changed, and a new field that influences the outline must do the same. The
 * spot setters also repaint the parent when the object has a canvas.
 */
#include "model/KRVSpotlight.h"

#include "model/KRVCanvas.h"
#include "platform/Canvas.h"

#include <cmath>

TKRVSpotlight::TKRVSpotlight(TComponent* owner) : TKRVCustomShape(owner, QStringLiteral("TKRVSpotlight")) {}

// The divisor puts the spot at about 7.5 widths and heights, the middle of an overlay that runs
// from -15 to 30: a width of 200 gives about 1500, midway between -3000 and 6000.
QPointF TKRVSpotlight::SpotOffset() const { return QPointF(Width() / 0.13333, Height() / 0.13333); }

void TKRVSpotlight::RebuildCurrent() { current_.Assign(*PathDataCombined()); }

void TKRVSpotlight::SetSpotlightCenter(const QPointF& value)
{
    center_ = value;
    Changed(this);
    if (Base())
        if (TControl* parent = ParentControl())
            parent->Repaint();
}

void TKRVSpotlight::SetSpotlightSize(const QPointF& value)
{
    size_ = value;
    // Sharp corners stay sharp; rounded ones follow the size, so half-extents of 80 and 40 give a
    // radius of 10.
    if (auto* rect = dynamic_cast<TRectangle*>(Shape()); rect && rect->XRadius() > 0) {
        const float radius = float(std::min(value.x(), value.y()) / 4);
        rect->SetXRadius(radius);
        rect->SetYRadius(radius);
    }
    Changed(this);
    if (Base())
        if (TControl* parent = ParentControl())
            parent->Repaint();
}

QPointF TKRVSpotlight::SpotlightSizePoint() const
{
    if (!dynamic_cast<TEllipse*>(Shape()))
        return size_;
    // The angle serves as the ellipse's parameter, which puts the point on the edge: 80 and 60
    // give 64 and 36.
    const double a = std::atan2(size_.y(), size_.x());
    return QPointF(size_.x() * std::cos(a), size_.y() * std::sin(a));
}

void TKRVSpotlight::SetSpotlightSizePoint(const QPointF& value)
{
    if (dynamic_cast<TEllipse*>(Shape())) {
        const double r = std::hypot(value.x(), value.y());
        SetSpotlightSize(QPointF(r, r));
    } else {
        SetSpotlightSize(value);
    }
}

void TKRVSpotlight::SetShape(TShape* shape)
{
    TKRVCustomShape::SetShape(shape);
    RebuildCurrent();
}

bool TKRVSpotlight::DoSetSize(float newWidth, float newHeight)
{
    // The base call goes first, since the offset and the overlay are computed from the stored
    // width and height.
    const bool changed = TKRVCustomShape::DoSetSize(newWidth, newHeight);
    RebuildCurrent();
    return changed;
}

std::unique_ptr<TPathData> TKRVSpotlight::PathDataFromShape(TShape* shape, bool) const
{
    auto path = std::make_unique<TPathData>();
    QRectF r = RectFromLTRB(-size_.x(), -size_.y(), size_.x(), size_.y());
    const TStrokeBrush& stroke = Stroke();
    if (stroke.Kind() != TBrushKind::None && !RectIsEmpty(r))
        r = InflateRect(r, -stroke.Thickness() / 2.0, -stroke.Thickness() / 2.0);
    r.translate(SpotOffset());
    if (RectIsEmpty(LocalRect()))
        path->AddRectangle(r, 0, 0);
    else
        AddShapeOutline(*path, shape, r);
    return path;
}

std::unique_ptr<TPathData> TKRVSpotlight::PathDataCombined() const
{
    std::unique_ptr<TPathData> path = PathDataFromShape(Shape(), true);
    const double w = Width(), h = Height();
    QRectF overlay = RectFromLTRB(-15 * w, -15 * h, 30 * w, 30 * h);
    const TStrokeBrush& stroke = Stroke();
    if (stroke.Kind() != TBrushKind::None && !RectIsEmpty(overlay))
        overlay = InflateRect(overlay, 2.0 * stroke.Thickness(), 2.0 * stroke.Thickness());
    path->AddRectangle(overlay, 0, 0);
    const QPointF move = center_ - SpotOffset();
    path->Translate(move.x(), move.y());
    return path;
}

void TKRVSpotlight::Changed(TComponent* sender)
{
    RebuildCurrent();
    TKRVCustomShape::Changed(sender);
}

void TKRVSpotlight::DrawShapeOutline(TCanvas& canvas)
{
    if (current_.IsEmpty())
        return;
    TCanvasSaveState state(canvas);
    // The overlay reaches far past the object, so without this clip it would darken the
    // surroundings.
    canvas.IntersectClipRect(LocalRect());
    DrawFillPath(canvas, GetFill(), current_);
    DrawStrokePath(canvas, GetStroke(), current_);
}

QPainterPath TKRVSpotlight::FillArea() const
{
    QPainterPath rect;
    rect.addRect(LocalRect());
    return current_.ToPainterPath().intersected(rect);
}

bool TKRVSpotlight::PointInObjectLocal(float x, float y) const
{
    return TControl::PointInObjectLocal(x, y) && current_.ToPainterPath().contains(QPointF(x, y));
}

QRectF TKRVSpotlight::PaintRect(float, bool includeEffects) const
{
    // Starts from the rectangle, not the huge outline, since drawing is clipped to it.
    QRectF r = LocalRect();
    if (includeEffects)
        r = ShadowRect(r);
    for (TControl* c : Controls())
        if (auto* o = dynamic_cast<TKRVObject*>(c))
            r = UnionRect(r, o->PaintRect(o->RotationAngle(), includeEffects));
    return r.translated(Position());
}

void TKRVSpotlight::CopyFrom(TKRVObject* source, TCopyAttributes attributes)
{
    if (!source || source == this)
        return;
    TKRVCustomShape::CopyFrom(source, attributes);
    // Setting the size to itself refits the corner radii of a rounded outline.
    if (attributes & CopyShape)
        SetSpotlightSize(size_);
}

void TKRVSpotlight::Flip(bool horz, bool vert, bool changeRotation)
{
    TKRVCustomShape::Flip(horz, vert, changeRotation);
    QPointF c = center_;
    // Mirrors the spot within the rectangle: at width 300, x 100 becomes 200.
    if (horz)
        c.setX(Width() - c.x());
    if (vert)
        c.setY(Height() - c.y());
    SetSpotlightCenter(c);
}
