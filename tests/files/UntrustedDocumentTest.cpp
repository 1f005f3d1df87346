// Documents from elsewhere: numbers beyond what the model can draw, picture
// bombs, hostile rich text, slides named alike, oversized picture files and
// photos turned upright on import.
#include "DocumentBytes.h"
#include "TestSupport.h"
#include "files/KRVReader.h"
#include "files/KRVWriter.h"
#include "files/PictureImport.h"
#include "files/ZipReader.h"
#include "files/ZipWriter.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVImage.h"
#include "model/KRVShadowEffect.h"
#include "model/KRVTextShape.h"
#include "platform/Bitmap.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <zlib.h>

#include "PictureBytes.h"

namespace {

// Builds the smallest document the reader opens: the XML under the fixed name image.xml and each
// picture under images/. The names in the list have to match the src attributes in the XML, which
// leave that folder out.
QByteArray Container(const QByteArray& xml, const QList<std::pair<QString, QByteArray>>& images = {})
{
    TZipWriter zip;
    EXPECT_TRUE(zip.AddEntry(QStringLiteral("image.xml"), xml, TZipWriter::TMethod::Deflated));
    for (const auto& [name, bytes] : images)
        EXPECT_TRUE(zip.AddEntry(QStringLiteral("images/") + name, bytes, TZipWriter::TMethod::Stored));
    return zip.Finish();
}

// Loads the container; the messages of objects that failed go to Errors.
bool Load(TKRVCanvas& canvas, QByteArray bytes, QStringList* errors = nullptr, qint64 pixelBudget = 0)
{
    TKRVReader reader(&canvas);
    // A budget of 0 means the caller has no wish, and the reader keeps the one it starts with.
    if (pixelBudget > 0)
        reader.SetPixelBudget(pixelBudget);
    // The handler only collects messages. A picture or object that fails is reported here while
    // the load as a whole can still succeed, so tests look at the return value and at the errors
    // separately.
    reader.OnReadError = [errors](TComponent*, const QString& message) {
        if (errors)
            *errors << message;
    };
    // QBuffer wants a pointer to an array it may change, which is why the bytes are taken by
    // value.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const bool ok = reader.LoadFromStream(buffer);
    EXPECT_TRUE(ok) << reader.ErrorString().toStdString();
    return ok;
}

QStringList EntryNames(const QByteArray& zip)
{
    TZipReader r;
    EXPECT_TRUE(r.Open(zip));
    return r.EntryNames();
}

QByteArray Entry(const QByteArray& zip, const QString& name)
{
    TZipReader r;
    EXPECT_TRUE(r.Open(zip));
    return r.Extract(name).Data;
}

// One PNG chunk: length, type and data, CRC.
QByteArray PngChunk(const char* type, const QByteArray& data)
{
    // PNG stores numbers with the highest byte first. The length counts the data alone, while the
    // CRC runs over type and data, so the two are taken from different arrays.
    char be[4];
    qToBigEndian(uint32_t(data.size()), be);
    QByteArray body = QByteArray(type) + data;
    QByteArray chunk(be, 4);
    chunk += body;
    qToBigEndian(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))), be);
    return chunk.append(be, 4);
}

// A PNG that declares Width x Height pixels of 8-bit RGBA, with the start of
// its (all zero, highly compressible) data: all a reader needs to learn the
// size, and what it would start to decode.
QByteArray PngDeclaring(uint32_t width, uint32_t height)
{
    // The header has 13 bytes: width in 0 to 3, height in 4 to 7, then bit depth 8 and colour type
    // 6, which is RGBA. The last three stay 0, the standard compression and filter methods without
    // interlacing.
    QByteArray ihdr(13, '\0');
    qToBigEndian(width, ihdr.data());
    qToBigEndian(height, ihdr.data() + 4);
    ihdr[8] = 8;
    ihdr[9] = 6;
    // At a width of 16000 one row takes 1 + 16000 * 4 = 64,001 bytes, so these 4096 are not even
    // the first row. The header is valid, but the pixel data ends early.
    QByteArray zeros(4096, '\0');
    QByteArray packed(4200, '\0');
    // Goes in as the room available and comes out as the length used, hence the truncate below.
    // 4200 is enough for 4096 bytes even if they did not shrink at all.
    uLongf packedSize = uLongf(packed.size());
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(zeros.constData()),
             uLong(zeros.size()));
    packed.truncate(qsizetype(packedSize));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) + PngChunk("IDAT", packed)
         + PngChunk("IEND", QByteArray());
}

// Puts the content into one frame of 400 x 300. The frame is named twice, among the objects and in
// the frames list, and the second entry is what makes it a slide.
QByteArray Slide(const QByteArray& content)
{
    return R"x(<canvas version="200"><objects><frame id="S" x="0" y="0" width="400" height="300"><objects>)x" + content
        + R"x(</objects></frame></objects><frames><frame id="S"/></frames></canvas>)x";
}

} // namespace

TEST(UntrustedDocument, HugeNumbersAreClampedAndDrawSafely)
{
    // 3e38 still fits a float, whose largest value is about 3.4e38. Such numbers are thus read as
    // real values and have to be limited afterwards; something like 1e39 would already fail as a
    // number.
    const QByteArray xml = Slide(R"x(
<table id="T" x="10" y="10" width="200" height="100" stroke="solid" stroke-color="#FF000000" stroke-width="3e38"/>
<shape id="Sh" x="10" y="10" width="1e30" height="-3e38" stroke="solid" stroke-color="#FF000000" stroke-width="-3e38"
       fill-type="color" fill="#FF00FF00" shadow-color="#FF000000" shadow-distance="3e38" shadow-softness="3e38"
       shadow-direction="3e38" shadow-opacity="3e38"><rect x-radius="3e38" y-radius="3e38"/></shape>
<line id="L" x="0" y="0" width="3e38" height="50" lineoffset="3e38" stroke="solid" stroke-width="1e37"/>)x");
    TKRVCanvas canvas;
    ASSERT_TRUE(Load(canvas, Container(xml)));
    // The three kinds of object read their attributes on different ways, so each is checked. Sh
    // brings the negative stroke width, which must not come out below 0.
    for (const char* name : {"T", "Sh", "L"}) {
        auto* o = dynamic_cast<TKRVObject*>(canvas.FindComponent(QLatin1String(name)));
        ASSERT_TRUE(o) << name;
        EXPECT_TRUE(std::isfinite(o->Stroke().Thickness())) << name;
        EXPECT_LE(o->Stroke().Thickness(), 1000) << name;
        EXPECT_GE(o->Stroke().Thickness(), 0) << name;
        EXPECT_LE(o->Width(), 1'000'000) << name;
    }
    auto* shape = dynamic_cast<TKRVObject*>(canvas.FindComponent(QStringLiteral("Sh")));
    // Both have to be there before the checks below go through the pointers.
    ASSERT_TRUE(shape && shape->ShadowEffect());
    EXPECT_LE(shape->ShadowEffect()->Softness(), 100);
    EXPECT_LE(shape->ShadowEffect()->Distance(), 1'000'000);
    // Drawing, measuring and saving go through every conversion to whole
    // numbers; the sanitizers stop the test on any that overflows.
    const TBitmap picture = canvas.RenderFrameBitmap(0, 400, 300, QStringLiteral("x.png"));
    EXPECT_FALSE(picture.IsEmpty());
    (void)shape->PaintRect(shape->RotationAngle(), true);
    // Loading the saved document again shows that the limited values are also written in a form
    // the reader accepts.
    TKRVCanvas again;
    EXPECT_TRUE(Load(again, SaveCanvas(canvas)));
}

TEST(UntrustedDocument, PictureDeclaringTooManyPixelsIsReportedAndKeptUndrawn)
{
    // 16000 x 16000: a gigabyte once decoded, a few bytes in the file.
    const QByteArray bomb = PngDeclaring(16000, 16000);
    // The picture is an ordinary image object, so the refusal concerns this one object and the
    // slide around it still has to load.
    const QByteArray xml = Slide(R"x(<image id="Bomb" x="0" y="0" width="100" height="100" src="bomb.png"/>)x");
    TKRVCanvas canvas;
    QStringList errors;
    ASSERT_TRUE(Load(canvas, Container(xml, {{"bomb.png", bomb}}), &errors));
    ASSERT_EQ(errors.size(), 1);
    // The message has to name the object and the declared size, so that a user can find the
    // picture and see why it is missing.
    EXPECT_TRUE(errors[0].contains(QLatin1String("Bomb"))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QLatin1String("16000 x 16000"))) << errors[0].toStdString();
    auto* image = dynamic_cast<TKRVImage*>(canvas.FindComponent(QStringLiteral("Bomb")));
    ASSERT_TRUE(image);
    // An empty bitmap together with data still present is the state of a picture that is kept but
    // not drawn. The pointer is asserted first, because the comparison goes through it.
    EXPECT_TRUE(image->Bitmap().IsEmpty());
    ASSERT_TRUE(image->ImageData());
    EXPECT_EQ(*image->ImageData(), bomb);
    // Kept byte for byte on the next save, still undrawn.
    const QByteArray saved = SaveCanvas(canvas);
    // The saved bytes are compared with the original ones, which rules out a picture that was
    // decoded and encoded again on the way.
    EXPECT_EQ(Entry(saved, QStringLiteral("images/bomb.png")), bomb);
}

TEST(UntrustedDocument, OneLoadHasAPixelBudget)
{
    const QByteArray xml = Slide(R"x(
<image id="A" x="0" y="0" width="100" height="100" src="a.png"/>
<image id="B" x="0" y="0" width="100" height="100" src="b.png"/>
<image id="C" x="0" y="0" width="100" height="100" src="c.png"/>)x");
    const QList<std::pair<QString, QByteArray>> images{{"a.png", Png(100, 100, 0xFFFF0000)},
                                                       {"b.png", Png(100, 100, 0xFF00FF00)},
                                                       {"c.png", Png(100, 100, 0xFF0000FF)}};
    TKRVCanvas canvas;
    QStringList errors;
    // Each picture has 100 x 100 = 10,000 pixels. A and B use 20,000 of the 25,000; C would bring
    // the sum to 30,000 and is left undrawn. The order in the document decides which picture
    // loses.
    ASSERT_TRUE(Load(canvas, Container(xml, images), &errors, 25'000));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QLatin1String("C"))) << errors[0].toStdString();
    for (const char* name : {"A", "B"})
        EXPECT_FALSE(dynamic_cast<TKRVImage*>(canvas.FindComponent(QLatin1String(name)))->Bitmap().IsEmpty());
    auto* c = dynamic_cast<TKRVImage*>(canvas.FindComponent(QStringLiteral("C")));
    EXPECT_TRUE(c->Bitmap().IsEmpty());
    // Going over the budget costs only the decoded picture; the file bytes of C stay with the
    // object, as they do for a picture that is too large by itself.
    ASSERT_TRUE(c->ImageData());
    EXPECT_EQ(*c->ImageData(), images[2].second);
}

TEST(UntrustedDocument, HostileRichTextIsGoneAfterALoad)
{
    // The markup is escaped, so to the XML parser it is plain text and only the rich text code
    // sees tags. It holds an event attribute, a script link, a script element and a picture with
    // an error handler.
    const QByteArray xml = Slide(R"x(<text id="T" x="0" y="0" width="200" height="100"><text>&lt;p onclick="steal()"&gt;Hello &lt;a href="javascript:steal()"&gt;there&lt;/a&gt;&lt;script&gt;steal()&lt;/script&gt;&lt;img src="x" onerror="steal()"/&gt;&lt;/p&gt;</text></text>)x");
    TKRVCanvas canvas;
    ASSERT_TRUE(Load(canvas, Container(xml)));
    auto* text = dynamic_cast<TKRVTextShape*>(canvas.FindComponent(QStringLiteral("T")));
    ASSERT_TRUE(text);
    const QString html = text->HTML();
    // Checked first because an empty text would pass the loop below: what is harmless has to
    // survive.
    EXPECT_TRUE(html.contains(QLatin1String("Hello"))) << html.toStdString();
    // "steal" stands in every one of the hostile pieces, so it also finds script code whose tag
    // was removed but whose content stayed behind as text.
    for (const char* hostile : {"script", "onclick", "onerror", "javascript:", "steal"})
        EXPECT_FALSE(html.contains(QLatin1String(hostile), Qt::CaseInsensitive)) << hostile << ": " << html.toStdString();
}

TEST(UntrustedDocument, SlidesNamedAlikeAllStaySlidesInTheirOrder)
{
    // Two names are equal and the third differs only in case. The x positions 0, 200 and 400 tell
    // the frames apart whatever they are called after the load.
    const QByteArray xml = R"x(<canvas version="200"><objects>
<frame id="Dup" x="0" y="0" width="100" height="100"/>
<frame id="Dup" x="200" y="0" width="100" height="100"/>
<frame id="DUP" x="400" y="0" width="100" height="100"/>
</objects><frames><frame id="Dup"/><frame id="Dup"/><frame id="DUP"/></frames></canvas>)x";
    TKRVCanvas canvas;
    ASSERT_TRUE(Load(canvas, Container(xml)));
    QStringList names;
    QList<double> xs;
    for (TKRVObject* f : canvas.Frames()) {
        names << f->Name();
        xs << f->Position().x();
        EXPECT_TRUE(f->IsFrame());
    }
    // Names are unique without regard to case. The second frame becomes Dup1; for the third that
    // number is taken too, so it gets 2 and keeps its capitals.
    EXPECT_EQ(names, QStringList({"Dup", "Dup1", "DUP2"}));
    // If the frames list were resolved by name alone, its entries could all lead to the first
    // frame, and 0 would stand here three times.
    EXPECT_EQ(xs, QList<double>({0, 200, 400}));
    // Each slide saves a preview. The first one has no number and the second starts at 2, so three
    // entries prove three slides.
    const QStringList entries = EntryNames(SaveCanvas(canvas));
    for (const char* preview : {"preview.png", "preview2.png", "preview3.png"})
        EXPECT_TRUE(entries.contains(QLatin1String(preview))) << preview;
}

TEST(UntrustedDocument, PictureFileTooLargeIsRefusedBeforeItIsRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("huge.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file starts as a real picture, so the refusal has to come from its size and not from an
    // unknown format.
    file.write(Png(4, 4, 0xFF000000));
    // 3 GiB are 3,221,225,472 bytes, more than an int holds; the cast on the first factor makes
    // the whole product 64 bits wide.
    ASSERT_TRUE(file.resize(qint64(3) * 1024 * 1024 * 1024)); // sparse: no disk used
    // Closed before the reader opens the same path, so that the file is complete on disk by then.
    file.close();
    TKRVCanvas canvas;
    TKRVReader reader(&canvas);
    EXPECT_FALSE(reader.LoadFromBitmap(path, QString()));
    EXPECT_TRUE(reader.ErrorString().contains(QLatin1String("too large"))) << reader.ErrorString().toStdString();
    // A refused file leaves the canvas as it was, without an empty slide.
    EXPECT_TRUE(canvas.Frames().empty());
}

TEST(UntrustedDocument, UprightPhotoShowsTheUprightDecodeItself)
{
    // The folder comes from a macro that has to be a string literal, as it is joined with the
    // literal after it.
    const QString path = QStringLiteral(PICTOVA_FILES_FIXTURES "/exif/o6-II.jpg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TBitmap upright;
    // This decode is the yardstick: it turns the photo upright without the reader taking part.
    ASSERT_TRUE(LoadBitmapUpright(upright, file));

    TKRVCanvas canvas;
    TKRVReader reader(&canvas);
    // The second argument becomes the name of the image object, by which it is looked up below.
    ASSERT_TRUE(reader.LoadFromBitmap(path, QStringLiteral("Photo"))) << reader.ErrorString().toStdString();
    auto* image = dynamic_cast<TKRVImage*>(canvas.FindComponent(QStringLiteral("Photo")));
    ASSERT_TRUE(image);
    // Not a decode of the encoded-again bytes: the very pixels.
    EXPECT_EQ(image->Bitmap().Image(), upright.Image());
    ASSERT_TRUE(image->ImageData());
    EXPECT_NE(*image->ImageData(), file.readAll());
}
