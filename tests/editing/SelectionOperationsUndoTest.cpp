// Every structure operation and combining shapes undone and redone through
// the view's undo log: one Undo gives back the document as it was (names,
// classes, parents, places and outlines), one Redo the changed one.
#include "editing/KRVSelection.h"
#include "editing/KRVUndoStack.h"
#include "editing/ShapeCombiner.h"

#include "SelectionOperationsFixture.h"
#include "TestSupport.h"
#include "model/KRVImage.h"
#include "model/KRVShape.h"
#include "model/ShapeControls.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// The fixture with the view's undo log.
class TUndoOpsFixture : public TOpsFixture {
public:
    // Tests read StepCount() through this before and after an operation, so steps written while
    // the scene was being built do not count.
    TKRVUndoStack* log() const { return view->UndoStack(); }
    // One Undo gives back `before`, one Redo `after`, and a second round the same.
    void ExpectOneStep(const QStringList& before, const QStringList& after, const char* what)
    {
        // The second round finds a Redo that looks right but cannot itself be undone. The helper
        // ends on a Redo, so the caller goes on from the changed document. A failed ASSERT leaves
        // only this helper, not the calling test.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(view->CanUndo()) << what;
            view->Undo();
            EXPECT_EQ(State(), before) << what << ", undo " << round;
            ASSERT_TRUE(view->CanRedo()) << what;
            view->Redo();
            EXPECT_EQ(State(), after) << what << ", redo " << round;
        }
    }
};

// LoadFromData takes an encoded file, not raw pixels, so the image is written as PNG into memory.
// The bytes are returned by value and outlive the local buffer.
QByteArray PngOf(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(0xFF3366CC);
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return b.data();
}

} // namespace

TEST(SelectionOperationsUndo, GroupUngroupFlipAndRestackAreOneStepEach)
{
    TUndoOpsFixture f;
    ASSERT_NE(f.log(), nullptr);
    TKRVShape* a = f.Rect(f.slide, QRectF(100, 100, 50, 50));
    TKRVShape* b = f.Rect(f.slide, QRectF(200, 100, 80, 50));
    TKRVShape* c = f.Rect(f.slide, QRectF(300, 250, 50, 60));
    // The steps run in this order on one document and build on each other. "ungroup" selects
    // nothing itself and relies on the selection left by the Redo that ended "group"; "one step
    // back" has room to move because the step before lifted the shape. The captured pointers must
    // stay valid through undo and redo.
    const struct {
        const char* Name;
        std::function<void()> Run;
    } steps[] = {
        {"group", [&] { f.Select({a, b, c}); f.sel->GroupSelection(); }},
        {"ungroup", [&] { f.sel->UngroupSelection(); }},
        {"flip", [&] { f.Select({a, c}); f.sel->FlipSelection(true, false); }},
        {"to the top", [&] { f.Select({a}); f.sel->MoveForwards(true); }},
        {"one step back", [&] { f.Select({a}); f.sel->MoveBackwards(false); }},
    };
    for (const auto& s : steps) {
        const QStringList before = f.State();
        const int count = f.log()->StepCount();
        s.Run();
        const QStringList after = f.State();
        // A step that changed nothing would make the comparisons after it meaningless, so the test
        // stops here.
        ASSERT_NE(after, before) << s.Name;
        EXPECT_EQ(f.log()->StepCount(), count + 1) << s.Name;
        f.ExpectOneStep(before, after, s.Name);
    }
}

TEST(SelectionOperationsUndo, FlippingAGroupIsUndoneWithItsMembersPlacesAndTurns)
{
    for (const auto& [horz, vert] : {std::pair{true, false}, std::pair{false, true}}) {
        TUndoOpsFixture f;
        TKRVShape* a = f.Rect(f.slide, QRectF(100, 100, 80, 40));
        // The angle is set before grouping, so the flip has a turn to mirror as well as a place.
        a->SetRotationAngle(30);
        TKRVShape* b = f.Rect(f.slide, QRectF(260, 180, 50, 60));
        TKRVGroup* g = f.Group({a, b});
        ASSERT_NE(g, nullptr);
        f.Select({g});
        const QStringList before = f.State();
        // Counted after the group is made and selected, so the difference below belongs to the
        // flip alone.
        const int count = f.log()->StepCount();
        f.sel->FlipSelection(horz, vert);
        const QStringList after = f.State();
        ASSERT_NE(after, before);
        EXPECT_NE(a->RotationAngle(), 30.0f) << "the member turned the other way";
        EXPECT_EQ(f.log()->StepCount(), count + 1);
        f.ExpectOneStep(before, after, horz ? "flip across" : "flip up");
    }
}

TEST(SelectionOperationsUndo, DeletingInsideAGroupIsUndoneWhole)
{
    // Deleting member 1 leaves two shapes in the group; deleting 0 and 2 leaves one, which is the
    // harder case for the group itself. Each case starts from a fresh document.
    for (const std::vector<int>& deleted : {std::vector<int>{1}, std::vector<int>{0, 2}}) {
        TUndoOpsFixture f;
        TKRVShape* kids[3] = {f.Rect(f.slide, QRectF(100, 100, 50, 50)), f.Rect(f.slide, QRectF(200, 100, 50, 50)),
                              f.Rect(f.slide, QRectF(300, 300, 50, 50))};
        f.Rect(f.slide, QRectF(600, 600, 50, 50));
        f.Select({kids[0], kids[1], kids[2]});
        f.sel->GroupSelection();
        const QStringList before = f.State();
        // AddOrRemoveObject toggles, so the selection is emptied first; otherwise the group would
        // still be selected along with its members.
        f.sel->ClearSelection(true);
        for (int i : deleted)
            f.sel->AddOrRemoveObject(kids[i], false);
        f.sel->DeleteSelection();
        const QStringList after = f.State();
        ASSERT_NE(after, before);
        f.ExpectOneStep(before, after, deleted.size() == 1 ? "one of three" : "two of three");
        // The next single step is undone alone.
        TKRVShape* extra = f.Rect(f.slide, QRectF(700, 100, 20, 20));
        f.Select({extra});
        f.sel->MoveForwards(true);
        f.sel->MoveBackwards(true);
        f.view->Undo();
        EXPECT_TRUE(f.view->CanUndo());
    }
}

TEST(SelectionOperationsUndo, DeletingFromTwoGroupsGivesTheOuterGroupItsFrameBack)
{
    TUndoOpsFixture f;
    TKRVShape* a = f.Rect(f.slide, QRectF(100, 100, 50, 50));
    TKRVShape* b = f.Rect(f.slide, QRectF(200, 100, 50, 50));
    TKRVShape* c = f.Rect(f.slide, QRectF(400, 400, 50, 50));
    TKRVShape* d = f.Rect(f.slide, QRectF(500, 100, 50, 50));
    f.Select({a, b});
    f.sel->GroupSelection();
    f.Select({c, d});
    f.sel->GroupSelection();
    const QStringList before = f.State();
    // One member is taken from each group, leaving b and d alone in theirs, and a single Undo has
    // to mend both groups.
    f.Select({a, c});
    f.sel->DeleteSelection();
    f.ExpectOneStep(before, f.State(), "two groups");
}

TEST(SelectionOperationsUndo, CombiningIsOneStepAndNothingCombinedWritesNone)
{
    TUndoOpsFixture f;
    TKRVShape* a = f.Rect(f.slide, QRectF(100, 100, 100, 100));
    TKRVShape* b = f.Rect(f.slide, QRectF(150, 150, 100, 100));
    TKRVShape* far = f.Rect(f.slide, QRectF(700, 700, 10, 10));
    f.Select({a, far});
    const int count = f.log()->StepCount();
    // The shapes cover 100 to 200 and 700 to 710 on both axes, so they share no area. The call
    // answers false and must leave the log as it was.
    EXPECT_FALSE(f.sel->CombineSelection(TClipMode::Intersection));
    EXPECT_EQ(f.log()->StepCount(), count) << "a disjoint intersection writes no step";

    const QStringList before = f.State();
    f.Select({a, b});
    // The squares overlap between 150 and 200 on both axes. Shape a is selected again further
    // down, so it has to live on as the same object through the combine and its undo and redo.
    ASSERT_TRUE(f.sel->CombineSelection(TClipMode::Union));
    const QStringList merged = f.State();
    f.ExpectOneStep(before, merged, "union");

    // Inside a group whose deletion regroups: still one step.
    TKRVShape* hole = f.Rect(f.slide, QRectF(120, 120, 20, 20));
    f.Select({a, hole, far});
    f.sel->GroupSelection();
    const QStringList grouped = f.State();
    f.Select({a, hole});
    // The hole lies wholly inside the first shape, at 120 to 140. Using it up leaves the group
    // with one member fewer, and that change has to share the step of the cut.
    ASSERT_TRUE(f.sel->CombineSelection(TClipMode::Difference));
    f.ExpectOneStep(grouped, f.State(), "difference inside a group");
}

TEST(SelectionOperationsUndo, APictureCutAndCroppedForGoodComesBack)
{
    TUndoOpsFixture f;
    auto* p = new TKRVImage(f.canvas());
    p->SetParent(f.slide);
    ASSERT_TRUE(p->LoadFromData(PngOf(100, 80), QStringLiteral("shot.png")));
    p->SetBoundsRect(QRectF(100, 100, 100, 80));
    auto* e = new TKRVShape(f.canvas());
    e->SetParent(f.slide);
    e->SetBoundsRect(QRectF(150, 120, 100, 100));
    e->AddShape(new TEllipse());
    e->Stroke().SetKind(TBrushKind::None);
    // A copy of the encoded bytes, kept because the permanent crop below replaces the picture's
    // data.
    const QByteArray data = *p->ImageData();

    const QStringList before = f.State();
    f.Select({p, e});
    ASSERT_TRUE(f.sel->CombineSelection(TClipMode::Intersection));
    // Taken before the undo and redo rounds, so the check after them shows that Redo gives the
    // same crop again.
    const QRectF crop = p->ImageCliprect();
    f.ExpectOneStep(before, f.State(), "picture cut");
    EXPECT_TRUE(Near(p->ImageCliprect(), crop, 1e-3));

    f.Select({p});
    // Until now the cut was only a clip over unchanged bytes. This call rewrites the bytes, so
    // Undo has to bring back three things together: the clip rectangle, the clip shape and the old
    // data.
    f.sel->SelectionCropImagePermanent();
    EXPECT_NE(*p->ImageData(), data);
    const QByteArray cropped = *p->ImageData();
    f.view->Undo();
    EXPECT_TRUE(Near(p->ImageCliprect(), crop, 1e-3));
    EXPECT_FALSE(p->ImageClipShape().IsEmpty());
    EXPECT_EQ(*p->ImageData(), data);
    f.view->Redo();
    // The data itself is now cut, so no clip may remain; a leftover one would crop the picture
    // twice.
    EXPECT_TRUE(RectIsEmpty(p->ImageCliprect()));
    EXPECT_EQ(*p->ImageData(), cropped);
}
