/*
 * Checks how a dragged handle or a moved selection is pulled to the grid, slide edges, whole units
 * and helper points, and which helper points a canvas offers. The snapping functions take plain
 * input structures, so most tests need no canvas; the last one builds objects on a canvas and
 * reads the points from them. The options are a set of bits: helper points need bit 2, and slide
 * edges work with 1 alone. Snapping answers with an adjusted mouse point, not with the position of
 * the object.
 */
#include "editing/Snapping.h"

#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVLine.h"

#include "EditingFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {
// A move of a 10 x 10 frame whose top-left lies at topLeft, the mouse going
// from (0, 0) to d, on a 1000 x 800 slide at the canvas origin.
TMoveSnapInput Move(QPointF topLeft, QPointF d, int options, float zoom = 1,
                    const std::vector<QPointF>* helpers = nullptr)
{
    TMoveSnapInput in;
    // Starting at the origin makes the resulting point equal to the distance the frame travels.
    in.MovePosStart = QPointF(0, 0);
    in.Point = d;
    in.Frame = QRectF(topLeft, QSizeF(10, 10));
    in.Zoom = zoom;
    in.Options = options;
    in.GridSize = 20;
    in.HelperPoints = helpers;
    in.OnSlide = true;
    in.SlideRect = QRectF(0, 0, 1000, 800);
    return in;
}
} // namespace

TEST(Snapping, DefaultOptionsGridHandleTruncatesAndMoveRounds)
{
    THandleSnapInput h;
    h.Handle = TSnapHandle::Right;
    h.Point = QPointF(39, 55);
    h.Options = 5;
    h.GridSize = 20;
    h.OnSlide = true;
    h.SlideRect = QRectF(0, 0, 1000, 800);
    EXPECT_TRUE(Near(SnapHandle(h).Point, QPointF(20, 55))) << "x only, truncated toward zero";
    // A corner handle snaps both axes: y 55 goes down to 40 although 60 is nearer.
    h.Handle = TSnapHandle::BottomRight;
    EXPECT_TRUE(Near(SnapHandle(h).Point, QPointF(20, 40)));
    h.Handle = TSnapHandle::Other;
    EXPECT_TRUE(Near(SnapHandle(h).Point, QPointF(39, 55)));

    // The frame's top-left reaches x = 39 (y 100): the grid rounds to 40.
    const TMoveSnapResult r = SnapMovingSelection(Move(QPointF(30, 91), QPointF(9, 9), 5));
    // The left edge goes on from 39 to 40, so the travel grows from 9 to 10. The top edge is at 91
    // + 9 = 100, already on the grid, and keeps its 9.
    EXPECT_TRUE(Near(r.Point, QPointF(10, 9))) << r.Point.x() << "," << r.Point.y();
}

TEST(Snapping, HelperPointsTakeTheSmallerDifference)
{
    const std::vector<QPointF> helpers{QPointF(302, 900), QPointF(301, 950), QPointF(900, 499)};
    // The left edge at 300 is 2 away from the first helper and 1 from the second, so x moves by 1.
    // The third helper supplies y: 499 - 500 = -1. The two axes may thus take different helpers.
    const TMoveSnapResult r = SnapMovingSelection(Move(QPointF(300, 500), QPointF(0, 0.001), 2, 1, &helpers));
    EXPECT_TRUE(Near(r.Point, QPointF(1, -1)));
    // Corner 0 is the one with the left and top edges that matched here; -1 stands for no match.
    EXPECT_EQ(r.VerticalCorner, 0);
    EXPECT_EQ(r.HorizontalCorner, 0);
}

// In the last check the position is rounded, not the travel: 300.25 + 0.5 = 300.75 goes to 301, a
// travel of 0.75, and 500.2 goes back to 500, a travel of 0.
TEST(Snapping, ToleranceAndSlideEdgesFollowTheZoom)
{
    // At 200 % the helper tolerance is 1.5 canvas units.
    const std::vector<QPointF> near{QPointF(301.4, 900)};
    // 1.6 away misses the tolerance of 1.5, while 1.4 above is caught.
    const std::vector<QPointF> far{QPointF(301.6, 900)};
    EXPECT_EQ(SnapMovingSelection(Move(QPointF(300, 500), QPointF(0, 0.001), 2, 2, &near)).VerticalCorner, 0);
    EXPECT_EQ(SnapMovingSelection(Move(QPointF(300, 500), QPointF(0, 0.001), 2, 2, &far)).VerticalCorner, -1);

    // Slide edges: 10 canvas units across (20 screen pixels), 20 units down.
    EXPECT_TRUE(Near(SnapMovingSelection(Move(QPointF(9, 300), QPointF(0, 0.001), 1, 2)).Point, QPointF(-9, 0.001)));
    EXPECT_TRUE(Near(SnapMovingSelection(Move(QPointF(11, 300), QPointF(0, 0.001), 1, 2)).Point, QPointF(0, 0.001)));
    // 19 units still snap at 200 %, so the reach downwards is not divided by the zoom as the one
    // across is.
    EXPECT_TRUE(Near(SnapMovingSelection(Move(QPointF(300, 19), QPointF(0, 0.001), 1, 2)).Point, QPointF(0, -19)));
    // The bottom edge snaps here: 771 + 10 = 781 is 19 short of the slide's 800.
    EXPECT_TRUE(Near(SnapMovingSelection(Move(QPointF(300, 771), QPointF(0, 0.001), 1, 2)).Point, QPointF(0, 19)));
    // Whole units only.
    EXPECT_TRUE(Near(SnapMovingSelection(Move(QPointF(300.25, 500), QPointF(0.5, 0.2), snapWholeUnits)).Point,
                     QPointF(0.75, 0)));
}

TEST(Snapping, HandleHelperMatchesOnlyForEdgeHandlesOfUnrotatedSelections)
{
    const std::vector<QPointF> helpers{QPointF(100, 200)};
    THandleSnapInput h;
    h.Handle = TSnapHandle::Left;
    h.Point = QPointF(102, 50);
    h.Options = 7;
    h.GridSize = 20;
    h.HelperPoints = &helpers;
    THandleSnapResult r = SnapHandle(h);
    EXPECT_TRUE(r.VerticalMatch);
    EXPECT_TRUE(Near(r.Point, QPointF(100, 50)));
    // Helper and grid both lead to 100, so the flag is what tells a helper match from a grid snap.
    h.SelectionRotated = true;
    r = SnapHandle(h);
    EXPECT_FALSE(r.VerticalMatch);
    EXPECT_TRUE(Near(r.Point, QPointF(100, 50))) << "the grid still applies (102 truncates to 100)";
    // Turned back so that the corner handle is the sole reason for the missing match.
    h.SelectionRotated = false;
    h.Handle = TSnapHandle::TopLeft;
    EXPECT_FALSE(SnapHandle(h).VerticalMatch);
}

TEST(Snapping, HelperPointsComeFromCornersEndPointsAndNotFromTheSelection)
{
    TKRVCanvas canvas;
    canvas.SetSnapOptions(7);
    auto* slide = new TKRVFrame(&canvas);
    slide->SetIsFrame(true);
    slide->SetBounds(100, 100, 500, 400);
    auto* plain = new TTestBox(&canvas);
    plain->SetParent(slide);
    plain->SetBounds(10, 20, 30, 40);
    auto* turned = new TTestBox(&canvas);
    turned->SetParent(slide);
    turned->SetBounds(200, 200, 20, 20);
    // Once turned, two opposite corners no longer describe the box, so all four count.
    turned->SetRotationAngle(45);
    auto* line = new TKRVLine(&canvas);
    line->SetParent(slide);
    line->SetBounds(50, 300, 100, 10);
    auto* moved = new TTestBox(&canvas);
    moved->SetParent(slide);

    // The points follow the order in which the objects were created: 0 and 1 slide, 2 and 3 plain
    // box, 4 to 7 turned box, 8 and 9 line.
    const std::vector<QPointF> points = BuildHelperPoints({moved}, canvas);
    // The slide's own two corners, two of the plain box, four of the turned
    // one, the line's two end points; none of the moved box.
    ASSERT_EQ(points.size(), 10u);
    EXPECT_TRUE(Near(points[0], QPointF(100, 100)));
    EXPECT_TRUE(Near(points[2], QPointF(110, 120)));
    EXPECT_TRUE(Near(points[3], QPointF(140, 160)));
    // A line offers the middles of its two short sides, where the stroke ends, not the corners of
    // its box.
    EXPECT_TRUE(Near(points[8], line->LocalToAbsolute(QPointF(0, line->Height() / 2))));
    EXPECT_TRUE(Near(points[9], line->LocalToAbsolute(QPointF(line->Width(), line->Height() / 2))));

    EXPECT_TRUE(BuildHelperPoints({slide}, canvas).empty()) << "a selected slide is its own root";
    canvas.SetSnapOptions(5);
    EXPECT_TRUE(BuildHelperPoints({moved}, canvas).empty()) << "no bit 2, no helper points";
}
