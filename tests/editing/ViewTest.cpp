// The view's zoom, rotation, centre, scroll bars, slides and backdrop.
#include "EventWaits.h"
#include "editing/ViewBackground.h"

#include "EditingFixtures.h"
#include "TestSupport.h"

#include <QScrollBar>
#include <cmath>
#include <limits>
#include <gtest/gtest.h>

// The two setters treat a bad zoom differently: SetZoom ignores 0.01 and 12 and keeps the current
// value, while SetCanvas brings 12 down to the upper limit of 10.
TEST(View, ZoomLimitsAndSteps)
{
    TViewFixture f;
    TfrmVIEW& v = *f.view;
    v.SetZoom(0.01f, 0);
    EXPECT_FLOAT_EQ(v.GetZoom(), 1);
    v.SetZoom(12, 0);
    EXPECT_FLOAT_EQ(v.GetZoom(), 1);
    v.SetCanvas(12, 0, v.GetCenter(), 0);
    EXPECT_FLOAT_EQ(v.GetZoom(), 10);

    v.SetZoom(1, 0);
    v.ChangeZoom(true, QPointF(0, 0), 0);
    EXPECT_FLOAT_EQ(v.GetZoom(), 1.1f);
    // The zoom goes back to 1 before the step out, because the steps start from the current value.
    // From 1 a step in adds 0.1, but a step out takes only 0.02.
    v.SetZoom(1, 0);
    v.ChangeZoom(false, QPointF(0, 0), 0);
    EXPECT_FLOAT_EQ(v.GetZoom(), 0.98f);
    v.SetZoom(0.05f, 0);
    EXPECT_FLOAT_EQ(v.CanvasMinZoom(), 0.1f);
    // SetZoom does accept 0.05, below the canvas minimum; a single step out from the earlier 0.98
    // could not reach 0.1. Stepping out from there lands on the minimum, so here it raises the
    // zoom.
    v.ChangeZoom(false, QPointF(0, 0), 0);
    EXPECT_FLOAT_EQ(v.GetZoom(), 0.1f);
    EXPECT_FALSE(v.AutoZoom());
}

// Angles are kept within half a turn either way: 350 - 360 = -10 and -200 + 360 = 160.
TEST(View, RotationTurnsTheShortWay)
{
    TViewFixture f;
    f.view->SetRotation(350, 0);
    EXPECT_FLOAT_EQ(f.view->GetRotation(), -10);
    f.view->SetRotation(-200, 0);
    EXPECT_FLOAT_EQ(f.view->GetRotation(), 160);
}

// Values that are not numbers are ignored; a huge angle is brought into
// range at once (counting it down by turns never ended).
TEST(View, NonFiniteValuesAreIgnoredAndHugeAnglesComeIntoRange)
{
    TViewFixture f;
    TfrmVIEW& v = *f.view;
    v.SetCanvas(2, 30, QPointF(100, 80), 0);
    // The centre is read back, so later checks compare with what the view really holds.
    const QPointF centre = v.GetCenter();
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float zoom, rotation;
        QPointF centre;
    } ignored[] = {
        {2, inf, QPointF(100, 80)},   {2, -inf, QPointF(100, 80)}, {2, nan, QPointF(100, 80)},
        {nan, 30, QPointF(100, 80)},  {inf, 30, QPointF(100, 80)}, {2, 30, QPointF(nan, 80)},
        {2, 30, QPointF(100, -inf)},
    };
    // Each row spoils one value and repeats the current state in the others. The checks therefore
    // hold whether a call is dropped as a whole or only the bad value is.
    for (const auto& c : ignored) {
        v.SetCanvas(c.zoom, c.rotation, c.centre, 0);
        EXPECT_FLOAT_EQ(v.GetZoom(), 2);
        EXPECT_FLOAT_EQ(v.GetRotation(), 30);
        EXPECT_TRUE(Near(v.GetCenter(), centre));
    }
    // Every ordered comparison with NaN is false, so a test for being below or above the limits
    // would let it through; it needs a check of its own.
    v.SetZoom(nan, 0);
    EXPECT_FLOAT_EQ(v.GetZoom(), 2);
    // A float holds 1e10 exactly, so the remainder is exact as well: 280 degrees, which is -80 the
    // short way round.
    v.SetRotation(1e10f, 0); // 1e10 = 27777777 turns and 280 degrees
    EXPECT_FLOAT_EQ(v.GetRotation(), -80);
    v.SetRotation(-3e38f, 0);
    // Near 3e38 neighbouring floats lie about 2e31 apart, so no particular angle can be expected,
    // only one within range.
    EXPECT_TRUE(v.GetRotation() >= -180 && v.GetRotation() <= 180);
}

TEST(View, ZoomAboutAPointKeepsThatPointInPlace)
{
    TViewFixture f;
    TfrmVIEW& v = *f.view;
    v.SetCanvas(1, 0, QPointF(400, 300), 0);
    const QPointF canvasPoint(600, 450); // 200, 150 right of and below the centre
    const QPointF before = v.CNV()->LocalToAbsolute(canvasPoint);
    // The offset is given in canvas units from the centre.
    for (bool in : {true, true, false, false, false}) {
        // The offset must be worked out anew on each pass, since zooming about a point moves the
        // centre. Going from 1 to 1.1 shrinks the horizontal distance from 200 to about 181.8 and
        // puts the centre at about 418.2.
        const QPointF offset = canvasPoint - v.GetCenter();
        v.ChangeZoom(in, offset, 0);
        EXPECT_TRUE(Near(v.CNV()->LocalToAbsolute(canvasPoint), before, 1.5)) << v.GetZoom();
    }
}

TEST(View, WholeCanvasFitsAndSetsTheMinimumZoom)
{
    TViewFixture f(800, 600);
    // Objects spanning 1000 x 500.
    f.slide->SetBounds(0, 0, 1000, 500);
    f.view->IntoView(nullptr, true, true, true, false);
    // The width is the tighter side: 800 / 1000 = 0.8 against 600 / 500 = 1.2. A margin factor of
    // 0.8 then gives 0.64, and the minimum zoom is half of that.
    EXPECT_NEAR(f.view->GetZoom(), 0.64f, 1e-5);
    EXPECT_NEAR(f.view->CanvasMinZoom(), 0.32f, 1e-5);
    EXPECT_TRUE(Near(f.view->GetCenter(), QPointF(500, 250)));
    EXPECT_TRUE(f.view->AutoZoom());

    auto* box = f.AddBox(f.slide, QRectF(100, 100, 200, 100));
    box->SetRotationAngle(30);
    f.view->IntoView(box, true, true, true, false);
    // A single object gets the narrower margin of 0.92. Width decides again, 800 / 200 = 4 against
    // 600 / 100 = 6, so the zoom is 3.68.
    EXPECT_NEAR(f.view->GetZoom(), 800.0f / 200 * 0.92f, 1e-4);
    // The canvas turns against the object's own 30 degrees, so the box appears level.
    EXPECT_FLOAT_EQ(f.view->GetRotation(), -30);
    // Fitting one object puts the minimum back to 0.1 in place of the 0.32 from the whole canvas.
    EXPECT_FLOAT_EQ(f.view->CanvasMinZoom(), 0.1f);
    // No fixed answer is expected here: IsInView must agree with whether the zoom that fits 200 by
    // 100 is greater than the current one.
    EXPECT_TRUE(f.view->IsInView(box) == (f.view->FitZoom(200, 100, 0.1f) > f.view->GetZoom()));

    // An empty canvas shows at zoom 1.
    TfrmVIEW empty(100, 100, 96);
    empty.IntoView(nullptr, true, true, true, false);
    EXPECT_FLOAT_EQ(empty.GetZoom(), 1);
}

// An animated move only starts inside the call and finishes while events run, so the target values
// may be checked only after the wait.
TEST(View, AnimatedMovesEndWhereAsked)
{
    TViewFixture f;
    int zoomSignals = 0;
    QObject::connect(f.view.get(), &TfrmVIEW::canvasZoomChanged, [&] { ++zoomSignals; });
    f.view->SetAnimating(false);
    f.view->IntoView(f.slide, true, true, true, true);
    EXPECT_TRUE(f.view->Animating());
    ASSERT_TRUE(WaitFor([&] { return !f.view->Animating(); })) << "!f.view->Animating()";
    EXPECT_NEAR(f.view->GetZoom(), std::min(800.0f / 1000, 600.0f / 800) * 0.92f, 1e-4);
    EXPECT_TRUE(Near(f.view->GetCenter(), QPointF(500, 400), 0.5));
    // More than one signal means that the zoom passed through values in between and did not jump
    // to the end.
    EXPECT_GT(zoomSignals, 1);

    // A move to where the view already is ends at once.
    f.view->IntoView(f.slide, true, true, true, true);
    EXPECT_FALSE(f.view->Animating());
    // While animating, drawing changes do not mark the document changed.
    f.view->SetAnyChanges(false);
    f.view->SetAnimating(true);
    // The same notification is sent with the flag up and then down, so the flag alone accounts for
    // the different result.
    f.view->CNV()->DoDrawingChanged(f.view->CNV());
    EXPECT_FALSE(f.view->AnyChanges());
    f.view->SetAnimating(false);
    f.view->CNV()->DoDrawingChanged(f.view->CNV());
    EXPECT_TRUE(f.view->AnyChanges());
}

TEST(View, ScrollBarsFollowTheViewAndMoveIt)
{
    TViewFixture f(800, 600, true);
    TfrmVIEW& v = *f.view;
    EXPECT_TRUE(v.HScroll()->isVisible());
    EXPECT_EQ(v.ViewArea()->width(), 800);
    v.SetCanvas(1, 0, QPointF(500, 400), 0);
    // Content 1000 x 800 widened by a fifth on each side.
    EXPECT_EQ(v.HScroll()->maximum() + v.HScroll()->pageStep(), 1400);
    EXPECT_EQ(v.VScroll()->maximum() + v.VScroll()->pageStep(), 1120);
    const QPointF centre = v.GetCenter();
    v.HScroll()->setValue(v.HScroll()->value() + 140);
    EXPECT_GT(v.GetCenter().x(), centre.x());
    // Without rotation a horizontal scroll must leave the vertical centre untouched.
    EXPECT_FLOAT_EQ(v.GetCenter().y(), centre.y());

    v.SetSlippyCanvas(true);
    EXPECT_FALSE(v.HScroll()->isVisible());
    EXPECT_FALSE(v.VScroll()->isVisible());
    EXPECT_FALSE(v.BottomRightFill()->isVisible());
    // The bars lie beside the 800 wide area, not over it, so hiding them gives it their 18 units.
    EXPECT_EQ(v.ViewArea()->width(), 818);
}

// Index 1 is the second frame and 0 the fixture's slide. Entering one disables the others and
// fades them to 0.2, and -1 enables them again.
TEST(View, SlideModeFadesTheOtherSlides)
{
    TViewFixture f;
    auto* second = new TKRVFrame(f.view->CNV());
    second->SetIsFrame(true);
    second->SetBounds(1100, 0, 500, 500);
    int changes = 0;
    QObject::connect(f.view.get(), &TfrmVIEW::selectionChanged, [&](int) { ++changes; });
    f.view->SetFrameIndex(1);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(f.slide->Enabled());
    EXPECT_FLOAT_EQ(f.slide->DisabledOpacity(), 0.2f);
    EXPECT_TRUE(second->Enabled());
    f.view->SetFrameIndex(1);
    EXPECT_EQ(changes, 1) << "the same index changes nothing";
    f.view->SetFrameIndex(-1);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(f.slide->Enabled());
}

TEST(View, BackdropShowsTheCheckerBehindATransparentBackground)
{
    TViewFixture f(400, 300);
    // At zoom 1 the view covers -1200 to -800 across and -1150 to -850 down, well away from the
    // slide.
    f.view->SetCanvas(1, 0, QPointF(-1000, -1000), 0); // nothing of the document in sight
    // The top byte is alpha, so this white is fully transparent and lets the checker through.
    f.view->CNV()->SetBackgroundColor(0x00FFFFFF);
    f.view->SetCheckeredBackground(1);
    const QImage light = f.view->ViewArea()->grab().toImage();
    const QImage tile = TfrmVIEW::CheckerTile(false);
    // The checker is laid out in view units: on a high-density screen the
    // grabbed picture holds each unit as several device pixels.
    const int dpr = int(light.devicePixelRatio());
    // The tile is read at the same coordinates as the view, up to (250, 200), without wrapping, so
    // it has to be larger than a single pair of squares.
    for (QPoint p : {QPoint(3, 3), QPoint(20, 3), QPoint(250, 200)})
        EXPECT_EQ(light.pixel(p * dpr), tile.pixel(p)) << p.x() << "," << p.y();
    EXPECT_EQ(qGray(tile.pixel(3, 3)), 241);
    EXPECT_EQ(qGray(tile.pixel(18, 3)), 250);
    EXPECT_EQ(qGray(TfrmVIEW::CheckerTile(true).pixel(3, 3)), 141);

    f.view->CNV()->SetBackgroundColor(0xFF336699);
    // An opaque background colour hides the checker completely.
    EXPECT_EQ(f.view->ViewArea()->grab().toImage().pixel(100, 100), 0xFF336699u);
    f.view->SetCheckeredBackground(0);
    // The colour set above is still in place, yet with the checker switched off the view outside
    // the document shows plain light grey.
    EXPECT_EQ(f.view->ViewArea()->grab().toImage().pixel(100, 100), 0xFFF3F3F3u);
}

// A size of 9 asks for nine times 1000 by 100, which is 9000 by 900. The width is held to
// MaxBitmapSize while the height stays at 900.
TEST(View, BackgroundPictureTilesWithinTheLimitAndDeepZoomsDrawAroundTheView)
{
    TViewFixture f;
    TKRVCanvas* c = f.view->CNV();
    c->BackgroundImage().SetSize(40, 30);
    c->BackgroundImage().Clear(0xFF00FF00);
    c->SetBackgroundImageName(QStringLiteral("bg.png"));
    c->SetBackgroundMode(TKRVCanvas::TBackgroundMode::Tile);
    f.view->SetSize(1000, 100, true);
    c->SetBackgroundSize(9);
    // The checks follow an explicit UpdateBackground after the settings are changed, as that call
    // brings the tile and the layer into line with them.
    f.view->UpdateBackground();
    ASSERT_NE(c->TileBackgroundImage(), nullptr);
    EXPECT_EQ(c->TileBackgroundImage()->Width(), TfrmVIEW::MaxBitmapSize);
    EXPECT_EQ(c->TileBackgroundImage()->Height(), 900);
    // The point is far outside the first 40 by 30 copy, so it is green only if the picture was
    // repeated.
    EXPECT_EQ(c->TileBackgroundImage()->Image().pixel(8000, 500), 0xFF00FF00u);
    EXPECT_FLOAT_EQ(f.view->CNVBackground()->Width(), float(TfrmVIEW::MaxBitmapSize));
    c->SetBackgroundMode(TKRVCanvas::TBackgroundMode::Fill);
    f.view->UpdateBackground();
    // Filling needs no prepared tile, so it is dropped and the layer goes back to the picture's
    // own width.
    EXPECT_EQ(c->TileBackgroundImage(), nullptr);
    EXPECT_FLOAT_EQ(f.view->CNVBackground()->Width(), 40);
    c->SetBackgroundImageName(QString());
    f.view->UpdateBackground();
    EXPECT_FLOAT_EQ(f.view->CNVBackground()->Width(), 0);

    // A 1000 x 1000 picture shown 100 times larger than a 100 x 100 view:
    // only the window from -100 to 300 around the view is drawn.
    QRectF src, dst;
    // The translation applies before the scale, so x lands at (x - 50) * 100. The window edges
    // -100 and 300 therefore come from 49 and 53, and with one picture pixel to a unit the source
    // is the same rectangle.
    ASSERT_TRUE(TCanvasBackgroundLayer::VisiblePart(QSizeF(1000, 1000), QRectF(0, 0, 1000, 1000),
                                                    QTransform::fromScale(100, 100).translate(-50, -50),
                                                    QSizeF(100, 100), src, dst));
    EXPECT_TRUE(Near(dst, RectFromLTRB(49, 49, 53, 53)));
    EXPECT_TRUE(Near(src, RectFromLTRB(49, 49, 53, 53)));
    ASSERT_TRUE(TCanvasBackgroundLayer::VisiblePart(QSizeF(10, 10), QRectF(0, 0, 100, 100), QTransform(),
                                                    QSizeF(100, 100), src, dst));
    EXPECT_TRUE(Near(src, QRectF(0, 0, 10, 10))) << "a small destination is drawn whole";
}

// The fit is min(800 / 1000, 600 / 800) = 0.75 at first and min(400 / 1000, 600 / 800) = 0.4 after
// narrowing, each times 0.92.
TEST(View, AutoZoomFitsTheSlideAgainWhenTheViewIsResized)
{
    TViewFixture f(800, 600);
    f.EnterSlide();
    f.view->IntoView(f.slide, true, true, true, false);
    EXPECT_NEAR(f.view->GetZoom(), 0.75f * 0.92f, 1e-5);
    f.view->resize(400, 600);
    EXPECT_NEAR(f.view->GetZoom(), 0.4f * 0.92f, 1e-5);
    f.view->SetZoom(1, 0);
    EXPECT_FALSE(f.view->AutoZoom());
    f.view->resize(800, 600);
    // Setting a zoom by hand ended the automatic fit; otherwise this resize would have brought
    // back 0.69.
    EXPECT_FLOAT_EQ(f.view->GetZoom(), 1);
}
