/*
 * Builds small object trees on a canvas and checks the behaviour that shapes, slides, groups and
 * links share: naming, creation by class name, resizing, flipping, shadows, copying, styles and
 * fitting. An object constructed with the canvas becomes its child at once, and SetParent then
 * moves it below another object, after which its bounds count from that parent. Several checks
 * depend on call order, because sizes and flags set earlier decide how a later resize, flip or fit
 * treats the children.
 */
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVGroup.h"
#include "model/KRVLink.h"
#include "model/KRVShadowEffect.h"

#include "TestObjects.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(Object, NamedAfterItsClassAndUniqueInTheCanvas)
{
    TKRVCanvas canvas;
    auto* taken = new TTestShape(&canvas);
    EXPECT_EQ(taken->Name(), QStringLiteral("Shape1"));
    auto* second = new TTestShape(&canvas);
    EXPECT_EQ(second->Name(), QStringLiteral("Shape2"));
    EXPECT_EQ(second->Parent(), &canvas);
    // Without an owner there is no canvas to be unique in, so the name stays empty and Base() is
    // null.
    TTestShape orphan(nullptr);
    EXPECT_TRUE(orphan.Name().isEmpty());
    EXPECT_EQ(orphan.Base(), nullptr);
}

TEST(Object, FactoryMatchesClassNamesInAnyCase)
{
    TKRVCanvas canvas;
    TKRVObject* f = TKRVObject::CreateObjectFromClassname(QStringLiteral("tkrvframe"), &canvas);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->ClassName(), QStringLiteral("TKRVFrame"));
    EXPECT_EQ(f->Name(), QStringLiteral("Frame1"));
    EXPECT_EQ(f->Parent(), &canvas);
    TKRVObject* g = TKRVObject::CreateObjectFromClassname(QStringLiteral("TKRVGROUP"), &canvas);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->ClassName(), QStringLiteral("TKRVGroup"));
    EXPECT_NE(TKRVObject::CreateObjectFromClassname(QStringLiteral("TKRVLink"), &canvas), nullptr);
    // Names of base classes are refused with null, although the classes exist; callers have to
    // check the result.
    EXPECT_EQ(TKRVObject::CreateObjectFromClassname(QStringLiteral("TKRVCustomShape"), &canvas), nullptr);
    EXPECT_EQ(TKRVObject::CreateObjectFromClassname(QStringLiteral("TKRVBase"), &canvas), nullptr);
    // Frame, group and link make three. The two refused names must not leave a child behind.
    EXPECT_EQ(canvas.ChildrenCount(), 3);
}

TEST(Object, FactoryCreatesEveryDocumentClassUnderItsOwnName)
{
    TKRVCanvas canvas;
    const char* names[] = {"TKRVFrame",     "TKRVGroup",     "TKRVLink",   "TKRVShape",      "TKRVCalloutShape",
                           "TKRVStepCallout", "TKRVSpotlight", "TKRVMarker", "TKRVMarkerLine", "TKRVLine",
                           "TKRVText",      "TKRVCurvedText", "TKRVTable",  "TKRVImage",      "TKRVCursor",
                           "TKRVSvgImage",  "TKRVAudio",     "TKRVWebFrame"};
    for (const char* name : names) {
        // The lower-case argument shows that ClassName() comes from the created class and is no
        // echo of the request. Below, mid(4) drops "TKRV", so "TKRVFrame" must be named "Frame1";
        // every class occurs once in the list, hence always the 1.
        TKRVObject* o = TKRVObject::CreateObjectFromClassname(QString::fromLatin1(name).toLower(), &canvas);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_EQ(o->ClassName(), QLatin1String(name));
        EXPECT_EQ(o->Name(), QString::fromLatin1(name).mid(4) + QStringLiteral("1"));
        EXPECT_EQ(o->Parent(), &canvas);
    }
    // One child for each entry of the list above, so this number has to grow with it.
    EXPECT_EQ(canvas.ChildrenCount(), 18);
}

TEST(Object, ResizeClampsToOneAndScalesAlignedChildren)
{
    TKRVCanvas canvas;
    auto* parent = new TTestShape(&canvas);
    // Both sides are raised to 1 separately, the 0.5 as well as the 0, so a later resize never
    // divides by a zero size.
    parent->SetSize(0.5f, 0);
    EXPECT_EQ(parent->Size(), QSizeF(1, 1));
    parent->SetSize(100, 100);
    auto* child = new TTestShape(&canvas);
    child->SetParent(parent);
    child->SetBounds(10, 10, 20, 20);
    child->SetAlignParent(true);
    auto* loose = new TTestShape(&canvas);
    loose->SetParent(parent);
    loose->SetBounds(10, 10, 20, 20);
    // From 100 x 100 to 200 x 50 the factors are 2 and 0.5. The aligned child goes from (10, 10)
    // to (20, 5) and from 20 x 20 to 40 x 10; the other one lacks the AlignParent flag and keeps
    // its size.
    parent->SetSize(200, 50);
    EXPECT_EQ(child->Position(), QPointF(20, 5));
    EXPECT_EQ(child->Size(), QSizeF(40, 10));
    EXPECT_EQ(loose->Size(), QSizeF(20, 20));
}

TEST(Object, MinimumSizeFollowsTheVisibleStroke)
{
    TTestShape s(nullptr);
    EXPECT_FLOAT_EQ(s.GetMinWidth(), 1);
    EXPECT_FLOAT_EQ(s.GetMinHeight(), 1);
    s.Stroke().SetThickness(2);
    EXPECT_FLOAT_EQ(s.GetMinWidth(), 1); // kind None
    // Thickness 2 was already set, but only a visible kind makes it count: the minimum goes from 1
    // to 5 here.
    s.Stroke().SetKind(TBrushKind::Solid);
    EXPECT_FLOAT_EQ(s.GetMinWidth(), 5);
    EXPECT_FLOAT_EQ(s.BorderWidth(), 2);
}

TEST(Object, FlipTurnsTheAngleAndMirrorsChildren)
{
    TKRVCanvas canvas;
    auto* s = new TTestShape(&canvas);
    s->SetRotationAngle(30);
    // Mirroring both ways equals half a turn, so 30 becomes 210. The unrotated shape below is
    // mirrored one way only and keeps its angle of 0.
    s->Flip(true, true, true);
    EXPECT_FLOAT_EQ(s->RotationAngle(), 210);
    auto* straight = new TTestShape(&canvas);
    straight->Flip(true, false, true);
    EXPECT_FLOAT_EQ(straight->RotationAngle(), 0);

    auto* parent = new TTestShape(&canvas);
    parent->SetSize(100, 60);
    auto* child = new TTestShape(&canvas);
    child->SetParent(parent);
    child->SetBounds(10, 5, 20, 10);
    child->SetScale(QPointF(2, 2));
    parent->Flip(true, true, false);
    // The child's scale counts: 20 x 10 at scale 2 covers 40 x 20 of the parent. Its mirrored
    // corner is therefore (50, 35), not the (70, 45) that the unscaled size would give.
    EXPECT_EQ(child->Position(), QPointF(100 - 10 - 40, 60 - 5 - 20));
}

TEST(Object, ShadowKeepsItsScreenDirectionWhileTurning)
{
    TTestShape s(nullptr);
    s.SetShadow(true);
    // The shadow is a child object, so switching it on twice must not add a second one.
    s.SetShadow(true);
    EXPECT_EQ(s.ChildrenCount(), 1);
    s.ShadowEffect()->SetDirection(45);
    s.SetRotationAngleWithShadow(90);
    EXPECT_FLOAT_EQ(s.RotationAngle(), 90);
    // The direction is stored relative to the object. Turning by 90 takes 90 off it, and 45 - 90 =
    // -45 is wrapped to 315.
    EXPECT_FLOAT_EQ(s.ShadowEffect()->Direction(), 315);
    s.SetShadow(false);
    EXPECT_EQ(s.ShadowEffect(), nullptr);
    EXPECT_FALSE(s.Shadow());
}

TEST(Object, SlideTitlesAndSlideOnlyValues)
{
    TKRVCanvas canvas;
    std::vector<TKRVFrame*> slides;
    for (int i = 0; i < 3; ++i) {
        slides.push_back(new TKRVFrame(&canvas));
        slides.back()->SetIsFrame(true);
    }
    TKRVFrame* third = slides[2];
    EXPECT_EQ(third->FrameTitle(), QStringLiteral("Slide 3"));
    // A title equal to the generated one is not stored: the raw title stays empty and the slide
    // goes on showing its numbered title.
    third->SetFrameTitle(QStringLiteral("Slide 3"));
    EXPECT_TRUE(third->FrameTitleRaw().isEmpty());
    third->SetFrameTitle(QStringLiteral("Intro"));
    EXPECT_EQ(third->FrameTitle(), QStringLiteral("Intro"));

    auto* shape = new TTestShape(&canvas);
    EXPECT_EQ(shape->FrameTitle(), shape->Name());
    // Slide values are ignored on an object that is no slide, so the getter answers 0 instead of
    // 3.
    shape->SetFrameAnimationMultiplier(3);
    EXPECT_FLOAT_EQ(shape->FrameAnimationMultiplier(), 0);
    EXPECT_EQ(shape->FramePosition(), TKRVObject::TKRVFramePosition::Fit);

    third->SetFrameShowMultiplier(2);
    // Leaving the slide state discards the slide's own values; the 2 does not come back, and the
    // new slide starts at 1.
    third->SetIsFrame(false);
    third->SetIsFrame(true);
    EXPECT_FLOAT_EQ(third->FrameShowMultiplier(), 1);
}

TEST(Object, FrametagHitAtConstantScreenSize)
{
    TKRVCanvas canvas;
    auto* slide = new TKRVFrame(&canvas);
    slide->SetSize(200, 100);
    slide->SetIsFrame(true);
    EXPECT_TRUE(slide->PointInFrametag(28, 28));
    EXPECT_FALSE(slide->PointInFrametag(28.5f, 0));
    // The tag reaches 28 units at scale 1. With the canvas at half scale the same screen size
    // covers 28 / 0.5 = 56 units of the slide.
    canvas.SetScale(QPointF(0.5, 0.5));
    EXPECT_TRUE(slide->PointInFrametag(56, 0));
    auto* shape = new TTestShape(&canvas);
    EXPECT_FALSE(shape->PointInFrametag(1, 1));
}

TEST(Object, SelectionFlags)
{
    TKRVCanvas canvas;
    auto* s = new TTestShape(&canvas);
    s->SetSelected(true);
    EXPECT_FALSE(s->Selected());
    s->SetSelectedParent(true);
    EXPECT_TRUE(s->SelectedParent());
    auto* slide = new TKRVFrame(&canvas);
    slide->SetIsFrame(true);
    // A slide refuses the mark that the plain shape above accepted.
    slide->SetSelectedParent(true);
    EXPECT_FALSE(slide->SelectedParent());
}

TEST(Object, FindChildObjectByClassSearchesDepthFirst)
{
    TKRVCanvas canvas;
    auto* top = new TTestShape(&canvas);
    auto* first = new TTestShape(&canvas);
    first->SetParent(top);
    auto* nested = new TKRVLink(&canvas);
    nested->SetParent(first);
    auto* later = new TTestShape(&canvas);
    later->SetParent(top);
    // The link is a grandchild of top, so the search has to go below the direct children. A class
    // that does not occur gives null.
    EXPECT_EQ(top->FindChildObjectByClass<TKRVLink>(), nested);
    EXPECT_EQ(top->FindChildObjectByClass<TKRVFrame>(), nullptr);
}

TEST(Object, PaintRectCountsChildrenAtTheObjectsPosition)
{
    TKRVCanvas canvas;
    auto* parent = new TTestShape(&canvas);
    parent->SetBounds(100, 100, 50, 50);
    parent->SetShadow(true);
    auto* child = new TTestShape(&canvas);
    child->SetParent(parent);
    child->SetBounds(40, 40, 30, 30);
    const QRectF r = parent->PaintRect(0, false);
    // The child's (40, 40) counts from the parent at (100, 100), so it covers 140 to 170 and
    // pushes the parent's right and bottom edges from 150 out to 170. The false argument leaves
    // the shadow out.
    EXPECT_TRUE(Near(r, RectFromLTRB(100, 100, 170, 170)));
    const QRectF withShadow = parent->PaintRect(0, true);
    EXPECT_TRUE(withShadow.contains(r));
    EXPECT_GT(withShadow.right(), 150.0);
}

TEST(Object, CopyFromCarriesStrokeOpacityAndShadow)
{
    TKRVCanvas canvas;
    auto* src = new TTestShape(&canvas);
    src->SetOpacity(0.4f);
    src->Stroke().SetKind(TBrushKind::Solid);
    src->Stroke().SetThickness(3);
    src->SetStrokeColorDefault(true);
    src->SetShadow(true);
    src->ShadowEffect()->SetDistance(9);
    auto* dst = new TTestShape(&canvas);
    dst->CopyFrom(src, CopyStroke | CopyShadow);
    // Opacity has a flag of its own: the source's 0.4 must not come along with the stroke and
    // shadow, only with the CopyOpacity call below.
    EXPECT_FLOAT_EQ(dst->Opacity(), 1);
    EXPECT_EQ(dst->Stroke().Kind(), TBrushKind::Solid);
    EXPECT_FLOAT_EQ(dst->Stroke().Thickness(), 3);
    EXPECT_TRUE(dst->StrokeColorDefault());
    ASSERT_TRUE(dst->Shadow());
    EXPECT_FLOAT_EQ(dst->ShadowEffect()->Distance(), 9);
    dst->CopyFrom(src, CopyOpacity);
    EXPECT_FLOAT_EQ(dst->Opacity(), 0.4f);
}

TEST(Object, StyleChangedAppliesOnlyTheDefaultFlags)
{
    TKRVCanvas canvas;
    auto* s = new TTestShape(&canvas);
    s->SetStrokeColorDefault(true);
    // Only the colour is marked as default. The scheme's thickness of 4 must therefore not replace
    // this 7, while its colour does replace the stroke's.
    s->Stroke().SetThickness(7);
    TKRVCanvasColorScheme scheme;
    ResetColorScheme(scheme);
    scheme.Stylesets[0].Color = 0xFF123456;
    scheme.Stylesets[0].Thickness = 4;
    canvas.DoStylesChanged(scheme);
    EXPECT_EQ(s->Stroke().Color(), 0xFF123456u);
    EXPECT_FLOAT_EQ(s->Stroke().Thickness(), 7);
}

TEST(Object, FitObjectToFrameKeepsTheObjectInsideItsSlide)
{
    TKRVCanvas canvas;
    auto* slide = new TKRVFrame(&canvas);
    slide->SetSize(100, 100);
    slide->SetIsFrame(true);
    auto* s = new TTestShape(&canvas);
    s->SetParent(slide);
    s->SetBounds(-10, 80, 150, 30);
    // The width of 150 is cut to the slide's 100 and the left edge moves from -10 to 0. The bottom
    // would lie at 80 + 30 = 110, so the object moves up by 10 and keeps its height. The result
    // tells whether anything changed, hence false on the second call.
    EXPECT_TRUE(s->FitObjectToFrame(TAlignLayout::None));
    EXPECT_TRUE(Near(s->BoundsRect(), RectFromLTRB(0, 70, 100, 100)));
    EXPECT_FALSE(s->FitObjectToFrame(TAlignLayout::None));
    EXPECT_FALSE(s->FitObjectToFrame(TAlignLayout::Right)); // already there
    EXPECT_TRUE(s->FitObjectToFrame(TAlignLayout::Top));
    EXPECT_EQ(s->Position(), QPointF(0, 0));
    // A slide is not fitted into itself, and an object outside any slide has nothing to fit into;
    // both report no change.
    EXPECT_FALSE(slide->FitObjectToFrame(TAlignLayout::None));
    auto* loose = new TTestShape(&canvas);
    EXPECT_FALSE(loose->FitObjectToFrame(TAlignLayout::Client));
}

TEST(Object, TotalsWalkUpToTheCanvas)
{
    TKRVCanvas canvas;
    canvas.SetScale(QPointF(2, 2));
    canvas.SetRotationAngle(45);
    auto* slide = new TKRVFrame(&canvas);
    slide->SetSize(100, 100);
    slide->SetRotationAngle(10);
    slide->SetScale(QPointF(0.5, 0.5));
    auto* s = new TTestShape(&canvas);
    s->SetParent(slide);
    s->SetRotationAngle(5);
    s->SetScale(QPointF(3, 3));
    // The totals stop below the canvas: 0.5 * 3 = 1.5 and 10 + 5 = 15, without the canvas's scale
    // of 2 and its 45 degrees. The relative angle leaves out the slide's 10 too.
    EXPECT_FLOAT_EQ(s->TotalScale(), 1.5f);
    EXPECT_FLOAT_EQ(s->TotalRotationAngle(), 15);
    EXPECT_FLOAT_EQ(s->RelativeRotationAngle(), 5);
}
