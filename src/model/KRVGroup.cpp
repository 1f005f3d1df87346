/*
 * Keeps a group's rectangle and its members in step, in both directions. UpdateSize fits the group
 * around its members, while DoSetSize scales the members to a new group size through ResizeTo. The
 * flag updatingSize_ keeps the two apart, so that fitting the group does not rescale what it was
 * fitted to. Painting bounds, copied attributes and shadow directions are likewise worked out
 * member by member.
 */
#include "model/KRVGroup.h"

#include "model/KRVCanvas.h"
#include "model/KRVShadowEffect.h"
#include "model/ValueHelpers.h"

namespace {
// The box a member takes in the group: its scaled rectangle about its centre,
// turned with it.
QRectF ChildBox(const TKRVObject* o)
{
    const QPointF c = RectCenter(o->BoundsRect());
    const double s = o->Scale().x();
    QRectF box = RectFromLTRB(c.x() - o->Width() / 2.0 * s, c.y() - o->Height() / 2.0 * s,
                              c.x() + o->Width() / 2.0 * s, c.y() + o->Height() / 2.0 * s);
    if (o->RotationAngle() != 0)
        box = RotatedBounds(box, o->RotationAngle());
    return box;
}

std::vector<TKRVObject*> MemberObjects(const TControl* g)
{
    std::vector<TKRVObject*> out;
    for (TControl* c : g->Controls())
        if (auto* o = dynamic_cast<TKRVObject*>(c))
            out.push_back(o);
    return out;
}
} // namespace

void TKRVGroup::UpdateSize()
{
    if (IsUpdating())
        return;
    // A guard object clears the flag on every way out, including the early return for an empty
    // group.
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(updatingSize_);

    const auto members = MemberObjects(this);
    QRectF u;
    bool first = true;
    for (TKRVObject* o : members) {
        const QRectF box = ChildBox(o);
        u = first ? box : UnionRect(u, box);
        first = false;
    }
    if (first) {
        SetSize(1, 1); // an empty group keeps the smallest size
        return;
    }
    // Moves the members so that their common box starts at the group's origin: a box starting at
    // (10, 20) shifts each by (-10, -20).
    for (TKRVObject* o : members)
        o->SetPosition(o->Position() - u.topLeft());
    // The centre of U, as the parent sees it, before the group changes.
    QPointF c = LocalToAbsolute(RectCenter(u));
    if (auto* p = ParentControl())
        c = p->AbsoluteToLocal(c);
    SetSize(float(u.width()), float(u.height()));
    // Places the scaled group's centre on c. At width 100, scale 1.5 and centre 200, x is 200 - 50
    // - 25 = 125, and the group spans 125 to 275.
    SetPosition(c - QPointF(Width() / 2.0, Height() / 2.0) - QPointF(Width() / 2.0 * (Scale().x() - 1),
                                                                     Height() / 2.0 * (Scale().y() - 1)));
    // An enclosing group is fitted last, as it needs this group's final box.
    if (TKRVCanvas* canvas = Base())
        if (auto* outer = dynamic_cast<TKRVGroup*>(canvas->FindObjectGroup(this)))
            outer->UpdateSize();
}

void TKRVGroup::ResizeTo(float newWidth, float newHeight)
{
    const float W = Width(), H = Height();
    if (W <= 0 || H <= 0)
        return;
    for (TKRVObject* o : MemberObjects(this)) {
        const QPointF p = o->Position();
        // When the group grows from 100 to 200 wide, a member at 30 with width 20 goes to 60 with
        // width 40.
        o->SetPosition(QPointF(p.x() / W * newWidth, p.y() / H * newHeight));
        o->DoSetSize(o->Width() / W * newWidth, o->Height() / H * newHeight);
    }
}

bool TKRVGroup::DoSetSize(float newWidth, float newHeight)
{
    newWidth = std::max(1.0f, newWidth);
    newHeight = std::max(1.0f, newHeight);
    // Must precede the base call, because ResizeTo takes its ratios from the old size.
    if (!updatingSize_)
        ResizeTo(newWidth, newHeight);
    return TKRVGraphicObject::DoSetSize(newWidth, newHeight);
}

QRectF TKRVGroup::PaintRect(float rotationAngle, bool includeEffects) const
{
    QRectF r;
    for (TKRVObject* o : MemberObjects(this))
        r = UnionRect(r, o->PaintRect(o->RotationAngle(), includeEffects));
    r.translate(Position());
    if (rotationAngle != 0)
        r = RotatedBoundsAboutPoint(r, RectCenter(BoundsRect()), rotationAngle);
    return r;
}

void TKRVGroup::CopyFrom(TKRVObject* source, TCopyAttributes attributes)
{
    if (source == this)
        return;
    for (TKRVObject* o : MemberObjects(this))
        if (o != source)
            o->CopyFrom(source, attributes);
}

void TKRVGroup::SetRotationAngleWithShadow(float value)
{
    const float old = RotationAngle();
    TKRVGraphicObject::SetRotationAngleWithShadow(value);
    // Shadows turn back by the angle the group turned, so they keep falling the same way: from 0
    // to 30 degrees, a direction of 45 becomes 15.
    for (TKRVObject* o : MemberObjects(this))
        if (TKRVShadowEffect* e = o->ShadowEffect())
            e->SetDirection(WrapDirection(e->Direction() + old - value));
}

QRectF TKRVGroup::AnimationBadgeRect(float z) const
{
    return QRectF((Width() - 23 * z) / 2, 0, 23 * z, 16 * z);
}
