/*
 * Drives a pointer router over a small tree of controls and checks which control receives each
 * event. The handlers of the tree append to one shared log, so a test can compare the order of
 * events across controls as well as the router's target, capture, hover and cursor. Positions are
 * given in the root's coordinates, and each test builds its own tree before the router that points
 * at it.
 */
#include "platform/PointerRouting.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {
// A tree of controls whose pointer events are written into one log.
struct TRoutingTree {
    TRoutingTree()
    {
        root.SetSize(200, 200);
        a = Add(&root, QRectF(10, 10, 100, 100), "a");
        b = Add(a, QRectF(20, 20, 30, 30), "b");
        // Added after a and covering the whole root, so a hit on a or b has to pass through it. It
        // is not given to Listen, which keeps its name out of the log.
        passive = new TControl();
        passive->SetParent(&root);
        passive->SetBounds(0, 0, 200, 200); // takes no pointer events: transparent
        Listen(&root, "root");
    }
    TControl* Add(TControl* parent, QRectF r, const char* name)
    {
        auto* c = new TControl();
        c->SetParent(parent);
        c->SetBoundsRect(r);
        Listen(c, name);
        return c;
    }
    // The handlers keep a pointer to this tree, so it must stay where it was built; the name is
    // copied into each one.
    void Listen(TControl* c, std::string name)
    {
        TPointerHandlers& h = c->PointerHandlers();
        h.OnPointerDown = [this, name](TControl&, const TPointerEvent& e) {
            log.push_back("down " + name);
            lastLocal = e.Local;
        };
        h.OnPointerMove = [this, name](TControl&, const TPointerEvent&) { log.push_back("move " + name); };
        h.OnPointerUp = [this, name](TControl&, const TPointerEvent&) { log.push_back("up " + name); };
        h.OnPointerEnter = [this, name](TControl&) { log.push_back("enter " + name); };
        h.OnPointerLeave = [this, name](TControl&) { log.push_back("leave " + name); };
    }
    TControl root;
    TControl* a;
    TControl* b;
    TControl* passive;
    std::vector<std::string> log;
    // Written on a press only, in the coordinates of the control that received it.
    QPointF lastLocal;
};
} // namespace

TEST(PointerRouting, TopmostTakerReceivesAndAPressCapturesUntilRelease)
{
    TRoutingTree t;
    TPointerRouter router(&t.root);
    EXPECT_EQ(router.Target(QPointF(35, 35)), t.b);
    EXPECT_EQ(router.Target(QPointF(15, 15)), t.a);
    EXPECT_EQ(router.Target(QPointF(150, 150)), &t.root);
    t.b->SetHitTest(false);
    EXPECT_EQ(router.Target(QPointF(35, 35)), t.a);
    t.b->SetHitTest(true);

    router.Move(QPointF(35, 35), Qt::NoButton, {});
    router.Press(QPointF(35, 35), Qt::LeftButton, Qt::LeftButton, {});
    // b starts at 10 + 20 = 30 in the root, so 35 becomes 5 on both axes.
    EXPECT_TRUE(t.lastLocal == QPointF(5, 5));
    // The point is outside b, but the held button keeps b the receiver. Leave and enter wait for
    // the release.
    router.Move(QPointF(150, 150), Qt::LeftButton, {});
    router.Release(QPointF(150, 150), Qt::LeftButton, Qt::NoButton, {});
    const std::vector<std::string> expected{"enter b", "move b", "down b", "move b", "up b", "leave b", "enter root"};
    EXPECT_EQ(t.log, expected);
    EXPECT_EQ(router.Captured(), nullptr);
    EXPECT_EQ(router.Hovered(), &t.root);
}

TEST(PointerRouting, CursorsAndTurnedParents)
{
    TRoutingTree t;
    TPointerRouter router(&t.root);
    t.a->SetCursor(crCross);
    router.Move(QPointF(35, 35), Qt::NoButton, {});
    EXPECT_EQ(router.Cursor(), crCross) << "b names none: its parent's";
    t.b->SetCursor(crHandPoint);
    // No move in between: the cursor is looked up when asked for.
    EXPECT_EQ(router.Cursor(), crHandPoint);
    router.Move(QPointF(150, 150), Qt::NoButton, {});
    EXPECT_EQ(router.Cursor(), crDefault);

    // A turned parent: the hit follows its matrix.
    t.a->SetRotationAngle(90);
    // Taken after the turn, so the point lies in b wherever the rotation puts it.
    const QPointF inside = t.b->LocalToAbsolute(QPointF(2, 2));
    EXPECT_EQ(router.Target(inside), t.b);
    // Hiding a takes its child b out of the hit test too.
    t.a->SetVisible(false);
    EXPECT_EQ(router.Target(inside), &t.root);
}

TEST(PointerRouting, AControlDestroyedWhileCapturedIsForgotten)
{
    TRoutingTree t;
    TPointerRouter router(&t.root);
    router.Press(QPointF(35, 35), Qt::LeftButton, Qt::LeftButton, {});
    EXPECT_EQ(router.Captured(), t.b);
    delete t.b;
    EXPECT_EQ(router.Captured(), nullptr);
    EXPECT_EQ(router.Hovered(), nullptr);
    // The button is still held but nothing is captured, so the events go to a, which lay under b.
    router.Move(QPointF(36, 36), Qt::LeftButton, {});
    router.Release(QPointF(36, 36), Qt::LeftButton, Qt::NoButton, {});
    EXPECT_EQ(t.log.back(), "up a");

    // A captured control taken out of the tree gets nothing more.
    router.Press(QPointF(15, 15), Qt::LeftButton, Qt::LeftButton, {});
    // Once detached, a no longer belongs to the tree, so the test deletes it.
    std::unique_ptr<TControl> detached(t.a);
    t.a->SetParent(nullptr);
    const size_t before = t.log.size();
    router.Move(QPointF(16, 16), Qt::LeftButton, {});
    // A "leave a" would make it three entries.
    EXPECT_EQ(t.log.size(), before + 2) << "the root takes over: leave a is not sent to a detached control";
}
