/*
 * Finds how a JPEG photo is to be turned and decodes pictures with that turn applied.
 * LoadBitmapUpright first has ReadJpegOrientation walk the file's segments, which hands an EXIF
 * block to OrientationInTiff, then decodes the stream from its start and passes the image through
 * ApplyJpegOrientation. Data that is no JPEG gives orientation 0, which leaves the image as
 * decoded, so other formats pass through the same way.
 */
#include "files/PictureImport.h"

#include "platform/Bitmap.h"
#include "platform/BitmapCodec.h"

#include <QByteArray>
#include <QIODevice>
#include <QTransform>

namespace {

constexpr uint16_t OrientationTag = 0x0112;
// An entry count of 0 is read as this many entries.
constexpr int ZeroCountEntries = 100;

uint16_t Read16(const uchar* p, bool bigEndian)
{
    return bigEndian ? uint16_t(p[0] << 8 | p[1]) : uint16_t(p[1] << 8 | p[0]);
}

uint32_t Read32(const uchar* p, bool bigEndian)
{
    return bigEndian ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                     : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// The orientation in an EXIF segment's TIFF block; 1 when there is none or
// the block cannot be read.
uint8_t OrientationInTiff(const QByteArray& tiff)
{
    const auto* data = reinterpret_cast<const uchar*>(tiff.constData());
    const qsizetype size = tiff.size();
    if (size < 8)
        return 1;
    const bool bigEndian = data[0] == 'M' && data[1] == 'M';
    const uint32_t directory = Read32(data + 4, bigEndian);
    // The two bytes of the entry count must lie inside the block: in a block of 20 bytes the last
    // offset accepted is 18.
    if (qsizetype(directory) > size - 2)
        return 1;
    int count = Read16(data + directory, bigEndian);
    if (count == 0)
        count = ZeroCountEntries;
    for (int i = 0; i < count; ++i) {
        // Entries take 12 bytes each and follow the two count bytes. With the directory at 8, the
        // third entry starts at 8 + 2 + 24 = 34 and needs a block of at least 46 bytes.
        const qsizetype at = qsizetype(directory) + 2 + qsizetype(i) * 12;
        if (at + 12 > size)
            return 1;
        const uchar* entry = data + at;
        const uint16_t tag = Read16(entry, bigEndian);
        if (tag == 0)
            return 1;
        if (tag != OrientationTag)
            continue;
        const uint16_t type = Read16(entry + 2, bigEndian);
        // A byte or short sits at the start of the value field.
        if (type == 1)
            return entry[8];
        if (type == 3)
            return uint8_t(Read16(entry + 8, bigEndian));
        return uint8_t(Read32(entry + 8, bigEndian));
    }
    return 1;
}

bool ReadByte(QIODevice& stream, uchar& b)
{
    char c;
    if (!stream.getChar(&c))
        return false;
    b = uchar(c);
    return true;
}

} // namespace

uint8_t ReadJpegOrientation(QIODevice& stream)
{
    if (!stream.seek(0))
        return 0;
    uchar b0 = 0, b1 = 0;
    if (!ReadByte(stream, b0) || !ReadByte(stream, b1) || b0 != 0xFF || b1 != 0xD8)
        return 0;
    for (;;) {
        uchar marker = 0;
        if (!ReadByte(stream, marker) || marker != 0xFF)
            return 0;
        do {
            if (!ReadByte(stream, marker))
                return 0;
        } while (marker == 0xFF); // fill bytes
        // Markers without a length.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        // The end of the picture or the start of its data: no EXIF before it.
        if (marker == 0xD9 || marker == 0xDA)
            return 0;
        uchar hi = 0, lo = 0;
        if (!ReadByte(stream, hi) || !ReadByte(stream, lo))
            return 0;
        // The length includes its own two bytes, so 2 means an empty segment and a smaller value
        // cannot be right.
        const int length = hi << 8 | lo;
        if (length < 2)
            return 0;
        const qint64 payloadStart = stream.pos();
        if (marker == 0xE1 && length >= 2 + 6) {
            const QByteArray header = stream.read(6);
            if (header == QByteArray("Exif\0\0", 6)) {
                const QByteArray tiff = stream.read(length - 2 - 6);
                return OrientationInTiff(tiff);
            }
        }
        // Counted from the start of the payload, so the six bytes read from an APP1 segment with
        // another header do not shift it. A payload at 4 with length 16 leads to 18.
        const qint64 next = payloadStart + length - 2;
        if (next >= stream.size() || !stream.seek(next))
            return 0;
    }
}

QImage ApplyJpegOrientation(const QImage& image, int orientation)
{
    const auto turned = [&](int degrees) { return image.transformed(QTransform().rotate(degrees)); };
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return turned(180);
    case 4:
        return image.mirrored(false, true);
    case 5:
        // Turning by 270 degrees moves pixel (x, y) to (y, width - 1 - x); mirroring top to bottom
        // then gives (y, x), the transposed picture.
        return turned(270).mirrored(false, true);
    case 6:
        return turned(90);
    case 7:
        return turned(90).mirrored(false, true);
    case 8:
        return turned(270);
    default:
        return image;
    }
}

bool LoadBitmapUpright(TBitmap& bitmap, QIODevice& stream)
{
    const uint8_t orientation = ReadJpegOrientation(stream);
    // The search for the orientation has moved the stream.
    stream.seek(0);
    QImage image;
    if (!BitmapCodec::Decode(stream, image))
        return false;
    // Assigned after decoding has succeeded, which keeps the old bitmap on failure.
    bitmap.Assign(ApplyJpegOrientation(image, orientation));
    return true;
}
