#include "platform/filters/Magnify.h"

#include "platform/filters/FilterImage.h"
#include "platform/filters/Sampling.h"

namespace Filters {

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
    for (int y = clip.top(); y <= clip.bottom(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double v = source.top() + (y + 0.5 - t.top()) * sy - 0.5;
        for (int x = clip.left(); x <= clip.right(); ++x) {
            const double u = source.left() + (x + 0.5 - t.left()) * sx - 0.5;
            line[x] = SampleBilinear(before, u, v, TEdgeRule::Clamp);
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
