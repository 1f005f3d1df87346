#pragma once
// The fast PNG writer's levels (FastPng.cpp). BitmapCodec::EncodePngFast
// without a level writes at PreviewPngLevel.
#include <QImage>

class QIODevice;

namespace BitmapCodec {

// Document previews: only looked at, written as fast as possible.
constexpr int PreviewPngLevel = 2;
// Renders of slides and objects into pictures: files within about a tenth
// of the general writer's size, in a fraction of its time.
constexpr int RenderPngLevel = 4;

// A PNG of the image at zlib level `level` (1..9): rows filtered with the
// filter that suits each best, bands of rows filtered and deflated on
// several threads at once. An image without transparent pixels is written as
// RGB, any other as RGBA (straight channels); the picture's dots per metre go
// into a pHYs chunk. Raises EBitmapSavingFailed for an empty image or a
// failing device.
void EncodePngFast(const QImage& image, QIODevice& device, int level);

} // namespace BitmapCodec
