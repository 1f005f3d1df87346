#pragma once
// Filters that change each pixel's colour by itself. Each works on the
// straight colour (0..1 per channel) and keeps the alpha.
#include <QImage>

namespace Filters {

// Brightness and contrast: c -> (c - 0.5) x max(contrast, 0) + 0.5 + brightness.
// Contrast 1 and brightness 0 change nothing.
void AdjustContrast(QImage& image, float brightness, float contrast);

// Saturation: c -> luma + (c - luma) x max(saturation, 0), luma by Rec. 601.
// 0 gives greys, 1 changes nothing, above 1 strengthens the colours.
void AdjustSaturation(QImage& image, float saturation);

// Negative colours: c -> 1 - c.
void Invert(QImage& image);

// Sepia: the colour moves towards its sepia tone by amount (clamped to 0..1).
void Sepia(QImage& image, float amount);

} // namespace Filters
