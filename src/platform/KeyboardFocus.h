#pragma once
// Keyboard focus in a control tree.
//
// The widget that shows a tree keeps one TKeyboardFocus for it and hands it
// every key and input-method event first; the focused control (one that
// CanFocus, visible and enabled, in the tree) may take them. The focus also
// answers the input method's questions from the focused control, its
// rectangles mapped through the control's absolute matrix into the root's
// (the widget's) coordinates, and runs the caret's blink: the phase turns at
// half the platform's cursor flash time and starts shown again after every
// key, so a control paints its caret while CaretShown is true.
#include "platform/Control.h"

#include <QTimer>
#include <functional>

class TKeyboardFocus {
public:
    explicit TKeyboardFocus(TControl* root);
    ~TKeyboardFocus();
    TKeyboardFocus(const TKeyboardFocus&) = delete;
    TKeyboardFocus& operator=(const TKeyboardFocus&) = delete;

    TControl* Root() const { return root_; }
    // The focused control; null when there is none, or it left the tree.
    TControl* Focused() const;
    // Focuses a control of the tree that can take the focus (null clears the
    // focus); answers whether the control is focused now.
    bool SetFocused(TControl* control);

    // Delivery to the focused control (and, for keys, up its parents until
    // one takes them); each answers whether the event was taken.
    bool KeyPress(QKeyEvent& e);
    bool KeyRelease(QKeyEvent& e);
    bool InputMethod(QInputMethodEvent& e);
    // Whether the focused control takes the key a shortcut would take.
    bool ShortcutOverride(const QKeyEvent& e) const;
    bool AcceptsInputMethod() const;
    // The focused control's answer in root coordinates; invalid without one.
    QVariant InputMethodQuery(Qt::InputMethodQuery query) const;

    // The caret's blink phase: true while a caret is to be painted.
    bool CaretShown() const { return caretShown_; }
    // Shows the caret and starts its blink over (after keys and clicks).
    void RestartCaret();
    // Whether control holds a focus whose caret is shown now.
    static bool CaretShownFor(const TControl* control);

    // The focus that the control's tree has, or null.
    static TKeyboardFocus* Of(const TControl* control);
    // Forgets a control that is being destroyed (called by TControl).
    static void ControlDestroyed(TControl* control);

    // The focused control changed (the widget takes the keyboard and switches
    // its input method on or off).
    std::function<void()> OnFocusChanged;
    // The focused control's caret or text changed: the widget tells the input
    // method to ask again.
    std::function<void()> OnInputMethodUpdate;
    // Called by a focused control after its caret or text changed.
    static void InputMethodChangedFor(const TControl* control);

private:
    bool InTree(const TControl* c) const;
    void BlinkStep();
    void UpdateBlink();

    TControl* root_;
    TControl* focused_ = nullptr;
    QTimer blink_;
    bool caretShown_ = true;
};
