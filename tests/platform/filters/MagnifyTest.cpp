#include "platform/filters/Magnify.h"

#include "FilterFixtures.h"
#include "platform/filters/Sampling.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace FilterFixtures;
using namespace Filters;

TEST(Magnify, SamplesTheSourceBilinearly)
{
    struct Case {
        QRectF source;
        QRect target;
        std::vector<int> greys;
    } cases[] = {
        // the same rectangle: unchanged
        {QRectF(0, 0, 4, 1), QRect(0, 0, 4, 1), {0, 40, 80, 120}},
        // the middle two pixels twice as wide; target centres land on
        // source x 0.75, 1.25, 1.75, 2.25 (source overlaps target)
        {QRectF(1, 0, 2, 1), QRect(0, 0, 4, 1), {30, 50, 70, 90}},
        // the whole row squeezed into the right half: pixels 0.5 and 2.5
        {QRectF(0, 0, 4, 1), QRect(2, 0, 2, 1), {0, 40, 20, 100}},
        // beyond the border the edge pixel repeats
        {QRectF(2, 0, 4, 1), QRect(0, 0, 4, 1), {80, 120, 120, 120}},
        // a target partly off the picture
        {QRectF(0, 0, 1, 1), QRect(2, 0, 4, 1), {0, 40, 0, 0}},
        // empty or broken rectangles change nothing
        {QRectF(0, 0, 0, 1), QRect(0, 0, 4, 1), {0, 40, 80, 120}},
        {QRectF(0, 0, 2, 1), QRect(), {0, 40, 80, 120}},
        {QRectF(std::nan(""), 0, 2, 1), QRect(0, 0, 4, 1), {0, 40, 80, 120}},
        {QRectF(0, 0, INFINITY, 1), QRect(0, 0, 4, 1), {0, 40, 80, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.x() << "+" << c.source.width() << " -> " << c.target.x() << "+"
                                        << c.target.width());
        QImage img = GreyRow({0, 40, 80, 120});
        Magnify(img, c.source, c.target);
        EXPECT_EQ(GreysOf(img), c.greys);
    }
}

TEST(Magnify, CentreMagnification)
{
    // 4 x 4 with the greys 10 * (x + 4 y): doubled, the middle 2 x 2 fills it.
    std::vector<QRgb> px;
    for (int i = 0; i < 16; ++i)
        px.push_back(qRgb(10 * i, 10 * i, 10 * i));
    const QImage original = Pixels(4, 4, px);
    QImage img = original;
    MagnifyCentre(img, 2);
    // Target centres land on source x and y 0.75, 1.25, 1.75, 2.25, where
    // the grey is 10 * (x + 4 y): row 0 gives 37.5 42.5 47.5 52.5, rounded
    // halves to even.
    EXPECT_EQ(GreysOf(img, 0), (std::vector<int>{38, 42, 48, 52}));
    EXPECT_EQ(GreysOf(img, 1), (std::vector<int>{58, 62, 68, 72}));
    EXPECT_EQ(GreysOf(img, 3), (std::vector<int>{98, 102, 108, 112}));

    for (float m : {1.0f, 0.0f, -2.0f, std::nanf("")}) {
        SCOPED_TRACE(m);
        QImage same = original;
        MagnifyCentre(same, m);
        EXPECT_EQ(same, original);
    }
}

TEST(Magnify, EqualsSamplingEachPixelOnItsOwn)
{
    // Fractional scales, sources reaching past the border and targets
    // partly outside: every pixel as SampleBilinear gives it.
    QImage picture(37, 23, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const int a = (x * 37 + y * 11) % 256;
            picture.setPixel(x, y, qRgba((x * 53) % (a + 1), (y * 29) % (a + 1), (x * y) % (a + 1), a));
        }
    const std::pair<QRectF, QRect> cases[] = {
        {QRectF(5.3, 4.1, 11.7, 6.9), QRect(0, 0, 37, 23)},
        {QRectF(-4, -3, 20, 12), QRect(3, 2, 30, 30)},
        {QRectF(30.5, 18.25, 9, 7), QRect(-5, -4, 25, 14)},
        {QRectF(0, 0, 37, 23), QRect(10, 5, 7, 3)},
    };
    for (const auto& [source, target] : cases) {
        QImage magnified = picture;
        Magnify(magnified, source, target);
        const double sx = source.width() / target.width(), sy = source.height() / target.height();
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                QRgb expected = reinterpret_cast<const QRgb*>(picture.constScanLine(y))[x];
                if (target.contains(x, y))
                    expected = SampleBilinear(picture, source.left() + (x + 0.5 - target.left()) * sx - 0.5,
                                              source.top() + (y + 0.5 - target.top()) * sy - 0.5, TEdgeRule::Clamp);
                ASSERT_EQ(reinterpret_cast<const QRgb*>(magnified.constScanLine(y))[x], expected) << x << "," << y;
            }
    }
}
