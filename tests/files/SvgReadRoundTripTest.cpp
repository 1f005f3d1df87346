// Every kind the SVG writer stores comes back from its own export with
// only the known losses: geometry, strokes, fills, kind data, texts,
// tables, curved text, pictures with crop, picture fills, web frames,
// nested SVG, links, titles, cursors, shadows and
// animations.
#include "PictureBytes.h"
#include "SvgObjectExportFixture.h"
#include "SvgRead.h"
#include "model/AnimationItem.h"
#include "model/KRVCalloutShape.h"
#include "model/KRVCurvedText.h"
#include "model/KRVCustomShape.h"
#include "model/KRVImage.h"
#include "model/KRVLine.h"
#include "model/KRVShadowEffect.h"
#include "model/KRVShape.h"
#include "model/KRVSpotlight.h"
#include "model/KRVStepCallout.h"
#include "model/KRVSvgImage.h"
#include "model/KRVTable.h"
#include "model/KRVText.h"
#include "model/KRVWebFrame.h"
#include "model/ShapeControls.h"
#include "platform/richtext/HtPanel.h"

#include <functional>

namespace {

// Clears the default flag as well as setting the values, so that the object carries a stroke of
// its own for the export to store and CheckStroke to compare.
void SetStroke(TKRVObject* o, TStrokeDash dash, float thickness, TAlphaColor color)
{
    o->SetStrokeDefault(false);
    o->Stroke().SetKind(TBrushKind::Solid);
    o->Stroke().SetDash(dash);
    o->Stroke().SetThickness(thickness);
    o->Stroke().SetColor(color);
}

// One row of the table below. Name is also the name under which Make has to add its object,
// because the test looks up both the written and the read object by it; a row whose two names
// differ fails at that lookup.
struct TKindCase {
    const char* Name;
    // Makes the object on the slide.
    std::function<void(TSvgSlide&)> Make;
    // Compares the object read back with the one written.
    std::function<void(TKRVObject* written, TKRVObject* read)> Check;
};

// Holds for every kind, with "a" as the object written and "b" as the one read back. Href is left
// to the single cases because a script link comes back changed. The tolerances allow for numbers
// that pass through text.
void CheckCommon(TKRVObject* a, TKRVObject* b)
{
    EXPECT_EQ(b->ClassName(), a->ClassName());
    EXPECT_NEAR(b->Width(), a->Width(), 0.01);
    EXPECT_NEAR(b->Height(), a->Height(), 0.01);
    EXPECT_NEAR(b->Position().x(), a->Position().x(), 0.01);
    EXPECT_NEAR(b->Position().y(), a->Position().y(), 0.01);
    EXPECT_NEAR(b->Opacity(), a->Opacity(), 0.01);
    EXPECT_NEAR(b->Scale().x(), a->Scale().x(), 0.0001);
    // The angle comes back as the shorter turn, so angles above 180 are compared as negative ones:
    // the 300 degrees of "rectColor" are expected as 300 - 360 = -60.
    const float turnA = a->RotationAngle() > 180 ? a->RotationAngle() - 360 : a->RotationAngle();
    EXPECT_NEAR(b->RotationAngle(), turnA, 0.01);
    EXPECT_EQ(b->Display(), a->Display());
    EXPECT_EQ(b->Magnetic(), a->Magnetic());
    EXPECT_EQ(b->HtmlClasses(), a->HtmlClasses());
    EXPECT_EQ(b->HrefTitle(), a->HrefTitle());
    EXPECT_EQ(b->HrefTarget(), a->HrefTarget());
    EXPECT_EQ(b->HrefCursor(), a->HrefCursor());
}

void CheckStroke(TKRVObject* a, TKRVObject* b)
{
    EXPECT_EQ(b->Stroke().Kind(), a->Stroke().Kind());
    // With no stroke the dash, thickness and colour mean nothing, so they are not required to
    // survive.
    if (a->Stroke().Kind() == TBrushKind::None)
        return;
    EXPECT_EQ(b->Stroke().Dash(), a->Stroke().Dash());
    EXPECT_NEAR(b->Stroke().Thickness(), a->Stroke().Thickness(), 0.01);
    EXPECT_EQ(b->Stroke().Color(), a->Stroke().Color());
}

// Compares just the values that the fill type uses: the first colour for plain and gradient fills,
// the second colour for both gradients, the direction for the linear one alone. For a picture fill
// this checks no more than the type, so such a case must look at the picture data itself.
void CheckFill(TKRVObject* a, TKRVObject* b)
{
    auto* x = dynamic_cast<TKRVCustomShape*>(a);
    auto* y = dynamic_cast<TKRVCustomShape*>(b);
    ASSERT_TRUE(x && y);
    EXPECT_EQ(y->FillType(), x->FillType());
    if (x->FillType() == TFillType::Color || x->FillType() == TFillType::GradientLinear
        || x->FillType() == TFillType::GradientRadial)
        EXPECT_EQ(y->FillColor(), x->FillColor());
    if (x->FillType() == TFillType::GradientLinear || x->FillType() == TFillType::GradientRadial)
        EXPECT_EQ(y->FillColor2(), x->FillColor2());
    if (x->FillType() == TFillType::GradientLinear)
        EXPECT_EQ(y->FillGradientDirection(), x->FillGradientDirection());
}

// Gives the shape cases one common frame of 200 by 120 at (40, 30). The name must be the Name of
// the row, and inner is a newly made shape handed to the object through SetShape.
template <class T> T* MakeShape(TSvgSlide& s, const char* name, TShape* inner)
{
    auto* o = s.Add<T>(QString::fromLatin1(name), QRectF(40, 30, 200, 120));
    o->SetShape(inner);
    return o;
}

// Each row pairs a Make with a Check, and the test runs CheckCommon before Check, so a row
// compares only what is special to its kind. To cover a new kind, add a row with a name not yet
// used. An ASSERT inside one of these lambdas ends the lambda, not the test loop.
const TKindCase Cases[] = {
    {"rectColor",
     [](TSvgSlide& s) {
         auto* r = new TRectangle();
         r->SetXRadius(6);
         r->SetYRadius(6);
         auto* o = MakeShape<TKRVShape>(s, "rectColor", r);
         SetStroke(o, TStrokeDash::Dash, 3, 0xFF112233);
         // The alpha byte comes first, so 0x80 makes this fill about half transparent; a writer or
         // reader that dropped alpha would bring back another colour.
         o->SetFillColor(0x80FF8000);
         o->SetFillType(TFillType::Color);
         o->SetRotationAngle(300);
         o->SetOpacity(0.5f);
         o->SetMagnetic(true);
         o->SetHtmlClasses(QStringLiteral("extra one"));
         // Both kinds of quotes, an ampersand and a "<" are in the link, so it returns unchanged
         // only if writer and reader agree on the escaping.
         o->SetHref(QStringLiteral("https://example.invalid/a?b='1',\"2\"&c<3"));
         o->SetHrefTarget(QStringLiteral("_blank"));
         o->SetHrefTitle(QStringLiteral("A & B"));
         o->SetHrefCursor(-20);
     },
     [](TKRVObject* a, TKRVObject* b) {
         CheckStroke(a, b);
         CheckFill(a, b);
         EXPECT_EQ(b->Href(), a->Href());
         auto* r = dynamic_cast<TRectangle*>(dynamic_cast<TKRVCustomShape*>(b)->Shape());
         ASSERT_NE(r, nullptr);
         EXPECT_FLOAT_EQ(r->XRadius(), 6);
     }},
    {"ellipseLinear",
     [](TSvgSlide& s) {
         auto* o = MakeShape<TKRVShape>(s, "ellipseLinear", new TEllipse());
         SetStroke(o, TStrokeDash::Dot, 2, 0xFF00AA00);
         o->SetFillColor(0xFFFF0000);
         o->SetFillColor2(0x800000FF);
         o->SetFillType(TFillType::GradientLinear);
         o->SetFillGradientDirection(135);
         o->SetScale(QPointF(1.5, 1.5));
         // A hidden object must still be written and come back hidden; CheckCommon compares the
         // flag.
         o->SetDisplay(false);
         // The shadow is switched on before its effect is used, as ShadowEffect() is a pointer
         // that can be null; the check below asserts it for the same reason.
         o->SetShadow(true);
         o->ShadowEffect()->SetDistance(5);
         o->ShadowEffect()->SetDirection(45);
         o->ShadowEffect()->SetSoftness(1);
         o->ShadowEffect()->SetShadowColor(0xFF336699);
     },
     [](TKRVObject* a, TKRVObject* b) {
         CheckStroke(a, b);
         CheckFill(a, b);
         EXPECT_NE(dynamic_cast<TEllipse*>(dynamic_cast<TKRVCustomShape*>(b)->Shape()), nullptr);
         ASSERT_NE(b->ShadowEffect(), nullptr);
         EXPECT_NEAR(b->ShadowEffect()->Distance(), 5, 0.01);
         EXPECT_NEAR(b->ShadowEffect()->Direction(), 45, 0.1);
         EXPECT_NEAR(b->ShadowEffect()->Softness(), 1, 0.01);
         EXPECT_EQ(b->ShadowEffect()->ShadowColor(), 0xFF336699u);
     }},
    {"pathRadial",
     [](TSvgSlide& s) {
         auto* p = new TPath();
         // The path fills the common 200 by 120 frame exactly, so its own extent and the size of
         // the object agree.
         p->Data().SetData(QStringLiteral("M0,0 L200,0 L100,120 Z"));
         auto* o = MakeShape<TKRVShape>(s, "pathRadial", p);
         o->SetFillColor(0xFF102030);
         o->SetFillColor2(0xFF405060);
         o->SetFillType(TFillType::GradientRadial);
         o->Stroke().SetKind(TBrushKind::None);
         // Written without a closing semicolon on purpose: the check expects exactly one to be
         // added. The quotes inside the script must survive as well.
         o->SetHref(QStringLiteral("javascript:alert('x')"));
     },
     [](TKRVObject* a, TKRVObject* b) {
         CheckFill(a, b);
         // A script link gains the one semicolon the writer completes.
         EXPECT_EQ(b->Href(), a->Href() + QLatin1Char(';'));
         auto* p = dynamic_cast<TPath*>(dynamic_cast<TKRVCustomShape*>(b)->Shape());
         ASSERT_NE(p, nullptr);
     }},
    {"line",
     [](TSvgSlide& s) {
         auto* o = s.Add<TKRVLine>(QStringLiteral("line"), QRectF(10, 10, 300, 100));
         SetStroke(o, TStrokeDash::Solid, 4, 0xFF0000FF);
         // Start and end get different caps and different sizes, so a reader that swapped the two
         // ends would be noticed.
         o->SetLineStyle(TKRVLine::TLineStyle::lsBent);
         o->SetMiddleOffset(12);
         o->SetStartCap(TKRVLine::TLineCap::lcCircle);
         o->SetStartCapSize(TKRVLine::TLineCapSize::lcsLarge);
         o->SetEndCap(TKRVLine::TLineCap::lcArrow);
         o->SetEndCapSize(TKRVLine::TLineCapSize::lcsExtraLarge);
         o->SetHref(QStringLiteral("lightbox.html"));
         o->SetHrefTarget(QStringLiteral("_lightbox"));
     },
     [](TKRVObject* a, TKRVObject* b) {
         CheckStroke(a, b);
         auto* x = dynamic_cast<TKRVLine*>(a);
         auto* y = dynamic_cast<TKRVLine*>(b);
         EXPECT_EQ(y->LineStyle(), x->LineStyle());
         EXPECT_NEAR(y->MiddleOffset(), x->MiddleOffset(), 0.01);
         EXPECT_EQ(y->StartCap(), x->StartCap());
         EXPECT_EQ(y->StartCapSize(), x->StartCapSize());
         EXPECT_EQ(y->EndCap(), x->EndCap());
         EXPECT_EQ(y->EndCapSize(), x->EndCapSize());
         EXPECT_EQ(b->Href(), a->Href());
     }},
    {"callout",
     [](TSvgSlide& s) {
         auto* o = s.Add<TKRVCalloutShape>(QStringLiteral("callout"), QRectF(100, 100, 200, 100));
         auto* r = new TRectangle();
         // The two radii differ, 8 and 4, so the check can tell x from y; with equal values a swap
         // would go unseen.
         r->SetXRadius(8);
         r->SetYRadius(4);
         o->SetShape(r);
         o->SetPointerPoint(0, QPointF(250, 180));
         o->SetFillColor(0xFFFFFF00);
         o->SetFillType(TFillType::Color);
         o->SetVAlign(TKRVTextShape::TVerticalAlign::vaBottom);
     },
     [](TKRVObject* a, TKRVObject* b) {
         CheckFill(a, b);
         auto* x = dynamic_cast<TKRVCalloutShape*>(a);
         auto* y = dynamic_cast<TKRVCalloutShape*>(b);
         auto* r = dynamic_cast<TRectangle*>(y->Shape());
         ASSERT_NE(r, nullptr);
         EXPECT_FLOAT_EQ(r->XRadius(), 8);
         EXPECT_FLOAT_EQ(r->YRadius(), 4);
         EXPECT_NEAR(y->GetPointerPoint(0).x(), x->GetPointerPoint(0).x(), 0.01);
         EXPECT_NEAR(y->GetPointerPoint(0).y(), x->GetPointerPoint(0).y(), 0.01);
         EXPECT_EQ(y->VAlign(), x->VAlign());
     }},
    {"step",
     [](TSvgSlide& s) {
         auto* o = s.Add<TKRVStepCallout>(QStringLiteral("step"), QRectF(20, 20, 40, 40));
         // The step type is the one value special to this kind, and the rest is covered by
         // CheckCommon.
         o->SetStepType(TStepType::StepRect);
     },
     [](TKRVObject* a, TKRVObject* b) {
         EXPECT_EQ(dynamic_cast<TKRVStepCallout*>(b)->StepType(), dynamic_cast<TKRVStepCallout*>(a)->StepType());
     }},
    {"spot",
     [](TSvgSlide& s) {
         auto* o = s.Add<TKRVSpotlight>(QStringLiteral("spot"), QRectF(0, 0, 400, 300));
         o->SetShape(new TEllipse());
         // Centre and size are set apart from the object's own frame of 400 by 300, so they have
         // to be stored as data of their own and cannot be worked out from the frame.
         o->SetSpotlightCenter(QPointF(120, 90));
         o->SetSpotlightSize(QPointF(60, 40));
     },
     [](TKRVObject* a, TKRVObject* b) {
         auto* x = dynamic_cast<TKRVSpotlight*>(a);
         auto* y = dynamic_cast<TKRVSpotlight*>(b);
         EXPECT_NE(dynamic_cast<TEllipse*>(y->Shape()), nullptr);
         EXPECT_EQ(y->SpotlightCenter(), x->SpotlightCenter());
         EXPECT_EQ(y->SpotlightSize(), x->SpotlightSize());
     }},
    {"text",
     [](TSvgSlide& s) {
         auto* o = s.Add<TKRVText>(QStringLiteral("text"), QRectF(50, 300, 300, 60));
         // The entity shows whether text is escaped once too often or too seldom: it must come
         // back as "&amp;", neither as a bare "&" nor as "&amp;amp;". The check looks for this
         // piece of text and not for equal markup, which leaves the tags around it free to differ.
         o->SetHTML(QStringLiteral("<body><p>Hello &amp; welcome</p></body>"));
         o->SetAutoSize(true);
     },
     [](TKRVObject*, TKRVObject* b) {
         auto* y = dynamic_cast<TKRVText*>(b);
         EXPECT_TRUE(y->AutoSize());
         EXPECT_TRUE(y->HTML().contains(QLatin1String("Hello &amp; welcome"))) << qPrintable(y->HTML());
     }},
    {"picture",
     [](TSvgSlide& s) {
         auto* o = s.Add<TKRVImage>(QStringLiteral("picture"), QRectF(0, 0, 100, 50));
         ASSERT_TRUE(o->LoadFromData(Png(200, 100, 0xFF808080), QStringLiteral("grey.png")));
         // The crop takes 100 by 50 pixels at (20, 10) out of a picture of 200 by 100. The object
         // is then set to the same 100 by 50, so the crop is shown at its own size.
         o->SetImageCliprect(QRectF(20, 10, 100, 50));
         o->SetImageBorderRadius(7);
         o->SetSize(100, 50);
     },
     [](TKRVObject* a, TKRVObject* b) {
         auto* x = dynamic_cast<TKRVCustomImage*>(a);
         auto* y = dynamic_cast<TKRVCustomImage*>(b);
         EXPECT_EQ(y->ImageBorderRadius(), 7);
         const QRectF ca = x->ImageCliprect();
         const QRectF cb = y->ImageCliprect();
         // The cropped part is what the picture shows.
         EXPECT_EQ(y->Bitmap().Width(), 100);
         // Although the bitmap read back is just 100 wide, the crop rectangle must still give the
         // place in the full picture, left 20 and top 10, to within half a pixel.
         EXPECT_NEAR(cb.left(), ca.left(), 0.5);
         EXPECT_NEAR(cb.top(), ca.top(), 0.5);
         EXPECT_NEAR(cb.width(), ca.width(), 0.5);
         EXPECT_NEAR(cb.height(), ca.height(), 0.5);
     }},
    {"svgpicture",
     [](TSvgSlide& s) {
         auto* o = s.Add<TKRVSvgImage>(QStringLiteral("svgpicture"), QRectF(0, 0, 50, 50));
         // A whole SVG document with quotes and tags of its own has to travel inside the exported
         // one. The check wants it loaded without an error and with its source kept.
         ASSERT_TRUE(o->LoadFromData(QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" "
                                                       "height=\"10\"><rect width=\"10\" height=\"10\" fill=\"red\"/></svg>"),
                                     QStringLiteral("red.svg")));
         o->SetSize(50, 50);
     },
     [](TKRVObject*, TKRVObject* b) {
         auto* y = dynamic_cast<TKRVSvgImage*>(b);
         EXPECT_TRUE(y->LoadError().isEmpty());
         EXPECT_FALSE(y->Source().isEmpty());
     }},
    {"animated",
     [](TSvgSlide& s) {
         auto* o = MakeShape<TKRVShape>(s, "animated", new TRectangle());
         auto add = [&](TAnimationScope scope, TAnimationKind kind, float v1, float v2, bool repeat, bool reverse) {
             auto* item = new TKRVAnimationItem();
             item->Scope = scope;
             item->Kind = kind;
             item->Value1 = v1;
             item->Value2 = v2;
             item->Duration = 0.5f;
             item->RepeatAni = repeat;
             item->ReverseAni = reverse;
             o->AddAnimationItem(item);
         };
         // Hover and click items are mixed on purpose. The check compares the stacks index by
         // index, so the order across both scopes has to survive, not merely the order within
         // each. Repeat and reverse appear in all four combinations.
         add(TAnimationScope::Hover, TAnimationKind::ScaleBy, 1.2f, 1.3f, true, false);
         add(TAnimationScope::Click, TAnimationKind::MoveBy, 10, 20, false, true);
         add(TAnimationScope::Click, TAnimationKind::RotateBy, 45, 0, true, true);
         add(TAnimationScope::Hover, TAnimationKind::Opacity, 0.5f, 0, false, false);
     },
     [](TKRVObject* a, TKRVObject* b) {
         // Equal sizes must be asserted first because the loop uses the index of the written stack
         // on the stack read back.
         ASSERT_EQ(b->AnimationStack().size(), a->AnimationStack().size());
         for (size_t i = 0; i < a->AnimationStack().size(); ++i) {
             const TKRVAnimationItem* x = a->AnimationStack()[i];
             const TKRVAnimationItem* y = b->AnimationStack()[i];
             EXPECT_EQ(y->Scope, x->Scope) << i;
             EXPECT_EQ(y->Kind, x->Kind) << i;
             EXPECT_NEAR(y->Value1, x->Value1, 0.05) << i;
             EXPECT_NEAR(y->Duration, x->Duration, 0.01) << i;
             EXPECT_EQ(y->RepeatAni, x->RepeatAni) << i;
             EXPECT_EQ(y->ReverseAni, x->ReverseAni) << i;
         }
     }},
    {"table",
     [](TSvgSlide& s) {
         auto* o = s.Add<TKRVTable>(QStringLiteral("table"), QRectF(60, 80, 240, 90));
         o->SetHTML(QStringLiteral("<body><table style=\"width:100%\"><tr><td><p>a &amp; b</p></td><td><p>c</p></td></tr>"
                                   "<tr><td><p>d</p></td><td><p>e</p></td></tr></table></body>"));
         o->SetAutoSize(true);
         o->SetVAlign(TKRVTextShape::TVerticalAlign::vaTop);
     },
     [](TKRVObject* a, TKRVObject* b) {
         auto* x = dynamic_cast<TKRVTable*>(a);
         auto* y = dynamic_cast<TKRVTable*>(b);
         // The written table is checked too. Otherwise a table that had lost the setting before
         // the export would match its copy, and the comparison would prove nothing.
         EXPECT_EQ(x->VAlign(), TKRVTextShape::TVerticalAlign::vaTop);
         EXPECT_EQ(y->VAlign(), TKRVTextShape::TVerticalAlign::vaTop);
         EXPECT_EQ(y->RowCount(), x->RowCount());
         EXPECT_EQ(y->ColCount(), x->ColCount());
         EXPECT_TRUE(y->HTML().contains(QLatin1String("a &amp; b"))) << qPrintable(y->HTML());
     }},
    {"curved",
     [](TSvgSlide& s) {
         auto* o = s.Add<TKRVCurvedText>(QStringLiteral("curved"), QRectF(40, 50, 200, 100));
         o->SetHTML(QStringLiteral("<body><p>on the curve</p></body>"));
     },
     [](TKRVObject*, TKRVObject* b) {
         auto* y = dynamic_cast<TKRVCurvedText*>(b);
         EXPECT_TRUE(y->HTML().contains(QLatin1String("on the curve"))) << qPrintable(y->HTML());
     }},
    {"webframe",
     [](TSvgSlide& s) {
         auto* o = s.Add<TKRVWebFrame>(QStringLiteral("webframe"), QRectF(0, 0, 320, 180));
         ASSERT_TRUE(o->LoadFromData(Png(320, 180, 0xFF204060), QStringLiteral("poster.png")));
         o->SetSize(320, 180);
         // No content type is set on the object; it gets the class "youtube" and a link, and the
         // frame read back must report Youtube.
         o->SetHtmlClasses(QStringLiteral("youtube playbutton"));
         o->SetHref(QStringLiteral("https://v.example/embed/1?a=1&b=2"));
     },
     [](TKRVObject* a, TKRVObject* b) {
         EXPECT_EQ(b->Href(), a->Href());
         auto* y = dynamic_cast<TKRVWebFrame*>(b);
         EXPECT_EQ(y->Bitmap().Width(), 320);
         EXPECT_EQ(y->GetContentType(), TKRVWebFrame::TContentType::Youtube);
     }},
    {"pictureFill",
     [](TSvgSlide& s) {
         auto* o = MakeShape<TKRVShape>(s, "pictureFill", new TRectangle());
         // The tile is loaded first and the fill type chosen after it. Since CheckFill compares no
         // picture data, the check asks separately that the data is not empty.
         o->LoadFillBitmapFromData(Png(16, 16, 0xFF00FF00), QStringLiteral("tile.png"));
         o->SetFillType(TFillType::Bitmap);
     },
     [](TKRVObject* a, TKRVObject* b) {
         CheckFill(a, b);
         EXPECT_FALSE(dynamic_cast<TKRVCustomShape*>(b)->FillImageData().isEmpty());
     }},
    {"colourAnimated",
     [](TSvgSlide& s) {
         auto* o = MakeShape<TKRVShape>(s, "colourAnimated", new TRectangle());
         // Value3 carries colour bits in a signed integer, so 0x80FF0000 is stored as -2130771968.
         // Value4 carries a further colour as decimal text of the unsigned value: 0xFF0000FF
         // becomes "4278190335". Both must come back exactly, without a change of sign or of
         // number format.
         auto add = [&](TAnimationKind kind, float v1, float v2, int32_t v3, const QString& v4) {
             auto* item = new TKRVAnimationItem();
             item->Scope = TAnimationScope::Hover;
             item->Kind = kind;
             item->Value1 = v1;
             item->Value2 = v2;
             item->Value3 = v3;
             item->Value4 = v4;
             item->Duration = 0.3f;
             o->AddAnimationItem(item);
         };
         add(TAnimationKind::FillColor, 1, 0, int32_t(0x80FF0000), QString());
         add(TAnimationKind::FillColor, 2, 90, int32_t(0xFFFF0000), QString::number(uint32_t(0xFF0000FF)));
         add(TAnimationKind::StrokeColor, 2, 1.5f, int32_t(0xFF00FF00), QString());
     },
     [](TKRVObject* a, TKRVObject* b) {
         ASSERT_EQ(b->AnimationStack().size(), a->AnimationStack().size());
         for (size_t i = 0; i < a->AnimationStack().size(); ++i) {
             const TKRVAnimationItem* x = a->AnimationStack()[i];
             const TKRVAnimationItem* y = b->AnimationStack()[i];
             EXPECT_EQ(y->Kind, x->Kind) << i;
             EXPECT_NEAR(y->Value1, x->Value1, 0.01) << i;
             EXPECT_NEAR(y->Value2, x->Value2, 0.01) << i;
             EXPECT_EQ(y->Value3, x->Value3) << i;
             EXPECT_EQ(y->Value4, x->Value4) << i;
             EXPECT_NEAR(y->Duration, x->Duration, 0.01) << i;
         }
     }},
};

} // namespace

// For each row: build a new slide, export it, read the text into a new canvas, find the object by
// name on both sides and compare. The new slide keeps the rows independent of each other. A failed
// ASSERT in this body ends the test, so the rows after it do not run.
TEST(SvgReadRoundTrip, EveryKindComesBack)
{
    for (const TKindCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TSvgSlide slide;
        c.Make(slide);
        const QString svg = slide.Export();
        TSvgReadCanvas read;
        ASSERT_TRUE(read.ReadText(svg)) << qPrintable(read.reader->ErrorString());
        // A read that succeeds may still have reported problems, so the error list must be empty
        // as well.
        EXPECT_TRUE(read.errors.isEmpty()) << qPrintable(read.errors.join(u'\n'));
        auto* written = dynamic_cast<TKRVObject*>(slide.canvas.FindComponent(QString::fromLatin1(c.Name)));
        auto* back = read.Object(QString::fromLatin1(c.Name));
        ASSERT_TRUE(written && back);
        // The object must hang directly on the slide, not on some group made while reading.
        EXPECT_EQ(back->Parent(), read.Slide());
        CheckCommon(written, back);
        c.Check(written, back);
    }
}

TEST(SvgReadRoundTrip, FrameSettingsComeBack)
{
    TSvgSlide slide;
    slide.canvas.SetBackgroundColor(0xFF203040);
    // The ampersand here and the angle brackets in the description need escaping in the SVG, and
    // must come back as plain characters.
    slide.canvas.Config().MetaTitle = QStringLiteral("Title & more");
    slide.canvas.Config().MetaDescription = QStringLiteral("About <it>");
    TSvgReadCanvas read;
    ASSERT_TRUE(read.ReadText(slide.Export()));
    EXPECT_EQ(read.canvas.Width(), 800);
    EXPECT_EQ(read.canvas.Height(), 600);
    EXPECT_EQ(read.canvas.BackgroundColor(), 0xFF203040u);
    EXPECT_EQ(read.canvas.Config().MetaTitle, QStringLiteral("Title & more"));
    EXPECT_EQ(read.canvas.Config().MetaDescription, QStringLiteral("About <it>"));
}

// Opening and saving an editable SVG again and again writes the same file:
// the document's style sheet (with the theme's rules, which the file keeps
// in it) once, the generated animation rules not taken for the document's,
// the indentation as it was.
TEST(SvgReadRoundTrip, OpenAndSaveAgainWritesTheSameFile)
{
    TSvgSlide slide;
    // The empty second line and the two leading spaces of the third are there to be lost by a
    // reader that trims or drops blank lines.
    slide.canvas.CSS() = QStringList{QStringLiteral("p { margin: 0; }"), QString(), QStringLiteral("  em { color: red; }")};
    slide.canvas.ColorScheme().BodyFont = QStringLiteral("Georgia");
    slide.canvas.ColorScheme().HeadingFont = QStringLiteral("Verdana");
    auto* box = slide.Add<TKRVShape>(QStringLiteral("Box1"), QRectF(40, 40, 300, 120));
    box->SetHTML(QStringLiteral("<body><p>Rich <em>text</em></p></body>"));
    // The hover animation makes the exporter write a "#Box1:hover" rule. If the reader kept that
    // rule as part of the document's style sheet, the next save would write it twice, once from
    // the sheet and once from the animation.
    auto* item = new TKRVAnimationItem();
    item->Scope = TAnimationScope::Hover;
    item->Kind = TAnimationKind::Opacity;
    item->Value1 = 0.5f;
    item->Duration = 0.3f;
    box->AddAnimationItem(item);

    QString file = slide.Export();
    QStringList files{file};
    QStringList css;
    // Every round reads the file of the round before and saves it from the canvas it was read
    // into, so a small change would pile up. Afterwards files[0] is the export of the slide and
    // files[1] to files[3] are the saves; css keeps the style sheet of the last read.
    for (int cycle = 0; cycle < 3; ++cycle) {
        TSvgReadCanvas read;
        ASSERT_TRUE(read.ReadText(file)) << qPrintable(read.reader->ErrorString());
        css = read.canvas.CSS();
        TKRVExporter exporter(&read.canvas);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        ASSERT_TRUE(exporter.SaveToSVG(out, 0, false));
        file = QString::fromUtf8(out.data());
        files.append(file);
    }
    // The saves are compared with each other as whole files. The slide's own export is held to the
    // counts and the text in the loop below, not to equality.
    EXPECT_EQ(files[1], files[2]);
    EXPECT_EQ(files[2], files[3]);
    for (const QString& f : files) {
        EXPECT_EQ(f.count(QLatin1String("p { margin: 0; }")), 1);
        EXPECT_EQ(f.count(QLatin1String("#Box1:hover")), 1) << qPrintable(f);
        // The count is compared with the first file, not with a fixed number, because the theme's
        // font may rightly appear in more than one place. What matters is that it does not grow.
        EXPECT_EQ(f.count(QLatin1String("Georgia")), files[0].count(QLatin1String("Georgia")));
        // The writer indents each line by two tabs and ends it with a carriage return and line
        // feed. The blank line keeps its tabs, and the third line keeps its own two spaces after
        // them, so reading must take off exactly the indentation that writing adds.
        EXPECT_TRUE(f.contains(QLatin1String("\n\t\tp { margin: 0; }\r\n\t\t\r\n\t\t  em { color: red; }\r\n")));
    }
    // The first three lines must equal the document's own sheet. Lines after them are allowed, as
    // the theme's rules are kept there too, but no hover rule may be among them.
    EXPECT_EQ(css.mid(0, 3), slide.canvas.CSS());
    EXPECT_FALSE(css.join(u'\n').contains(QLatin1String("hover")));
}

// A table's alignment is the group's "--zto-valign", also when its cells'
// markup says nothing of it (reading the text replaces the cells).
TEST(SvgReadRoundTrip, TableAlignmentComesFromTheGroup)
{
    // Two different alignments are tried so that a reader which ignored the property and left a
    // fixed default would fail at least one of them.
    for (const auto align : {TKRVTextShape::TVerticalAlign::vaTop, TKRVTextShape::TVerticalAlign::vaBottom}) {
        SCOPED_TRACE(int(align));
        TSvgSlide slide;
        auto* table = slide.Add<TKRVTable>(QStringLiteral("table"), QRectF(60, 80, 240, 90));
        table->SetHTML(QStringLiteral("<body><table style=\"width:100%\"><tr><td><p>a</p></td><td><p>b</p></td></tr>"
                                      "</table></body>"));
        table->SetVAlign(align);
        QString svg = slide.Export();
        // Takes the top or bottom alignment out of the markup, so that the group's property is
        // left as the source. The pattern does not touch "--zto-valign:", which the next line
        // confirms; without that check the test could fail for want of its input.
        svg.remove(QRegularExpression(QStringLiteral("vertical-align:\\s*(top|bottom);?")));
        ASSERT_TRUE(svg.contains(QLatin1String("--zto-valign:"))) << qPrintable(svg);
        TSvgReadCanvas read;
        ASSERT_TRUE(read.ReadText(svg)) << qPrintable(read.reader->ErrorString());
        auto* back = read.Object<TKRVTable>(QStringLiteral("table"));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->VAlign(), align);
    }
}

// A table comes back sized to its text as it was written, its cells aligned
// as the group says, and its height follows a change of its text.
TEST(SvgReadRoundTrip, TableComesBackSizedToItsText)
{
    TSvgSlide slide;
    auto* table = slide.Add<TKRVTable>(QStringLiteral("table"), QRectF(60, 80, 240, 90));
    // Automatic sizing is on before the text is set, so the height can follow the text instead of
    // staying at the 90 given to Add. The assertion further down makes sure that the later calls
    // have not switched it off.
    table->SetAutoSize(true);
    table->SetHTML(QStringLiteral("<body><table style=\"width:100%\"><tr><td><p>a</p></td><td><p>b</p></td></tr>"
                                  "</table></body>"));
    table->SetVAlign(TKRVTextShape::TVerticalAlign::vaMiddle);
    ASSERT_TRUE(table->AutoSize());
    TSvgReadCanvas read;
    ASSERT_TRUE(read.ReadText(slide.Export())) << qPrintable(read.reader->ErrorString());
    auto* back = read.Object<TKRVTable>(QStringLiteral("table"));
    // The panel is asserted along with the table because the last line reads its height.
    ASSERT_TRUE(back && back->HtPanel());
    EXPECT_TRUE(back->AutoSize());
    EXPECT_EQ(back->VAlign(), TKRVTextShape::TVerticalAlign::vaMiddle);
    EXPECT_NEAR(back->Height(), table->Height(), 0.5);

    // Remembered before the text changes, as the starting point for the growth test. The new text
    // adds a second row whose first cell has three paragraphs, so more than 20 extra units of
    // height are expected.
    const float oneRow = back->Height();
    back->SetHTML(QStringLiteral("<body><table style=\"width:100%\"><tr><td><p>a</p></td><td><p>b</p></td></tr>"
                                 "<tr><td><p>c</p><p>d</p><p>e</p></td><td><p>f</p></td></tr></table></body>"));
    EXPECT_GT(back->Height(), oneRow + 20) << "the height follows the text";
    // Growing is not enough: the object's height must also agree with that of the panel that lays
    // out the text.
    EXPECT_NEAR(back->Height(), back->HtPanel()->Height(), 0.5);
}
