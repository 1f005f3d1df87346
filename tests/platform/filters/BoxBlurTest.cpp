#include "platform/filters/BoxBlur.h"

#include "platform/filters/GaussianBlur.h"
#include "platform/filters/Shadow.h"

#include "FilterFixtures.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

using namespace FilterFixtures;
using namespace Filters;

namespace {

// The largest difference between two grids, in levels of 255.
float MaxDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    float worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::fabs(a[i] - b[i]));
    return worst;
}

// A plane with a filled rectangle, a disc and a thin line on a clear ground,
// with room around it for the blur.
std::vector<float> Figure(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(w * 0.3, h * 0.3, w * 0.25, h * 0.2), Qt::black);
    p.setBrush(QColor(0, 0, 0, 160));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(w * 0.65, h * 0.6), w * 0.08, h * 0.1);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(w * 0.3, h * 0.75), QPointF(w * 0.7, h * 0.7));
    p.end();
    std::vector<float> plane(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            plane[size_t(y * w + x)] = float(qAlpha(img.pixel(x, y)));
    return plane;
}

} // namespace

TEST(BoxBlur, ThreeBoxesMatchTheGaussiansVariance)
{
    for (float radius : {3.0f, 6.0f, 12.0f, 30.0f, 100.0f}) {
        int widths[3];
        BoxWidthsForRadius(radius, widths);
        const double sigma = radius / 3.0;
        double variance = 0;
        for (int w : widths) {
            EXPECT_EQ(w % 2, 1) << radius;
            variance += (double(w) * w - 1) / 12.0;
        }
        EXPECT_NEAR(std::sqrt(variance), sigma, 0.35) << radius;
    }
}

TEST(BoxBlur, StaysCloseToTheGaussian)
{
    // Softness 0.3 to 2.5 at device scales 1 and 2 (radius 6 to 100).
    for (float radius : {6.0f, 12.0f, 24.0f, 50.0f, 100.0f}) {
        const int w = 160 + int(2 * radius), h = 120 + int(2 * radius);
        std::vector<float> box = Figure(w, h);
        std::vector<float> gauss = box;
        BoxBlurPlane(box.data(), w, h, radius);
        GaussianBlurPlanes(gauss.data(), w, h, 1, radius);
        EXPECT_LE(MaxDifference(box, gauss), 8.0f) << radius;
        double boxSum = 0, gaussSum = 0;
        for (size_t i = 0; i < box.size(); ++i)
            boxSum += box[i], gaussSum += gauss[i];
        EXPECT_NEAR(boxSum, gaussSum, gaussSum * 0.002) << radius;
    }
}

TEST(BoxBlur, EdgeSamplesRepeatAndBadInputChangesNothing)
{
    // A constant grid stays constant, also at a radius wider than the grid.
    std::vector<float> flat(7 * 5, 200.0f);
    BoxBlurPlane(flat.data(), 7, 5, 40);
    for (float v : flat)
        EXPECT_NEAR(v, 200.0f, 1e-3);
    std::vector<float> one = {1, 2, 3};
    for (float radius : {0.0f, -3.0f, std::nanf("")}) {
        BoxBlurPlane(one.data(), 3, 1, radius);
        EXPECT_EQ(one, (std::vector<float>{1, 2, 3})) << radius;
    }
    BoxBlurPlane(nullptr, 3, 1, 5);
}

TEST(BoxBlur, LevelsAreTheFloatBoxBlurRounded)
{
    // 32-bit sums (radius 6 to 24), 64-bit sums (50, 100) and the float
    // planes beyond (1000, a grid narrower than the boxes): the integer passes
    // agree with BoxBlurPlane rounded, but for a level where the floats'
    // rounding tips it over a half.
    struct TCase {
        float radius;
        int w, h;
    } cases[] = {{6, 172, 132}, {12, 184, 144}, {24, 208, 168}, {50, 260, 220}, {100, 360, 320}, {1000, 70, 50}};
    for (const TCase& c : cases) {
        const std::vector<float> figure = Figure(c.w, c.h);
        std::vector<float> floats = figure;
        BoxBlurPlane(floats.data(), c.w, c.h, c.radius);
        std::vector<uint8_t> levels(figure.begin(), figure.end());
        BoxBlurLevels(levels.data(), c.w, c.h, c.radius);
        int worst = 0, differing = 0;
        for (size_t i = 0; i < levels.size(); ++i) {
            const int d = std::abs(int(levels[i]) - int(std::clamp(std::nearbyint(floats[i]), 0.0f, 255.0f)));
            worst = std::max(worst, d);
            differing += d != 0;
        }
        EXPECT_LE(worst, 1) << c.radius;
        EXPECT_LE(differing, int(levels.size() / 1000)) << c.radius;
    }

    // A constant grid stays constant, also at a radius wider than the grid;
    // bad input changes nothing.
    std::vector<uint8_t> flat(7 * 5, 200);
    BoxBlurLevels(flat.data(), 7, 5, 40);
    EXPECT_EQ(flat, std::vector<uint8_t>(7 * 5, 200));
    std::vector<uint8_t> one = {1, 2, 3};
    for (float radius : {0.0f, -3.0f, std::nanf("")}) {
        BoxBlurLevels(one.data(), 3, 1, radius);
        EXPECT_EQ(one, (std::vector<uint8_t>{1, 2, 3})) << radius;
    }
    BoxBlurLevels(nullptr, 3, 1, 12);
}

// The box blur of BoxBlurLevels worked out directly in whole numbers: the
// grid extended by the boxes' reach with its edges repeated, each box summed
// sample by sample with the extended line's ends repeated, and the total
// divided once, halves to even.
std::vector<uint8_t> ExactBoxBlur(const std::vector<uint8_t>& grid, int w, int h, float radius)
{
    int widths[3];
    BoxWidthsForRadius(radius, widths);
    int pad = 0;
    for (int width : widths)
        pad += width / 2;
    const int ew = w + 2 * pad, eh = h + 2 * pad;
    std::vector<int64_t> cells(size_t(ew) * size_t(eh));
    for (int y = 0; y < eh; ++y)
        for (int x = 0; x < ew; ++x)
            cells[size_t(y * ew + x)] = grid[size_t(std::clamp(y - pad, 0, h - 1) * w + std::clamp(x - pad, 0, w - 1))];
    for (bool rows : {true, false})
        for (int width : widths) {
            std::vector<int64_t> next(cells.size());
            for (int y = 0; y < eh; ++y)
                for (int x = 0; x < ew; ++x) {
                    int64_t sum = 0;
                    for (int k = -width / 2; k <= width / 2; ++k) {
                        const int xx = rows ? std::clamp(x + k, 0, ew - 1) : x;
                        const int yy = rows ? y : std::clamp(y + k, 0, eh - 1);
                        sum += cells[size_t(yy * ew + xx)];
                    }
                    next[size_t(y * ew + x)] = sum;
                }
            cells.swap(next);
        }
    int64_t divisor = 1;
    for (int width : widths)
        divisor *= int64_t(width) * width;
    std::vector<uint8_t> out(grid.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int64_t sum = cells[size_t((y + pad) * ew + x + pad)];
            int64_t level = sum / divisor;
            const int64_t twice = 2 * (sum - level * divisor);
            if (twice > divisor || (twice == divisor && level % 2 == 1))
                ++level;
            out[size_t(y * w + x)] = uint8_t(level);
        }
    return out;
}

TEST(BoxBlur, LevelsAreTheExactBoxBlur)
{
    // One lit level of 45 in a single row: radius 6 takes boxes of 3, 3 and
    // 5, whose kernel 1 3 6 8 9 8 6 3 1 sums to 45, so the row shows the
    // kernel itself.
    int widths[3];
    BoxWidthsForRadius(6, widths);
    ASSERT_EQ(widths[0] * widths[1] * widths[2], 45);
    std::vector<uint8_t> row(21, 0);
    row[10] = 45;
    BoxBlurLevels(row.data(), 21, 1, 6);
    EXPECT_EQ(row, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 1, 3, 6, 8, 9, 8, 6, 3, 1, 0, 0, 0, 0, 0, 0}));

    // Noise, runs of equal rows (the shortcut for repeated rows) and edges
    // against the direct sums, at 32-bit and 64-bit sums.
    const int w = 37, h = 23;
    std::vector<uint8_t> grid(size_t(w * h));
    uint32_t state = 5;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            grid[size_t(y * w + x)] = y >= 8 && y < 14 ? grid[size_t(7 * w + x)]
                                                       : uint8_t((state = state * 1664525u + 1013904223u) >> 24);
    for (float radius : {6.0f, 13.0f, 40.0f}) {
        std::vector<uint8_t> blurred = grid;
        BoxBlurLevels(blurred.data(), w, h, radius);
        EXPECT_EQ(blurred, ExactBoxBlur(grid, w, h, radius)) << radius;
    }
}

TEST(BoxBlur, ShadowsStayCloseToTheGaussianShadow)
{
    // The shadow of a rotated rounded rectangle at softness 0.6 (radius 12)
    // and 1.2 against the same shadow blurred by the Gaussian.
    QImage content(140, 90, QImage::Format_ARGB32_Premultiplied);
    content.fill(Qt::transparent);
    {
        QPainter p(&content);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(70, 45);
        p.rotate(20);
        p.setBrush(QColor(30, 90, 200));
        p.setPen(QPen(Qt::black, 2));
        p.drawRoundedRect(QRectF(-50, -25, 100, 50), 8, 8);
    }
    for (float softness : {0.6f, 1.2f}) {
        const QImage shadow = RenderShadow(content, 0xFF203040u, 0.5f, softness);
        const int m = ShadowMargin(softness);
        ASSERT_EQ(shadow.size(), QSize(140 + 2 * m, 90 + 2 * m));
        std::vector<float> alpha(size_t(shadow.width()) * size_t(shadow.height()), 0.0f);
        for (int y = 0; y < content.height(); ++y)
            for (int x = 0; x < content.width(); ++x)
                alpha[size_t((y + m) * shadow.width() + x + m)] = float(qAlpha(content.pixel(x, y)));
        GaussianBlurPlanes(alpha.data(), shadow.width(), shadow.height(), 1, softness * 20);
        int worst = 0;
        for (int y = 0; y < shadow.height(); ++y)
            for (int x = 0; x < shadow.width(); ++x) {
                const int expected = int(std::nearbyint(std::clamp(alpha[size_t(y * shadow.width() + x)], 0.0f, 255.0f) * 0.5f));
                worst = std::max(worst, std::abs(qAlpha(shadow.pixel(x, y)) - expected));
            }
        EXPECT_LE(worst, 4) << softness;
    }
}

TEST(BoxBlur, PictureBlurStaysCloseToTheGaussianAndKeepsPremultiplication)
{
    // A screenshot-like picture: noise, hard edges, text-like strokes and a
    // translucent corner.
    QImage picture(180, 130, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.fillRect(QRect(0, 0, 180, 130), QColor(240, 240, 235));
        p.fillRect(QRect(20, 15, 90, 40), QColor(30, 90, 200));
        p.setPen(QPen(QColor(200, 30, 30), 2));
        for (int i = 0; i < 8; ++i)
            p.drawLine(QPoint(15, 70 + 6 * i), QPoint(160, 64 + 7 * i));
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(130, 0, 50, 50), QColor(0, 200, 80, 90));
        p.fillRect(QRect(0, 110, 40, 20), Qt::transparent);
    }
    for (int y = 60; y < 100; ++y)
        for (int x = 100; x < 170; ++x) {
            const int v = (x * 7919 + y * 104729) % 256;
            picture.setPixel(x, y, qRgb(v, 255 - v, (v * 3) % 256));
        }
    // Below the box radius the Gaussian itself.
    for (float radius : {2.0f, 5.9f}) {
        QImage gauss = picture, blurred = picture;
        GaussianBlur(gauss, radius);
        Blur(blurred, radius);
        EXPECT_EQ(blurred, gauss) << radius;
    }
    for (float radius : {6.0f, 10.0f, 30.0f, 100.0f}) {
        QImage gauss = picture, box = picture;
        GaussianBlur(gauss, radius);
        Blur(box, radius);
        int worst = 0;
        double total = 0;
        for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width(); ++x) {
                // Premultiplied, as the blur works.
                const QRgb b = reinterpret_cast<const QRgb*>(box.constScanLine(y))[x];
                const QRgb g = reinterpret_cast<const QRgb*>(gauss.constScanLine(y))[x];
                ASSERT_LE(qRed(b), qAlpha(b));
                for (int shift : {0, 8, 16, 24}) {
                    const int d = std::abs(int((b >> shift) & 0xFF) - int((g >> shift) & 0xFF));
                    worst = std::max(worst, d);
                    total += d;
                }
            }
        EXPECT_LE(worst, 8) << radius;
        EXPECT_LE(total / (box.width() * box.height() * 4.0), 1.25) << radius;
    }
    QImage none;
    Blur(none, 20);
    EXPECT_TRUE(none.isNull());
}
