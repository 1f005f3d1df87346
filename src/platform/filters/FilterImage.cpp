#include "platform/filters/FilterImage.h"

namespace Filters {

bool PrepareImage(QImage& image)
{
    if (image.isNull())
        return false;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return !image.isNull();
}

QRect ClipRegion(const QImage& image, const QRect& region)
{
    return region.normalized().intersected(image.rect());
}

TPixelF Unpremultiply(QRgb p)
{
    const int a = qAlpha(p);
    if (a == 0)
        return {};
    const float f = 1.0f / float(a);
    return {float(qRed(p)) * f, float(qGreen(p)) * f, float(qBlue(p)) * f, float(a) / 255.0f};
}

QRgb Premultiply(const TPixelF& c)
{
    const int a = ToByte(c.a);
    // Scaling the clamped straight channel by the byte alpha keeps every
    // channel at or below the alpha, as premultiplied data must be.
    auto channel = [a](float v) { return int(std::nearbyint(std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f) * float(a))); };
    return qRgba(channel(c.r), channel(c.g), channel(c.b), a);
}

std::vector<float> ReadPlanes(const QImage& image)
{
    const int w = image.width(), h = image.height();
    std::vector<float> planes(size_t(w) * size_t(h) * 4);
    float* p = planes.data();
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x, p += 4) {
            p[0] = float(qAlpha(line[x]));
            p[1] = float(qRed(line[x]));
            p[2] = float(qGreen(line[x]));
            p[3] = float(qBlue(line[x]));
        }
    }
    return planes;
}

void WritePlanes(QImage& image, const std::vector<float>& planes)
{
    auto byte = [](float v, int limit) {
        if (!(v > 0))
            return 0; // also NaN
        return std::min(int(std::nearbyint(std::min(v, 255.0f))), limit);
    };
    const float* p = planes.data();
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x, p += 4) {
            const int a = byte(p[0], 255);
            line[x] = qRgba(byte(p[1], a), byte(p[2], a), byte(p[3], a), a);
        }
    }
}

std::vector<TPixelF> ReadPixels(const QImage& image)
{
    std::vector<TPixelF> pixels;
    pixels.reserve(size_t(image.width()) * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            pixels.push_back(Unpremultiply(line[x]));
    }
    return pixels;
}

void WritePixels(QImage& image, const std::vector<TPixelF>& pixels)
{
    const TPixelF* p = pixels.data();
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = Premultiply(*p++);
    }
}

} // namespace Filters
