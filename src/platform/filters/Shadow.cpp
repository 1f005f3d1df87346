#include "platform/filters/Shadow.h"

#include "platform/filters/GaussianBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Filters {

int ShadowMargin(float softness)
{
    if (!(softness > 0))
        return 0;
    return int(std::min(std::trunc(softness * 20.0f), MaxBlurRadius));
}

QImage RenderShadow(const QImage& content, TAlphaColor color, float opacity, float softness)
{
    if (content.isNull())
        return {};
    const QImage src = content.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int m = ShadowMargin(softness);
    const int w = src.width() + 2 * m, h = src.height() + 2 * m;

    std::vector<float> alpha(size_t(w) * size_t(h), 0.0f);
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        float* out = alpha.data() + size_t(y + m) * size_t(w) + size_t(m);
        for (int x = 0; x < src.width(); ++x)
            out[x] = float(qAlpha(line[x]));
    }
    if (softness > 0)
        GaussianBlurPlanes(alpha.data(), w, h, 1, softness * 20.0f);

    const float k = float(AlphaOf(color)) / 255.0f * std::clamp(std::isnan(opacity) ? 0.0f : opacity, 0.0f, 1.0f);
    QImage shadow(w, h, QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(content.devicePixelRatio());
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        const float* in = alpha.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            const int blurred = std::clamp(int(std::nearbyint(in[x])), 0, 255);
            const int a = int(std::nearbyint(float(blurred) * k));
            auto tint = [a](int c) { return int(std::nearbyint(float(c * a) / 255.0f)); };
            line[x] = qRgba(tint(RedOf(color)), tint(GreenOf(color)), tint(BlueOf(color)), a);
        }
    }
    return shadow;
}

} // namespace Filters
