#include "platform/filters/Shadow.h"

#include "platform/filters/GaussianBlur.h"

#include "FilterFixtures.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace FilterFixtures;
using namespace Filters;

TEST(Shadow, MarginIsTheTruncatedBlurRadius)
{
    const std::pair<float, int> cases[] = {{0, 0}, {0.3f, 6}, {0.049f, 0}, {0.5f, 10}, {-1, 0}, {std::nanf(""), 0},
                                           {1e9f, int(MaxBlurRadius)}};
    for (const auto& [softness, margin] : cases)
        EXPECT_EQ(ShadowMargin(softness), margin) << softness;
    EXPECT_EQ(RenderShadow(Filled(4, 3, 0xFF000000u), TAlphaColors::Black, 1, 0.5f).size(), QSize(24, 23));
}

TEST(Shadow, TintsTheContentAlpha)
{
    // Without softness the shadow is the content's alpha, tinted:
    // alpha 200 x opacity 0.5 = 100, colour channels 0x33 0x66 0x99 x 100 / 255.
    const QImage content = Pixels(2, 1, {0xC800C800u, 0});
    QImage s = RenderShadow(content, 0xFF336699u, 0.5f, 0);
    ASSERT_EQ(s.size(), QSize(2, 1));
    EXPECT_EQ(s.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(s.pixel(0, 0), qRgba(20, 40, 60, 100));
    EXPECT_EQ(s.pixel(1, 0), 0u);

    struct Case {
        TAlphaColor colour;
        float opacity;
        int alpha;
    } cases[] = {
        {0x80000000u, 1, 100},            // 200 x 128 / 255
        {0xFF000000u, 2, 200},            // opacity clamped to 1
        {0xFF000000u, -1, 0},             // and to 0
        {0xFF000000u, std::nanf(""), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qAlpha(RenderShadow(content, c.colour, c.opacity, 0).pixel(0, 0)), c.alpha) << c.opacity;

    // Only the alpha of the content counts, not its colour.
    EXPECT_EQ(RenderShadow(Pixels(1, 1, {0xC8C80000u}), 0xFF336699u, 0.5f, 0),
              RenderShadow(Pixels(1, 1, {0xC800C800u}), 0xFF336699u, 0.5f, 0));
    EXPECT_TRUE(RenderShadow(QImage(), TAlphaColors::Black, 1, 0.3f).isNull());
}

TEST(Shadow, BlursAroundTheContent)
{
    // Softness 0.25: blur radius 5 (sigma 5/3), margin 5. The content pixel
    // (0, 0) lies at (5, 5) of the shadow.
    const QImage s = RenderShadow(Filled(1, 1, 0xFFFFFFFFu), TAlphaColors::Black, 1, 0.25f);
    ASSERT_EQ(s.size(), QSize(11, 11));
    EXPECT_EQ(AlphasOf(s, 5), (std::vector<int>{0, 1, 3, 7, 12, 15, 12, 7, 3, 1, 0}));
    EXPECT_EQ(AlphasOf(s, 4), (std::vector<int>{0, 1, 2, 6, 10, 12, 10, 6, 2, 1, 0}));

    // A larger content: the blur keeps the amount of alpha (the margin holds
    // all of it) and the inside of a wide block stays at full strength.
    const QImage block = RenderShadow(Filled(40, 30, 0xFF000000u), 0xFFFF0000u, 0.5f, 0.5f);
    ASSERT_EQ(block.size(), QSize(60, 50));
    double sum = 0;
    for (int y = 0; y < block.height(); ++y)
        for (int x = 0; x < block.width(); ++x)
            sum += qAlpha(block.pixel(x, y));
    EXPECT_NEAR(sum, 40 * 30 * 127.5, 40 * 30 * 127.5 * 0.005);
    EXPECT_EQ(block.pixel(30, 25), qRgba(128, 0, 0, 128)); // 255 x 0.5 = 127.5, halves to even
    EXPECT_EQ(block.pixel(0, 0), 0u);
    // The two pixels on either side of the content's edge share the strength.
    EXPECT_NEAR(qAlpha(block.pixel(10, 25)) + qAlpha(block.pixel(9, 25)), 128, 1);
}
