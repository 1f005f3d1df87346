/*
 * Each filter cleans its parameters once, then hands MapPixels a function that reads only those
 * fixed values, because it runs on several threads at once. Results outside 0..1 are left as they
 * are, since Premultiply clamps them.
 */
#include "platform/filters/ColorFilters.h"

#include "platform/filters/FilterImage.h"

namespace Filters {
namespace {

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

} // namespace

void AdjustContrast(QImage& image, float brightness, float contrast)
{
    const float k = std::max(Finite(contrast, 1), 0.0f), b = Finite(brightness, 0);
    // With contrast 2 and brightness 0.1, a channel of 0.75 gives 0.25 x 2 + 0.5 + 0.1 = 1.1,
    // stored as 1.
    auto f = [k, b](float c) { return (c - 0.5f) * k + 0.5f + b; };
    MapPixels(image, [&f](TPixelF p) { return TPixelF{f(p.r), f(p.g), f(p.b), p.a}; });
}

void AdjustSaturation(QImage& image, float saturation)
{
    const float s = std::max(Finite(saturation, 1), 0.0f);
    MapPixels(image, [s](TPixelF p) {
        const float l = Luma(p);
        return TPixelF{l + (p.r - l) * s, l + (p.g - l) * s, l + (p.b - l) * s, p.a};
    });
}

void Invert(QImage& image)
{
    MapPixels(image, [](TPixelF p) { return TPixelF{1 - p.r, 1 - p.g, 1 - p.b, p.a}; });
}

void Sepia(QImage& image, float amount)
{
    const float t = std::clamp(Finite(amount, 0), 0.0f, 1.0f);
    MapPixels(image, [t](TPixelF p) {
        // White gives 1.351 here, so bright tones rely on the later clamp.
        const float r = 0.393f * p.r + 0.769f * p.g + 0.189f * p.b;
        const float g = 0.349f * p.r + 0.686f * p.g + 0.168f * p.b;
        const float b = 0.272f * p.r + 0.534f * p.g + 0.131f * p.b;
        return TPixelF{p.r + (r - p.r) * t, p.g + (g - p.g) * t, p.b + (b - p.b) * t, p.a};
    });
}

} // namespace Filters
