#include "model/ImageEffects.h"
#include "model/KRVImageEffect.h"
#include "platform/PathData.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using Kind = TKRVImageEffect::TEffectKind;
using Shape = TKRVImageEffect::TShapeType;

namespace {

// A picture whose pixels all differ: red grows to the right, green
// downwards, blue is fixed.
TBitmap Gradient(int w = 40, int h = 20)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 90));
    return TBitmap(img);
}

TBitmap Solid(QRgb colour, int w = 40, int h = 20)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(colour);
    return TBitmap(img);
}

// A list of copies of the effects.
template <class... E> TKRVImageEffectList List(const E&... effects)
{
    TKRVImageEffectList list;
    (list.push_back(std::make_unique<TKRVImageEffect>(effects)), ...);
    return list;
}

QRgb Px(const TBitmap& b, int x, int y) { return b.Image().pixel(x, y); }

bool SameOutside(const TBitmap& a, const TBitmap& b, const QRect& region)
{
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (!region.contains(x, y) && Px(a, x, y) != Px(b, x, y))
                return false;
    return true;
}

int ChangedInside(const TBitmap& a, const TBitmap& b, const QRect& region)
{
    int n = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            n += Px(a, x, y) != Px(b, x, y);
    return n;
}

bool NearColour(QRgb a, QRgb b, int tolerance = 2)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

} // namespace

TEST(ImageEffect, AssignCopiesEveryFieldAndIgnoresNull)
{
    TKRVImageEffect source(Kind::Magnify, RectLTRB(1, 2, 30, 40), 5, -6, 7);
    source.ShapeType = Shape::Oval;
    source.OutlineWidth = 3;
    source.OutlineColor = 0x80FF0000;
    TKRVImageEffect copy;
    copy.Assign(&source);
    EXPECT_EQ(copy, source);
    copy.Assign(nullptr);
    EXPECT_EQ(copy, source);
    EXPECT_EQ(WidthLTRB(copy.EffectBounds), 29);
    EXPECT_EQ(HeightLTRB(copy.EffectBounds), 38);
}

TEST(ImageEffects, EmptyListAndNeutralAdjustmentsChangeNothing)
{
    const TBitmap original = Gradient();
    TBitmap b = original;
    ApplyImageEffects(b, {}, true);
    EXPECT_EQ(b.Image(), original.Image());
    // Contrast +0 % and brightness 0; saturation 100 %.
    ApplyImageEffects(b,
                      List(TKRVImageEffect(Kind::Contrast, QRect(), 0, 0),
                           TKRVImageEffect(Kind::Saturation, QRect(), 100)),
                      false);
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            ASSERT_TRUE(NearColour(Px(b, x, y), Px(original, x, y), 1)) << x << "," << y;
}

TEST(ImageEffects, WholePictureAdjustmentsTakeTheirValuesInPerCent)
{
    TBitmap b = Solid(qRgb(200, 100, 50));
    ApplyImageEffects(b, List(TKRVImageEffect(Kind::Saturation, RectLTRB(0, 0, 1, 1), 0)), false);
    // Saturation 0 gives the grey of the luma, everywhere (the region is ignored).
    const int luma = RoundEven(0.299 * 200 + 0.587 * 100 + 0.114 * 50);
    EXPECT_TRUE(NearColour(Px(b, 39, 19), qRgb(luma, luma, luma), 1));
    TBitmap c = Solid(qRgb(100, 100, 100));
    // Brightness +20 % of the range.
    ApplyImageEffects(c, List(TKRVImageEffect(Kind::Contrast, QRect(), 20, 0)), false);
    EXPECT_TRUE(NearColour(Px(c, 0, 0), qRgb(151, 151, 151), 1));
}

// Every filter kind changes its region and nothing else, in each region shape.
TEST(ImageEffects, RegionFiltersStayInsideTheirRegion)
{
    const QRect region(8, 4, 20, 12); // as a plain QRect
    const Kind kinds[] = {Kind::Blur, Kind::Pixelate, Kind::Invert, Kind::Sharpen, Kind::Sepia,
                          Kind::Paper, Kind::Pencil, Kind::Cartoon, Kind::Paint};
    const int values[] = {20, 4, 0, 100, 100, 20, 20, 60, 100};
    for (Shape shape : {Shape::Rectangle, Shape::RoundRect, Shape::Oval, Shape::Ellipse}) {
        for (size_t i = 0; i < std::size(kinds); ++i) {
            // A noisy picture, so that blur and sharpen have something to do.
            TBitmap original = Gradient();
            for (int x = 0; x < 40; x += 2)
                original.Image().setPixel(x, 9, qRgb(255, 255, 255));
            TBitmap b = original;
            TKRVImageEffect e(kinds[i], RectLTRB(8, 4, 28, 16), values[i],
                                                       kinds[i] == Kind::Paint ? 0xFF00FF00 : 0);
            e.ShapeType = shape;
            ApplyImageEffects(b, List(e), false);
            SCOPED_TRACE(testing::Message() << "kind " << int(kinds[i]) << " shape " << int(shape));
            EXPECT_TRUE(SameOutside(b, original, region));
            EXPECT_GT(ChangedInside(b, original, region), 20);
            // The region's centre is inside every shape; its corner only in
            // the rectangle.
            EXPECT_GT(ChangedInside(b, original, QRect(15, 8, 6, 4)), 0);
            if (shape == Shape::Ellipse || shape == Shape::Oval) {
                EXPECT_EQ(Px(b, 8, 4), Px(original, 8, 4));
            }
        }
    }
}

TEST(ImageEffects, HighlightTintsEverythingButItsRegions)
{
    TBitmap b = Solid(qRgb(255, 255, 255));
    // Black at 50 % around one region.
    ApplyImageEffects(
        b, List(TKRVImageEffect(Kind::Highlight, RectLTRB(0, 0, 10, 10), 50, int(0xFF000000))),
        false);
    EXPECT_EQ(Px(b, 5, 5), qRgb(255, 255, 255));
    EXPECT_TRUE(NearColour(Px(b, 20, 15), qRgb(128, 128, 128), 1));

    // Two highlights: both regions clear; the tint is the last one's.
    TBitmap c = Solid(qRgb(255, 255, 255));
    ApplyImageEffects(
        c,
        List(TKRVImageEffect(Kind::Highlight, RectLTRB(0, 0, 10, 10), 50, int(0xFF000000)),
             TKRVImageEffect(Kind::Highlight, RectLTRB(30, 10, 40, 20), 100, int(0xFFFF0000))),
        false);
    EXPECT_EQ(Px(c, 5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(Px(c, 35, 15), qRgb(255, 255, 255));
    EXPECT_EQ(Px(c, 20, 5), qRgb(255, 0, 0));
}

TEST(ImageEffects, HighlightComesAfterEveryOtherEffect)
{
    // The invert is listed after the highlight but lies under its tint.
    TBitmap b = Solid(qRgb(255, 255, 255));
    ApplyImageEffects(
        b,
        List(TKRVImageEffect(Kind::Highlight, RectLTRB(0, 0, 10, 10), 100, int(0xFF0000FF)),
             TKRVImageEffect(Kind::Invert, RectLTRB(0, 0, 40, 20))),
        false);
    EXPECT_EQ(Px(b, 5, 5), qRgb(0, 0, 0));       // inverted, shown through the highlight
    EXPECT_EQ(Px(b, 20, 10), qRgb(0, 0, 255));   // tinted
}

TEST(ImageEffects, PaintWithoutColourTakesTheTopLeftPixelAfterEarlierEffects)
{
    const TBitmap original = Gradient();
    auto inverted = [&original](int x, int y) {
        const QRgb p = Px(original, x, y);
        return qRgb(255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p));
    };
    TBitmap b = original;
    ApplyImageEffects(b,
                      List(TKRVImageEffect(Kind::Invert, RectLTRB(0, 0, 40, 20)),
                           TKRVImageEffect(Kind::Paint, RectLTRB(10, 5, 30, 15), 100, 0)),
                      false);
    EXPECT_TRUE(NearColour(Px(b, 25, 12), inverted(10, 5), 1));
    EXPECT_TRUE(NearColour(Px(b, 10, 5), inverted(10, 5), 1));
    EXPECT_EQ(Px(b, 35, 2), inverted(35, 2));
}

TEST(ImageEffects, MagnifierSourceOutsideThePictureShowsDarkTranslucentBlack)
{
    // Strength 0 (1x) and the source moved half the region's width right:
    // its right half lies beyond the picture.
    TBitmap b = Solid(qRgb(255, 255, 255));
    ApplyImageEffects(b, List(TKRVImageEffect(Kind::Magnify, RectLTRB(20, 0, 40, 20), 0, 5000, 0)),
                      false);
    EXPECT_EQ(Px(b, 25, 10), qRgb(255, 255, 255));
    const int grey = 255 - 180; // $B4000000 over white
    EXPECT_TRUE(NearColour(Px(b, 36, 10), qRgb(grey, grey, grey), 1));
    EXPECT_EQ(Px(b, 10, 10), qRgb(255, 255, 255));
}

TEST(ImageEffects, MagnifierMarksItsSourceOnlyAwayFromTheLens)
{
    auto countRed = [](const TBitmap& b, int fromX, int toX) {
        int n = 0;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = fromX; x < toX; ++x)
                n += qRed(Px(b, x, y)) > 200 && qGreen(Px(b, x, y)) < 60;
        return n;
    };
    // Lens on the right, source two and a half region widths to the left: a
    // marker and a line appear left of the lens.
    TBitmap far = Solid(qRgb(255, 255, 255), 100, 40);
    TKRVImageEffect e(Kind::Magnify, RectLTRB(70, 10, 90, 30), 10, -25000, 0);
    e.OutlineWidth = 2;
    e.OutlineColor = 0xFFFF0000;
    ApplyImageEffects(far, List(e), false);
    EXPECT_GT(countRed(far, 0, 66), 20);

    // Source overlapping the lens: no marker and no line.
    TBitmap near = Solid(qRgb(255, 255, 255), 100, 40);
    e = TKRVImageEffect(Kind::Magnify, RectLTRB(70, 10, 90, 30), 10, -2000, 0);
    e.OutlineWidth = 2;
    e.OutlineColor = 0xFFFF0000;
    ApplyImageEffects(near, List(e), false);
    EXPECT_EQ(countRed(near, 0, 66), 0);
    EXPECT_GT(countRed(near, 66, 100), 20); // the lens keeps its own outline
}

TEST(ImageEffects, EditingOutlineOnlyWhenAskedAndNeverOnHighlights)
{
    auto grey = [](const TBitmap& b) {
        int n = 0;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                n += NearColour(Px(b, x, y), qRgb(0x88, 0x88, 0x88), 30);
        return n;
    };
    for (bool show : {false, true}) {
        TBitmap b = Solid(qRgb(255, 255, 255));
        ApplyImageEffects(b, List(TKRVImageEffect(Kind::Invert, RectLTRB(5, 5, 15, 15))), show);
        TBitmap h = Solid(qRgb(255, 255, 255));
        ApplyImageEffects(
            h, List(TKRVImageEffect(Kind::Highlight, RectLTRB(5, 5, 15, 15), 0, int(0xFF000000))),
            show);
        EXPECT_EQ(grey(b) > 5, show);
        EXPECT_EQ(grey(h), 0);
    }
}

// Values from files that make no sense: no crash, no NaN, no change.
TEST(ImageEffects, DegenerateValuesAreSkippedOrClamped)
{
    const TBitmap original = Gradient();
    struct Case {
        Kind kind;
        QRect bounds;
        int v1, v2, v3;
    } cases[] = {
        {Kind::Pixelate, RectLTRB(0, 0, 10, 10), 0, 0, 0}, // block size 0
        {Kind::Pixelate, RectLTRB(0, 0, 10, 10), INT32_MIN, 0, 0},
        {Kind::Blur, RectLTRB(10, 10, 5, 5), 50, 0, 0},    // negative size
        {Kind::Invert, RectLTRB(50, 0, 60, 10), 0, 0, 0},  // beyond the picture
        {Kind::Invert, RectLTRB(-30, -30, -1, -1), 0, 0, 0},
        {Kind::Magnify, RectLTRB(0, 0, 0, 10), 10, 0, 0},  // no width
        {Kind::Magnify, RectLTRB(0, 0, 10, 10), -10, 0, 0}, // strength 0x, taken as 1x
        {Kind::Magnify, RectLTRB(0, 0, 10, 10), -100, 0, 0},
    };
    for (const Case& c : cases) {
        TBitmap b = original;
        ApplyImageEffects(b, List(TKRVImageEffect(c.kind, c.bounds, c.v1, c.v2, c.v3)), false);
        EXPECT_EQ(ChangedInside(b, original, QRect(0, 0, 40, 20)), 0) << int(c.kind) << " " << c.v1;
        // The same with outlines and offsets at their limits: no crash.
        TKRVImageEffect e(c.kind, c.bounds, c.v1, INT32_MAX, INT32_MIN);
        e.OutlineWidth = INT32_MAX;
        ApplyImageEffects(b, List(e), true);
        EXPECT_EQ(b.Width(), 40);
    }
    // A huge region is cut down and still inverts the whole picture.
    TBitmap b = original;
    ApplyImageEffects(
        b, List(TKRVImageEffect(Kind::Invert, RectLTRB(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX))),
        false);
    const QRgb p = Px(original, 20, 10);
    EXPECT_EQ(Px(b, 20, 10), qRgb(255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p)));
}

TEST(ImageEffects, CartoonStrengthSetsTheToonLevels)
{
    // Strength 100 gives level 0, used as one level: channels snap to 0 or 1.
    TBitmap b = Solid(qRgb(70, 180, 100));
    ApplyImageEffects(b, List(TKRVImageEffect(Kind::Cartoon, RectLTRB(0, 0, 40, 20), 100)), false);
    EXPECT_EQ(Px(b, 20, 10), qRgb(0, 255, 0));
    // Strength 0: ten levels, each channel a multiple of 25.5.
    TBitmap c = Solid(qRgb(70, 180, 100));
    ApplyImageEffects(c, List(TKRVImageEffect(Kind::Cartoon, RectLTRB(0, 0, 40, 20), 0)), false);
    for (int v : {qRed(Px(c, 20, 10)), qGreen(Px(c, 20, 10)), qBlue(Px(c, 20, 10))})
        EXPECT_NEAR(v / 25.5, std::nearbyint(v / 25.5), 0.05) << v;
    EXPECT_NE(Px(c, 20, 10), qRgb(70, 180, 100));
}

TEST(ImageEffects, SkewMovesTheCornersInward)
{
    TBitmap b = Solid(qRgb(0, 0, 255), 100, 50);
    ApplySkew(b, QPointF(0, 0), QPointF(0, 0), QPointF(0, 0), QPointF(0, 0));
    EXPECT_EQ(Px(b, 0, 0), qRgb(0, 0, 255));
    // Top-left 20 % in from the left and 40 % from the top.
    ApplySkew(b, QPointF(20, 40), QPointF(0, 0), QPointF(0, 0), QPointF(0, 0));
    EXPECT_EQ(qAlpha(Px(b, 1, 1)), 0);
    EXPECT_EQ(qAlpha(Px(b, 15, 15)), 0);
    EXPECT_EQ(Px(b, 98, 2), qRgb(0, 0, 255));
    EXPECT_EQ(Px(b, 4, 48), qRgb(0, 0, 255));
    EXPECT_EQ(Px(b, 50, 30), qRgb(0, 0, 255));
}

TEST(ImageEffects, PixelHelpers)
{
    TBitmap b(2, 1);
    b.Image().setPixel(0, 0, qPremultiply(qRgba(255, 0, 0, 128)));
    EXPECT_EQ(SampleBitmapPixel(b, QPoint(0, 0)) >> 24, 128u);
    EXPECT_NEAR(int(RedOf(SampleBitmapPixel(b, QPoint(-5, 0)))), 255, 1);
    EXPECT_EQ(SampleBitmapPixel(TBitmap(), QPoint(0, 0)), 0xFF000000u);
    SetBitmapAlpha(b, 180, false);
    EXPECT_EQ(qAlpha(Px(b, 0, 0)), 128);
    EXPECT_EQ(Px(b, 1, 0), qRgba(0, 0, 0, 180));
    SetBitmapAlpha(b, 7, true);
    EXPECT_EQ(Px(b, 0, 0), qRgba(0, 0, 0, 7));

    TPathData path;
    BuildEffectRegionPath(path, Shape::RoundRect, QRectF(0, 0, 100, 40));
    EXPECT_EQ(path.Point(0).Point, QPointF(0, 4)); // radius 40 / 10
    TPathData pill;
    BuildEffectRegionPath(pill, Shape::Oval, QRectF(0, 0, 100, 40));
    EXPECT_EQ(pill.Point(0).Point, QPointF(0, 20));
}
