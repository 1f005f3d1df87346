#pragma once
// Pointer input over a control tree.
//
// The topmost visible, enabled, hit-testable control under the pointer that
// takes pointer events receives press, move and release, and hears when the
// pointer enters and leaves it. A press captures the pointer for the control
// that received it until every button is up; the capture never takes the
// keyboard focus. Controls that take no pointer events (document objects)
// are transparent: the search goes on below them, to their parents.
#include "platform/Control.h"
#include "platform/Cursor.h"

#include <QPointF>
#include <functional>

struct TPointerEvent {
    // The point in the root control's coordinates and in the receiver's.
    QPointF Absolute;
    QPointF Local;
    // The button that was pressed or released (none for moves).
    Qt::MouseButton Button = Qt::NoButton;
    // The buttons held after the event.
    Qt::MouseButtons Buttons;
    Qt::KeyboardModifiers Modifiers;
    bool DoubleClick = false;
};

// Handlers of one control; the sender is the control that receives the event.
struct TPointerHandlers {
    std::function<void(TControl& sender, const TPointerEvent& e)> OnPointerDown;
    std::function<void(TControl& sender, const TPointerEvent& e)> OnPointerMove;
    std::function<void(TControl& sender, const TPointerEvent& e)> OnPointerUp;
    std::function<void(TControl& sender)> OnPointerEnter;
    std::function<void(TControl& sender)> OnPointerLeave;
};

class TPointerRouter {
public:
    explicit TPointerRouter(TControl* root);
    ~TPointerRouter();
    TPointerRouter(const TPointerRouter&) = delete;
    TPointerRouter& operator=(const TPointerRouter&) = delete;

    TControl* Root() const { return root_; }
    // The control that would receive a press at the point (root coordinates).
    TControl* Target(const QPointF& absolute) const;

    void Press(const QPointF& absolute, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers, bool doubleClick = false);
    void Move(const QPointF& absolute, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void Release(const QPointF& absolute, Qt::MouseButton button, Qt::MouseButtons buttons,
                 Qt::KeyboardModifiers modifiers);
    // The pointer left the area that shows the tree.
    void Leave();

    TControl* Hovered() const { return hovered_; }
    TControl* Captured() const { return captured_; }
    // A handler may take the pointer for another control, or give it up.
    void SetCapture(TControl* control);
    void ReleaseCapture() { captured_ = nullptr; }

    // The cursor of the captured control, else of the hovered one: the first
    // control up from it that names a cursor other than crDefault.
    TCursor Cursor() const;

    // Forgets a control that is being destroyed (called by TControl).
    static void ControlDestroyed(TControl* control);

private:
    TControl* Find(TControl* c, const QPointF& absolute) const;
    bool InTree(TControl* c) const;
    void Track(TControl* c);
    void SetHovered(TControl* c);
    void Deliver(TControl* c, int kind, const TPointerEvent& e);

    TControl* root_;
    TControl* hovered_ = nullptr;
    TControl* captured_ = nullptr;
};
