// The SVG reader on small hand-written documents: recognition, the canvas
// frame, the style scanner, transforms, strokes, gradients, paths, links,
// animation lists, shadows and the structure rules.
#include "SvgRead.h"
#include "TestSupport.h"
#include "files/SvgReading.h"
#include "model/AnimationItem.h"
#include "model/KRVCustomShape.h"
#include "model/KRVGroup.h"
#include "model/KRVShadowEffect.h"
#include "model/KRVShape.h"
#include "model/ShapeControls.h"

#include <QBuffer>
#include <cmath>
#include <pugixml.hpp>

namespace {

// The class comes first in the parameters but the id fills %1, so swapping the two arguments still
// builds valid markup with the wrong id. One arg() call fills all four places, which lets inner
// hold the result of another Group call.
QString Group(const QString& cls, const QString& id, const QString& attributes, const QString& inner)
{
    return QStringLiteral("<g id=\"%1\" class=\"%2\" %3>%4</g>").arg(id, cls, attributes, inner);
}

} // namespace

TEST(SvgReadAnchors, StyleScannerTakesTheFirstOccurrence)
{
    // The name is matched as plain text, so "fill" already hits the start of "fill-opacity". The
    // value is what follows that declaration's colon, 0.5, and the later colour is not reached.
    // The order of declarations in a style therefore matters.
    EXPECT_EQ(GetCSSValue(QStringLiteral("fill-opacity:0.5;fill:#ff0000"), QStringLiteral("fill")), QStringLiteral("0.5"));
    // The name is found regardless of case, and the quotes around the value are dropped while the
    // space inside stays.
    EXPECT_EQ(GetCSSValue(QStringLiteral("FONT-FAMILY:\"Arial Black\";x:1"), QStringLiteral("font-family")),
              QStringLiteral("Arial Black"));
    // The third argument comes back when the name does not occur at all.
    EXPECT_EQ(GetCSSValue(QStringLiteral("a:1"), QStringLiteral("b"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    EXPECT_EQ(GetCSSValue(QStringLiteral("--zto-w:120;fill-opacity:0.5"), QStringLiteral("--zto-w")), QStringLiteral("120"));
}

TEST(SvgReadAnchors, TransformFunctions)
{
    pugi::xml_document doc;
    doc.load_string("<g transform=\"translate(10 20) scale(2)\"/>");
    const pugi::xml_node g = doc.first_child();
    EXPECT_EQ(ReadTransformFunction(g, "translate", QPointF()), QPointF(10, 20));
    // A single number counts for both axes, so scale(2) gives (2, 2).
    EXPECT_EQ(ReadTransformFunction(g, "scale", QPointF(1, 1)), QPointF(2, 2));
    // The list holds no rotate, so the caller's default returns unchanged. The odd value 7 tells
    // it apart from a zero point or a scale of 1.
    EXPECT_EQ(ReadTransformFunction(g, "rotate", QPointF(7, 7)), QPointF(7, 7));
    // Loading again destroys the old tree and leaves g dangling, so the node is fetched anew
    // below. The angle is the first number of rotate(30 50 50) and arrives in x.
    doc.load_string("<g transform=\"rotate(30 50 50)\"/>");
    EXPECT_EQ(ReadTransformFunction(doc.first_child(), "rotate", QPointF()).x(), 30);
}

TEST(SvgReadAnchors, LinksAreStringLiterals)
{
    struct TCase {
        const char* OnClick;
        const char* Href;
        const char* Target;
    };
    // Arguments are split as string literals, not at every comma: 'a,b\'c\\d"e' is one address and
    // unescapes to a,b'c\d"e. A ztoToggleClass call after the link is left out of the address.
    // Script that is not a known link form keeps its text behind "javascript:", and so does a
    // literal without its closing quote. The lightbox call gives its first argument as the address
    // and "_lightbox" as the target, and empty input leaves both results empty.
    const TCase cases[] = {
        {"window.open('page.html','_blank');", "page.html", "_blank"},
        {"doIt();ztoToggleClass('a','b-click');", "javascript:doIt();", ""},
        {"window.location.href='a,b\\'c\\\\d\"e';", "a,b'c\\d\"e", ""},
        {"window.open('x.html?a=1,2','top,1');ztoToggleClass('a','b');", "x.html?a=1,2", "top,1"},
        {"ztoShowLightbox('v,1.mp4',640,480,'it\\'s, a title');", "v,1.mp4", "_lightbox"},
        {"javascript:window.location.href='q.html';", "q.html", ""},
        {"window.location.href='unterminated", "javascript:window.location.href='unterminated", ""},
        {"", "", ""},
    };
    for (const TCase& c : cases) {
        QString href, target;
        ParseOnClick(QString::fromUtf8(c.OnClick), href, target);
        EXPECT_EQ(href, QString::fromUtf8(c.Href)) << c.OnClick;
        EXPECT_EQ(target, QString::fromUtf8(c.Target)) << c.OnClick;
    }
}

TEST(SvgReadAnchors, Recognition)
{
    {
        TSvgReadCanvas read;
        // The root has a width in percent and no height, so neither gives a pixel size and the
        // canvas takes 800 by 600.
        ASSERT_TRUE(read.ReadText(EditableSvg(QString(), QString(), QStringLiteral("width=\"100%\""))));
        EXPECT_EQ(read.canvas.Width(), 800);
        EXPECT_EQ(read.canvas.Height(), 600);
        ASSERT_NE(read.Slide(), nullptr);
        EXPECT_EQ(read.Slide()->Name(), QStringLiteral("slide1"));
        // The slide is centred on the origin, so its corner lies at minus half the size: -800 / 2
        // and -600 / 2.
        EXPECT_EQ(read.Slide()->Position(), QPointF(-400, -300));
    }
    {
        // An empty editing namespace is no editable SVG: the text form
        // reads nothing.
        TSvgReadCanvas read;
        EXPECT_FALSE(read.ReadText(QStringLiteral("<svg xmlns:zto=\"\" width=\"10\" height=\"10\"/>")));
        EXPECT_TRUE(read.canvas.Frames().empty());
    }
}

TEST(SvgReadAnchors, BrokenXmlLeavesTheCanvas)
{
    TSvgReadCanvas read;
    // A good document goes in first, so that the failed reads below have an object they could
    // wrongly remove.
    ASSERT_TRUE(read.ReadText(EditableSvg(Group("ztoitem shape", "keep", "", "<rect fill=\"#FF0000\"/>"))));
    // The g element is still open when svg closes. The read must fail before the old content is
    // cleared, and must leave a reason in ErrorString.
    EXPECT_FALSE(read.ReadText(QStringLiteral("<svg xmlns:zto=\"x\"><g></svg>")));
    EXPECT_FALSE(read.reader->ErrorString().isEmpty());
    EXPECT_NE(read.Object("keep"), nullptr);
    // A file that cannot be opened follows the same rule as broken XML: false, and the canvas as
    // it was.
    EXPECT_FALSE(read.reader->LoadFromSVG(QStringLiteral("/nonexistent/folder/file.svg")));
    EXPECT_NE(read.Object("keep"), nullptr);
}

TEST(SvgReadAnchors, FrameAttributes)
{
    TSvgReadCanvas read;
    // The namespace value is just "z": any of the non-empty values used in these tests marks the
    // file as editable. The style element mixes plain text with a CDATA section, and both parts
    // must arrive in the CSS in document order.
    ASSERT_TRUE(read.ReadText(
        QStringLiteral("<svg xmlns:zto=\"z\" width=\"320\" height=\"200\" style=\"background-color:#102030;"
                       "--zto-autosize:true\"><style>.a{}<![CDATA[.b{}]]></style><title>T</title><desc>D</desc></svg>")));
    EXPECT_EQ(read.canvas.Width(), 320);
    // The colour has no alpha of its own, so #102030 becomes opaque with FF in the top byte.
    EXPECT_EQ(read.canvas.BackgroundColor(), 0xFF102030u);
    EXPECT_TRUE(read.canvas.Config().AutosizeOnSave);
    EXPECT_EQ(read.canvas.CSS().join(QString()), QStringLiteral(".a{}.b{}"));
    EXPECT_EQ(read.canvas.Config().MetaTitle, QStringLiteral("T"));
    EXPECT_EQ(read.canvas.Config().MetaDescription, QStringLiteral("D"));
}

TEST(SvgReadAnchors, StrokesGradientsAndPaths)
{
    // The direction comes from the vector between the end points, in degrees with y pointing down.
    // g1 runs from y 100% to 0%, which is upwards and gives 270; g2 runs from 0% to 100% and gives
    // 90, although it has no stops.
    const QString defs = QStringLiteral(
        "<linearGradient id=\"g1\" x1=\"0%\" y1=\"100%\" x2=\"0%\" y2=\"0%\"><stop style=\"stop-color:#FF0000\"/>"
        "<stop style=\"stop-color:#0000FF;stop-opacity:0.5\"/></linearGradient>"
        "<linearGradient id=\"g2\" x1=\"50%\" y1=\"0%\" x2=\"50%\" y2=\"100%\"></linearGradient>");
    TSvgReadCanvas read;
    // The dash pattern is judged against the stroke width. At width 2, "6,2" is three widths on
    // and one off, a dash with flat caps, while "2,2" is one width each way, a dot with round
    // caps. No rectangle names a cap, so the cap follows from the pattern. The single number "4"
    // leaves the stroke solid.
    ASSERT_TRUE(read.ReadText(EditableSvg(
        Group("ztoitem shape", "dash", "", "<rect stroke=\"#00FF00\" stroke-width=\"2\" stroke-dasharray=\"6,2\" fill=\"url(#g1)\"/>")
            + Group("ztoitem shape", "dot", "", "<rect stroke=\"#00FF00\" stroke-width=\"2\" stroke-dasharray=\"2,2\" fill=\"url(#g2)\"/>")
            + Group("ztoitem shape", "solid", "", "<rect stroke=\"#00FF00\" stroke-dasharray=\"4\" fill=\"url(#missing)\"/>")
            + Group("ztoitem shape", "moves", "", "<path d=\"M0,0 M200,100 M10,10 L50,50 \"/>")
            + Group("ztoitem shape", "whole", "", "<path d=\"M0,0 L5,5\"/>"),
        defs)));
    auto* dash = read.Object<TKRVCustomShape>("dash");
    auto* dot = read.Object<TKRVCustomShape>("dot");
    auto* solid = read.Object<TKRVCustomShape>("solid");
    ASSERT_TRUE(dash && dot && solid);
    EXPECT_EQ(dash->Stroke().Dash(), TStrokeDash::Dash);
    EXPECT_EQ(dash->Stroke().Cap(), TStrokeCap::Flat);
    EXPECT_EQ(dot->Stroke().Dash(), TStrokeDash::Dot);
    EXPECT_EQ(dot->Stroke().Cap(), TStrokeCap::Round);
    EXPECT_EQ(solid->Stroke().Dash(), TStrokeDash::Solid);
    EXPECT_EQ(dash->FillType(), TFillType::GradientLinear);
    EXPECT_EQ(dash->FillGradientDirection(), 270);
    EXPECT_EQ(dash->FillColor(), 0xFFFF0000u);
    // The opacity of 0.5 goes into the alpha byte: 0.5 * 255 is 127.5, which rounds to 128 or
    // 0x80.
    EXPECT_EQ(dash->FillColor2(), 0x800000FFu);
    EXPECT_EQ(dot->FillGradientDirection(), 90);
    // A fill that refers to an id not among the definitions turns into no fill, and the object
    // itself is still read.
    EXPECT_EQ(solid->FillType(), TFillType::None);

    // Gives the bounds of the path data. A shape that is not a path yields an empty rectangle,
    // which matches neither expected value.
    auto pathText = [&](const char* name) {
        auto* p = dynamic_cast<TPath*>(read.Object<TKRVCustomShape>(name)->Shape());
        return p ? p->Data().GetBounds() : QRectF();
    };
    // The two leading moves to (0, 0) and (200, 100) draw nothing and must not widen the bounds,
    // which start at the last move before the line. In the next case the line starts at the first
    // move, so the origin counts.
    EXPECT_EQ(pathText("moves"), QRectF(QPointF(10, 10), QPointF(50, 50)));
    EXPECT_EQ(pathText("whole"), QRectF(QPointF(0, 0), QPointF(5, 5)));
}

TEST(SvgReadAnchors, AnimationLists)
{
    TSvgReadCanvas read;
    ASSERT_TRUE(read.ReadText(EditableSvg(
        Group("ztoitem shape", "a", "style=\"--zto-ani:H,0.3,0,0,0,scale(1.2 1.2 repeat),I,1,0,0,0,,C,0.5,0,0,show()\"",
              "<rect/>"))));
    auto* obj = read.Object("a");
    ASSERT_NE(obj, nullptr);
    const auto& items = obj->AnimationStack();
    ASSERT_EQ(items.size(), 3u);
    const TKRVAnimationItem* hover = obj->GetAnimationItem(TAnimationScope::Hover);
    const TKRVAnimationItem* in = obj->GetAnimationItem(TAnimationScope::FrameIn);
    const TKRVAnimationItem* click = obj->GetAnimationItem(TAnimationScope::Click);
    ASSERT_TRUE(hover && in && click);
    EXPECT_EQ(hover->Kind, TAnimationKind::ScaleBy);
    EXPECT_FLOAT_EQ(hover->Value1, 1.2f);
    EXPECT_FLOAT_EQ(hover->Value2, 1.2f);
    // The word "repeat" after the two factors sets the flag and is not taken for a third value.
    EXPECT_TRUE(hover->RepeatAni);
    EXPECT_TRUE(hover->Trigger.isEmpty());
    // The last field of this item is empty, which means Show, just as the written show() does for
    // the click item.
    EXPECT_EQ(in->Kind, TAnimationKind::Show);
    EXPECT_FLOAT_EQ(in->Duration, 1);
    EXPECT_EQ(click->Kind, TAnimationKind::Show);
    EXPECT_FLOAT_EQ(click->Duration, 0.5f);
}

TEST(SvgReadAnchors, ShadowFromItsFilter)
{
    // The offset (3, 4) turns into polar form: the distance is the root of 9 + 16, which is 5, and
    // the direction is atan2(4, 3), about 53.13 degrees. A deviation of 24 becomes a softness of
    // 2. The transfer has a function for red alone, so green and blue come out as zero.
    const QString defs = QStringLiteral(
        "<filter id=\"s:dropshadow\"><feGaussianBlur stdDeviation=\"24\"/><feOffset dx=\"3\" dy=\"4\"/>"
        "<feComponentTransfer><feFuncR tableValues=\"1 1 0 0\"/></feComponentTransfer></filter>");
    TSvgReadCanvas read;
    ASSERT_TRUE(read.ReadText(EditableSvg(Group("ztoitem shape", "s", "filter=\"url(#s:dropshadow)\"", "<rect/>"), defs)));
    auto* obj = read.Object("s");
    ASSERT_TRUE(obj && obj->ShadowEffect());
    EXPECT_FLOAT_EQ(obj->ShadowEffect()->Distance(), 5);
    EXPECT_NEAR(obj->ShadowEffect()->Direction(), 53.13, 0.01);
    EXPECT_FLOAT_EQ(obj->ShadowEffect()->Softness(), 2);
    EXPECT_EQ(obj->ShadowEffect()->ShadowColor(), 0xFFFF0000u);
}

TEST(SvgReadAnchors, StructureRules)
{
    // The class decides; a group takes only its own title; nested groups
    // keep their own primitives.
    TSvgReadCanvas read;
    ASSERT_TRUE(read.ReadText(EditableSvg(
        Group("ztoitem shape ztohideoffline", "cls", "", "<rect/>") + Group("ztoitem", "bare", "", "<rect/>")
        + Group("item shape", "other", "", "<rect/>")
        + Group("ztoitem group", "outer", "",
                Group("ztoitem shape", "inner", "", "<title>Inner</title><rect fill=\"#00FF00\"/>")))));
    auto* cls = read.Object<TKRVShape>("cls");
    ASSERT_NE(cls, nullptr);
    // The classes that choose the type are taken away, and what remains is kept for the object.
    EXPECT_EQ(cls->HtmlClasses(), QStringLiteral("ztohideoffline"));
    // The ztoitem class without a kind creates nothing, and neither does a kind without ztoitem,
    // as the next check shows.
    EXPECT_EQ(read.Object("bare"), nullptr);
    EXPECT_EQ(read.Object("other"), nullptr);
    auto* outer = read.Object("outer");
    auto* inner = read.Object<TKRVCustomShape>("inner");
    ASSERT_TRUE(outer && inner);
    // The title lies inside the inner group, so a search through all descendants would wrongly
    // give it to the outer one as well.
    EXPECT_TRUE(outer->HrefTitle().isEmpty());
    EXPECT_EQ(inner->HrefTitle(), QStringLiteral("Inner"));
    EXPECT_EQ(inner->Parent(), outer);
    EXPECT_EQ(inner->FillColor(), 0xFF00FF00u);
}

TEST(SvgReadAnchors, SlideStaysUnderGridAlignment)
{
    TSvgReadCanvas read;
    ASSERT_TRUE(read.ReadText(EditableSvg(QString(), QString(), QStringLiteral("width=\"640\" height=\"480\""))));
    // The position set by the reader is the reference. Grid alignment must arrive at the same
    // place, or the slide would jump the first time frames are aligned.
    const QPointF before = read.Slide()->Position();
    read.canvas.DoFrameAlign(TKRVFrameAlign::fmGrid);
    EXPECT_EQ(read.Slide()->Position(), before);
}

TEST(SvgReadAnchors, NestingIsCapped)
{
    QString body = QStringLiteral("<rect/>");
    // Wrapping works from the inside out, so n0 ends up deepest and n299 is the outermost group.
    for (int i = 0; i < 300; ++i)
        body = Group("ztoitem group", QStringLiteral("n%1").arg(i), "", body);
    TSvgReadCanvas read;
    // Too much depth does not fail the read: the outer groups are kept, those beyond the cap are
    // dropped, and a message reports it.
    ASSERT_TRUE(read.ReadText(EditableSvg(body)));
    EXPECT_NE(read.Object("n299"), nullptr);
    EXPECT_EQ(read.Object("n0"), nullptr);
    ASSERT_FALSE(read.errors.isEmpty());
    EXPECT_TRUE(read.errors.join(QString()).contains(QLatin1String("nested")));
}
