/*
 * Checks a dark overlay rectangle with a clear spot cut out of it, both as rendered pixels and as
 * hit testing. The spot's centre and size are in the object's local coordinates, while pixels are
 * read in canvas coordinates, so the overlay's position of (50, 50) has to be added between the
 * two. The spot takes its form from the shape that is set, and there is no hole before that.
 * Further tests cover the size handle, flipping, copying, change notification and the painted area
 * with a shadow.
 */
#include "model/KRVCanvas.h"
#include "model/KRVShadowEffect.h"
#include "model/KRVSpotlight.h"
#include "platform/Canvas.h"

#include "CanvasPicture.h"
#include "TestSupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace {
// The picture leaves a 50 pixel margin right of and below the dark rectangle, which ends at 250,
// so painting beyond its edges would show.
QImage RenderCanvas(TKRVCanvas& canvas) { return RenderCanvasPicture(canvas, QSize(300, 300)); }

// A black spotlight covering (50, 50, 250, 250) of a white canvas.
TKRVSpotlight* DarkSpotlight(TKRVCanvas& canvas)
{
    auto* s = new TKRVSpotlight(&canvas);
    s->SetBounds(50, 50, 200, 200);
    s->SetFillType(TFillType::Color);
    s->SetFillColor(0xFF000000);
    return s;
}
} // namespace

TEST(Spotlight, NewSpotlightFillsItsWholeRectangleUntilItHasASpot)
{
    TKRVCanvas canvas;
    TKRVSpotlight* s = DarkSpotlight(canvas);
    // A centre and a size exist before there is a shape, yet they cut nothing: canvas pixel (150,
    // 150) is local (100, 100), the very centre, and it is both dark and hit.
    EXPECT_EQ(s->SpotlightCenter(), QPointF(100, 100));
    EXPECT_EQ(s->SpotlightSize(), QPointF(100, 100));
    QImage img = RenderCanvas(canvas);
    EXPECT_EQ(img.pixel(150, 150), qRgb(0, 0, 0));
    EXPECT_TRUE(s->PointInObjectLocal(100, 100));
}

TEST(Spotlight, EverySpotShapeIsCutOutAndTheOverlayClippedToTheRectangle)
{
    struct Case {
        const char* name;
        std::function<TShape*(TComponent*)> make;
    };
    const Case cases[] = {
        {"rectangle", [](TComponent* o) { return new TRectangle(o); }},
        {"rounded",
         [](TComponent* o) {
             auto* r = new TRectangle(o);
             r->SetXRadius(5);
             r->SetYRadius(5);
             return r;
         }},
        {"ellipse", [](TComponent* o) { return new TEllipse(o); }},
        {"path",
         [](TComponent* o) {
             // The path's own 10 x 10 units do not set the spot's size: the outline is stretched
             // to the spot, as the pixel 30 right of the centre must be clear for this case too.
             auto* p = new TPath(o);
             p->Data().SetData(QStringLiteral("M0,0 L10,0 L10,10 L0,10 Z"));
             return p;
         }},
    };
    for (const Case& c : cases) {
        TKRVCanvas canvas;
        TKRVSpotlight* s = DarkSpotlight(canvas);
        s->SetShape(c.make(s));
        s->SetSpotlightCenter(QPointF(80, 120));
        // The size counts from the centre to the edge, not across: 40 makes the spot run from 90
        // to 170 on the canvas, so 130 + 30 is clear and 130 + 45 is dark.
        s->SetSpotlightSize(QPointF(40, 30));
        const QImage img = RenderCanvas(canvas);
        // The spot, centred at (130, 170) on the canvas, stays clear.
        EXPECT_EQ(img.pixel(130, 170), qRgb(255, 255, 255)) << c.name;
        EXPECT_EQ(img.pixel(130 + 30, 170), qRgb(255, 255, 255)) << c.name;
        // Around it the rectangle is dark, up to its edges and no further.
        EXPECT_EQ(img.pixel(130 + 45, 170), qRgb(0, 0, 0)) << c.name;
        // These two pixels lie just inside opposite corners of the rectangle, the next two just
        // outside its left and right sides.
        EXPECT_EQ(img.pixel(51, 51), qRgb(0, 0, 0)) << c.name;
        EXPECT_EQ(img.pixel(248, 248), qRgb(0, 0, 0)) << c.name;
        EXPECT_EQ(img.pixel(45, 150), qRgb(255, 255, 255)) << c.name;
        EXPECT_EQ(img.pixel(260, 150), qRgb(255, 255, 255)) << c.name;
        // Hit in the dark part only (even-odd), and only inside the rectangle.
        EXPECT_TRUE(s->PointInObjectLocal(10, 10)) << c.name;
        // The local centre of the spot, the same point as canvas pixel (130, 170): what is clear
        // to the eye is not hit either.
        EXPECT_FALSE(s->PointInObjectLocal(80, 120)) << c.name;
        EXPECT_FALSE(s->PointInObjectLocal(-5, 10)) << c.name;
    }
}

TEST(Spotlight, SpotSizeAdaptsRoundedCornersOnly)
{
    TKRVSpotlight rounded, square;
    auto* r = new TRectangle(&rounded);
    r->SetXRadius(3);
    r->SetYRadius(3);
    rounded.SetShape(r);
    // Setting the size replaces the radius of 3 with one that suits the spot, so the shape has to
    // be in place first.
    rounded.SetSpotlightSize(QPointF(80, 40));
    EXPECT_EQ(r->XRadius(), 10);
    EXPECT_EQ(r->YRadius(), 10);
    auto* q = new TRectangle(&square);
    square.SetShape(q);
    square.SetSpotlightSize(QPointF(80, 40));
    // A radius of 0 means square corners and must stay 0, or resizing would round them.
    EXPECT_EQ(q->XRadius(), 0);
    EXPECT_EQ(q->YRadius(), 0);
}

TEST(Spotlight, SizePointOfAnEllipseSpotSitsOnItsEdge)
{
    TKRVSpotlight s;
    s.SetShape(new TEllipse(&s));
    s.SetSpotlightSize(QPointF(30, 40));
    // The point lies in the direction (30, 40), whose cosine and sine are 0.6 and 0.8: (30 * 0.6,
    // 40 * 0.8) = (18, 32).
    EXPECT_TRUE(Near(s.SpotlightSizePoint(), QPointF(18, 32)));
    s.SetSpotlightSizePoint(QPointF(30, 40));
    // Setting the point divides by the same factors: 30 / 0.6 = 50 and 40 / 0.8 = 50, an ellipse
    // whose edge passes through (30, 40).
    EXPECT_TRUE(Near(s.SpotlightSize(), QPointF(50, 50)));

    TKRVSpotlight r;
    r.SetShape(new TRectangle(&r));
    // A rectangle's size point is its corner, so point and size are equal in both directions.
    r.SetSpotlightSizePoint(QPointF(30, 40));
    EXPECT_EQ(r.SpotlightSize(), QPointF(30, 40));
    EXPECT_EQ(r.SpotlightSizePoint(), QPointF(30, 40));
}

TEST(Spotlight, FlipMirrorsTheSpotCentre)
{
    TKRVSpotlight s;
    s.SetSize(400, 300);
    s.SetShape(new TEllipse(&s));
    s.SetSpotlightCenter(QPointF(100, 50));
    s.Flip(true, false, true);
    // Mirrored within the width: 400 - 100 = 300. The second flip does the same with the height,
    // 300 - 50 = 250, and leaves x alone.
    EXPECT_EQ(s.SpotlightCenter(), QPointF(300, 50));
    s.Flip(false, true, true);
    EXPECT_EQ(s.SpotlightCenter(), QPointF(300, 250));
    // The painted area follows: the spot is now clear at its new place.
    EXPECT_FALSE(s.PointInObjectLocal(300, 250));
    // The old place is covered again, so the hole moved and was not merely added.
    EXPECT_TRUE(s.PointInObjectLocal(100, 50));
}

TEST(Spotlight, CopyingTheShapeKeepsTheOwnSpot)
{
    TKRVSpotlight source, target;
    source.SetSize(200, 200);
    target.SetSize(200, 200);
    auto* r = new TRectangle(&source);
    r->SetXRadius(4);
    r->SetYRadius(4);
    source.SetShape(r);
    source.SetSpotlightCenter(QPointF(20, 30));
    source.SetSpotlightSize(QPointF(10, 10));
    target.SetSpotlightCenter(QPointF(150, 150));
    target.SetSpotlightSize(QPointF(40, 80));
    // Only the form is taken over; the target had no shape before, so the hole checked at the end
    // comes from the copied one.
    target.CopyFrom(&source, CopyShape);
    EXPECT_EQ(target.SpotlightCenter(), QPointF(150, 150));
    EXPECT_EQ(target.SpotlightSize(), QPointF(40, 80));
    auto* copied = dynamic_cast<TRectangle*>(target.Shape());
    // Stops here if the copy is missing or of another type, as the next line dereferences it.
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->XRadius(), 10); // adapted to the target's own spot
    EXPECT_FALSE(target.PointInObjectLocal(150, 150));
}

TEST(Spotlight, EditsReachTheCanvasAndTheShadow)
{
    TKRVCanvas canvas;
    TKRVSpotlight* s = DarkSpotlight(canvas);
    s->SetShape(new TEllipse(s));
    int changes = 0;
    // Hooked up after the setup, so only the two edits below are counted, one notification for
    // each.
    canvas.OnDrawingChanged = [&](TComponent*) { ++changes; };
    s->SetSpotlightCenter(QPointF(50, 50));
    s->SetSpotlightSize(QPointF(20, 20));
    EXPECT_EQ(changes, 2);

    // The painted area is the rectangle, with the shadow when asked.
    s->SetShadow(true);
    TKRVShadowEffect* e = s->ShadowEffect();
    e->SetDistance(10);
    e->SetDirection(90);
    e->SetSoftness(0.1f);
    EXPECT_EQ(s->PaintRect(45, false), QRectF(50, 50, 200, 200));
    // Direction 90 points down: the bottom becomes 250 + 10 + 2 = 262 and the sides widen by the
    // blur to 48 and 252. The shadow's top, 50 + 10 - 2 = 58, lies below the object's, so 50
    // stays.
    EXPECT_TRUE(Near(s->PaintRect(0, true), RectFromLTRB(48, 50, 252, 262))); // widened, never moved
}
