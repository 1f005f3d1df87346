/*
 * Checks the animation items an object carries: their identity, how a list of them is cleared and
 * sorted, and how a slide orders and renumbers those of its children. Tests mostly fill the lists
 * through one helper, run the operation, then read back the list or the item pointers they kept.
 * The slide tests hang shapes under a frame first, since that work runs over its children.
 */
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"

#include "TestObjects.h"

#include <gtest/gtest.h>

namespace {
// Hands the item to the object and returns it for later checks; no test deletes one, and the
// pointer is good only until the item is cleared or removed.
TKRVAnimationItem* Add(TKRVObject* o, TAnimationScope scope, TAnimationKind kind = TAnimationKind::Show,
                       int index = 0, const QString& trigger = QString(), bool withPrev = false)
{
    auto* item = new TKRVAnimationItem;
    item->Scope = scope;
    item->Kind = kind;
    item->Index = index;
    item->Trigger = trigger;
    item->StartWithPrev = withPrev;
    o->AddAnimationItem(item);
    return item;
}
} // namespace

TEST(Animation, KindOrdinalsAreStable)
{
    // A kind inserted before SvgDraw would shift it from 36 to 37 and fail here.
    EXPECT_EQ(int(TAnimationKind::Show), 0);
    EXPECT_EQ(int(TAnimationKind::Play), 11);
    EXPECT_EQ(int(TAnimationKind::CursorMoveRight), 24);
    EXPECT_EQ(int(TAnimationKind::SvgDraw), 36);
    EXPECT_EQ(AnimationKindCount, 37);
}

TEST(Animation, SerialIsFreshForEveryItemAndEveryCopy)
{
    TKRVAnimationItem a;
    a.Kind = TAnimationKind::FillColor;
    a.Value4 = QStringLiteral("-1");
    TKRVAnimationItem b;
    EXPECT_NE(a.Serial(), 0u);
    EXPECT_NE(a.Serial(), b.Serial());
    const TKRVAnimationItem copy(a);
    EXPECT_NE(copy.Serial(), a.Serial());
    EXPECT_EQ(copy.Kind, TAnimationKind::FillColor);
    EXPECT_EQ(copy.Value4, a.Value4);
    // Saved before the assignment, which must leave b's own serial in place while Value4 changes
    // to a's.
    const uint64_t before = b.Serial();
    b = a; // the fields, not the identity
    EXPECT_EQ(b.Serial(), before);
    EXPECT_EQ(b.Value4, a.Value4);
}

TEST(Animation, ClearByScopesAndRemoveFreesEvenForeignItems)
{
    TTestShape s(nullptr);
    Add(&s, TAnimationScope::FrameIn);
    Add(&s, TAnimationScope::Hover);
    Add(&s, TAnimationScope::FrameOut);
    Add(&s, TAnimationScope::Click);
    // The scopes combine into one mask. FrameIn and FrameOut survive in their old order, so
    // FrameOut moves from index 2 to 1.
    s.ClearAnimationStack(ScopeBit(TAnimationScope::Hover) | ScopeBit(TAnimationScope::Click));
    ASSERT_EQ(s.AnimationStack().size(), 2u);
    EXPECT_EQ(s.AnimationStack()[1]->Scope, TAnimationScope::FrameOut);
    s.RemoveAnimationItem(new TKRVAnimationItem); // not in the list: freed all the same (ASan checks)
    // An empty mask clears everything, not nothing.
    s.ClearAnimationStack(0);
    EXPECT_TRUE(s.AnimationStack().empty());
}

TEST(Animation, SortByScopeTriggerAndKindRankStably)
{
    TTestShape s(nullptr);
    Add(&s, TAnimationScope::Hover, TAnimationKind::Show, 0, QStringLiteral("b"));
    Add(&s, TAnimationScope::Hover, TAnimationKind::Show, 0, QStringLiteral("a"));
    Add(&s, TAnimationScope::Hover, TAnimationKind::MoveBy, 0, QStringLiteral("A"));
    Add(&s, TAnimationScope::Hover, TAnimationKind::FillColor, 0, QStringLiteral("a"));
    auto* fadeOut = Add(&s, TAnimationScope::Hover, TAnimationKind::FadeOut, 0, QStringLiteral("a"));
    auto* fadeIn = Add(&s, TAnimationScope::Hover, TAnimationKind::FadeIn, 0, QStringLiteral("a"));
    Add(&s, TAnimationScope::FrameOut, TAnimationKind::Hide);
    s.SortAnimationStack();
    std::vector<std::pair<TAnimationScope, TAnimationKind>> got;
    for (auto* i : s.AnimationStack())
        got.emplace_back(i->Scope, i->Kind);
    using K = TAnimationKind;
    using S = TAnimationScope;
    // Scope counts first, then trigger, then a rank of the kind that is not its ordinal: Show is 0
    // yet follows MoveBy. The Show with trigger b comes last, behind FillColor, because trigger
    // outweighs kind.
    const std::vector<std::pair<S, K>> want{{S::FrameOut, K::Hide}, {S::Hover, K::MoveBy},   {S::Hover, K::FadeOut},
                                            {S::Hover, K::FadeIn},  {S::Hover, K::Show},     {S::Hover, K::FillColor},
                                            {S::Hover, K::Show}};
    EXPECT_EQ(got, want);
    // Equal keys keep their order.
    EXPECT_EQ(s.AnimationStack()[2], fadeOut);
    EXPECT_EQ(s.AnimationStack()[3], fadeIn);
    EXPECT_EQ(s.AnimationStack()[6]->Trigger, QStringLiteral("b"));
}

TEST(Animation, SlideSequenceUsesTheFirstSlideAnimation)
{
    TKRVCanvas canvas;
    auto* slide = new TKRVFrame(&canvas);
    slide->SetIsFrame(true);
    auto* s = new TTestShape(&canvas);
    s->SetParent(slide);
    // First in the list, but the sequence must pass over it and take the FrameOut item for the
    // key.
    Add(s, TAnimationScope::Hover);
    Add(s, TAnimationScope::FrameOut, TAnimationKind::Hide, 2, QString(), true);
    auto* plain = new TTestShape(&canvas);
    plain->SetParent(slide);
    TAnimatedObjectList list;
    slide->GetAnimatedChildObjects(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].first, QStringLiteral("X000007D01"));
    EXPECT_EQ(list[0].second, s);
    TKRVAnimationItem negative;
    // A negative index counts as 0 in the key; no sign or wrapped value appears.
    negative.Index = -5;
    EXPECT_EQ(AnimationSequenceKey(negative), QStringLiteral("E000000000"));
}

TEST(Animation, RenumberingClosesGapsForEntryAndExitIncludingGroupMembers)
{
    TKRVCanvas canvas;
    auto* slide = new TKRVFrame(&canvas);
    slide->SetIsFrame(true);
    auto make = [&](TAnimationScope scope, int index, bool withPrev = false) {
        auto* o = new TTestShape(&canvas);
        o->SetParent(slide);
        return Add(o, scope, TAnimationKind::Show, index, QString(), withPrev);
    };
    auto* e9 = make(TAnimationScope::FrameIn, 9);
    auto* e0 = make(TAnimationScope::FrameIn, 0);
    auto* x4 = make(TAnimationScope::FrameOut, 4);
    auto* x3 = make(TAnimationScope::FrameOut, 3);
    // A member of a nested container takes part too.
    auto* box = new TTestShape(&canvas);
    box->SetParent(slide);
    auto* inner = new TTestShape(&canvas);
    inner->SetParent(box);
    auto* e5 = Add(inner, TAnimationScope::FrameIn, TAnimationKind::Show, 5, QString(), true);

    // Entries and exits are numbered apart, each from 0 by old index: entries 0, 5, 9 become 0, 1,
    // 2 and exits 3, 4 become 0, 1.
    slide->ReorderFrameAnimations();
    EXPECT_EQ(e0->Index, 0);
    EXPECT_EQ(e5->Index, 1);
    // An item that starts with the previous one still takes a number of its own and keeps the
    // flag.
    EXPECT_TRUE(e5->StartWithPrev);
    EXPECT_EQ(e9->Index, 2);
    EXPECT_EQ(x3->Index, 0);
    EXPECT_EQ(x4->Index, 1);
}
