// The framework grips: a selection point reports drag steps that its handler
// may change; a selection frame resizes by its corner grips within its
// minimum size and proportions, and reports the end of a drag.
#include "platform/PointerRouting.h"
#include "platform/Selection.h"

#include <gtest/gtest.h>

namespace {
void DragWith(TPointerRouter& router, QPointF from, QPointF to)
{
    router.Press(from, Qt::LeftButton, Qt::LeftButton, {});
    router.Move((from + to) / 2, Qt::LeftButton, {});
    router.Move(to, Qt::LeftButton, {});
    router.Release(to, Qt::LeftButton, {}, {});
}
} // namespace

TEST(SelectionPoint, TheHandlerDecidesWhereTheGripGoes)
{
    TControl root;
    root.SetSize(400, 400);
    auto* parent = new TControl();
    parent->SetParent(&root);
    parent->SetBounds(100, 100, 200, 200);
    auto* grip = new TSelectionPoint();
    grip->SetParent(parent);
    grip->SetGripSize(5);
    grip->SetParentBounds(false);
    grip->SetCentre(QPointF(50, 50));
    int steps = 0;
    grip->OnChangeTrack = [&](TSelectionPoint&, float& x, float& y) {
        ++steps;
        y = 50; // a horizontal slider
        x = std::min(x, 120.f);
    };
    TPointerRouter router(&root);
    // Taken 3 units off its centre: the offset is kept.
    DragWith(router, QPointF(153, 150), QPointF(253, 190));
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(grip->Centre(), QPointF(120, 50));
    EXPECT_FALSE(grip->Pressed());

    grip->SetParentBounds(true);
    grip->OnChangeTrack = nullptr;
    DragWith(router, QPointF(220, 150), QPointF(20, 150));
    EXPECT_EQ(grip->Centre(), QPointF(0, 50)) << "kept inside the parent";
}

TEST(SelectionPoint, AFrameResizesByItsCornersWithinItsLimits)
{
    TControl root;
    root.SetSize(400, 400);
    auto* frame = new TSelection();
    frame->SetParent(&root);
    frame->SetBounds(100, 100, 100, 50);
    frame->SetMinSize(20);
    int changes = 0;
    int resizes = 0;
    frame->OnChange = [&](TSelection&) { ++changes; };
    frame->OnResize = [&](TSelection&) { ++resizes; };
    TPointerRouter router(&root);
    DragWith(router, QPointF(200, 150), QPointF(250, 150));
    EXPECT_EQ(frame->BoundsRect(), QRectF(100, 100, 150, 50));
    EXPECT_EQ(changes, 1);
    EXPECT_GE(resizes, 1);

    // The top-left grip dragged past the opposite corner stops at MinSize.
    DragWith(router, QPointF(100, 100), QPointF(390, 390));
    EXPECT_EQ(frame->BoundsRect(), QRectF(230, 130, 20, 20));

    frame->SetBounds(100, 100, 100, 50);
    frame->SetProportional(true);
    DragWith(router, QPointF(200, 150), QPointF(300, 150));
    EXPECT_EQ(frame->BoundsRect(), QRectF(100, 100, 200, 100));

    // Dragging inside moves it, kept inside the parent.
    DragWith(router, QPointF(150, 150), QPointF(450, 150));
    EXPECT_EQ(frame->BoundsRect(), QRectF(200, 100, 200, 100));
}
