/*
 * Blends the four pixels around a fractional position; MixBilinear weights them by how far the
 * point lies past the top-left one.
 */
#include "platform/filters/Sampling.h"

#include <algorithm>
#include <cmath>

namespace Filters {

QRgb SampleBilinear(const QImage& image, double x, double y, TEdgeRule edge)
{
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0 || !std::isfinite(x) || !std::isfinite(y))
        return 0;
    if (edge == TEdgeRule::Clamp) {
        x = std::clamp(x, 0.0, double(w - 1));
        y = std::clamp(y, 0.0, double(h - 1));
    } else if (x <= -1 || y <= -1 || x >= w || y >= h) {
        // Positions less than one pixel outside go on: x = -0.25 gives x0 = -1 and ax = 0.75, so
        // column 0 still weighs 0.75.
        return 0;
    }
    const double fx = std::floor(x), fy = std::floor(y);
    const int x0 = int(fx), y0 = int(fy);
    const double ax = x - fx, ay = y - fy;
    auto pixel = [&](int px, int py) -> QRgb {
        if (px < 0 || py < 0 || px >= w || py >= h)
            return 0;
        return reinterpret_cast<const QRgb*>(image.constScanLine(py))[px];
    };
    return MixBilinear(pixel(x0, y0), pixel(x0 + 1, y0), pixel(x0, y0 + 1), pixel(x0 + 1, y0 + 1), ax, ay);
}

} // namespace Filters
