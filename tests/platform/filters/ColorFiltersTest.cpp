/*
 * Runs colour filters in place on tiny images and compares the resulting pixels exactly. A table
 * pairs a filter call with one input and one expected pixel, covering neutral settings, results
 * cut off at 0 and 255, settings out of range and translucent colours. The filters reckon in
 * straight colour while the pixels are premultiplied, so the result must be scaled by an alpha
 * that stays as it was.
 */
#include "platform/filters/ColorFilters.h"

#include "FilterFixtures.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace FilterFixtures;
using namespace Filters;

TEST(ColorFilters, MapStraightColoursAndKeepAlpha)
{
    // Given for both brightness and contrast, it must act like the neutral 0 and 1.
    const float nan = std::nanf("");
    // Settings out of range are clamped: contrast -3 acts as 0, which sends the channels to the
    // middle, 127.5, rounded to 128.
    struct Case {
        const char* name;
        std::function<void(QImage&)> filter;
        QRgb in, out; // premultiplied
    } cases[] = {
        {"contrast neutral", [](QImage& i) { AdjustContrast(i, 0, 1); }, qRgb(100, 150, 200), qRgb(100, 150, 200)},
        // 1.5 c - 0.25: bytes 1.5 v - 63.75
        {"contrast 1.5", [](QImage& i) { AdjustContrast(i, 0, 1.5f); }, qRgb(100, 200, 20), qRgb(86, 236, 0)},
        {"brightness", [](QImage& i) { AdjustContrast(i, 0.2f, 1); }, qRgb(100, 240, 0), qRgb(151, 255, 51)},
        {"contrast below 0", [](QImage& i) { AdjustContrast(i, 0, -3); }, qRgb(100, 240, 0), qRgb(128, 128, 128)},
        {"contrast NaN", [nan](QImage& i) { AdjustContrast(i, nan, nan); }, qRgb(100, 150, 200), qRgb(100, 150, 200)},
        // straight (0.2, 0.4, 0.6) at alpha 100
        {"contrast half transparent", [](QImage& i) { AdjustContrast(i, 0.1f, 1); }, qRgba(20, 40, 60, 100),
         qRgba(30, 50, 70, 100)},
        {"grey", [](QImage& i) { AdjustSaturation(i, 0); }, qRgb(255, 0, 0), qRgb(76, 76, 76)},
        {"saturation neutral", [](QImage& i) { AdjustSaturation(i, 1); }, qRgb(200, 100, 50), qRgb(200, 100, 50)},
        // luma 124.2: 124.2 + 2 (c - 124.2)
        {"saturation 2", [](QImage& i) { AdjustSaturation(i, 2); }, qRgb(200, 100, 50), qRgb(255, 76, 0)},
        {"invert", [](QImage& i) { Invert(i); }, qRgba(20, 40, 60, 100), qRgba(80, 60, 40, 100)},
        {"sepia", [](QImage& i) { Sepia(i, 1); }, qRgb(255, 255, 255), qRgb(255, 255, 239)},
        {"half sepia", [](QImage& i) { Sepia(i, 0.5f); }, qRgb(0, 0, 255), qRgb(24, 21, 144)},
        {"sepia above 1", [](QImage& i) { Sepia(i, 7); }, qRgb(255, 255, 255), qRgb(255, 255, 239)},
        {"sepia none", [](QImage& i) { Sepia(i, 0); }, qRgb(1, 2, 3), qRgb(1, 2, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second pixel is fully clear, to catch a filter such as brightness adding colour
        // where alpha is 0.
        QImage img = Pixels(2, 1, {c.in, 0});
        c.filter(img);
        EXPECT_EQ(img.pixel(0, 0), c.out) << std::hex << img.pixel(0, 0);
        EXPECT_EQ(img.pixel(1, 0), 0u) << "transparent pixels stay transparent";
    }
}
