/*
 * Gives document objects their life cycle, geometry, stroke, shadow, slide settings, copying and
 * flipping. The owning canvas, found through Base, keeps the list of slides and is told about
 * changes; without one, geometry falls back to what the object itself knows. Changed is the usual
 * end of an edit: it renews the effects, repaints and notifies the canvas. Style changes,
 * resizing, flipping and painted areas pass down to child objects, whose positions are relative to
 * their parent. The shadow is a child effect rather than a field, so it lives and dies with the
 * child list.
 */
#include "model/KRVObject.h"

#include "model/KRVCanvas.h"
#include "model/KRVShadowEffect.h"
#include "model/KRVText.h"
#include "model/ValueHelpers.h"
#include "platform/ResourceStrings.h"

#include <algorithm>
#include <cmath>
#include <limits>

TKRVObject::TKRVObject(TComponent* owner, const QString& className) : TKRVBase(owner)
{
    SetClipChildren(false);
    SetDisabledOpacity(0.2f);
    // The thickness is set before the callback is attached, so this first change does not reach
    // StrokeBrushChanged.
    stroke_.SetThickness(0);
    stroke_.OnChanged = [this] { StrokeBrushChanged(); };
    if (auto* parent = dynamic_cast<TFmxObject*>(owner)) {
        SetParent(parent);
        if (auto* canvas = dynamic_cast<TKRVCanvas*>(owner)) {
            // mid(4) cuts the four-letter class prefix. The name must be set before the canvas is
            // notified, so that listeners see a named object.
            SetName(canvas->FindUniqueName(className.mid(4) + QStringLiteral("1")));
            canvas->DoDrawingChanged(this);
        }
    }
}

TKRVObject::~TKRVObject()
{
    // Comes first, so that the removals below run on an object already marked as being destroyed.
    MarkDestroying();
    // Child objects first, last to first.
    const auto children = Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (dynamic_cast<TKRVObject*>(*it))
            delete *it;
    if (TKRVCanvas* canvas = Base()) {
        // A canvas that is itself being destroyed is left alone; otherwise its slide list would
        // keep a pointer to a dead object.
        if (isFrame_ && !canvas->IsDestroying())
            canvas->RemoveFrame(this);
    }
    if (Parent())
        Parent()->RemoveObject(this);
    ClearAnimationStack(0);
    // The callback captures this, so it is cut before the members are destroyed.
    stroke_.OnChanged = nullptr;
    // Takes the children the loop above passed over, such as the shadow effect.
    DeleteChildren();
}

TKRVCanvas* TKRVObject::Base() const { return dynamic_cast<TKRVCanvas*>(Owner()); }

// The search starts with the object itself: a slide returns itself, not the slide around it. A
// parent that is not a TKRVObject ends the search with null.
TKRVObject* TKRVObject::GetParentFrame()
{
    if (IsFrame())
        return this;
    if (auto* p = dynamic_cast<TKRVObject*>(Parent()))
        return p->GetParentFrame();
    return nullptr;
}

// ---------------------------------------------------------------- geometry

float TKRVObject::TotalScale() const
{
    const float own = float(AbsoluteScale().x());
    if (TKRVCanvas* c = Base()) {
        const float cs = float(c->AbsoluteScale().x());
        return cs != 0 ? own / cs : own;
    }
    return own;
}

namespace {
// Adds the object's own angle and those of its parents up to the canvas or the first parent that
// stop accepts; that parent's angle is left out. The sum is not wrapped, so 200 and 200 give 400.
template <class Stop> float SumAngles(const TKRVObject* o, Stop stop)
{
    float a = o->RotationAngle();
    for (TFmxObject* p = o->Parent(); p; p = p->Parent()) {
        if (dynamic_cast<TKRVCanvas*>(p) || stop(p))
            break;
        if (auto* c = dynamic_cast<TControl*>(p))
            a += c->RotationAngle();
    }
    return a;
}
} // namespace

float TKRVObject::TotalRotationAngle() const
{
    return SumAngles(this, [](TFmxObject*) { return false; });
}

// Stops at a parent whose class name is TKRVFrame, not at any object with the slide flag set. An
// object at 10 in a group at 20 inside such a frame at 30 gives 30, while TotalRotationAngle gives
// 60.
float TKRVObject::RelativeRotationAngle() const
{
    return SumAngles(this, [](TFmxObject* p) { return p->ClassName() == QLatin1String("TKRVFrame"); });
}

// In canvas coordinates when there is a canvas, otherwise in the parent's coordinates.
QPointF TKRVObject::TotalCenterpoint() const
{
    if (TKRVCanvas* c = Base())
        return c->AbsoluteToLocal(LocalToAbsolute(RectCenter(LocalRect())));
    return RectCenter(BoundsRect());
}

QRectF TKRVObject::BoundsRectScaled(bool includeEffects) const
{
    const QPointF p = Position();
    QRectF r = RectFromLTRB(p.x(), p.y(), p.x() + Width() * Scale().x(), p.y() + Height() * Scale().y());
    if (includeEffects)
        if (TKRVShadowEffect* e = ShadowEffect()) {
            const QRectF s = e->GetRect(LocalRect());
            r = UnionRect(r, RectFromLTRB(p.x(), p.y(), p.x() + s.width() * Scale().x(),
                                          p.y() + s.height() * Scale().y()));
        }
    return r;
}

QRectF TKRVObject::ShadowRect(const QRectF& r) const
{
    TKRVShadowEffect* e = ShadowEffect();
    // The framework's rectangle, without what lines and callouts add for
    // their own parts outside the box: callers pass the area they drew.
    return e ? e->TShadowEffect::GetRect(r) : r;
}

float TKRVObject::MarkScale() const
{
    TKRVCanvas* c = Base();
    if (!c)
        return 1;
    const double own = AbsoluteScale().x();
    const double cs = c->Scale().x();
    if (own == 0 || cs == 0)
        return 1;
    // The factor turns screen units into local ones. With the object and canvas both at scale 2,
    // nothing scaled above the canvas and 96 DPI, it is 0.5: a mark of 23 units becomes 11.5 local
    // units and covers 23 on screen.
    return float(1.0 / own * c->ScreenDPI() / 96.0 * (c->AbsoluteScale().x() / cs));
}

// ---------------------------------------------------------------- attributes

float TKRVObject::GetBorderWidth() const
{
    // A brush of kind None may still hold a thickness, which must not count as a border.
    const TStrokeBrush& s = Stroke();
    return s.Kind() != TBrushKind::None ? s.Thickness() : 0;
}

float TKRVObject::GetMinWidth() const
{
    const TStrokeBrush& s = Stroke();
    // Leaves one unit inside the outline on both sides: a thickness of 3 gives a minimum of 7.
    return s.Kind() != TBrushKind::None ? 1 + 2 * s.Thickness() : 1;
}

void TKRVObject::SetDisplay(bool v)
{
    if (v == display_)
        return;
    display_ = v;
    Repaint();
}

void TKRVObject::SetSelectedParent(bool value)
{
    if (value != selectedParent_) {
        // A slide refuses the mark but can still lose it, so an object that became a slide while
        // marked can be cleared.
        if (!(value && IsFrame()))
            selectedParent_ = value;
    }
    Repaint();
}

void TKRVObject::SetIsFrame(bool v)
{
    if (v == isFrame_)
        return;
    isFrame_ = v;
    TKRVCanvas* c = Base();
    if (v) {
        if (c)
            c->AddFrame(this);
    } else {
        if (c)
            c->RemoveFrame(this);
        // These values go back to their defaults, so that an object made a slide again starts
        // afresh. Transition, title, notes and next slide are kept.
        frameAnimationMultiplier_ = 1.0f;
        frameShowMultiplier_ = 1.0f;
        framePosition_ = TKRVFramePosition::Fit;
    }
    Changed(this);
    // The tags of the other slides show their numbers, which may have shifted, so repainting this
    // object is not enough.
    if (c)
        c->Repaint();
}

QString TKRVObject::FrameTitle() const
{
    QString title = frameTitle_;
    // An empty stored title means an automatic one, built from the current position in the slide
    // list, so it follows reordering. The list counts from 0, the title from 1.
    if (title.isEmpty() && IsFrame())
        if (TKRVCanvas* c = Base())
            title = ResStr("crFrameTitle").replace(QLatin1String("%d"), QString::number(c->FrameIndexOf(this) + 1));
    if (title.isEmpty())
        title = Name();
    return title;
}

void TKRVObject::SetFrameTitle(const QString& v)
{
    if (v.isEmpty() || v == FrameTitle())
        frameTitle_.clear();
    else
        frameTitle_ = v;
}

bool TKRVObject::PointInFrametag(float x, float y) const
{
    TKRVCanvas* c = Base();
    if (!IsFrame() || !c)
        return false;
    const double cx = c->Scale().x(), cy = c->Scale().y();
    if (Scale().x() == 0 || Scale().y() == 0 || cx == 0 || cy == 0)
        return false;
    // The tag area is 28 units divided by the object's and the canvas's scale: at object scale 2
    // and canvas scale 1 it reaches 14 local units.
    const double w = 28 / Scale().x() / cx, h = 28 / Scale().y() / cy;
    return x >= 0 && y >= 0 && x <= w && y <= h;
}

bool TKRVObject::PointInObjectLocal(float x, float y) const
{
    return TKRVBase::PointInObjectLocal(x, y) || PointInFrametag(x, y);
}

// Has to enclose the points PointInObjectLocal accepts, including a tag that sticks out of a small
// slide.
QRectF TKRVObject::HitTestBounds() const
{
    const QRectF r = TKRVBase::HitTestBounds();
    // Asked of every object a hit test passes: the document is looked up
    // for frames only.
    TKRVCanvas* c = IsFrame() ? Base() : nullptr;
    if (!c)
        return r;
    // The tag's size follows the view's scale: any size counts.
    return QRectF(std::min(0.0, r.left()), std::min(0.0, r.top()), std::numeric_limits<float>::max(),
                  std::numeric_limits<float>::max());
}

// ------------------------------------------------------------------- shadow

TKRVShadowEffect* TKRVObject::ShadowEffect() const { return FirstChildOfType<TKRVShadowEffect>(); }

void TKRVObject::SetShadow(bool v)
{
    if (v == Shadow())
        return;
    if (v) {
        // Created without an owner; the parent set below is what ties its lifetime to this object.
        auto* e = new TKRVShadowEffect(nullptr);
        e->SetEnabled(true);
        e->SetParent(this);
    } else {
        delete ShadowEffect();
    }
    Repaint();
}

void TKRVObject::UpdateEffects()
{
    for (TFmxObject* c : Children())
        if (auto* e = dynamic_cast<TEffect*>(c))
            e->UpdateParentEffects();
}

// ----------------------------------------------------------------- updates

void TKRVObject::Changed(TComponent*)
{
    if (!IsUpdating())
        UpdateEffects();
    Repaint();
    // Animation steps repaint but do not count as edits of the drawing. A canvas in the middle of
    // an update is not notified either.
    if (!animating_)
        if (TKRVCanvas* c = Base(); c && !c->IsUpdating())
            c->DoDrawingChanged(this);
}

void TKRVObject::StyleChanged(const TKRVCanvasColorScheme& newStyle)
{
    const TKRVCanvasStyleset& set = newStyle.GetStyleset(ClassName());
    TKRVOutlineBrush& s = Stroke();
    // Kind and dash, colour, and thickness have separate default flags, so a value the user set
    // survives a new style while the others follow it.
    if (strokeDefault_) {
        s.SetKind(set.Kind);
        s.SetDash(set.Dash);
    }
    if (strokeColorDefault_)
        s.SetColor(set.Color);
    if (strokeWidthDefault_)
        s.SetThickness(set.Thickness);
    for (TControl* c : Controls())
        if (auto* o = dynamic_cast<TKRVObject*>(c))
            o->StyleChanged(newStyle);
}

bool TKRVObject::DoSetSize(float newWidth, float newHeight)
{
    // At least 1, so the division by the old size below stays possible at the next resize.
    newWidth = std::max(1.0f, newWidth);
    newHeight = std::max(1.0f, newHeight);
    const float oldW = Width(), oldH = Height();
    // Children with AlignParent keep their proportions: when the width goes from 200 to 100, a
    // child at x 50 and 40 wide moves to 25 and becomes 20 wide. This runs before the base call,
    // while the old size still applies.
    if (oldW > 0 && oldH > 0)
        for (TControl* c : Controls()) {
            auto* o = dynamic_cast<TKRVObject*>(c);
            if (!o || !o->AlignParent())
                continue;
            const QPointF p = o->Position();
            o->SetPosition(QPointF(p.x() / oldW * newWidth, p.y() / oldH * newHeight));
            o->DoSetSize(o->Width() / oldW * newWidth, o->Height() / oldH * newHeight);
        }
    return TKRVBase::DoSetSize(newWidth, newHeight);
}

QRectF TKRVObject::PaintRect(float rotationAngle, bool includeEffects) const
{
    QRectF r = BoundsRect();
    if (includeEffects)
        if (TKRVShadowEffect* e = ShadowEffect())
            r = UnionRect(r, e->GetRect(BoundsRect()));
    // A child's area is in this object's coordinates, so it is shifted by Position before being
    // united. The rotation comes last and turns the whole union about the centre of the bare
    // bounds, not of the widened area.
    for (TControl* c : Controls())
        if (auto* o = dynamic_cast<TKRVObject*>(c))
            r = UnionRect(r, o->PaintRect(o->RotationAngle(), includeEffects).translated(Position()));
    if (rotationAngle != 0)
        r = RotatedBoundsAboutPoint(r, RectCenter(BoundsRect()), rotationAngle);
    return r;
}

// ----------------------------------------------------------- copy and flip

void TKRVObject::CopyFrom(TKRVObject* source, TCopyAttributes attributes)
{
    if (!source || source == this)
        return;
    if (attributes & CopyOpacity)
        SetOpacity(source->Opacity());
    const bool bothGraphic = dynamic_cast<TKRVGraphicObject*>(this) && dynamic_cast<TKRVGraphicObject*>(source);
    if ((attributes & CopyStroke) && bothGraphic && !IsTextBox(this) && !IsTextBox(source)) {
        GetStroke()->Assign(*source->GetStroke());
        // The default flags travel with the brush, so the copy reacts to a later style change as
        // the source does.
        strokeDefault_ = source->strokeDefault_;
        strokeWidthDefault_ = source->strokeWidthDefault_;
        strokeColorDefault_ = source->strokeColorDefault_;
    }
    if ((attributes & CopyShadow) && bothGraphic) {
        SetShadow(source->Shadow());
        // After SetShadow an effect exists here just when the source has one, so the source's
        // effect is not null inside this block.
        if (TKRVShadowEffect* e = ShadowEffect()) {
            TKRVShadowEffect* s = source->ShadowEffect();
            e->SetDirection(s->Direction());
            e->SetShadowColor(s->ShadowColor());
            e->SetDistance(s->Distance());
            e->SetSoftness(s->Softness());
            e->SetOpacity(s->Opacity());
        }
    }
}

void TKRVObject::Flip(bool horz, bool vert, bool changeRotation)
{
    // An angle of 30 becomes -30 horizontally, 150 vertically and 210 with both. Children below
    // are flipped with changeRotation true, whatever the caller passed.
    if (RotationAngle() != 0 && changeRotation) {
        float a = RotationAngle();
        if (horz)
            a = -a;
        if (vert)
            a = 180 - a;
        SetRotationAngle(a);
    }
    for (TControl* c : Controls()) {
        auto* o = dynamic_cast<TKRVObject*>(c);
        if (!o)
            continue;
        o->Flip(horz, vert, true);
        QPointF p = o->Position();
        // Mirrors the scaled box within the parent: in a width of 200, a child at 30 that is 40
        // wide moves to 130.
        if (horz)
            p.setX(Width() - p.x() - o->Width() * o->Scale().x());
        if (vert)
            p.setY(Height() - p.y() - o->Height() * o->Scale().y());
        o->SetPosition(p);
    }
    Changed(this);
}

void TKRVObject::SetRotationAngleWithShadow(float value)
{
    // Turns the shadow back by the added angle, so it keeps falling the same way on the page: from
    // 0 to 30 degrees, direction 45 becomes 15. Must precede SetRotationAngle, since it reads the
    // old angle.
    if (TKRVShadowEffect* e = ShadowEffect())
        e->SetDirection(WrapDirection(e->Direction() + RotationAngle() - value));
    SetRotationAngle(value);
}

// Returns true when the bounds changed. A slide is not fitted, since it is its own parent frame.
bool TKRVObject::FitObjectToFrame(TAlignLayout align)
{
    TKRVObject* frame = GetParentFrame();
    if (!frame || frame == this)
        return false;
    // p is the painted area with rotation and shadow, b the bare bounds. Overhang is measured on p
    // and the correction applied to b.
    QRectF p = PaintRect(RotationAngle(), true);
    QRectF b = BoundsRect();
    const QRectF f(0, 0, frame->Width(), frame->Height());
    switch (align) {
    case TAlignLayout::None: {
        // The bounds lose the painted excess: 120 wide, painted 140, in a frame of 100 gives 80,
        // though not below the minimum width. p is cut to the frame as well, so that at most one
        // of the two horizontal shifts below applies.
        if (p.width() > f.width()) {
            b.setWidth(std::max<double>(GetMinWidth(), b.width() - p.width() + f.width()));
            p.setWidth(f.width());
        }
        if (p.height() > f.height()) {
            b.setHeight(std::max<double>(GetMinHeight(), b.height() - p.height() + f.height()));
            p.setHeight(f.height());
        }
        double dx = 0, dy = 0;
        if (p.left() < 0)
            dx = -p.left();
        if (p.top() < 0)
            dy = -p.top();
        if (p.right() > f.right())
            dx -= p.right() - f.right();
        if (p.bottom() > f.bottom())
            dy -= p.bottom() - f.bottom();
        b.translate(dx, dy);
        break;
    }
    case TAlignLayout::Top:
        // Brings the painted edge, not the box, to the frame's edge: bounds at 20 painted from 15
        // end up at 5.
        b.translate(0, -p.top());
        break;
    case TAlignLayout::Left:
        b.translate(-p.left(), 0);
        break;
    case TAlignLayout::Right:
        b.translate(frame->Width() - p.right(), 0);
        break;
    case TAlignLayout::Bottom:
        b.translate(0, frame->Height() - p.bottom());
        break;
    case TAlignLayout::Client:
        // The box takes the whole frame without regard to the shadow, and the rotation is dropped
        // because a turned box would not cover the frame.
        b = f;
        SetRotationAngle(0);
        break;
    default:
        break;
    }
    if (SameRect(b, BoundsRect()))
        return false;
    SetBoundsRect(b);
    return true;
}
