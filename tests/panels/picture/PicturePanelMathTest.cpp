// The picture panel's arithmetic: trims, rounded crops and their radius read
// back, skew presets, the colour modifications, new regions and the
// effect-type menu.
#include "panels/picture/CropShapeMath.h"
#include "panels/picture/EffectEdits.h"
#include "panels/picture/SkewPresets.h"

#include "platform/ResourceStrings.h"

#include <gtest/gtest.h>

using K = TKRVImageEffect::TEffectKind;

// A trim takes the same amount off all four sides: 3 from 100 x 50 leaves 100 - 6 = 94 by 50 - 6 =
// 44. Reading it back works only when the four insets agree. A width of 90 leaves 7 on the right
// against 3 on the left, so the crop has no trim to show and gives 0.
TEST(CropShapeMath, TrimsAndTheirCrops)
{
    const QSizeF pic(100, 50);
    EXPECT_EQ(ClipOfTrim(3, pic), QRectF(3, 3, 94, 44)); // (3, 3, 97, 47) as left, top, right, bottom
    EXPECT_EQ(TrimOfClip(QRectF(3, 3, 94, 44), pic), 3);
    EXPECT_EQ(TrimOfClip(QRectF(), pic), 0);
    EXPECT_EQ(TrimOfClip(QRectF(3, 3, 90, 44), pic), 0) << "unequal right inset";
    EXPECT_EQ(TrimOfClip(QRectF(3, 4, 94, 42), pic), 0) << "unequal top inset";
}

TEST(CropShapeMath, RadiusIsCappedByTheShorterHalfAndRoundTrips)
{
    const QSizeF pic(200, 100);
    // The cap is half the shorter side of the crop, or of the picture when there is no crop: 100 /
    // 2 = 50 and 30 / 2 = 15. A radius below the cap passes unchanged, and a negative one becomes
    // 0.
    EXPECT_EQ(CornerRadiusFor(256, QRectF(), pic), 50) << "no crop: the whole picture";
    EXPECT_EQ(CornerRadiusFor(256, QRectF(10, 10, 60, 30), pic), 15);
    EXPECT_EQ(CornerRadiusFor(40, QRectF(), pic), 40);
    EXPECT_EQ(CornerRadiusFor(-4, QRectF(), pic), 0);

    const TPathData whole = RoundedCropPath(QRectF(), pic, 40);
    EXPECT_EQ(whole.GetBounds(), QRectF(0, 0, 200, 100));
    // The outline starts on the left edge, one radius below the corner, and its first control
    // point lies half a radius from the corner. RadiusOfClipShape() gets 40 back from the finished
    // outline.
    EXPECT_TRUE(whole.Data().startsWith(QStringLiteral("M0,40 C0,20 ")));
    EXPECT_EQ(RadiusOfClipShape(whole, 200), 40);

    // A crop away from the corner, and the outline stored in other units.
    TPathData cropped = RoundedCropPath(QRectF(20, 10, 100, 60), pic, 12);
    EXPECT_EQ(RadiusOfClipShape(cropped, 100), 12);
    // Halving makes the outline 50 wide with a radius of 6. For a crop 100 wide that is 6 * 100 /
    // 50 = 12, so the units in which the outline is stored do not matter.
    cropped.Scale(0.5, 0.5);
    EXPECT_EQ(RadiusOfClipShape(cropped, 100), 12) << "scaled by the crop's width over the outline's";

    // An ellipse, a rectangle without rounding and an empty path are not rounded crops. They all
    // give 0, so the panel shows no radius for them.
    TPathData other;
    other.AddEllipse(QRectF(0, 0, 100, 50));
    EXPECT_EQ(RadiusOfClipShape(other, 100), 0);
    EXPECT_EQ(RadiusOfClipShape(RoundedCropPath(QRectF(), pic, 0), 200), 0) << "a plain rectangle";
    EXPECT_EQ(RadiusOfClipShape(TPathData(), 200), 0);
}

TEST(SkewPresets, TableAndDetails)
{
    const auto& presets = SkewPresets();
    // An ASSERT, because presets[1] is read below.
    ASSERT_EQ(presets.size(), 15u);
    for (const auto& p : presets)
        EXPECT_TRUE(HasResStr(p.caption)) << p.caption;
    const auto left1 = ParseSkewDetail(QString::fromLatin1(presets[1].detail));
    EXPECT_EQ(left1[0], QPointF(0, 0));
    EXPECT_EQ(left1[1], QPointF(0, 10)) << "top-right 10 % down";
    EXPECT_EQ(left1[2], QPointF(0, 20)) << "bottom-right 20 % up";
    EXPECT_EQ(left1[3], QPointF(0, 0));
    for (const QPointF& p : ParseSkewDetail(QString()))
        EXPECT_EQ(p, QPointF(0, 0));
    // A bad part costs only itself and keeps its place in the list. An unreadable number counts as
    // 0, so a,5 gives (0, 5) and 7,b gives (7, 0); 20 without a comma gives (0, 0), and the fifth
    // pair is ignored.
    const auto bad = ParseSkewDetail(QStringLiteral("a,5 20 7,b 4,4 9,9"));
    EXPECT_EQ(bad[0], QPointF(0, 5));
    EXPECT_EQ(bad[1], QPointF(0, 0)) << "no comma";
    EXPECT_EQ(bad[2], QPointF(7, 0));
    EXPECT_EQ(bad[3], QPointF(4, 4));
    // Corners the list does not reach stay at zero.
    const auto shortList = ParseSkewDetail(QStringLiteral("20,0"));
    EXPECT_EQ(shortList[0], QPointF(20, 0));
    EXPECT_EQ(shortList[3], QPointF(0, 0));
}

TEST(EffectEdits, ColourModificationsLiveAtTheFrontWhileTheyChangeSomething)
{
    TKRVImageEffectList list;
    // The blur is in the list first, yet both colour modifications have to end up before it.
    // Contrast stands before saturation.
    list.push_back(std::make_unique<TKRVImageEffect>(K::Blur, RectLTRB(1, 1, 20, 20), 10));
    SetSaturation(list, 40);
    SetBrightnessContrast(list, 10, 0);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->EffectKind, K::Contrast);
    EXPECT_EQ(list[0]->Value1, 10);
    EXPECT_EQ(list[1]->EffectKind, K::Saturation);
    EXPECT_EQ(list[1]->Value1, 40);
    // A second call changes the existing entry instead of adding one, so the size stays 3. Value1
    // holds the brightness and Value2 the contrast.
    SetBrightnessContrast(list, 10, -20);
    EXPECT_EQ(list[0]->Value2, -20);
    EXPECT_EQ(list.size(), 3u);
    // 100 is the neutral saturation, and 0 with 0 the neutral brightness and contrast. Setting
    // them removes the entries, so just the blur is left.
    SetSaturation(list, 100);
    SetBrightnessContrast(list, 0, 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->EffectKind, K::Blur);
    SetSaturation(list, 100);
    EXPECT_EQ(list.size(), 1u) << "neutral adds nothing";
}

TEST(EffectEdits, NewRegionsAreShiftedAndPushedInside)
{
    const QSize pic(400, 200);
    TKRVImageEffectList list;
    auto first = NewEffectRegion(K::Blur, pic, QRectF(), list);
    // The region starts 5 % in from the left and top and is 15 % wide and 5 % high: 20, 10, 60 and
    // 10 for a picture of 400 x 200.
    EXPECT_EQ(first->EffectBounds, RectLTRB(20, 10, 80, 20));
    EXPECT_EQ(first->Value1, 70);
    // Value2 is a signed number, so a colour is cast before it is compared with an unsigned
    // constant.
    EXPECT_EQ(uint32_t(first->Value2), 0xFF000000u);
    EXPECT_EQ(first->OutlineColor, 0xFFFF0000u);
    list.push_back(std::move(first));
    auto second = NewEffectRegion(K::Pixelate, pic, QRectF(), list);
    EXPECT_EQ(second->EffectBounds, RectLTRB(40, 20, 100, 30)) << "shifted by the first's top-left";
    EXPECT_EQ(second->Value1, 10);

    // Shifted by this corner, the default region would reach from 390, 200 to 450, 210. It is
    // moved back by 50 and 10 and keeps its size of 60 x 10, rather than being cut off at the
    // edge.
    list.push_back(std::make_unique<TKRVImageEffect>(K::Sepia, RectLTRB(370, 190, 400, 200)));
    auto edge = NewEffectRegion(K::Sepia, pic, QRectF(), list);
    EXPECT_EQ(edge->EffectBounds, RectLTRB(340, 190, 400, 200)) << "pushed back at the right and bottom";

    // A crop places the first region inside it.
    TKRVImageEffectList none;
    auto cropped = NewEffectRegion(K::Sepia, pic, QRectF(100, 50, 200, 100), none);
    // The same shares are taken of the crop and added to its corner: 5 % of 200 x 100 is 10 and 5,
    // which gives 110 and 55, and the size is 30 x 5.
    EXPECT_EQ(cropped->EffectBounds, RectLTRB(110, 55, 140, 60));

    auto magnify = NewEffectRegion(K::Magnify, pic, QRectF(), none);
    // The width of 60 is also used as the height, so the bottom moves from 20 to 70.
    EXPECT_EQ(magnify->EffectBounds, RectLTRB(20, 10, 80, 70)) << "square, keeping the top";
    EXPECT_EQ(magnify->ShapeType, TKRVImageEffect::TShapeType::Ellipse);
    EXPECT_EQ(magnify->OutlineWidth, 10);
    EXPECT_EQ(magnify->Value1, 10);
    EXPECT_EQ(magnify->Value2, 8000);
    EXPECT_EQ(magnify->Value3, 8000);
}

TEST(EffectEdits, KindChangesAndSharedHighlights)
{
    struct Case {
        K kind;
        int v1;
        uint32_t v2;
    };
    const Case cases[] = {{K::Paint, 100, 0},   {K::Highlight, 50, 0xFF000000u}, {K::Blur, 10, 0},
                          {K::Pixelate, 25, 0}, {K::Magnify, 10, 0},           {K::Invert, 0, 0},
                          {K::Sharpen, 50, 0},  {K::Cartoon, 50, 0}};
    for (const Case& c : cases) {
        // The starting values 77, 88 and 99 occur in no expected result, so a value left over from
        // the old kind would show.
        TKRVImageEffect e(K::Sepia, RectLTRB(0, 0, 5, 5), 77, 88, 99);
        ResetEffectForKind(e, c.kind);
        EXPECT_EQ(e.EffectKind, c.kind);
        EXPECT_EQ(e.Value1, c.v1);
        EXPECT_EQ(uint32_t(e.Value2), c.v2);
        EXPECT_EQ(e.Value3, 0);
    }
    TKRVImageEffectList list;
    list.push_back(std::make_unique<TKRVImageEffect>(K::Highlight, RectLTRB(0, 0, 5, 5), 50));
    list.push_back(std::make_unique<TKRVImageEffect>(K::Blur, RectLTRB(0, 0, 5, 5), 10));
    list.push_back(std::make_unique<TKRVImageEffect>(K::Highlight, RectLTRB(0, 0, 9, 9), 30));
    // The blur stands between the two highlights to show that sharing goes by kind and skips other
    // effects.
    ShareHighlightOpacity(list, 80);
    ShareHighlightColor(list, int32_t(0xFF00FF00u));
    EXPECT_EQ(list[0]->Value1, 80);
    EXPECT_EQ(list[2]->Value1, 80);
    EXPECT_EQ(uint32_t(list[2]->Value2), 0xFF00FF00u);
    EXPECT_EQ(list[1]->Value1, 10);
    EXPECT_EQ(list[1]->Value2, 0);
}

TEST(EffectEdits, TheTypeMenuShowsByWhereItOpened)
{
    // From "Add Effect": the types only; the empty list: Delete only; an
    // entry or the type button: everything.
    const TEffectMenuItems add = EffectMenuItems(true, false);
    // The separator shows only when both the types and Delete are there for it to divide.
    EXPECT_TRUE(add.types);
    EXPECT_FALSE(add.separator);
    EXPECT_FALSE(add.deleteItem);
    const TEffectMenuItems empty = EffectMenuItems(false, true);
    EXPECT_FALSE(empty.types);
    EXPECT_FALSE(empty.separator);
    EXPECT_TRUE(empty.deleteItem);
    const TEffectMenuItems entry = EffectMenuItems(false, false);
    EXPECT_TRUE(entry.types);
    EXPECT_TRUE(entry.separator);
    EXPECT_TRUE(entry.deleteItem);
}
