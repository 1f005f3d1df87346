// The object writer of the SVG export: the group line of each object, its
// fills, strokes, shadows, links, line caps, shapes and nested SVG pictures.
#include "SvgObjectExportFixture.h"

#include "model/AnimationItem.h"
#include "model/KRVAudio.h"
#include "model/KRVCalloutShape.h"
#include "model/KRVLine.h"
#include "model/KRVMarker.h"
#include "model/KRVShadowEffect.h"
#include "model/KRVShape.h"
#include "model/KRVSpotlight.h"
#include "model/KRVSvgImage.h"

namespace {

// A plain rectangle for the tests to change. The outline is switched off because a stroke makes
// the writer inset the rectangle, so without one the exported rect equals the box. The object is
// parented to the slide unless another parent is given.
TKRVMarker* AddBox(TSvgSlide& s, const QString& name, const QRectF& r = QRectF(0, 0, 100, 50),
                   TKRVObject* parent = nullptr)
{
    auto* m = s.Add<TKRVMarker>(name, r, parent);
    m->SetShape(new TRectangle(m));
    m->Stroke().SetKind(TBrushKind::None);
    return m;
}

// Colours hold alpha in the top byte, then red, green and blue, so the default is opaque black.
// The kind has to be set as well, since AddBox turns it to None.
void SetStroke(TKRVObject* o, TStrokeDash dash, float thickness, TAlphaColor color = 0xFF000000)
{
    o->Stroke().SetKind(TBrushKind::Solid);
    o->Stroke().SetDash(dash);
    o->Stroke().SetThickness(thickness);
    o->Stroke().SetColor(color);
}

// An item that fades its object to half opacity. The trigger names the object whose click or hover
// starts it; an empty one stands for the object itself, as the toggle script test shows.
TKRVAnimationItem* AddItem(TKRVObject* o, TAnimationScope scope, const QString& trigger)
{
    auto* item = new TKRVAnimationItem();
    item->Scope = scope;
    item->Kind = TAnimationKind::Opacity;
    item->Value1 = 0.5f;
    item->Trigger = trigger;
    o->AddAnimationItem(item);
    return item;
}

// The position in the canvas list, which the writer uses as the tabindex. An object that is not in
// the list gives the list's length.
int IndexInCanvas(const TSvgSlide& s, const TKRVObject* o)
{
    const auto& list = s.canvas.Components();
    return int(std::find(list.begin(), list.end(), o) - list.begin());
}

} // namespace

// Compares the whole start tag, so a change in the order or spacing of the attributes fails as
// well as a wrong value.
TEST(SvgObjectExport, GroupLineCarriesEveryAttributeInTheFileOrder)
{
    TSvgSlide s;
    TKRVMarker* box = AddBox(s, QStringLiteral("Box"), QRectF(10, 20, 100, 50));
    // Written as -90, the same turn brought down by 360, about (50, 25), the centre of the 100 x
    // 50 box.
    box->SetRotationAngle(270);
    box->SetOpacity(0.5f);
    // Unlike SetVisible(false), this keeps the object in the file and marks it as hidden.
    box->SetDisplay(false);
    // The surrounding spaces are trimmed, the ampersand is escaped, and the result follows the
    // classes the writer adds itself.
    box->SetHtmlClasses(QStringLiteral(" a&b "));
    box->SetShadow(true);
    box->SetHref(QStringLiteral("http://x.example/"));
    box->SetMagnetic(true);
    const QString svg = s.Export();
    EXPECT_EQ(GroupLine(svg, QStringLiteral("Box")),
              QStringLiteral("<g id=\"Box\" class=\"ztoitem marker a&amp;b\" transform=\"translate(10 20) rotate(-90 50 25)\" "
                             "style=\"cursor:auto;--zto-w:100;--zto-h:50;--zto-magnetic:true;\" "
                             "filter=\"url(#Box:dropshadow)\" opacity=\"0.5\" visibility=\"hidden\" role=\"link\" "
                             "tabindex=\"%1\" onclick=\"window.location.href='http://x.example/';\">")
                  .arg(IndexInCanvas(s, box)));

    // Without the editing data the style keeps only the cursor.
    const QString plain = s.Export([](TKRVExporter& e) { e.SetExportKRVAttributes(false); });
    EXPECT_TRUE(GroupLine(plain, QStringLiteral("Box")).contains(QLatin1String(" style=\"cursor:auto\" ")));
}

// SVG applies the rightmost transform first, so the box is scaled, then turned, then moved. With
// scale 2 the 100 x 50 box measures 200 x 100 by the time it turns, which puts the centre at (100,
// 50) and not (50, 25). The angle -200 is written as 160, a full turn more.
TEST(SvgObjectExport, TransformMovesTurnsAboutTheScaledCentreAndScales)
{
    struct Case {
        QPointF pos;
        float angle;
        float scale;
        const char* transform; // empty: no attribute
    };
    const Case cases[] = {
        {{0, 0}, 0, 1, ""},
        {{10, 20}, 270, 1, "translate(10 20) rotate(-90 50 25)"},
        // The model turns about the centre of the scaled box.
        {{5, 0}, -200, 2, "translate(5 0) rotate(160 100 50) scale(2)"},
        {{0, 0}, 0, 0.5f, "scale(0.5)"},
    };
    for (const Case& c : cases) {
        TSvgSlide s;
        TKRVMarker* box = AddBox(s, QStringLiteral("Box"), QRectF(c.pos, QSizeF(100, 50)));
        box->SetRotationAngle(c.angle);
        box->SetScale(QPointF(c.scale, c.scale));
        const QString line = GroupLine(s.Export(), QStringLiteral("Box"));
        const QString expected = QString::fromLatin1(c.transform);
        EXPECT_EQ(Capture(line, QStringLiteral(" transform=\"([^\"]*)\"")), expected) << line.toStdString();
        // Capture gives an empty string both for an empty attribute and for none, so the presence
        // of the attribute is checked apart from its value.
        EXPECT_EQ(line.contains(QLatin1String(" transform=")), !expected.isEmpty()) << line.toStdString();
    }
}

TEST(SvgObjectExport, OpacityHiddenAndAudioObjects)
{
    TSvgSlide s;
    // So close to 1 that it counts as opaque, and the attribute is left out.
    AddBox(s, QStringLiteral("Almost"))->SetOpacity(0.99995f);
    AddBox(s, QStringLiteral("Half"))->SetOpacity(0.5f);
    TKRVMarker* hidden = AddBox(s, QStringLiteral("Hidden"));
    hidden->SetVisible(false);
    // This child is visible itself but must disappear together with its hidden parent.
    AddBox(s, QStringLiteral("Inside"), QRectF(0, 0, 10, 10), hidden);
    // Audio objects are visible here and still get no group.
    s.Add<TKRVAudio>(QStringLiteral("Tune"), QRectF(0, 0, 40, 40));
    const QString svg = s.Export();
    EXPECT_FALSE(GroupLine(svg, QStringLiteral("Almost")).contains(QLatin1String("opacity=")));
    EXPECT_TRUE(GroupLine(svg, QStringLiteral("Half")).contains(QLatin1String(" opacity=\"0.5\"")));
    EXPECT_FALSE(svg.contains(QLatin1String("id=\"Hidden\"")));
    EXPECT_FALSE(svg.contains(QLatin1String("id=\"Inside\"")));
    EXPECT_FALSE(svg.contains(QLatin1String("id=\"Tune\"")));
}

// Each case compares the complete element. A stroke is centred on its path, so the rectangle is
// drawn in by half the thickness to stay within the box: thickness 2 gives x and y of 1 and a size
// of 98 x 48. An alpha of 0x80 is written as an opacity of 0.5, and full alpha gets no opacity
// attribute.
TEST(SvgObjectExport, FillsAndStrokes)
{
    struct Case {
        TFillType fill;
        TAlphaColor fillColor;
        TStrokeDash dash;
        float thickness; // 0: no stroke
        TAlphaColor strokeColor;
        const char* rect;
    };
    // With neither fill nor stroke the rect gets a zero fill opacity instead of no fill; by SVG's
    // default pointer rules such an area still receives clicks. Dots are dashes of length 0 with
    // round caps, so each cap pair draws a disc as wide as the line, here one every 4 units.
    const Case cases[] = {
        {TFillType::None, 0, TStrokeDash::Solid, 0, 0,
         "<rect fill-opacity=\"0\" fill-rule=\"evenodd\" stroke=\"none\" x=\"0\" y=\"0\" width=\"100\" height=\"50\"></rect>"},
        {TFillType::None, 0, TStrokeDash::Solid, 2, 0xFF000000,
         "<rect fill=\"none\" fill-rule=\"evenodd\" stroke-width=\"2\" stroke=\"#000000\" x=\"1\" y=\"1\" width=\"98\" "
         "height=\"48\"></rect>"},
        {TFillType::Color, 0x80FF0000, TStrokeDash::Solid, 0, 0,
         "<rect fill=\"#FF0000\" fill-opacity=\"0.5\" fill-rule=\"evenodd\" stroke=\"none\" x=\"0\" y=\"0\" width=\"100\" "
         "height=\"50\"></rect>"},
        {TFillType::Color, 0xFF00FF00, TStrokeDash::Dash, 2, 0x80000000,
         "<rect fill=\"#00FF00\" fill-rule=\"evenodd\" stroke-width=\"2\" stroke=\"#000000\" stroke-opacity=\"0.5\" "
         "stroke-dasharray=\"6,2\" x=\"1\" y=\"1\" width=\"98\" height=\"48\"></rect>"},
        {TFillType::Color, 0xFF00FF00, TStrokeDash::Dot, 2, 0xFF0000FF,
         "<rect fill=\"#00FF00\" fill-rule=\"evenodd\" stroke-width=\"2\" stroke=\"#0000FF\" stroke-dasharray=\"0,4\" "
         "stroke-linecap=\"round\" x=\"1\" y=\"1\" width=\"98\" height=\"48\"></rect>"},
    };
    for (const Case& c : cases) {
        TSvgSlide s;
        TKRVMarker* box = AddBox(s, QStringLiteral("Box"));
        box->SetFillType(c.fill);
        box->SetFillColor(c.fillColor);
        // At thickness 0 the outline stays at None, as AddBox left it, which the expected
        // stroke="none" relies on.
        if (c.thickness > 0)
            SetStroke(box, c.dash, c.thickness, c.strokeColor);
        const QStringList body = GroupBody(s.Export(), QStringLiteral("Box"));
        ASSERT_EQ(body.size(), 1);
        EXPECT_EQ(body[0], QString::fromLatin1(c.rect));
    }
    // A shape without an outline of its own (as the gallery's effect
    // regions) is drawn as its rectangle, as our renderer draws it.
    {
        TSvgSlide s;
        auto* region = s.Add<TKRVShape>(QStringLiteral("Region"), QRectF(0, 0, 100, 50));
        // The case depends on a new shape object having no outline, so the test stops here if that
        // ever changes.
        ASSERT_EQ(region->Shape(), nullptr);
        region->SetFillType(TFillType::Color);
        region->SetFillColor(0xFF00FF00);
        region->Stroke().SetKind(TBrushKind::None);
        const QStringList body = GroupBody(s.Export(), QStringLiteral("Region"));
        ASSERT_EQ(body.size(), 1);
        EXPECT_EQ(body[0], QStringLiteral("<rect fill=\"#00FF00\" fill-rule=\"evenodd\" stroke=\"none\" x=\"0\" y=\"0\" "
                                          "width=\"100\" height=\"50\"></rect>"));
    }
    // A blur region that was never painted (out of sight, or a document
    // exported without being shown) still stores the blurred picture of what
    // lies below it, not a transparent fill that would leave it readable.
    {
        TSvgSlide s;
        // This one is added first so that the blur region has something beneath it to take its
        // picture from.
        auto* below = s.Add<TKRVShape>(QStringLiteral("Below"), QRectF(0, 0, 100, 50));
        below->SetFillType(TFillType::Color);
        below->SetFillColor(0xFFFF0000);
        auto* region = s.Add<TKRVShape>(QStringLiteral("Region"), QRectF(10, 10, 60, 30));
        region->SetFillType(TFillType::EffectBlur);
        region->SetFillEffectSize(8);
        region->Stroke().SetKind(TBrushKind::None);
        // Nothing has painted the canvas up to here, so the export itself has to produce the
        // blurred picture. It is stored as a pattern under the region's name, and the region's
        // fill refers to it.
        const QString svg = s.Export();
        const QStringList body = GroupBody(svg, QStringLiteral("Region"));
        ASSERT_EQ(body.size(), 1);
        EXPECT_TRUE(body[0].contains(QStringLiteral("fill=\"url(#Region:pattern)\""))) << body[0].toStdString();
        EXPECT_TRUE(svg.contains(QStringLiteral("<pattern id=\"Region:pattern\""))) << svg.toStdString();
    }

    // Gradients go to the definitions, under the object's name; a radial
    // one starts at the centre, which shows the second colour.
    TSvgSlide s;
    TKRVMarker* g = AddBox(s, QStringLiteral("Grad"));
    g->SetFillType(TFillType::GradientRadial);
    g->SetFillColor(0xFFFF0000);
    // The second colour goes to offset 0% and the first to 100%. Its alpha of 0x80 becomes the
    // stop opacity of 0.5 and is not written on the rect.
    g->SetFillColor2(0x800000FF);
    const QString svg = s.Export();
    EXPECT_TRUE(svg.contains(QLatin1String(
        "<radialGradient id=\"Grad:gradient\" cx=\"50%\" cy=\"50%\" r=\"50%\" fx=\"50%\" fy=\"50%\"><stop offset=\"0%\" "
        "style=\"stop-color:#0000FF;stop-opacity:0.5\"></stop><stop offset=\"100%\" "
        "style=\"stop-color:#FF0000;stop-opacity:1\"></stop></radialGradient>")));
    EXPECT_TRUE(GroupBody(svg, QStringLiteral("Grad"))[0].startsWith(QLatin1String("<rect fill=\"url(#Grad:gradient)\"")));
}

// Both the dotted stroke and the callout's path could bring a line cap, and an attribute written
// twice makes the XML malformed. The body is a path and not a rect, although the callout's shape
// is a rectangle.
TEST(SvgObjectExport, DottedCalloutWritesRoundCapsOnce)
{
    TSvgSlide s;
    auto* c = s.Add<TKRVCalloutShape>(QStringLiteral("Call"), QRectF(20, 20, 200, 100));
    c->SetShape(new TRectangle(c));
    SetStroke(c, TStrokeDash::Dot, 2);
    // Lies outside the 200 x 100 callout; the style stores the point with the same numbers.
    c->SetPointerPoint(0, QPointF(250, 150));
    const QString svg = s.Export();
    const QStringList body = GroupBody(svg, QStringLiteral("Call"));
    ASSERT_FALSE(body.isEmpty());
    EXPECT_TRUE(body[0].startsWith(QLatin1String("<path "))) << body[0].toStdString();
    EXPECT_EQ(body[0].count(QLatin1String("stroke-linecap=")), 1) << body[0].toStdString();
    EXPECT_TRUE(body[0].contains(QLatin1String("stroke-dasharray=\"0,4\"")));
    const QString line = GroupLine(svg, QStringLiteral("Call"));
    EXPECT_TRUE(line.contains(QLatin1String("--zto-pointers:250,150;--zto-callouttype:rectangle;--zto-rx:0;--zto-ry:0;")))
        << line.toStdString();
}

// A link passes through two layers: first it is escaped as a string inside a script, then the
// script is escaped as an attribute value. A quote in the address therefore becomes a backslash
// and a quote, and then a backslash and &apos;. Reversing the order would let the XML parser turn
// the entity back into a bare quote that ends the string early.
TEST(SvgObjectExport, LinksAreEscapedAsScriptStringsThenForXml)
{
    struct Case {
        const char* href;
        const char* target;
        const char* title;
        const char* onclick;
    };
    // Without a target the page itself moves on, a named target opens a window, and _LightBox
    // calls a function with the slide's 800 x 600 size. Line breaks and U+2028 are escaped because
    // a raw one can end a script string. An address that starts with javascript:, in upper or
    // lower case, is already code, so it gets the XML escaping alone, and a closing semicolon if
    // it lacks one.
    const Case cases[] = {
        {"http://a/?q='x'&y=\"z\"<w>,v", "", "",
         "window.location.href='http://a/?q=\\&apos;x\\&apos;&amp;y=\\&quot;z\\&quot;&lt;w&gt;,v';"},
        {"http://a/b\\c", "_blank", "", "window.open('http://a/b\\\\c','_blank');"},
        {"http://a/\r\n\u2028</script>", "it's", "", "window.open('http://a/\\r\\n\\u2028&lt;\\/script&gt;','it\\&apos;s');"},
        {"http://v/", "_LightBox", "Don't \"quote\"", "ztoShowLightbox('http://v/',800,600,'Don\\&apos;t \\&quot;quote\\&quot;');"},
        {"JavaScript:alert(1)", "", "", "alert(1);"},
        {"javascript:a&&b<c;", "", "", "a&amp;&amp;b&lt;c;"},
        {"jAvAsCrIpT:go(\"x\"); ", "", "", "go(&quot;x&quot;); "},
    };
    for (const Case& c : cases) {
        TSvgSlide s;
        TKRVMarker* box = AddBox(s, QStringLiteral("Link"));
        box->SetHref(QString::fromUtf8(c.href));
        box->SetHrefTarget(QString::fromUtf8(c.target));
        box->SetHrefTitle(QString::fromUtf8(c.title));
        const QString svg = s.Export();
        EXPECT_EQ(Capture(GroupLine(svg, QStringLiteral("Link")), QStringLiteral(" onclick=\"([^\"]*)\"")),
                  QString::fromUtf8(c.onclick))
            << c.href;
        // The lightbox function is written just for the file that calls it. The target is wrapped
        // in a QByteArray to compare the text; two bare char pointers would compare addresses.
        EXPECT_EQ(svg.contains(QLatin1String("function ztoShowLightbox(")), QByteArray(c.target) == "_LightBox");
        // Catches escaping mistakes that the pattern above would miss. The result is -1 when
        // xmllint cannot be run, so that fails here too.
        EXPECT_EQ(XmlLint(s.bytes), 0) << c.href;
    }
}

// The script is written on the trigger's group, not on the animated object's. A triggers itself,
// so its toggle joins the link in a single onclick, after the address. B is triggered by C, so C's
// group carries the script that toggles a class on B.
TEST(SvgObjectExport, ToggleScriptsFollowTheLinkAndHoverNeedsNoLink)
{
    TSvgSlide s;
    TKRVMarker* a = AddBox(s, QStringLiteral("A"));
    a->SetHref(QStringLiteral("http://a/"));
    AddItem(a, TAnimationScope::Click, QString());
    TKRVMarker* b = AddBox(s, QStringLiteral("B"));
    // C does not exist yet at this point; the trigger is a name, and the export matches it to the
    // object.
    AddItem(b, TAnimationScope::Hover, QStringLiteral("C"));
    AddBox(s, QStringLiteral("C"));
    const QString svg = s.Export();

    const QString lineA = GroupLine(svg, QStringLiteral("A"));
    EXPECT_TRUE(lineA.contains(
        QLatin1String(" onclick=\"window.location.href='http://a/';ztoToggleClass(&apos;A&apos;,&apos;A-click&apos;);\">")))
        << lineA.toStdString();
    EXPECT_TRUE(lineA.contains(QLatin1String("style=\"cursor:auto;")));

    const QString lineC = GroupLine(svg, QStringLiteral("C"));
    // The class name is made of the trigger's name and the scope. Entering and leaving run the
    // same toggle, so the second call undoes the first.
    EXPECT_TRUE(lineC.contains(QLatin1String(" onmouseenter=\"ztoToggleClass(&apos;B&apos;,&apos;C-hover&apos;);\" "
                                             "onmouseleave=\"ztoToggleClass(&apos;B&apos;,&apos;C-hover&apos;);\">")))
        << lineC.toStdString();
    for (const char* absent : {"role=", "tabindex=", "onclick="})
        EXPECT_FALSE(lineC.contains(QLatin1String(absent))) << absent << " in " << lineC.toStdString();
    // The default cursor is written only for groups that react to the pointer.
    EXPECT_TRUE(lineC.contains(QLatin1String("style=\"cursor:auto;")));
    // B is animated but does not react to the pointer itself, so its group must not set a cursor.
    EXPECT_FALSE(GroupLine(svg, QStringLiteral("B")).contains(QLatin1String("cursor:")));
}

// The expected filter blurs the object's alpha, moves it, colours it, halves its alpha and draws
// the object on top. The first merge node names no input and so takes the result of the step
// before, which is the shadow.
TEST(SvgObjectExport, ShadowFilterHalvesTheAlphaAndTintsOnlyColouredShadows)
{
    TSvgSlide s;
    TKRVMarker* red = AddBox(s, QStringLiteral("Red"));
    red->SetShadow(true);
    // The blurred alpha has zero in its colour channels, so each discrete table yields its first
    // entry: 1, 0 and 0, which is this red.
    red->ShadowEffect()->SetShadowColor(0xFFFF0000);
    red->ShadowEffect()->SetSoftness(0.5f);
    red->ShadowEffect()->SetDistance(10);
    // Directions run clockwise from the right, as y grows downwards: 90 degrees at distance 10
    // gives an offset of (0, 10).
    red->ShadowEffect()->SetDirection(90);
    TKRVMarker* black = AddBox(s, QStringLiteral("Black"));
    black->SetShadow(true);
    const QString svg = s.Export();
    EXPECT_TRUE(svg.contains(QLatin1String(
        "<filter id=\"Red:dropshadow\" x=\"-20%\" y=\"-20%\" width=\"200%\" height=\"200%\"><feGaussianBlur "
        "in=\"SourceAlpha\" stdDeviation=\"6\" /><feOffset dx=\"0\" dy=\"10\" /><feComponentTransfer><feFuncR "
        "type=\"discrete\" tableValues=\"1 1 0 0\" /><feFuncG type=\"discrete\" tableValues=\"0 1 0 0\" /><feFuncB "
        "type=\"discrete\" tableValues=\"0 1 0 0\" /><feFuncA type=\"linear\" slope=\"0.5\"/></feComponentTransfer><feMerge>"
        "<feMergeNode /><feMergeNode in=\"SourceGraphic\" /></feMerge></filter>")))
        << svg.toStdString();
    // The lazy match stops at the first closing tag, so a tint in the red object's filter cannot
    // be mistaken for one here. The dot does not match line breaks, so the filter has to stand on
    // one line.
    const QString blackFilter = Capture(svg, QStringLiteral("(<filter id=\"Black:dropshadow\".*?</filter>)"));
    ASSERT_FALSE(blackFilter.isEmpty());
    EXPECT_FALSE(blackFilter.contains(QLatin1String("feFuncR")));

    // The same slide without shadows: neither the filters nor the references to them may remain,
    // since the word occurs in both.
    const QString none = s.Export([](TKRVExporter& e) { e.SetExportShadows(false); });
    EXPECT_FALSE(none.contains(QLatin1String("dropshadow")));
}

TEST(SvgObjectExport, LinesWriteTheirCapsFilledWithTheLineColour)
{
    TSvgSlide s;
    auto* line = s.Add<TKRVLine>(QStringLiteral("Ln"), QRectF(10, 10, 200, 2));
    SetStroke(line, TStrokeDash::Solid, 3, 0xFF336699);
    line->SetStartCap(TKRVLine::TLineCap::lcArrow);
    line->SetStartCapSize(TKRVLine::TLineCapSize::lcsSmall);
    line->SetEndCap(TKRVLine::TLineCap::lcCircle);
    // Brings the path up to date with the caps set above before the export writes it.
    line->UpdatePath();
    const QString svg = s.Export();
    EXPECT_TRUE(GroupLine(svg, QStringLiteral("Ln"))
                    .contains(QLatin1String("--zto-linetype:curved;--zto-startcap:arrow;--zto-startcapsize:normal;"
                                            "--zto-endcap:circle;--zto-endcapsize:small;")));
    const QStringList body = GroupBody(svg, QStringLiteral("Ln"));
    // The line itself comes first, followed by one path for each of the two caps. The caps are
    // filled with the stroke colour and have no outline of their own, so they do not grow by the
    // line's thickness.
    ASSERT_EQ(body.size(), 3);
    EXPECT_TRUE(body[0].startsWith(
        QLatin1String("<path fill=\"none\" stroke-width=\"3\" stroke=\"#336699\" stroke-linecap=\"square\" d=\"M")));
    for (int i : {1, 2})
        EXPECT_TRUE(body[i].startsWith(QLatin1String("<path fill=\"#336699\" stroke=\"none\" d=\"M"))) << i;
}

// Both rounds use the same rectangle class, so the written type has to come from the radius: 0
// gives rectangle and 5 gives roundrect. The centre and size are written with the numbers they
// were set to.
TEST(SvgObjectExport, SpotlightTypeFollowsTheCornerRadius)
{
    for (float radius : {0.0f, 5.0f}) {
        TSvgSlide s;
        auto* spot = s.Add<TKRVSpotlight>(QStringLiteral("Spot"), QRectF(0, 0, 400, 300));
        auto* r = new TRectangle(spot);
        r->SetXRadius(radius);
        r->SetYRadius(radius);
        spot->SetShape(r);
        spot->SetSpotlightCenter(QPointF(200, 150));
        spot->SetSpotlightSize(QPointF(50, 40));
        const QString line = GroupLine(s.Export(), QStringLiteral("Spot"));
        EXPECT_TRUE(line.contains(QStringLiteral("--zto-spotlighttype:%1;--zto-center:200,150;--zto-size:50,40;")
                                      .arg(radius == 0 ? QLatin1String("rectangle") : QLatin1String("roundrect"))))
            << line.toStdString();
    }
}

// A nested picture is fitted to its object through width, height and viewBox. One without a
// viewBox gets it from its own size: a 40 x 20 drawing in an 80 x 40 object is given 0 0 40 20 and
// so appears at twice its size. One that has a viewBox keeps it, and must not receive a second.
TEST(SvgObjectExport, NestedSvgKeepsItsNamespacesAndGetsAViewBoxWhenItHasNone)
{
    TSvgSlide s;
    auto* without = s.Add<TKRVSvgImage>(QStringLiteral("Plain"), QRectF(0, 0, 80, 40));
    ASSERT_TRUE(without->LoadFromData("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:foo=\"urn:foo\" width=\"40\" "
                                      "height=\"20\" foo:bar=\"1\"><rect width=\"40\" height=\"20\" fill=\"blue\"/></svg>",
                                      QStringLiteral("plain.svg")));
    // Set after loading, so that the expected 80 x 40 does not depend on what the load made of the
    // size.
    without->SetSize(80, 40);
    auto* with = s.Add<TKRVSvgImage>(QStringLiteral("Boxed"), QRectF(0, 0, 80, 40));
    ASSERT_TRUE(with->LoadFromData("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 5\" width=\"10\" "
                                   "height=\"5\"><rect width=\"10\" height=\"5\"/></svg>",
                                   QStringLiteral("boxed.svg")));
    with->SetSize(80, 40);
    // A file in another encoding is copied as the UTF-8 text it shows.
    auto* latin = s.Add<TKRVSvgImage>(QStringLiteral("Latin"), QRectF(0, 0, 80, 40));
    // The two escaped bytes are ISO-8859-1 letters and are not valid UTF-8, so copying the file
    // byte for byte would break the export. The literal is split before the e because a hex escape
    // takes in every hex digit that follows it.
    ASSERT_TRUE(latin->LoadFromData("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                    "width=\"10\" height=\"5\"><title>Gr\xFC\xDF" "e</title><rect width=\"10\" height=\"5\"/></svg>",
                                    QStringLiteral("latin.svg")));
    const QString svg = s.Export();
    // The XML declaration must be gone, as it is allowed only at the very start of a document.
    EXPECT_TRUE(GroupBody(svg, QStringLiteral("Latin")).value(0).startsWith(QLatin1String("<svg ")));
    const QStringList plain = GroupBody(svg, QStringLiteral("Plain"));
    ASSERT_FALSE(plain.isEmpty());
    // The size attributes are taken out of their old place and written anew after the others,
    // while the foo namespace stays because foo:bar needs it.
    EXPECT_EQ(plain[0], QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:foo=\"urn:foo\" foo:bar=\"1\" "
                                       "width=\"80\" height=\"40\" viewBox=\"0 0 40 20\"><rect width=\"40\" height=\"20\" "
                                       "fill=\"blue\"/></svg>"));
    const QStringList boxed = GroupBody(svg, QStringLiteral("Boxed"));
    ASSERT_FALSE(boxed.isEmpty());
    EXPECT_EQ(Capture(boxed[0], QStringLiteral("viewBox=\"([^\"]*)\"")), QStringLiteral("0 0 10 5"));
    EXPECT_EQ(boxed[0].count(QLatin1String("viewBox=")), 1);
    EXPECT_TRUE(s.notifications.isEmpty());
    EXPECT_EQ(XmlLint(s.bytes), 0);
}

// Script can sit in many places, and each one here calls alert with its own number, so a failure
// shows which got through: an event attribute on the root, script elements in both cases, a link
// with a leading space and an encoded tab inside its scheme, a mixed-case event attribute, an
// animation that sets a link, and a frame inside a foreignObject.
TEST(SvgObjectExport, NestedSvgLeavesScriptsOut)
{
    TSvgSlide s;
    auto* svgPicture = s.Add<TKRVSvgImage>(QStringLiteral("Hostile"), QRectF(0, 0, 50, 50));
    ASSERT_TRUE(svgPicture->LoadFromData(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"10\" "
        "height=\"10\" onload=\"alert(1)\"><script>alert(2)</script><SCRIPT type=\"text/javascript\">alert(22)</SCRIPT>"
        "<a xlink:href=\" java&#x09;script:alert(3)\"><rect width=\"10\" height=\"10\" OnClick=\"alert(4)\"/></a>"
        "<set attributeName=\"href\" to=\"javascript:alert(6)\"/>"
        "<foreignObject><iframe xmlns=\"http://www.w3.org/1999/xhtml\" srcdoc=\"&lt;script&gt;alert(5)&lt;/script&gt;\"/>"
        "</foreignObject><circle r=\"3\" fill=\"green\"/></svg>",
        QStringLiteral("hostile.svg")));
    const QString svg = s.Export();
    EXPECT_FALSE(svg.contains(QLatin1String("alert"))) << svg.toStdString();
    // The drawing around the removed parts has to survive, so dropping the whole picture would not
    // pass.
    EXPECT_TRUE(svg.contains(QLatin1String("<circle r=\"3\" fill=\"green\"/>")));
    // One message names the file, however many parts were taken out of it.
    EXPECT_EQ(s.notifications.size(), 1);
    EXPECT_TRUE(s.notifications.value(0).contains(QLatin1String("hostile.svg")));
    EXPECT_EQ(XmlLint(s.bytes), 0);
}

// Entities are declared in a DOCTYPE, which may stand only before the root element. Nested in
// another file the declarations would be lost and the references undefined, so the picture is
// drawn and embedded as a PNG, and a notification says so.
TEST(SvgObjectExport, NestedSvgDeclaringEntitiesIsEmbeddedAsAPicture)
{
    TSvgSlide s;
    auto* svgPicture = s.Add<TKRVSvgImage>(QStringLiteral("Entities"), QRectF(0, 0, 30, 20));
    ASSERT_TRUE(svgPicture->LoadFromData("<?xml version=\"1.0\"?>\n<!DOCTYPE svg [<!ENTITY ns_svg "
                                         "\"http://www.w3.org/2000/svg\"><!ENTITY fill \"red\">]>\n<svg xmlns=\"&ns_svg;\" "
                                         "width=\"30\" height=\"20\"><rect width=\"30\" height=\"20\" fill=\"&fill;\"/></svg>",
                                         QStringLiteral("entities.svg")))
        << svgPicture->LoadError().toStdString();
    svgPicture->SetSize(30, 20);
    const QString svg = s.Export();
    const QStringList body = GroupBody(svg, QStringLiteral("Entities"));
    ASSERT_FALSE(body.isEmpty());
    // The PNG sits in a nested svg of the object's size, so the group holds the same kind of
    // element as for other SVG pictures.
    EXPECT_TRUE(body[0].startsWith(QLatin1String("<svg width=\"30\" height=\"20\" viewBox=\"0 0 30 20\"><image width=\"30\" "
                                                 "height=\"20\" preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64,")))
        << body[0].toStdString();
    EXPECT_FALSE(svg.contains(QLatin1String("&ns_svg;")));
    EXPECT_EQ(s.notifications.size(), 1);

    // The picture is the drawing at the multiplier's size: red.
    const QByteArray png = QByteArray::fromBase64(Capture(body[0], QStringLiteral("base64,([^\"]*)\"")).toLatin1());
    QImage image;
    ASSERT_TRUE(image.loadFromData(png));
    // The object is 30 x 20 and Export sets a multiplier of 4 by default, which gives 120 x 80.
    EXPECT_EQ(image.size(), QSize(120, 80));
    // The middle pixel is red only if the fill entity was resolved when the picture was drawn.
    EXPECT_EQ(image.pixel(60, 40), qRgb(255, 0, 0));
    EXPECT_EQ(XmlLint(s.bytes), 0);
}
