// Curved text: the SVG document of the text on the path, the glyphs laid
// along the path by arc length, painting, sizes and hit tests.
#include "model/KRVCanvas.h"
#include "model/KRVCurvedText.h"
#include "model/TextOnPath.h"
#include "platform/richtext/HtPanel.h"

#include "CanvasPicture.h"
#include "TestSupport.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {
struct CurvedTextFixture : ::testing::Test {
    TKRVCanvas canvas;

    TKRVCurvedText* NewCurvedText(const QString& paragraph, float w = 300, float h = 150)
    {
        auto* t = new TKRVCurvedText(&canvas);
        t->SetSize(w, h);
        t->SetHTML(QStringLiteral("<body>") + paragraph + QStringLiteral("</body>"));
        return t;
    }
    static void SetPath(TKRVCurvedText* t, const QString& dataText)
    {
        static_cast<TPath*>(t->Shape())->Data().SetData(dataText);
        t->Changed(t);
    }
};

// The text of the textPath element and the attributes of the document, as
// an SVG reader sees them; fails on markup that is not well-formed.
struct TParsedSvg {
    QString text, style, anchor, offset, d, width, viewBox;
};
TParsedSvg ParseSvg(const QString& svg)
{
    TParsedSvg out;
    QXmlStreamReader xml(svg);
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"svg") {
            out.width = a.value(QLatin1String("width")).toString();
            out.viewBox = a.value(QLatin1String("viewBox")).toString();
        } else if (xml.name() == u"path") {
            out.d = a.value(QLatin1String("d")).toString();
        } else if (xml.name() == u"text") {
            out.style = a.value(QLatin1String("style")).toString();
        } else if (xml.name() == u"textPath") {
            out.anchor = a.value(QLatin1String("text-anchor")).toString();
            out.offset = a.value(QLatin1String("startOffset")).toString();
            out.text = xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << "\n" << svg.toStdString();
    return out;
}

int CountRed(const QImage& img, const QRect& r)
{
    int n = 0;
    for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), img.height() - 1); ++y)
        for (int x = std::max(r.left(), 0); x <= std::min(r.right(), img.width() - 1); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qRed(p) > 150 && qGreen(p) < 110 && qBlue(p) < 110)
                ++n;
        }
    return n;
}
} // namespace

TEST_F(CurvedTextFixture, NewCurvedTextAndItsFixedSettings)
{
    auto* t = new TKRVCurvedText(&canvas);
    EXPECT_EQ(t->Name(), QStringLiteral("CurvedText1"));
    EXPECT_EQ(t->VAlign(), TKRVTextShape::TVerticalAlign::vaMiddle);
    t->SetVAlign(TKRVTextShape::TVerticalAlign::vaTop);
    EXPECT_EQ(t->VAlign(), TKRVTextShape::TVerticalAlign::vaMiddle);
    EXPECT_FALSE(t->CanEditFill(false));
    EXPECT_FALSE(t->CanEditFill(true));
    EXPECT_EQ(t->BorderWidth(), 0);
    EXPECT_FALSE(t->Fill().IsStored);
    EXPECT_FALSE(t->AutoSize());
    // The panel formats the text but is never shown.
    EXPECT_EQ(t->HtPanel()->Parent(), t->HiddenLayout());
    EXPECT_FALSE(t->HiddenLayout()->Visible());
    EXPECT_FALSE(t->SvgImage()->HitTest());
    // A quadratic curve from the top-left corner, bending towards the
    // bottom-left one, to the bottom-right one.
    ASSERT_NE(dynamic_cast<TPath*>(t->Shape()), nullptr);
    const TPathData& d = static_cast<TPath*>(t->Shape())->Data();
    ASSERT_EQ(d.Count(), 4);
    EXPECT_TRUE(Near(d.Point(0).Point, QPointF(0, 0)));
    EXPECT_TRUE(Near(d.Point(1).Point, QPointF(0, 20.0 / 3)));
    EXPECT_TRUE(Near(d.Point(2).Point, QPointF(10.0 / 3, 10)));
    EXPECT_TRUE(Near(d.Point(3).Point, QPointF(10, 10)));
}

TEST_F(CurvedTextFixture, SvgDocumentOfTheTextOnThePath)
{
    TKRVCurvedText* t =
        NewCurvedText(QStringLiteral("<p style=\"font-family:Arial;font-size:20px;color:#FF0000\">Hello</p>"));
    // The default curve fitted to 300 x 150, with the two corner points,
    // moved by one font size; the picture reaches one font size beyond the
    // object on every side.
    EXPECT_EQ(t->SvgSource(),
              QStringLiteral("<svg width=\"340\" height=\"190\" viewBox=\"0 0 340 190\">\r\n"
                             "<path id=\"mypath\" fill=\"none\" stroke=\"none\" "
                             "d=\"M20,20 M320,170 M20,20 C20,120 120,170 320,170 \" />\r\n"
                             "<text style=\"font-family:'Arial';font-size:20px;fill:#FF0000\">"
                             "<textPath xlink:href=\"#mypath\">Hello</textPath></text></svg>"));
    EXPECT_EQ(t->SvgImage()->BoundsRect(), QRectF(-20, -20, 340, 190));

    struct Case {
        const char* paragraph;
        const char* style;
        const char* anchor;
        const char* offset;
        const char* text;
    };
    const Case cases[] = {
        {"<p style=\"text-align:center;font-size:12px\"><b><i><u>A &amp; B &lt; C</u></i></b></p>",
         "font-family:'Arial';font-size:12px;fill:#000000;font-weight:bold;font-style:italic;"
         "text-decoration:underline",
         "middle", "50%", "A & B < C"},
        {"<p style=\"text-align:right;font-size:10px;color:rgba(0,0,255,0.5)\">x\"y</p>",
         "font-family:'Arial';font-size:10px;fill:#0000FF", "end", "100%", "x\"y"},
        // Font names lose what could end the CSS or its element (the one
        // cleaner of font names), the rest goes into the attribute escaped.
        {"<p style=\"font-family:&quot;A&lt;B&amp;C&quot;;font-size:10px\">t</p>",
         "font-family:'AB&C';font-size:10px;fill:#000000", "", "", "t"},
    };
    for (const Case& c : cases) {
        t->SetHTML(QStringLiteral("<body>") + QString::fromUtf8(c.paragraph) + QStringLiteral("</body>"));
        const TParsedSvg svg = ParseSvg(t->SvgSource());
        EXPECT_EQ(svg.style, QString::fromUtf8(c.style)) << c.paragraph;
        EXPECT_EQ(svg.anchor, QString::fromUtf8(c.anchor)) << c.paragraph;
        EXPECT_EQ(svg.offset, QString::fromUtf8(c.offset)) << c.paragraph;
        EXPECT_EQ(svg.text, QString::fromUtf8(c.text)) << c.paragraph;
    }
}

TEST_F(CurvedTextFixture, GlyphsPlacedByAlignmentOnThePathLength)
{
    // A straight path along the top edge, 300 long.
    TKRVCurvedText* t = NewCurvedText(QStringLiteral("<p style=\"font-size:20px\">Curved</p>"));
    SetPath(t, QStringLiteral("M0,0 L10,0"));
    for (const char* align : {"left", "center", "right"}) {
        t->SetHTML(QStringLiteral("<body><p style=\"font-size:20px;text-align:%1\">Curved</p></body>")
                       .arg(QLatin1String(align)));
        const TTextOnPath& layout = t->SvgImage()->TextLayout();
        const double L = layout.PathLength(), W = layout.TextWidth();
        ASSERT_TRUE(Near(L, 300, 0.01));
        ASSERT_GT(W, 40);
        const double expected = align[0] == 'l' ? 0 : align[0] == 'c' ? (L - W) / 2 : L - W;
        EXPECT_TRUE(Near(layout.StartDistance(), expected, 0.01)) << align;
        const std::vector<TTextOnPathGlyph>& g = layout.Glyphs();
        ASSERT_EQ(g.size(), 6u) << align;
        EXPECT_TRUE(Near(g.front().Distance, expected, 0.01)) << align;
        EXPECT_TRUE(Near(g.back().Distance + g.back().Advance, expected + W, 0.5)) << align;
        for (const TTextOnPathGlyph& glyph : g) {
            EXPECT_TRUE(Near(glyph.Angle, 0, 1e-9));
            // In the picture's coordinates: one font size in from the object.
            EXPECT_TRUE(Near(glyph.Middle, QPointF(20 + glyph.Distance + glyph.Advance / 2, 20), 0.01));
        }
    }
}

TEST_F(CurvedTextFixture, GlyphsFollowTheCurveAndLeaveItAtItsEnds)
{
    TKRVCurvedText* t = NewCurvedText(QStringLiteral("<p style=\"font-size:16px\">along the default curve</p>"));
    const std::vector<TTextOnPathGlyph>& g = t->SvgImage()->TextLayout().Glyphs();
    ASSERT_GT(g.size(), 10u);
    // The curve starts downwards and ends to the right.
    EXPECT_GT(g.front().Angle, 45);
    EXPECT_LT(g.back().Angle, 45);
    for (size_t i = 1; i < g.size(); ++i)
        EXPECT_LE(g[i].Angle, g[i - 1].Angle + 1e-6) << "turning one way only";

    // A text longer than the path: glyphs whose middle is off it are left out.
    TPathData line;
    line.MoveTo(QPointF(0, 0));
    line.LineTo(QPointF(30, 0));
    TTextOnPath layout;
    QFont font;
    font.setPixelSize(20);
    layout.Layout(QStringLiteral("  many   words\r\nhere  "), font, line, TTextOnPathAnchor::Middle, false);
    EXPECT_GT(layout.TextWidth(), 60);
    EXPECT_LT(layout.StartDistance(), 0);
    EXPECT_FALSE(layout.Glyphs().empty());
    EXPECT_LT(layout.Glyphs().size(), QStringLiteral("many words here").size());
    for (const TTextOnPathGlyph& glyph : layout.Glyphs()) {
        const double middle = glyph.Distance + glyph.Advance / 2;
        EXPECT_TRUE(middle >= 0 && middle <= 30);
    }
}

TEST(TextOnPath, PolylineLengthsAcrossFiguresAndClosedOnes)
{
    TPathData p;
    p.SetData(QStringLiteral("M0,0 L30,40 M100,100 L100,110 Z"));
    const TPathPolyline poly(p);
    // 50, then the jump to the second figure adds nothing, 10 down and 10 back.
    EXPECT_TRUE(Near(poly.Length(), 70, 1e-9));
    QPointF at;
    double angle = 0;
    ASSERT_TRUE(poly.PointAt(25, at, angle));
    EXPECT_TRUE(Near(at, QPointF(15, 20), 1e-9));
    EXPECT_TRUE(Near(angle, RadToDeg(std::atan2(40.0, 30.0)), 1e-9));
    ASSERT_TRUE(poly.PointAt(65, at, angle));
    EXPECT_TRUE(Near(at, QPointF(100, 105), 1e-9));
    EXPECT_TRUE(Near(angle, -90, 1e-9));
    EXPECT_FALSE(poly.PointAt(-0.1, at, angle));
    EXPECT_FALSE(poly.PointAt(70.1, at, angle));
    EXPECT_FALSE(TPathPolyline(TPathData()).PointAt(0, at, angle));
}

TEST_F(CurvedTextFixture, TextIsPaintedAlongThePathAndHiddenWhileEditing)
{
    TKRVCurvedText* t = NewCurvedText(
        QStringLiteral("<p style=\"font-size:24px;color:#FF0000;text-align:center\">MMMMMMMM</p>"), 300, 100);
    t->SetPosition(QPointF(50, 60));
    SetPath(t, QStringLiteral("M0,0 L10,0"));
    const QImage img = RenderCanvasPicture(canvas, QSize(400, 200), true);
    // Above the path at the object's top edge (y 60), centred on its length.
    EXPECT_GT(CountRed(img, QRect(150, 36, 100, 24)), 300);
    EXPECT_EQ(CountRed(img, QRect(0, 70, 400, 130)), 0);
    EXPECT_EQ(CountRed(img, QRect(0, 0, 100, 60)), 0) << "centred: nothing at the start of the path";
    // Pictures of the object include the text standing out above it.
    const QRectF painted = t->PaintRect(0, false);
    EXPECT_LT(painted.top(), 45);
    EXPECT_GE(painted.top(), 30);

    t->SetMargins(QMarginsF(5, 5, 5, 5));
    t->SetEditing(true);
    EXPECT_FALSE(t->SvgImage()->Visible());
    EXPECT_EQ(CountRed(RenderCanvasPicture(canvas, QSize(400, 200), true), QRect(0, 0, 400, 200)), 0);
    t->SetEditing(false);
    EXPECT_TRUE(t->SvgImage()->Visible());
    EXPECT_EQ(t->Margins(), QMarginsF());
}

TEST_F(CurvedTextFixture, MinimumHeightAndHitsOnTheWholeRectangle)
{
    TKRVCurvedText* t = NewCurvedText(QStringLiteral("<p>x</p>"), 200, 100);
    t->Stroke().SetKind(TBrushKind::Solid);
    t->Stroke().SetThickness(10);
    t->SetSize(200, 5);
    EXPECT_FLOAT_EQ(t->Height(), 20);
    t->SetSize(200, 100);
    EXPECT_FLOAT_EQ(t->Height(), 100);

    // The curve runs along the left and bottom edges; the top right corner
    // is far from it and still hits.
    EXPECT_TRUE(t->PointInObjectLocal(195, 5));
    EXPECT_TRUE(t->PointInObjectLocal(0, 0));
    EXPECT_FALSE(t->PointInObjectLocal(201, 5));
    EXPECT_FALSE(t->PointInObjectLocal(100, -1));
}
