/*
 * Turns Qt's modifier and button flags into one bit set, then looks up what a gesture means with
 * those keys held. The rules sit in one ordered table that both lookups scan from the top:
 * ResolveGesture takes the first row that fits, while GestureHas asks whether some fitting row
 * gives a certain outcome. Row order therefore decides the first and has no effect on the second.
 */
#include "editing/ModifierTable.h"

TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, bool doubleClick)
{
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= ssShift;
    if (modifiers & Qt::AltModifier)
        s |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        s |= ssCtrl;
    if (buttons & Qt::LeftButton)
        s |= ssLeft;
    if (buttons & Qt::RightButton)
        s |= ssRight;
    if (buttons & Qt::MiddleButton)
        s |= ssMiddle;
    if (doubleClick)
        s |= ssDouble;
    return s;
}

const std::vector<TModifierRule>& ModifierTable()
{
    using G = TGesture;
    using O = TGestureOutcome;
    // Within a gesture, rows asking for more keys must stand above looser ones. Ctrl+Shift on an
    // object fits both of the first two rows and gives AsBackground; a wheel turn with Shift alone
    // falls through to WheelScrollHorizontal. The three Shift rows of HandleDrag share one
    // condition, so ResolveGesture stops at SnapToTargets and the other two are found only through
    // GestureHas.
    static const std::vector<TModifierRule> table{
        // A press with Ctrl (Command on a Mac keyboard) treats an object as background.
        {G::PressOnObject, ssCtrl, false, 0, O::AsBackground},
        {G::PressOnObject, ssShift, false, 0, O::ToggleSelect},
        {G::PressOnObject, 0, false, 0, O::Select},

        {G::PressOnBackground, 0, true, 0, O::RubberBand},
        {G::PressOnBackground, ssShift, true, 0, O::RubberBand},
        {G::PressOnBackground, ssCtrl, true, 0, O::Pan},
        {G::PressOnBackground, 0, false, 0, O::ClearSelection},

        {G::PressOnBackgroundSlippy, ssShift, true, 0, O::RubberBand},
        {G::PressOnBackgroundSlippy, 0, true, 0, O::Pan},
        {G::PressOnBackgroundSlippy, ssCtrl, true, 0, O::Pan},
        {G::PressOnBackgroundSlippy, 0, false, 0, O::ClearSelection},

        // The context menu: the right button with any keys; a Ctrl-click pans instead.
        {G::ButtonRelease, 0, false, Qt::RightButton, O::ContextMenu},
        {G::Key, 0, false, Qt::Key_Menu, O::ContextMenu},
        {G::Key, ssShift, false, Qt::Key_F10, O::ContextMenu},
        {G::Key, 0, false, Qt::Key_F12, O::ContextMenu},
        {G::Key, 0, false, Qt::Key_Control, O::PanCursor},

        {G::Wheel, ssShift | ssCtrl, false, 0, O::WheelRotate},
        {G::Wheel, ssCtrl, false, 0, O::WheelZoom},
        {G::Wheel, 0, true, 0, O::WheelScrollVertical},
        {G::Wheel, 0, false, 0, O::WheelScrollHorizontal},

        {G::ArrowKey, ssAlt | ssCtrl, false, 0, O::ArrowRotate},
        {G::ArrowKey, ssShift | ssCtrl, false, 0, O::ArrowMoveEdge},
        {G::ArrowKey, ssShift, false, 0, O::ArrowGrow},
        {G::ArrowKey, ssCtrl, false, 0, O::ArrowMoveFast},
        {G::ArrowKey, 0, false, 0, O::ArrowMove},

        {G::MoveDrag, ssShift, false, 0, O::SnapToTargets},
        {G::MoveDrag, ssCtrl, false, 0, O::NoSnap},
        {G::MoveDrag, 0, false, 0, O::Magnetic},

        {G::HandleDrag, ssShift, false, 0, O::SnapToTargets},
        {G::HandleDrag, ssShift, false, 0, O::KeepProportions},
        {G::HandleDrag, ssShift, false, 0, O::AngleSteps15},
        {G::HandleDrag, ssCtrl, false, 0, O::SymmetricResize},
        {G::HandleDrag, ssCtrl, false, 0, O::PointerAngleSteps},
    };
    return table;
}

namespace {
bool Matches(const TModifierRule& r, TGesture gesture, TShiftState state, int key)
{
    // A rule whose Key is 0 accepts whatever key or button the caller passes.
    if (r.Gesture != gesture || (r.Key != 0 && r.Key != key))
        return false;
    const TShiftState keys = state & ssKeys;
    // An exact rule refuses extra keys; otherwise the rule's keys must be held and more may be, so
    // Keys 0 without Exact fits every state.
    return r.Exact ? keys == r.Keys : (keys & r.Keys) == r.Keys;
}
} // namespace

TGestureOutcome ResolveGesture(TGesture gesture, TShiftState state, int key)
{
    for (const TModifierRule& r : ModifierTable())
        if (Matches(r, gesture, state, key))
            return r.Outcome;
    // Reached when no row fits, such as a HandleDrag without Shift or Ctrl.
    return TGestureOutcome::None;
}

// Looks past the first fit, so several outcomes can hold at once for the same keys.
bool GestureHas(TGesture gesture, TGestureOutcome outcome, TShiftState state, int key)
{
    for (const TModifierRule& r : ModifierTable())
        if (r.Outcome == outcome && Matches(r, gesture, state, key))
            return true;
    return false;
}
