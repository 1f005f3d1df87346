// The selection layer on real views: the object list, tree order, the
// selection kinds, clearing, the locked mark, previews at destruction, the
// handles driven by QTest mouse events at their centres, and the geometry
// operations.
#include "editing/KRVSelection.h"

#include "KRVSelectionFixture.h"
#include "TestSupport.h"
#include "model/KRVCalloutShape.h"
#include "model/KRVImage.h"
#include "model/KRVLine.h"
#include "model/KRVShape.h"
#include "model/KRVSpotlight.h"
#include "model/KRVText.h"
#include "model/ShapeControls.h"

#include <QMouseEvent>
#include <cmath>
#include <gtest/gtest.h>

namespace {
// The inherited constructors let a test pass the base fixture's own arguments, as the first test
// does.
class TSelFixture : public TKRVSlideViewFixture {
public:
    using TKRVSlideViewFixture::TKRVSlideViewFixture;
    TTestBox* AddBox(TControl* parent, QRectF r) { return Add<TTestBox>(parent, r); }
    // Turns a point inside an object into the coordinates that the tests also use for mouse
    // events, so expected places hold for rotated and nested objects too.
    QPointF Abs(const TControl* c, QPointF local) const { return c->LocalToAbsolute(local); }
};

// Catches both infinity and NaN, which a division by a zero width or height would leave in the
// size, place or scale.
bool Finite(const TKRVObject* o)
{
    return std::isfinite(o->Width()) && std::isfinite(o->Height()) && std::isfinite(o->Position().x())
        && std::isfinite(o->Position().y()) && std::isfinite(o->Scale().x());
}

// A preview that only counts its calls. The counters are references to the test's own variables
// because the view destroys the previews, and the counts are read after that. Stop() also ends the
// running state, so Enabled() answers false from then on.
class TStandInPreview : public TSelectionPreview {
public:
    TStandInPreview(bool running, int& stops, int& restores) : running_(running), stops_(stops), restores_(restores) {}
    bool Enabled() const override { return running_; }
    void Stop() override
    {
        running_ = false;
        ++stops_;
    }
    void Restore() override { ++restores_; }

private:
    bool running_;
    int& stops_;
    int& restores_;
};
} // namespace

// ------------------------------------------------------------ the object list

TEST(Selection, AViewMadeWithoutAFactoryChangeSelectsByClickAndShowsHandles)
{
    TSelFixture f(true);
    ASSERT_NE(f.sel, nullptr);
    TTestBox* box = f.AddBox(f.slide, QRectF(300, 300, 200, 100));
    EXPECT_TRUE(f.sel->Handles().empty());

    // Local (100, 50) is the middle of the 200 by 100 box, well away from its edges and corners.
    QTest::mouseClick(f.area(), Qt::LeftButton, {}, f.Abs(box, QPointF(100, 50)).toPoint());
    ASSERT_EQ(f.sel->Objects().size(), 1u);
    EXPECT_EQ(f.sel->Objects().front(), box);
    // The eight grips around the frame: four corners and four edges.
    for (THandlePos p : {hpTopLeft, hpTop, hpTopRight, hpRight, hpBottomRight, hpBottom, hpBottomLeft, hpLeft}) {
        TKRVSelectionPoint* h = f.sel->FindHandle(p);
        ASSERT_NE(h, nullptr) << "handle " << int(p);
        EXPECT_TRUE(h->Visible()) << "handle " << int(p);
    }
    // The top-left grip sits on the box's corner.
    EXPECT_TRUE(Near(QPointF(f.HandleAt(hpTopLeft)), f.Abs(box, QPointF(0, 0)), 1.5));
}

TEST(Selection, TogglingAnswersTheIndexAfterSortingAndKeepsTheOnlyObject)
{
    TSelFixture f;
    ASSERT_NE(f.sel, nullptr);
    TTestBox* a = f.AddBox(f.slide, QRectF(10, 10, 50, 50));
    TTestBox* b = f.AddBox(f.slide, QRectF(100, 10, 50, 50));
    // Follows the answers of the toggle: b alone is at 0; toggling it again leaves it there, since
    // the last object cannot be toggled off; a, added to the slide earlier, sorts in front and
    // takes 0, moving b to 1; toggling a once more removes it and answers -1.
    EXPECT_EQ(f.sel->AddOrRemoveObject(b, false), 0);
    EXPECT_EQ(f.sel->AddOrRemoveObject(b, false), 0) << "the only object stays";
    EXPECT_EQ(f.sel->ObjectCount(), 1);
    EXPECT_EQ(f.sel->AddOrRemoveObject(a, false), 0) << "a sorts before b";
    EXPECT_EQ(f.sel->Objects(), (std::vector<TKRVObject*>{a, b}));
    EXPECT_EQ(f.sel->AddOrRemoveObject(a, false), -1);
    EXPECT_EQ(f.sel->Objects(), std::vector<TKRVObject*>{b});
}

TEST(Selection, TreeOrderPutsParentsFirstAndComparesIndexesAsNumbers)
{
    TSelFixture f;
    auto* group = f.Add<TKRVGroup>(f.slide, QRectF(0, 0, 300, 100));
    TTestBox* child = f.AddBox(group, QRectF(0, 0, 50, 50));
    TTestBox* later = f.AddBox(f.slide, QRectF(400, 0, 50, 50));
    // Selected in the reverse of tree order, so the expected list can only come from sorting.
    f.Select({later, child, group});
    EXPECT_EQ(f.sel->Objects(), (std::vector<TKRVObject*>{group, child, later}));
    // In hex these are 10000 and FFFF. Compared as text the larger number would come first,
    // because '1' sorts before 'F'.
    EXPECT_GT(CompareIndexPaths({65536}, {65535}), 0) << "as numbers, not as four hex digits";
    // A path that is the beginning of another sorts before it, which is what puts a parent ahead
    // of its children.
    EXPECT_LT(CompareIndexPaths({3}, {3, 0}), 0);
    // The path starts with the slide's own index and goes down to the object, one number for each
    // level.
    EXPECT_EQ(ObjectIndexPath(child), (std::vector<int>{f.slide->Index(), group->Index(), child->Index()}));
}

TEST(Selection, KindsNestingExpansionAndClasses)
{
    TSelFixture f;
    auto* outer = f.Add<TKRVGroup>(f.slide, QRectF(0, 0, 300, 300));
    TTestBox* r1 = f.AddBox(outer, QRectF(0, 0, 50, 50));
    auto* inner = f.Add<TKRVGroup>(outer, QRectF(100, 0, 200, 100));
    TTestBox* r2 = f.AddBox(inner, QRectF(0, 0, 50, 50));
    TTestBox* r3 = f.AddBox(inner, QRectF(60, 0, 50, 50));
    TTestBox* other = f.AddBox(f.slide, QRectF(500, 500, 50, 50));

    // The second object lies inside the first, so the two share an ancestor and count as strictly
    // nested. Adding a box outside the group ends both.
    f.Select({outer, r1});
    EXPECT_EQ(f.sel->SelectionType(), TSelectionType::MultipleSameAnchestor);
    EXPECT_TRUE(f.sel->SelectionStrictlyNested());
    f.sel->AddOrRemoveObject(other, false);
    EXPECT_EQ(f.sel->SelectionType(), TSelectionType::Multiple);
    EXPECT_FALSE(f.sel->SelectionStrictlyNested());

    f.Select({outer});
    // Only the group is selected. The expansion goes down in tree order: r1 first, then the inner
    // group's r2 and r3, with neither group in the result.
    EXPECT_EQ(f.sel->SelectedObjects(), (std::vector<TKRVObject*>{r1, r2, r3})) << "groups left out, nested expanded";
    // The box does lie inside the selected group, yet the answer is false while the selection
    // holds a single object.
    EXPECT_FALSE(f.sel->IsChildOfSelected(r1)) << "one object selected";

    auto* shape = f.Add<TKRVShape>(f.slide, QRectF(0, 400, 100, 100));
    auto* callout = f.Add<TKRVCalloutShape>(f.slide, QRectF(200, 400, 100, 100));
    auto* picture = f.Add<TKRVImage>(f.slide, QRectF(400, 400, 100, 100));
    // A shape and a callout are different C++ types but count as the same class here; a shape and
    // a picture do not.
    f.Select({shape, callout});
    EXPECT_TRUE(f.sel->SelectionAllSameClass());
    f.Select({shape, picture});
    EXPECT_FALSE(f.sel->SelectionAllSameClass());
}

TEST(Selection, ClearingKeepsOrClearsTheParentMarkAndAnEmptyClearIsSilent)
{
    TSelFixture f;
    // A slide never carries the mark; a group does.
    auto* group = f.Add<TKRVGroup>(f.slide, QRectF(0, 0, 300, 100));
    TTestBox* box = f.AddBox(group, QRectF(10, 10, 50, 50));
    f.AddBox(group, QRectF(100, 10, 50, 50));
    int changes = 0;
    f.sel->OnSelectionChanged = [&](TComponent*, TKRVSelectionChangedScope) { ++changes; };
    f.Select({box});
    EXPECT_TRUE(group->SelectedParent());
    // With false the selection is emptied but the group keeps its mark. The box is then selected
    // again so that the call with true has something to clear.
    f.sel->ClearSelection(false);
    EXPECT_TRUE(group->SelectedParent());
    f.Select({box});
    f.sel->ClearSelection(true);
    EXPECT_FALSE(group->SelectedParent());
    EXPECT_FALSE(f.sel->Visible());
    // The counter starts again because the calls above did change the selection; clearing one that
    // is already empty must not notify.
    changes = 0;
    f.sel->ClearSelection(true);
    EXPECT_EQ(changes, 0);
}

TEST(Selection, TheLockedMarkIsCentredShowsNoHandlesAndIgnoresClicks)
{
    TSelFixture f;
    TTestBox* box = f.AddBox(f.slide, QRectF(100, 100, 200, 100));
    box->SetLocked(true);
    f.Select({box});
    EXPECT_TRUE(f.sel->SelectionLocked());
    EXPECT_TRUE(f.sel->Handles().empty());
    TSelectionButton* mark = f.sel->Button(0);
    ASSERT_TRUE(mark->Visible());
    EXPECT_EQ(mark->Hint(), QStringLiteral("Selection is locked"));
    EXPECT_FALSE(mark->Picture().isNull());
    // Local (12, 12) is taken as the middle of the mark, so this test depends on the mark's size.
    const QPointF centre = mark->LocalToAbsolute(QPointF(12, 12));
    EXPECT_TRUE(Near(centre, f.Abs(box, QPointF(100, 50))));
    // The mark is visible but must not be the target of the mouse; the drag below starts on it and
    // must leave the locked box in place.
    EXPECT_NE(f.view->Router().Target(centre), mark);
    const QRectF before = box->BoundsRect();
    f.Drag(centre.toPoint(), centre.toPoint() + QPoint(30, 30));
    EXPECT_EQ(box->BoundsRect(), before);
}

TEST(Selection, DestroyingStopsRunningPreviewsOnceAndRestoresAll)
{
    int stops = 0;
    int restores = 0;
    {
        // The inner scope ends the fixture before the counts are compared, while the counters
        // outside are still alive.
        TSelFixture f;
        int actions = 0;
        // The handler refers to a local that is destroyed before the fixture. The view is reset
        // inside this scope, so the handler cannot be called after that local is gone.
        f.sel->OnSelectionAction = [&](TComponent*, uint16_t, QPoint) { ++actions; };
        f.sel->AddPreview(std::make_unique<TStandInPreview>(true, stops, restores));
        f.sel->AddPreview(std::make_unique<TStandInPreview>(false, stops, restores));
        // One running preview is enough, although the other one is already finished.
        EXPECT_TRUE(f.sel->IsAnimating());
        f.view.reset();
        // Stopping the previews during destruction must not report a selection action to a
        // listener.
        EXPECT_EQ(actions, 0);
    }
    // Only the preview that still runs is stopped, but both are restored, so the counts are 1 and
    // 2.
    EXPECT_EQ(stops, 1) << "the finished one is not stopped again";
    EXPECT_EQ(restores, 2);
}

// ------------------------------------------------------------ handles

TEST(SelectionHandles, ARotatedObjectGrowsRightAndKeepsItsLeftEdge)
{
    TSelFixture f;
    TTestBox* box = f.AddBox(f.slide, QRectF(300, 300, 200, 100));
    box->SetRotationAngle(30);
    f.Select({box});
    EXPECT_NEAR(f.sel->RotationAngle(), 30, 0.01);
    EXPECT_NEAR(f.sel->Width(), 200, 0.01);
    // The middle of the left edge in view coordinates. It has to stay put while the right edge
    // moves along the box's turned axis.
    const QPointF leftBefore = f.Abs(box, QPointF(0, 50));
    const double t = DegToRad(30);
    // 40 units along an axis turned by 30 degrees are (34.6, 20), rounded to (35, 20) because
    // mouse positions are whole. The width tolerance below covers that rounding.
    const QPoint along(qRound(40 * std::cos(t)), qRound(40 * std::sin(t)));
    f.DragHandle(hpRight, along);
    EXPECT_NEAR(box->Width(), 240, 1.5);
    EXPECT_NEAR(box->Height(), 100, 0.01);
    EXPECT_TRUE(Near(f.Abs(box, QPointF(0, 50)), leftBefore, 1.5));
}

TEST(SelectionHandles, AspectRules)
{
    // The field "two" selects both boxes instead of one, and "keeps" tells whether the frame's
    // width to height ratio must survive the drag.
    struct TCase {
        const char* name;
        THandlePos handle;
        Qt::KeyboardModifiers mods;
        bool two;
        bool keeps;
    };
    const TCase cases[] = {
        {"corner", hpBottomRight, {}, false, false},
        {"Shift corner", hpBottomRight, Qt::ShiftModifier, false, true},
        {"several objects", hpBottomRight, {}, true, true},
        {"edge with Shift", hpRight, Qt::ShiftModifier, false, false},
    };
    for (const TCase& c : cases) {
        TSelFixture f;
        TTestBox* a = f.AddBox(f.slide, QRectF(100, 100, 200, 100));
        TTestBox* b = f.AddBox(f.slide, QRectF(100, 250, 200, 100));
        if (c.two)
            f.Select({a, b});
        else
            f.Select({a});
        const double aspect = f.sel->Width() / f.sel->Height();
        // The pull is uneven on purpose. One 200 by 100 box dragged freely by its corner becomes
        // 260 by 110, so the ratio goes from 2 to about 2.36, far beyond the tolerance. With the
        // ratio kept it becomes about 260 by 130.
        f.DragHandle(c.handle, QPoint(60, 10), c.mods);
        const double now = f.sel->Width() / f.sel->Height();
        // Each step lands on whole units, so the ratio may drift by a little.
        EXPECT_EQ(std::fabs(now - aspect) < 0.05, c.keeps) << c.name << " " << aspect << " -> " << now;
        // Shows that the wider pull leads. If the 10 units downwards decided, a single box with
        // its ratio kept would be only 220 wide.
        EXPECT_GT(f.sel->Width(), 250) << c.name;
    }
}

TEST(SelectionHandles, CtrlDragOfTheLeftEdgeAcrossTheCentreChangesNothing)
{
    TSelFixture f;
    TTestBox* box = f.AddBox(f.slide, QRectF(100, 100, 200, 100));
    f.Select({box});
    const QPoint from = f.HandleAt(hpLeft);
    // Press, move and release are sent one by one, so the box can be looked at while the button is
    // still down.
    QTest::mousePress(f.area(), Qt::LeftButton, Qt::ControlModifier, from);
    // QTest::mouseMove takes no modifiers, so the event is built by hand. A move has no button of
    // its own; the held left button and Ctrl go in the state arguments.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(150, 0)), f.area()->mapToGlobal(from + QPoint(150, 0)),
                     Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(f.area(), &move);
    // With Ctrl the box is resized about its centre, at x 200. The left edge, taken from 100 to
    // 250, would pass it and turn the box inside out, so the move is refused.
    EXPECT_EQ(box->BoundsRect(), QRectF(100, 100, 200, 100));
    QTest::mouseRelease(f.area(), Qt::LeftButton, Qt::ControlModifier, from + QPoint(150, 0));
    // Inside its own half the drag grows both sides.
    f.DragHandle(hpLeft, QPoint(-20, 0), Qt::ControlModifier);
    // The left edge goes from 100 to 80 and the right one from 300 to 320, which makes the width
    // 240.
    EXPECT_TRUE(Near(box->BoundsRect().topLeft(), QPointF(80, 100), 1.01));
    EXPECT_NEAR(box->Width(), 240, 1.01);
}

// A text whose height follows its one line keeps the corner opposite the
// dragged one where it was, however far the drag asks for more height.
TEST(SelectionHandles, ACornerDragOfAnAutoSizedTextKeepsTheOppositeCorner)
{
    // The first and third cases ask for much more height, the second for less, and the last
    // repeats the growing drag on a turned text.
    struct TCase {
        THandlePos handle;
        QPoint by;
        float angle;
    } const cases[] = {
        {hpBottomRight, QPoint(40, 60), 0},
        {hpBottomRight, QPoint(30, -8), 0},
        {hpTopLeft, QPoint(-40, -60), 0},
        {hpBottomRight, QPoint(50, 50), 30},
    };
    for (const TCase& c : cases) {
        TSelFixture f;
        auto* text = f.Add<TKRVText>(QRectF(200, 250, 300, 40));
        text->SetHTML(QStringLiteral("<body><p style=\"font-size:24px\">One line of text</p></body>"));
        text->SetAutoSize(true);
        text->SetRotationAngle(c.angle);
        const float height = text->Height();
        // The height must come from a laid out line; an unmeasured text would make the comparisons
        // below worthless.
        ASSERT_GT(height, 20);
        f.Select({text});
        const bool fromTop = c.handle == hpTopLeft;
        // The size is read at each call, so after the drag this gives the corner of the resized
        // text. The corner is compared in view coordinates, which makes the check hold for the
        // turned case too.
        auto opposite = [&] {
            return text->LocalToAbsolute(fromTop ? QPointF(text->Width(), text->Height()) : QPointF(0, 0));
        };
        const QPointF before = opposite();
        f.DragHandle(c.handle, c.by);
        EXPECT_NEAR(text->Height(), height, 0.5) << int(c.handle) << " " << c.angle;
        EXPECT_TRUE(Near(opposite(), before, 1.01))
            << int(c.handle) << " " << c.angle << ": " << before.x() << "," << before.y() << " -> " << opposite().x()
            << "," << opposite().y();
    }
}

TEST(SelectionHandles, ThePlusAddsAPointerAndTheSameDragMovesIt)
{
    TSelFixture f;
    auto* callout = f.Add<TKRVCalloutShape>(f.slide, QRectF(200, 200, 200, 100));
    f.Select({callout});
    // The index the next pointer will get. It is read before the drag, since adding the pointer
    // uses it up.
    const int index = callout->NewPointerPointIndex();
    ASSERT_GE(index, 0);
    ASSERT_FALSE(callout->ValidPointerPoint(index));
    TKRVSelectionPoint* plus = f.sel->FindHandle(hpAddPointer);
    ASSERT_NE(plus, nullptr);
    const QPoint from = f.HandleAt(hpAddPointer);
    // One press and drag does both jobs: the pointer comes into being and follows the mouse to the
    // release point.
    f.Drag(from, from + QPoint(40, 60));
    ASSERT_TRUE(callout->ValidPointerPoint(index));
    const QPointF p = callout->GetPointerPoint(index);
    EXPECT_TRUE(Near(f.Abs(callout, p), QPointF(from + QPoint(40, 60)), 1.5));
}

TEST(SelectionHandles, ShiftRotationLandsOnFifteenDegrees)
{
    TSelFixture f;
    TTestBox* box = f.AddBox(f.slide, QRectF(300, 300, 100, 100));
    f.Select({box});
    const QPoint from = f.HandleAt(hpRotate);
    // The handle rests straight below the centre; a move to the right turns backwards.
    f.Drag(from, from + QPoint(-37, -8), Qt::ShiftModifier);
    const float a = box->RotationAngle();
    // Zero is a multiple of 15 too, so without this check a drag that turned nothing would pass.
    EXPECT_NE(a, 0.f);
    // std::remainder gives the signed distance to the nearest multiple, so 14.9999 and 15.0001
    // both come out near 0, where fmod would give 14.9999 for the first.
    EXPECT_NEAR(std::remainder(a, 15.f), 0, 0.001) << a;
    EXPECT_NEAR(f.sel->RotationAngle(), a, 0.001);
}

TEST(SelectionHandles, LinesRadiiHoverAndThinFrames)
{
    TSelFixture f;
    auto* line = f.Add<TKRVLine>(f.slide, QRectF(100, 100, 300, 20));
    f.Select({line});
    EXPECT_EQ(f.sel->SelectionType(), TSelectionType::SingleArrow);
    // A line gets its start, middle and end points in place of the frame's grips.
    ASSERT_EQ(f.sel->Handles().size(), 3u);
    EXPECT_NE(f.sel->FindHandle(hpStartPoint), nullptr);
    EXPECT_NE(f.sel->FindHandle(hpMiddlePoint), nullptr);
    EXPECT_NE(f.sel->FindHandle(hpEndPoint), nullptr);

    auto* shape = f.Add<TKRVShape>(f.slide, QRectF(100, 300, 200, 100));
    shape->SetShape(new TRectangle());
    f.Select({shape});
    EXPECT_EQ(f.sel->FindHandle(hpXRadius), nullptr) << "radius 0";
    static_cast<TRectangle*>(shape->Shape())->SetXRadius(10);
    static_cast<TRectangle*>(shape->Shape())->SetYRadius(10);
    // Selected again after the radii were set, so that the handles match the new shape.
    f.Select({shape});
    EXPECT_NE(f.sel->FindHandle(hpXRadius), nullptr);

    TKRVSelectionPoint* corner = f.sel->FindHandle(hpBottomRight);
    EXPECT_EQ(corner->FillColor(), 0xFFFFFFFFu);
    f.Hover(f.HandleAt(hpBottomRight));
    // Colours are ARGB: the corner grip goes from white to red under the mouse, while the rotation
    // grip, which is not hovered, is green.
    EXPECT_EQ(corner->FillColor(), 0xFFFF0000u);
    EXPECT_EQ(f.sel->FindHandle(hpRotate)->FillColor(), 0xFF00FF00u);

    // At a zoom of 0.1 a 5-unit high box would get a frame of 0.5.
    TTestBox* thin = f.AddBox(f.slide, QRectF(100, 500, 100, 5));
    f.view->SetCanvas(0.1f, 0, QPointF(400, 300), 0);
    f.Select({thin});
    // The frame is held at a height of 1 instead of 0.5. The extra half is shared by both sides,
    // so its centre still lies on the centre of the box.
    EXPECT_FLOAT_EQ(f.sel->Height(), 1);
    EXPECT_NEAR(f.sel->LocalToAbsolute(f.sel->LocalRect().center()).y(), f.Abs(thin, QPointF(50, 2.5)).y(), 0.01);
    // Back to a zoom of 1, so the cases below are measured at full scale.
    f.view->SetCanvas(1, 0, QPointF(400, 300), 0);

    TTestBox* empty = f.AddBox(f.slide, QRectF(300, 500, 0, 50));
    f.Select({empty});
    EXPECT_FLOAT_EQ(f.sel->Width(), 1);
    // With a width of 0 both the ratio kept by Shift and the scale factor risk a division by zero.
    // The direct resize below tries the same without the mouse.
    f.DragHandle(hpBottomRight, QPoint(30, 30), Qt::ShiftModifier);
    EXPECT_TRUE(Finite(empty));
    f.sel->ResizeSelection(QRectF(f.sel->Position(), QSizeF(40, 40)), hpBottomRight);
    EXPECT_TRUE(Finite(empty));
}

// ------------------------------------------------------------ geometry

TEST(SelectionGeometry, TheMiddleOfALineSnapsStraightNearItsAxis)
{
    TSelFixture f;
    auto* line = f.Add<TKRVLine>(f.slide, QRectF(100, 100, 300, 20));
    f.Select({line});
    // Places the middle point dy units off the line's centre. MoveLinePoint wants the selection's
    // coordinates, so the point goes from the line to the view and from there to the selection.
    auto middleAt = [&](float dy) {
        const QPointF c = line->LocalRect().center();
        const QPointF p = f.sel->AbsoluteToLocal(f.Abs(line, c + QPointF(0, dy)));
        f.sel->MoveLinePoint(hpMiddlePoint, float(p.x()), float(p.y()));
        return line->MiddleOffset();
    };
    // An offset of 8 snaps to exactly 0 while 12 is kept on either side, so the snap limit lies
    // between them.
    EXPECT_EQ(middleAt(8), 0.f);
    EXPECT_NEAR(middleAt(12), 12, 0.01);
    EXPECT_NEAR(middleAt(-12), -12, 0.01);
}

TEST(SelectionGeometry, TurningTwoSideBySideObjectsStacksThem)
{
    TSelFixture f;
    TTestBox* a = f.AddBox(f.slide, QRectF(100, 100, 100, 100));
    TTestBox* b = f.AddBox(f.slide, QRectF(300, 100, 100, 100));
    f.Select({a, b});
    // The common frame spans 100 to 400 by 100 to 200, with its centre at (250, 150). The centres
    // lie 100 to the left and right of it, and a quarter turn takes them 100 above and below, to
    // (250, 50) and (250, 250). Each box also turns by 90 degrees itself.
    f.sel->RotateSelection(90);
    EXPECT_NEAR(a->RotationAngle(), 90, 0.001);
    EXPECT_NEAR(b->RotationAngle(), 90, 0.001);
    EXPECT_TRUE(Near(a->BoundsRect().center(), QPointF(250, 50), 0.01));
    EXPECT_TRUE(Near(b->BoundsRect().center(), QPointF(250, 250), 0.01));
}

TEST(SelectionGeometry, ResizeMinimumSlidesAndMoves)
{
    TSelFixture f;
    TTestBox* box = f.AddBox(f.slide, QRectF(100, 100, 200, 100));
    f.Select({box});
    const float min = box->MinWidth();
    // Asks for a quarter of the minimum width. The box stops at the minimum, and the returned
    // rectangle tells the caller the frame really reached, not the one asked for.
    const QRectF r = f.sel->ResizeSelection(QRectF(f.sel->Position(), QSizeF(min / 4, 100)), hpRight);
    EXPECT_FLOAT_EQ(box->Width(), min);
    EXPECT_NEAR(r.width(), min, 0.01) << "the real frame";

    // A shape with a slide: the slide (which cannot resize) is scaled by the horizontal factor.
    auto* other = new TKRVFrame(f.view->CNV());
    other->SetIsFrame(true);
    other->SetBounds(1100, 0, 400, 300);
    TTestBox* shape = f.AddBox(f.slide, QRectF(100, 400, 100, 100));
    f.view->SetFrameIndex(-1);
    f.Select({other, shape});
    const QRectF frame = f.sel->BoundsRect();
    // The factors are 1.5 across and 2 down. The 100 by 100 shape follows both and becomes 150 by
    // 200; the slide takes 1.5 on both axes and so keeps its proportions.
    f.sel->ResizeSelection(QRectF(frame.topLeft(), QSizeF(frame.width() * 1.5, frame.height() * 2)), hpBottomRight);
    EXPECT_NEAR(other->Scale().x(), 1.5, 0.001);
    EXPECT_NEAR(other->Scale().y(), 1.5, 0.001);
    EXPECT_NEAR(shape->Width(), 150, 1.01);
    EXPECT_NEAR(shape->Height(), 200, 1.01);

    f.view->CNV()->SetFrameAlign(TKRVFrameAlign::fmGrid);
    f.Select({other});
    // The start position is set before the move, which is given as the point (10, 0).
    f.sel->SetMovePosStart(QPointF(0, 0));
    f.sel->MoveSelection(10, 0);
    // Moving a slide by hand ends the automatic grid arrangement.
    EXPECT_EQ(f.view->CNV()->FrameAlign(), TKRVFrameAlign::fmNone);
}

TEST(SelectionGeometry, SpotlightAndRadiusLimits)
{
    TSelFixture f;
    auto* spot = f.Add<TKRVSpotlight>(f.slide, QRectF(100, 100, 400, 300));
    f.Select({spot});
    // MoveExtraPoint takes the selection's coordinates, so points named in the object's own space
    // are converted first.
    auto at = [&](TKRVObject* o, QPointF local) { return f.sel->AbsoluteToLocal(f.Abs(o, local)); };
    spot->SetSpotlightCenter(QPointF(200, 150));
    QPointF p = at(spot, QPointF(203, 152));
    f.sel->MoveExtraPoint(hpSpotlightSize, float(p.x()), float(p.y()));
    // The size point is measured from the centre. Pulled to only (3, 2) from it, both radii stop
    // at the minimum of 10.
    EXPECT_TRUE(Near(spot->SpotlightSizePoint(), QPointF(10, 10), 0.01));
    p = at(spot, QPointF(260, 170));
    f.sel->MoveExtraPoint(hpSpotlightSize, float(p.x()), float(p.y()));
    EXPECT_NEAR(spot->SpotlightSizePoint().x(), spot->SpotlightSizePoint().y(), 0.01) << "round without Ctrl";

    auto* shape = f.Add<TKRVShape>(f.slide, QRectF(100, 500, 200, 60));
    shape->SetShape(new TRectangle());
    auto* rect = static_cast<TRectangle*>(shape->Shape());
    // The radii start above 0 because the radius grip is not offered for square corners.
    rect->SetXRadius(5);
    rect->SetYRadius(5);
    f.Select({shape});
    p = at(shape, QPointF(80, 0));
    // The grip is pulled 80 along the top edge of a 200 by 60 shape. Half of the shorter side is
    // 30, so the radius stops there, and the vertical one follows.
    f.sel->MoveExtraPoint(hpXRadius, float(p.x()), float(p.y()));
    EXPECT_FLOAT_EQ(rect->XRadius(), 30) << "half the shorter side";
    EXPECT_FLOAT_EQ(rect->YRadius(), 30);
}

TEST(SelectionGeometry, DraggingALineEndTurnsItAboutTheOtherEnd)
{
    TSelFixture f;
    auto* line = f.Add<TKRVLine>(f.slide, QRectF(100, 100, 300, 20));
    f.Select({line});
    const float h = line->Height();
    // A line runs between the middles of its left and right edges, so its ends are found at half
    // its height.
    const QPointF start = f.Abs(line, QPointF(0, h / 2));
    // The end point taken to straight below the start: a quarter turn.
    const QPointF target = start + QPointF(0, 200);
    QPointF p = f.sel->AbsoluteToLocal(target);
    f.sel->MoveLinePoint(hpEndPoint, float(p.x()), float(p.y()));
    EXPECT_TRUE(Near(f.Abs(line, QPointF(0, line->Height() / 2)), start, 0.01)) << "the start stays";
    EXPECT_TRUE(Near(f.Abs(line, QPointF(line->Width(), line->Height() / 2)), target, 0.01));
    // Down is the positive y direction, so an end straight below the start means an angle of 90,
    // and the line becomes 200 long.
    EXPECT_NEAR(line->RotationAngle(), 90, 0.01);
    // Onto its own start: the length stays at the minimum.
    p = f.sel->AbsoluteToLocal(start);
    f.sel->MoveLinePoint(hpEndPoint, float(p.x()), float(p.y()));
    // Start and end at one point give neither a length nor a direction. The width stops at the
    // minimum and the start still must not move.
    EXPECT_FLOAT_EQ(line->Width(), line->MinWidth());
    EXPECT_TRUE(Near(f.Abs(line, QPointF(0, line->Height() / 2)), start, 0.01));
}

TEST(SelectionHandles, TheFrameAndAHoveredGripArePaintedAsSpecified)
{
    TSelFixture f;
    TTestBox* box = f.AddBox(f.slide, QRectF(300, 200, 200, 100));
    f.Select({box});
    // The grip must still be hovered when the picture is taken, so the mouse goes there just
    // before the grab.
    const QPoint corner = f.HandleAt(hpBottomRight);
    f.Hover(corner);
    const QImage img = f.area()->grab().toImage();
    const qreal dpr = img.devicePixelRatio();
    // The grabbed image is in device pixels. At a ratio of 2 the widget point (100, 50) is pixel
    // (200, 100).
    auto at = [&](QPoint p) { return QColor(img.pixel(int(p.x() * dpr), int(p.y() * dpr))); };
    // The centre of the hovered grip is red; the rotation grip green.
    EXPECT_EQ(at(corner), QColor(0xFF, 0, 0));
    EXPECT_EQ(at(f.HandleAt(hpRotate)), QColor(0, 0xFF, 0));
    // The stem runs from the middle of the bottom edge down to the rotation grip.
    const QPoint stem = (f.HandleAt(hpBottom) + f.HandleAt(hpRotate)) / 2;
    // Only the blue part is compared, and loosely, since a thin line may be blended with what lies
    // under it: values from 158 to 236 pass around 0xC5, which is 197.
    EXPECT_LT(std::abs(at(stem).blue() - 0xC5), 40) << at(stem).name().toStdString();
}
