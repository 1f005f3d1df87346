/*
 * Checks the helpers that encode, flip and load pictures. A picture exists twice, as encoded bytes
 * and as a decoded bitmap, and the flip tests encode a small sample, let the helper change both,
 * then decode the bytes again to see that the two still agree. The remaining tests cover the
 * built-in resource pictures and the exceptions raised for unknown file extensions and resource
 * names.
 */
#include "model/PictureHelpers.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QImageReader>
#include <gtest/gtest.h>

namespace {

// 3 x 2: red, green, blue over white, black, grey.
TBitmap Sample()
{
    QImage image(3, 2, QImage::Format_ARGB32_Premultiplied);
    // Six opaque colours fit into a GIF palette, so the pixels can be compared exactly after
    // either encoder. All differ, which makes a wrong flip show.
    const QRgb colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFF000000u, 0xFF808080u};
    for (int i = 0; i < 6; ++i)
        image.setPixel(i % 3, i / 3, colours[i]);
    return TBitmap(image);
}

QByteArray Encoded(const TBitmap& bitmap, const QString& name)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveBitmapToStream(bitmap, buffer, name);
    return buffer.data();
}

QImage Decoded(const QByteArray& data)
{
    TBitmap bitmap;
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(bitmap.LoadFromStream(data));
    return bitmap.Image();
}

TEST(PictureHelpers, SaveBitmapToStreamChoosesTheEncoderByTheName)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    buffer.write("head");
    // Writing starts at the stream's current position, so the four bytes of "head" survive and the
    // BMP signature follows them. Reading back must skip the same four bytes.
    SaveBitmapToStream(Sample(), buffer, QStringLiteral("dummy.bmp"));
    EXPECT_TRUE(buffer.data().startsWith("headBM"));
    buffer.seek(4);
    EXPECT_EQ(QImageReader(&buffer).read().convertToFormat(QImage::Format_ARGB32_Premultiplied), Sample().Image());

    try {
        // The extension alone selects the encoder, so an unknown one raises EBitmapSavingFailed
        // although the bitmap itself is fine.
        SaveBitmapToStream(Sample(), buffer, QStringLiteral("dummy.pictx"));
        ADD_FAILURE() << "no exception";
    } catch (const EBitmapSavingFailed& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Saving bitmap failed."));
    }
}

TEST(PictureHelpers, FlipImageDataKeepsStoredDataAndBitmapEqual)
{
    struct Case {
        bool Horz, Vert;
    };
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        for (const char* name : {"shot.png", "anim.gif"}) {
            // Made anew for each case, as the flip changes both the bitmap and its data.
            TBitmap shown = Sample();
            QByteArray data = Encoded(shown, QString::fromLatin1(name));
            ASSERT_TRUE(FlipImageData(shown, data, QString::fromLatin1(name), c.Horz, c.Vert));
            EXPECT_EQ(Decoded(data), shown.Image()) << name << c.Horz << c.Vert;
            QImage expected = Sample().Image();
            expected.mirror(c.Horz, c.Vert);
            EXPECT_EQ(shown.Image(), expected);
        }
    }

    // Through a buffer: its bytes are replaced, its position is at the end.
    TBitmap shown = Sample();
    QBuffer buffer;
    buffer.setData(Encoded(shown, QStringLiteral("a.png")));
    // Read-only is enough: the helper still replaces the buffer's contents.
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(FlipImageData(shown, buffer, QStringLiteral("a.png"), true, false));
    EXPECT_EQ(buffer.pos(), buffer.size());
    EXPECT_EQ(Decoded(buffer.data()), shown.Image());
}

TEST(PictureHelpers, FlipImageDataNeverLosesTheStoredData)
{
    // An unknown extension: nothing changes.
    TBitmap shown = Sample();
    QByteArray data = Encoded(shown, QStringLiteral("x.png"));
    const QByteArray original = data;
    // Both copies are compared after the exception, because a flipped bitmap beside unflipped data
    // would no longer match it.
    EXPECT_THROW(FlipImageData(shown, data, QStringLiteral("x.unknown"), true, false), EBitmapSavingFailed);
    EXPECT_EQ(data, original);
    EXPECT_EQ(shown.Image(), Sample().Image());

    // Undecodable data stays as it is; the bitmap still flips.
    QByteArray garbage("not a picture");
    // False means that the data was not flipped. The bitmap was: the blue pixel from the right end
    // of the top row is now at (0, 0).
    EXPECT_FALSE(FlipImageData(shown, garbage, QStringLiteral("x.png"), true, false));
    EXPECT_EQ(garbage, QByteArray("not a picture"));
    EXPECT_EQ(shown.Image().pixel(0, 0), 0xFF0000FFu);
}

TEST(PictureHelpers, BuiltInPicturesLoadOnceAndStay)
{
    // The lower-case entry shows that resource names are matched in any case.
    for (const char* name : {"KRVDISPLAY_NONE", "KRVIMAGE_PLACEHOLDER", "krvdisplay_none"}) {
        const std::unique_ptr<QIODevice> stream = CreateResourceStream(QString::fromLatin1(name));
        EXPECT_TRUE(stream->isReadable());
        EXPECT_FALSE(stream->isWritable());
        EXPECT_TRUE(stream->peek(8).startsWith("\x89PNG"));
        const std::unique_ptr<TBitmap> bitmap = LoadResourceBitmap(QString::fromLatin1(name));
        EXPECT_FALSE(bitmap->IsEmpty()) << name;
    }
    const TBitmap& mark = HiddenObjectMarkBitmap();
    // Equal addresses show that repeated calls return one shared bitmap, so callers can keep the
    // reference.
    EXPECT_EQ(&mark, &HiddenObjectMarkBitmap());
    EXPECT_GT(mark.Width(), 16);
    // The hidden mark is drawn over objects: transparent around its figure.
    EXPECT_EQ(qAlpha(mark.Image().pixel(0, 0)), 0);
    EXPECT_GT(qAlpha(mark.Image().pixel(mark.Width() / 2, mark.Height() / 2)), 200);
    EXPECT_FALSE(ImagePlaceholderBitmap().IsEmpty());
    EXPECT_NE(ImagePlaceholderBitmap().Image(), mark.Image());
}

TEST(PictureHelpers, MissingResourcesRaise)
{
    // Only the bare name counts: an empty name, a path or an added file extension must not reach a
    // resource. The message repeats the name as it was asked for.
    for (const char* name : {"KRVNOSUCHTHING", "", "../KRVDISPLAY_NONE", "KRVDISPLAY_NONE.png"}) {
        try {
            CreateResourceStream(QString::fromLatin1(name));
            ADD_FAILURE() << "no exception for " << name;
        } catch (const EResNotFound& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Resource %1 not found").arg(QString::fromLatin1(name)));
        }
        EXPECT_THROW(LoadResourceBitmap(QString::fromLatin1(name)), EResNotFound);
    }
}

} // namespace
