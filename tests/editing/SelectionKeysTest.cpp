// Arrow keys, F2 and an open editor, through key events on a view without a host.
#include "editing/SelectionKeys.h"

#include "EditingFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {
// A selection whose in-place editor is open: every key goes to it.
class TEditingSelection : public TSimpleSelection {
public:
    using TSimpleSelection::TSimpleSelection;
    bool IsEditing() const override { return true; }
    // Setting handled marks the key as used up by the editor. The recorded keys then show what
    // reached it.
    void EditorKeyDown(int key, TShiftState, bool& handled) override
    {
        keys.push_back(key);
        handled = true;
    }
    std::vector<int> keys;
};

// One box, 30 x 30 at (100, 100), is selected from the start; the expected positions in the tests
// below count from there.
struct TKeyFixture : TViewFixture {
    TKeyFixture()
    {
        EnterSlide();
        box = AddBox(slide, QRectF(100, 100, 30, 30));
        view->Selector()->AddOrRemoveObject(box, false);
    }
    TTestBox* box;
};
} // namespace

TEST(SelectionKeys, AHeldArrowIsOneStep)
{
    // Each keyClick is a press and a release, so joining the moves into one undo step must not
    // depend on the key staying down.
    TKeyFixture f;
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(f.view.get(), Qt::Key_Right);
    EXPECT_TRUE(Near(f.box->Position(), QPointF(120, 100)));
    EXPECT_EQ(f.BeforeRecords(uMove, false), 1);
    // The first press opens the step and the other 19 continue it. These 20 records and as many
    // others make the 40 below, two for each press.
    EXPECT_EQ(f.BeforeRecords(uMove, true), 19);
    EXPECT_EQ(f.undo.size(), 40u);
    EXPECT_EQ(f.Actions(20), 20);

    QTest::keyClick(f.view.get(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_TRUE(Near(f.box->Position(), QPointF(125, 100)));
    // The jump of 5 units takes the box from 120 to 125, and the modifier ends the run of joined
    // moves even though the arrow is the same.
    EXPECT_EQ(f.BeforeRecords(uMove, false), 2) << "other modifiers start a new step";
}

TEST(SelectionKeys, EachArrowMovesItsWayAndControlMovesFiveUnits)
{
    // The y axis points down, so Up is the negative step.
    const std::pair<Qt::Key, QPointF> arrows[] = {
        {Qt::Key_Left, {-1, 0}}, {Qt::Key_Right, {1, 0}}, {Qt::Key_Up, {0, -1}}, {Qt::Key_Down, {0, 1}}};
    for (const auto& [key, step] : arrows)
        for (const int unit : {1, 5}) {
            SCOPED_TRACE(std::to_string(key) + (unit == 5 ? " with Ctrl" : ""));
            // A fresh fixture for each key and unit makes every move start at (100, 100).
            TKeyFixture f;
            QTest::keyClick(f.view.get(), key, unit == 5 ? Qt::ControlModifier : Qt::NoModifier);
            EXPECT_TRUE(Near(f.box->Position(), QPointF(100, 100) + step * unit))
                << f.box->Position().x() << "," << f.box->Position().y();
        }
}

TEST(SelectionKeys, AStepIsOneUnitAtAnyZoom)
{
    TKeyFixture f;
    // The expected result is the same single unit each way as without zoom; a step measured in
    // screen pixels would come out different here.
    f.view->SetZoom(3, 0);
    QTest::keyClick(f.view.get(), Qt::Key_Down);
    QTest::keyClick(f.view.get(), Qt::Key_Left);
    EXPECT_TRUE(Near(f.box->Position(), QPointF(99, 101)));
}

TEST(SelectionKeys, ShiftResizesAndShiftCtrlMovesOneEdge)
{
    TKeyFixture f;
    // Left shrinks the box by 10 on each side about its centre (115, 115), from 30 x 30 to 10 x
    // 10, and Down grows it back by the same amount.
    QTest::keyClick(f.view.get(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_TRUE(Near(f.box->BoundsRect(), QRectF(110, 110, 10, 10)));
    QTest::keyClick(f.view.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(Near(f.box->BoundsRect(), QRectF(100, 100, 30, 30)));
    // With Ctrl added the top-left corner stays put: Right moves the right edge out by 1, giving
    // width 31, and Up pulls the bottom edge in by 1, giving height 29.
    QTest::keyClick(f.view.get(), Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    QTest::keyClick(f.view.get(), Qt::Key_Up, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(Near(f.box->BoundsRect(), QRectF(100, 100, 31, 29)));
}

TEST(SelectionKeys, AltCtrlTurnsEveryObjectAboutTheFrameCentre)
{
    TViewFixture f;
    f.EnterSlide();
    std::vector<TTestBox*> boxes{f.AddBox(f.slide, QRectF(100, 100, 20, 20)),
                                 f.AddBox(f.slide, QRectF(200, 100, 20, 20)),
                                 f.AddBox(f.slide, QRectF(150, 200, 20, 20))};
    for (TTestBox* b : boxes)
        f.view->Selector()->AddOrRemoveObject(b, false);
    // The three boxes together span (100, 100) to (220, 220), whose middle is (160, 160).
    const QPointF pivot(160, 160);
    // Taken before the key press, because the turn moves the centres that the expected places are
    // computed from.
    std::vector<QPointF> centres;
    for (TTestBox* b : boxes)
        centres.push_back(b->TotalCenterpoint());
    QTest::keyClick(f.view.get(), Qt::Key_Right, Qt::AltModifier | Qt::ControlModifier);
    QTransform turn;
    // The call written last acts on a point first: the pivot goes to the origin, the plane turns
    // by one degree, and the pivot goes back.
    turn.translate(pivot.x(), pivot.y()).rotate(1).translate(-pivot.x(), -pivot.y());
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_FLOAT_EQ(boxes[i]->RotationAngle(), 1);
        EXPECT_TRUE(Near(boxes[i]->TotalCenterpoint(), turn.map(centres[i]), 1e-3)) << i;
    }
}

TEST(SelectionKeys, KeysThatDoNothing)
{
    TKeyFixture f;
    int key = Qt::Key_F2;
    EXPECT_FALSE(HandleSelectionKey(*f.view->Selector(), key, 0)) << "nothing editable";
    f.view->Selector()->ClearSelection(true);
    EXPECT_FALSE(HandleSelectionKey(*f.view->Selector(), Qt::Key_Right, 0));
    // One check for both calls: neither the key on the box nor the key on an empty selection may
    // leave a record.
    EXPECT_TRUE(f.undo.empty());
}

TEST(SelectionKeys, AnOpenEditorTakesEveryKey)
{
    std::unique_ptr<TfrmVIEW> made;
    {
        // The guard has to be in place while the view is constructed, since that is when the view
        // makes its selection. The view itself is declared outside the block and outlives the
        // guard.
        TSelectionFactoryGuard guard(SelectionOf<TEditingSelection>());
        made = std::make_unique<TfrmVIEW>(500, 500, 96);
    }
    TfrmVIEW& view = *made;
    auto* editing = dynamic_cast<TEditingSelection*>(view.Selector());
    ASSERT_NE(editing, nullptr);
    auto* box = new TTestBox(view.CNV());
    box->SetBounds(10, 10, 20, 20);
    editing->AddOrRemoveObject(box, false);
    int records = 0;
    editing->OnWriteUndo = [&](TUndoStepType, const std::vector<TKRVObject*>&, bool, bool) { ++records; };
    QTest::keyClick(&view, Qt::Key_Right);
    // The arrow arrives at the editor once, and the checks after it show that it did not also move
    // the box or write an undo record.
    EXPECT_EQ(editing->keys, std::vector<int>{Qt::Key_Right});
    EXPECT_EQ(records, 0);
    EXPECT_TRUE(Near(box->Position(), QPointF(10, 10)));
}
