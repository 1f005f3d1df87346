#pragma once
// Reading a premultiplied picture between pixel centres.
#include <QImage>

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

} // namespace Filters
