#pragma once
// The modifier keys of the editing view on Linux, as one table of gestures
// and outcomes that the view, the handles, the keyboard editing, the picture
// editor and the shell's shortcuts all read.
//
// Command is Ctrl and Option is Alt. Where a gesture reads "Ctrl" with no
// Command meaning (wheel zoom and rotation, arrow steps of 5, the pan cursor,
// the magnetic test) it is Ctrl as well. Where Command and Ctrl would mean
// different things, Command wins: Ctrl + left button pans, and the context
// menu comes from the right button, the Menu key, Shift+F10 and F12, never
// from a Ctrl-click.
#include <Qt>
#include <cstdint>
#include <vector>

enum TShiftFlag : uint16_t {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64,
};
using TShiftState = uint16_t;
constexpr TShiftState ssKeys = ssShift | ssAlt | ssCtrl;

TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = {}, bool doubleClick = false);

// The keys that stand for Command and Option (a Mac keyboard's) in shortcuts.
constexpr Qt::KeyboardModifier CommandModifier = Qt::ControlModifier;
constexpr Qt::KeyboardModifier OptionModifier = Qt::AltModifier;

enum class TGesture {
    PressOnObject,         // left button on an object
    PressOnBackground,     // left button on an empty spot, scroll bars shown
    PressOnBackgroundSlippy, // left button on an empty spot, scroll bars hidden
    ButtonRelease,         // a button comes up (key: the button)
    Key,                   // a key goes down (key: the Qt key)
    Wheel,
    ArrowKey,
    MoveDrag,              // dragging the selection
    HandleDrag,            // dragging a handle (several outcomes apply at once)
};

enum class TGestureOutcome {
    None,
    Select,
    ToggleSelect,
    AsBackground,
    RubberBand,
    Pan,
    ClearSelection,
    ContextMenu,
    PanCursor,
    WheelRotate,
    WheelZoom,
    WheelScrollVertical,
    WheelScrollHorizontal,
    ArrowRotate,
    ArrowMoveEdge,
    ArrowGrow,
    ArrowMoveFast,
    ArrowMove,
    SnapToTargets,
    NoSnap,
    Magnetic,
    KeepProportions,
    AngleSteps15,
    SymmetricResize,
    PointerAngleSteps,
};

struct TModifierRule {
    TGesture Gesture;
    // Modifier keys (ssShift, ssAlt, ssCtrl) that must be held.
    TShiftState Keys;
    // Exact: no other modifier key may be held.
    bool Exact;
    // For ButtonRelease a Qt::MouseButton, for Key a Qt::Key; 0 = any.
    int Key;
    TGestureOutcome Outcome;
};

// The table, in the order in which the rows of one gesture are tried.
const std::vector<TModifierRule>& ModifierTable();

// The first row of the gesture that matches; None when no row does.
TGestureOutcome ResolveGesture(TGesture gesture, TShiftState state, int key = 0);
// Whether any row of the gesture with that outcome matches (for gestures,
// like a handle drag, where several outcomes apply together).
bool GestureHas(TGesture gesture, TGestureOutcome outcome, TShiftState state, int key = 0);
