#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVLink.h"

#include "CanvasPicture.h"
#include "TestObjects.h"

#include <gtest/gtest.h>

namespace {
QImage Render(TKRVCanvas& canvas, bool preview, QSize size = QSize(200, 200))
{
    return RenderCanvasPicture(canvas, size, preview);
}

int CountColour(const QImage& img, QRgb colour, int tolerance = 40)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) <= tolerance && std::abs(qGreen(p) - qGreen(colour)) <= tolerance
                && std::abs(qBlue(p) - qBlue(colour)) <= tolerance)
                ++n;
        }
    return n;
}
} // namespace

// Editing marks (slide outlines and tags, link areas, animation badges,
// selection band) show on screen and never in pictures of the document.
TEST(PaintMarks, ShownOnScreenAndLeftOutOfRenders)
{
    TKRVCanvas canvas;
    for (int i = 0; i < 2; ++i) {
        auto* slide = new TKRVFrame(&canvas);
        slide->SetBounds(10 + i * 100, 10, 80, 80);
        slide->SetIsFrame(true);
    }
    auto* link = new TKRVLink(&canvas);
    link->SetBounds(20, 120, 50, 50);
    auto* shape = new TTestShape(&canvas);
    shape->SetBounds(120, 120, 60, 60);
    shape->color = 0xFF00FF00;
    auto* badge = new TKRVAnimationItem;
    shape->AddAnimationItem(badge);

    const QImage screen = Render(canvas, false);
    const QImage picture = Render(canvas, true);
    // Slide blue: outlines and tags on screen only.
    EXPECT_GT(CountColour(screen, qRgb(0x1E, 0x83, 0xFF), 60), 100);
    EXPECT_EQ(CountColour(picture, qRgb(0x1E, 0x83, 0xFF), 60), 0);
    // The entry badge is orange on screen only.
    EXPECT_GT(CountColour(screen, qRgb(0xF7, 0x96, 0x0E)), 20);
    EXPECT_EQ(CountColour(picture, qRgb(0xF7, 0x96, 0x0E)), 0);
    // The link area is tinted on screen and absent from the picture.
    EXPECT_NE(screen.pixel(45, 145), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(45, 145), qRgb(255, 255, 255));
    // Content is in both.
    EXPECT_EQ(picture.pixel(130, 170), qRgb(0, 255, 0));
}

TEST(PaintMarks, SlideTagOnlyWithTwoSlidesAndHiddenObjectsLeftOutOfRenders)
{
    TKRVCanvas canvas;
    auto* slide = new TKRVFrame(&canvas);
    slide->SetBounds(10, 10, 80, 80);
    slide->SetIsFrame(true);
    const QImage one = Render(canvas, false);
    // With one slide, the top-left corner holds only the dash-dot outline.
    EXPECT_EQ(one.pixel(20, 20), qRgb(255, 255, 255));

    auto* hidden = new TTestShape(&canvas);
    hidden->SetBounds(100, 100, 50, 50);
    hidden->SetDisplay(false);
    const QImage editing = Render(canvas, false);
    EXPECT_EQ(editing.pixel(105, 105), qRgb(255, 0, 0)); // still drawn while editing
    // with the hidden mark over its middle
    EXPECT_LT(CountColour(editing.copy(100, 100, 50, 50), qRgb(255, 0, 0), 10), 50 * 50 - 50);
    EXPECT_EQ(Render(canvas, true).pixel(105, 105), qRgb(255, 255, 255));
}

TEST(PaintMarks, SelectionParentBandOnScreenOnly)
{
    TKRVCanvas canvas;
    auto* s = new TTestShape(&canvas);
    s->SetBounds(10, 10, 100, 100);
    s->color = 0xFFFFFFFF;
    s->SetSelectedParent(true);
    const QImage screen = Render(canvas, false);
    EXPECT_GT(CountColour(screen, qRgb(153, 255, 153), 30), 100); // 40 % green over white
    EXPECT_EQ(CountColour(Render(canvas, true), qRgb(153, 255, 153), 30), 0);
}
