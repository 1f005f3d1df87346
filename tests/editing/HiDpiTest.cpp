// The view at the screen's device pixel ratio: run once at ratio 1 with
// every test, and by its own CTest entry with QT_SCALE_FACTOR=2.
#include "EditingFixtures.h"
#include "TestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {
double ExpectedRatio()
{
    bool ok = false;
    const double f = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && f > 0 ? f : 1.0;
}

// Gives the largest difference in red, green or blue at any pixel; alpha is not compared. The
// loops follow the size of a, so b must be at least as large.
int MaxDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}
} // namespace

TEST(HiDpi, TheGrabHasDevicePixelsAndMatchesOurOwnRender)
{
    const double ratio = ExpectedRatio();
    TViewFixture f(300, 200);
    f.EnterSlide();
    f.AddBox(f.slide, QRectF(40, 30, 100, 60), 0xFF2060C0);
    auto* turned = f.AddBox(f.slide, QRectF(180, 60, 50, 50), 0xFFC03020);
    turned->SetRotationAngle(30);
    f.view->SetCanvas(1.5f, 10, QPointF(120, 80), 0);
    QApplication::processEvents();

    const QPixmap grab = f.view->ViewArea()->grab();
    // At ratio 2 the view of 300 by 200 must give a pixmap of 600 by 400. The equal size also lets
    // MaxDifference compare pixel by pixel.
    ASSERT_DOUBLE_EQ(grab.devicePixelRatio(), ratio);
    ASSERT_EQ(grab.width(), qRound(300 * ratio));
    ASSERT_EQ(grab.height(), qRound(200 * ratio));

    // Our own render: the backdrop, then the canvas painted under the host's
    // matrix, in device pixels.
    QImage expected(grab.size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(QColor(0xF3, 0xF3, 0xF3));
    {
        QPainter p(&expected);
        p.setRenderHint(QPainter::Antialiasing);
        // The image itself keeps a ratio of 1, so the painter has to scale the host's logical
        // coordinates up to device pixels.
        p.scale(ratio, ratio);
        TCanvas canvas(&p);
        canvas.SetMatrix(f.view->CanvasHost()->AbsoluteMatrix());
        f.view->CNV()->PaintTree(canvas);
    }
    const QImage shown = grab.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A few levels of difference are allowed, because edges are antialiased and the two renders
    // need not round alike.
    EXPECT_LE(MaxDifference(shown, expected), 8);
}

TEST(HiDpi, HitTestsUseLogicalPixels)
{
    TViewFixture f(300, 200);
    f.EnterSlide();
    TTestBox* box = f.AddBox(f.slide, QRectF(100, 50, 40, 40));
    // The canvas point (120, 70) lands in the middle of the view, at (150, 100). At zoom 2 the
    // box's left edge is 150 + (100 - 120) * 2 = 110 and its top 100 + (50 - 70) * 2 = 60.
    f.view->SetCanvas(2, 0, QPointF(120, 70), 0);
    // The box covers logical pixels 110..190 x 60..140.
    QTest::mouseClick(f.area(), Qt::LeftButton, {}, QPoint(112, 62));
    // The click was two pixels inside the corner. Doubled to device pixels it would be (224, 124),
    // outside the box, so a mix-up of units shows at ratio 2.
    EXPECT_TRUE(f.view->Selector()->Contains(box));
    QTest::mouseClick(f.area(), Qt::LeftButton, {}, QPoint(195, 100));
    EXPECT_FALSE(f.view->Selector()->Contains(box));
    EXPECT_EQ(f.view->Router().Target(QPointF(112, 62)), f.view->CNV());
}
