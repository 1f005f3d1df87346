/*
 * Tests that brushes report their changes and copy their settings correctly. A counter in
 * OnChanged shows how often a brush notifies, both for its own setters and for edits made through
 * the gradient and bitmap it hands out. Assign is checked for the values it copies, for a single
 * notification and for leaving source and copy independent. The stroke tests add which settings
 * survive an assignment from a plain brush, and how dash patterns are expanded and cleaned.
 */
#include "platform/Brush.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(BrushTest, ChangesThroughEveryPathNotify)
{
    TBrush brush;
    int calls = 0;
    brush.OnChanged = [&] { ++calls; };

    brush.SetColor(TAlphaColors::Red);
    brush.SetColor(TAlphaColors::Red); // same value: no change
    EXPECT_EQ(calls, 1);
    // The gradient and bitmap are edited in place through the accessors, so they must pass their
    // changes on to the brush that owns them.
    brush.Gradient().SetStartPosition(QPointF(1, 0));
    EXPECT_EQ(calls, 2);
    brush.Bitmap().SetSize(4, 4);
    EXPECT_EQ(calls, 3);
    brush.SetGradient(TGradient());
    EXPECT_EQ(calls, 4);
}

TEST(BrushTest, AssignCopiesEverythingButTheNotificationAndNotifiesOnce)
{
    TBrush source(TBrushKind::Gradient, TAlphaColors::Blue);
    source.Gradient().SetStyle(TGradientStyle::Radial);
    source.Gradient().SetColors(TAlphaColors::Red, TAlphaColors::Lime);
    source.Bitmap().SetSize(3, 2);
    source.SetWrapMode(TWrapMode::TileStretch);
    int sourceCalls = 0;
    // Attached only after the source is set up, so any call counted here would come from the
    // assignment or from edits to the copy.
    source.OnChanged = [&] { ++sourceCalls; };

    TBrush target(TBrushKind::None, TAlphaColors::Black);
    int targetCalls = 0;
    target.OnChanged = [&] { ++targetCalls; };
    target.Assign(source);

    EXPECT_EQ(targetCalls, 1);
    EXPECT_EQ(target.Kind(), TBrushKind::Gradient);
    EXPECT_EQ(target.Color(), TAlphaColors::Blue);
    EXPECT_TRUE(target.Gradient() == source.Gradient());
    EXPECT_EQ(target.Bitmap().Width(), 3);
    EXPECT_EQ(target.WrapMode(), TWrapMode::TileStretch);

    // The copy's parts stay bound to the copy: editing them notifies the
    // target only.
    target.Gradient().SetStopPosition(QPointF(0.5, 0.5));
    target.Bitmap().Clear(TAlphaColors::Red);
    // One call from Assign and one for each of the two edits.
    EXPECT_EQ(targetCalls, 3);
    EXPECT_EQ(sourceCalls, 0);
    EXPECT_FALSE(target.Gradient() == source.Gradient());
}

TEST(BrushTest, StrokeAssignCopiesStrokeSettingsOnlyBetweenStrokes)
{
    TStrokeBrush source(TBrushKind::Solid, TAlphaColors::Red);
    source.SetThickness(3);
    source.SetCap(TStrokeCap::Round);
    source.SetJoin(TStrokeJoin::Bevel);
    // Setting a pattern also switches the dash style to Custom, which the copy must take over
    // together with the pattern and its offset.
    source.SetCustomDash({2, 1}, 0.5f);

    TStrokeBrush stroke;
    stroke.Assign(source);
    EXPECT_EQ(stroke.Color(), TAlphaColors::Red);
    EXPECT_FLOAT_EQ(stroke.Thickness(), 3);
    EXPECT_EQ(stroke.Cap(), TStrokeCap::Round);
    EXPECT_EQ(stroke.Join(), TStrokeJoin::Bevel);
    EXPECT_EQ(stroke.Dash(), TStrokeDash::Custom);
    EXPECT_EQ(stroke.CustomDash(), (std::vector<float>{2, 1}));
    EXPECT_FLOAT_EQ(stroke.DashOffset(), 0.5f);

    // From a plain brush only the brush part arrives.
    TBrush plain(TBrushKind::Solid, TAlphaColors::Lime);
    stroke.Assign(plain);
    EXPECT_EQ(stroke.Color(), TAlphaColors::Lime);
    EXPECT_FLOAT_EQ(stroke.Thickness(), 3);
    EXPECT_EQ(stroke.Dash(), TStrokeDash::Custom);
}

TEST(BrushTest, DashArrays)
{
    // Expected values alternate dash and gap, so their count is even; a solid line has none.
    struct Case {
        TStrokeDash Dash;
        std::vector<float> Expected;
    };
    const Case cases[] = {
        {TStrokeDash::Solid, {}},
        {TStrokeDash::Dash, {3, 1}},
        {TStrokeDash::Dot, {1, 1}},
        {TStrokeDash::DashDot, {3, 1, 1, 1}},
        {TStrokeDash::DashDotDot, {3, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        TStrokeBrush stroke;
        stroke.SetDash(c.Dash);
        EXPECT_EQ(stroke.DashArray(), c.Expected) << int(c.Dash);
    }

    // Custom: an odd pattern is repeated to complete the pairs; negative and
    // non-finite values become 0.
    TStrokeBrush stroke;
    // Cleaning turns {2, -1, NaN} into {2, 0, 0}; being odd, it is then doubled to {2, 0, 0, 2, 0,
    // 0}. The infinite offset becomes 0.
    stroke.SetCustomDash({2, -1, std::numeric_limits<float>::quiet_NaN()}, std::numeric_limits<float>::infinity());
    EXPECT_EQ(stroke.Dash(), TStrokeDash::Custom);
    EXPECT_EQ(stroke.DashArray(), (std::vector<float>{2, 0, 0, 2, 0, 0}));
    EXPECT_FLOAT_EQ(stroke.DashOffset(), 0);
}

} // namespace
