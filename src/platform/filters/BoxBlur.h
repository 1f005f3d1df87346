#pragma once
// A blur whose cost does not grow with its radius: three box passes in each
// direction, the boxes chosen so that their variance matches the Gaussian of
// GaussianBlur with the same radius (sigma = radius / 3). Each pass keeps a
// running sum, so a pixel costs the same at radius 5 as at radius 500. The
// result stays within a few levels (of 255) of the Gaussian; samples beyond
// the grid's edge repeat the edge sample, as there.
#include <QImage>

#include <cstdint>

namespace Filters {

// The widths (odd, in samples) of the three boxes for this radius.
void BoxWidthsForRadius(float radius, int widths[3]);

// Blurs a width x height grid of single floats in place. A radius that is not
// above 0 (or NaN) changes nothing; radii above MaxBlurRadius count as it.
void BoxBlurPlane(float* data, int width, int height, float radius);
// The same over cells of `channels` interleaved floats.
void BoxBlurPlanes(float* data, int width, int height, int channels, float radius);

// The same boxes over a width x height grid of levels 0..255 (a shadow's
// alpha), in place, each result rounded to a level (halves to even). The
// passes add whole numbers and divide once at the end, so the result is the
// exact box blur: BoxBlurPlane's floats rounded, except where their rounding
// error tips a level over a half (one level then). BoxBlurLevels.cpp.
void BoxBlurLevels(uint8_t* data, int width, int height, float radius);

// From this radius on, Blur uses the box passes (below it the Gaussian is as
// cheap, and exact).
constexpr float MinBoxBlurRadius = 6.0f;

// Blurs a premultiplied picture in place: GaussianBlur below
// MinBoxBlurRadius, the three box passes from there on, so that the cost
// does not grow with the radius. A radius that is not above 0 changes
// nothing.
void Blur(QImage& image, float radius);

} // namespace Filters
