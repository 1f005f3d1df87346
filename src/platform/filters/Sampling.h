#pragma once
// Reading a premultiplied picture between pixel centres.
#include <QImage>
#include <algorithm>
#include <cmath>

namespace Filters {

// What a sample beyond the picture's border reads.
enum class TEdgeRule {
    Clamp,      // the nearest edge pixel
    Transparent // transparent black
};

// The bilinear mix of the four pixels around (x, y), in pixel coordinates
// where pixel (i, j) has its centre at (i, j). The picture must be
// premultiplied ARGB32; the result is rounded halves to even.
QRgb SampleBilinear(const QImage& image, double x, double y, TEdgeRule edge);

// The mix itself: the four pixels around a point (left/right, top/bottom)
// and the point's distance past the top-left one in each direction.
inline QRgb MixBilinear(QRgb p00, QRgb p10, QRgb p01, QRgb p11, double ax, double ay)
{
    const double w00 = (1 - ax) * (1 - ay), w10 = ax * (1 - ay), w01 = (1 - ax) * ay, w11 = ax * ay;
    auto mix = [&](int shift) {
        const double v = w00 * ((p00 >> shift) & 0xFF) + w10 * ((p10 >> shift) & 0xFF) + w01 * ((p01 >> shift) & 0xFF)
            + w11 * ((p11 >> shift) & 0xFF);
        return std::clamp(int(std::nearbyint(v)), 0, 255);
    };
    const int a = mix(24);
    return qRgba(std::min(mix(16), a), std::min(mix(8), a), std::min(mix(0), a), a);
}

} // namespace Filters
