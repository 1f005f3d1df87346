#pragma once
// Filters that look at each pixel's neighbourhood: sharpening and the
// drawn looks (cartoon, pencil, paper sketch). Samples beyond the picture's
// edge repeat the edge pixel. Each keeps the picture's alpha (sharpening
// aside, which sharpens the alpha like the colour).
#include <QImage>

namespace Filters {

// Sharpening: c + amount x (4 c - the four direct neighbours), on the
// premultiplied channels. An amount that is not above 0 changes nothing.
void Sharpen(QImage& image, float amount);

// Cartoon: every straight channel rounded to levels steps
// (round(c x L) / L with L = max(levels, 1)), darkened towards black where the
// Sobel gradient g of the luma exceeds 0.5 (fully black from 1.0 on:
// factor 1 - clamp((g - 0.5) / 0.5, 0, 1)).
void Toon(QImage& image, float levels);

// Pencil drawing: with L the luma and B the Gaussian blur (radius
// 3 x max(brushSize, 0.5)) of 1 - L, every pixel becomes the grey
// min(1, L / (1 - B)) (a colour dodge; 1 where B is 1).
void PencilSketch(QImage& image, float brushSize);

// Paper sketch: charcoal lines on paper. With L the luma and M its Gaussian
// blur (radius 3 x max(brushSize, 0.5)), the line strength is
// e = clamp(4 |L - M|, 0, 1) and the colour paper x (1 - e) + charcoal x e,
// paper being (0.96, 0.94, 0.89) and charcoal (0.2, 0.2, 0.22).
void PaperSketch(QImage& image, float brushSize);

} // namespace Filters
