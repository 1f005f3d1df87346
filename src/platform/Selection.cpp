/*
 * Lets the user resize and move a frame by pointer. A dragged corner grip passes its proposed
 * centre to the handler set in the constructor, which derives and applies a new frame rectangle,
 * then writes back where the corner ended up. A press on the frame itself starts a move, which
 * changes position only.
 */
#include "platform/Selection.h"

#include "platform/Canvas.h"

#include <algorithm>

TSelection::TSelection(TComponent* owner) : TControl(owner)
{
    for (int i = 0; i < 4; ++i) {
        auto* g = new TSelectionPoint(owner);
        g->SetParent(this);
        g->SetGripSize(gripSize_);
        // The grip's parent is this frame, so clamping there would stop a corner from being
        // dragged outwards.
        g->SetParentBounds(false);
        g->SetCursor(i % 2 == 0 ? crSizeNWSE : crSizeNESW);
        g->OnChangeTrack = [this, i](TSelectionPoint&, float& x, float& y) {
            // The grip's point is in this frame's coordinates; the frame's
            // own rectangle is in its parent's.
            const QRectF r = TrackedRect(i, LocalMatrix().map(QPointF(x, y)));
            const QSizeF before = Size();
            SetBoundsRect(r);
            if (OnTrack)
                OnTrack(*this);
            if (before != Size() && OnResize)
                OnResize(*this);
            // Limits may stop the corner short of the pointer. The grip goes to x, y after this
            // handler, so they must name the real corner.
            const QPointF corner = grips_[i]->Centre();
            x = float(corner.x());
            y = float(corner.y());
        };
        g->OnMouseUp = [this](TSelectionPoint&, const TPointerEvent&) {
            if (OnChange)
                OnChange(*this);
        };
        grips_[i] = g;
    }
    SetSize(50, 50);
    PlaceGrips();
}

void TSelection::SetMinSize(float v)
{
    // At least 1, so TrackedRect never divides by a zero height.
    minSize_ = std::max(1.f, v);
}

void TSelection::SetGripSize(float v)
{
    gripSize_ = v;
    for (TSelectionPoint* g : grips_)
        g->SetGripSize(v);
}

void TSelection::HandleSizeChanged()
{
    TControl::HandleSizeChanged();
    PlaceGrips();
}

void TSelection::PlaceGrips()
{
    // The array fills in index order, so a set last entry means all four exist.
    if (!grips_[3])
        return;
    const QPointF corners[4] = {{0, 0}, {Width(), 0}, {Width(), Height()}, {0, Height()}};
    for (int i = 0; i < 4; ++i)
        grips_[i]->SetCentre(corners[i]);
}

QRectF TSelection::Limited(QRectF r) const
{
    const TControl* parent = ParentControl();
    if (parentBounds_ && parent) {
        r.setLeft(std::max(r.left(), 0.0));
        r.setTop(std::max(r.top(), 0.0));
        r.setRight(std::min(r.right(), double(parent->Width())));
        r.setBottom(std::min(r.bottom(), double(parent->Height())));
    }
    return r;
}

QRectF TSelection::TrackedRect(int index, QPointF p) const
{
    QRectF r = BoundsRect();
    const bool left = index == 0 || index == 3;
    const bool top = index == 0 || index == 1;
    // The corner opposite the grip stays.
    const QPointF fixed(left ? r.right() : r.left(), top ? r.bottom() : r.top());
    // Past the fixed corner the distance is negative, so the minimum applies.
    double w = std::max(double(minSize_), left ? fixed.x() - p.x() : p.x() - fixed.x());
    double h = std::max(double(minSize_), top ? fixed.y() - p.y() : p.y() - fixed.y());
    if (proportional_ && r.width() > 0 && r.height() > 0) {
        const double aspect = r.width() / r.height();
        // The side that is too short grows, so neither drops below the minimum: at 100 by 50, a
        // request for 15 by 30 becomes 60 by 30.
        if (w / h > aspect)
            h = w / aspect;
        else
            w = h * aspect;
    }
    r = QRectF(left ? fixed.x() - w : fixed.x(), top ? fixed.y() - h : fixed.y(), w, h);
    return Limited(r);
}

void TSelection::PointerDown(const TPointerEvent& e)
{
    if (e.Button != Qt::LeftButton)
        return;
    moving_ = true;
    moveStart_ = e.Local;
}

void TSelection::PointerMove(const TPointerEvent& e)
{
    if (!moving_)
        return;
    // Subtracting two mapped points cancels the translation. Local is measured from the moving
    // frame, so moveStart_ stays as pressed.
    const QPointF delta = LocalMatrix().map(e.Local) - LocalMatrix().map(moveStart_);
    QRectF r = BoundsRect().translated(delta);
    const TControl* parent = ParentControl();
    if (parentBounds_ && parent) {
        // The inner max keeps clamp's upper bound from falling below 0; a frame wider than its
        // parent sits at 0.
        r.moveLeft(std::clamp(r.left(), 0.0, std::max(0.0, parent->Width() - r.width())));
        r.moveTop(std::clamp(r.top(), 0.0, std::max(0.0, parent->Height() - r.height())));
    }
    SetPosition(r.topLeft());
    if (OnTrack)
        OnTrack(*this);
}

void TSelection::PointerUp(const TPointerEvent&)
{
    if (!moving_)
        return;
    moving_ = false;
    if (OnChange)
        OnChange(*this);
}

void TSelection::Paint(TCanvas& canvas)
{
    canvas.Stroke().SetKind(TBrushKind::Solid);
    canvas.Stroke().SetColor(0xFF1072C5);
    canvas.Stroke().SetThickness(1);
    canvas.Stroke().SetDash(TStrokeDash::Dash);
    // Inset by half the thickness, so the stroke stays within the frame.
    canvas.DrawRect(LocalRect().adjusted(0.5, 0.5, -0.5, -0.5), 0, 0, AllCorners, AbsoluteOpacity());
}
