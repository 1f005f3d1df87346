/*
 * Gives controls a place in a tree, with scale, rotation, opacity and enabled state, and paints
 * and hit-tests them from a control down to its children. A control's matrix maps its local
 * coordinates to its parent's, and absolute values come from walking up the parents. Repaint
 * raises the change counters up to the root and then asks the root to redraw; hit testing compares
 * these counters to see whether its stored matrices still hold. Painting runs through PaintTree,
 * PaintPicture, PaintContent and PaintChildren, which calls PaintTree again for each child.
 */
#include "platform/Control.h"

#include "platform/Canvas.h"
#include "platform/Effect.h"
#include "platform/KeyboardFocus.h"
#include "platform/PictureCache.h"
#include "platform/PointerRouting.h"

#include <algorithm>
#include <optional>

TControl::TControl(TComponent* owner) : TFmxObject(owner) {}

TControl::~TControl()
{
    // Set first, so that Repaint does nothing and IsUpdating answers true while the children are
    // deleted. The children go here, while this object is still a full TControl.
    MarkDestroying();
    DeleteChildren();
    if (pointerTracked_)
        TPointerRouter::ControlDestroyed(this);
    if (focusTracked_)
        TKeyboardFocus::ControlDestroyed(this);
}

// ---------------------------------------------------------------- geometry

void TControl::SetPosition(const QPointF& p)
{
    if (p == position_)
        return;
    position_ = p;
    Repaint();
}

void TControl::SetSize(float w, float h)
{
    DoSetSize(w, h);
}

void TControl::SetBounds(float x, float y, float w, float h)
{
    SetPosition(QPointF(x, y));
    SetSize(w, h);
}

bool TControl::DoSetSize(float newWidth, float newHeight)
{
    // With 0 as the first argument std::max also turns NaN into 0, not just negative sizes.
    newWidth = std::max(0.0f, newWidth);
    newHeight = std::max(0.0f, newHeight);
    // An unchanged size ends the layout here; Realign calls this for children, so the recursion
    // stops where nothing changes.
    if (newWidth == width_ && newHeight == height_)
        return false;
    width_ = newWidth;
    height_ = newHeight;
    HandleSizeChanged();
    return true;
}

void TControl::HandleSizeChanged()
{
    // Children are laid out before OnResized runs, so the handler sees their new bounds.
    Realign();
    Repaint();
    if (OnResized)
        OnResized();
}

QRectF TControl::BoundsRect() const
{
    return RectFromLTRB(position_.x(), position_.y(), position_.x() + width_, position_.y() + height_);
}

void TControl::SetScale(const QPointF& s)
{
    if (s == scale_)
        return;
    scale_ = s;
    Repaint();
}

void TControl::SetRotationAngle(float a)
{
    if (a == rotationAngle_)
        return;
    rotationAngle_ = a;
    Repaint();
}

void TControl::SetRotationCenter(const QPointF& c)
{
    if (c == rotationCenter_)
        return;
    rotationCenter_ = c;
    Repaint();
}

QTransform TControl::LocalMatrix() const
{
    QTransform m = QTransform::fromScale(scale_.x(), scale_.y());
    if (rotationAngle_ != 0) {
        // The centre is a fraction of the scaled size: width 100, scale 2 and centre 0.5 give 100,
        // the middle of the 200 wide result. Scaling comes first, then the rotation about that
        // point, then the position.
        const double cx = rotationCenter_.x() * width_ * scale_.x();
        const double cy = rotationCenter_.y() * height_ * scale_.y();
        QTransform r;
        r.rotate(rotationAngle_);
        m = m * QTransform::fromTranslate(-cx, -cy) * r * QTransform::fromTranslate(cx, cy);
    }
    return m * QTransform::fromTranslate(position_.x(), position_.y());
}

QTransform TControl::AbsoluteMatrix() const
{
    QTransform m = LocalMatrix();
    for (const TControl* p = ParentControl(); p; p = p->ParentControl())
        m = m * p->LocalMatrix();
    return m;
}

QPointF TControl::AbsoluteScale() const
{
    QPointF s = scale_;
    for (const TControl* p = ParentControl(); p; p = p->ParentControl())
        s = QPointF(s.x() * p->scale_.x(), s.y() * p->scale_.y());
    return s;
}

QPointF TControl::AbsoluteToLocal(const QPointF& p) const
{
    bool invertible = false;
    const QTransform inv = AbsoluteMatrix().inverted(&invertible);
    return invertible ? inv.map(p) : p;
}

void TControl::SetAlign(TAlignLayout a)
{
    if (a == align_)
        return;
    align_ = a;
    if (TControl* p = ParentControl())
        p->Realign();
}

// Lays out the children that align to this control's client area.
void TControl::Realign()
{
    for (TControl* c : Controls()) {
        // Each child is placed against the full area, not what earlier ones left: a Top and a Left
        // child both start at (0, 0).
        switch (c->align_) {
        case TAlignLayout::None:
            break;
        case TAlignLayout::Client:
        case TAlignLayout::Contents:
            // The position is written directly and before the size, so that a repaint or resize
            // handler set off by DoSetSize finds the child in its new place.
            c->position_ = QPointF(0, 0);
            c->DoSetSize(width_, height_);
            break;
        case TAlignLayout::Center:
            c->position_ = QPointF((width_ - c->width_) / 2, (height_ - c->height_) / 2);
            break;
        case TAlignLayout::Top:
            c->position_ = QPointF(0, 0);
            c->DoSetSize(width_, c->height_);
            break;
        case TAlignLayout::Bottom:
            c->position_ = QPointF(0, height_ - c->height_);
            c->DoSetSize(width_, c->height_);
            break;
        case TAlignLayout::Left:
            c->position_ = QPointF(0, 0);
            c->DoSetSize(c->width_, height_);
            break;
        case TAlignLayout::Right:
            c->position_ = QPointF(width_ - c->width_, 0);
            c->DoSetSize(c->width_, height_);
            break;
        }
    }
}

// -------------------------------------------------------------- appearance

void TControl::SetOpacity(float o)
{
    o = std::clamp(o, 0.0f, 1.0f);
    if (o == opacity_)
        return;
    opacity_ = o;
    Repaint();
}

float TControl::AbsoluteOpacity() const
{
    // One control in the chain that ignores disabled opacity lifts the dimming for the whole
    // chain; plain opacities still multiply. With opacity 0.5 under an opaque disabled parent
    // whose disabled opacity is 0.6, the result is 0.3, or 0.5 when lifted.
    bool fullStrength = false;
    for (const TControl* c = this; c && !fullStrength; c = c->ParentControl())
        fullStrength = c->IgnoresDisabledOpacity();
    float o = 1;
    for (const TControl* c = this; c; c = c->ParentControl()) {
        o *= c->opacity_;
        if (!c->enabled_ && !fullStrength)
            o *= c->disabledOpacity_;
    }
    return o;
}

void TControl::SetVisible(bool v)
{
    if (v == visible_)
        return;
    visible_ = v;
    Repaint();
}

void TControl::SetEnabled(bool e)
{
    if (e == enabled_)
        return;
    enabled_ = e;
    Repaint();
}

bool TControl::AbsoluteEnabled() const
{
    for (const TControl* c = this; c; c = c->ParentControl())
        if (!c->enabled_)
            return false;
    return true;
}

void TControl::SetDisabledOpacity(float o)
{
    disabledOpacity_ = std::clamp(o, 0.0f, 1.0f);
    if (!enabled_)
        Repaint();
}

void TControl::SetClipChildren(bool c)
{
    if (c == clipChildren_)
        return;
    clipChildren_ = c;
    Repaint();
}

// ------------------------------------------------------------- hit testing

bool TControl::PointInObject(const QPointF& absolute) const
{
    const QPointF p = AbsoluteToLocal(absolute);
    return PointInObjectLocal(float(p.x()), float(p.y()));
}

bool TControl::PointInObjectLocal(float x, float y) const
{
    const QRectF r = LocalRect().marginsAdded(touchTarget_);
    return x >= r.left() && x <= r.right() && y >= r.top() && y <= r.bottom();
}

TControl* TControl::ObjectAtPoint(const QPointF& absolute)
{
    const TControl* parent = ParentControl();
    // The parent chain is walked once here; below this point each control's matrix is handed down
    // to its children.
    return ObjectAtPointBelow(absolute, parent ? parent->AbsoluteMatrix() : QTransform());
}

const QTransform& TControl::AbsoluteMatrixBelow(const QTransform& parentMatrix)
{
    // The matrices are made again only after a change of this control (its
    // change counter) or of a parent (the parent matrix).
    if (hit_.version != version_ || hit_.parent != parentMatrix) {
        hit_.parent = parentMatrix;
        hit_.absolute = LocalMatrix() * parentMatrix;
        hit_.inverse = hit_.absolute.inverted(&hit_.invertible);
        hit_.version = version_;
    }
    return hit_.absolute;
}

bool TControl::PointInObjectBelow(const QPointF& absolute, const QTransform& parentMatrix)
{
    AbsoluteMatrixBelow(parentMatrix);
    // As AbsoluteToLocal: a matrix that cannot be inverted leaves the point.
    const QPointF local = hit_.invertible ? hit_.inverse.map(absolute) : absolute;
    const float x = float(local.x()), y = float(local.y());
    const QRectF bounds = HitTestBounds();
    // HitTestBounds is a first filter, so it has to contain every point PointInObjectLocal would
    // accept, or those points can no longer be hit. Without an inverse the point is not in local
    // coordinates, and the filter is skipped.
    const bool near = !hit_.invertible
        || (x >= bounds.left() && x <= bounds.right() && y >= bounds.top() && y <= bounds.bottom());
    return near && PointInObjectLocal(x, y);
}

TControl* TControl::ObjectAtPointBelow(const QPointF& absolute, const QTransform& parentMatrix)
{
    if (!visible_)
        return nullptr;
    // Needed even when this control is not tested itself, because the children are given
    // hit_.absolute.
    AbsoluteMatrixBelow(parentMatrix);
    const bool inside = (hitTest_ || clipChildren_) && PointInObjectBelow(absolute, parentMatrix);
    // With clipping on, children are not painted outside this control, so a point outside cannot
    // hit them either.
    if (!clipChildren_ || inside) {
        const auto& children = Children();
        // Children are painted first to last, so the last one lies on top and is asked first.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (TControl* c = (*it)->AsControl())
                if (TControl* hit = c->ObjectAtPointBelow(absolute, hit_.absolute))
                    return hit;
    }
    return (hitTest_ && inside) ? this : nullptr;
}

// -------------------------------------------------------------------- tree

std::vector<TControl*> TControl::Controls() const
{
    std::vector<TControl*> out;
    for (TFmxObject* c : Children())
        if (TControl* ctrl = c->AsControl())
            out.push_back(ctrl);
    return out;
}

TControl* TControl::Root()
{
    TControl* r = this;
    while (TControl* p = r->ParentControl())
        r = p;
    return r;
}

void TControl::ChildrenChanged()
{
    Repaint();
}

void TControl::ParentChanged()
{
    if (TControl* p = ParentControl(); p && align_ != TAlignLayout::None)
        p->Realign();
    Repaint();
}

void TControl::EndUpdate()
{
    // Only the end of the outermost update reports UpdateEnded. A surplus call finds 0, leaves the
    // count there and just repaints.
    const bool closes = updating_ == 1;
    if (updating_ > 0)
        --updating_;
    if (updating_ == 0)
        Repaint();
    if (closes)
        UpdateEnded();
}

bool TControl::IsUpdating() const
{
    if (IsDestroying())
        return true;
    for (const TControl* c = this; c; c = c->ParentControl())
        if (c->updating_ > 0)
            return true;
    return false;
}

// ---------------------------------------------------------------- painting

void TControl::BumpVersion()
{
    // A parent's picture contains its children, so the change counts for each control up to the
    // root.
    for (TControl* c = this; c; c = c->ParentControl())
        ++c->version_;
}

void TControl::Repaint()
{
    if (IsDestroying())
        return;
    // Done even during an update, so that stored matrices go stale at once although the request to
    // redraw is held back.
    BumpVersion();
    TControl* root = Root();
    if (root->OnRepaintRequest && !root->IsUpdating())
        root->OnRepaintRequest();
}

void TControl::PaintTree(TCanvas& canvas)
{
    if (!visible_)
        return;
    // A kept picture is drawn at the control's device matrix without saving
    // and placing the canvas: most controls of a view's frame end here.
    if (TPictureCache* cache = canvas.Context().PictureCache) {
        if (CachesPicture(canvas) && cache->Draw(*this, canvas, LocalMatrix() * canvas.Painter()->worldTransform()))
            return;
        // --- view picture cache: blits queued for bands land before this
        // control draws directly.
        cache->FlushBlits();
    }
    TCanvasSaveState state(canvas);
    canvas.SetMatrix(LocalMatrix() * canvas.Matrix());
    PaintPicture(canvas);
}

void TControl::PaintPicture(TCanvas& canvas)
{
    PaintEffectsBehind(canvas);
    PaintContent(canvas);
}

QRectF TControl::PaintArea() const
{
    // Starts from the control's own rectangle and grows by enabled effects and visible children,
    // each child's area mapped through its matrix: a 100 wide control with a child at x 90, 30
    // wide, reaches to 120.
    QRectF area = LocalRect();
    for (TFmxObject* c : Children()) {
        if (auto* e = dynamic_cast<TEffect*>(c); e && e->Enabled())
            area = UnionRect(area, e->GetRect(LocalRect()));
        else if (TControl* control = c->AsControl(); control && control->Visible())
            area = UnionRect(area, control->LocalMatrix().mapRect(control->PaintArea()));
    }
    return area;
}

void TControl::PaintTo(TCanvas& canvas)
{
    const TPaintContext saved = canvas.Context();
    TPaintContext ctx = saved;
    ctx.PaintingToOther = true;
    // A picture of its own is drawn whole, not from the view's pictures.
    ctx.PictureCache = nullptr;
    canvas.SetContext(ctx);
    {
        // Paints at the canvas's current matrix, without LocalMatrix or the effects behind. This
        // block ends before the context is put back.
        TCanvasSaveState state(canvas);
        PaintContent(canvas);
    }
    canvas.SetContext(saved);
}

void TControl::PaintContent(TCanvas& canvas)
{
    {
        // Paint gets a state of its own, so brushes, matrix or clip it changes do not carry over
        // to the children.
        TCanvasSaveState state(canvas);
        Paint(canvas);
    }
    TCanvasSaveState state(canvas);
    // The clip is set after Paint, so it cuts the children but not the control's own drawing.
    if (clipChildren_)
        canvas.IntersectClipRect(LocalRect());
    PaintChildren(canvas);
}

void TControl::PaintChildren(TCanvas& canvas)
{
    const std::vector<TControl*> controls = Controls();
    // --- effects: they start their work before the first child is painted
    // (shadows are blurred on a thread pool while the children paint), each
    // under the matrix PaintTree will give its control. Only where no view
    // keeps pictures: there most children are drawn from them.
    if (!canvas.Context().PictureCache)
        for (TControl* c : controls)
            if (c->visible_)
                c->StartEffectsBehind(canvas);
    for (TControl* c : controls)
        c->PaintTree(canvas);
    // --- view picture cache: the children's queued blits land before the
    // control draws over them.
    if (TPictureCache* cache = canvas.Context().PictureCache)
        cache->FlushBlits();
}

void TControl::StartEffectsBehind(TCanvas& canvas)
{
    // The state is saved and the matrix set once, at the first enabled effect; a control without
    // effects leaves the canvas alone. The state lasts until the return, so later effects share
    // the matrix.
    std::optional<TCanvasSaveState> state;
    for (TFmxObject* c : Children())
        if (auto* e = dynamic_cast<TEffect*>(c); e && e->Enabled()) {
            if (!state) {
                state.emplace(canvas);
                canvas.SetMatrix(LocalMatrix() * canvas.Matrix());
            }
            e->StartBehind(canvas, *this);
        }
}

void TControl::PaintEffectsBehind(TCanvas& canvas)
{
    // Expects the canvas to be at this control's matrix already, unlike StartEffectsBehind, which
    // sets it itself.
    for (TFmxObject* c : Children())
        if (auto* e = dynamic_cast<TEffect*>(c); e && e->Enabled())
            e->PaintBehind(canvas, *this);
}
