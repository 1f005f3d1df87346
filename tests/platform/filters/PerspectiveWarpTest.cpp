#include "platform/filters/PerspectiveWarp.h"

#include "FilterFixtures.h"

#include <gtest/gtest.h>

using namespace FilterFixtures;
using namespace Filters;

namespace {

// 4 x 4, column x grey 40 x (x + 1).
QImage Columns()
{
    std::vector<QRgb> px;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            px.push_back(qRgb(40 * (x + 1), 40 * (x + 1), 40 * (x + 1)));
    return Pixels(4, 4, px);
}

} // namespace

TEST(PerspectiveWarp, MapsThePictureOntoTheQuadrilateral)
{
    QImage same = Columns();
    PerspectiveWarp(same, {0, 0}, {4, 0}, {4, 4}, {0, 4});
    EXPECT_EQ(same, Columns());

    // Squeezed into the right half: pixel 2 shows source x 0.5, between
    // columns 0 and 1; the left half is empty.
    QImage half = Columns();
    PerspectiveWarp(half, {2, 0}, {4, 0}, {4, 4}, {2, 4});
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(half.pixel(0, y), 0u);
        EXPECT_EQ(half.pixel(1, y), 0u);
        EXPECT_EQ(half.pixel(2, y), qRgb(60, 60, 60));
        EXPECT_EQ(half.pixel(3, y), qRgb(140, 140, 140));
    }

    // A trapezoid narrower at the top: the top corners are cut away and
    // the picture stays mirror-symmetric around its middle.
    QImage trapezoid = Filled(8, 8, 0xFFFFFFFFu);
    PerspectiveWarp(trapezoid, {3, 0}, {5, 0}, {8, 8}, {0, 8});
    EXPECT_EQ(trapezoid.pixel(0, 0), 0u);
    EXPECT_EQ(trapezoid.pixel(4, 0), 0xFFFFFFFFu);
    EXPECT_EQ(trapezoid.pixel(4, 7), 0xFFFFFFFFu);
    // The slanted edge crosses pixel (1, 4): partly covered.
    EXPECT_GT(qAlpha(trapezoid.pixel(1, 4)), 0);
    EXPECT_LT(qAlpha(trapezoid.pixel(1, 4)), 255);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(trapezoid.pixel(x, y), trapezoid.pixel(7 - x, y)) << x << "," << y;
}

TEST(PerspectiveWarp, DegenerateQuadrilateralsLeaveNothing)
{
    QImage point = Columns();
    PerspectiveWarp(point, {2, 2}, {2, 2}, {2, 2}, {2, 2});
    EXPECT_EQ(point, Filled(4, 4, 0));
    QImage null;
    PerspectiveWarp(null, {0, 0}, {1, 0}, {1, 1}, {0, 1});
    EXPECT_TRUE(null.isNull());
}
