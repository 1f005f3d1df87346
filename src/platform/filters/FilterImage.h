#pragma once
// Pixel access shared by the picture filters.
//
// Every filter works on premultiplied ARGB32 pictures (QImage's
// Format_ARGB32_Premultiplied), changes them in place or answers a new one,
// and is fully deterministic: channels are computed in floating point and
// rounded once, halves to even. A filter that only maps one pixel's colour to
// a new colour is a single function handed to MapPixels.
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <vector>

namespace Filters {

// Brings the picture into the filters' format (converting it in place when
// needed); answers false for a null picture, which filters leave alone.
bool PrepareImage(QImage& image);

// The part of region that lies inside the picture (empty when none does).
QRect ClipRegion(const QImage& image, const QRect& region);

// A colour with straight (not premultiplied) channels, each 0..1.
struct TPixelF {
    float r = 0, g = 0, b = 0, a = 0;
};

// One channel 0..1 as a byte: clamped, then rounded halves to even.
inline int ToByte(float v)
{
    if (!(v > 0))
        return 0; // also NaN
    if (v >= 1)
        return 255;
    return int(std::nearbyint(v * 255.0f));
}

// The colour of a premultiplied pixel, with straight channels.
TPixelF Unpremultiply(QRgb p);
// Back to a premultiplied pixel; channels are clamped to 0..1 first.
QRgb Premultiply(const TPixelF& c);

// Rec. 601 luma of a straight colour.
inline float Luma(const TPixelF& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Replaces every pixel of region (clipped to the picture) by fn(colour),
// where fn maps a TPixelF to a TPixelF. Fully transparent pixels are passed
// as transparent black; they stay transparent unless fn gives them alpha.
// The premultiplied channels of a picture (already prepared) as floats 0..255,
// four per pixel in the order alpha, red, green, blue, row by row.
std::vector<float> ReadPlanes(const QImage& image);
// Writes such floats back, rounded halves to even and clamped so that no
// colour channel exceeds the alpha.
void WritePlanes(QImage& image, const std::vector<float>& planes);

// The straight colours of a picture (already prepared), row by row.
std::vector<TPixelF> ReadPixels(const QImage& image);
void WritePixels(QImage& image, const std::vector<TPixelF>& pixels);

template <class Fn>
void MapPixels(QImage& image, const QRect& region, Fn&& fn)
{
    if (!PrepareImage(image))
        return;
    const QRect r = ClipRegion(image, region);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            line[x] = Premultiply(fn(Unpremultiply(line[x])));
    }
}

template <class Fn>
void MapPixels(QImage& image, Fn&& fn)
{
    MapPixels(image, image.rect(), std::forward<Fn>(fn));
}

} // namespace Filters
