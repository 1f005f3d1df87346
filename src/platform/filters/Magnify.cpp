#include "platform/filters/Magnify.h"

#include "platform/filters/FilterImage.h"
#include "platform/filters/Sampling.h"

#include <vector>

namespace Filters {
namespace {

// Where target pixel i (first..last) samples along one axis: the source
// pixel at or before the point (the point clamped to the picture) and the
// distance past it.
struct TAxisSample {
    int first;
    double fraction;
};

std::vector<TAxisSample> AxisSamples(int first, int last, double sourceStart, double scale, int targetStart, int size)
{
    std::vector<TAxisSample> samples;
    samples.reserve(size_t(last - first + 1));
    for (int i = first; i <= last; ++i) {
        const double raw = sourceStart + (i + 0.5 - targetStart) * scale - 0.5;
        if (!std::isfinite(raw)) {
            samples.push_back({-1, 0}); // transparent, as SampleBilinear answers
            continue;
        }
        const double at = std::clamp(raw, 0.0, double(size - 1));
        const double whole = std::floor(at);
        samples.push_back({int(whole), at - whole});
    }
    return samples;
}

} // namespace

void Magnify(QImage& image, const QRectF& source, const QRect& target)
{
    const QRect t = target.normalized();
    if (!std::isfinite(source.x()) || !std::isfinite(source.y()) || !std::isfinite(source.width())
        || !std::isfinite(source.height()) || source.isEmpty() || t.isEmpty() || !PrepareImage(image))
        return;
    const QRect clip = ClipRegion(image, t);
    if (clip.isEmpty())
        return;
    const QImage before = image.copy();
    const double sx = source.width() / t.width(), sy = source.height() / t.height();
    // Every row samples the same columns: where each column and each row
    // samples is worked out once (as SampleBilinear does with the edge
    // pixels repeated), which leaves the mix for each pixel.
    const std::vector<TAxisSample> columns =
        AxisSamples(clip.left(), clip.right(), source.left(), sx, t.left(), before.width());
    const std::vector<TAxisSample> rows = AxisSamples(clip.top(), clip.bottom(), source.top(), sy, t.top(), before.height());
    const int w = before.width(), h = before.height();
    for (int y = clip.top(); y <= clip.bottom(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y)) + clip.left();
        const TAxisSample& row = rows[size_t(y - clip.top())];
        if (row.first < 0) {
            std::fill(line, line + columns.size(), QRgb(0));
            continue;
        }
        const QRgb* upper = reinterpret_cast<const QRgb*>(before.constScanLine(row.first));
        const QRgb* lower = row.first + 1 < h ? reinterpret_cast<const QRgb*>(before.constScanLine(row.first + 1)) : nullptr;
        for (const TAxisSample& column : columns) {
            const int x0 = column.first;
            if (x0 < 0) {
                *line++ = 0;
                continue;
            }
            const bool right = x0 + 1 < w;
            *line++ = MixBilinear(upper[x0], right ? upper[x0 + 1] : 0, lower ? lower[x0] : 0,
                                  lower && right ? lower[x0 + 1] : 0, column.fraction, row.fraction);
        }
    }
}

void MagnifyCentre(QImage& image, float magnification)
{
    if (!(magnification > 0) || image.isNull())
        return;
    const double w = image.width() / double(magnification), h = image.height() / double(magnification);
    Magnify(image, QRectF((image.width() - w) / 2, (image.height() - h) / 2, w, h), image.rect());
}

} // namespace Filters
