#pragma once
// Perspective warp: a picture mapped onto a quadrilateral.
#include <QImage>
#include <QPointF>

namespace Filters {

// Replaces the picture by itself mapped onto the quadrilateral whose corners
// (in pixels of the picture) receive its top-left, top-right, bottom-right
// and bottom-left corners. Each pixel centre is mapped back through the
// projective transformation and sampled bilinearly (repeating the edge
// pixels within the picture's border); what comes from outside the picture
// is transparent. Pixels that the quadrilateral's border crosses average
// 4 x 4 such samples, which smooths its edges. A quadrilateral that has no
// such transformation (all corners in one point, three on a line) leaves
// the picture transparent.
void PerspectiveWarp(QImage& image, const QPointF& topLeft, const QPointF& topRight, const QPointF& bottomRight,
                     const QPointF& bottomLeft);

} // namespace Filters
