#pragma once
// Pixel access shared by the picture filters.
//
// Every filter works on premultiplied ARGB32 pictures (QImage's
// Format_ARGB32_Premultiplied), changes them in place or answers a new one,
// and is fully deterministic: channels are computed in floating point and
// rounded once, halves to even. A filter that only maps one pixel's colour to
// a new colour is a single function handed to MapPixels.
#include "platform/filters/Parallel.h"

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

// Rounds halves to even as std::nearbyint does, for 0 <= v <= 2^22 only
// (channel levels), without a library call: after adding 2^23 the float has
// no bits left for a fraction, so the addition itself rounds, in the same
// rounding mode that nearbyint uses.
inline float RoundLevel(float v)
{
    constexpr float shift = 8388608.0f; // 2^23
    return (v + shift) - shift;
}

// One channel 0..1 as a byte: clamped, then rounded halves to even.
inline int ToByte(float v)
{
    if (!(v > 0))
        return 0; // also NaN
    if (v >= 1)
        return 255;
    return int(RoundLevel(v * 255.0f));
}

// The colour of a premultiplied pixel, with straight channels. (Inline:
// MapPixels calls it for every pixel.)
// For every alpha byte a, 1 / a and a / 255 as Unpremultiply computes them,
// worked out once.
struct TAlphaTable {
    float inverse[256];
    float level[256];
};
const TAlphaTable& AlphaTable();

inline TPixelF Unpremultiply(QRgb p)
{
    const int a = qAlpha(p);
    if (a == 0)
        return {};
    const TAlphaTable& t = AlphaTable();
    const float f = t.inverse[a];
    return {float(qRed(p)) * f, float(qGreen(p)) * f, float(qBlue(p)) * f, t.level[a]};
}

// Back to a premultiplied pixel; channels are clamped to 0..1 first.
inline QRgb Premultiply(const TPixelF& c)
{
    const int a = ToByte(c.a);
    // Scaling the clamped straight channel by the byte alpha keeps every
    // channel at or below the alpha, as premultiplied data must be.
    auto channel = [a](float v) { return int(RoundLevel(std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f) * float(a))); };
    return qRgba(channel(c.r), channel(c.g), channel(c.b), a);
}

// Rec. 601 luma of a straight colour.
inline float Luma(const TPixelF& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Replaces every pixel of region (clipped to the picture) by fn(colour),
// where fn maps a TPixelF to a TPixelF. Fully transparent pixels are passed
// as transparent black; they stay transparent unless fn gives them alpha.
// The premultiplied channels of a picture (already prepared) as floats 0..255,
// four per pixel in the order alpha, red, green, blue, row by row.
std::vector<float> ReadPlanes(const QImage& image);
// The same into width x height x 4 floats that the caller provides.
void ReadPlanes(const QImage& image, float* planes);
// Writes such floats back, rounded halves to even and clamped so that no
// colour channel exceeds the alpha.
void WritePlanes(QImage& image, const std::vector<float>& planes);
void WritePlanes(QImage& image, const float* planes);

// The straight colours of a picture (already prepared), row by row.
std::vector<TPixelF> ReadPixels(const QImage& image);
void WritePixels(QImage& image, const std::vector<TPixelF>& pixels);

// How many rows of `width` pixels make a range worth a thread of its own.
inline int RowsPerRange(int width) { return std::max(1, 16384 / std::max(width, 1)); }

// The rows are shared out between threads (ParallelRanges), so fn is called
// from several threads at once: it must depend on its argument alone.
template <class Fn>
void MapPixels(QImage& image, const QRect& region, Fn&& fn)
{
    if (!PrepareImage(image))
        return;
    const QRect r = ClipRegion(image, region);
    if (r.isEmpty())
        return;
    uchar* bits = image.bits(); // detaches here, not on the worker threads
    const qsizetype stride = image.bytesPerLine();
    ParallelRanges(r.height(), RowsPerRange(r.width()), [&](int firstRow, int endRow) {
        for (int y = r.top() + firstRow; y < r.top() + endRow; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(bits + y * stride);
            for (int x = r.left(); x <= r.right(); ++x)
                line[x] = Premultiply(fn(Unpremultiply(line[x])));
        }
    });
}

template <class Fn>
void MapPixels(QImage& image, Fn&& fn)
{
    MapPixels(image, image.rect(), std::forward<Fn>(fn));
}

} // namespace Filters
