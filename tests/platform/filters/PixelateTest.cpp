#include "platform/filters/Pixelate.h"

#include "FilterFixtures.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace FilterFixtures;
using namespace Filters;

TEST(Pixelate, BlocksTakeTheirAverageRoundedHalvesToEven)
{
    // Two 2 x 2 blocks: greys 0,1,0,1 average 0.5 -> 0; 1,2,1,2 average 1.5 -> 2.
    QImage img = Pixels(4, 2, {qRgb(0, 0, 0), qRgb(1, 1, 1), qRgb(1, 1, 1), qRgb(2, 2, 2),
                               qRgb(0, 0, 0), qRgb(1, 1, 1), qRgb(1, 1, 1), qRgb(2, 2, 2)});
    Pixelate(img, img.rect(), 2);
    EXPECT_EQ(GreysOf(img, 0), (std::vector<int>{0, 0, 2, 2}));
    EXPECT_EQ(GreysOf(img, 1), (std::vector<int>{0, 0, 2, 2}));

    // Premultiplied average: opaque red and transparent give half-transparent red.
    QImage mix = Pixels(2, 1, {0xFFFF0000u, 0});
    Pixelate(mix, mix.rect(), 2);
    EXPECT_EQ(mix.pixel(0, 0), 0x80800000u);
}

TEST(Pixelate, BlocksCountFromTheRegionCorner)
{
    struct Case {
        QRect region;
        float size;
        std::vector<int> greys;
    } cases[] = {
        // the last block holds what is left
        {QRect(0, 0, 5, 1), 2, {15, 15, 35, 35, 50}},
        // a region starting left of the picture: its first block is cut
        {QRect(-1, 0, 6, 1), 2, {10, 25, 25, 45, 45}},
        // a region inside: pixels outside it stay
        {QRect(1, 0, 3, 1), 2, {10, 25, 25, 40, 50}},
        // fractional size: pixel x in block floor(x / 1.5)
        {QRect(0, 0, 5, 1), 1.5f, {15, 15, 30, 45, 45}},
        // sizes below 1 change nothing
        {QRect(0, 0, 5, 1), 0.5f, {10, 20, 30, 40, 50}},
        {QRect(0, 0, 5, 1), 0, {10, 20, 30, 40, 50}},
        {QRect(0, 0, 5, 1), -3, {10, 20, 30, 40, 50}},
        {QRect(0, 0, 5, 1), std::nanf(""), {10, 20, 30, 40, 50}},
        // regions outside the picture or empty
        {QRect(7, 0, 3, 1), 2, {10, 20, 30, 40, 50}},
        {QRect(), 2, {10, 20, 30, 40, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.region.x() << "," << c.region.width() << " size " << c.size);
        QImage img = GreyRow({10, 20, 30, 40, 50});
        Pixelate(img, c.region, c.size);
        EXPECT_EQ(GreysOf(img), c.greys);
    }
}

TEST(Pixelate, BlockSizeFromABlockCount)
{
    EXPECT_FLOAT_EQ(PixelateBlockSize(100, 8), 12.5f);
    EXPECT_FLOAT_EQ(PixelateBlockSize(100, 0), 100.0f);
    EXPECT_FLOAT_EQ(PixelateBlockSize(-5, 3), 0.0f);
}
