// The animation commands on a real view with its undo log: adding, deleting,
// changing a group's trigger and playing copies.
#include "EventWaits.h"
#include "AnimationTestSupport.h"

#include "panels/animation/AnimationCommands.h"
#include "panels/animation/AnimationEdits.h"

#include "editing/KRVAnimationPreview.h"
#include "editing/KRVSelection.h"
#include "editing/KRVUndoStack.h"
#include "editing/View.h"

#include <QTest>
#include <gtest/gtest.h>

using S = TAnimationScope;
using K = TAnimationKind;

namespace {
struct TViewFixture {
    std::unique_ptr<TfrmVIEW> view = std::make_unique<TfrmVIEW>(800, 600, 96);
    TKRVFrame* slide;
    TKRVShape* a;
    TKRVShape* b;
    TViewFixture()
    {
        slide = new TKRVFrame(view->CNV());
        slide->SetIsFrame(true);
        slide->SetBounds(0, 0, 800, 600);
        a = Shape("a", 10);
        b = Shape("b", 200);
    }
    ~TViewFixture()
    {
        view.reset();
        TFmxObject::FreeReleased();
    }
    TKRVShape* Shape(const char* name, float x)
    {
        auto* s = new TKRVShape(view->CNV());
        s->SetName(QString::fromLatin1(name));
        s->SetParent(slide);
        s->SetBounds(x, 10, 50, 50);
        return s;
    }
    std::vector<TAniRow> Rows() const { return AnimationRowsOf(view->CNV()); }
};
} // namespace

TEST(AnimationCommands, AddCreatesSelectsAndKeepsTiming)
{
    TViewFixture f;
    // Two elements, Position and Opacity, anywhere over the picture.
    QStringList keys = AddAnimations(*f.view, {{f.a, f.b}, {apPosition, apOpacity}, S::Hover, QStringLiteral("*")});
    EXPECT_EQ(keys.size(), 4);
    ASSERT_EQ(f.a->AnimationStack().size(), 2u);
    ASSERT_EQ(f.b->AnimationStack().size(), 2u);
    for (TKRVObject* o : {static_cast<TKRVObject*>(f.a), static_cast<TKRVObject*>(f.b)})
        for (const TKRVAnimationItem* item : o->AnimationStack()) {
            EXPECT_EQ(item->Scope, S::Hover);
            EXPECT_EQ(item->Trigger, QStringLiteral("*"));
            EXPECT_TRUE(keys.contains(AniItemKey(*item)));
        }
    const TKRVAnimationItem* move = f.a->AnimationStack()[0];
    EXPECT_EQ(move->Kind, K::MoveBy);
    EXPECT_FLOAT_EQ(move->Value1, 10);
    EXPECT_FLOAT_EQ(move->Duration, 0.3f);
    EXPECT_EQ(move->Interpolation, TInterpolationType::Quadratic);
    EXPECT_TRUE(f.view->AnyChanges());

    // The same kind again: no second item, the existing one is selected.
    f.a->AnimationStack()[0]->Duration = 1.5f;
    f.a->AnimationStack()[0]->Delay = 0.7f;
    keys = AddAnimations(*f.view, {{f.a}, {apPosition, apRotation}, S::Hover, QStringLiteral("*")});
    ASSERT_EQ(f.a->AnimationStack().size(), 3u);
    EXPECT_EQ(keys.first(), AniItemKey(*f.a->AnimationStack()[0]));
    // The new rotation took the timing of the element's item under "*".
    EXPECT_FLOAT_EQ(f.a->AnimationStack()[2]->Duration, 1.5f);
    EXPECT_FLOAT_EQ(f.a->AnimationStack()[2]->Delay, 0.7f);

    // A click on the element itself is stored as the empty trigger.
    AddAnimations(*f.view, {{f.b}, {apScale}, S::Click, QStringLiteral("B")});
    EXPECT_EQ(f.b->AnimationStack().back()->Trigger, QString());
    EXPECT_EQ(f.b->AnimationStack().back()->Scope, S::Click);
}

TEST(AnimationCommands, ShowHidesDeleteShowsUndoRestoresBoth)
{
    TViewFixture f;
    TKRVUndoStack* log = f.view->UndoStack();
    ASSERT_TRUE(log);
    AddAnimations(*f.view, {{f.a}, {apShow}, S::Click, QStringLiteral("b")});
    EXPECT_FALSE(f.a->Display());
    ASSERT_EQ(f.a->AnimationStack().size(), 1u);
    f.view->Undo();
    EXPECT_TRUE(f.a->Display());
    EXPECT_TRUE(f.a->AnimationStack().empty());
    f.view->Redo();
    EXPECT_FALSE(f.a->Display());
    ASSERT_EQ(f.a->AnimationStack().size(), 1u);

    // Restored items get their target when the list collects them.
    const std::vector<TAniRow> rows = f.Rows();
    ASSERT_EQ(rows.size(), 2u);
    DeleteAnimations(*f.view, {rows[1].item});
    EXPECT_TRUE(f.a->Display());
    EXPECT_TRUE(f.a->AnimationStack().empty());
    f.view->Undo();
    EXPECT_FALSE(f.a->Display());
    ASSERT_EQ(f.a->AnimationStack().size(), 1u);
    EXPECT_EQ(f.a->AnimationStack()[0]->Kind, K::Show);
}

TEST(AnimationCommands, DeletingAHeaderRemovesItsGroupInOneStep)
{
    TViewFixture f;
    AddAni(f.a, S::Hover, K::MoveBy);
    AddAni(f.b, S::Hover, K::Opacity);
    AddAni(f.b, S::Click, K::RotateBy, QString());
    std::vector<TAniRow> rows = f.Rows();
    ASSERT_EQ(rows.size(), 5u); // H * (a, b), H click b (b)
    std::vector<bool> sel(rows.size(), false);
    sel[0] = true;
    const std::vector<TKRVAnimationItem*> doomed = ItemsToDelete(rows, sel);
    EXPECT_EQ(doomed.size(), 2u);
    // Nothing of a was selected in the view: the step still covers it.
    f.view->Selector()->ClearSelection(true);
    DeleteAnimations(*f.view, doomed);
    EXPECT_TRUE(f.a->AnimationStack().empty());
    ASSERT_EQ(f.b->AnimationStack().size(), 1u);
    f.view->Undo();
    EXPECT_EQ(f.a->AnimationStack().size(), 1u);
    EXPECT_EQ(f.b->AnimationStack().size(), 2u);
}

TEST(AnimationCommands, TriggerChangeRefusedOnADuplicate)
{
    TViewFixture f;
    TKRVAnimationItem* clickMove = AddAni(f.a, S::Click, K::MoveBy, QString());
    TKRVAnimationItem* clickFill = AddAni(f.a, S::Click, K::FillColor, QString());
    AddAni(f.a, S::Hover, K::MoveBy, QStringLiteral("*"));
    QStringList keys;
    // The same trigger it has: allowed.
    EXPECT_TRUE(ChangeGroupTrigger(*f.view, {clickMove, clickFill}, S::Click, QString(), keys));
    // "*" would give a a second Move under "*": refused, nothing changes.
    keys.clear();
    EXPECT_FALSE(ChangeGroupTrigger(*f.view, {clickMove, clickFill}, S::Hover, QStringLiteral("*"), keys));
    EXPECT_EQ(clickMove->Scope, S::Click);
    EXPECT_EQ(clickFill->Scope, S::Click);
    EXPECT_TRUE(keys.isEmpty());
    // Another element's name: allowed, stored even for the element itself.
    EXPECT_TRUE(ChangeGroupTrigger(*f.view, {clickMove, clickFill}, S::Hover, QStringLiteral("a"), keys));
    EXPECT_EQ(clickMove->Trigger, QStringLiteral("a"));
    EXPECT_EQ(keys.size(), 2);
    f.view->Undo();
    EXPECT_EQ(f.a->AnimationStack()[0]->Scope, S::Click);
    EXPECT_EQ(f.a->AnimationStack()[0]->Trigger, QString());
    EXPECT_FALSE(ChangeGroupTrigger(*f.view, {}, S::Hover, QStringLiteral("*"), keys));
}

TEST(AnimationCommands, PlayHandsCopiesAndLeavesTheDocument)
{
    TViewFixture f;
    f.view->show();
    TKRVAnimationItem* move = AddAni(f.a, S::Hover, K::MoveBy);
    move->Value1 = 100;
    AddAni(f.b, S::Hover, K::Opacity)->Value1 = 0.5f;
    f.view->SetAnyChanges(false);
    const int steps = f.view->UndoStack()->StepCount();
    const std::vector<TAniRow> rows = f.Rows();
    const std::vector<int> group = GroupRows(rows, 0);
    ASSERT_EQ(group, (std::vector<int>{1, 2}));
    EXPECT_EQ(GroupRows(rows, 2), group);
    std::vector<TKRVAnimationItem*> items;
    for (int i : group)
        items.push_back(rows[size_t(i)].item);
    ASSERT_TRUE(PlayAnimations(*f.view, items, group));
    auto* selection = dynamic_cast<TKRVSelection*>(f.view->Selector());
    ASSERT_EQ(selection->Previews().size(), 2u);
    for (const auto& p : selection->Previews()) {
        auto* preview = dynamic_cast<TKRVPreviewAnimation*>(p.get());
        ASSERT_TRUE(preview);
        EXPECT_TRUE(preview->AniItem()->StartWithPrev);
        EXPECT_NE(preview->AniItem(), move);
    }
    EXPECT_FALSE(move->StartWithPrev);
    EXPECT_EQ(move->Index, 0);
    // Half way through the move.
    auto* first = dynamic_cast<TKRVPreviewAnimation*>(selection->Previews().front().get());
    first->Animation()->setCurrentTime(150);
    EXPECT_GT(f.a->Position().x(), 10.f);
    // Playing again stops the preview and puts the element back.
    EXPECT_FALSE(PlayAnimations(*f.view, items, group));
    ASSERT_TRUE(WaitFor([&] { return !selection->IsAnimating(); })) << "!selection->IsAnimating()";
    EXPECT_FLOAT_EQ(f.a->Position().x(), 10.f);
    EXPECT_FALSE(f.view->AnyChanges());
    EXPECT_EQ(f.view->UndoStack()->StepCount(), steps);
    // Closing the view in the middle of a preview (ASan watches the copies).
    ASSERT_TRUE(PlayAnimations(*f.view, items, group));
    f.view.reset();
}
