// The slide panel's size arithmetic: aspect buttons, the locked ratio, the
// sizes an aspect button and a lock ask for, and the common sizes menu.
#include "panels/slide/SlideSizes.h"

#include "platform/ResourceStrings.h"

#include <gtest/gtest.h>
#include <set>

TEST(SlideSizes, AspectButtonsAndLockedRatio)
{
    // The ratio is width over height in thousandths, so 1920 / 1080 gives 1778. A side that is
    // zero or negative gives Custom and ratio 0.
    struct Case {
        double w, h;
        TAspectTag tag;
        int ratio;
    };
    const Case cases[] = {
        {1920, 1080, Aspect169, 1778}, {800, 600, Aspect43, 1333},   {1500, 1000, Aspect32, 1500},
        {1000, 1000, AspectCustom, 1000}, {1000, 562, Aspect169, 1779}, // 177.9 rounds to 178
        {1000, 0, AspectCustom, 0},     {0, 600, AspectCustom, 0},    {-5, 10, AspectCustom, 0},
        {800, -600, AspectCustom, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AspectTagOf(c.w, c.h), c.tag) << c.w << " x " << c.h;
        EXPECT_EQ(LockedRatioOf(c.w, c.h), c.ratio) << c.w << " x " << c.h;
    }
}

TEST(SlideSizes, AspectHeightsRoundHalvesToEven)
{
    // An exact half goes to the even neighbour, 562 and not 563.
    EXPECT_EQ(HeightForAspect(Aspect169, 1000, 700), 562); // 562.5
    EXPECT_EQ(HeightForAspect(Aspect169, 1010, 700), 568); // 568.125
    EXPECT_EQ(HeightForAspect(Aspect43, 1000, 700), 750);
    EXPECT_EQ(HeightForAspect(Aspect32, 1001, 700), 667);
    // Custom has no ratio of its own and returns the current height, the third argument.
    EXPECT_EQ(HeightForAspect(AspectCustom, 1000, 700), 700);
}

TEST(SlideSizes, TheLockKeepsTheRatioAndNoRatioKeepsTheOtherSide)
{
    const int ratio = LockedRatioOf(800, 600); // 1333
    // 1000 * 1000 / 1333 = 750.2 gives 750, and back again 750 * 1333 / 1000 = 999.75 gives 1000.
    // Rounding hides the error of the stored ratio here.
    EXPECT_EQ(LockedHeight(1000, ratio, 600), 750);
    EXPECT_EQ(LockedWidth(750, ratio, 800), 1000);
    // A ratio of zero or less means no lock: the third argument, the other side's present size,
    // comes back unchanged.
    EXPECT_EQ(LockedHeight(1000, 0, 600), 600);
    EXPECT_EQ(LockedWidth(750, -3, 800), 800);
}

TEST(SlideSizes, TheCommonSizesMenu)
{
    const auto& groups = CommonSizeGroups();
    // Stops the test here on a wrong count, since groups[5] is indexed below.
    ASSERT_EQ(groups.size(), 6u);
    size_t count = 0;
    for (const auto& g : groups) {
        // Captions are keys of resource strings, not the text shown, so each one must have an
        // entry.
        EXPECT_TRUE(HasResStr(g.caption)) << g.caption;
        for (const auto& s : g.sizes) {
            EXPECT_TRUE(HasResStr(s.caption)) << s.caption;
            ++count;
        }
    }
    EXPECT_EQ(count, 29u);
    EXPECT_STREQ(groups[0].sizes[1].caption, "crSizePostPortrait");
    EXPECT_EQ(groups[0].sizes[1].width, 1080);
    EXPECT_EQ(groups[0].sizes[1].height, 1350);
    EXPECT_EQ(groups[5].sizes[4].width, 1200);
    EXPECT_EQ(groups[5].sizes[4].height, 628);

    struct Case {
        QString caption;
        bool tab;
        int w, h;
    };
    // The size is read after the last tab, so an x or a tab in a file name does no harm, and
    // spaces around the numbers are ignored. A side that is absent or not a number becomes 0.
    const Case cases[] = {
        {SizeCaption(QStringLiteral("Post"), 1080, 1350), true, 1080, 1350},
        {QStringLiteral("my x picture.png\t 640 x 480 "), true, 640, 480},
        {QStringLiteral("a\tb\t300x200"), true, 300, 200},
        {QStringLiteral("Odd\tabc x 20"), true, 0, 20},
        {QStringLiteral("Odd\t1200"), true, 1200, 0},
        {QStringLiteral("No tab 800 x 600"), false, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that both sides are written each time, even when there is no tab
        // and the result is false.
        int w = -1, h = -1;
        EXPECT_EQ(ParseSizeCaption(c.caption, w, h), c.tab) << c.caption.toStdString();
        EXPECT_EQ(w, c.w) << c.caption.toStdString();
        EXPECT_EQ(h, c.h) << c.caption.toStdString();
    }
}
