/*
 * Exercises an SVG renderer through its public calls, from the lengths on the root element to
 * single rendered pixels. Small documents are built in memory, loaded, and then drawn as a new
 * image, through a caller's painter or into an existing image. Plain red shapes turn placement
 * into exact rows and columns that can be compared. The error string is state shared between
 * calls: failed loads and renders set it, even on a const renderer, and a later successful render
 * clears it.
 */
#include "platform/SvgRenderer.h"

#include "TestSupport.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Both arguments are pasted in unescaped, so the caller must supply well-formed markup. As C
// strings they end at the first zero byte, so binary data has to go in encoded, as the base64
// picture further down does. The xlink namespace is declared so that bodies may use xlink:href as
// well as href.
QByteArray Svg(const char* rootAttributes, const char* body)
{
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" ")
        + rootAttributes + ">" + body + "</svg>";
}

// A 20 x 10 document that is red all over.
const QByteArray kRedBand = Svg("viewBox=\"0 0 20 10\"", "<rect width=\"20\" height=\"10\" fill=\"#ff0000\"/>");

// EXPECT and not ASSERT, because the fatal form needs a function that returns void. After a failed
// load the test therefore goes on with an unloaded renderer, and the renderer's message is in the
// log.
TSvgRenderer Loaded(const QByteArray& data)
{
    TSvgRenderer r;
    EXPECT_TRUE(r.LoadFromData(data)) << r.ErrorString().toStdString();
    return r;
}

// An exact match, alpha included: a pixel that the shape covers only partly does not count as red.
bool IsRed(QRgb p) { return p == qRgba(255, 0, 0, 255); }

// The rows of a render's column that are opaque red, as [first, last].
std::pair<int, int> RedRows(const QImage& img, int x)
{
    // A column without red comes back as {-1, -1}. Gaps between first and last go unnoticed, so
    // the pair gives the extent of the red and does not prove that the rows between are filled.
    int first = -1, last = -1;
    for (int y = 0; y < img.height(); ++y)
        if (IsRed(img.pixel(x, y))) {
            first = first < 0 ? y : first;
            last = y;
        }
    return {first, last};
}

QImage Blank(int w, int h, QColor colour = Qt::transparent)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // The constructor leaves the pixels uninitialised; without the fill, checks on untouched
    // pixels would read garbage.
    img.fill(colour);
    return img;
}

} // namespace

TEST(SvgRenderer, ReportsRootDimensionsAndViewBox)
{
    const TSvgRenderer r = Loaded(Svg("width=\"10cm\" height=\"5mm\" viewBox=\"1 2 30 40\"", ""));
    const TSvgIntrinsicDimensions d = r.IntrinsicDimensions();
    ASSERT_TRUE(d.HasWidth && d.HasHeight && d.HasViewBox);
    EXPECT_EQ(d.Width.Unit, TSvgUnit::Cm);
    EXPECT_DOUBLE_EQ(d.Width.Value, 10);
    EXPECT_EQ(d.Height.Unit, TSvgUnit::Mm);
    EXPECT_DOUBLE_EQ(d.Height.Value, 5);
    EXPECT_EQ(d.ViewBox, QRectF(1, 2, 30, 40));
    ASSERT_TRUE(r.NaturalSize());
    // At 96 pixels to the inch, 10 cm is about 377.95 px and 5 mm about 18.90 px. The 30 x 40 view
    // box has no say while both lengths are absolute.
    EXPECT_TRUE(Near(r.NaturalSize()->width(), 10 * 96 / 2.54, 1e-6));
    EXPECT_TRUE(Near(r.NaturalSize()->height(), 5 * 96 / 25.4, 1e-6));

    // Missing width and height read as 100 %.
    const TSvgIntrinsicDimensions bare = Loaded(Svg("", "")).IntrinsicDimensions();
    EXPECT_EQ(bare.Width.Unit, TSvgUnit::Percent);
    // Percentages are held as fractions, so 100 % is 1.0 and not 100.
    EXPECT_DOUBLE_EQ(bare.Width.Value, 1.0);
    EXPECT_EQ(bare.Height.Unit, TSvgUnit::Percent);
    EXPECT_FALSE(bare.HasViewBox);
}

// A percentage has no pixel size of its own, so that side follows from the other one and the view
// box's ratio: 80 px wide at 40:10 gives 20 high, and 30pt is 40 px high, which gives 160 wide.
// With neither side absolute, the view box's own 40 x 10 is used. A view box of height 0 has no
// usable ratio and leaves no natural size.
TEST(SvgRenderer, NaturalSizeFallsBackOnTheViewBox)
{
    struct Case {
        const char* attributes;
        std::optional<QSizeF> size;
    } cases[] = {
        {"width=\"2in\" height=\"1in\"", QSizeF(192, 96)},
        {"width=\"100%\" viewBox=\"0 0 40 10\"", QSizeF(40, 10)},
        {"width=\"80\" height=\"50%\" viewBox=\"0 0 40 10\"", QSizeF(80, 20)},
        {"width=\"50%\" height=\"30pt\" viewBox=\"0 0 40 10\"", QSizeF(160, 40)},
        {"viewBox=\"0 0 40 0\"", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const auto size = Loaded(Svg(c.attributes, "")).NaturalSize();
        // Fatal, because the checks below dereference both optionals.
        ASSERT_EQ(size.has_value(), c.size.has_value());
        if (size) {
            EXPECT_TRUE(Near(size->width(), c.size->width()) && Near(size->height(), c.size->height()))
                << size->width() << " x " << size->height();
        }
    }
}

TEST(SvgRenderer, LengthsConvertToPixels)
{
    struct Case {
        TSvgLength length;
        std::optional<double> px;
    } cases[] = {
        {{3, TSvgUnit::Px}, 3},     {{1, TSvgUnit::In}, 96},  {{2.54, TSvgUnit::Cm}, 96}, {{25.4, TSvgUnit::Mm}, 96},
        {{72, TSvgUnit::Pt}, 96},   {{6, TSvgUnit::Pc}, 96},  {{2, TSvgUnit::Em}, 40},    {{2, TSvgUnit::Ex}, 20},
        {{1, TSvgUnit::Percent}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The argument acts as the font size in pixels: 2em gives 40, and an ex counts as half an
        // em, so 2ex gives 20. A percentage yields no value, since there is no length here to take
        // it of.
        const auto px = c.length.ToPixels(20);
        ASSERT_EQ(px.has_value(), c.px.has_value());
        if (px) {
            EXPECT_NEAR(*px, *c.px, 1e-9);
        }
    }
}

TEST(SvgRenderer, BadInputFailsWithAMessage)
{
    // The inputs fail in different ways: nothing at all, bytes that are not XML, XML with another
    // root element, and an SVG cut off inside a tag. The length 18 counts 15 text characters and
    // the three raw bytes after them.
    const QByteArray inputs[] = {
        QByteArray(),
        QByteArray("not xml at all \x01\x02\xff", 18),
        QByteArray("<html><body/></html>"),
        QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect"),
    };
    for (const QByteArray& data : inputs) {
        SCOPED_TRACE(data.toStdString());
        TSvgRenderer r;
        EXPECT_FALSE(r.LoadFromData(data));
        EXPECT_FALSE(r.IsLoaded());
        EXPECT_FALSE(r.ErrorString().isEmpty());
        // Rendering without a document gives a null image, and a message must still be there
        // afterwards, hence the second look at the error string.
        EXPECT_TRUE(r.Render(QSize(10, 10)).isNull());
        EXPECT_FALSE(r.ErrorString().isEmpty());
        EXPECT_FALSE(r.NaturalSize());
    }
    // A failed load empties a renderer that held a document.
    TSvgRenderer r = Loaded(kRedBand);
    EXPECT_FALSE(r.LoadFromData("<nonsense"));
    EXPECT_FALSE(r.IsLoaded());
}

TEST(SvgRenderer, FitsTheDocumentAsPreserveAspectRatioSays)
{
    // Under meet the 20 x 10 view box scales by 2 to 40 x 20, which leaves 20 rows to place:
    // centred it starts at row 10, at the top at 0, at the bottom at 20. With none it stretches by
    // 2 across and 4 down. With slice it scales by 4 to 80 x 40 and loses 20 columns on either
    // side. In all these cases the colour border falls between columns 19 and 20, so checking both
    // catches a sideways shift of one pixel.
    struct Case {
        const char* attributes;
        int firstRow, lastRow; // of the 40 x 40 render that the document covers
    } cases[] = {
        {"viewBox=\"0 0 20 10\"", 10, 29},
        {"viewBox=\"0 0 20 10\" preserveAspectRatio=\"xMinYMin meet\"", 0, 19},
        {"viewBox=\"0 0 20 10\" preserveAspectRatio=\"xMidYMax meet\"", 20, 39},
        {"viewBox=\"0 0 20 10\" preserveAspectRatio=\"none\"", 0, 39},
        {"viewBox=\"0 0 20 10\" preserveAspectRatio=\"xMidYMid slice\"", 0, 39},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // Red on the left half, green on the right.
        const TSvgRenderer r = Loaded(Svg(c.attributes, "<rect width=\"10\" height=\"10\" fill=\"#ff0000\"/>"
                                                        "<rect x=\"10\" width=\"10\" height=\"10\" fill=\"#00ff00\"/>"));
        const QImage img = r.Render(QSize(40, 40));
        ASSERT_EQ(img.size(), QSize(40, 40));
        EXPECT_EQ(img.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(RedRows(img, 19), std::make_pair(c.firstRow, c.lastRow));
        const int mid = (c.firstRow + c.lastRow) / 2;
        EXPECT_TRUE(IsRed(img.pixel(0, mid)));
        EXPECT_EQ(img.pixel(20, mid), qRgba(0, 255, 0, 255));
        EXPECT_EQ(img.pixel(39, mid), qRgba(0, 255, 0, 255));
        // Outside the document the render stays transparent.
        if (c.firstRow > 0) {
            // The row directly above the band, in a column that is red inside it, so a fit one
            // pixel too high shows up.
            EXPECT_EQ(img.pixel(19, c.firstRow - 1), 0u);
        }
    }
}

TEST(SvgRenderer, RefusesRendersBeyondTheSizeLimit)
{
    // The limit concerns the requested size and not the document's own: this 100000 x 100000
    // document still renders at 16 x 16.
    TSvgRenderer r = Loaded(Svg("width=\"100000\" height=\"100000\"", "<rect width=\"10\" height=\"10\"/>"));
    EXPECT_TRUE(r.Render(QSize(TSvgRenderer::MaxRenderSide + 1, 10)).isNull());
    EXPECT_TRUE(r.ErrorString().contains(QString::number(TSvgRenderer::MaxRenderSide)));
    EXPECT_TRUE(r.Render(QSize(0, 10)).isNull());
    EXPECT_FALSE(r.Render(QSize(16, 16)).isNull());
    EXPECT_TRUE(r.ErrorString().isEmpty());

    // A painter render of a huge target is drawn at a reduced resolution.
    QImage canvas = Blank(40, 40);
    QPainter p(&canvas);
    // The 20 x 10 target becomes 20000 x 10000 device pixels, of which the canvas shows only the
    // top left 40 x 40.
    p.scale(1000, 1000);
    EXPECT_TRUE(Loaded(kRedBand).Render(p, QRectF(0, 0, 20, 10)));
    p.end();
    EXPECT_TRUE(IsRed(canvas.pixel(39, 39)));
}

TEST(SvgRenderer, ReachesNothingOutsideTheDocument)
{
    // A picture that exists next to nothing the document could know of:
    // referenced by absolute file address, it must still not be drawn.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString png = dir.filePath(QStringLiteral("red.png"));
    // The file must really exist, or the clear pixel checked below would prove nothing.
    ASSERT_TRUE(red.save(png));
    const QByteArray url = QUrl::fromLocalFile(png).toEncoded();
    const QByteArray other = QUrl::fromLocalFile(dir.filePath(QStringLiteral("other.svg"))).toEncoded();
    // The pointer from constData() belongs to a temporary that lives until the end of the full
    // expression, by which time Svg has built its own array.
    const QByteArray doc = Svg("width=\"8\" height=\"8\"",
                               ("<image width=\"8\" height=\"8\" xlink:href=\"" + url + "\"/>"
                                "<image width=\"8\" height=\"8\" href=\"red.png\"/>"
                                "<use href=\"" + other + "#a\"/>")
                                   .constData());
    // References that are not followed do not make the document fail: it loads and renders, and
    // their place stays clear.
    const TSvgRenderer r = Loaded(doc);
    const QImage img = r.Render(QSize(8, 8));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.pixel(4, 4), 0u);

    // Embedded pictures are part of the document and are drawn.
    QByteArray pngBytes;
    {
        QFile f(png);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        pngBytes = f.readAll();
    }
    // The same PNG bytes, now inside the document, come out red. So the clear pixel above was not
    // due to a picture that could not be decoded.
    const TSvgRenderer embedded = Loaded(Svg("width=\"8\" height=\"8\"",
        ("<image width=\"8\" height=\"8\" href=\"data:image/png;base64," + pngBytes.toBase64() + "\"/>").constData()));
    EXPECT_TRUE(IsRed(embedded.Render(QSize(8, 8)).pixel(4, 4)));
}

TEST(SvgRenderer, EntityExpansionStaysBounded)
{
    // Nested entities that would expand to gigabytes.
    QByteArray doc = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a0 \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">";
    // Each level names the one below ten times, so a12 stands for 10^12 copies of a0. The second
    // arg() call fills all ten %2 markers at once.
    for (int i = 1; i <= 12; ++i)
        doc += QStringLiteral("<!ENTITY a%1 \"&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;\">")
                   .arg(i)
                   .arg(i - 1)
                   .toUtf8();
    doc += "]><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><text>&a12;</text></svg>";
#if defined(__SANITIZE_ADDRESS__)
    // The system's SVG library never frees the XML library's entity values
    // (a leak inside those libraries, not of this code).
    __lsan::ScopedDisabler systemLibraryLeak;
#endif
    TSvgRenderer r;
    // Both outcomes are accepted: a refusal with a message, or a load whose render comes to an
    // end.
    if (!r.LoadFromData(doc)) {
        EXPECT_FALSE(r.ErrorString().isEmpty());
        return;
    }
    // Loaded: then the text was not expanded beyond the parser's limits and
    // drawing finishes.
    r.Render(QSize(8, 8));
}

TEST(SvgRenderer, PaintsIntoAPainterAtDeviceResolution)
{
    const TSvgRenderer r = Loaded(kRedBand);
    QImage canvas = Blank(60, 60, Qt::white);
    QPainter p(&canvas);
    p.scale(2, 2);
    // The render has to follow the painter's opacity as well as its transform.
    p.setOpacity(0.5);
    ASSERT_TRUE(r.Render(p, QRectF(5, 5, 20, 10)));
    p.end();
    // The band covers device pixels (10, 10) to (49, 29), half transparent.
    EXPECT_EQ(canvas.pixel(10, 10), qRgb(255, 128, 128)) << std::hex << canvas.pixel(10, 10);
    // The opposite corner has the same colour, so the band keeps its full strength right up to its
    // edge. The next three checks look at pixels just outside it.
    EXPECT_EQ(canvas.pixel(49, 29), canvas.pixel(10, 10));
    EXPECT_EQ(canvas.pixel(9, 20), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(50, 20), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(30, 30), qRgb(255, 255, 255));

    // Into a part of an existing picture.
    QImage target = Blank(30, 30);
    ASSERT_TRUE(r.RenderInto(target, QRectF(10, 10, 20, 10)));
    EXPECT_EQ(RedRows(target, 15), std::make_pair(10, 19));
    EXPECT_EQ(target.pixel(5, 15), 0u);
    // A turned painter: the band stands upright, device x 20 to 29.
    QImage turned = Blank(30, 30);
    QPainter q(&turned);
    // Together the two calls map (x, y) to (30 - y, x): the band's height of 10 becomes device x
    // 20 to 29 and its width of 20 becomes rows 0 to 19. The points tested lie inside, to the left
    // of and below that strip.
    q.translate(30, 0);
    q.rotate(90);
    ASSERT_TRUE(r.Render(q, QRectF(0, 0, 20, 10)));
    q.end();
    EXPECT_TRUE(IsRed(turned.pixel(25, 10)));
    EXPECT_EQ(qAlpha(turned.pixel(15, 10)), 0);
    EXPECT_EQ(qAlpha(turned.pixel(25, 25)), 0);

    // An image in a format without alpha is refused with a message. Its pixels are never filled,
    // as nothing reads them.
    QImage wrongFormat(30, 30, QImage::Format_RGB32);
    EXPECT_FALSE(r.RenderInto(wrongFormat, QRectF(0, 0, 30, 30)));
    EXPECT_FALSE(r.ErrorString().isEmpty());
}
