#include "platform/filters/Shadow.h"

#include "platform/filters/BoxBlur.h"
#include "platform/filters/GaussianBlur.h"

#include <algorithm>
#include <array>
#include <cstdint>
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
    return FinishShadow(ShadowLevels(content, softness), color, opacity, softness);
}

TShadowLevels ShadowLevels(const QImage& content, float softness)
{
    if (content.isNull())
        return {};
    const QImage src = content.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int m = ShadowMargin(softness);
    TShadowLevels out;
    out.width = src.width() + 2 * m;
    out.height = src.height() + 2 * m;
    out.devicePixelRatio = content.devicePixelRatio();
    const size_t w = size_t(out.width);
    out.data = std::make_unique_for_overwrite<uint8_t[]>(w * size_t(out.height));
    uint8_t* levels = out.data.get();
    std::fill_n(levels, w * size_t(m), uint8_t(0));
    // Qt's accessors are calls the compiler cannot take out of the loops.
    const int width = src.width(), height = src.height();
    const uchar* bits = src.constBits();
    const size_t stride = size_t(src.bytesPerLine());
    for (int y = 0; y < height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(bits + size_t(y) * stride);
        uint8_t* row = levels + size_t(y + m) * w;
        std::fill_n(row, size_t(m), uint8_t(0));
        for (int x = 0; x < width; ++x)
            row[size_t(m) + size_t(x)] = uint8_t(qAlpha(line[x]));
        std::fill_n(row + size_t(m) + size_t(width), size_t(m), uint8_t(0));
    }
    std::fill_n(levels + size_t(height + m) * w, w * size_t(m), uint8_t(0));
    return out;
}

QImage FinishShadow(TShadowLevels levels, TAlphaColor color, float opacity, float softness)
{
    if (levels.IsNull())
        return {};
    const int w = levels.width, h = levels.height;
    const float radius = softness * 20.0f;
    if (radius >= MinBoxShadowRadius) {
        BoxBlurLevels(levels.data.get(), w, h, radius);
    } else if (radius > 0) {
        const size_t n = size_t(w) * size_t(h);
        std::vector<float> alpha(levels.data.get(), levels.data.get() + n);
        GaussianBlurPlanes(alpha.data(), w, h, 1, radius);
        for (size_t i = 0; i < n; ++i)
            levels.data[i] = uint8_t(std::clamp(int(std::nearbyint(alpha[i])), 0, 255));
    }

    // Every blurred level has one tinted pixel.
    const float k = float(AlphaOf(color)) / 255.0f * std::clamp(std::isnan(opacity) ? 0.0f : opacity, 0.0f, 1.0f);
    std::array<QRgb, 256> tinted;
    for (int level = 0; level < 256; ++level) {
        const int a = int(std::nearbyint(float(level) * k));
        auto tint = [a](int c) { return int(std::nearbyint(float(c * a) / 255.0f)); };
        tinted[size_t(level)] = qRgba(tint(RedOf(color)), tint(GreenOf(color)), tint(BlueOf(color)), a);
    }
    QImage shadow(w, h, QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(levels.devicePixelRatio);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        const uint8_t* in = levels.data.get() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x)
            line[x] = tinted[in[x]];
    }
    return shadow;
}

} // namespace Filters
