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
    const QRgb p00 = pixel(x0, y0), p10 = pixel(x0 + 1, y0), p01 = pixel(x0, y0 + 1), p11 = pixel(x0 + 1, y0 + 1);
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
