#pragma once
// Turning JPEG photos upright: the EXIF orientation of a JPEG file and
// decoding with that orientation applied.
#include <QImage>
#include <cstdint>

class QIODevice;
class TBitmap;

// The EXIF orientation of the JPEG in the stream: 0 when it is no JPEG or
// has no EXIF segment, 1 when the EXIF segment has no orientation (or cannot
// be read: truncated, or its directory lies outside it), otherwise the
// orientation's value (normally 1 to 8; only the low byte is answered). The
// segments are walked by marker and length up to the start of the picture
// data; the first APP1 segment whose header is "Exif" and two zero bytes is
// taken (an XMP block in APP1 is not). Both byte orders ("II", "MM") are
// read. The stream's position is changed; its data never.
uint8_t ReadJpegOrientation(QIODevice& stream);

// The picture turned by an EXIF orientation: 2 mirrored left to right, 3
// turned by 180 degrees, 4 mirrored top to bottom, 5 transposed, 6 turned a
// quarter clockwise, 7 transversed, 8 turned a quarter counter-clockwise;
// any other value gives the picture as it is.
QImage ApplyJpegOrientation(const QImage& image, int orientation);

// Decodes the stream (from its start) into the bitmap with its EXIF
// orientation applied. False, with the bitmap unchanged, when the data is no
// picture.
bool LoadBitmapUpright(TBitmap& bitmap, QIODevice& stream);
