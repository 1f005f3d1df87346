/*
 * Checks which outcome a gesture has for the modifiers held and the key or button involved. The
 * first test walks a table, converts the Qt modifiers of each row to a shift state and compares
 * the single outcome of ResolveGesture with the expected one. The second covers handle drags,
 * where several outcomes can hold at once, so it asks GestureHas about one outcome at a time. Both
 * work on plain values and need no view or events.
 */
#include "editing/ModifierTable.h"

#include <gtest/gtest.h>

namespace {
// One row of the table. The field key holds a Qt key for key gestures, a mouse button for
// ButtonRelease and 0 in the other rows; what is printed when the row fails.
struct Case {
    TGesture gesture;
    Qt::KeyboardModifiers modifiers;
    int key;
    TGestureOutcome outcome;
    const char* what;
};
} // namespace

TEST(ModifierTable, EveryGestureResolvesAsTheLinuxTableSays)
{
    using G = TGesture;
    using O = TGestureOutcome;
    // A default-constructed flags value is empty, so this means no modifier held.
    const Qt::KeyboardModifiers none;
    // Rows are resolved one by one, so their order doesn't matter. Neighbouring rows pin down what
    // an extra key does: on the background Ctrl pans but Ctrl+Shift clears the selection, while an
    // arrow with Alt+Ctrl still turns when Shift is added.
    const Case cases[] = {
        {G::PressOnObject, none, 0, O::Select, "click selects"},
        {G::PressOnObject, Qt::ShiftModifier, 0, O::ToggleSelect, "Shift-click toggles"},
        {G::PressOnObject, Qt::ControlModifier, 0, O::AsBackground, "Ctrl (Command) click sees the background"},
        {G::PressOnObject, Qt::AltModifier, 0, O::Select, "Alt changes nothing"},
        {G::PressOnBackground, none, 0, O::RubberBand, "drag on the background draws a band"},
        {G::PressOnBackground, Qt::ShiftModifier, 0, O::RubberBand, "Shift too"},
        {G::PressOnBackground, Qt::ControlModifier, 0, O::Pan, "Ctrl + left pans"},
        {G::PressOnBackground, Qt::ControlModifier | Qt::ShiftModifier, 0, O::ClearSelection, "other keys clear"},
        {G::PressOnBackgroundSlippy, none, 0, O::Pan, "slippy canvas pans"},
        {G::PressOnBackgroundSlippy, Qt::ShiftModifier, 0, O::RubberBand, "Shift still draws a band"},
        {G::ButtonRelease, none, Qt::RightButton, O::ContextMenu, "right button: context menu"},
        {G::ButtonRelease, Qt::ControlModifier, Qt::LeftButton, O::None, "Ctrl-click is no context menu"},
        {G::Key, none, Qt::Key_Menu, O::ContextMenu, "Menu key"},
        {G::Key, Qt::ShiftModifier, Qt::Key_F10, O::ContextMenu, "Shift+F10"},
        {G::Key, none, Qt::Key_F10, O::None, "F10 alone is not"},
        {G::Key, none, Qt::Key_F12, O::ContextMenu, "F12"},
        {G::Key, Qt::ControlModifier, Qt::Key_Control, O::PanCursor, "Ctrl shows the pan cursor"},
        {G::Wheel, Qt::ShiftModifier | Qt::ControlModifier, 0, O::WheelRotate, "Shift+Ctrl wheel turns"},
        {G::Wheel, Qt::ControlModifier, 0, O::WheelZoom, "Ctrl wheel zooms"},
        {G::Wheel, none, 0, O::WheelScrollVertical, "plain wheel scrolls down"},
        {G::Wheel, Qt::ShiftModifier, 0, O::WheelScrollHorizontal, "Shift wheel scrolls across"},
        {G::Wheel, Qt::AltModifier, 0, O::WheelScrollHorizontal, "Alt wheel scrolls across"},
        {G::ArrowKey, none, 0, O::ArrowMove, "arrow moves by 1"},
        {G::ArrowKey, Qt::ControlModifier, 0, O::ArrowMoveFast, "Ctrl arrow moves by 5"},
        {G::ArrowKey, Qt::ShiftModifier, 0, O::ArrowGrow, "Shift arrow grows or shrinks"},
        {G::ArrowKey, Qt::ShiftModifier | Qt::ControlModifier, 0, O::ArrowMoveEdge, "Shift+Ctrl moves an edge"},
        {G::ArrowKey, Qt::AltModifier | Qt::ControlModifier, 0, O::ArrowRotate, "Alt+Ctrl turns"},
        {G::ArrowKey, Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier, 0, O::ArrowRotate,
         "Alt+Ctrl first"},
        {G::ArrowKey, Qt::AltModifier, 0, O::ArrowMove, "Alt alone moves"},
        {G::MoveDrag, Qt::ShiftModifier, 0, O::SnapToTargets, "Shift snaps a move"},
        {G::MoveDrag, Qt::ShiftModifier | Qt::ControlModifier, 0, O::SnapToTargets, "also with Ctrl"},
        {G::MoveDrag, Qt::ControlModifier, 0, O::NoSnap, "Ctrl alone: no magnet"},
        {G::MoveDrag, none, 0, O::Magnetic, "no keys: magnetic objects stick"},
    };
    // EXPECT instead of ASSERT lets the remaining rows run after a failure.
    for (const Case& c : cases)
        EXPECT_EQ(ResolveGesture(c.gesture, ShiftStateFromQt(c.modifiers), c.key), c.outcome) << c.what;
}

TEST(ModifierTable, HandleDragsCombineOutcomes)
{
    const TShiftState shift = ShiftStateFromQt(Qt::ShiftModifier);
    const TShiftState ctrl = ShiftStateFromQt(Qt::ControlModifier);
    const TShiftState both = ShiftStateFromQt(Qt::ShiftModifier | Qt::ControlModifier);
    using O = TGestureOutcome;
    // These outcomes depend on Shift alone: Ctrl by itself doesn't bring them, and adding it to
    // Shift doesn't take them away.
    for (O o : {O::SnapToTargets, O::KeepProportions, O::AngleSteps15}) {
        EXPECT_TRUE(GestureHas(TGesture::HandleDrag, o, shift));
        EXPECT_FALSE(GestureHas(TGesture::HandleDrag, o, ctrl));
        EXPECT_TRUE(GestureHas(TGesture::HandleDrag, o, both));
    }
    // The outcomes of Ctrl are checked with each key by itself; the combination is not tested for
    // them.
    for (O o : {O::SymmetricResize, O::PointerAngleSteps}) {
        EXPECT_TRUE(GestureHas(TGesture::HandleDrag, o, ctrl));
        EXPECT_FALSE(GestureHas(TGesture::HandleDrag, o, shift));
    }
    // The table above names Ctrl and Alt directly, so its rows describe the command and option
    // keys only while these constants hold.
    EXPECT_EQ(CommandModifier, Qt::ControlModifier);
    EXPECT_EQ(OptionModifier, Qt::AltModifier);
}
