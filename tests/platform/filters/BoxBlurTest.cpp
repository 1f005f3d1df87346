#include "platform/filters/BoxBlur.h"

#include "platform/filters/GaussianBlur.h"
#include "platform/filters/Shadow.h"

#include "FilterFixtures.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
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
