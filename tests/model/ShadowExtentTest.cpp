// A shadow widens an object's painted area, never moves it: the clipboard
// picture and the fit into the slide keep the whole object.
#include "TestSupport.h"
#include "model/KRVCalloutShape.h"
#include "model/KRVCanvas.h"
#include "model/KRVCurvedText.h"
#include "model/KRVFrame.h"
#include "model/KRVLine.h"
#include "model/KRVShadowEffect.h"
#include "model/KRVShape.h"
#include "model/KRVSpotlight.h"
#include "model/KRVText.h"
#include "model/ShapeControls.h"
#include "platform/BitmapCodec.h"

#include <QBuffer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A shadow straight to the right, 30 away, blurred by 2 pixels.
void GiveShadow(TKRVObject* o)
{
    o->SetShadow(true);
    TKRVShadowEffect* e = o->ShadowEffect();
    e->SetDistance(30);
    e->SetDirection(0);
    e->SetSoftness(0.1f);
}

// One object type under test: the name labels a failed check, and make builds the object on the
// canvas of its own case.
struct TCase {
    const char* name;
    std::function<TKRVObject*(TKRVCanvas&)> make;
};

// Every type gets the same bounds, so one set of expected offsets serves the whole table.
template <class T> TKRVObject* Make(TKRVCanvas& canvas)
{
    auto* o = new T(&canvas);
    o->SetBounds(50, 20, 100, 60);
    return o;
}

} // namespace

TEST(ShadowExtent, EveryPaintRectWidensByTheShadowAndKeepsTheObject)
{
    const TCase cases[] = {
        {"shape", Make<TKRVShape>},
        {"text", Make<TKRVText>},
        {"curved text", Make<TKRVCurvedText>},
        {"callout", Make<TKRVCalloutShape>},
        {"spotlight", Make<TKRVSpotlight>},
        {"line", Make<TKRVLine>},
    };
    for (const TCase& c : cases) {
        TKRVCanvas canvas;
        TKRVObject* o = c.make(canvas);
        // The baseline is taken per type before the shadow is switched on, so the checks compare
        // differences and need not know what a type paints beyond its bounds.
        const QRectF plain = o->PaintRect(0, true);
        GiveShadow(o);
        const QRectF shadowed = o->PaintRect(0, true);
        // The shadow's own left edge lies 30 - 2 = 28 to the right of the object's, so the object
        // still sets the left side.
        EXPECT_NEAR(shadowed.left(), plain.left(), 0.01) << c.name;
        // The shadow has no vertical offset, so only its blur of 2 shows above and below.
        EXPECT_NEAR(shadowed.top(), plain.top() - 2, 0.01) << c.name;
        EXPECT_NEAR(shadowed.bottom(), plain.bottom() + 2, 0.01) << c.name;
        // Distance plus blur: 30 + 2 = 32.
        EXPECT_NEAR(shadowed.right(), plain.right() + 32, 0.01) << c.name;
    }
}

TEST(ShadowExtent, TheClipboardPictureHoldsTheWholeShadowedShape)
{
    TKRVCanvas canvas;
    canvas.SetSize(400, 200);
    auto* shape = new TKRVShape(&canvas);
    shape->SetBounds(50, 20, 100, 60);
    shape->SetShape(new TRectangle(shape));
    // Without a stroke the shape paints no wider than its 100 pixels, so the width checked below
    // comes from the fill and the shadow alone.
    shape->Stroke().SetKind(TBrushKind::None);
    shape->SetFillColor(0xFFFF0000);
    shape->SetFillType(TFillType::Color);
    shape->SetHTML(QString());
    GiveShadow(shape);

    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    ASSERT_TRUE(canvas.FetchSelectedObjects(400, 200, {shape}, stream, false, QStringLiteral("a.png")));
    QImage picture;
    ASSERT_TRUE(BitmapCodec::Decode(stream.data(), picture));
    // The shape's 100 pixels and the shadow's 32 beyond them.
    EXPECT_NEAR(picture.width(), 132, 1);
    // The middle row keeps away from the blur above and below the shape, and column 1 lies just
    // inside its left edge, where the opaque red fill must show.
    EXPECT_EQ(qRed(picture.pixel(1, picture.height() / 2)), 255) << "the shape's left edge";
    EXPECT_EQ(qAlpha(picture.pixel(1, picture.height() / 2)), 255);
}

TEST(ShadowExtent, FittingIntoTheSlideKeepsAShadowedShapeWhereItFits)
{
    TKRVCanvas canvas;
    auto* slide = new TKRVFrame(&canvas);
    slide->SetBounds(0, 0, 300, 200);
    slide->SetIsFrame(true);
    auto* shape = new TKRVShape(&canvas);
    shape->SetParent(slide);
    // With its shadow the shape reaches to about 10 + 100 + 32 = 142 across and from 18 to 82
    // down, well within the 300 x 200 slide.
    shape->SetBounds(10, 20, 100, 60);
    GiveShadow(shape);
    // Inside the slide with its shadow: nothing to move.
    EXPECT_FALSE(shape->FitObjectToFrame(TAlignLayout::None));
    // The position is checked besides the return value, so a move that went unreported would fail
    // too.
    EXPECT_TRUE(Near(shape->Position(), QPointF(10, 20)));
}
