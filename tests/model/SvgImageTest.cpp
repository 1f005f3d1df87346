/*
 * Exercises TKRVSvgImage from raw bytes to painted pixels, together with the element tree behind
 * it. A load turns the bytes into text lines, registers them with the canvas and parses them into
 * the tree that SVGImage()->Document() returns. Animation changes go into that tree while the text
 * lines stay as loaded, so saving and reloading the text brings back the first look. Tests check
 * attributes in the tree where the exact markup matters and rendered pixels where the drawing
 * does. The helpers at the top build small documents, search the tree and fill in animation items.
 */
#include "model/KRVCanvas.h"
#include "model/KRVSvgImage.h"

#include "CanvasPicture.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Wraps body in an svg element that carries the attributes in root, 200 x 100 unless given. Both
// texts go into one arg() call, which replaces the markers in a single pass, so a percent sign in
// an attribute such as width="100%" is not taken for a marker.
QByteArray Svg(const char* body, const char* root = R"(width="200" height="100")")
{
    return QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" %1>%2</svg>)")
        .arg(QString::fromUtf8(root), QString::fromUtf8(body))
        .toUtf8();
}

// Depth-first search below e that tests a child before its descendants, so the first match in
// document order wins. The node e itself is not tested. The result still belongs to the tree and
// is null when nothing matches.
const TSvgNode* Find(const TSvgNode& e, const std::function<bool(const TSvgNode&)>& test)
{
    for (const auto& c : e.Children) {
        if (test(*c))
            return c.get();
        if (const TSvgNode* found = Find(*c, test))
            return found;
    }
    return nullptr;
}

const TSvgNode* FindId(const TSvgNode& root, const char* id)
{
    return Find(root, [id](const TSvgNode& n) { return n.Attribute(QStringLiteral("id")) == QLatin1String(id); });
}

// A null node gives a text that no expected value equals, so a failed lookup shows up as a failed
// comparison and not as a crash.
QString Attr(const TSvgNode* n, const char* name)
{
    return n ? n->Attribute(QString::fromLatin1(name)) : QStringLiteral("<none>");
}

// The colour comes as unsigned AARRGGBB but Value3 is signed; the cast keeps the bits, which
// matters for a value such as 0x80FF8000 that is above the signed maximum. What v1, v2 and v4 mean
// depends on the kind: for a stroke colour v1 picks the line style and v2 is the width, for a fill
// v1 picks plain, linear or radial and v4 is the second colour.
TKRVAnimationItem Animation(TAnimationKind kind, float v1, float v2, TAlphaColor colour, const char* v4 = "")
{
    TKRVAnimationItem a;
    a.Kind = kind;
    a.Value1 = v1;
    a.Value2 = v2;
    a.Value3 = int32_t(colour);
    a.Value4 = QString::fromLatin1(v4);
    return a;
}

} // namespace

TEST(SvgImage, LoadingKeepsTheBytesAndRegistersTheText)
{
    TKRVCanvas canvas;
    auto* svg = new TKRVSvgImage(&canvas);
    EXPECT_EQ(svg->Name(), QStringLiteral("SvgImage1"));
    EXPECT_FALSE(svg->SVGImage()->HitTest());
    // The lines end in CR LF to show that the stored bytes keep them while the text lines do not.
    // The last line break adds no empty fourth line.
    const QByteArray data = "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>\r\n<rect width='5' "
                            "height='5'/>\r\n</svg>\r\n";
    ASSERT_TRUE(svg->LoadFromData(data, QStringLiteral("/tmp/x/logo.svg")));
    EXPECT_EQ(svg->Source(), data);
    EXPECT_EQ(svg->ImageName(), QStringLiteral("logo.svg"));
    EXPECT_EQ(svg->SVGDoc()->size(), 3);
    EXPECT_EQ(svg->SVGDoc()->at(1), QStringLiteral("<rect width='5' height='5'/>"));
    ASSERT_EQ(canvas.Images().size(), 1u);
    // The registration refers to the control's own text list, so the canvas sees the same lines as
    // the control.
    EXPECT_EQ(canvas.Images()[0].Data, svg->SVGDoc());
    EXPECT_EQ(canvas.Images()[0].Name, QStringLiteral("logo.svg"));

    // A second load keeps one registration.
    ASSERT_TRUE(svg->LoadFromData(Svg(""), QStringLiteral("other.svg")));
    ASSERT_EQ(canvas.Images().size(), 1u);
    EXPECT_EQ(canvas.Images()[0].Name, QStringLiteral("other.svg"));
    // Destroying the control must take its registration along, or the canvas would keep a
    // reference to a text list that is gone.
    delete svg;
    EXPECT_TRUE(canvas.Images().empty());
}

TEST(SvgImage, ByteOrderMarkSelectsTheEncoding)
{
    const QString text = QStringLiteral(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="8px" height="4px"><title>Grüße €</title></svg>)");
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QStringEncoder latin1(QStringEncoder::Latin1);
    const QByteArray utf8Bom = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    // Plain UTF-8, UTF-8 with a mark and UTF-16 with a mark must all decode to the same text.
    // Comparing with the unmarked original also proves that the mark itself does not end up in the
    // first line.
    const QByteArray cases[] = {text.toUtf8(), utf8Bom, QByteArray(utf16(text))};
    for (const QByteArray& data : cases) {
        TKRVSvgImage svg;
        ASSERT_TRUE(svg.LoadFromData(data, QStringLiteral("a.svg")));
        EXPECT_EQ(svg.SVGDoc()->join(QString()), text);
    }
    // An encoding declared in the file does not fight the text's own.
    TKRVSvgImage declared;
    // The header names ISO-8859-1 although the bytes are UTF-8. The load must still succeed, and
    // the size in px gives bounds of 8 x 4.
    EXPECT_TRUE(declared.LoadFromData(QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") + text.toUtf8(),
                                      QStringLiteral("b.svg")));
    EXPECT_EQ(declared.SVGDocBounds(), QRectF(0, 0, 8, 4));
}

TEST(SvgImage, WhatIsNoSvgIsReportedAndChangesNothing)
{
    TKRVCanvas canvas;
    TKRVSvgImage svg(&canvas);
    ASSERT_TRUE(svg.LoadFromData(Svg("<rect width='5' height='5'/>"), QStringLiteral("good.svg")));
    // Four ways to fail: no bytes, no XML, XML with a missing end tag, and sound XML whose root is
    // not svg. Each must leave a message, and the checks after the loop show that the name, the
    // parsed picture and the registration of the good load survive.
    for (const char* bad : {"", "not xml at all", "<svg><rect></svg>", "<html/>"}) {
        EXPECT_FALSE(svg.LoadFromData(QByteArray(bad), QStringLiteral("bad.svg"))) << bad;
        EXPECT_FALSE(svg.LoadError().isEmpty());
    }
    EXPECT_EQ(svg.ImageName(), QStringLiteral("good.svg"));
    EXPECT_TRUE(svg.SVGImage()->IsParsed());
    EXPECT_EQ(canvas.Images().size(), 1u);
    EXPECT_FALSE(svg.LoadFromFile(QStringLiteral("/nonexistent/file.svg")));
}

TEST(SvgImage, DrawsInsideItsBorderAndKeepsItsProportions)
{
    TKRVCanvas canvas;
    auto* svg = new TKRVSvgImage(&canvas);
    ASSERT_TRUE(svg->LoadFromData(Svg(R"(<rect width="200" height="100" fill="#0000FF"/>)"), QStringLiteral("a.svg")));
    // The bitmap takes its size from the document, not from the object, which has not been sized
    // yet.
    EXPECT_EQ(svg->Bitmap()->Width(), 200);
    EXPECT_EQ(svg->Bitmap()->Height(), 100);
    svg->Stroke().SetKind(TBrushKind::Solid);
    svg->Stroke().SetColor(0xFFFF0000);
    svg->Stroke().SetThickness(2);
    svg->SetPosition(QPointF(10, 10));
    // (104 - 2 x 2) x 100 / 200 + 2 x 2
    svg->SetWidth(104);
    EXPECT_FLOAT_EQ(svg->Height(), 54);
    // A request that keeps the width keeps the requested height.
    svg->SetSize(104, 80);
    EXPECT_FLOAT_EQ(svg->Height(), 80);
    // Changed() fits the height to the proportions again: 80 goes back to (104 - 4) / 2 + 4 = 54.
    svg->Changed(svg);
    EXPECT_FLOAT_EQ(svg->Height(), 54);
    // A new border re-proportions the height.
    svg->Stroke().SetThickness(12);
    EXPECT_FLOAT_EQ(svg->Height(), (104 - 24) / 2.0f + 24);

    // The height of 0 does not last: the next thickness change refits it to (200 - 20) / 2 + 20 =
    // 110. The object then covers x 10 to 210 and y 10 to 120, with a border 10 wide inside that
    // area.
    svg->SetSize(200, 0);
    svg->Stroke().SetThickness(10);
    const QImage out = RenderCanvasPicture(canvas, QSize(240, 140), true);
    // The three probes hit the picture, the left border (x 10 to 20) and the background outside
    // the object.
    EXPECT_EQ(out.pixel(110, 60), qRgb(0, 0, 255));
    EXPECT_EQ(out.pixel(12, 60), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(230, 135), qRgb(255, 255, 255));
    svg->SetOpacity(0.5f);
    const QImage half = RenderCanvasPicture(canvas, QSize(240, 140), true);
    // Blue at half opacity over white gives a red channel of 255 / 2, about 128.
    EXPECT_NEAR(qRed(half.pixel(110, 60)), 128, 2);
}

TEST(SvgImage, DocumentBoundsFromUnitsViewBoxOrObject)
{
    // Absolute units win over the view box: 10cm is 96 / 2.54 x 10, about 378 pixels, and 72pt is
    // one inch, 96 pixels. One em counts as 20 pixels, so 2em gives 40. A percentage or a bare
    // number gives way to the view box, and a percentage without a view box falls back to the size
    // of the object.
    struct Case {
        const char* root;
        QRectF bounds;
        bool viewBox;
    } cases[] = {
        {R"(width="10cm" height="5cm" viewBox="0 0 40 20")", QRectF(0, 0, 96 / 2.54 * 10, 96 / 2.54 * 5), true},
        {R"(width="100%" height="5cm" viewBox="1 2 40 30")", QRectF(1, 2, 40, 30), true},
        {R"(width="2em" height="1.5em")", QRectF(0, 0, 40, 30), false},
        {R"(width="1in" height="72pt" viewBox="0 0 9 9")", QRectF(0, 0, 96, 96), true},
        {R"(width="300" height="200" viewBox="0 0 30 20")", QRectF(0, 0, 30, 20), true}, // no unit: the view box
        {R"(width="100%")", QRectF(0, 0, 123, 45), false}, // neither: the object
    };
    for (const Case& c : cases) {
        TKRVSvgImage svg;
        ASSERT_TRUE(svg.LoadFromData(Svg("<rect width='5' height='5'/>", c.root), QStringLiteral("a.svg")));
        svg.SetSize(123, 45);
        // A new width can refit the height to the proportions, so the height is set once more with
        // the width unchanged. The last case needs exactly 123 x 45.
        svg.SetHeight(45);
        EXPECT_TRUE(Near(svg.SVGDocBounds(), c.bounds, 1e-3)) << c.root;
        // The flag tells whether the root has a view box, not whether the bounds came from it: in
        // the first case it is true although the centimetres decide.
        EXPECT_EQ(svg.SVGDocHasViewbox(), c.viewBox) << c.root;
    }
    TKRVSvgImage empty;
    empty.SetSize(7, 8);
    EXPECT_EQ(empty.SVGDocBounds(), QRectF(0, 0, 7, 8));
    EXPECT_FALSE(empty.SVGDocHasViewbox());
}

TEST(SvgImage, StrokeColourAnimationRestylesShapesButNotCircles)
{
    TKRVSvgImage svg;
    ASSERT_TRUE(svg.LoadFromData(Svg(R"(<g><rect id="r" width="50" height="50"/><circle id="c" r="5"/>
        <path id="p" d="M0,0 L10,10"/></g>)"),
                                 QStringLiteral("a.svg")));
    // A copy, not the pointer, so the comparison at the end can notice a change to the lines.
    const QStringList text = *svg.SVGDoc();
    // Style 2 is dashed: with width 1.5 the pattern is 1.5 on and 3 x 1.5 = 4.5 off. The alpha
    // 0x80 is 128 / 255, written as 0.5, and moves to stroke-opacity because the colour text holds
    // RRGGBB alone.
    svg.ChangeSvgAnimation(Animation(TAnimationKind::StrokeColor, 2, 1.5f, 0x80FF8000));
    // The reference is used across the later calls, which relies on the animation changing the
    // tree in place and not building a new one.
    const TSvgNode& root = *svg.SVGImage()->Document();
    EXPECT_EQ(Attr(FindId(root, "r"), "stroke"), QStringLiteral("#FF8000"));
    EXPECT_EQ(Attr(FindId(root, "r"), "stroke-opacity"), QStringLiteral("0.5"));
    EXPECT_EQ(Attr(FindId(root, "r"), "stroke-width"), QStringLiteral("1.5"));
    EXPECT_EQ(Attr(FindId(root, "r"), "stroke-dasharray"), QStringLiteral("1.5,4.5"));
    EXPECT_EQ(Attr(FindId(root, "p"), "stroke-linecap"), QStringLiteral("butt"));
    EXPECT_FALSE(FindId(root, "c")->HasAttribute(QStringLiteral("stroke")));

    // Style 3 is dotted: short dashes with round caps. Style 0 further down removes the line by
    // writing none.
    svg.ChangeSvgAnimation(Animation(TAnimationKind::StrokeColor, 3, 1.5f, 0xFF000000));
    EXPECT_EQ(Attr(FindId(root, "r"), "stroke-dasharray"), QStringLiteral("1,1.5"));
    EXPECT_EQ(Attr(FindId(root, "r"), "stroke-linecap"), QStringLiteral("round"));
    svg.ChangeSvgAnimation(Animation(TAnimationKind::StrokeColor, 0, 0, 0));
    EXPECT_EQ(Attr(FindId(root, "p"), "stroke"), QStringLiteral("none"));
    // Only the parsed document changed.
    EXPECT_EQ(*svg.SVGDoc(), text);
}

TEST(SvgImage, FillColourAnimationAddsGradientsAndPaints)
{
    TKRVSvgImage svg;
    svg.SetSize(200, 100);
    ASSERT_TRUE(
        svg.LoadFromData(Svg(R"(<rect id="r" width="200" height="100" fill="#0000FF"/>)"), QStringLiteral("a.svg")));
    const TKRVAnimationItem linear = Animation(TAnimationKind::FillColor, 2, 0, 0xFFFF0000, "$FF00FF00");
    svg.ChangeSvgAnimation(linear);
    const TSvgNode& root = *svg.SVGImage()->Document();
    // The gradient's id is the identity number of the animation item, so the test can compute the
    // name it has to look for, and the fill of the shape refers to the same number.
    const QString id = QString::number(AnimationItemIdentity(linear));
    // The document came without a defs element, so finding one shows that the animation added it.
    const TSvgNode* defs = Find(root, [](const TSvgNode& n) { return n.Is("defs"); });
    ASSERT_NE(defs, nullptr);
    const TSvgNode* gradient = FindId(*defs, id.toLatin1().constData());
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->Name, QStringLiteral("linearGradient"));
    // With Value2 at 0 the gradient runs from left to right: x goes from 0% to 100% and y stays at
    // 0%.
    EXPECT_EQ(Attr(gradient, "x1"), QStringLiteral("0%"));
    EXPECT_EQ(Attr(gradient, "y1"), QStringLiteral("0%"));
    EXPECT_EQ(Attr(gradient, "x2"), QStringLiteral("100%"));
    EXPECT_EQ(Attr(gradient, "y2"), QStringLiteral("0%"));
    ASSERT_EQ(gradient->Children.size(), 2u);
    EXPECT_EQ(Attr(gradient->Children[0].get(), "style"), QStringLiteral("stop-color:#FF0000;stop-opacity:1"));
    EXPECT_EQ(Attr(gradient->Children[1].get(), "offset"), QStringLiteral("100%"));
    EXPECT_EQ(Attr(gradient->Children[1].get(), "style"), QStringLiteral("stop-color:#00FF00;stop-opacity:1"));
    EXPECT_EQ(Attr(FindId(root, "r"), "fill"), QStringLiteral("url(#%1)").arg(id));

    const TKRVAnimationItem radial = Animation(TAnimationKind::FillColor, 3, 0, 0xFFFF0000);
    svg.ChangeSvgAnimation(radial);
    // The search starts at the defs element found earlier, so the second gradient must join the
    // first in that same element.
    const TSvgNode* r = FindId(*defs, QString::number(AnimationItemIdentity(radial)).toLatin1().constData());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Attr(r, "fx"), QStringLiteral("50%"));

    // A plain colour shows in the drawing; reloading the text undoes it.
    TKRVCanvas canvas;
    auto* shown = new TKRVSvgImage(&canvas);
    ASSERT_TRUE(
        shown->LoadFromData(Svg(R"(<rect width="200" height="100" fill="#0000FF"/>)"), QStringLiteral("a.svg")));
    shown->SetWidth(200);
    shown->ChangeSvgAnimation(Animation(TAnimationKind::FillColor, 1, 0, 0xFFFF0000));
    EXPECT_EQ(RenderCanvasPicture(canvas, QSize(240, 140), true).pixel(100, 50), qRgb(255, 0, 0));
    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    // The animation left the text lines alone, so the saved text still says blue and loading it
    // builds a fresh tree. The buffer has to be rewound in between, since writing leaves its
    // position at the end.
    shown->SVGDocSaveToStream(saved);
    saved.seek(0);
    shown->SVGDocLoadFromStream(saved);
    EXPECT_EQ(RenderCanvasPicture(canvas, QSize(240, 140), true).pixel(100, 50), qRgb(0, 0, 255));
}

TEST(SvgImage, TextColourAnimationKeepsThePreviousInlineStyle)
{
    TKRVSvgImage svg;
    ASSERT_TRUE(svg.LoadFromData(Svg(R"(<text id="t" style="font-size:12px">Hi<tspan id="s">!</tspan></text>)"),
                                 QStringLiteral("a.svg")));
    svg.ChangeSvgAnimation(Animation(TAnimationKind::TextColor, 0, 0, 0xFF123456));
    const TSvgNode& root = *svg.SVGImage()->Document();
    // An inline style beats a presentation attribute in CSS, so the colour goes into both, with
    // !important in front of what the style already held.
    EXPECT_EQ(Attr(FindId(root, "t"), "style"), QStringLiteral("fill:#123456 !important;font-size:12px"));
    EXPECT_EQ(Attr(FindId(root, "t"), "fill"), QStringLiteral("#123456"));
    EXPECT_EQ(Attr(FindId(root, "s"), "color"), QStringLiteral("#123456"));
    // Other kinds change nothing.
    const QByteArray before = WriteSvgTree(root);
    svg.ChangeSvgAnimation(Animation(TAnimationKind::Rotate, 1, 1, 0xFF000000));
    EXPECT_EQ(WriteSvgTree(root), before);
}

TEST(SvgImage, PathLengthIsTheLongestSingleOutline)
{
    // The result is the greatest length, not the sum: a rect of 10 x 20 has an outline of 60 and
    // beats the line of 50. A circle counts as 0, groups are searched at any depth, and a polygon
    // adds its closing side, here the square root of 200, while a polyline does not.
    struct Case {
        const char* body;
        double length;
    } cases[] = {
        {R"(<circle r="50"/>)", 0},
        {R"(<rect width="10" height="20"/><line x1="0" y1="0" x2="30" y2="40"/>)", 60},
        {R"(<g><g><line x1="0" y1="0" x2="30" y2="40"/></g></g><rect width="1" height="1"/>)", 50},
        {R"(<polyline points="0,0 10,0 10,10"/>)", 20},
        {R"(<polygon points="0,0 10,0 10,10"/>)", 20 + std::sqrt(200.0)},
        {R"(<path d="M0,0 h10 v10"/>)", 20},
    };
    for (const Case& c : cases) {
        TKRVSvgImage svg;
        ASSERT_TRUE(svg.LoadFromData(Svg(c.body), QStringLiteral("a.svg")));
        EXPECT_NEAR(svg.CalculatePathLength(), c.length, 0.01) << c.body;
    }
    TKRVSvgImage ellipse;
    ASSERT_TRUE(ellipse.LoadFromData(Svg(R"(<ellipse cx="500" cy="500" rx="10" ry="10"/>)"), QStringLiteral("e.svg")));
    // The centre at 500,500 must not matter; the expected value is the circumference for radius
    // 10, about 62.8.
    EXPECT_NEAR(ellipse.CalculatePathLength(), 2 * M_PI * 10, 0.2);
    EXPECT_EQ(TKRVSvgImage().CalculatePathLength(), 0);
}

// Foreign SVG is outside input: it reaches nothing outside itself, expands
// no entities and renders within limits.
TEST(SvgImage, HostileDocumentsLoadSafelyOrFailWithAMessage)
{
    QTemporaryDir dir;
    // The picture really exists on disk, so a renderer that did open the link would paint red and
    // not leave the white background.
    const QString red = dir.filePath(QStringLiteral("red.png"));
    QImage redImage(20, 20, QImage::Format_RGB32);
    redImage.fill(Qt::red);
    ASSERT_TRUE(redImage.save(red));
    {
        // An external picture is not fetched.
        TKRVCanvas canvas;
        auto* svg = new TKRVSvgImage(&canvas);
        const QByteArray data = Svg(QStringLiteral(R"(<image href="file://%1" width="200" height="100"/>)")
                                        .arg(red)
                                        .toUtf8()
                                        .constData());
        ASSERT_TRUE(svg->LoadFromData(data, QStringLiteral("ext.svg")));
        svg->SetWidth(200);
        EXPECT_EQ(RenderCanvasPicture(canvas, QSize(240, 140), true).pixel(100, 50), qRgb(255, 255, 255));
    }
    {
        // Entity declarations: a billion laughs.
        QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"hahahahahahahahahaha\">";
        // Every round defines an entity as ten copies of the one before. After nine rounds j
        // stands for 10^9 copies of 20 characters, far too much to expand within the time limit
        // below.
        for (int i = 1; i < 10; ++i)
            laughs += QStringLiteral("<!ENTITY %1 \"%2\">")
                          .arg(QChar('a' + i))
                          .arg(QString(QStringLiteral("&%1;").arg(QChar('a' + i - 1))).repeated(10))
                          .toUtf8();
        laughs
            += "]><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><text id=\"t\">&j;</text></svg>";
        QElapsedTimer timer;
        timer.start();
        TKRVSvgImage svg;
        // The renderer may accept or refuse this document; a refusal has to come with a message.
        if (!svg.LoadFromData(laughs, QStringLiteral("laughs.svg"))) {
            EXPECT_FALSE(svg.LoadError().isEmpty());
        }
        // No element tree is built, so nothing restyles or measures it.
        EXPECT_EQ(svg.SVGImage()->Document(), nullptr);
        svg.ChangeSvgAnimation(Animation(TAnimationKind::TextColor, 0, 0, 0xFF000000));
        EXPECT_EQ(svg.CalculatePathLength(), 0);
        EXPECT_LT(timer.elapsed(), 20000);
    }
    {
        // A huge size: the bitmap stays bounded, drawing works.
        TKRVCanvas canvas;
        auto* svg = new TKRVSvgImage(&canvas);
        ASSERT_TRUE(svg->LoadFromData(Svg(R"(<rect width="100%" height="100%" fill="#00FF00"/>)",
                                          R"(width="2000000px" height="1000000px")"),
                                      QStringLiteral("huge.svg")));
        EXPECT_EQ(svg->SVGDocBounds(), QRectF(0, 0, 2000000, 1000000));
        // The width is capped and the height is exactly half the cap, so the reduction keeps the 2
        // to 1 proportions, while the document bounds above stay at their full size.
        EXPECT_LE(svg->Bitmap()->Width(), TSvgImageControl::MaxBitmapSide);
        EXPECT_EQ(svg->Bitmap()->Height(), TSvgImageControl::MaxBitmapSide / 2);
        svg->SetWidth(100);
        EXPECT_EQ(RenderCanvasPicture(canvas, QSize(240, 140), true).pixel(50, 25), qRgb(0, 255, 0));
        svg->SetWidth(100000); // far beyond the render limit: no crash, the visible part drawn
        EXPECT_EQ(RenderCanvasPicture(canvas, QSize(240, 140), true).pixel(50, 25), qRgb(0, 255, 0));
    }
    {
        // Deep nesting is refused by the element tree, whatever the renderer does.
        QByteArray deep = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
        deep += QByteArray("<g>").repeated(5000) + QByteArray("</g>").repeated(5000) + "</svg>";
        TKRVSvgImage svg;
        // The result is left unchecked because both outcomes are allowed; what counts is that no
        // tree exists and measuring returns 0.
        svg.LoadFromData(deep, QStringLiteral("deep.svg"));
        EXPECT_EQ(svg.SVGImage()->Document(), nullptr);
        EXPECT_EQ(svg.CalculatePathLength(), 0);
    }
}

TEST(SvgImage, ElementTreeWritesBackWhatItRead)
{
    const QString text = QStringLiteral(
        R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"><!--c-->)"
        R"(<style><![CDATA[a>b{}]]></style><use xlink:href="#a" title="x&amp;&quot;y"/>t&lt;</svg>)");
    QString error;
    const auto root = ParseSvgTree(text, &error);
    ASSERT_TRUE(root) << error.toStdString();
    const QString written = QString::fromUtf8(WriteSvgTree(*root));
    const auto again = ParseSvgTree(written);
    ASSERT_TRUE(again);
    // The two written forms are compared with each other and not with the source, since the writer
    // may choose another spelling for escapes. Writing, reading and writing again must settle on
    // the same bytes.
    EXPECT_EQ(WriteSvgTree(*again), WriteSvgTree(*root));
    EXPECT_TRUE(written.contains(QLatin1String("xlink:href=\"#a\"")));
    EXPECT_TRUE(written.contains(QLatin1String("<![CDATA[a>b{}]]>")));
    EXPECT_FALSE(ParseSvgTree(QStringLiteral("<!DOCTYPE svg [<!ENTITY e \"x\">]><svg>&e;</svg>"), &error));
    EXPECT_FALSE(error.isEmpty());

    double v = 0;
    QString unit;
    // Blanks around the value are skipped and e1 is read as an exponent, so 1.5e1 is 15 and cm
    // remains as the unit.
    EXPECT_TRUE(ParseSvgLength(QStringLiteral(" 1.5e1cm "), v, unit));
    EXPECT_EQ(v, 15);
    EXPECT_EQ(unit, QStringLiteral("cm"));
    EXPECT_FALSE(ParseSvgLength(QStringLiteral("1,5cm"), v, unit));
    // Unlike ParseSvgLength, this returns the number directly: the unit is dropped and text
    // without a number gives 0.
    EXPECT_EQ(SvgNumber(QStringLiteral("12.5px")), 12.5);
    EXPECT_EQ(SvgNumber(QStringLiteral("x")), 0);
}
