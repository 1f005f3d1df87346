// Pictures, cursors and web frames in the SVG export: shared symbols, the
// size they are kept at, their types, the crop placement, GIFs, and the play
// button.
#include "SvgObjectExportFixture.h"

#include "model/KRVCursor.h"
#include "model/KRVImage.h"
#include "model/KRVWebFrame.h"
#include "platform/BitmapCodec.h"

#include <QPainter>

namespace {

// A picture of w x h pixels in two colours (so encoders have something to
// keep), encoded by the extension.
QByteArray Picture(int w, int h, const char* ext, QRgb color = qRgb(200, 40, 40))
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // encoder reads the image. It covers the top left quarter in blue and leaves the rest in the
    // fill colour.
    QPainter(&image).fillRect(0, 0, w / 2, h / 2, QColor(20, 90, 200));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BitmapCodec::Encode(image, buffer, QString::fromLatin1(ext));
    return buffer.data();
}

// The bounds are set again after loading, so r is the rectangle that gets exported whatever the
// load did to the size. The file name is passed apart from the bytes, which lets a test give a
// name whose extension does not match them. A failed load is reported but does not stop the test.
template <class T = TKRVImage>
T* AddPicture(TSvgSlide& s, const QString& name, const QByteArray& data, const QString& fileName, const QRectF& r)
{
    auto* p = s.Add<T>(name, r);
    EXPECT_TRUE(p->LoadFromData(data, fileName)) << p->LoadError().toStdString();
    p->SetBoundsRect(r);
    return p;
}

struct TSymbol {
    QString id;
    QSize size;       // of the symbol's image element
    QString href;     // as written
    QByteArray bytes; // decoded data URI
    // Empty, like the decoded bytes, when the href is a plain file name instead of a data URI.
    QString mime;
};

// The symbols in the order they stand in the file. The pattern spells out the exact attributes and
// their order, so a symbol written any other way is not found and shows up as a wrong count in the
// caller.
QList<TSymbol> Symbols(const QString& svg)
{
    QList<TSymbol> out;
    QRegularExpression re(QStringLiteral(
        "<symbol id=\"([^\"]*)\"><image width=\"(\\d+)\" height=\"(\\d+)\" preserveAspectRatio=\"none\" xlink:href=\"([^\"]*)\" />"));
    for (auto it = re.globalMatch(svg); it.hasNext();) {
        const auto m = it.next();
        TSymbol s{m.captured(1), QSize(m.captured(2).toInt(), m.captured(3).toInt()), m.captured(4), {}, {}};
        s.mime = Capture(s.href, QStringLiteral("^data:([^;]*);base64,"));
        s.bytes = QByteArray::fromBase64(Capture(s.href, QStringLiteral("base64,(.*)$")).toLatin1());
        out.append(s);
    }
    return out;
}

// An undecodable picture gives an invalid size, which equals none of the expected sizes, so the
// comparison in the caller fails.
QSize DecodedSize(const QByteArray& bytes)
{
    QImage image;
    return BitmapCodec::Decode(bytes, image) ? image.size() : QSize();
}

} // namespace

// What makes pictures equal is their bytes: P1 and P2 share a symbol although their names differ
// in case, while P3 has P1's file name but other bytes and gets a second symbol. P3 is a cursor,
// which shows that both classes draw from one numbering.
TEST(SvgPictureExport, EqualPicturesShareOneSymbol)
{
    const QByteArray a = Picture(60, 40, "png");
    const QByteArray b = Picture(60, 40, "png", qRgb(0, 200, 0));
    TSvgSlide s;
    AddPicture(s, QStringLiteral("P1"), a, QStringLiteral("shot.png"), QRectF(0, 0, 60, 40));
    AddPicture(s, QStringLiteral("P2"), a, QStringLiteral("Shot.PNG"), QRectF(100, 0, 60, 40));
    AddPicture<TKRVCursor>(s, QStringLiteral("P3"), b, QStringLiteral("shot.png"), QRectF(200, 0, 60, 40));
    const QString svg = s.Export();
    const QList<TSymbol> symbols = Symbols(svg);
    ASSERT_EQ(symbols.size(), 2);
    EXPECT_EQ(symbols[0].id, QStringLiteral("image:1"));
    EXPECT_EQ(symbols[1].id, QStringLiteral("image:2"));
    EXPECT_EQ(symbols[0].bytes, a); // PNG bytes kept as they are
    EXPECT_EQ(GroupBody(svg, QStringLiteral("P1")).value(0), QStringLiteral("<use width=\"60\" height=\"40\" xlink:href=\"#image:1\" />"));
    EXPECT_EQ(GroupBody(svg, QStringLiteral("P2")).value(0), QStringLiteral("<use width=\"60\" height=\"40\" xlink:href=\"#image:1\" />"));
    EXPECT_EQ(GroupBody(svg, QStringLiteral("P3")).value(0), QStringLiteral("<use width=\"60\" height=\"40\" xlink:href=\"#image:2\" />"));
    EXPECT_TRUE(s.notifications.isEmpty());
}

TEST(SvgPictureExport, LargePicturesAreKeptAtTheSizeTheirLargestUseNeeds)
{
    // Encoded once and used by the three slides below, since a picture of this size is costly to
    // make.
    static const QByteArray big = Picture(4000, 3000, "jpg");
    {
        TSvgSlide s;
        AddPicture(s, QStringLiteral("Small"), big, QStringLiteral("big.jpg"), QRectF(0, 0, 500, 375));
        // The picture is shown 500 x 375, and with a multiplier of 2 it needs 1000 x 750 pixels, a
        // quarter of its width and height.
        const QString svg = s.Export([](TKRVExporter& e) { e.SetSVGMaxImgSizeMultiplicator(2); });
        const QList<TSymbol> symbols = Symbols(svg);
        ASSERT_EQ(symbols.size(), 1);
        EXPECT_EQ(symbols[0].size, QSize(4000, 3000)); // stretched back to the picture's size
        EXPECT_EQ(DecodedSize(symbols[0].bytes), QSize(1000, 750));
        EXPECT_EQ(s.notifications, QStringList{QStringLiteral("Embedded file \"big.jpg\" resized from 4000 x 3000 to 1000 x 750")});
    }
    {
        TSvgSlide s;
        AddPicture(s, QStringLiteral("Small"), big, QStringLiteral("big.jpg"), QRectF(0, 0, 500, 375));
        AddPicture(s, QStringLiteral("Large"), big, QStringLiteral("big.jpg"), QRectF(0, 0, 1000, 750));
        // Both objects use one symbol, so the larger use decides: 1000 x 750 times 2 is 2000 x
        // 1500. The order matters here, as the small use comes first and must not fix the size.
        const QList<TSymbol> symbols = Symbols(s.Export([](TKRVExporter& e) { e.SetSVGMaxImgSizeMultiplicator(2); }));
        ASSERT_EQ(symbols.size(), 1);
        EXPECT_EQ(DecodedSize(symbols[0].bytes), QSize(2000, 1500));
    }
    {
        // A crop of a quarter shown at 500 x 375 shows the whole picture at
        // twice that size, so the picture keeps twice the pixels.
        TSvgSlide s;
        TKRVImage* p = AddPicture(s, QStringLiteral("Crop"), big, QStringLiteral("big.jpg"), QRectF(0, 0, 500, 375));
        // The crop is 2000 of 4000 pixels wide and is shown 500 wide, so the whole picture would
        // be 1000 x 750 on the slide; times 2 that is 2000 x 1500.
        p->SetImageCliprect(QRectF(0, 0, 2000, 1500));
        p->UpdateCliprect(true);
        // Puts the frame back to 500 x 375 after the crop update, because the expected size is
        // worked out from that frame.
        p->SetBoundsRect(QRectF(0, 0, 500, 375));
        const QList<TSymbol> symbols = Symbols(s.Export([](TKRVExporter& e) { e.SetSVGMaxImgSizeMultiplicator(2); }));
        ASSERT_EQ(symbols.size(), 1);
        EXPECT_EQ(DecodedSize(symbols[0].bytes), QSize(2000, 1500));
    }
}

// The extension does not decide the type: PNG bytes named .jpg stay PNG. Formats that are not kept
// are encoded anew, WebP and BMP as PNG and TIFF as JPEG, at the same pixel size.
TEST(SvgPictureExport, TypesComeFromTheBytes)
{
    struct Case {
        const char* format; // of the bytes
        const char* fileName;
        const char* mime;
        // True when the embedded bytes must equal the loaded ones exactly, so a new encoding to
        // the same format would fail too.
        bool keepsBytes;
    };
    const Case cases[] = {
        {"png", "shot.png", "image/png", true},     {"png", "shot.jpg", "image/png", true},
        {"jpg", "photo.jpeg", "image/jpeg", true},  {"webp", "shot.png", "image/png", false},
        {"tif", "scan.tif", "image/jpeg", false},   {"bmp", "old.bmp", "image/png", false},
        {"gif", "anim.gif", "image/gif", true},
    };
    for (const Case& c : cases) {
        const QByteArray data = Picture(40, 30, c.format);
        TSvgSlide s;
        AddPicture(s, QStringLiteral("P"), data, QString::fromLatin1(c.fileName), QRectF(0, 0, 40, 30));
        const QList<TSymbol> symbols = Symbols(s.Export());
        ASSERT_EQ(symbols.size(), 1) << c.fileName;
        EXPECT_EQ(symbols[0].mime, QString::fromLatin1(c.mime)) << c.fileName;
        EXPECT_EQ(symbols[0].bytes == data, c.keepsBytes) << c.fileName;
        // The bytes are what the MIME type says.
        EXPECT_EQ(QStringLiteral("image/") + TKRVExporter::PictureFileType(symbols[0].bytes).replace(QLatin1String("jpg"), QLatin1String("jpeg")),
                  symbols[0].mime)
            << c.fileName;
        EXPECT_EQ(DecodedSize(symbols[0].bytes), QSize(40, 30)) << c.fileName;
    }
}

// Shown at 60 x 40 with a multiplier of 2, the plain GIF would need just 120 x 80 pixels by the
// rule for large pictures, yet its 1200 x 800 bytes must come out unchanged.
TEST(SvgPictureExport, GifsAreNeverScaledAndEffectsAreWrittenAsGif)
{
    const QByteArray gif = Picture(1200, 800, "gif");
    TSvgSlide s;
    AddPicture(s, QStringLiteral("Plain"), gif, QStringLiteral("anim.gif"), QRectF(0, 0, 60, 40));
    TKRVImage* fx = AddPicture(s, QStringLiteral("Fx"), Picture(120, 80, "gif", qRgb(0, 0, 0)), QStringLiteral("fx.gif"),
                               QRectF(100, 0, 120, 80));
    // The effect covers exactly the blue quarter of the picture. Blue (20, 90, 200) has a grey
    // value of 83 and its inverse (235, 165, 55) one of 171, so the test against 128 below tells
    // them apart even if the GIF palette shifts the colours a little.
    fx->ImageEffects().push_back(std::make_unique<TKRVImageEffect>(TKRVImageEffect::TEffectKind::Invert, RectLTRB(0, 0, 60, 40)));
    // The effect was put straight into the list, so the displayed bitmap is rebuilt before the
    // export.
    fx->RebuildBitmap();
    const QList<TSymbol> symbols = Symbols(s.Export([](TKRVExporter& e) { e.SetSVGMaxImgSizeMultiplicator(2); }));
    ASSERT_EQ(symbols.size(), 2);
    EXPECT_EQ(symbols[0].bytes, gif);
    EXPECT_EQ(symbols[1].mime, QStringLiteral("image/gif"));
    QImage decoded;
    ASSERT_TRUE(BitmapCodec::Decode(symbols[1].bytes, decoded));
    EXPECT_EQ(decoded.size(), QSize(120, 80));
    // The effect is in the embedded picture: the inverted corner is light.
    EXPECT_GT(qGray(decoded.pixel(10, 10)), 128);
    EXPECT_TRUE(s.notifications.isEmpty());
}

// A skewed picture no longer looks like its file, so naming the file would show the wrong thing;
// the displayed bitmap is embedded instead. The source is a JPEG, which has no alpha, so PNG is
// needed to keep the uncovered corners transparent.
TEST(SvgPictureExport, EffectsAndSkewEmbedTheDisplayedBitmapSkewAsPng)
{
    TSvgSlide s;
    TKRVImage* skewed = AddPicture(s, QStringLiteral("Skew"), Picture(80, 60, "jpg"), QStringLiteral("photo.jpg"),
                                   QRectF(0, 0, 80, 60));
    // Moves the top left corner inwards to (20, 10), which leaves pixel (0, 0) outside the
    // picture.
    skewed->SetSkewPoint(TKRVCustomImage::SkewTopLeftIndex, QPointF(20, 10));
    skewed->UpdateSkewPoints(false);
    const QString svg = s.Export([](TKRVExporter& e) { e.SetExportImagesBase64(false); });
    const QList<TSymbol> symbols = Symbols(svg);
    ASSERT_EQ(symbols.size(), 1);
    EXPECT_EQ(symbols[0].mime, QStringLiteral("image/png")); // embedded even without Base64
    QImage decoded;
    ASSERT_TRUE(BitmapCodec::Decode(symbols[0].bytes, decoded));
    EXPECT_EQ(qAlpha(decoded.pixel(0, 0)), 0); // the moved corner is transparent
}

// The crop is 100 x 50 pixels shown at 200 x 100, hence the scale of 2. The translation applies
// first: picture point (10, 20) goes to (0, 0), and (110, 70) goes to (100, 50) and then to (200,
// 100).
TEST(SvgPictureExport, CropBecomesScaleAndTranslateWithTheInverseOnTheClip)
{
    TSvgSlide s;
    TKRVImage* p = AddPicture(s, QStringLiteral("Crop"), Picture(300, 200, "png"), QStringLiteral("crop.png"),
                              QRectF(0, 0, 200, 100));
    p->SetImageCliprect(RectFromLTRB(10, 20, 110, 70));
    p->UpdateCliprect(true);
    p->SetBoundsRect(QRectF(0, 0, 200, 100));
    const QString svg = s.Export();
    // The whole 300 x 200 picture is placed and the clip hides the rest. A clip path is read in
    // the coordinates of the element it clips, after that element's transform, so the clip shape
    // needs the inverse: its corner (200, 100) becomes (100, 50) and then (110, 70), the crop's
    // corner in the picture.
    EXPECT_EQ(GroupBody(svg, QStringLiteral("Crop")).value(0),
              QStringLiteral("<use width=\"300\" height=\"200\" transform=\"scale(2,2) translate(-10,-20)\" "
                             "xlink:href=\"#image:1\" clip-path=\"url(#Crop:clippath)\" /><rect id=\"Crop:clipshape\" "
                             "fill=\"none\" stroke=\"none\" x=\"0\" y=\"0\" width=\"200\" height=\"100\"></rect>"));
    EXPECT_TRUE(svg.contains(QLatin1String("<clipPath id=\"Crop:clippath\" transform=\"translate(10,20) scale(0.5,0.5)\">"
                                           "<use xlink:href=\"#Crop:clipshape\" /></clipPath>")));
}

// The ampersand and the quote would break the attribute if written as they are. The TIFF is named
// .jpg because that is the format such pictures are exported in.
TEST(SvgPictureExport, WithoutBase64TheSymbolNamesTheFileEscaped)
{
    TSvgSlide s;
    AddPicture(s, QStringLiteral("P"), Picture(20, 10, "png"), QStringLiteral("a&b\"c.png"), QRectF(0, 0, 20, 10));
    AddPicture(s, QStringLiteral("T"), Picture(20, 10, "tif"), QStringLiteral("scan.tiff"), QRectF(0, 0, 20, 10));
    const QString svg = s.Export([](TKRVExporter& e) { e.SetExportImagesBase64(false); });
    const QList<TSymbol> symbols = Symbols(svg);
    ASSERT_EQ(symbols.size(), 2);
    EXPECT_EQ(symbols[0].href, QStringLiteral("a&amp;b&quot;c.png"));
    EXPECT_EQ(symbols[1].href, QStringLiteral("scan.jpg"));
    // Checks the raw bytes that the last Export call left in the slide, so it has to follow the
    // export.
    EXPECT_EQ(XmlLint(s.bytes), 0);
}

// Two objects with the button must not repeat the style rules, and a web frame without the class
// gets no button even though it shares the poster.
TEST(SvgPictureExport, PlayButtonRulesOncePerFile)
{
    TSvgSlide s;
    const QByteArray poster = Picture(320, 180, "jpg");
    for (const char* name : {"W1", "W2"}) {
        TKRVWebFrame* w = AddPicture<TKRVWebFrame>(s, QString::fromLatin1(name), poster, QStringLiteral("poster.jpg"),
                                                   QRectF(0, 0, 320, 180));
        w->SetHtmlClasses(QStringLiteral("youtube playbutton"));
        w->SetHref(QStringLiteral("https://v.example/embed/1"));
    }
    TKRVWebFrame* plain = AddPicture<TKRVWebFrame>(s, QStringLiteral("W3"), poster, QStringLiteral("poster.jpg"),
                                                   QRectF(0, 200, 320, 180));
    const QString svg = s.Export();
    EXPECT_EQ(svg.count(QLatin1String(".webframe.playbutton:hover g { transform:scale(1.1); fill-opacity:1 }")), 1);
    EXPECT_EQ(svg.count(QLatin1String(".webframe.playbutton>g { transition:0.3s }")), 1);
    // Three lines: the use of the poster, then the button's group, whose path is spread over two
    // lines. The button's closing tag shares its line with the path end, so GroupBody does not
    // take it for the end of W1. The transform origin is the centre of the 320 x 180 frame, so the
    // hover scale grows the button in place.
    const QStringList body = GroupBody(svg, QStringLiteral("W1"));
    ASSERT_EQ(body.size(), 3);
    EXPECT_TRUE(body[1].startsWith(QLatin1String("<g fill-opacity=\"0.8\" style=\"transform-origin:160px 90px\"><path "
                                                 "fill=\"#E52D27\" fill-rule=\"evenodd\" stroke-width=\"2\" stroke=\"#FFFFFF\" d=\"M")));
    EXPECT_TRUE(body[2].endsWith(QLatin1String("\"></path></g>")));
    EXPECT_EQ(GroupBody(svg, QStringLiteral("W3")).size(), 1);
    EXPECT_TRUE(GroupLine(svg, QStringLiteral("W1")).contains(QLatin1String("class=\"ztoitem webframe youtube playbutton\"")));
    (void)plain;

    // A fresh slide with no button at all: the style rules must be left out as well, not just the
    // group.
    TSvgSlide none;
    AddPicture<TKRVWebFrame>(none, QStringLiteral("W"), poster, QStringLiteral("poster.jpg"), QRectF(0, 0, 320, 180));
    EXPECT_FALSE(none.Export().contains(QLatin1String("playbutton")));
}
