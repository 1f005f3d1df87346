/*
 * Tests encoding pictures to image files and decoding them again, with checks on pixels,
 * transparency, file structure, errors and input left untouched on failure. Most tests paint a
 * picture, encode it into a QBuffer, decode the bytes and compare the result either with exact
 * equality or through Difference, which allows for lossy formats. Where the expected answer is
 * Qt's own, a QImageReader reads the same bytes as a reference. The fast PNG tests go below the
 * decoder: they walk the chunks, inflate the pixel data and repeat the encoding on a restricted
 * set of processors to compare the bytes.
 */
#include "platform/BitmapCodec.h"

#include "platform/Bitmap.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QtEndian>
#include <QImageReader>
#include <QImageWriter>
#include <QThread>
#include <gtest/gtest.h>
#include <sched.h>
#include <zlib.h>

namespace {

// Four opaque blocks and one half-transparent pixel.
QImage Sample(bool withAlpha)
{
    // setPixel stores the raw word in this premultiplied format, which is fine for the opaque
    // colours below because premultiplying by alpha 255 changes nothing. The translucent pixel
    // goes through setPixelColor instead, which premultiplies it.
    QImage image(16, 12, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, x < 8 ? (y < 6 ? 0xFFFF0000u : 0xFF00FF00u) : (y < 6 ? 0xFF0000FFu : 0xFFFFFFFFu));
    if (withAlpha)
        image.setPixelColor(3, 3, QColor(0, 0, 255, 128));
    return image;
}

// The quality is handed on unchanged, and the bytes come back only after the codec returns, so an
// exception from it reaches the calling test.
QByteArray Encode(const QImage& image, const QString& ext, int quality = -1)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BitmapCodec::Encode(image, buffer, ext, quality);
    return buffer.data();
}

// Largest and average difference of two pictures' channels (not premultiplied).
struct TDifference {
    int Max = 0;
    double Average = 0;
};
// Walks the size of a, so b must be at least as large; callers assert equal sizes first.
// pixelColor undoes the premultiplication, which lets pictures of different formats be compared.
// An empty a would divide zero by zero.
TDifference Difference(const QImage& a, const QImage& b)
{
    TDifference d;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixelColor(x, y).rgba();
            const QRgb q = b.pixelColor(x, y).rgba();
            // Alpha counts like a colour channel. One channel off by 96 in a 16 x 12 picture gives
            // Max 96, but an Average of only 96 / 768 = 0.125.
            for (int c : {std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                          std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) {
                d.Max = std::max(d.Max, c);
                sum += c;
            }
        }
    d.Average = sum / (4.0 * a.width() * a.height());
    return d;
}

TEST(BitmapCodecTest, RoundTripsForEveryExtension)
{
    struct Case {
        const char* Name;
        QByteArray Format; // what a reader sees in the bytes
        bool Lossless;
    };
    // The names cover a full file name, a bare extension, one with a leading dot and one in
    // capitals. Each must select its encoder, and the bytes must then carry the matching format.
    const Case cases[] = {
        {"dummy.png", "png", true},   {"shot.PNG", "png", true},   {".bmp", "bmp", true},
        {"tif", "tiff", true},        {"x.tiff", "tiff", true},    {"anim.gif", "gif", true},
        {"fill.jpg", "jpeg", false},  {"a.jpeg", "jpeg", false},   {"pic.webp", "webp", false},
    };
    const QImage original = Sample(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(BitmapCodec::CanEncode(QString::fromLatin1(c.Name)));
        const QByteArray data = Encode(original, QString::fromLatin1(c.Name));
        // The probe identifies the format from the bytes alone, so a wrong encoder behind a
        // right-looking extension is noticed.
        QBuffer probe;
        probe.setData(data);
        probe.open(QIODevice::ReadOnly);
        EXPECT_EQ(QImageReader::imageFormat(&probe), c.Format);

        QImage decoded;
        ASSERT_TRUE(BitmapCodec::Decode(data, decoded));
        EXPECT_EQ(decoded.format(), QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(decoded.size(), original.size());
        // Lossless formats must give back each channel exactly. Lossy ones smear the hard edges
        // between the four blocks, so a single pixel may be far off and only the average is
        // bounded.
        const TDifference d = Difference(decoded, original);
        if (c.Lossless)
            EXPECT_EQ(d.Max, 0);
        else
            EXPECT_LT(d.Average, 24);
    }
}

TEST(BitmapCodecTest, PngAndTiffKeepPartialAlpha)
{
    const QImage original = Sample(true);
    for (const char* ext : {"png", "tiff"}) {
        QImage decoded;
        ASSERT_TRUE(BitmapCodec::Decode(Encode(original, QString::fromLatin1(ext)), decoded)) << ext;
        // A tolerance of one step leaves room for rounding when a translucent pixel goes from
        // premultiplied to straight channels and back.
        EXPECT_LE(Difference(decoded, original).Max, 1) << ext;
    }
}

TEST(BitmapCodecTest, GifKeepsFullyTransparentPixelsTransparent)
{
    QImage original = Sample(false);
    for (int x = 0; x < 16; ++x)
        original.setPixel(x, 0, 0); // a transparent top row
    // Reads with Qt directly instead of through Decode, so the transparency is shown to be in the
    // file itself.
    QImageReader reader;
    QBuffer buffer;
    buffer.setData(Encode(original, QStringLiteral("gif")));
    buffer.open(QIODevice::ReadOnly);
    reader.setDevice(&buffer);
    // In ARGB32 pixel() returns straight channels, so the values below can be written as plain
    // colours. The samples lie in the cleared row, the red block and the white block.
    const QImage decoded = reader.read().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(decoded.size(), original.size()) << reader.errorString().toStdString();
    EXPECT_EQ(qAlpha(decoded.pixel(5, 0)), 0);
    EXPECT_EQ(decoded.pixel(2, 2), 0xFFFF0000u);
    EXPECT_EQ(decoded.pixel(12, 10), 0xFFFFFFFFu);
}

TEST(BitmapCodecTest, GifReducesManyColoursToAPalette)
{
    // 64 x 64 distinct colours plus transparent pixels: the palette keeps
    // 255 colours and the transparent index.
    QImage original(64, 64, QImage::Format_ARGB32_Premultiplied);
    // Red and green step by 4 from 0 to 252, which gives 64 * 64 = 4096 colours. With 255 palette
    // entries, about 16 of them have to share one.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            original.setPixel(x, y, qRgba(x * 4, y * 4, 128, 255));
    original.setPixel(10, 10, 0);
    QImage decoded;
    ASSERT_TRUE(BitmapCodec::Decode(Encode(original, QStringLiteral("gif")), decoded));
    EXPECT_EQ(qAlpha(decoded.pixel(10, 10)), 0);
    // The transparent pixel was checked above. Copying its decoded value into the original makes
    // it count as no difference, so the limits below measure the colour reduction alone.
    original.setPixel(10, 10, decoded.pixel(10, 10));
    const TDifference d = Difference(decoded, original);
    EXPECT_LE(d.Max, 48);
    EXPECT_LT(d.Average, 6);

    QSet<QRgb> colours;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            colours.insert(decoded.pixel(x, y));
    // The upper bound is 255 colours and the transparent one. The lower bound catches a reduction
    // that is legal for GIF but wastes most of the palette.
    EXPECT_LE(colours.size(), 256);
    EXPECT_GT(colours.size(), 100);
}

TEST(BitmapCodecTest, EqualPicturesGiveEqualFiles)
{
    const QImage image = Sample(false);
    // copy() gives the same pixels in separate memory, so the output must not depend on the
    // identity or address of the image.
    EXPECT_EQ(Encode(image, QStringLiteral("gif")), Encode(image.copy(), QStringLiteral("gif")));
}

TEST(BitmapCodecTest, EncodingWritesAtTheCurrentPositionWithQuality)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // These six bytes move the write position, and the encoder has to append after them without
    // rewinding or truncating the buffer.
    buffer.write("PREFIX");
    // Strong detail makes the JPEG size react clearly to the quality; flat blocks would compress
    // well at either setting.
    QImage noisy(64, 64, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            noisy.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x * 7) % 256));
    BitmapCodec::Encode(noisy, buffer, QStringLiteral("x.jpg"), 95);
    // FF D8 is the start marker of a JPEG, expected right behind the prefix. The size comparison
    // then adds 6 for that prefix, so only the pictures themselves are compared.
    EXPECT_TRUE(buffer.data().startsWith("PREFIX\xFF\xD8"));
    EXPECT_GT(buffer.size(), Encode(noisy, QStringLiteral("jpg"), 10).size() + 6);
}

TEST(BitmapCodecTest, UnknownExtensionOrEmptyImageRaisesAndWritesNothing)
{
    // The last suffix decides: "a.png.txt" is refused although it contains "png". CanEncode and
    // Encode must agree on each name.
    for (const char* name : {"picture.xyz", "noextension", "", "a.png.txt"}) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_FALSE(BitmapCodec::CanEncode(QString::fromLatin1(name)));
        try {
            // The exception has to come before the first byte is written, which the size check
            // after the handler confirms. Any other exception type would pass the handler and fail
            // the test.
            BitmapCodec::Encode(Sample(false), buffer, QString::fromLatin1(name));
            ADD_FAILURE() << "no exception for " << name;
        } catch (const EBitmapSavingFailed& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Saving bitmap failed."));
        }
        EXPECT_EQ(buffer.size(), 0) << name;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // An image without pixels is refused even when the extension is a supported one.
    EXPECT_THROW(BitmapCodec::Encode(QImage(), buffer, QStringLiteral("png")), EBitmapSavingFailed);
    EXPECT_THROW(BitmapCodec::Encode(QImage(), buffer, QStringLiteral("gif")), EBitmapSavingFailed);
}

TEST(BitmapCodecTest, UndecodableDataFailsCleanly)
{
    const QByteArray png = Encode(Sample(false), QStringLiteral("png"));
    QByteArray corrupted = png;
    // A PNG signature and its IHDR chunk fill bytes 0 to 32, so starting at 40 leaves them intact.
    // A reader accepts the header and meets the damage only further on.
    for (qsizetype i = 40; i < corrupted.size(); i += 3)
        corrupted[i] = char(corrupted[i] ^ 0x5A);
    const QByteArray cases[] = {QByteArray(), QByteArray("not a picture at all"), png.left(png.size() / 3),
                                corrupted, QByteArray("GIF89a\xFF\xFF\xFF\xFF", 10)};
    for (const QByteArray& data : cases) {
        QImage image(3, 3, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        QString error;
        // Success is not treated as an error here, since a reader may still deliver a picture from
        // damaged data. What is required is that a failure sets a message and leaves the caller's
        // image as it was.
        if (!BitmapCodec::Decode(data, image, &error)) {
            EXPECT_FALSE(error.isEmpty());
            EXPECT_EQ(image.size(), QSize(3, 3)); // untouched
        }
    }
    QImage image;
    // The error argument may be omitted.
    EXPECT_FALSE(BitmapCodec::Decode(QByteArray("not a picture"), image));
    // Qt keeps this limit for the whole process, not per reader, so it can be read here without
    // access to the reader used inside Decode.
    EXPECT_EQ(QImageReader::allocationLimit(), BitmapCodec::AllocationLimitMB);
}

TEST(BitmapCodecTest, OrientationInTheFileIsLeftToTheProgram)
{
    // A JPEG of 20 x 10 whose EXIF orientation says "turn by 90 degrees".
    QByteArray jpeg = Encode(Sample(false).scaled(20, 10), QStringLiteral("jpg"));
    // The length is passed explicitly because the literal contains zero bytes; read as a plain C
    // string it would end after the first two bytes.
    const QByteArray exif("\xFF\xE1\x00\x22"
                          "Exif\0\0"
                          "MM\x00\x2A\x00\x00\x00\x08"
                          "\x00\x01"
                          "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00"
                          "\x00\x00\x00\x00",
                          36);
    // Offset 2 lies just behind the two-byte start marker of the JPEG, where an application
    // segment may stand.
    jpeg.insert(2, exif);

    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    // A reader told to apply the orientation must swap the sides. Without this check, a segment
    // that Qt ignored would let the test pass for the wrong reason.
    QImageReader turning(&buffer);
    turning.setAutoTransform(true);
    ASSERT_EQ(turning.read().size(), QSize(10, 20)); // the fixture carries the orientation

    QImage decoded;
    ASSERT_TRUE(BitmapCodec::Decode(jpeg, decoded));
    // Still 20 x 10, so Decode has not applied the turn. The unequal sides make a turn visible
    // from the size alone.
    EXPECT_EQ(decoded.size(), QSize(20, 10));
}

TEST(BitmapCodecTest, BitmapLoadsSavesAndFlips)
{
    TBitmap bitmap;
    int changes = 0;
    bitmap.OnChanged = [&] { ++changes; };
    ASSERT_TRUE(bitmap.LoadFromStream(Encode(Sample(false), QStringLiteral("png"))));
    EXPECT_EQ(changes, 1);
    // A failed load keeps the earlier picture and raises no notification, so the counter stays at
    // 1.
    EXPECT_FALSE(bitmap.LoadFromStream(QByteArray("garbage")));
    EXPECT_EQ(bitmap.Width(), 16); // kept
    EXPECT_EQ(changes, 1);

    // The top left pixel shows which block arrived there: the horizontal flip brings blue from the
    // top right, and the vertical flip then brings white from the bottom right.
    bitmap.FlipHorizontal();
    EXPECT_EQ(bitmap.Image().pixel(0, 0), 0xFF0000FFu);
    bitmap.FlipVertical();
    EXPECT_EQ(bitmap.Image().pixel(0, 0), 0xFFFFFFFFu);

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    bitmap.SaveToStream(buffer, QStringLiteral(".bmp"));
    // Saving left the position at the end of the data, so loading without this step would find
    // nothing to read.
    buffer.seek(0);
    TBitmap copy;
    ASSERT_TRUE(copy.LoadFromStream(buffer));
    EXPECT_EQ(copy.Image(), bitmap.Image());

    // One side of zero is enough to make the bitmap empty, and an empty bitmap cannot be saved.
    bitmap.SetSize(0, 5);
    EXPECT_TRUE(bitmap.IsEmpty());
    EXPECT_THROW(bitmap.SaveToStream(buffer, QStringLiteral("png")), EBitmapSavingFailed);
}

} // namespace

// Pictures whose signature names their reader are read by it directly;
// the pixels, sizes and failures are those of Qt's detection from content.
TEST(BitmapCodecTest, SignatureChosenReadersReadAsDetectionDoes)
{
    QByteArray png = Encode(Sample(true), QStringLiteral("png"));
    QByteArray cases[] = {png, Encode(Sample(false), QStringLiteral("jpg"), 90),
                          Encode(Sample(false), QStringLiteral("gif")), Encode(Sample(false), QStringLiteral("bmp")),
                          png.left(60), QByteArray("\x89PNG\r\n\x1a\nnot really", 18), QByteArray("GIF89a")};
    for (const QByteArray& data : cases) {
        SCOPED_TRACE(data.left(4).toHex().toStdString());
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader detecting(&buffer);
        detecting.setDecideFormatFromContent(true);
        detecting.setAutoTransform(false);
        // The size is asked before reading, because read() consumes the buffer. Truncated data may
        // still declare a size though its pixels cannot be read, so size and success are compared
        // separately.
        const QSize size = detecting.size();
        QImage expected;
        const bool read = detecting.read(&expected) && !expected.isNull();
        EXPECT_EQ(BitmapCodec::DeclaredSize(data), size);
        QImage decoded;
        // Both outcomes count: Decode must fail where detection fails, not just succeed where it
        // succeeds.
        ASSERT_EQ(BitmapCodec::Decode(data, decoded), read);
        if (read) {
            EXPECT_EQ(decoded, expected.convertToFormat(decoded.format()));
        }
    }
}

// One pixel short of opaque anywhere in the picture (first, last, mid-row
// of a width that is no multiple of a vector's) makes it transparent.
TEST(BitmapCodecTest, TransparentPixelsAreFoundWherever)
{
    QImage opaque(37, 5, QImage::Format_ARGB32_Premultiplied);
    opaque.fill(0xFF336699u);
    EXPECT_FALSE(BitmapCodec::HasTransparentPixels(opaque));
    EXPECT_FALSE(BitmapCodec::HasTransparentPixels(opaque.convertToFormat(QImage::Format_RGB32)));
    // Alpha 254 is the smallest step below opaque, so a test with a coarser threshold would miss
    // it. At width 37 the pixel at x = 36 falls into the remainder of a row when pixels are taken
    // in groups of 4, 8 or 16.
    for (const QPoint p : {QPoint(0, 0), QPoint(36, 4), QPoint(17, 2)}) {
        QImage one = opaque;
        one.setPixel(p, qPremultiply(qRgba(0x33, 0x66, 0x99, 254)));
        EXPECT_TRUE(BitmapCodec::HasTransparentPixels(one)) << p.x() << "," << p.y();
        EXPECT_TRUE(BitmapCodec::HasTransparentPixels(one.convertToFormat(QImage::Format_ARGB32)));
    }
}

TEST(BitmapCodecTest, FastPngDecodesToTheSamePixels)
{
    // Opaque (written as RGB), with partial alpha (RGBA, straight channels),
    // and noise large enough to span several data chunks.
    QImage noise(700, 500, QImage::Format_ARGB32_Premultiplied);
    // The fixed start value gives the same noise on each run. Its 700 * 500 * 3 = 1,050,000 bytes
    // of colour hardly compress, so the data exceeds one chunk.
    uint32_t state = 1;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, 0xFF000000u | ((state = state * 1664525u + 1013904223u) >> 8));
    // Every alpha level over colours, premultiplied: read without a converted
    // copy, each pixel unpremultiplied as Qt's own conversion does.
    QImage translucent(256, 64, QImage::Format_ARGB32_Premultiplied);
    // Alpha equals x, so each row of 256 pixels runs through all levels from 0 to 255.
    // qPremultiply is needed because setPixel stores the word as given.
    for (int y = 0; y < translucent.height(); ++y)
        for (int x = 0; x < translucent.width(); ++x)
            translucent.setPixel(x, y, qPremultiply(qRgba((x * 37 + y) % 256, (y * 53) % 256, (x + y * 7) % 256, x)));
    struct TCase {
        const char* Name;
        QImage Image;
        // The colour type of the PNG header: 2 is RGB, 6 is RGBA.
        int ColourType;
    } cases[] = {{"opaque", Sample(false), 2},
                 {"partial alpha", Sample(true), 6},
                 {"noise", noise, 2},
                 {"translucent", translucent, 6},
                 {"rgb", noise.convertToFormat(QImage::Format_RGB32), 2},
                 {"other format", noise.convertToFormat(QImage::Format_RGB888), 2}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        // Bytes ahead of the picture show that the encoder starts at the current position; mid(4)
        // takes them off again.
        buffer.write("lead");
        BitmapCodec::EncodePngFast(c.Image, buffer);
        const QByteArray png = buffer.data().mid(4);
        ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
        // The colour type sits at offset 25: 8 bytes of signature, 8 of chunk length and type, 4
        // each of width and height, 1 of bit depth.
        EXPECT_EQ(int(png[25]), c.ColourType);
        if (c.Image.width() == 700) {
            // The data is cut into chunks of 256 KB, the last one shorter,
            // and the file ends with IEND right after it.
            std::vector<qsizetype> idat;
            qsizetype at = 8;
            QByteArray last;
            // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, hence 12 bytes
            // besides the data. Landing exactly on the end of the file shows that nothing follows
            // the last chunk.
            while (at + 12 <= png.size()) {
                const qsizetype length = qFromBigEndian<quint32>(png.constData() + at);
                last = png.mid(at + 4, 4);
                if (last == "IDAT")
                    idat.push_back(length);
                at += 12 + length;
            }
            EXPECT_EQ(at, png.size());
            EXPECT_EQ(last, QByteArray("IEND"));
            ASSERT_GT(idat.size(), 1u);
            for (size_t i = 0; i + 1 < idat.size(); ++i)
                EXPECT_EQ(idat[i], qsizetype(1) << 18);
            EXPECT_LE(idat.back(), qsizetype(1) << 18);
        }
        QImage back;
        ASSERT_TRUE(BitmapCodec::Decode(png, back));
        ASSERT_EQ(back.size(), c.Image.size());
        EXPECT_EQ(Difference(back, c.Image).Max, 0);
        EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), c.Image.convertToFormat(QImage::Format_ARGB32));
    }

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_THROW(BitmapCodec::EncodePngFast(QImage(), buffer), EBitmapSavingFailed);
    EXPECT_TRUE(buffer.data().isEmpty());
}

namespace {

// The calling thread kept to one of its processors, as `taskset -c` keeps a
// program, until the guard goes.
class TOneProcessor {
public:
    // Takes the lowest processor the thread may already use, since asking for one outside its
    // allowed set could fail. If either call fails, kept_ stays false and the destructor changes
    // nothing.
    TOneProcessor()
    {
        CPU_ZERO(&saved_);
        if (sched_getaffinity(0, sizeof saved_, &saved_) != 0)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &one);
                break;
            }
        // The 0 means the calling thread. Threads it starts while the guard lives inherit the
        // mask; threads that already run keep their own.
        kept_ = sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~TOneProcessor()
    {
        if (kept_)
            sched_setaffinity(0, sizeof saved_, &saved_);
    }
    // A copy would restore the saved mask a second time, possibly while the first guard is still
    // meant to hold.
    TOneProcessor(const TOneProcessor&) = delete;
    TOneProcessor& operator=(const TOneProcessor&) = delete;
    bool Kept() const { return kept_; }

private:
    cpu_set_t saved_;
    bool kept_ = false;
};

QByteArray FastPngBytes(const QImage& image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BitmapCodec::EncodePngFast(image, buffer);
    return buffer.data();
}

// The data of a PNG's IDAT chunks inflated as one zlib stream, every chunk's
// CRC and the stream's Adler-32 checked on the way; empty when a check
// fails or the stream does not end where the data does.
QByteArray InflatedPixelData(const QByteArray& png, qsizetype expected)
{
    QByteArray deflated;
    // Starts behind the 8-byte signature. A length that points past the end of the file gives an
    // empty result before any of the chunk's data is touched.
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = qFromBigEndian<quint32>(png.constData() + at);
        if (at + 12 + length > png.size())
            return {};
        const auto* typed = reinterpret_cast<const Bytef*>(png.constData() + at + 4);
        // The CRC of a PNG chunk covers the type and the data but not the length field, hence 4 +
        // length bytes from the type on.
        if (crc32(0, typed, uInt(4 + length)) != qFromBigEndian<quint32>(png.constData() + at + 8 + length))
            return {};
        if (png.mid(at + 4, 4) == "IDAT")
            deflated += png.mid(at + 8, length);
        at += 12 + length;
    }
    QByteArray data(expected + 1, '\0'); // a byte to spare shows data beyond the rows
    // Goes in as the room available and comes back as the bytes produced. One surplus byte is
    // returned as expected + 1 and fails the caller's comparison; more than that does not fit, and
    // uncompress reports an error.
    uLongf size = uLongf(data.size());
    if (uncompress(reinterpret_cast<Bytef*>(data.data()), &size, reinterpret_cast<const Bytef*>(deflated.constData()),
                   uLong(deflated.size()))
        != Z_OK)
        return {};
    data.truncate(qsizetype(size));
    return data;
}

} // namespace

// A picture gives the same bytes whatever the machine: on one processor (as
// under `taskset -c 0`) and with every processor sharing the work. Each is a
// valid PNG of the picture's pixels.
TEST(BitmapCodecTest, FastPngBytesDependOnThePictureAlone)
{
    // A screenshot: flat panels, lines of detail and a noisy photo;
    // translucent with every alpha level (RGBA); a small one.
    QImage screen(1000, 700, QImage::Format_RGB32);
    screen.fill(0xFFE8ECF0u);
    uint32_t state = 7;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            // The noisy photo is 400 x 400 pixels. The other branch draws text-like marks left of
            // it, 12 of every 22 rows high and 5 of every 9 columns wide.
            if (x >= 600 && y >= 150 && y < 550)
                screen.setPixel(x, y, 0xFF000000u | (state >> 8));
            else if (y % 22 < 12 && x % 9 < 5 && x > 40 && x < 560)
                screen.setPixel(x, y, 0xFF202020u + uint32_t(y % 22));
        }
    QImage translucent(256, 2100, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < translucent.height(); ++y)
        for (int x = 0; x < translucent.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            translucent.setPixel(x, y, qPremultiply(qRgba(x % 256, (y * 3) % 256, (state >> 24) & 0x3F, (x + y) % 256)));
        }
    // Straddles the photo's top left corner at (600, 150), so the small picture has 20 flat
    // columns and 10 flat rows before the noise begins.
    const QImage small = screen.copy(580, 140, 120, 90);

    for (const QImage& picture : {screen, translucent, small}) {
        SCOPED_TRACE(testing::Message() << picture.width() << " x " << picture.height());
        QByteArray first;
        for (const bool oneProcessor : {true, false}) {
            SCOPED_TRACE(oneProcessor ? "one processor" : "every processor");
            QByteArray png;
            if (oneProcessor) {
                // The guard ends with this branch, so the pass with every processor runs under the
                // restored mask.
                const TOneProcessor one;
                ASSERT_TRUE(one.Kept());
                // Confirms that Qt sees the restriction; otherwise both passes could use the same
                // number of threads and prove nothing.
                ASSERT_EQ(QThread::idealThreadCount(), 1);
                png = FastPngBytes(picture);
            } else {
                png = FastPngBytes(picture);
            }
            // The one-processor pass sets the reference for the other. Comparing inside
            // EXPECT_TRUE makes a failure print two sizes instead of megabytes of data.
            if (first.isEmpty())
                first = png;
            EXPECT_TRUE(png == first) << png.size() << " bytes, first " << first.size();

            const int channels = picture.hasAlphaChannel() ? 4 : 3;
            // Each PNG row starts with one filter byte. The screenshot therefore needs 700 * (1 +
            // 1000 * 3) = 2,100,700 bytes.
            const qsizetype rows = qsizetype(picture.height()) * (1 + qsizetype(picture.width()) * channels);
            EXPECT_EQ(InflatedPixelData(png, rows).size(), rows);
            QImage back;
            ASSERT_TRUE(BitmapCodec::Decode(png, back));
            EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), picture.convertToFormat(QImage::Format_ARGB32));
        }
    }
}
