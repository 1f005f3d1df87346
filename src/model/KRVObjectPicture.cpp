// What the view's picture cache needs to know of document objects: whether
// a finished picture may be kept, the mark state it shows and its area.
#include "model/KRVCanvas.h"
#include "model/KRVObject.h"

#include <algorithm>

namespace {
// Walks the object and every document object below it.
template <class F> void ForObjectTree(const TKRVObject& object, F&& f)
{
    f(object);
    // Asked for every kept picture in every frame: no list is made, and a
    // child is cast only when it is a control.
    for (TFmxObject* c : object.Children())
        if (TControl* control = c->AsControl())
            if (auto* o = dynamic_cast<const TKRVObject*>(control))
                ForObjectTree(*o, f);
}

quint64 Mix(quint64 h, quint64 v)
{
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}
} // namespace

bool TKRVObject::CachesPicture(const TCanvas& canvas) const
{
    if (IsPreviewPaint(canvas))
        return false;
    bool own = true;
    ForObjectTree(*this, [&own](const TKRVObject& o) { own = own && !o.IsFrame() && !o.DrawsWhatLiesBelow(); });
    return own;
}

quint64 TKRVObject::PictureStamp() const
{
    quint64 h = 0;
    if (const TKRVCanvas* c = Base())
        h = Mix(h, quint64(c->ScreenDPI()));
    ForObjectTree(*this, [&h](const TKRVObject& o) {
        h = Mix(h, (o.animating_ ? 1u : 0u) | (o.display_ ? 2u : 0u) | (o.selectedParent_ ? 4u : 0u));
        for (const TKRVAnimationItem* item : o.animationStack_)
            h = Mix(h, (quint64(uint32_t(item->Index)) << 8) | (quint64(item->Scope) << 1) | (item->StartWithPrev ? 1 : 0));
    });
    return h;
}

QRectF TKRVObject::PaintArea() const
{
    // The model's painted area, made local, joined with what the framework
    // finds (children placed by their full matrices, effects); outlines are
    // centred on the edge.
    QRectF area = UnionRect(TKRVBase::PaintArea(), PaintRect(0, true).translated(-Position()));
    const double half = std::max<double>(Stroke().Thickness(), BorderWidth()) / 2 + 1;
    return InflateRect(area, half, half);
}
