#pragma once
// Magnification: a part of a picture scaled up into another part.
#include <QImage>
#include <QRect>
#include <QRectF>

namespace Filters {

// Every pixel of target (clipped to the picture) shows the point of source
// that corresponds to it: pixel centres are mapped linearly from target onto
// source and sampled bilinearly from the picture as it was before the call,
// repeating the edge pixels beyond its border. Nothing changes when source or
// target is empty or source is not finite.
void Magnify(QImage& image, const QRectF& source, const QRect& target);

// The whole picture magnified about its centre: the centred part of
// 1 / magnification of its width and height fills the picture. A
// magnification that is not above 0 (or NaN) changes nothing.
void MagnifyCentre(QImage& image, float magnification);

} // namespace Filters
