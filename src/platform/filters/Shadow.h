#pragma once
// The picture of a drop shadow, made from the alpha of the content it falls from.
#include "platform/Types.h"

#include <QImage>

#include <cstdint>
#include <memory>

namespace Filters {

// How far a shadow of this softness reaches beyond its content, in pixels:
// Trunc(softness x 20), at least 0 and at most MaxBlurRadius.
int ShadowMargin(float softness);

// Blur radii from this one on are blurred by three box passes (BoxBlur.h),
// whose cost does not grow with the radius; smaller ones by the Gaussian.
constexpr float MinBoxShadowRadius = 6.0f;

// The shadow of content: its alpha channel on a picture grown by
// ShadowMargin(softness) on every side, blurred with the radius
// softness x 20 (as GaussianBlur does, within a few levels for radii from
// MinBoxShadowRadius on), rounded to bytes, and tinted: every pixel has the
// colour's red, green and blue and the alpha
// blurred alpha x colour alpha / 255 x opacity (opacity clamped to 0..1),
// premultiplied; each rounding is halves to even.
// Pixel (m, m) of the result lies under pixel (0, 0) of content, m being the
// margin; the caller moves it by the shadow's distance and direction. A null
// content gives a null picture.
QImage RenderShadow(const QImage& content, TAlphaColor color, float opacity, float softness);

// RenderShadow in two steps: ShadowLevels reads the content's alpha onto the
// grown grid (the content may be drawn into again afterwards), FinishShadow
// blurs and tints it. FinishShadow touches nothing but its arguments, so it
// may run on any thread; the two give exactly RenderShadow's picture.
struct TShadowLevels {
    std::shared_ptr<uint8_t[]> data; // width x height levels, row by row
    size_t capacity = 0; // bytes at data
    int width = 0;
    int height = 0;
    qreal devicePixelRatio = 1;
    bool IsNull() const { return !data; }
};
TShadowLevels ShadowLevels(const QImage& content, float softness);
QImage FinishShadow(TShadowLevels levels, TAlphaColor color, float opacity, float softness);

} // namespace Filters
