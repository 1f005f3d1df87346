/*
 * Exercises groups of canvas objects: fitting a group to its children, scaling them on resize, hit
 * tests, copying properties, shadows, and grouping and ungrouping through the canvas. Children are
 * placed in the group's coordinates, and UpdateSize then moves and sizes the group around them.
 * GroupObjects and UngroupObjects rewrite the list they are given, so a test that needs the
 * members afterwards keeps its own copy. An ungrouped group stays readable until FreeReleased
 * runs.
 */
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVGroup.h"
#include "model/KRVShadowEffect.h"

#include "TestObjects.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {
// A null parent skips SetParent, leaving the object where its construction put it. The bounds are
// in the parent's coordinates, before rotation and scale.
TTestShape* Shape(TKRVCanvas& canvas, TKRVBase* parent, QRectF r, float angle = 0, float scale = 1)
{
    auto* s = new TTestShape(&canvas);
    if (parent)
        s->SetParent(parent);
    s->SetBoundsRect(r);
    s->SetRotationAngle(angle);
    s->SetScale(QPointF(scale, scale));
    return s;
}

// Holds totals through all parents, because grouping changes an object's local values even when it
// looks the same on the canvas.
struct Look {
    QPointF centre;
    float scale, angle;
};
Look LookOf(const TKRVObject* o) { return {o->TotalCenterpoint(), o->TotalScale(), o->TotalRotationAngle()}; }

void ExpectSameLook(const Look& a, const Look& b)
{
    EXPECT_TRUE(Near(a.centre, b.centre, 1e-3)) << a.centre.x() << "," << a.centre.y() << " vs " << b.centre.x()
                                                << "," << b.centre.y();
    EXPECT_NEAR(a.scale, b.scale, 1e-4);
    // Compares angles modulo a full turn. fmod keeps the sign of its dividend, so 720 is added
    // first: 25 against -335 gives 1080, which leaves 0.
    EXPECT_NEAR(std::fmod(a.angle - b.angle + 720, 360), 0, 1e-3);
}
} // namespace

TEST(Group, UpdateSizeEnclosesChildrenAndKeepsThemInPlace)
{
    TKRVCanvas canvas;
    auto* g = new TKRVGroup(&canvas);
    g->SetPosition(QPointF(100, 100));
    auto* a = Shape(canvas, g, QRectF(10, 20, 30, 30));
    auto* b = Shape(canvas, g, QRectF(50, 40, 20, 10));
    g->UpdateSize();
    // The children span (10, 20) to (70, 50), hence 60 x 30. The group moves by (10, 20) and each
    // child by the opposite amount, so nothing shifts on the canvas.
    EXPECT_EQ(g->Size(), QSizeF(60, 30));
    EXPECT_TRUE(Near(g->Position(), QPointF(110, 120)));
    EXPECT_EQ(a->Position(), QPointF(0, 0));
    EXPECT_EQ(b->Position(), QPointF(40, 20));
}

TEST(Group, RotatedChildCountsWithItsTurnedBox)
{
    TKRVCanvas canvas;
    auto* g = new TKRVGroup(&canvas);
    // The turn is about the shape's centre, (20, 5), which stays fixed while width and height
    // swap.
    Shape(canvas, g, QRectF(0, 0, 40, 10), 90);
    g->UpdateSize();
    EXPECT_EQ(g->Size(), QSizeF(10, 40)); // the box (15, -15)-(25, 25)
    EXPECT_TRUE(Near(g->Position(), QPointF(15, -15)));
}

TEST(Group, EmptyGroupKeepsTheSmallestSize)
{
    TKRVCanvas canvas;
    auto* g = new TKRVGroup(&canvas);
    g->SetSize(50, 50);
    g->UpdateSize();
    EXPECT_EQ(g->Size(), QSizeF(1, 1));
}

TEST(Group, ResizingScalesChildrenButNotWhileFitting)
{
    TKRVCanvas canvas;
    auto* g = new TKRVGroup(&canvas);
    Shape(canvas, g, QRectF(0, 0, 100, 50));
    auto* c = Shape(canvas, g, QRectF(50, 10, 20, 20));
    g->UpdateSize();
    ASSERT_EQ(g->Size(), QSizeF(100, 50));
    // The width doubles and the height stays, so only x values change: position 50 becomes 100 and
    // width 20 becomes 40. Had the earlier fit scaled the children too, these numbers would not
    // come out.
    g->SetSize(200, 50);
    EXPECT_EQ(c->Position(), QPointF(100, 10));
    EXPECT_EQ(c->Size(), QSizeF(40, 20));
}

TEST(Group, NeverHitItselfOnlyItsChildren)
{
    TKRVCanvas canvas;
    canvas.SetSize(500, 500);
    auto* g = new TKRVGroup(&canvas);
    auto* a = Shape(canvas, g, QRectF(0, 0, 20, 20));
    Shape(canvas, g, QRectF(50, 50, 20, 20));
    g->UpdateSize();
    EXPECT_EQ(canvas.ObjectAtPoint(a->LocalToAbsolute(QPointF(5, 5))), a);
    // (35, 35) is inside the 70 x 70 group but in the gap between the children, which end at 20
    // and start at 50, so the canvas answers.
    EXPECT_EQ(canvas.ObjectAtPoint(g->LocalToAbsolute(QPointF(35, 35))), &canvas);
}

TEST(Group, CopyFromAMemberGoesToTheOthersOnly)
{
    TKRVCanvas canvas;
    auto* g = new TKRVGroup(&canvas);
    auto* a = Shape(canvas, g, QRectF(0, 0, 20, 20));
    auto* b = Shape(canvas, g, QRectF(30, 0, 20, 20));
    a->SetOpacity(0.3f);
    g->CopyFrom(a, CopyOpacity);
    EXPECT_FLOAT_EQ(b->Opacity(), 0.3f);
    EXPECT_FLOAT_EQ(g->Opacity(), 1.0f);
}

TEST(Group, TurningTheGroupKeepsEveryShadowDirection)
{
    TKRVCanvas canvas;
    auto* g = new TKRVGroup(&canvas);
    auto* a = Shape(canvas, g, QRectF(0, 0, 20, 20));
    a->SetShadow(true);
    a->ShadowEffect()->SetDirection(45);
    g->SetShadow(true);
    g->ShadowEffect()->SetDirection(45);
    // Directions are relative to the object, so a turn of 30 takes 45 to 15, also for the child,
    // whose own angle is unchanged.
    g->SetRotationAngleWithShadow(30);
    EXPECT_FLOAT_EQ(a->ShadowEffect()->Direction(), 15);
    EXPECT_FLOAT_EQ(g->ShadowEffect()->Direction(), 15);
}

TEST(Group, GroupThenUngroupKeepsEveryObjectsLook)
{
    TKRVCanvas canvas;
    auto* slide = new TKRVFrame(&canvas);
    slide->SetIsFrame(true);
    slide->SetBounds(-50, 30, 800, 600);
    slide->SetScale(QPointF(1.5, 1.5));
    slide->SetRotationAngle(12);
    std::vector<TKRVObject*> list{Shape(canvas, slide, QRectF(10, 20, 30, 40), 25, 2),
                                  Shape(canvas, slide, QRectF(200, 80, 60, 10), -70, 0.5f),
                                  Shape(canvas, slide, QRectF(120, 300, 15, 15), 0, 1)};
    // GroupObjects replaces the contents of list with the new group.
    const std::vector<TKRVObject*> members = list;
    std::vector<Look> before;
    for (TKRVObject* o : members)
        before.push_back(LookOf(o));
    // Read before grouping, since the group must take over the first member's place among the
    // slide's children.
    const int firstIndex = members[0]->Index();

    canvas.GroupObjects(list);
    ASSERT_EQ(list.size(), 1u);
    auto* g = dynamic_cast<TKRVGroup*>(list[0]);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Parent(), slide);
    EXPECT_EQ(g->Index(), firstIndex);
    for (size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(members[i]->Parent(), g);
        ExpectSameLook(before[i], LookOf(members[i]));
    }

    canvas.UngroupObjects(list);
    EXPECT_EQ(list, members);
    for (size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(members[i]->Parent(), slide);
        ExpectSameLook(before[i], LookOf(members[i]));
    }
    // Must precede FreeReleased, after which g dangles.
    EXPECT_EQ(g->Parent(), nullptr); // released, freed after the event
    TFmxObject::FreeReleased();
}

TEST(Group, UngroupingRenumbersTheSlidesAnimations)
{
    TKRVCanvas canvas;
    auto* slide = new TKRVFrame(&canvas);
    slide->SetIsFrame(true);
    auto* a = Shape(canvas, slide, QRectF(0, 0, 10, 10));
    auto* item = new TKRVAnimationItem;
    item->Index = 7;
    a->AddAnimationItem(item);
    std::vector<TKRVObject*> list{a};
    canvas.GroupObjects(list);
    canvas.UngroupObjects(list);
    // Renumbering starts at zero, so the slide's only animation goes from 7 to 0.
    EXPECT_EQ(item->Index, 0);
    TFmxObject::FreeReleased();
}

TEST(Group, NestedGroupsRefitTheOuterGroup)
{
    TKRVCanvas canvas;
    std::vector<TKRVObject*> inner{Shape(canvas, nullptr, QRectF(0, 0, 10, 10)),
                                   Shape(canvas, nullptr, QRectF(20, 0, 10, 10))};
    canvas.GroupObjects(inner);
    // inner[0] is now the inner group, not the first shape.
    std::vector<TKRVObject*> outer{inner[0], Shape(canvas, nullptr, QRectF(0, 50, 10, 10))};
    canvas.GroupObjects(outer);
    auto* og = static_cast<TKRVGroup*>(outer[0]);
    EXPECT_EQ(og->Size(), QSizeF(30, 60));
    auto* ig = static_cast<TKRVGroup*>(inner[0]);
    EXPECT_EQ(canvas.FindObjectGroup(ig->Controls()[0]), ig);
    // The inner group now spans x from -40 to 30. Refitting it alone must also widen the outer
    // group from 30 to 70.
    ig->Controls()[0]->SetPosition(QPointF(-40, 0));
    ig->UpdateSize();
    EXPECT_EQ(og->Size(), QSizeF(70, 60));
}
