// Opening picture files: EXIF orientation in both byte orders, the segment
// walk, turning photos upright, and the one-slide document.
#include "TestSupport.h"
#include "files/KRVReader.h"
#include "files/KRVWriter.h"
#include "files/PictureImport.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVImage.h"
#include "platform/Bitmap.h"
#include "platform/BitmapCodec.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// A picture whose every pixel differs, so that any wrong turn shows.
QImage Pattern(int w, int h)
{
    // Red grows with x and green with y, while blue mixes both. In a 12 x 7 picture, pixel (1, 1)
    // gets red 21, green 36 and blue 20, so a mirrored or swapped axis changes the colours.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x * 7 + y * 13) % 256));
    return image;
}

QByteArray Encode(const QImage& image, const char* format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BitmapCodec::Encode(image, buffer, QString::fromLatin1(format), 95);
    return buffer.data();
}

// Builds one JPEG marker segment. The two length bytes are big-endian and count themselves but not
// the marker: a payload of 5001 bytes gives 5003, written as 13 8B. The field has 16 bits, so a
// payload may have at most 65533 bytes.
QByteArray Segment(uchar marker, const QByteArray& payload)
{
    QByteArray s;
    s.append(char(0xFF)).append(char(marker));
    const int length = int(payload.size()) + 2;
    s.append(char(length >> 8)).append(char(length & 0xFF));
    return s + payload;
}

// An EXIF APP1 payload with one or two directory entries; the orientation
// as a short in the given byte order.
QByteArray ExifPayload(int orientation, bool bigEndian, uint32_t directoryOffset = 8)
{
    // Writes the high byte first for "MM" and the low byte first for "II": 0x0112 becomes 01 12 or
    // 12 01. The u32 below swaps its two halves in the same way, so both levels must follow the
    // byte order.
    const auto u16 = [&](uint16_t v) {
        QByteArray b;
        b.append(char(bigEndian ? v >> 8 : v & 0xFF)).append(char(bigEndian ? v & 0xFF : v >> 8));
        return b;
    };
    const auto u32 = [&](uint32_t v) { return bigEndian ? u16(v >> 16) + u16(v & 0xFFFF) : u16(v & 0xFFFF) + u16(v >> 16); };
    QByteArray tiff = bigEndian ? QByteArray("MM") : QByteArray("II");
    // Directory offsets count from the byte-order mark, not from the "Exif" prefix. The default of
    // 8 is the length of this header: 2 bytes of mark, 2 for the number 42 and 4 for the offset
    // itself.
    tiff += u16(42) + u32(directoryOffset);
    tiff += u16(2);
    // This entry stands before the orientation, so a reader has to step over 12 bytes to the
    // second entry instead of taking the first one it meets.
    tiff += u16(0x010F) + u16(2) + u32(4) + u32(0);          // Make, an ASCII value
    // A short fills the first two of the four value bytes in either byte order, and the zero after
    // it pads the entry to 12 bytes. Writing the value as a u32 would put it in the wrong half for
    // "MM".
    tiff += u16(0x0112) + u16(3) + u32(1) + u16(uint16_t(orientation)) + u16(0);
    tiff += u32(0);
    // The length of 6 is given because the prefix ends in two zero bytes, which a plain C string
    // constructor would drop.
    return QByteArray("Exif\0\0", 6) + tiff;
}

// The JPEG with Segments put right after its JFIF header.
QByteArray WithSegments(const QByteArray& jpeg, const QByteArray& segments)
{
    // Insertion starts after the two-byte start marker. If an APP0 segment follows, it is skipped
    // whole: its length field sits at offset 4 and counts itself, so a length of 16 puts the new
    // segments at offset 20. The uchar casts matter where char is signed.
    int at = 2;
    if (uchar(jpeg[2]) == 0xFF && uchar(jpeg[3]) == 0xE0)
        at = 4 + (uchar(jpeg[4]) << 8 | uchar(jpeg[5]));
    return jpeg.left(at) + segments + jpeg.mid(at);
}

uint8_t Orientation(const QByteArray& data)
{
    // QBuffer takes a pointer to a byte array it may change, so the constant argument is copied
    // first.
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return ReadJpegOrientation(buffer);
}

// Where stored pixel (x, y) of a W x H picture shows once the orientation is
// applied (EXIF's definitions, written out independently of the code).
QPoint Displayed(int o, int x, int y, int w, int h)
{
    // From 5 up the axes change places, so the result lies in a picture of h x w. For orientation
    // 6 and a stored picture of 12 x 7, pixel (0, 0) shows at (6, 0), the top right corner of a 7
    // x 12 picture.
    switch (o) {
    case 2: return {w - 1 - x, y};
    case 3: return {w - 1 - x, h - 1 - y};
    case 4: return {x, h - 1 - y};
    case 5: return {y, x};
    case 6: return {h - 1 - y, x};
    case 7: return {h - 1 - y, w - 1 - x};
    case 8: return {y, w - 1 - x};
    default: return {x, y};
    }
}

// The file decoded by LoadBitmapUpright must show Stored turned by
// orientation O, pixel for pixel.
void ExpectFileShownUpright(QByteArray file, const QImage& stored, int o)
{
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    TBitmap bitmap;
    // A failed ASSERT leaves only this helper. The calling test goes on with its next case.
    ASSERT_TRUE(LoadBitmapUpright(bitmap, buffer));
    // Both pictures are brought to one format without alpha, so the comparison below sees colour
    // differences and not differences of storage.
    const QImage shown = bitmap.Image().convertToFormat(QImage::Format_RGB32);
    const QImage unturned = stored.convertToFormat(QImage::Format_RGB32);
    const int w = unturned.width(), h = unturned.height();
    // The size has to be right before the loop starts, because Displayed would otherwise give
    // positions outside the shown picture.
    ASSERT_EQ(shown.size(), o >= 5 ? QSize(h, w) : QSize(w, h));
    // Mismatches are counted and checked once, so a wrong turn gives a single failure with the
    // number of wrong pixels instead of one message per pixel.
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            wrong += shown.pixel(Displayed(o, x, y, w, h)) != unturned.pixel(x, y);
    EXPECT_EQ(wrong, 0);
}

// Returns the full path of the new file. The QFile closes when the function ends, so the data is
// on disk before a caller opens the path. EXPECT is used because ASSERT cannot stand in a function
// that returns a value.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& data)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    return path;
}

} // namespace

TEST(PictureImport, OrientationsInBothByteOrdersTurnThePictureUpright)
{
    const QByteArray jpeg = Encode(Pattern(12, 7), "jpg");
    // JPEG is lossy, so the reference is the decoded file and not the pattern it was made from.
    // The sides of 12 and 7 differ, which makes a missing swap of width and height visible.
    QImage stored;
    ASSERT_TRUE(BitmapCodec::Decode(jpeg, stored));
    for (bool bigEndian : {false, true})
        for (int o = 1; o <= 8; ++o) {
            SCOPED_TRACE(testing::Message() << (bigEndian ? "MM" : "II") << " orientation " << o);
            const QByteArray file = WithSegments(jpeg, Segment(0xE1, ExifPayload(o, bigEndian)));
            EXPECT_EQ(Orientation(file), o);
            ExpectFileShownUpright(file, stored, o);
        }
}

TEST(PictureImport, ExiftoolFixturesOpenUpright)
{
    // Made by exiftool from base.jpg (fixtures/exif/make-fixtures.sh): the
    // eight orientations in both byte orders, a camera-like EXIF with the
    // orientation behind other tags and a thumbnail, and an XMP block that
    // names an orientation but is no EXIF.
    const QString folder = QStringLiteral(PICTOVA_FILES_FIXTURES "/exif/");
    const auto read = [&](const QString& name) {
        QFile f(folder + name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return f.readAll();
    };
    QImage stored;
    ASSERT_TRUE(BitmapCodec::Decode(read(QStringLiteral("base.jpg")), stored));
    QStringList names{QStringLiteral("camera-o6.jpg"), QStringLiteral("xmp-only.jpg")};
    for (const char* order : {"II", "MM"})
        for (int o = 1; o <= 8; ++o)
            names << QStringLiteral("o%1-%2.jpg").arg(o).arg(QLatin1String(order));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray file = read(name);
        // The expected value comes from the file name: "o6-MM.jpg" gives the digit at position 1,
        // the camera picture gives 6, and the XMP file gives 0 for no EXIF.
        const int expected = name == QLatin1String("xmp-only.jpg") ? 0
                             : name.startsWith(u'c')                 ? 6
                                                                     : name.mid(1, 1).toInt();
        EXPECT_EQ(Orientation(file), expected);
        // 0 means that no orientation was found, and such a picture must show as stored, just like
        // orientation 1.
        ExpectFileShownUpright(file, stored, std::max(expected, 1));

        // Opened as a document: without EXIF the file is kept as it is; with
        // EXIF the picture is stored upright, encoded again.
        TKRVCanvas canvas;
        TKRVReader reader(&canvas);
        ASSERT_TRUE(reader.LoadFromBitmap(folder + name, QStringLiteral("MAINIMAGE")));
        auto* image = dynamic_cast<TKRVImage*>(canvas.FindComponent(QStringLiteral("MAINIMAGE")));
        ASSERT_TRUE(image && image->ImageData());
        // The bytes must be unchanged exactly when there was no EXIF. Orientation 1 therefore also
        // counts as encoded again, although nothing was turned.
        EXPECT_EQ(*image->ImageData() == file, expected == 0);
        // The stored picture must carry no orientation any more, or it would be turned a second
        // time when shown or read again.
        EXPECT_EQ(Orientation(*image->ImageData()), 0);
        EXPECT_EQ(QSizeF(image->Width(), image->Height()), expected >= 5 ? QSizeF(7, 12) : QSizeF(12, 7));
    }
}

TEST(PictureImport, SegmentWalk)
{
    const QByteArray jpeg = Encode(Pattern(8, 8), "jpg");
    // The payload contains the word "Exif" without starting with it, so looking for the word
    // anywhere in the segment would give a false match. The length of 46 keeps the zero byte in
    // the middle.
    const QByteArray xmp = Segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta Exif/>", 46));
    const QByteArray exif6 = Segment(0xE1, ExifPayload(6, false));
    // The expected values separate two outcomes: 0 where no EXIF block is recognised, and 1 where
    // a block is there but its orientation cannot be reached, as with a directory at offset 4000
    // or a file cut after 40 bytes.
    struct TCase {
        const char* Name;
        QByteArray Data;
        int Expected;
    } cases[] = {
        {"no JPEG", Encode(Pattern(8, 8), "png"), 0},
        {"JFIF without EXIF", jpeg, 0},
        {"XMP only is no EXIF", WithSegments(jpeg, xmp), 0},
        {"EXIF after XMP", WithSegments(jpeg, xmp + exif6), 6},
        {"EXIF after a large segment", WithSegments(jpeg, Segment(0xE2, QByteArray(5001, 'x')) + exif6), 6},
        {"EXIF at an odd offset", WithSegments(jpeg, Segment(0xEC, QByteArray(3, 'x')) + exif6), 6},
        {"directory past the end", WithSegments(jpeg, Segment(0xE1, ExifPayload(6, true, 4000))), 1},
        {"truncated file", WithSegments(jpeg, exif6).left(40), 1},
        {"length running past the end", QByteArray("\xFF\xD8\xFF\xE1\x7F\xFF" "Exif", 10), 0},
        {"empty", QByteArray(), 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Orientation(c.Data), c.Expected);
    }
}

TEST(PictureImport, PictureFileBecomesOneSlideDocument)
{
    QTemporaryDir dir;
    const QByteArray png = Encode(Pattern(64, 48), "png");
    TKRVCanvas canvas;
    TKRVReader reader(&canvas);
    ASSERT_TRUE(reader.LoadFromBitmap(WriteFile(dir, QStringLiteral("shot.png"), png), QStringLiteral("MAINIMAGE")));
    EXPECT_FLOAT_EQ(canvas.Width(), 64);
    EXPECT_FLOAT_EQ(canvas.Height(), 48);
    EXPECT_EQ(canvas.FrameAlign(), TKRVFrameAlign::fmGrid);
    ASSERT_EQ(canvas.Frames().size(), 1u);
    TKRVObject* slide = canvas.Frames()[0];
    EXPECT_EQ(slide->Name(), QStringLiteral("Slide1"));
    // The slide is centred on the canvas origin: half of 64 x 48 gives a top left corner at (-32,
    // -24). The picture inside is placed relative to the slide and so lies at (0, 0).
    EXPECT_TRUE(Near(slide->Position(), QPointF(-32, -24)));
    EXPECT_FLOAT_EQ(slide->Width(), 64);
    auto* image = dynamic_cast<TKRVImage*>(canvas.FindComponent(QStringLiteral("MAINIMAGE")));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Parent(), slide);
    EXPECT_TRUE(Near(image->Position(), QPointF(0, 0)));
    EXPECT_FLOAT_EQ(image->Width(), 64);
    EXPECT_FLOAT_EQ(image->Height(), 48);
    EXPECT_TRUE(image->Magnetic());
    ASSERT_TRUE(image->ImageData());
    EXPECT_EQ(*image->ImageData(), png);
}

TEST(PictureImport, JpegsAreStoredUprightOnlyWithExif)
{
    QTemporaryDir dir;
    const QByteArray jpeg = Encode(Pattern(40, 30), "jpg");
    // KeepsBytes says whether the document holds the file's own bytes. The last two cases have the
    // same data and differ only in the extension, so the name alone decides whether the picture is
    // turned.
    struct TCase {
        const char* Name;
        QString File;
        QByteArray Data;
        QSizeF Size;
        bool KeepsBytes;
    } cases[] = {
        {"JFIF only", QStringLiteral("a.jpg"), jpeg, QSizeF(40, 30), true},
        {"orientation 1 is encoded again", QStringLiteral("b.jpg"),
         WithSegments(jpeg, Segment(0xE1, ExifPayload(1, false))), QSizeF(40, 30), false},
        {"orientation 6, upper-case extension", QStringLiteral("c.JPEG"),
         WithSegments(jpeg, Segment(0xE1, ExifPayload(6, true))), QSizeF(30, 40), false},
        {"JPEG named .png is not turned", QStringLiteral("d.png"),
         WithSegments(jpeg, Segment(0xE1, ExifPayload(6, true))), QSizeF(40, 30), true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TKRVCanvas canvas;
        TKRVReader reader(&canvas);
        ASSERT_TRUE(reader.LoadFromBitmap(WriteFile(dir, c.File, c.Data), QStringLiteral("MAINIMAGE")));
        auto* image = dynamic_cast<TKRVImage*>(canvas.FindComponent(QStringLiteral("MAINIMAGE")));
        ASSERT_TRUE(image && image->ImageData());
        EXPECT_EQ(QSizeF(image->Width(), image->Height()), c.Size);
        // Picture, slide and canvas must agree on the upright size. With orientation 6, a 40 x 30
        // file gives 30 x 40 for the three of them.
        EXPECT_EQ(QSizeF(canvas.Frames()[0]->Width(), canvas.Frames()[0]->Height()), c.Size);
        EXPECT_EQ(QSizeF(canvas.Width(), canvas.Height()), c.Size);
        EXPECT_EQ(*image->ImageData() == c.Data, c.KeepsBytes);
        // A file kept as it is also keeps its orientation tag, so "d.png" still reports 6. A file
        // encoded again reports 0.
        EXPECT_EQ(Orientation(*image->ImageData()), c.KeepsBytes ? Orientation(c.Data) : 0);
    }
}

TEST(PictureImport, FilesThatAreNoPictureAddNothing)
{
    QTemporaryDir dir;
    // A BMP header declaring 20000 x 20000 pixels, without the pixels.
    QByteArray bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    // Writes a 32-bit value with the low byte first, as BMP headers need it: 20000 is 0x4E20 and
    // becomes 20 4E 00 00.
    const auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char(v >> (8 * i));
    };
    put32(2, 54);
    put32(10, 54);
    // An info header of 40 bytes after the 14-byte file header makes up the 54 bytes. At 24 bits
    // per pixel the declared size would need 1.2 billion bytes, so the load has to fail without
    // relying on the pixels being there.
    put32(14, 40);
    put32(18, 20000);
    put32(22, 20000);
    bmp[26] = 1;
    bmp[28] = 24;
    struct TCase {
        const char* Name;
        QString Path;
    } cases[] = {
        {"missing file", dir.filePath(QStringLiteral("none.png"))},
        {"empty file", WriteFile(dir, QStringLiteral("empty.png"), QByteArray())},
        {"text named .png", WriteFile(dir, QStringLiteral("text.png"), QByteArray("hello, not a picture"))},
        {"text named .jpg", WriteFile(dir, QStringLiteral("text.jpg"), QByteArray("\xFF\xD8 not really"))},
        {"huge declared size", WriteFile(dir, QStringLiteral("huge.bmp"), bmp)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TKRVCanvas canvas;
        TKRVReader reader(&canvas);
        EXPECT_FALSE(reader.LoadFromBitmap(c.Path, QStringLiteral("MAINIMAGE")));
        // A failed load must give a message and leave neither a slide nor a picture component
        // behind.
        EXPECT_FALSE(reader.ErrorString().isEmpty());
        EXPECT_TRUE(canvas.Frames().empty());
        EXPECT_EQ(canvas.FindComponent(QStringLiteral("MAINIMAGE")), nullptr);
    }
}

TEST(PictureImport, LongScreenshotKeepsItsSizeThroughADocument)
{
    QTemporaryDir dir;
    // The height of 12000 has to survive both the import and a save and load, so a size limit in
    // either path that cuts or replaces it would show here.
    QImage tall(400, 12000, QImage::Format_RGB32);
    tall.fill(0xFF336699);
    TKRVCanvas canvas;
    TKRVReader reader(&canvas);
    ASSERT_TRUE(reader.LoadFromBitmap(WriteFile(dir, QStringLiteral("tall.png"), Encode(tall, "png")),
                                      QStringLiteral("MAINIMAGE")));
    QBuffer saved;
    saved.open(QIODevice::WriteOnly);
    TKRVWriter writer(&canvas);
    ASSERT_TRUE(writer.SaveToStream(saved));
    // The written bytes are copied out and read through a new buffer, because the first one is
    // open for writing only.
    QByteArray bytes = saved.data();
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TKRVCanvas loaded;
    TKRVReader second(&loaded);
    ASSERT_TRUE(second.LoadFromStream(in)) << second.ErrorString().toStdString();
    auto* image = dynamic_cast<TKRVImage*>(loaded.FindComponent(QStringLiteral("MAINIMAGE")));
    ASSERT_TRUE(image);
    EXPECT_FLOAT_EQ(image->Height(), 12000);
    EXPECT_FLOAT_EQ(loaded.Frames()[0]->Height(), 12000);
}
