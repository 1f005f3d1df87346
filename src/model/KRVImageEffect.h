#pragma once
// One effect of a picture: an adjustment of the whole picture (contrast,
// saturation) or an effect confined to a region of it, with the region's
// outline shape, three values whose meaning depends on the kind, and an
// optional outline drawn around the region.
#include "platform/Types.h"

#include <QRect>
#include <QRectF>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// Integer rectangles of pictures (effect regions, the picture's original
// rectangle) hold the four stored values left, top, right and bottom in
// QRect's left(), top(), right() and bottom(), the way the document reader
// gives them: the width is right() - left(), never QRect::width().
inline QRect RectLTRB(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}
// Width and height of such a rectangle, computed wide so that no value
// read from a file can overflow.
inline int64_t WidthLTRB(const QRect& r) { return int64_t(r.right()) - int64_t(r.left()); }
inline int64_t HeightLTRB(const QRect& r) { return int64_t(r.bottom()) - int64_t(r.top()); }
inline QRectF RectFFromLTRB(const QRect& r) { return RectFromLTRB(r.left(), r.top(), r.right(), r.bottom()); }
// A wide value brought back into the 32-bit range.
inline int ClampToInt(int64_t v)
{
    return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

class TKRVImageEffect {
public:
    // Stored by ordinal.
    enum class TEffectKind : uint8_t {
        Contrast, Saturation, Paint, Highlight, Blur, Pixelate, Magnify, Invert, Sharpen, Sepia, Paper, Pencil,
        Cartoon
    };
    static constexpr int EffectKindCount = 13;
    enum class TShapeType : uint8_t { Rectangle, RoundRect, Oval, Ellipse };

    TKRVImageEffect() = default;
    TKRVImageEffect(TEffectKind kind, const QRect& bounds, int32_t value1 = 0, int32_t value2 = 0, int32_t value3 = 0)
        : EffectKind(kind), EffectBounds(bounds), Value1(value1), Value2(value2), Value3(value3)
    {
    }

    TEffectKind EffectKind = TEffectKind::Contrast;
    // The region in pixels of the decoded, uncropped picture (left, top,
    // right, bottom; see RectLTRB). The two whole-picture kinds ignore it.
    QRect EffectBounds = RectLTRB(0, 0, 0, 0);
    TShapeType ShapeType = TShapeType::Rectangle;
    // By kind: Contrast brightness / contrast in per cent; Saturation per
    // cent; Paint and Highlight opacity in per cent and colour (0: Paint
    // takes the region's top-left pixel); Blur radius; Pixelate block size;
    // Magnify strength (tenths above 1x) and the source's offset in
    // hundredths of a per cent of the region's width and height; Sharpen,
    // Sepia, Paper, Pencil and Cartoon their strength.
    int32_t Value1 = 0;
    int32_t Value2 = 0;
    int32_t Value3 = 0;
    // Outline around the region in pixels; 0 draws none.
    int32_t OutlineWidth = 0;
    TAlphaColor OutlineColor = 0;

    // Copies every field; a null source changes nothing.
    void Assign(const TKRVImageEffect* source);
    bool operator==(const TKRVImageEffect&) const = default;

    // The kinds that act on the whole picture rather than on a region.
    bool IsWholePicture() const
    {
        return EffectKind == TEffectKind::Contrast || EffectKind == TEffectKind::Saturation;
    }
};

// The effects of a picture in the order they are applied; the list owns them.
using TKRVImageEffectList = std::vector<std::unique_ptr<TKRVImageEffect>>;

// Replaces dest by copies of every effect of source, in order.
void AssignImageEffects(TKRVImageEffectList& dest, const TKRVImageEffectList& source);
