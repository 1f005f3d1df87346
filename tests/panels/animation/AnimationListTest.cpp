// The animation list: collecting, sorting, grouping and the header texts;
// the aggregates of selected rows and how one control's change is written.
#include "AnimationTestSupport.h"

#include "panels/animation/AnimationEdits.h"
#include "panels/animation/AnimationList.h"

#include <gtest/gtest.h>

using S = TAnimationScope;
using K = TAnimationKind;

namespace {
// "H:text" for headers, "A:target kind" for animation rows.
QStringList Describe(const std::vector<TAniRow>& rows)
{
    QStringList out;
    // The header check comes first, so r.item and its Target are read only for animation rows. The
    // kind is written as its enum number, which is why the expected lists build theirs with
    // int(K::...).
    for (const TAniRow& r : rows)
        out << (r.header ? QStringLiteral("H:") + r.text
                         : QStringLiteral("A:%1 %2").arg(r.item->Target->Name()).arg(int(r.item->Kind)));
    return out;
}
// Builds one control's change. A direction or endColor left out stays nullopt, which the cases
// below use for a control that shows mixed values, so the item keeps its own.
TAniEdit Edit(TAniField field, float number = 0, int type = 0, QRgb color = 0, std::optional<int> direction = {},
             std::optional<QRgb> endColor = {})
{
    TAniEdit e;
    e.field = field, e.number = number, e.type = type, e.color = color, e.direction = direction, e.endColor = endColor;
    return e;
}
} // namespace

TEST(AnimationList, SortsAndGroupsByTrigger)
{
    // Ten items go in and nine come out under four headers, because the FrameIn item is skipped:
    // thirteen rows. Creation order differs from the expected order on purpose, so unsorted output
    // fails.
    TAniCanvas c;
    TKRVShape* beta = c.Shape(QStringLiteral("beta"));
    TKRVShape* alpha = c.Shape(QStringLiteral("Alpha"));
    TKRVShape* inner = c.Shape(QStringLiteral("inner"), beta); // collected below its parent
    AddAni(beta, S::FrameIn, K::FadeIn);                       // not listed
    AddAni(beta, S::Click, K::Show, QString());
    AddAni(beta, S::Hover, K::Opacity, QStringLiteral("*"));
    AddAni(alpha, S::Hover, K::FillColor, QStringLiteral("*"));
    AddAni(alpha, S::Hover, K::MoveBy, QStringLiteral("*"));
    // Delays are compared in tenths of a second, so 0.04 ties with 0 and the rotation stays
    // between Move and Fill. Compared as raw floats it would sink below beta's Opacity.
    AddAni(alpha, S::Hover, K::RotateBy, QStringLiteral("*"), 0.04f); // 0 tenths: same delay
    AddAni(inner, S::Hover, K::ScaleBy, QStringLiteral("*"), 0.5f);
    // Own name and the empty trigger: one group.
    AddAni(alpha, S::Hover, K::Show, QStringLiteral("Alpha"));
    AddAni(alpha, S::Hover, K::Hide, QString());
    // A trigger naming a missing element.
    AddAni(beta, S::Hover, K::MoveBy, QStringLiteral(" gone "));

    const std::vector<TAniRow> rows = AnimationRowsOf(c.canvas.get());
    // Hover groups come before the click group, and the "*" group leads them. Inside it Alpha's
    // three undelayed items stand before beta's, and inner's 0.5 s delay puts it last.
    const QStringList expected = {
        QStringLiteral("H:When mouse is over SVG image"),
        QStringLiteral("A:Alpha %1").arg(int(K::MoveBy)),
        QStringLiteral("A:Alpha %1").arg(int(K::RotateBy)),
        QStringLiteral("A:Alpha %1").arg(int(K::FillColor)),
        QStringLiteral("A:beta %1").arg(int(K::Opacity)),
        QStringLiteral("A:inner %1").arg(int(K::ScaleBy)),
        QStringLiteral("H:When mouse is over \"Alpha\""),
        QStringLiteral("A:Alpha %1").arg(int(K::Show)),
        QStringLiteral("A:Alpha %1").arg(int(K::Hide)),
        QStringLiteral("H:When mouse is over \" gone \" (Element not found!)"),
        QStringLiteral("A:beta %1").arg(int(K::MoveBy)),
        QStringLiteral("H:When user clicks on \"beta\""),
        QStringLiteral("A:beta %1").arg(int(K::Show)),
    };
    EXPECT_EQ(Describe(rows), expected);
    // Rows 0, 6, 9 and 11 are the headers. The element is null both for "*" and for a name that
    // nothing on the canvas has, so null alone does not mean a broken trigger.
    EXPECT_EQ(rows[6].triggerElement, alpha);
    EXPECT_EQ(rows[9].triggerElement, nullptr);
    EXPECT_EQ(rows[0].triggerElement, nullptr);
    // The click item was added with an empty trigger, which resolves to the element that carries
    // it, here beta.
    EXPECT_EQ(rows[11].triggerElement, beta);
    // Keys: distinct, stable across a rebuild, never the address.
    const std::vector<TAniRow> again = AnimationRowsOf(c.canvas.get());
    QSet<QString> keys;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Key(), again[i].Key());
        keys.insert(rows[i].Key());
    }
    // The set drops repeats, so equal sizes mean that no header shares a key with another header
    // or with an item.
    EXPECT_EQ(keys.size(), qsizetype(rows.size()));
}

TEST(AnimationList, UnknownKindAndDescriptions)
{
    QString label;
    // Starts at 0 so that the -1 checked below must have been written by the call, even though it
    // returns false.
    int icon = 0;
    EXPECT_FALSE(AnimationName(K::CursorClick, label, icon));
    EXPECT_TRUE(label.isEmpty());
    EXPECT_EQ(icon, -1);
    EXPECT_TRUE(AnimationName(K::StrokeColor, label, icon));
    EXPECT_EQ(label, QStringLiteral("Outline"));
    EXPECT_EQ(icon, aiOutline);

    TKRVAnimationItem item;
    item.Kind = K::ScaleBy;
    item.Duration = 0.3f;
    item.Value1 = 1.1f;
    item.Value2 = 1.1f;
    // Scale factors print as percentages, and equal axes print once: 1.1 and 1.1 give 110%. Once
    // Value2 is 1.25 both axes appear.
    EXPECT_EQ(AniDescription(item), QStringLiteral("Scale 0.3s 110%"));
    item.Value2 = 1.25f;
    EXPECT_EQ(AniDescription(item), QStringLiteral("Scale 0.3s 110% 125%"));
    item.Kind = K::StrokeColor;
    // Value2 still holds 1.25 from the scale case. With Value1 at 0 the outline text is just
    // "(none)", so the leftover width must not show.
    item.Value1 = 0;
    EXPECT_EQ(AniDescription(item), QStringLiteral("Outline 0.3s (none)"));
    item.Kind = K::MoveBy;
    item.Value1 = 10;
    // Move offsets print as plain numbers with their sign, without the percent sign of the scale.
    item.Value2 = -2.5f;
    EXPECT_EQ(AniDescription(item), QStringLiteral("Move 0.3s 10 -2.5"));
}

TEST(AnimationEdits, AggregatesAreEmptyWhereRowsDiffer)
{
    TAniCanvas c;
    TKRVShape* a = c.Shape(QStringLiteral("a"));
    TKRVShape* b = c.Shape(QStringLiteral("b"));
    TKRVAnimationItem* a1 = AddAni(a, S::Hover, K::StrokeColor);
    TKRVAnimationItem* a2 = AddAni(a, S::Hover, K::StrokeColor);
    TKRVAnimationItem* b1 = AddAni(b, S::Hover, K::StrokeColor);
    // The widths are 2, 3, 2: the first and last rows agree, so an aggregate that compared only
    // its ends would wrongly report 2.
    a1->Value2 = 2, a2->Value2 = 3, b1->Value2 = 2;
    a1->Value3 = a2->Value3 = b1->Value3 = int32_t(0xFFFF0000);
    b1->Duration = 1;
    const std::vector<TAniRow> rows = AnimationRowsOf(c.canvas.get());
    ASSERT_EQ(rows.size(), 4u);
    // The flags run parallel to the rows, and entry 0 is the header of the one "*" group. Value3
    // is equal in all three items and survives; Value2 and Duration differ and come back empty.
    TAniAggregate g = AggregateRows(rows, {false, true, true, true});
    EXPECT_EQ(g.selectedAnimations, 3);
    EXPECT_EQ(g.kind, K::StrokeColor);
    EXPECT_FALSE(g.value2);
    EXPECT_EQ(g.value3, int32_t(0xFFFF0000));
    EXPECT_FALSE(g.duration);
    EXPECT_EQ(g.triggerName, QString());
    EXPECT_EQ(g.elements, (std::vector<TKRVObject*>{a, b})); // two rows of a, one of b: a and b
    // A header alone: scope and trigger from the row after it, no kind.
    g = AggregateRows(rows, {true, false, false, false});
    EXPECT_EQ(g.selectedHeaders, 1);
    EXPECT_EQ(g.scope, S::Hover);
    EXPECT_FALSE(g.kind);
    EXPECT_TRUE(g.elements.empty()); // "*" names no element
}

TEST(AnimationEdits, TimingSpreadsOverTheElementsTriggerOnly)
{
    TAniCanvas c;
    TKRVShape* a = c.Shape(QStringLiteral("a"));
    TKRVShape* b = c.Shape(QStringLiteral("b"));
    TKRVAnimationItem* move = AddAni(a, S::Hover, K::MoveBy);
    TKRVAnimationItem* rotate = AddAni(a, S::Hover, K::RotateBy);
    TKRVAnimationItem* click = AddAni(a, S::Click, K::RotateBy, QString());
    TKRVAnimationItem* other = AddAni(b, S::Hover, K::RotateBy);
    const std::vector<TAniRow> rows = AnimationRowsOf(c.canvas.get());
    std::vector<bool> sel(rows.size(), false);
    // Only the animation row of move is marked. The header stays unselected, so whatever else is
    // touched below comes from the spreading rule and not from the selection.
    for (size_t i = 0; i < rows.size(); ++i)
        sel[i] = rows[i].item == move && !rows[i].header;
    // Timing belongs to an element under one trigger, so rotate follows move. click shares the
    // element but not the trigger, and other shares the trigger but not the element, so both stay
    // out.
    EXPECT_EQ(ItemsTouched(rows, sel, TAniField::Duration), (std::vector<TKRVAnimationItem*>{move, rotate}));
    EXPECT_EQ(ItemsTouched(rows, sel, TAniField::MoveX), (std::vector<TKRVAnimationItem*>{move}));
    (void)click, (void)other;
}

TEST(AnimationEdits, EachControlWritesOnlyItsFields)
{
    const QRgb red = 0xFFFF0000, blue = 0xFF0000FF, green = 0xFF00FF00;
    TKRVAnimationItem gradient;
    gradient.Kind = K::FillColor;
    // For a fill, Value1 is the type (1 solid, 2 linear, 3 radial), Value2 the angle, Value3 the
    // first colour and Value4 the end colour as text.
    gradient.Value1 = 2, gradient.Value2 = 90, gradient.Value3 = AniColorValue(red);
    gradient.Value4 = AniColorText(blue);

    struct TCase {
        const char* name;
        TAniEdit edit;
        float v1, v2;
        QRgb v3;
        QString v4;
    };
    // Direction 8 means radial and resets the angle to 0, while direction 1 gives a linear
    // gradient at 45 degrees. Going solid must also empty Value4, or the old end colour would stay
    // in the item.
    const TCase cases[] = {
        {"solid clears the gradient", Edit(TAniField::FillType, 0, 1), 1, 0, red, QString()},
        {"radial", Edit(TAniField::FillDirection, 0, 0, 0, 8), 3, 0, red, AniColorText(blue)},
        {"direction keeps both colours", Edit(TAniField::FillDirection, 0, 0, 0, 1), 2, 45, red, AniColorText(blue)},
        {"colour only Value3", Edit(TAniField::FillColor, 0, 0, green), 2, 90, green, AniColorText(blue)},
        {"end colour only Value4", Edit(TAniField::FillEndColor, 0, 0, green), 2, 90, red, AniColorText(green)},
        {"gradient radio with mixed controls keeps the item's own",
         Edit(TAniField::FillType, 0, 2, 0, std::nullopt, std::nullopt), 2, 90, red, AniColorText(blue)},
        {"gradient radio with shown controls takes them",
         Edit(TAniField::FillType, 0, 2, 0, 8, green), 3, 0, red, AniColorText(green)},
    };
    for (const TCase& t : cases) {
        // A fresh copy for each case keeps the changes of one edit out of the next, so the cases
        // can be reordered.
        TKRVAnimationItem item = gradient;
        ApplyAniEdit(item, t.edit);
        EXPECT_FLOAT_EQ(item.Value1, t.v1) << t.name;
        EXPECT_FLOAT_EQ(item.Value2, t.v2) << t.name;
        EXPECT_EQ(QRgb(item.Value3), t.v3) << t.name;
        EXPECT_EQ(item.Value4, t.v4) << t.name;
    }
    // A solid item made a gradient with a mixed end colour takes its own colour.
    TKRVAnimationItem solid;
    solid.Value1 = 1, solid.Value3 = AniColorValue(green);
    // Direction 0 is a shown control here and only the end colour is mixed. The item has no end
    // colour of its own to keep, so Value4 is filled from Value3.
    ApplyAniEdit(solid, Edit(TAniField::FillType, 0, 2, 0, 0, std::nullopt));
    EXPECT_EQ(solid.Value4, AniColorText(green));
    // Outline: the width keeps the colour, the colour keeps the width.
    TKRVAnimationItem outline;
    outline.Value1 = 2, outline.Value2 = 3, outline.Value3 = AniColorValue(blue);
    // Only Value2 may change, from 3 to 5. The colour edit that follows must then leave that 5
    // alone, and Value1 stays 2 through both.
    ApplyAniEdit(outline, Edit(TAniField::OutlineWidth, 5));
    EXPECT_EQ(QRgb(outline.Value3), blue);
    ApplyAniEdit(outline, Edit(TAniField::OutlineColor, 0, 0, red));
    EXPECT_FLOAT_EQ(outline.Value2, 5);
    EXPECT_FLOAT_EQ(outline.Value1, 2);
    // Text that is no number gives nullopt instead of a colour. The round trip uses opaque red,
    // whose top bit is set, so a loss of the sign or the alpha would show.
    EXPECT_EQ(AniColorFromText(QStringLiteral("x")), std::nullopt);
    EXPECT_EQ(AniColorFromText(AniColorText(red)), red);
}
