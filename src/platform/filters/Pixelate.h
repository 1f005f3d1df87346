#pragma once
// Pixelation: a region of a picture becomes blocks of one colour each.
#include <QImage>
#include <QRect>

namespace Filters {

// Divides region (clipped to the picture) into square blocks of blockSize
// pixels, counted from the region's top-left corner; every block takes the
// average of its pixels (premultiplied, rounded halves to even). Blocks at
// the right and bottom edge hold what is left. Pixel x lies in block
// floor((x - left) / blockSize), so a fractional size gives blocks of
// alternating whole widths. A size below 1 (0, negative, NaN) changes nothing.
void Pixelate(QImage& image, const QRect& region, float blockSize);

// The block size for a number of blocks across a width: width / count, with
// at least one block.
float PixelateBlockSize(int width, int blockCount);

} // namespace Filters
