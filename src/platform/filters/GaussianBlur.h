#pragma once
// Gaussian blur of premultiplied pictures.
//
// The blur is separable: one horizontal and one vertical pass of the same
// kernel, computed in floating point and rounded once at the end. The kernel
// reaches `radius` pixels on each side (sigma = radius / 3, weights
// normalised to 1); samples beyond the picture's edge repeat the edge pixel.
// Blurring premultiplied channels is what keeps transparent pixels from
// bleeding their colour into the result.
#include <QImage>

namespace Filters {

// Larger radii are treated as this one.
constexpr float MaxBlurRadius = 1000.0f;

// The radius for a blur strength given as a blur amount (the effects' scale,
// where 1 is a soft blur): 10 pixels per unit.
inline float BlurRadiusFromAmount(float amount) { return amount * 10.0f; }

// Blurs the whole picture in place. A radius that is not above 0 (or NaN)
// changes nothing.
void GaussianBlur(QImage& image, float radius);

// Blurs a width x height grid whose cells hold `channels` interleaved floats,
// in place, with the same kernel and edge rule.
void GaussianBlurPlanes(float* data, int width, int height, int channels, float radius);

} // namespace Filters
