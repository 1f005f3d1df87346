#pragma once
// A blur whose cost does not grow with its radius: three box passes in each
// direction, the boxes chosen so that their variance matches the Gaussian of
// GaussianBlur with the same radius (sigma = radius / 3). Each pass keeps a
// running sum, so a pixel costs the same at radius 5 as at radius 500. The
// result stays within a few levels (of 255) of the Gaussian; samples beyond
// the grid's edge repeat the edge sample, as there.
namespace Filters {

// The widths (odd, in samples) of the three boxes for this radius.
void BoxWidthsForRadius(float radius, int widths[3]);

// Blurs a width x height grid of single floats in place. A radius that is not
// above 0 (or NaN) changes nothing; radii above MaxBlurRadius count as it.
void BoxBlurPlane(float* data, int width, int height, float radius);

} // namespace Filters
