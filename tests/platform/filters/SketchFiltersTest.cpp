#include "platform/filters/SketchFilters.h"

#include "FilterFixtures.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace FilterFixtures;
using namespace Filters;

TEST(SketchFilters, SharpenWeighsTheFourNeighbours)
{
    // One row: the neighbours above and below repeat the pixel itself.
    QImage step = GreyRow({100, 100, 200, 200});
    Sharpen(step, 0.5f);
    EXPECT_EQ(GreysOf(step), (std::vector<int>{100, 50, 250, 200}));
    EXPECT_EQ(qAlpha(step.pixel(1, 0)), 255);

    for (float amount : {0.0f, -1.0f, std::nanf("")}) {
        QImage same = GreyRow({100, 100, 200, 200});
        Sharpen(same, amount);
        EXPECT_EQ(GreysOf(same), (std::vector<int>{100, 100, 200, 200})) << amount;
    }
    // A flat picture stays flat up to its edges.
    QImage flat = Filled(4, 3, qRgba(30, 60, 90, 120));
    Sharpen(flat, 2);
    EXPECT_EQ(flat, Filled(4, 3, qRgba(30, 60, 90, 120)));
}

TEST(SketchFilters, ToonRoundsToLevelsAndOutlinesEdges)
{
    struct Case {
        float levels;
        int grey; // of a flat grey 100 (0.392)
    } cases[] = {{10, 102}, {2, 128}, {1, 0}, {0, 0}, {-5, 0}, {std::nanf(""), 0}};
    for (const Case& c : cases) {
        QImage img = GreyRow({100, 100, 100});
        Toon(img, c.levels);
        EXPECT_EQ(GreysOf(img), (std::vector<int>{c.grey, c.grey, c.grey})) << c.levels;
    }
    // Across a hard edge the Sobel gradient is 4: both sides turn black.
    QImage edge = GreyRow({0, 0, 255, 255});
    Toon(edge, 10);
    EXPECT_EQ(GreysOf(edge), (std::vector<int>{0, 0, 0, 255}));
}

TEST(SketchFilters, SketchesDrawLinesOnPaper)
{
    // Flat areas are blank paper; the alpha stays.
    QImage pencil = Filled(5, 5, qRgba(40, 80, 120, 200));
    PencilSketch(pencil, 1);
    EXPECT_EQ(pencil, Filled(5, 5, qRgba(200, 200, 200, 200)));
    QImage paper = Filled(5, 5, qRgb(40, 80, 120));
    PaperSketch(paper, 1);
    EXPECT_EQ(paper, Filled(5, 5, qRgb(245, 240, 227)));

    // A dark line on white stays a dark line.
    QImage line = GreyRow({255, 255, 0, 255, 255});
    PencilSketch(line, 1);
    EXPECT_EQ(GreysOf(line), (std::vector<int>{255, 255, 0, 255, 255}));
    // On the line the luma (0) is further than a quarter below its blur
    // (0.6): full charcoal; beside it, paper with some charcoal.
    QImage charcoal = GreyRow({255, 255, 0, 255, 255});
    PaperSketch(charcoal, 1);
    EXPECT_EQ(charcoal.pixel(2, 0), qRgb(51, 51, 56));
    EXPECT_LT(qRed(charcoal.pixel(1, 0)), 245);
    EXPECT_GT(qRed(charcoal.pixel(1, 0)), 51);
}
