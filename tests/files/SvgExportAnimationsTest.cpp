// The animation list ("--zto-ani") and the hover and click rules of
// exported SVG.
#include "SvgTestExporter.h"

#include "model/KRVCanvas.h"
#include "model/KRVCurvedText.h"
#include "model/KRVFrame.h"
#include "model/KRVGroup.h"
#include "model/KRVShape.h"
#include "model/KRVSpotlight.h"
#include "model/ShapeControls.h"
#include "TestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The members are filled by position in braces, so their order is part of every test below.
// Trailing values can be left out: a spec that stops after v2 gets a duration of 0.5 and linear
// interpolation, which is where the 0.5 in many expected strings comes from.
struct TItemSpec {
    TAnimationScope scope;
    TAnimationKind kind;
    const char* trigger = "";
    float v1 = 0, v2 = 0;
    int32_t v3 = 0;
    const char* v4 = "";
    float duration = 0.5f;
    TInterpolationType interpolation = TInterpolationType::Linear;
};

// GoogleTest builds a new fixture for each test, so parts starts empty and rules of one test
// cannot leak into another. Within a test, parts collects the output of each export that is given
// it.
class SvgAnimations : public ::testing::Test {
protected:
    TKRVCanvas canvas;
    // The exporter takes the address of canvas, so canvas has to stay declared above it: members
    // are constructed in order of declaration and destroyed in reverse.
    TSvgTestExporter exporter{&canvas};
    TSvgDocumentParts parts;

    // The name given here comes back as the id in the CSS selectors, "s1" as "#s1". The rectangle
    // supplies the numbers of the transform: its top left corner is the translation and half its
    // size the transform-origin.
    template <class T = TKRVShape> T* Make(const QString& name, const QRectF& r)
    {
        auto* o = new T(&canvas);
        o->SetName(name);
        o->SetBoundsRect(r);
        return o;
    }
    // Items act in the order they are added. The item is returned so that a test can still set
    // what TItemSpec has no member for, such as RepeatAni and ReverseAni.
    static TKRVAnimationItem* Add(TKRVObject* obj, const TItemSpec& spec)
    {
        auto* item = new TKRVAnimationItem;
        item->Scope = spec.scope;
        item->Kind = spec.kind;
        item->Trigger = QString::fromUtf8(spec.trigger);
        item->Value1 = spec.v1;
        item->Value2 = spec.v2;
        item->Value3 = spec.v3;
        item->Value4 = QString::fromUtf8(spec.v4);
        item->Duration = spec.duration;
        item->Interpolation = spec.interpolation;
        obj->AddAnimationItem(item);
        return item;
    }
    // The one rule of Selector among the written styles.
    QString Rule(const QString& selector) const
    {
        // The " { " after the selector makes the match exact: "#s" finds "#s { ..." but neither
        // "#s:hover { ..." nor "#s>rect { ...".
        for (const QString& line : parts.Styles)
            if (line.startsWith(selector + QLatin1String(" { ")))
                return line;
        // A missing rule gives an empty string, so a comparison with the expected text or a
        // contains() check on it fails instead of crashing.
        return QString();
    }
};

} // namespace

TEST_F(SvgAnimations, HoverScaleExampleExactly)
{
    // The corner (10, 20) becomes translate(10px,20px) and the size 100 x 50 gives the origin 50px
    // 25px.
    auto* s1 = Make(QStringLiteral("s1"), QRectF(10, 20, 100, 50));
    Add(s1, {TAnimationScope::Hover, TAnimationKind::ScaleBy, "", 1.5f, 1.5f, 0, "", 0.4f});
    // The fields are the scope letter with the trigger name attached (none here), the duration,
    // three numbers and the effect. The middle one of the three is the interpolation: 0 for
    // Linear, 9 for Back in the table further down.
    EXPECT_EQ(exporter.WriteSVGAnimationStyles(s1, parts), QStringLiteral("--zto-ani:H,0.4,0,0,0,scale(1.5 1.5);"));
    // The whole list is compared, so the order counts too: first the hover rule, then the resting
    // one. The resting rule repeats the duration because CSS takes the timing from the state being
    // entered; without it the object would jump back when the pointer leaves.
    EXPECT_EQ(parts.Styles,
              (QStringList{QStringLiteral("#s1:hover { transition-duration:0.4s;transition-timing-function:linear;"
                                          "transform:translate(10px,20px) scale(1.5,1.5);transform-origin:50px 25px; }"),
                           QStringLiteral("#s1 { transition-timing-function:linear;transform:translate(10px,20px);"
                                          "transform-origin:50px 25px;transition-duration:0.4s; }")}));
    // Only gradient fills need an element in Defs; a scale is complete within its rule.
    EXPECT_TRUE(parts.Defs.isEmpty());
}

TEST_F(SvgAnimations, NoItemsNoPropertyNoRules)
{
    // QString() compares equal to any empty string, so this accepts a null as well as an empty
    // result.
    auto* s = Make(QStringLiteral("s"), QRectF(0, 0, 10, 10));
    EXPECT_EQ(exporter.WriteSVGAnimationStyles(s, parts), QString());
    EXPECT_TRUE(parts.Styles.isEmpty());
}

TEST_F(SvgAnimations, ListEntriesOfEveryKindForm)
{
    // The two flags stand beside the spec because they are set on the item after Add has returned
    // it.
    struct TCase {
        TItemSpec spec;
        bool repeat, reverse;
        const char* entry;
    };
    // Numbers are rounded to one decimal, halves away from zero: 45.25 gives 45.3 and 0.25 gives
    // 0.3. An opaque colour is written without its alpha, a translucent fill keeps it (#80FF0000),
    // and a text colour drops it. The second colour is a decimal string, where -16776961 is
    // 0xFF0000FF as a signed number; text that is no number repeats the first colour. Flags are
    // appended with a leading blank, hence "show( repeat)".
    const TCase cases[] = {
        {{TAnimationScope::Click, TAnimationKind::ScaleBy, "btn1", 1.2f, 1.2f}, false, false, "Cbtn1,0.5,0,0,0,scale(1.2 1.2)"},
        {{TAnimationScope::Click, TAnimationKind::ScaleBy, "", 1.2f, 1.2f}, true, true, "C,0.5,0,0,0,scale(1.2 1.2 repeat reverse)"},
        {{TAnimationScope::Hover, TAnimationKind::FillColor, "", 1, 0, int32_t(0xFFFF0000), "", 0.3f}, true, false, "H,0.3,0,0,0,fill(1 #FF0000 repeat)"},
        {{TAnimationScope::Hover, TAnimationKind::FillColor, "*", 2, 90, int32_t(0x80FF0000), "-16776961"}, false, false, "H*,0.5,0,0,0,fill(2 #80FF0000 #0000FF 90)"},
        {{TAnimationScope::Hover, TAnimationKind::FillColor, "", 3, 0, int32_t(0xFF00FF00), "no number"}, false, false, "H,0.5,0,0,0,fill(3 #00FF00 #00FF00)"},
        {{TAnimationScope::Hover, TAnimationKind::FillColor, "", 0}, false, false, "H,0.5,0,0,0,fill(0)"},
        {{TAnimationScope::FrameIn, TAnimationKind::Show}, true, false, "I,0.5,0,0,0,show( repeat)"},
        {{TAnimationScope::FrameOut, TAnimationKind::Hide}, false, false, "O,0.5,0,0,0,hide()"},
        {{TAnimationScope::FrameIn, TAnimationKind::FadeIn, "", 0, 0, 0, "", 1}, false, false, "I,1,0,0,0,"},
        {{TAnimationScope::Hover, TAnimationKind::RotateBy, "", 45.25f}, false, false, "H,0.5,0,0,0,rotate(45.3deg)"},
        {{TAnimationScope::Hover, TAnimationKind::MoveBy, "", 10, -5.55f}, false, false, "H,0.5,0,0,0,move(10 -5.6)"},
        {{TAnimationScope::Hover, TAnimationKind::StrokeColor, "", 2, 1.5f, int32_t(0xFF00FF00)}, false, false, "H,0.5,0,0,0,stroke(2 1.5 #00FF00)"},
        {{TAnimationScope::Hover, TAnimationKind::StrokeColor, "", 0, 1.5f}, false, false, "H,0.5,0,0,0,stroke(0)"},
        {{TAnimationScope::Hover, TAnimationKind::TextColor, "", 0, 0, int32_t(0x80123456)}, false, true, "H,0.5,0,0,0,text(#123456 reverse)"},
        {{TAnimationScope::Hover, TAnimationKind::Opacity, "", 0.25f, 0, 0, "", 0.5f, TInterpolationType::Back}, false, false, "H,0.5,0,9,0,opacity(0.3)"},
    };
    for (const TCase& c : cases) {
        // The expected entry is added to any failure message, which tells the rows of the table
        // apart.
        SCOPED_TRACE(c.entry);
        // Each row gets its own canvas and object, so an entry never follows one from an earlier
        // row. The object has neither name nor bounds, as the list entry depends on neither.
        TKRVCanvas local;
        TSvgTestExporter localExporter(&local);
        auto* o = new TKRVShape(&local);
        TKRVAnimationItem* item = Add(o, c.spec);
        item->RepeatAni = c.repeat;
        item->ReverseAni = c.reverse;
        TSvgDocumentParts localParts;
        // Only the returned property is compared here; the rules collected in localParts are the
        // subject of the other tests.
        EXPECT_EQ(localExporter.WriteSVGAnimationStyles(o, localParts),
                  QStringLiteral("--zto-ani:%1;").arg(QString::fromUtf8(c.entry)));
    }
}

TEST_F(SvgAnimations, MoveThenRotateAccumulate)
{
    auto* s = Make(QStringLiteral("s"), QRectF(10, 20, 100, 50));
    // Angles above 180 are written as their negative equivalent: 270 becomes -90, and with the 30
    // degrees added on hover 300 becomes -60.
    s->SetRotationAngle(270);
    // Both items have the same scope and trigger, so they end up in a single rule. A second rule
    // with its own transform would replace the first one in CSS rather than add to it. The move
    // gives 10 + 5 = 15 and 20 + 6 = 26.
    Add(s, {TAnimationScope::Hover, TAnimationKind::MoveBy, "t", 5, 6});
    Add(s, {TAnimationScope::Hover, TAnimationKind::RotateBy, "t", 30});
    exporter.WriteSVGAnimationStyles(s, parts);
    EXPECT_EQ(Rule(QStringLiteral("#s.t-hover")),
              QStringLiteral("#s.t-hover { transition-duration:0.5s;transition-timing-function:linear;"
                             "transform:translate(15px,26px) rotate(-60deg);transform-origin:50px 25px; }"));
    // The resting rule keeps the object's own turn.
    EXPECT_TRUE(Rule(QStringLiteral("#s")).contains(QLatin1String("transform:translate(10px,20px) rotate(-90deg);")));
}

TEST_F(SvgAnimations, RestingPartsLeftOut)
{
    // With the corner at (0, 0) no translation is written either, which leaves the blank before
    // "rotate" as the only trace of the omitted part.
    auto* s = Make(QStringLiteral("s"), QRectF(0, 0, 100, 50));
    s->SetScale(QPointF(1, 2)); // a horizontal scale of 1 writes no scale
    Add(s, {TAnimationScope::Hover, TAnimationKind::Opacity, "", 0.5f, 0, 0, "", 0.5f, TInterpolationType::Back});
    Add(s, {TAnimationScope::Hover, TAnimationKind::RotateBy, "", 10, 0, 0, "", 0.5f, TInterpolationType::Back});
    exporter.WriteSVGAnimationStyles(s, parts);
    // Back writes no timing function; at (0, 0), unturned, the rest has no parts.
    EXPECT_EQ(Rule(QStringLiteral("#s:hover")),
              QStringLiteral("#s:hover { transition-duration:0.5s;transform: rotate(10deg);transform-origin:50px 25px;opacity:0.5; }"));
    // The resting rule names the transform even without parts, but not the opacity, which only the
    // hover rule sets.
    EXPECT_EQ(Rule(QStringLiteral("#s")), QStringLiteral("#s { transform:;transform-origin:50px 25px;transition-duration:0.5s; }"));
}

TEST_F(SvgAnimations, TriggerSelectorsAndParts)
{
    auto* shape = Make(QStringLiteral("n"), QRectF(0, 0, 10, 10));
    // The outline decides which child element the fill rule addresses: an ellipse here, a rect in
    // the stroke and gradient tests.
    shape->SetShape(new TEllipse());
    // The trigger "*" reacts to the pointer anywhere in the SVG, so the selector starts at svg
    // instead of the object. A duration of 0 leaves out both transition properties.
    Add(shape, {TAnimationScope::Hover, TAnimationKind::Show, "*", 0, 0, 0, "", 0});
    // CSS has no lasting state for a click, so it is expressed by a class named after the trigger.
    // With an empty trigger the object is its own, which gives "n-click". The alpha 0x80 is 128 /
    // 255, rounded to a fill-opacity of 0.5.
    Add(shape, {TAnimationScope::Click, TAnimationKind::FillColor, "", 1, 0, int32_t(0x80FF0000)});
    Add(shape, {TAnimationScope::Hover, TAnimationKind::TextColor, "b", 0, 0, int32_t(0xFF0000FF)});
    exporter.WriteSVGAnimationStyles(shape, parts);
    EXPECT_EQ(Rule(QStringLiteral("svg:hover #n")), QStringLiteral("svg:hover #n { visibility:visible; }"));
    EXPECT_EQ(Rule(QStringLiteral("#n.n-click>ellipse")),
              QStringLiteral("#n.n-click>ellipse { transition-duration:0.5s;transition-timing-function:linear;fill:#FF0000;fill-opacity:0.5; }"));
    // The text rules stay inside the object.
    EXPECT_EQ(Rule(QStringLiteral("#n.b-hover text,#n.b-hover tspan")),
              QStringLiteral("#n.b-hover text,#n.b-hover tspan { transition-duration:0.5s;transition-timing-function:linear;fill:#0000FF; }"));
    // Text can also be HTML inside the SVG, so a text colour produces a second rule for p, li and
    // span elements.
    EXPECT_FALSE(Rule(QStringLiteral("#n.b-hover p,#n.b-hover li,#n.b-hover span")).isEmpty());

    // A separate set of parts keeps the rules of the first object out of the full comparison
    // below.
    TSvgDocumentParts curvedParts;
    auto* curved = Make<TKRVCurvedText>(QStringLiteral("c"), QRectF(0, 0, 10, 10));
    Add(curved, {TAnimationScope::Hover, TAnimationKind::TextColor, "", 0, 0, int32_t(0xFF0000FF)});
    exporter.WriteSVGAnimationStyles(curved, curvedParts);
    EXPECT_EQ(curvedParts.Styles,
              (QStringList{QStringLiteral("#c:hover textPath { transition-duration:0.5s;transition-timing-function:linear;fill:#0000FF; }"),
                           QStringLiteral("#c textPath { transition-duration:0.5s; }")}));

    TSvgDocumentParts groupParts;
    auto* group = Make<TKRVGroup>(QStringLiteral("g"), QRectF(0, 0, 10, 10));
    Add(group, {TAnimationScope::Hover, TAnimationKind::Opacity, "", 0.5f});
    exporter.WriteSVGAnimationStyles(group, groupParts);
    // For a group the opacity goes to the g elements inside it. value(0) returns an empty string
    // if no rule was written, where an index would be out of range.
    EXPECT_EQ(groupParts.Styles.value(0), QStringLiteral("#g:hover g { transition-duration:0.5s;transition-timing-function:linear;opacity:0.5; }"));
}

TEST_F(SvgAnimations, StrokeDrawnAlongThePath)
{
    auto* s = Make(QStringLiteral("s"), QRectF(0, 0, 100, 50));
    s->SetShape(new TRectangle());
    // Mode 4 draws the outline by animating its dash. The path is 2 * (100 + 50) = 300 long, so "0
    // 300" at rest is all gap and "300 300" on hover covers the outline once.
    Add(s, {TAnimationScope::Hover, TAnimationKind::StrokeColor, "", 4, 2, int32_t(0xFF00FF00)});
    exporter.WriteSVGAnimationStyles(s, parts);
    EXPECT_EQ(Rule(QStringLiteral("#s:hover>rect")),
              QStringLiteral("#s:hover>rect { transition-duration:0.5s;transition-timing-function:linear;"
                             "stroke:#00FF00;stroke-opacity:1;stroke-width:2px;stroke-dasharray:300 300; }"));
    // The butt cap belongs to the hidden state: round or square caps would paint a dot even for a
    // dash of length 0.
    EXPECT_EQ(Rule(QStringLiteral("#s>rect")),
              QStringLiteral("#s>rect { transition-duration:0.5s;stroke-dasharray:0 300;stroke-linecap:butt; }"));

    // A path of length 0: only the timing, and no resting state.
    TSvgDocumentParts zeroParts;
    // No outline is set on this object, so there is no child element to name and the selector
    // falls back to "*".
    auto* zero = Make(QStringLiteral("z"), QRectF(0, 0, 10, 10));
    Add(zero, {TAnimationScope::Hover, TAnimationKind::StrokeColor, "", 4, 2, int32_t(0xFF00FF00)});
    exporter.WriteSVGAnimationStyles(zero, zeroParts);
    EXPECT_EQ(zeroParts.Styles,
              (QStringList{QStringLiteral("#z:hover * { transition-duration:0.5s;transition-timing-function:linear; }"),
                           QStringLiteral("#z * { transition-duration:0.5s; }")}));
}

// Two gradient fills of one object never share an id; the click id keeps
// its selector form, referenced as url(##...).
TEST_F(SvgAnimations, GradientIdsAreUniqueInTheFile)
{
    auto* s = Make(QStringLiteral("s"), QRectF(0, 0, 10, 10));
    s->SetShape(new TRectangle());
    // Ids are built from object and scope without the hover trigger, so this item and the next
    // would both be "s:hover:gradient"; the second gets the suffix 2. The string 4278190335 is
    // 0xFF0000FF, opaque blue, as an unsigned number. The angle 90 runs the gradient from top to
    // bottom.
    Add(s, {TAnimationScope::Hover, TAnimationKind::FillColor, "a", 2, 90, int32_t(0xFFFF0000), "4278190335"});
    // Text that is no number counts as colour 0 in the gradient, which is black with an opacity of
    // 0.
    Add(s, {TAnimationScope::Hover, TAnimationKind::FillColor, "b", 3, 0, int32_t(0xFFFF0000), "x"});
    Add(s, {TAnimationScope::Click, TAnimationKind::FillColor, "a", 2, 0, int32_t(0xFF00FF00), "4278190335"});
    exporter.WriteSVGAnimationStyles(s, parts);
    // This has to be an ASSERT, since the checks below index the list.
    ASSERT_EQ(parts.Defs.size(), 3);
    EXPECT_EQ(parts.Defs[0],
              QStringLiteral("<linearGradient id=\"s:hover:gradient\" x1=\"0%\" y1=\"0%\" x2=\"0%\" y2=\"100%\">"
                             "<stop offset=\"0%\" style=\"stop-color:#FF0000;stop-opacity:1\"></stop>"
                             "<stop offset=\"100%\" style=\"stop-color:#0000FF;stop-opacity:1\"></stop></linearGradient>"));
    EXPECT_TRUE(parts.Defs[1].startsWith(QLatin1String("<radialGradient id=\"s:hover:gradient2\" cx=\"50%\"")));
    // The radial one starts at the centre, which the shape paints with the second colour.
    EXPECT_TRUE(parts.Defs[1].contains(QLatin1String("<stop offset=\"0%\" style=\"stop-color:#000000;stop-opacity:0\">"
                                                     "</stop><stop offset=\"100%\" style=\"stop-color:#FF0000;")));
    EXPECT_TRUE(parts.Defs[2].startsWith(QLatin1String("<linearGradient id=\"#s.a-click:click:gradient\" x1=\"0%\" y1=\"0%\" x2=\"100%\" y2=\"0%\">")));
    // Each rule must refer to the id of its own gradient, including the suffix; a wrong one would
    // show the colours of the other trigger.
    EXPECT_TRUE(Rule(QStringLiteral("#s.a-hover>rect")).contains(QLatin1String("fill:url(#s:hover:gradient);")));
    EXPECT_TRUE(Rule(QStringLiteral("#s.b-hover>rect")).contains(QLatin1String("fill:url(#s:hover:gradient2);")));
    EXPECT_TRUE(Rule(QStringLiteral("#s.a-click>rect")).contains(QLatin1String("fill:url(##s.a-click:click:gradient);")));
}

// A CSS transform replaces the group's transform attribute and turns about
// transform-origin: the translations carry the offset that keeps the
// resting object where the attribute draws it.
TEST_F(SvgAnimations, ScaledAndTurnedObjectsRestInPlace)
{
    // The attribute scales from the corner, so the object covers 250 to 350 by 20 to 60 with its
    // centre at (300, 40). CSS scales about the origin (25, 10), which puts the centre at
    // translation plus origin. The translation must therefore be (275, 30), half the growth more
    // than the corner.
    auto* s = Make(QStringLiteral("s"), QRectF(250, 20, 50, 20));
    s->SetScale(QPointF(2, 2));
    Add(s, {TAnimationScope::Hover, TAnimationKind::ScaleBy, "", 1.5f, 1.5f});
    exporter.WriteSVGAnimationStyles(s, parts);
    EXPECT_TRUE(Rule(QStringLiteral("#s")).contains(QLatin1String("transform:translate(275px,30px) scale(2,2);transform-origin:25px 10px;")));
    // The factors multiply the object's own scale.
    EXPECT_TRUE(Rule(QStringLiteral("#s:hover")).contains(QLatin1String("transform:translate(275px,30px) scale(3,3);")));

    // A spotlight turns about its spot: with a turn of 90 degrees about the
    // centre (50, 25) of its box and the spot at (20, 10), the offset is
    // (I - R) c + (R - I) O = (75, -25) + (-30, 10) = (45, -15).
    TSvgDocumentParts spotParts;
    // Adding the offset (45, -15) to the corner (100, 100) gives the expected
    // translate(145px,85px).
    auto* spot = Make<TKRVSpotlight>(QStringLiteral("sp"), QRectF(100, 100, 100, 50));
    spot->SetRotationAngle(90);
    spot->SetSpotlightCenter(QPointF(20, 10));
    Add(spot, {TAnimationScope::Hover, TAnimationKind::Opacity, "", 0.5f});
    // The move by 10 must not show up in the resting rule checked below.
    Add(spot, {TAnimationScope::Hover, TAnimationKind::MoveBy, "", 10, 0});
    exporter.WriteSVGAnimationStyles(spot, spotParts);
    // Rule() only searches the fixture's parts, so the resting rule is picked from the local list
    // here. The anchored pattern keeps "#sp:hover" out.
    const QString rest = spotParts.Styles.filter(QRegularExpression(QStringLiteral("^#sp \\{"))).value(0);
    EXPECT_TRUE(rest.contains(QLatin1String("transform:translate(145px,85px) rotate(90deg);transform-origin:20px 10px;"))) << rest.toStdString();
}
