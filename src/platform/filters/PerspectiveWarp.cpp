#include "platform/filters/PerspectiveWarp.h"

#include "platform/filters/FilterImage.h"
#include "platform/filters/Sampling.h"

#include <QPolygonF>
#include <QTransform>
#include <vector>

namespace Filters {

void PerspectiveWarp(QImage& image, const QPointF& topLeft, const QPointF& topRight, const QPointF& bottomRight,
                     const QPointF& bottomLeft)
{
    if (!PrepareImage(image))
        return;
    const double w = image.width(), h = image.height();
    const QPolygonF quad{topLeft, topRight, bottomRight, bottomLeft};
    const QPolygonF whole{QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)};
    QTransform back; // from the quadrilateral to the picture
    const bool mapped = QTransform::quadToQuad(quad, whole, back);
    const QImage source = image.copy();
    image.fill(Qt::transparent);
    if (!mapped)
        return;
    // The projective divisor changes its sign on the horizon line; points
    // beyond it would show a mirrored picture. The side of the horizon that
    // holds the quadrilateral's centre is the visible one.
    const QPointF centre = (topLeft + topRight + bottomRight + bottomLeft) / 4;
    const double side = back.m13() * centre.x() + back.m23() * centre.y() + back.m33() < 0 ? -1.0 : 1.0;
    // Where a point of the warped picture comes from, when it comes from
    // inside the picture.
    auto from = [&](double px, double py, double& u, double& v) {
        const double d = back.m13() * px + back.m23() * py + back.m33();
        if (!(d * side > 0))
            return false; // beyond the horizon
        u = (back.m11() * px + back.m21() * py + back.m31()) / d;
        v = (back.m12() * px + back.m22() * py + back.m32()) / d;
        return u >= 0 && v >= 0 && u <= w && v <= h;
    };
    auto sample = [&](double u, double v) { return SampleBilinear(source, u - 0.5, v - 0.5, TEdgeRule::Clamp); };
    const int cols = image.width();
    // Which pixel corners come from inside the picture, for the rows above
    // and below the current pixel row.
    std::vector<char> above(size_t(cols) + 1), below(size_t(cols) + 1);
    double u = 0, v = 0;
    for (int x = 0; x <= cols; ++x)
        above[size_t(x)] = from(x, 0, u, v);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x <= cols; ++x)
            below[size_t(x)] = from(x, y + 1, u, v);
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < cols; ++x) {
            const int inside = above[size_t(x)] + above[size_t(x) + 1] + below[size_t(x)] + below[size_t(x) + 1];
            if (inside == 4) {
                if (from(x + 0.5, y + 0.5, u, v))
                    line[x] = sample(u, v);
                continue;
            }
            if (inside == 0)
                continue;
            // On the quadrilateral's border: 4 x 4 samples inside the pixel,
            // those from outside the picture transparent.
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    if (!from(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4, u, v))
                        continue;
                    const QRgb p = sample(u, v);
                    sum[0] += qAlpha(p);
                    sum[1] += qRed(p);
                    sum[2] += qGreen(p);
                    sum[3] += qBlue(p);
                }
            auto avg = [&](int i) { return int(std::nearbyint(sum[i] / 16.0)); };
            line[x] = qRgba(avg(1), avg(2), avg(3), avg(0));
        }
        std::swap(above, below);
    }
}

} // namespace Filters
