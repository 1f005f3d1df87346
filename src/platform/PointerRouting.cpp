/*
 * Routes pointer input from a view to the controls of one tree and keeps two pieces of state
 * between events: the hovered and the captured control. Press, Move and Release pick a receiver,
 * either the captured control or the hit found by Find, and hand it to Deliver, which fills in the
 * local point and calls the control, whose default methods pass the event on to its optional
 * handlers. Both pointers are raw, so a list of living routers lets a dying control be wiped from
 * each of them, and InTree guards against controls that live on but have left the tree. Handlers
 * may change capture, hover or the tree while an event is on its way, so state is stored before
 * they run.
 */
#include "platform/PointerRouting.h"

#include <algorithm>
#include <vector>

namespace {
// The header declares Deliver with a plain int, so these values stay private to this unit; Deliver
// treats a value other than kDown and kMove as a release.
enum EventKind { kDown, kMove, kUp };

// Routers alive on the main thread; a destroyed control is forgotten by each.
std::vector<TPointerRouter*>& Routers()
{
    // Built on first use, so a router that is itself a static object can register during start-up.
    // The list is then complete before that router's constructor ends, and so it is also destroyed
    // after the router. The pointers are not owned.
    static std::vector<TPointerRouter*> routers;
    return routers;
}
} // namespace

// ------------------------------------------------------------ TControl side

TPointerHandlers& TControl::PointerHandlers()
{
    // Allocated on the first request only, so a control without handlers costs one null pointer.
    // The event methods below test the pointer themselves instead of calling this, which would
    // allocate for each control the pointer passes over.
    if (!pointerHandlers_)
        pointerHandlers_ = std::make_unique<TPointerHandlers>();
    return *pointerHandlers_;
}

void TControl::PointerDown(const TPointerEvent& e)
{
    // Both tests are needed: the handler set may not exist, and a set made for another event
    // leaves this function empty, and calling an empty std::function throws.
    if (pointerHandlers_ && pointerHandlers_->OnPointerDown)
        pointerHandlers_->OnPointerDown(*this, e);
}

void TControl::PointerMove(const TPointerEvent& e)
{
    if (pointerHandlers_ && pointerHandlers_->OnPointerMove)
        pointerHandlers_->OnPointerMove(*this, e);
}

void TControl::PointerUp(const TPointerEvent& e)
{
    if (pointerHandlers_ && pointerHandlers_->OnPointerUp)
        pointerHandlers_->OnPointerUp(*this, e);
}

void TControl::PointerEnter()
{
    if (pointerHandlers_ && pointerHandlers_->OnPointerEnter)
        pointerHandlers_->OnPointerEnter(*this);
}

void TControl::PointerLeave()
{
    if (pointerHandlers_ && pointerHandlers_->OnPointerLeave)
        pointerHandlers_->OnPointerLeave(*this);
}

// ------------------------------------------------------------------ router

TPointerRouter::TPointerRouter(TControl* root) : root_(root)
{
    // The object's address is stored, so a router must stay where it was made; the deleted copy
    // operations in the class see to that.
    Routers().push_back(this);
}

TPointerRouter::~TPointerRouter()
{
    auto& all = Routers();
    // Without this, the next ControlDestroyed would write through a pointer to a dead router.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Clears the control from each router, as one control may be hovered in one and captured in
// another. No PointerLeave is sent, since the control is already being torn down. Once the root is
// gone, Target finds nothing and InTree is false for each control, so the router stays usable but
// delivers nothing.
void TPointerRouter::ControlDestroyed(TControl* control)
{
    for (TPointerRouter* r : Routers()) {
        if (r->hovered_ == control)
            r->hovered_ = nullptr;
        if (r->captured_ == control)
            r->captured_ = nullptr;
        if (r->root_ == control)
            r->root_ = nullptr;
    }
}

TControl* TPointerRouter::Target(const QPointF& absolute) const
{
    return root_ ? Find(root_, absolute) : nullptr;
}

// Children first, topmost first; a control that clips its children hides
// them outside its own area.
TControl* TPointerRouter::Find(TControl* c, const QPointF& absolute) const
{
    // A hidden or disabled control takes its whole subtree out of the search, even children that
    // are themselves visible and enabled.
    if (!c->Visible() || !c->Enabled())
        return nullptr;
    // Controls that take no pointer events and clip nothing (document
    // objects) are passed through without testing their own area.
    const bool takes = c->HitTest() && c->TakesPointer();
    // The point test is skipped when its answer would not matter. A control that takes nothing and
    // does not clip gets false here, yet its children are still searched below. A clipping control
    // is tested even if it takes nothing, because its area decides whether its children can be
    // hit.
    const bool inside = (takes || c->ClipChildren()) && c->PointInObject(absolute);
    // Without clipping, children may stick out of their parent, so they are searched even when the
    // point misses the parent. For example, a child at x 90 to 130 in a parent 100 wide is hit at
    // x 120, unless the parent clips.
    if (!c->ClipChildren() || inside) {
        const auto& children = c->Children();
        // Runs backwards because the last child is the topmost. A child that is not a control is
        // skipped together with what lies below it, and the first hit ends the search.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (TControl* child = (*it)->AsControl())
                if (TControl* hit = Find(child, absolute))
                    return hit;
    }
    return (inside && takes) ? c : nullptr;
}

// Accepts null, so callers need not test first. The control must still be alive, because its root
// is read; ControlDestroyed clears the stored pointers to keep that true. A control taken out of
// the tree but not freed has another root and is refused.
bool TPointerRouter::InTree(TControl* c) const
{
    return c && root_ && c->Root() == root_;
}

void TPointerRouter::Track(TControl* c)
{
    // Marks the control as one that a router may point to. Nothing in this unit takes the mark off
    // again, so it means "was once hovered or captured", not "is now".
    if (c)
        c->pointerTracked_ = true;
}

void TPointerRouter::SetCapture(TControl* control)
{
    // Marked before it is stored, so no router holds an unmarked capture. Null is accepted and
    // gives the capture up. Membership in the tree is not checked here but when the capture is
    // used.
    Track(control);
    captured_ = control;
}

void TPointerRouter::SetHovered(TControl* c)
{
    if (c == hovered_)
        return;
    // The new control is stored before any handler runs, so a handler that asks for Hovered() or
    // causes another change of hover sees the current state, not the old one.
    TControl* old = hovered_;
    hovered_ = c;
    Track(c);
    if (old && InTree(old))
        old->PointerLeave();
    // The leave handler may have moved the hover on or destroyed the new control. If leaving A
    // destroys B, ControlDestroyed sets hovered_ to null and B is not touched; if it moved the
    // hover to C, B gets no enter. The comparison with hovered_ must come before InTree, which
    // reads the control.
    if (hovered_ && hovered_ == c && InTree(c))
        c->PointerEnter();
}

void TPointerRouter::Deliver(TControl* c, int kind, const TPointerEvent& event)
{
    // The last check before a handler runs: a receiver that left the tree since it was chosen, for
    // example during an enter or leave handler, gets nothing.
    if (!InTree(c))
        return;
    TPointerEvent e = event;
    // The local point depends on the receiver, so it is worked out here on a copy; the callers
    // leave Local empty. The control is not used after its handler returns, so a handler may
    // destroy it.
    e.Local = c->AbsoluteToLocal(e.Absolute);
    switch (kind) {
    case kDown:
        c->PointerDown(e);
        break;
    case kMove:
        c->PointerMove(e);
        break;
    default:
        c->PointerUp(e);
        break;
    }
}

void TPointerRouter::Press(const QPointF& absolute, Qt::MouseButton button, Qt::MouseButtons buttons,
                           Qt::KeyboardModifiers modifiers, bool doubleClick)
{
    // A second button pressed during a drag goes to the control that holds the capture, wherever
    // the pointer is. A capture that has left the tree is passed over in favour of a fresh search.
    TControl* target = (captured_ && InTree(captured_)) ? captured_ : Target(absolute);
    // The hover is brought up to date first, so a control hears PointerEnter before its first
    // PointerDown even when no move came before the press, as with touch input.
    if (!captured_)
        SetHovered(target);
    if (!target)
        return;
    // Captured before delivery, so the handler has the last word: it can call ReleaseCapture or
    // hand the capture to another control, and that choice is not overwritten. A press that hits
    // nothing has returned above and captures nothing.
    SetCapture(target);
    Deliver(target, kDown, TPointerEvent{absolute, {}, button, buttons, modifiers, doubleClick});
}

void TPointerRouter::Move(const QPointF& absolute, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    const TPointerEvent e{absolute, {}, Qt::NoButton, buttons, modifiers, false};
    // A capture outside the tree is dropped here, so this same move already goes on as an ordinary
    // hover instead of being swallowed.
    if (captured_ && !InTree(captured_))
        captured_ = nullptr;
    // During a capture the hover stays frozen: dragging over other controls sends them neither
    // enter nor leave. Release makes up for it.
    if (captured_) {
        Deliver(captured_, kMove, e);
        return;
    }
    TControl* target = Target(absolute);
    SetHovered(target);
    if (target)
        Deliver(target, kMove, e);
}

void TPointerRouter::Release(const QPointF& absolute, Qt::MouseButton button, Qt::MouseButtons buttons,
                             Qt::KeyboardModifiers modifiers)
{
    // Chosen before the capture is cleared, so the control that got the press also gets the
    // matching release, even when the pointer is by then over something else.
    TControl* target = (captured_ && InTree(captured_)) ? captured_ : Target(absolute);
    // The buttons are those still held. With left and right down, releasing right leaves left in
    // the set and the capture stays; releasing left then empties the set and ends it. It ends
    // before the delivery, so a capture set by the release handler is kept.
    if (buttons == Qt::NoButton)
        captured_ = nullptr;
    if (target)
        Deliver(target, kUp, TPointerEvent{absolute, {}, button, buttons, modifiers, false});
    // Searched again instead of reusing the target, which may be the former capture, and the
    // handler may have changed or destroyed controls. This sends the leave and enter that were
    // held back during the drag.
    if (!captured_)
        SetHovered(Target(absolute));
}

void TPointerRouter::Leave()
{
    // When a drag goes beyond the view, the hover is kept, and the release that ends the capture
    // sorts it out.
    if (!captured_)
        SetHovered(nullptr);
}

TCursor TPointerRouter::Cursor() const
{
    // Follows the capture first, so the cursor does not flicker while a drag crosses other
    // controls. Either pointer may refer to a control outside the tree, which is then ignored.
    TControl* c = (captured_ && InTree(captured_)) ? captured_ : (InTree(hovered_) ? hovered_ : nullptr);
    // crDefault means "not set here, ask the parent", so a control cannot use it to override a
    // cursor that a parent names.
    for (; c; c = c->ParentControl())
        if (c->Cursor() != crDefault)
            return c->Cursor();
    return crDefault;
}
