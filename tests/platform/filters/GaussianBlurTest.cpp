#include "platform/filters/GaussianBlur.h"

#include "FilterFixtures.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace FilterFixtures;
using namespace Filters;

TEST(GaussianBlur, KernelReachesTheRadiusWithSigmaAThird)
{
    // Radius 3: sigma 1, weights 0.0044 0.0540 0.2420 0.3991 (normalised).
    QImage img = Dot(7);
    GaussianBlur(img, 3);
    // Each pixel is 255 x w(dx) x w(dy), rounded once.
    EXPECT_EQ(AlphasOf(img, 3), (std::vector<int>{0, 5, 25, 41, 25, 5, 0}));
    EXPECT_EQ(AlphasOf(img, 2), (std::vector<int>{0, 3, 15, 25, 15, 3, 0}));
    EXPECT_EQ(AlphasOf(img, 0), (std::vector<int>{0, 0, 0, 0, 0, 0, 0}));
    // Both passes use the same kernel: the result is symmetric.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(img.pixel(x, y), img.pixel(y, x));

    QImage row = GreyRow({0, 0, 0, 255, 0, 0, 0});
    GaussianBlur(row, 3);
    EXPECT_EQ(GreysOf(row), (std::vector<int>{1, 14, 62, 102, 62, 14, 1}));
}

TEST(GaussianBlur, EdgesRepeatTheBorderPixel)
{
    // A flat picture stays flat for any radius: nothing dark comes in from
    // beyond the border, even with a kernel far wider than the picture.
    for (float radius : {0.5f, 3.0f, 10.0f, 50.0f, 1e9f}) {
        SCOPED_TRACE(radius);
        QImage img = Filled(5, 4, qRgba(40, 80, 120, 200));
        GaussianBlur(img, radius);
        EXPECT_EQ(img, Filled(5, 4, qRgba(40, 80, 120, 200)));
    }
    // A step at the left edge: the edge pixel counts for every tap beyond it.
    QImage step = GreyRow({200, 200, 0, 0, 0, 0});
    GaussianBlur(step, 3);
    // x = 0 reads 200 at every tap but the three to its right.
    EXPECT_EQ(GreysOf(step), (std::vector<int>{188, 140, 60, 12, 1, 0}));
}

TEST(GaussianBlur, StaysValidPremultipliedColour)
{
    // Red of different opacities next to transparency: every result pixel is
    // still pure red (red channel equal to alpha, no green or blue).
    QImage img = Pixels(4, 2, {0xFFFF0000u, 0x80800000u, 0, 0, 0x40400000u, 0, 0xFFFF0000u, 0});
    GaussianBlur(img, 2.5f);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const QRgb p = reinterpret_cast<const QRgb*>(img.constScanLine(y))[x];
            EXPECT_EQ(qRed(p), qAlpha(p)) << x << "," << y;
            EXPECT_EQ(qGreen(p) | qBlue(p), 0);
        }
    // Straight-alpha input is taken as the colour it shows.
    QImage straight(2, 1, QImage::Format_ARGB32);
    straight.setPixel(0, 0, qRgba(255, 0, 0, 128));
    straight.setPixel(1, 0, qRgba(255, 0, 0, 128));
    GaussianBlur(straight, 1);
    EXPECT_EQ(straight.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(straight.pixel(1, 0), qRgba(128, 0, 0, 128));
}

TEST(GaussianBlur, NoRadiusChangesNothing)
{
    const QImage original = Dot(5);
    for (float radius : {0.0f, -2.0f, std::nanf("")}) {
        QImage img = original;
        GaussianBlur(img, radius);
        EXPECT_EQ(img, original);
    }
    QImage null;
    GaussianBlur(null, 3);
    EXPECT_TRUE(null.isNull());
}
