/*
 * Drags a grip by its centre. A press stores the pointer's offset, each move turns the pointer
 * back into a wanted centre that OnChangeTrack may change before the grip goes there, and a
 * release ends the drag. Drawing and hit testing use GripRect, not the control's tiny size.
 */
#include "platform/SelectionPoint.h"

#include "platform/Canvas.h"

#include <algorithm>

TSelectionPoint::TSelectionPoint(TComponent* owner) : TControl(owner)
{
    SetSize(1, 1);
}

void TSelectionPoint::SetGripSize(float v)
{
    // A negative radius would give an inverted rectangle that no point hits.
    gripSize_ = std::max(0.f, v);
    Repaint();
}

QPointF TSelectionPoint::Centre() const
{
    return Position() + QPointF(Width() / 2, Height() / 2);
}

void TSelectionPoint::SetCentre(const QPointF& p)
{
    SetPosition(p - QPointF(Width() / 2, Height() / 2));
}

QRectF TSelectionPoint::GripRect() const
{
    const QPointF c(Width() / 2, Height() / 2);
    // With a 1 by 1 control and size 3, this spans -2.5 to 3.5 both ways.
    return QRectF(c.x() - gripSize_, c.y() - gripSize_, gripSize_ * 2, gripSize_ * 2);
}

bool TSelectionPoint::PointInObjectLocal(float x, float y) const
{
    const QRectF r = GripRect();
    // Tests the square, edges included, so its corners outside the drawn circle also hit.
    return x >= r.left() && x <= r.right() && y >= r.top() && y <= r.bottom();
}

void TSelectionPoint::PointerDown(const TPointerEvent& e)
{
    if (OnMouseDown)
        OnMouseDown(*this, e);
    if (e.Button != Qt::LeftButton || !autoCapture_)
        return;
    pressed_ = true;
    // Kept so that the grip doesn't jump to centre itself under the pointer.
    pressOffset_ = e.Local - QPointF(Width() / 2, Height() / 2);
}

void TSelectionPoint::PointerMove(const TPointerEvent& e)
{
    if (OnMouseMove)
        OnMouseMove(*this, e);
    TControl* parent = ParentControl();
    if (!pressed_ || !parent)
        return;
    // The centre the pointer asks for, in the parent's coordinates: the
    // pointer minus where it took the grip, turned like the grip is.
    QPointF p = parent->AbsoluteToLocal(e.Absolute);
    // The offset is a distance, so the mapped origin is subtracted to drop the translation.
    // Unturned and unscaled, pointer (20, 10) with offset (1.5, 0) gives centre (18.5, 10).
    p -= LocalMatrix().map(pressOffset_) - LocalMatrix().map(QPointF(0, 0));
    if (parentBounds_) {
        p.setX(std::clamp(p.x(), 0.0, double(parent->Width())));
        p.setY(std::clamp(p.y(), 0.0, double(parent->Height())));
    }
    float x = float(p.x());
    float y = float(p.y());
    if (OnChangeTrack)
        OnChangeTrack(*this, x, y);
    SetCentre(QPointF(x, y));
}

void TSelectionPoint::PointerUp(const TPointerEvent& e)
{
    // Cleared first, so an OnMouseUp handler sees Pressed() as false.
    pressed_ = false;
    if (OnMouseUp)
        OnMouseUp(*this, e);
}

void TSelectionPoint::PointerEnter()
{
    mouseOver_ = true;
    Repaint();
}

void TSelectionPoint::PointerLeave()
{
    mouseOver_ = false;
    Repaint();
}

void TSelectionPoint::Paint(TCanvas& canvas)
{
    canvas.Fill().SetKind(TBrushKind::Solid);
    canvas.Fill().SetColor(mouseOver_ ? 0xFFFF0000 : 0xFFFFFFFF);
    canvas.Stroke().SetKind(TBrushKind::Solid);
    canvas.Stroke().SetColor(0xFF1072C5);
    canvas.Stroke().SetThickness(1);
    canvas.Stroke().SetDash(TStrokeDash::Solid);
    // Filled before the outline, which would otherwise be partly covered.
    canvas.FillEllipse(GripRect(), AbsoluteOpacity());
    canvas.DrawEllipse(GripRect(), AbsoluteOpacity());
}
