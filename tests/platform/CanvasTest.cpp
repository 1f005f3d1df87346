/*
 * Draws small scenes through TCanvas onto transparent images and checks what arrived, down to
 * single pixels, then tests TBitmap on its own. Render makes the image, painter and canvas, runs a
 * drawing lambda and hands the picture back; Inked, Blank, Row, ColorNear and InkColumns read it.
 * Tests that look at the painter's own opacity or transform, or only measure text, build these
 * objects by hand. The painter must outlive the canvas on it, which is why canvases sit in inner
 * blocks or are declared after their painter. Pixel checks rely on pixel n covering n to n + 1, so
 * a figure ending at 50 inks pixel 49 last.
 */
#include "platform/Canvas.h"

#include "platform/Bitmap.h"
#include "platform/PathData.h"

#include "TestSupport.h"

#include <QPainter>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// Runs draw on a canvas over a fresh w by h picture and returns that picture. Expectations inside
// the lambda count for the test as usual, so a test can check the canvas's state while it draws.
QImage Render(int w, int h, const std::function<void(TCanvas&)>& draw)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size starts with undefined content; without this fill the checks for
    // blank pixels would read leftovers.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    {
        // The inner block ends the canvas while the painter under it is still alive.
        TCanvas canvas(&painter);
        draw(canvas);
    }
    return image;
}

// Looks at opacity alone, whatever the colour. The limit of 200 out of 255 leaves out antialiased
// edges: a pixel half covered by an opaque figure has about 128.
bool Inked(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) > 200;
}
// Not the opposite of Inked: an alpha from 30 to 200 is neither. A check that a pixel is Blank
// therefore says more than one that it is not Inked.
bool Blank(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) < 30;
}

// A row of the picture as text: '#' inked, '.' blank, '+' in between.
std::string Row(const QImage& image, int y, int x0, int x1)
{
    std::string s;
    // x1 is exclusive, so a row from 0 to 40 gives 40 characters, and an expected string must have
    // exactly x1 - x0 of them.
    for (int x = x0; x < x1; ++x)
        s += Inked(image, x, y) ? '#' : Blank(image, x, y) ? '.' : '+';
    return s;
}

// Compares the pixel's colour (not premultiplied) with the expected one.
::testing::AssertionResult ColorNear(const QImage& image, int x, int y, TAlphaColor expected, int tolerance = 10)
{
    const QRgb actual = image.pixelColor(x, y).rgba();
    // The worst channel decides, alpha included: one channel off by 11 fails at the default
    // tolerance of 10 even if the other three match. The casts to int keep the differences signed
    // before std::abs.
    const int d = std::max({std::abs(qAlpha(actual) - int(AlphaOf(expected))),
                            std::abs(qRed(actual) - int(RedOf(expected))),
                            std::abs(qGreen(actual) - int(GreenOf(expected))),
                            std::abs(qBlue(actual) - int(BlueOf(expected)))});
    if (d <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "pixel (" << std::dec << x << ", " << y << ") is "
                                         << std::hex << actual << ", expected " << expected;
}

// Sets kind, colour and thickness but leaves dash and cap as they are; tests that need those set
// them after this call.
void UseSolidStroke(TCanvas& c, float thickness, TAlphaColor color = TAlphaColors::Black)
{
    c.Stroke().SetKind(TBrushKind::Solid);
    c.Stroke().SetColor(color);
    c.Stroke().SetThickness(thickness);
}

// ---- gradients ---------------------------------------------------------------

TEST(CanvasTest, LinearGradientRunsFromStartToStopOverTheFigureBounds)
{
    // The figure sits away from the origin: the unit square maps onto its
    // own bounds, not onto the canvas.
    const QImage image = Render(100, 100, [](TCanvas& c) {
        c.Fill().SetKind(TBrushKind::Gradient);
        c.Fill().Gradient().SetColors(TAlphaColors::Red, TAlphaColors::Blue);
        // Positions are fractions of the figure's bounds: (0, 0) to (1, 0) runs from the left edge
        // at x = 40 to the right edge at x = 90.
        c.Fill().Gradient().SetStartPosition(QPointF(0, 0));
        c.Fill().Gradient().SetStopPosition(QPointF(1, 0));
        TPathData path;
        path.AddRectangle(QRectF(40, 50, 50, 20), 0, 0);
        c.FillPath(path, 1);
    });
    EXPECT_TRUE(ColorNear(image, 40, 60, TAlphaColors::Red, 12));
    EXPECT_TRUE(ColorNear(image, 89, 60, TAlphaColors::Blue, 12));
    // The centre of pixel 64 lies (64.5 - 40) / 50 = 0.49 along the gradient, giving about 130 red
    // and 125 blue, close to the expected 128 of both.
    EXPECT_TRUE(ColorNear(image, 64, 60, 0xFF800080u, 12));
    EXPECT_TRUE(Blank(image, 39, 60));
}

TEST(CanvasTest, GradientStrokeOfAFlatFigureRunsAlongIt)
{
    // A horizontal line has bounds without height: the gradient still runs
    // along its length.
    const QImage image = Render(100, 10, [](TCanvas& c) {
        UseSolidStroke(c, 4);
        // Replaces the solid kind just set by the helper; the thickness of 4 stays, so the line
        // covers rows 3 to 6 and row 5 is well inside.
        c.Stroke().SetKind(TBrushKind::Gradient);
        c.Stroke().Gradient().SetColors(TAlphaColors::Red, TAlphaColors::Blue);
        c.Stroke().Gradient().SetStopPosition(QPointF(1, 0));
        c.DrawLine(QPointF(0, 5), QPointF(100, 5), 1);
    });
    EXPECT_TRUE(ColorNear(image, 0, 5, TAlphaColors::Red, 12));
    EXPECT_TRUE(ColorNear(image, 99, 5, TAlphaColors::Blue, 12));
}

TEST(CanvasTest, RadialGradientRunsFromCentreToRimAndStretchesWithTheFigure)
{
    // The figure is twice as wide as high, so a gradient that kept a true circle would miss either
    // the side edges or the top and bottom ones.
    const QImage image = Render(120, 60, [](TCanvas& c) {
        c.Fill().SetKind(TBrushKind::Gradient);
        c.Fill().Gradient().SetStyle(TGradientStyle::Radial);
        c.Fill().Gradient().SetColors(TAlphaColors::White, TAlphaColors::Black);
        c.FillRect(QRectF(0, 0, 120, 60), 0, 0, AllCorners, 1);
    });
    EXPECT_TRUE(ColorNear(image, 60, 30, TAlphaColors::White, 12));
    // On a wide figure the circle becomes an ellipse: its rim touches the
    // middle of every edge.
    EXPECT_TRUE(ColorNear(image, 0, 30, TAlphaColors::Black, 12));
    EXPECT_TRUE(ColorNear(image, 60, 0, TAlphaColors::Black, 12));
    // Both pixels are about half way to the rim, 30 of 60 across and 15 of 30 down, so they must
    // show nearly the same grey.
    EXPECT_TRUE(ColorNear(image, 30, 30, image.pixelColor(60, 15).rgba(), 6));
}

TEST(CanvasTest, GradientPointsAtOneOffsetMakeAHardEdge)
{
    const QImage image = Render(100, 10, [](TCanvas& c) {
        c.Fill().SetKind(TBrushKind::Gradient);
        c.Fill().Gradient().SetStartPosition(QPointF(0, 0));
        c.Fill().Gradient().SetStopPosition(QPointF(1, 0));
        // The points come unsorted. In order of offset they are red 0, red 0.5, blue 0.5, blue 1,
        // and the two at 0.5 must keep the order given here, red before blue. Swapped, they would
        // make two ramps from red to blue in place of one edge.
        c.Fill().Gradient().SetPoints({{TAlphaColors::Blue, 1}, {TAlphaColors::Red, 0.5f},
                                       {TAlphaColors::Red, 0}, {TAlphaColors::Blue, 0.5f}});
        c.FillRect(QRectF(0, 0, 100, 10), 0, 0, AllCorners, 1);
    });
    // The edge is at x = 50. Pixels 48 and 51 leave one pixel free on either side of it for
    // smoothing, and the small tolerance rules out a wider blend.
    EXPECT_TRUE(ColorNear(image, 48, 5, TAlphaColors::Red, 4));
    EXPECT_TRUE(ColorNear(image, 51, 5, TAlphaColors::Blue, 4));
}

// ---- strokes -----------------------------------------------------------------

TEST(CanvasTest, DashPatternsScaleWithTheThickness)
{
    struct Case {
        TStrokeDash Dash;
        TStrokeCap Cap;
        const char* Expected; // pixels 0..39 of a line of thickness 2 from x = 0
    };
    // Counted in thicknesses, a dash is 3 long, a dot 1 and a gap 1. At thickness 2, DashDot thus
    // repeats after (3 + 1 + 1 + 1) * 2 = 12 pixels and DashDotDot after 16.
    const Case cases[] = {
        {TStrokeDash::Solid, TStrokeCap::Flat, "########################################"},
        {TStrokeDash::Dash, TStrokeCap::Flat, "######..######..######..######..######.."},
        {TStrokeDash::Dot, TStrokeCap::Flat, "##..##..##..##..##..##..##..##..##..##.."},
        {TStrokeDash::DashDot, TStrokeCap::Flat, "######..##..######..##..######..##..####"},
        {TStrokeDash::DashDotDot, TStrokeCap::Flat, "######..##..##..######..##..##..######.."},
    };
    for (const Case& c : cases) {
        const QImage image = Render(60, 10, [&](TCanvas& canvas) {
            UseSolidStroke(canvas, 2);
            canvas.Stroke().SetDash(c.Dash);
            canvas.Stroke().SetCap(c.Cap);
            // The line runs on to 60 while 40 pixels are compared, so its far end has no influence
            // on the result.
            canvas.DrawLine(QPointF(0, 5), QPointF(60, 5), 1);
        });
        // A line at y = 5 with thickness 2 covers rows 4 and 5 fully; row 4 shows the pattern
        // without antialiasing from above or below.
        EXPECT_EQ(Row(image, 4, 0, 40), c.Expected) << int(c.Dash);
    }
}

TEST(CanvasTest, RoundCapsKeepEachDashToItsOwnLength)
{
    // Dots of a thickness of 6 are round dots 6 wide, 12 apart, the first
    // one starting where the line starts.
    const QImage image = Render(60, 20, [](TCanvas& c) {
        UseSolidStroke(c, 6);
        c.Stroke().SetDash(TStrokeDash::Dot);
        // A round cap normally adds half the thickness at both ends, which would stretch a dot of
        // 6 to 12 and close the gaps of 6. The expected row demands that the caps fit inside the
        // dash length.
        c.Stroke().SetCap(TStrokeCap::Round);
        c.DrawLine(QPointF(10, 10), QPointF(60, 10), 1);
    });
    EXPECT_EQ(Row(image, 10, 8, 46), "..######......######......######......");
    // The first dot has its centre at (13, 10) and a radius of 3, so row 7 is its topmost row:
    // inked in the middle, empty at the corner of its box.
    EXPECT_TRUE(Inked(image, 13, 7));
    EXPECT_TRUE(Blank(image, 10, 7)); // a round dot, not a square
}

TEST(CanvasTest, ThinDashedStrokesUnderAZoomKeepTheirPattern)
{
    // A stroke of 0.5 drawn 8 times enlarged: dashes of 1.5 and gaps of 0.5
    // units, 12 and 4 pixels on the device.
    const QImage image = Render(64, 16, [](TCanvas& c) {
        c.SetMatrix(QTransform::fromScale(8, 8));
        // A thickness below 1 has to scale the pattern like a larger one: 3 * 0.5 = 1.5 units of
        // dash and 0.5 of gap.
        UseSolidStroke(c, 0.5f);
        c.Stroke().SetDash(TStrokeDash::Dash);
        c.DrawLine(QPointF(0, 1), QPointF(8, 1), 1);
    });
    // The 8 units of line are 64 pixels and one repeat takes 16, so exactly four repeats fill the
    // row.
    EXPECT_EQ(Row(image, 8, 0, 64), "############....############....############....############....");
}

TEST(CanvasTest, CustomDashWithOffsetShowsTheStartOfTheOutlineOnly)
{
    // The pattern of a drawing animation: dash v, then a gap as long as the
    // whole outline.
    const QImage image = Render(60, 10, [](TCanvas& c) {
        UseSolidStroke(c, 2);
        // Custom lengths are counted in thicknesses too. At thickness 2, 5 and 30 become a dash of
        // 10 pixels and a gap of 60; the next dash would start at 70, beyond the end of the line.
        c.Stroke().SetCustomDash({5, 30}, 0);
        c.DrawLine(QPointF(0, 5), QPointF(60, 5), 1);
    });
    EXPECT_EQ(Row(image, 4, 0, 60), std::string(10, '#') + std::string(50, '.'));
}

TEST(CanvasTest, RectangleOutlineIsCentredOnTheEdge)
{
    const QImage image = Render(60, 60, [](TCanvas& c) {
        UseSolidStroke(c, 4);
        c.DrawRect(QRectF(20, 20, 20, 20), 0, 0, AllCorners, 1, TCornerType::InnerLine);
    });
    // Half of the thickness falls on either side of the edge: the left side at x = 20 covers 18 to
    // 22 and the right side at 40 covers 38 to 42. Reading from x = 15 puts three blanks in front.
    EXPECT_EQ(Row(image, 30, 15, 45), "...####................####...");
    EXPECT_TRUE(Inked(image, 18, 18)); // square (mitred) corner
}

TEST(CanvasTest, RoundedCornersOnlyWhereAsked)
{
    const QImage image = Render(60, 60, [](TCanvas& c) {
        c.Fill().SetColor(TAlphaColors::Red);
        // The radii of 12 apply to the named corner alone. The other three are checked at their
        // outermost pixels, which the slightest rounding would thin out.
        c.FillRect(QRectF(10, 10, 40, 40), 12, 12, CornerTopLeft, 1);
    });
    EXPECT_TRUE(Blank(image, 10, 10));
    EXPECT_TRUE(Inked(image, 49, 10));
    EXPECT_TRUE(Inked(image, 10, 49));
    EXPECT_TRUE(Inked(image, 49, 49));
}

// Takes the ways to paint nothing one after another on the same canvas, with the other settings
// visible at each step, so a stray mark in the final picture means that one of them failed.
TEST(CanvasTest, InvisibleBrushesPaintNothing)
{
    const QImage image = Render(40, 40, [](TCanvas& c) {
        c.Fill().SetKind(TBrushKind::None);
        c.FillEllipse(QRectF(0, 0, 40, 40), 1);
        c.FillText(QRectF(0, 0, 40, 40), QStringLiteral("X"), false, 1);
        // Qt draws a pen of width 0 as a line one pixel wide, so a thickness of 0 has to be
        // treated as no stroke at all.
        UseSolidStroke(c, 0);
        c.DrawEllipse(QRectF(5, 5, 30, 30), 1);
        // A real thickness again, so that the kind None alone has to hide the line.
        c.Stroke().SetThickness(3);
        c.Stroke().SetKind(TBrushKind::None);
        c.DrawLine(QPointF(0, 20), QPointF(40, 20), 1);
        c.Stroke().SetKind(TBrushKind::Solid);
        c.Stroke().SetCustomDash({0, 4}, 0); // only empty dashes with flat caps
        c.DrawLine(QPointF(0, 20), QPointF(40, 20), 1);
        c.Fill().SetKind(TBrushKind::Solid);
        // Here the fill is solid and the opacity of 0 is what must keep the rectangle away.
        c.FillRect(QRectF(0, 0, 40, 40), 0, 0, AllCorners, 0);
    });
    for (int y = 0; y < 40; ++y)
        ASSERT_EQ(Row(image, y, 0, 40), std::string(40, '.')) << y;
}

// The opacity passed to a call multiplies the one the painter already had: 0.5 * 0.5 gives an
// alpha of about 64 on the left half, 0.5 * 1 about 128 on the right.
TEST(CanvasTest, OpacityMultipliesThePaintersOpacity)
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setOpacity(0.5);
    {
        TCanvas c(&painter);
        c.Fill().SetColor(TAlphaColors::Red);
        c.FillRect(QRectF(0, 0, 5, 10), 0, 0, AllCorners, 0.5f);
        c.FillRect(QRectF(5, 0, 5, 10), 0, 0, AllCorners, 1);
    }
    // Checked once the canvas is gone: it has to leave the painter with the opacity it came with.
    EXPECT_DOUBLE_EQ(painter.opacity(), 0.5);
    painter.end();
    EXPECT_NEAR(qAlpha(image.pixel(2, 5)), 64, 2);
    EXPECT_NEAR(qAlpha(image.pixel(7, 5)), 128, 2);
}

// ---- bitmap brushes and bitmaps ----------------------------------------------

TBitmap FourColours()
{
    // Red and green above, blue and white below. Four different pixels let a check notice a
    // picture that is mirrored, turned or shifted.
    QImage image(2, 2, QImage::Format_ARGB32_Premultiplied);
    image.setPixel(0, 0, 0xFFFF0000u);
    image.setPixel(1, 0, 0xFF00FF00u);
    image.setPixel(0, 1, 0xFF0000FFu);
    image.setPixel(1, 1, 0xFFFFFFFFu);
    return TBitmap(image);
}

TEST(CanvasTest, BitmapBrushWrapModes)
{
    auto fill = [](TWrapMode mode) {
        return Render(50, 50, [mode](TCanvas& c) {
            c.Fill().SetKind(TBrushKind::Bitmap);
            c.Fill().SetBitmap(FourColours());
            c.Fill().SetWrapMode(mode);
            c.FillRect(QRectF(10, 10, 40, 40), 0, 0, AllCorners, 1);
        });
    };
    // Stretched to 40 pixels, each source pixel takes 20, with their centres at 20 and 40 on the
    // canvas. The probes at 15 and 45 lie outside that span, where blending between neighbours
    // does not reach.
    const QImage stretched = fill(TWrapMode::TileStretch);
    EXPECT_TRUE(ColorNear(stretched, 15, 15, 0xFFFF0000u));
    EXPECT_TRUE(ColorNear(stretched, 45, 15, 0xFF00FF00u));
    EXPECT_TRUE(ColorNear(stretched, 15, 45, 0xFF0000FFu));
    EXPECT_TRUE(ColorNear(stretched, 45, 45, 0xFFFFFFFFu));

    // Tiles start at the figure's corner.
    const QImage tiled = fill(TWrapMode::Tile);
    EXPECT_TRUE(ColorNear(tiled, 10, 10, 0xFFFF0000u));
    // Counted from the figure's corner at 10, pixel 13 is 3 in, and 3 mod 2 = 1 picks the right
    // column of the tile. Likewise 48 is 38 in, which picks the left column again.
    EXPECT_TRUE(ColorNear(tiled, 13, 10, 0xFF00FF00u));
    EXPECT_TRUE(ColorNear(tiled, 13, 11, 0xFFFFFFFFu));
    EXPECT_TRUE(ColorNear(tiled, 48, 48, 0xFFFF0000u));

    const QImage original = fill(TWrapMode::TileOriginal);
    EXPECT_TRUE(ColorNear(original, 11, 11, 0xFFFFFFFFu));
    // The picture is placed once in its own size and covers pixels 10 and 11; 12 is the first one
    // past it.
    EXPECT_TRUE(Blank(original, 12, 10));
    EXPECT_TRUE(Blank(original, 30, 30));
}

TEST(CanvasTest, DrawBitmapStretchesTheSourcePartWithOpacity)
{
    const TBitmap bitmap = FourColours();
    const QImage image = Render(20, 20, [&](TCanvas& c) {
        // The source rectangle picks the white pixel at (1, 1), which fills the 10 by 10 target;
        // an opacity of 0.5 turns it into an alpha of 0x80.
        c.DrawBitmap(bitmap, QRectF(1, 1, 1, 1), QRectF(0, 0, 10, 10), 0.5f, true);
    });
    EXPECT_TRUE(ColorNear(image, 5, 5, 0x80FFFFFFu, 2));
    EXPECT_TRUE(Blank(image, 12, 5));
}

// ---- text --------------------------------------------------------------------

// Horizontal extent of the inked pixels.
std::pair<int, int> InkColumns(const QImage& image)
{
    // Start values outside the picture: without any ink the result is {width, -1}, with the first
    // greater than the second.
    int lo = image.width(), hi = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 100) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    return {lo, hi};
}

TEST(CanvasTest, TextIsAlignedInItsRectangleInTheFillColour)
{
    auto text = [](TTextAlign h) {
        return Render(200, 40, [h](TCanvas& c) {
            c.Fill().SetColor(TAlphaColors::Blue);
            c.Font().Size = 20;
            c.FillText(QRectF(0, 0, 200, 40), QStringLiteral("Hello"), false, 1, h, TTextAlign::Center);
        });
    };
    const auto [leftLo, leftHi] = InkColumns(text(TTextAlign::Leading));
    const auto [midLo, midHi] = InkColumns(text(TTextAlign::Center));
    const auto [rightLo, rightHi] = InkColumns(text(TTextAlign::Trailing));
    EXPECT_LT(leftLo, 5);
    EXPECT_GT(rightHi, 194);
    EXPECT_NEAR((midLo + midHi) / 2.0, 100, 4);
    // Alignment may move the text but not change its width; the 2 pixels allow for glyphs that
    // fall differently on the pixel grid.
    EXPECT_NEAR(leftHi - leftLo, rightHi - rightLo, 2);

    const QImage image = text(TTextAlign::Leading);
    bool blue = false;
    // Glyph edges are blended, so the search is for one fully opaque pixel in the exact fill
    // colour, within the first 60 columns where leading text begins.
    for (int x = 0; x < 60 && !blue; ++x)
        for (int y = 0; y < 40 && !blue; ++y)
            blue = qAlpha(image.pixel(x, y)) == 255 && image.pixel(x, y) == 0xFF0000FFu;
    EXPECT_TRUE(blue);
}

TEST(CanvasTest, WordWrapBreaksAtTheRectangleWidth)
{
    auto lines = [](bool wrap) {
        const QImage image = Render(80, 120, [wrap](TCanvas& c) {
            c.Font().Size = 14;
            c.FillText(QRectF(0, 0, 80, 120), QStringLiteral("one two three four five"), wrap, 1,
                       TTextAlign::Leading, TTextAlign::Leading);
        });
        // Counts picture rows with ink rather than lines of text, so the test needs no line
        // height. The gaps between lines do not count.
        int inkedRows = 0;
        for (int y = 0; y < image.height(); ++y)
            inkedRows += Row(image, y, 0, 80).find('#') != std::string::npos ? 1 : 0;
        return inkedRows;
    };
    EXPECT_GT(lines(true), 2 * lines(false));
}

TEST(CanvasTest, TextMeasures)
{
    // Nothing is drawn here, so the image is left unfilled; the painter just gives the canvas
    // something to measure with.
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    TCanvas c(&painter);
    c.Font().Size = 16;
    const float oneLine = c.TextHeight(QStringLiteral("Ag"));
    EXPECT_NEAR(oneLine, 16 * 1.2, 16 * 0.3);
    EXPECT_GT(c.TextHeight(QStringLiteral("Ag\nAg")), 1.8f * oneLine);
    EXPECT_GT(c.TextWidth(QStringLiteral("WWWW")), c.TextWidth(QStringLiteral("WW")));
    // The width of a text with several lines is that of its widest line.
    EXPECT_FLOAT_EQ(c.TextWidth(QStringLiteral("WW\nW")), c.TextWidth(QStringLiteral("WW")));
    const float regular = c.TextWidth(QStringLiteral("Hello"));
    c.Font().Size = 32;
    EXPECT_NEAR(c.TextWidth(QStringLiteral("Hello")), 2 * regular, regular * 0.1);
}

// ---- state, matrix and clip ----------------------------------------------------

TEST(CanvasTest, MatrixIsRelativeToThePaintersTransformAtCreation)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(10, 10);
    {
        TCanvas c(&painter);
        EXPECT_TRUE(c.Matrix().isIdentity());
        c.SetMatrix(QTransform::fromTranslate(5, 0));
        c.MultiplyMatrix(QTransform::fromScale(2, 2)); // applies first
        // Scaling first and moving second keeps the offset at 5; the other order would have
        // doubled it to 10.
        EXPECT_EQ(c.Matrix(), QTransform(2, 0, 0, 2, 5, 0));
        c.Fill().SetColor(TAlphaColors::Red);
        // The unit square from 1 to 2 becomes 2 to 4 by the scale. The move makes x 7 to 9, and
        // the painter's own offset puts it at x 17 to 19, y 12 to 14.
        c.FillRect(QRectF(1, 1, 1, 1), 0, 0, AllCorners, 1);
    }
    EXPECT_EQ(painter.worldTransform(), QTransform::fromTranslate(10, 10));
    painter.end();
    EXPECT_TRUE(Inked(image, 17, 12));
    EXPECT_TRUE(Inked(image, 18, 13));
    EXPECT_TRUE(Blank(image, 16, 12));
    EXPECT_TRUE(Blank(image, 19, 12));
}

TEST(CanvasTest, SavedStateBringsBackBrushesFontMatrixAndClip)
{
    const QImage image = Render(40, 40, [](TCanvas& c) {
        c.Fill().SetColor(TAlphaColors::Red);
        // Kept to check that restoring writes into the same brush object, so a reference taken
        // before a save is still good afterwards.
        TBrush& fill = c.Fill();
        {
            TCanvasSaveState saved(c);
            c.Fill().SetColor(TAlphaColors::Blue);
            c.Stroke().SetThickness(7);
            c.Font().Size = 40;
            c.SetMatrix(QTransform::fromTranslate(100, 100));
            // With the matrix just set, this clip lies at (100, 100), off the picture. If either
            // outlived the block, the last fill would leave the picture empty.
            c.IntersectClipRect(QRectF(0, 0, 1, 1));
            c.SaveState(); // left open: the outer restore must not be confused
            c.RestoreState();
        }
        EXPECT_EQ(&fill, &c.Fill());
        EXPECT_EQ(c.Fill().Color(), TAlphaColors::Red);
        // Thickness 1 and font size 12 are the canvas's initial values, as nothing set them before
        // the save.
        EXPECT_FLOAT_EQ(c.Stroke().Thickness(), 1);
        EXPECT_FLOAT_EQ(c.Font().Size, 12);
        EXPECT_TRUE(c.Matrix().isIdentity());
        c.RestoreState(); // nothing saved: no effect
        c.FillRect(QRectF(0, 0, 40, 40), 0, 0, AllCorners, 1);
    });
    EXPECT_TRUE(ColorNear(image, 20, 20, TAlphaColors::Red));
}

TEST(CanvasTest, ClipsOnlyNarrow)
{
    const QImage image = Render(40, 40, [](TCanvas& c) {
        c.Fill().SetColor(TAlphaColors::Red);
        c.IntersectClipRect(QRectF(0, 0, 20, 40));
        TPathData triangle; // open: taken as closed
        triangle.MoveTo(QPointF(0, 0));
        triangle.LineTo(QPointF(40, 0));
        triangle.LineTo(QPointF(0, 40));
        // Despite its name this narrows the clip set above instead of replacing it: (25, 5) lies
        // inside the triangle but stays blank because the rectangle ends at 20.
        c.SetClipPath(triangle);
        c.FillRect(QRectF(0, 0, 40, 40), 0, 0, AllCorners, 1);
        EXPECT_TRUE(c.PtInPath(QPointF(5, 5), triangle));
        EXPECT_FALSE(c.PtInPath(QPointF(30, 30), triangle));
    });
    EXPECT_TRUE(Inked(image, 5, 5));
    EXPECT_TRUE(Blank(image, 25, 5)); // outside the rectangle
    EXPECT_TRUE(Blank(image, 15, 35)); // outside the triangle
}

} // namespace

TEST(BitmapTest, LargePicturesBehaveAsSmallOnes)
{
    // A slide-sized bitmap (memory of its own) and a small one: cleared,
    // painted, copied (a copy changed alone), resized and emptied alike.
    for (const QSize size : {QSize(1920, 1080), QSize(64, 48)}) {
        SCOPED_TRACE(size.width());
        TBitmap picture(size.width(), size.height());
        ASSERT_EQ(picture.Width(), size.width());
        EXPECT_EQ(picture.Image().pixel(size.width() - 1, size.height() - 1), 0u);
        EXPECT_EQ(picture.Image().format(), QImage::Format_ARGB32_Premultiplied);
        picture.Clear(0xFF336699);
        TBitmap copy = picture;
        {
            // Painting into the copy must give it pixels of its own; the original is read at the
            // same place below to prove it.
            QPainter painter(&copy.Image());
            painter.fillRect(QRect(0, 0, 10, 10), Qt::red);
        }
        EXPECT_EQ(copy.Image().pixel(5, 5), 0xFFFF0000u);
        EXPECT_EQ(picture.Image().pixel(5, 5), 0xFF336699u);
        EXPECT_EQ(picture.Image().pixel(size.width() - 1, size.height() - 1), 0xFF336699u);
        picture.SetSize(size.width() + 1, size.height());
        // One column wider, so x = width is the new last column, and it has to be transparent.
        EXPECT_EQ(picture.Image().pixel(size.width(), 0), 0u);
        EXPECT_EQ(copy.Image().pixel(size.width() - 1, 0), 0xFF336699u);
        picture.SetSize(0, 5);
        EXPECT_TRUE(picture.IsEmpty());
    }
    // A large picture made where another of its size was freed (its memory
    // kept for it) is transparent as well.
    {
        // The green fill and the inner block matter: the memory is freed with visible content
        // before the next bitmap of that size is made, so reuse without clearing would show.
        TBitmap before(1920, 1080);
        before.Clear(0xFF00FF00);
    }
    const TBitmap after(1920, 1080);
    EXPECT_EQ(after.Image().pixel(0, 0), 0u);
    EXPECT_EQ(after.Image().pixel(1919, 1079), 0u);
}
