/*
 * Checks where new slides and their pictures are placed, and how the rectangles around objects are
 * worked out. The extent of an object grows with its scale and rotation animations, while the
 * absolute bounds map its corners to the canvas and can take in its children. The bounds tests
 * share one small slide with one picture, so the expected numbers can be followed by hand.
 */
#include "shell/DocumentSlides.h"
#include "shell/ObjectBounds.h"

#include "TestSupport.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVImage.h"
#include "model/ValueHelpers.h"
#include "platform/ResourceStrings.h"

#include <QBuffer>
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The slide lies at (100, 50) on the canvas and the picture at (10, 20) on the slide, sized 100 x
// 50. Extents are expected in the slide's coordinates, absolute bounds in the canvas's.
struct TSlideFixture {
    TKRVCanvas canvas;
    TKRVFrame* slide;
    TKRVImage* picture;
    TSlideFixture()
    {
        canvas.SetSize(400, 300);
        slide = AddSlide(canvas, -1, 100, 50, 400, 300);
        picture = AddSlidePicture(*slide, QStringLiteral("P"), QStringLiteral("*"), nullptr, QString());
        // Replaces the placeholder bounds the picture was given for lack of image data.
        picture->SetBounds(10, 20, 100, 50);
    }
    void Animate(TAnimationKind kind, float v1, float v2 = 0)
    {
        auto* item = new TKRVAnimationItem;
        item->Scope = TAnimationScope::Hover;
        item->Kind = kind;
        item->Value1 = v1;
        item->Value2 = v2;
        picture->AddAnimationItem(item);
    }
};

} // namespace

TEST(DocumentSlides, NewSlidesAndTheirPicture)
{
    TKRVCanvas canvas;
    canvas.SetSize(800, 600);
    TKRVFrame* first = AddSlide(canvas, -1, 0, 0, 800, 600);
    EXPECT_EQ(first->Name(), ResStr("crNewFrame") + QStringLiteral("1"));
    EXPECT_TRUE(first->IsFrame());
    EXPECT_EQ(first->BoundsRect(), QRectF(0, 0, 800, 600));
    // Changed from their defaults before more slides are added, to show that later slides take
    // both values over.
    first->SetFramePosition(TKRVObject::TKRVFramePosition::FillWindow);
    first->SetFrameAnimationMultiplier(2);
    TKRVFrame* second = AddSlide(canvas, -1, 900, 0, 800, 600);
    TKRVFrame* third = AddSlide(canvas, -1, 1800, 0, 800, 600);
    // After index 0, below the count minus 2: moved behind the first.
    TKRVFrame* fourth = AddSlide(canvas, 0, 2700, 0, 800, 600);
    ASSERT_EQ(canvas.Frames().size(), 4u);
    EXPECT_EQ(canvas.Frames()[1], fourth);
    EXPECT_EQ(canvas.Frames()[2], second);
    EXPECT_EQ(canvas.Frames()[3], third);
    EXPECT_EQ(second->FramePosition(), TKRVObject::TKRVFramePosition::FillWindow);
    EXPECT_EQ(second->FrameAnimationMultiplier(), 2);
    EXPECT_EQ(fourth->FrameAnimationMultiplier(), 2);

    // Without a picture: a placeholder eight tenths wide; with one: its pixel size.
    TKRVImage* empty = AddSlidePicture(*first, QStringLiteral("MAINIMAGE"), QStringLiteral("*"), nullptr, QString());
    EXPECT_EQ(empty->Name(), QStringLiteral("MAINIMAGE"));
    EXPECT_EQ(empty->ObjectType(), QStringLiteral("clipart"));
    // Eight tenths of 800 is 640, centred at (800 - 640) / 2 = 80, over the full height.
    EXPECT_EQ(empty->BoundsRect(), QRectF(80, 0, 640, 600));
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(Qt::green);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");
    png.close();
    // Writing left the position at the end; reopening starts reading from the first byte.
    png.open(QIODevice::ReadOnly);
    TKRVImage* shot = AddSlidePicture(*first, QStringLiteral("MAINIMAGE"), QStringLiteral("*"), &png, QStringLiteral("shot"));
    // The name is already taken by the placeholder, so a number is added, and the image name
    // follows it.
    EXPECT_EQ(shot->Name(), QStringLiteral("MAINIMAGE1"));
    EXPECT_EQ(shot->ImageName(), QStringLiteral("MAINIMAGE1.png"));
    EXPECT_EQ(shot->ObjectType(), QStringLiteral("shot"));
    EXPECT_EQ(shot->BoundsRect(), QRectF(0, 0, 64, 48));
    EXPECT_TRUE(shot->StrokeDefault() && shot->StrokeColorDefault() && shot->StrokeWidthDefault());
}

TEST(ObjectBounds, ExtentWidensForScaleAndRotationAnimations)
{
    const QRectF plain(10, 20, 100, 50);
    {
        TSlideFixture f;
        EXPECT_TRUE(Near(ObjectExtent(*f.picture, false, 0), plain));
        EXPECT_TRUE(Near(ObjectExtent(*f.picture, false, 30), RotatedBoundsAboutPoint(plain, plain.center(), 30)));
    }
    {
        TSlideFixture f;
        f.Animate(TAnimationKind::ScaleBy, 2, 3);
        f.Animate(TAnimationKind::ScaleBy, 1.5f, 0); // a factor of 0 does not count
        // The largest factor for each axis counts, not the product: 2 and 3 win over 1.5. The size
        // becomes 200 x 150 around the unchanged centre (60, 45), so the corner is at 60 - 100 =
        // -40 and 45 - 75 = -30.
        EXPECT_TRUE(Near(ObjectExtent(*f.picture, false, 0), QRectF(-40, -30, 200, 150)));
    }
    {
        TSlideFixture f;
        f.Animate(TAnimationKind::Rotate, 60);
        f.Animate(TAnimationKind::RotateBy, 45); // at most 90 degrees: on its corner
        // The diagonal, about 111.8, is the widest the picture can reach at any angle. Both sides
        // take it around the same centre, so the left edge is 10 - 5.9 = 4.1.
        const double d = std::hypot(100.0, 50.0);
        EXPECT_TRUE(Near(ObjectExtent(*f.picture, false, 0),
                         QRectF(10 - (d - 100) / 2, 20 - (d - 50) / 2, d, d), 1e-3));
    }
    {
        TSlideFixture f;
        f.Animate(TAnimationKind::Rotate, 20);
        // The object's own 10 degrees and the animation's 20 add up to 30.
        EXPECT_TRUE(Near(ObjectExtent(*f.picture, false, 10), RotatedBoundsAboutPoint(plain, plain.center(), 30), 1e-3));
    }
}

TEST(ObjectBounds, AbsoluteBoundsSpanTheMappedCornersAndChildren)
{
    TSlideFixture f;
    // The slide's position is added to the picture's: 100 + 10 and 50 + 20.
    EXPECT_TRUE(Near(AbsoluteBounds(*f.picture, false), QRectF(110, 70, 100, 50)));
    // Half a turn maps the corners onto each other: the same rectangle.
    f.picture->SetRotationAngle(180);
    // The turn goes through sines and cosines, hence the wider tolerance.
    EXPECT_TRUE(Near(AbsoluteBounds(*f.picture, false), QRectF(110, 70, 100, 50), 1e-3));
    f.picture->SetRotationAngle(0);
    f.picture->SetPosition(QPointF(350, 280));
    // The picture now ends at (350 + 100, 280 + 50) = (450, 330), beyond the 400 x 300 slide. Only
    // the call that includes children grows to that size.
    EXPECT_TRUE(Near(AbsoluteBounds(*f.slide, false), QRectF(100, 50, 400, 300)));
    EXPECT_TRUE(Near(AbsoluteBounds(*f.slide, true), QRectF(100, 50, 450, 330)));
}
