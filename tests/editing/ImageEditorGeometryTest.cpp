// The picture editor's geometry without controls: the box over a cropped
// picture, the crop frame's pan, the size a crop gives the object, skew
// corners.
#include "editing/ImageEditorGeometry.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(ImageEditorGeometry, ToleranceIsRelativeWithAnAbsoluteFloor)
{
    EXPECT_TRUE(SamePictureValue(0, 0.0001));
    EXPECT_FALSE(SamePictureValue(0, 0.0002));
    EXPECT_TRUE(SamePictureValue(10000, 10000.9));
    EXPECT_FALSE(SamePictureValue(10000, 10001.1));
    EXPECT_TRUE(IsNoCrop(QRectF()));
    EXPECT_FALSE(IsNoCrop(QRectF(0, 0, 1, 0)));
}

TEST(ImageEditorGeometry, TheBoxShowsTheWholePictureAroundTheCrop)
{
    const QSize bitmap(200, 100);
    // No crop: the box is the picture's rectangle.
    EXPECT_TRUE(Near(PictureBoxRect(QRectF(10, 20, 400, 200), bitmap, QRectF()), QRectF(10, 20, 400, 200)));
    // Crop (50, 25)-(150, 75) drawn 2x at (10, 20): the box reaches out on every side.
    const QRectF box = PictureBoxRect(QRectF(10, 20, 200, 100), bitmap, QRectF(50, 25, 100, 50));
    EXPECT_TRUE(Near(box, QRectF(-90, -30, 400, 200)));
    EXPECT_TRUE(Near(CropInBox(QRectF(50, 25, 100, 50), bitmap, box.size()), QRectF(100, 50, 200, 100)));
    EXPECT_TRUE(Near(BoxToPicture(QRectF(100, 50, 200, 100), bitmap, box.size()), QRectF(50, 25, 100, 50)));
}

TEST(ImageEditorGeometry, PanningStopsAtThePicturesEdges)
{
    const QSizeF box(300, 200);
    const QRectF frame(50, 50, 100, 100);
    struct Case {
        QPointF pointer;
        QPointF delta;
    } cases[] = {
        {{10, 10}, {0, 0}},      // no move
        {{20, 30}, {-10, -20}},  // the picture follows the pointer: the frame moves the other way
        {{200, 200}, {-50, -50}}, // stops at the left and top edges
        {{-500, -500}, {150, 50}}, // stops at the right and bottom edges
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Near(CropPanDelta(frame, box, QPointF(10, 10), c.pointer), c.delta)) << c.pointer.x();
}

TEST(ImageEditorGeometry, ACropKeepsTheScaleShownAndAnUnchangedCropTheSize)
{
    const QSize bitmap(200, 100);
    struct Case {
        QSizeF size;
        float border;
        QRectF oldCrop, newCrop;
        QSizeF expected;
    } cases[] = {
        // Shown at (400 - 10) / 200 = 1.95 units a pixel; a half-width crop keeps that scale.
        {{400, 200}, 10, QRectF(), QRectF(0, 0, 100, 100), {100 * 1.95 + 10, 100 * 1.90 + 10}},
        // No crop before and after, and the same crop again: the size stays exactly.
        {{400, 200}, 10, QRectF(), QRectF(), {400, 200}},
        {{123.4, 56.7}, 3, QRectF(10, 10, 50, 50), QRectF(10, 10, 50, 50), {123.4, 56.7}},
        // Taking the crop away shows the whole picture at the same scale.
        {{100, 50}, 0, QRectF(50, 25, 100, 50), QRectF(), {200, 100}},
    };
    for (const Case& c : cases) {
        const QSizeF s = AppliedPictureSize(c.size, c.border, false, bitmap, c.oldCrop, c.newCrop);
        EXPECT_NEAR(s.width(), c.expected.width(), 1e-6);
        EXPECT_NEAR(s.height(), c.expected.height(), 1e-6);
    }
    // A border outside the picture takes nothing from its scale.
    const QSizeF outside = AppliedPictureSize({400, 200}, 10, true, bitmap, QRectF(), QRectF(0, 0, 100, 50));
    EXPECT_NEAR(outside.width(), 200, 1e-6);
}

TEST(ImageEditorGeometry, SkewOffsetsAndPositionsAgree)
{
    const QRectF r(10, 20, 200, 100);
    const QPointF off(10, 20);
    const QPointF expected[4] = {{30, 40}, {190, 40}, {190, 100}, {30, 100}};
    for (int c = 0; c < 4; ++c) {
        EXPECT_TRUE(Near(SkewHandlePosition(c, r, off), expected[c])) << c;
        EXPECT_TRUE(Near(SkewHandleOffset(c, r, expected[c]), off)) << c;
    }
    EXPECT_TRUE(Near(SkewHandleOffset(0, QRectF(5, 5, 0, 0), QPointF(9, 9)), QPointF(0, 0)));
}

TEST(ImageEditorGeometry, SkewHandlesStayInsideAndInOrder)
{
    const QRectF r(0, 0, 100, 100);
    std::array<QPointF, 4> pos = {QPointF(0, 0), QPointF(100, 0), QPointF(100, 100), QPointF(0, 100)};
    std::array<QPointF, 4> off{};
    // Outside the frame: held inside.
    EXPECT_TRUE(Near(ConstrainSkewPoint(2, QPointF(150, 130), r, pos, off), QPointF(100, 100)));
    // Past a neighbour: held at it.
    pos[1] = QPointF(40, 0);
    EXPECT_TRUE(Near(ConstrainSkewPoint(0, QPointF(60, 10), r, pos, off), QPointF(40, 10)));
    pos[1] = QPointF(100, 0);
    pos[3] = QPointF(0, 70);
    EXPECT_TRUE(Near(ConstrainSkewPoint(2, QPointF(80, 50), r, pos, off), QPointF(80, 50)));
    EXPECT_TRUE(Near(ConstrainSkewPoint(0, QPointF(20, 90), r, pos, off), QPointF(20, 70)));
    // With the bottom-left corner moved in, the top-left one stays on the left edge.
    off[3] = QPointF(20, 0);
    pos[3] = QPointF(20, 100);
    EXPECT_TRUE(Near(ConstrainSkewPoint(0, QPointF(15, 10), r, pos, off), QPointF(0, 10)));
    // And the other way round.
    off = {};
    off[0] = QPointF(10, 0);
    EXPECT_TRUE(Near(ConstrainSkewPoint(3, QPointF(15, 90), r, pos, off), QPointF(0, 90)));
}
