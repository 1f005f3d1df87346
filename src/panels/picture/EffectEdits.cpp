/*
 * Edits a picture's effect list in place and works out the values and position of new regions,
 * without touching any control or repainting. The colour modifications are found by kind and
 * created or removed as their values leave or reach neutral. The caller must drop its own pointers
 * to an effect before a setter may remove it.
 */
#include "panels/picture/EffectEdits.h"

#include "platform/Types.h"

#include <algorithm>

TKRVImageEffect* FindColorModification(const TKRVImageEffectList& list, TEffectKind kind)
{
    for (const auto& e : list)
        if (e->EffectKind == kind)
            return e.get();
    return nullptr;
}

namespace {
// The list holds owning pointers, so the returned reference stays valid when later insertions
// shift the entries.
TKRVImageEffect& FrontEffect(TKRVImageEffectList& list, TEffectKind kind)
{
    if (TKRVImageEffect* e = FindColorModification(list, kind))
        return *e;
    auto e = std::make_unique<TKRVImageEffect>();
    e->EffectKind = kind;
    TKRVImageEffect& made = *e;
    list.insert(list.begin(), std::move(e));
    return made;
}

// Matches by address, not by kind, and frees the effect; references to it are dead afterwards.
void RemoveEffect(TKRVImageEffectList& list, const TKRVImageEffect* e)
{
    list.erase(std::remove_if(list.begin(), list.end(), [e](const auto& own) { return own.get() == e; }), list.end());
}
} // namespace

void SetBrightnessContrast(TKRVImageEffectList& list, int brightness, int contrast)
{
    TKRVImageEffect& e = FrontEffect(list, TEffectKind::Contrast);
    e.Value1 = brightness;
    e.Value2 = contrast;
    if (brightness == 0 && contrast == 0)
        RemoveEffect(list, &e);
}

void SetSaturation(TKRVImageEffectList& list, int saturation)
{
    TKRVImageEffect& e = FrontEffect(list, TEffectKind::Saturation);
    e.Value1 = saturation;
    if (saturation == 100)
        RemoveEffect(list, &e);
}

void ResetEffectForKind(TKRVImageEffect& effect, TEffectKind kind)
{
    effect.EffectKind = kind;
    // Cleared first so that nothing of the previous kind's second and third values remains; the
    // cases below set just what differs.
    effect.Value2 = 0;
    effect.Value3 = 0;
    switch (kind) {
    case TEffectKind::Paint:
        effect.Value1 = 100;
        break;
    case TEffectKind::Highlight:
        effect.Value1 = 50;
        effect.Value2 = int32_t(0xFF000000u);
        break;
    case TEffectKind::Blur:
        effect.Value1 = 10;
        break;
    case TEffectKind::Pixelate:
        effect.Value1 = 25;
        break;
    case TEffectKind::Magnify:
        effect.Value1 = 10;
        break;
    case TEffectKind::Invert:
        effect.Value1 = 0;
        break;
    case TEffectKind::Sharpen:
    case TEffectKind::Sepia:
    case TEffectKind::Paper:
    case TEffectKind::Pencil:
    case TEffectKind::Cartoon:
        effect.Value1 = 50;
        break;
    case TEffectKind::Contrast:
    case TEffectKind::Saturation:
        break;
    }
}

std::unique_ptr<TKRVImageEffect> NewEffectRegion(TEffectKind kind, const QSize& picture, const QRectF& clip,
                                                 const TKRVImageEffectList& list)
{
    const bool noClip = clip.left() == 0 && clip.top() == 0 && clip.width() == 0 && clip.height() == 0;
    const double w = noClip ? picture.width() : clip.width();
    const double h = noClip ? picture.height() : clip.height();
    // The corner the new region is placed from: the last region's, else the crop's.
    int64_t ox = noClip ? 0 : RoundEven(clip.left());
    int64_t oy = noClip ? 0 : RoundEven(clip.top());
    if (!list.empty()) {
        const QRect last = list.back()->EffectBounds;
        if (WidthLTRB(last) > 0 && HeightLTRB(last) > 0) {
            ox = last.left();
            oy = last.top();
        }
    }
    // All four edges are offsets from the same corner. A whole picture of 1000 x 500 without
    // regions gives 50, 25 to 200, 50.
    int64_t left = ox + RoundEven(w / 20), top = oy + RoundEven(h / 20);
    int64_t right = ox + RoundEven(w / 5), bottom = oy + RoundEven(h / 10);

    auto e = std::make_unique<TKRVImageEffect>();
    e->EffectKind = kind;
    e->Value1 = 10;
    e->ShapeType = TKRVImageEffect::TShapeType::Rectangle;
    e->OutlineColor = 0xFFFF0000u;
    switch (kind) {
    case TEffectKind::Paint:
    case TEffectKind::Blur:
        e->Value1 = 70;
        e->Value2 = int32_t(0xFF000000u);
        break;
    case TEffectKind::Magnify:
        // The height follows the width: the 1000 x 500 example becomes 50, 25 to 200, 175.
        bottom = top + (right - left);
        e->ShapeType = TKRVImageEffect::TShapeType::Ellipse;
        e->OutlineWidth = 10;
        e->Value1 = 10;
        e->Value2 = 8000;
        e->Value3 = 8000;
        break;
    default:
        break;
    }
    // Pushed back inside at the right and bottom, never past the left and top.
    if (right > picture.width()) {
        // Moving left by the overshoot keeps the width: 900 to 1050 in a picture 1000 wide becomes
        // 850 to 1000. When left stops at 0 the region gets narrower instead.
        left = std::max<int64_t>(0, left - (right - picture.width()));
        right = picture.width();
    }
    if (bottom > picture.height()) {
        top = std::max<int64_t>(0, top - (bottom - picture.height()));
        bottom = picture.height();
    }
    // The edges are computed in 64 bits and clamped only here, so adding to a far-off corner
    // cannot overflow.
    e->EffectBounds = RectLTRB(ClampToInt(left), ClampToInt(top), ClampToInt(right), ClampToInt(bottom));
    return e;
}

void ShareHighlightOpacity(TKRVImageEffectList& list, int32_t opacity)
{
    for (auto& e : list)
        if (e->EffectKind == TEffectKind::Highlight)
            e->Value1 = opacity;
}

void ShareHighlightColor(TKRVImageEffectList& list, int32_t color)
{
    for (auto& e : list)
        if (e->EffectKind == TEffectKind::Highlight)
            e->Value2 = color;
}

TEffectMenuItems EffectMenuItems(bool adding, bool listOnly)
{
    TEffectMenuItems items;
    // Adding shows the kinds alone, the empty area shows the delete item alone, and the type
    // button or an entry shows both with the separator between them.
    items.deleteItem = listOnly || !adding;
    items.separator = !listOnly && !adding;
    items.types = adding || !listOnly;
    return items;
}
