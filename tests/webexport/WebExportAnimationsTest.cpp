// Animation data of the player page: the slide timeline, step texts,
// hover handlers, spotlight zoom, shadows and the poster of a web frame.
#include "WebExportFixture.h"

#include "model/KRVShadowEffect.h"
#include "model/KRVSpotlight.h"
#include "model/KRVWebFrame.h"

using namespace WebExportTest;

namespace {

// Builds small documents, exports their page in memory and compares the attributes, filters and
// styles written there as exact strings. Item fills an animation, adds it to its object and
// returns it, so that a test can still set further fields, such as the interpolation, before the
// export runs. Attr then reads one attribute back out of the page text. Everything on a document
// has to be set before doc.Page is called, since the tests see only the text it returns.
TKRVAnimationItem* Item(TKRVObject* o, TAnimationScope scope, TAnimationKind kind, int index, float delay, float duration,
                        float pause = 0, bool withPrev = false)
{
    auto* a = new TKRVAnimationItem();
    a->Scope = scope;
    a->Kind = kind;
    a->Index = index;
    a->Delay = delay;
    a->Duration = duration;
    a->Pause = pause;
    a->StartWithPrev = withPrev;
    o->AddAnimationItem(a);
    return a;
}

QString Attr(const QString& page, const QString& id, const char* name)
{
    // The search runs from the id to the next '>', so the attribute has to follow the id in its
    // tag. The id must be on the page, or an empty answer proves nothing.
    const qsizetype at = page.indexOf(QStringLiteral("id=\"%1\"").arg(id));
    const qsizetype end = page.indexOf(QLatin1Char('>'), at);
    const QString tag = page.mid(at, end - at);
    // The leading space keeps a longer name from matching: a search for style must not stop inside
    // data-style.
    const QString key = QLatin1Char(' ') + QLatin1String(name) + QStringLiteral("=\"");
    const qsizetype v = tag.indexOf(key);
    return v < 0 ? QString() : tag.mid(v + key.size(), tag.indexOf(QLatin1Char('"'), v + key.size()) - v - key.size());
}

} // namespace

TEST(WebExportAnimations, TimelineStepsAndHoverHandlers)
{
    TResourceFolder res;
    TWebDoc doc;
    TKRVShape* a = doc.AddRect(QStringLiteral("A"), QRectF(0, 0, 10, 10));
    TKRVShape* b = doc.AddRect(QStringLiteral("B"), QRectF(0, 0, 10, 10));
    TKRVShape* c = doc.AddRect(QStringLiteral("C"), QRectF(0, 0, 10, 10));
    // A waits for its delay of 0.5 and runs for 1, so it ends at 1.5, which is where B is expected
    // to start.
    Item(a, TAnimationScope::FrameIn, TAnimationKind::FadeIn, 0, 0.5f, 1)->Interpolation = TInterpolationType::Cubic;
    // The pause adds a wait entry to B that spans the timeline so far: 1.5 + 2 + 1 = 4.5.
    Item(b, TAnimationScope::FrameIn, TAnimationKind::Stroke, 1, 0, 2, 1);
    // Starting with the previous item keeps C from queueing behind B: the expected 2.7 is B's
    // start 1.5 plus B's pause 1 plus C's own delay 0.2, which is before B ends at 3.5.
    Item(c, TAnimationScope::FrameIn, TAnimationKind::FadeIn, 2, 0.2f, 0.5f, 0, true);
    Item(c, TAnimationScope::Hover, TAnimationKind::Scale, 0, 0, 0.3f);
    TKRVShape* outside = doc.AddRect(QStringLiteral("Out"), QRectF(0, 0, 10, 10));
    // Taken off the slide and put on the canvas itself, the object has no place in a slide's
    // timeline, so its FrameIn item must leave no attribute.
    outside->SetParent(&doc.canvas);
    Item(outside, TAnimationScope::FrameIn, TAnimationKind::FadeIn, 0, 0, 1);
    Item(outside, TAnimationScope::Hover, TAnimationKind::FadeIn, 0, 0, 0.3f);
    TKRVWebExporter e(&doc.canvas);
    e.SetResourceFolder(res.Root());
    const QString page = doc.Page(e);
    EXPECT_EQ(Attr(page, QStringLiteral("A"), "data-framein"), QStringLiteral("0,fadein,0,0,1,0.5,Power2.easeOut,false"));
    EXPECT_EQ(Attr(page, QStringLiteral("B"), "data-framein"), QStringLiteral("0,stroke,0,0,2,1.5,,false;0,wait,0,0,4.5,0,,false"));
    EXPECT_EQ(Attr(page, QStringLiteral("C"), "data-framein"), QStringLiteral("0,fadein,0,0,0.5,2.7,,false"));
    EXPECT_EQ(Attr(page, QStringLiteral("C"), "onmouseenter"), QStringLiteral("zentro.animateTo(this,0.3,{scale:1.05})"));
    EXPECT_EQ(Attr(page, QStringLiteral("C"), "onmouseleave"), QStringLiteral("zentro.animateTo(this,0.2,{scale:1})"));
    EXPECT_TRUE(Attr(page, QStringLiteral("Out"), "data-framein").isEmpty());
    EXPECT_TRUE(Attr(page, QStringLiteral("Out"), "onmouseenter").isEmpty()); // opacity 1: nothing to fade
    EXPECT_TRUE(page.contains(QLatin1String("<script src=\"js/zentroSvg.js\" type=\"text/javascript\"></script>")));
}

TEST(WebExportAnimations, ShadowOfTextIsCss)
{
    TResourceFolder res;
    TWebDoc doc;
    auto* text = doc.Add<TKRVText>(QStringLiteral("T"), QRectF(0, 0, 100, 40));
    text->SetShadow(true);
    text->ShadowEffect()->SetDirection(45);
    text->ShadowEffect()->SetDistance(10);
    text->ShadowEffect()->SetSoftness(0.5f);
    text->ShadowEffect()->SetShadowColor(0xFF000000);
    TKRVWebExporter e(&doc.canvas);
    e.SetResourceFolder(res.Root());
    // The style is expected although shadow export is off: that switch does not govern the shadow
    // of a text.
    e.SetExportShadows(false);
    const QString page = doc.Page(e);
    // A distance of 10 at 45 degrees is 7.07 along each axis, written here as whole pixels. The
    // colour is fully opaque, so the 0.7 is not its alpha.
    EXPECT_TRUE(Attr(page, QStringLiteral("T"), "style").endsWith(QLatin1String(";text-shadow:7px 7px 15px rgba(0,0,0,0.7)")));
}

TEST(WebExportAnimations, SpotlightZoomShadowsAndPoster)
{
    TResourceFolder res;
    TWebDoc doc;
    doc.canvas.Config().ExportShadows = true;
    auto* spot = doc.Add<TKRVSpotlight>(QStringLiteral("Spot"), QRectF(0, 0, 400, 300));
    spot->Stroke().SetKind(TBrushKind::None);
    spot->SetSpotlightSize(QPointF(100, 100));
    Item(spot, TAnimationScope::FrameIn, TAnimationKind::SpotlightZoomIn, 0, 0, 1);
    auto* tight = doc.Add<TKRVSpotlight>(QStringLiteral("Tight"), QRectF(0, 0, 400, 300));
    tight->Stroke().SetKind(TBrushKind::Solid);
    tight->Stroke().SetThickness(4);
    // A stroke of 4 leaves no opening in a spotlight of 4 by 2, so no ratio can be formed from it;
    // the zoom is then expected to start at 1 and change nothing.
    tight->SetSpotlightSize(QPointF(4, 2));
    Item(tight, TAnimationScope::FrameIn, TAnimationKind::SpotlightZoomIn, 0, 0, 1);
    TKRVShape* shadowed = doc.AddRect(QStringLiteral("Sh"), QRectF(0, 0, 10, 10));
    shadowed->SetShadow(true);
    shadowed->ShadowEffect()->SetDirection(45);
    shadowed->ShadowEffect()->SetDistance(10);
    shadowed->ShadowEffect()->SetSoftness(0.5f);
    shadowed->ShadowEffect()->SetShadowColor(0xFF000000);
    auto* web = doc.Add<TKRVWebFrame>(QStringLiteral("Web"), QRectF(0, 0, 320, 180));
    ASSERT_TRUE(web->LoadFromData(PngBytes(64, 36, Qt::darkGreen), QStringLiteral("poster.png")));
    // Set again after loading, as AddPicture of the fixture does, so that the frame's size does
    // not depend on the poster's.
    web->SetBoundsRect(QRectF(0, 0, 320, 180));
    TKRVWebExporter e(&doc.canvas);
    e.SetResourceFolder(res.Root());
    const QString page = doc.Page(e);
    // The start scale of 4.8 lies above both ratios of bounds to spotlight, 400/100 = 4 and
    // 300/100 = 3; the zoom ends at 1.
    EXPECT_TRUE(page.contains(QLatin1String("data-framein=\"0,scale,4.8,1,1,0,,false\""))) << page.toStdString();
    EXPECT_TRUE(page.contains(QLatin1String("data-framein=\"0,scale,1,1,1,0,,false\"")));
    // A shape carries its shadow as the drawing's filter.
    EXPECT_TRUE(page.contains(QLatin1String("<filter id=\"Sh:dropshadow\"")));
    // The same 10 at 45 degrees as for the text, but the filter keeps two decimals.
    EXPECT_TRUE(page.contains(QLatin1String("<feGaussianBlur in=\"SourceAlpha\" stdDeviation=\"6\" /><feOffset dx=\"7.07\" dy=\"7.07\" />"
                                            "<feComponentTransfer><feFuncA")));
    EXPECT_TRUE(page.contains(QLatin1String("poster.png\" style=\"position:absolute;left:0px;top:"))) << page.mid(page.indexOf("id=\"Web\""), 900).toStdString();
}
