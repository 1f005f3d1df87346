/*
 * Finds the focus that serves a control by climbing to the root of its tree and searching a shared
 * list of live focuses, which the constructor and destructor keep up to date. Key events start at
 * the focused control and climb its parents until one takes them, while input-method events go to
 * the focused control alone. Focused() checks the stored pointer against the tree, so a control
 * that was moved out counts as unfocused. Focus changes, key presses and input-method events
 * restart one timer, which flips the caret phase.
 */
#include "platform/KeyboardFocus.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QStyleHints>
#include <algorithm>
#include <vector>

namespace {
// Focuses alive on the main thread; a destroyed control is forgotten by each.
std::vector<TKeyboardFocus*>& Focuses()
{
    static std::vector<TKeyboardFocus*> focuses;
    return focuses;
}

bool IsRect(Qt::InputMethodQuery query)
{
    return query == Qt::ImCursorRectangle || query == Qt::ImAnchorRectangle || query == Qt::ImInputItemClipRectangle;
}
} // namespace

// ------------------------------------------------------------ TControl side

bool TControl::SetFocus()
{
    TKeyboardFocus* focus = TKeyboardFocus::Of(this);
    return focus && focus->SetFocused(this);
}

void TControl::ResetFocus()
{
    TKeyboardFocus* focus = TKeyboardFocus::Of(this);
    if (!focus)
        return;
    // Climbs from the focused control, so a container also drops the focus of a control inside it.
    for (TControl* c = focus->Focused(); c; c = c->ParentControl())
        if (c == this) {
            focus->SetFocused(nullptr);
            return;
        }
}

bool TControl::IsFocused() const
{
    const TKeyboardFocus* focus = TKeyboardFocus::Of(this);
    return focus && focus->Focused() == this;
}

QVariant TControl::InputMethodQuery(Qt::InputMethodQuery) const
{
    return QVariant();
}

// -------------------------------------------------------------------- focus

TKeyboardFocus::TKeyboardFocus(TControl* root) : root_(root)
{
    Focuses().push_back(this);
    if (root_)
        root_->focusTracked_ = true;
    QObject::connect(&blink_, &QTimer::timeout, [this] { BlinkStep(); });
}

TKeyboardFocus::~TKeyboardFocus()
{
    blink_.stop();
    auto& all = Focuses();
    // Once off the list, this focus can no longer be found by Of or ControlDestroyed.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

TKeyboardFocus* TKeyboardFocus::Of(const TControl* control)
{
    if (!control)
        return nullptr;
    const TControl* root = control;
    while (TControl* p = root->ParentControl())
        root = p;
    for (TKeyboardFocus* f : Focuses())
        if (f->root_ == root)
            return f;
    return nullptr;
}

void TKeyboardFocus::ControlDestroyed(TControl* control)
{
    for (TKeyboardFocus* f : Focuses()) {
        if (f->focused_ == control) {
            // Cleared before UpdateBlink, which then leaves the timer stopped. The dying control
            // gets no FocusExit, and OnFocusChanged is not called.
            f->focused_ = nullptr;
            f->UpdateBlink();
        }
        if (f->root_ == control)
            f->root_ = nullptr;
    }
}

bool TKeyboardFocus::InTree(const TControl* c) const
{
    if (!c || !root_)
        return false;
    const TControl* top = c;
    while (TControl* p = top->ParentControl())
        top = p;
    return top == root_;
}

TControl* TKeyboardFocus::Focused() const
{
    // The pointer is hidden, not cleared, when the control is outside the tree.
    return InTree(focused_) ? focused_ : nullptr;
}

bool TKeyboardFocus::SetFocused(TControl* control)
{
    // A refused control leaves the present focus as it was.
    if (control && (!InTree(control) || !control->CanFocus()))
        return false;
    TControl* old = Focused();
    if (control == old) {
        // When both are null this still drops a stored control that has left the tree.
        focused_ = control;
        return control != nullptr;
    }
    // Stored before FocusExit, so the handler sees the new focus and a further change made there
    // can be noticed.
    focused_ = control;
    if (control)
        control->focusTracked_ = true;
    if (old)
        old->FocusExit();
    // The exit handler may have moved the focus on.
    if (control && focused_ == control)
        control->FocusEnter();
    caretShown_ = true;
    UpdateBlink();
    if (old)
        old->Repaint();
    if (OnFocusChanged)
        OnFocusChanged();
    // Asked afresh, since the handlers called above may have moved the focus again.
    return Focused() == control && control;
}

bool TKeyboardFocus::KeyPress(QKeyEvent& e)
{
    TControl* c = Focused();
    if (!c || !c->Visible() || !c->AbsoluteEnabled())
        return false;
    // Comes before delivery, so the caret shows even after a key that nobody takes.
    RestartCaret();
    // Up the parents: an editor around its text control may take what the
    // text control leaves.
    for (; c; c = c->ParentControl())
        if (c->KeyDown(e))
            return true;
    return false;
}

bool TKeyboardFocus::KeyRelease(QKeyEvent& e)
{
    TControl* c = Focused();
    if (!c || !c->Visible() || !c->AbsoluteEnabled())
        return false;
    for (; c; c = c->ParentControl())
        if (c->KeyUp(e))
            return true;
    return false;
}

bool TKeyboardFocus::InputMethod(QInputMethodEvent& e)
{
    TControl* c = Focused();
    if (!c || !c->AcceptsInputMethod())
        return false;
    RestartCaret();
    return c->InputMethodEvent(e);
}

bool TKeyboardFocus::ShortcutOverride(const QKeyEvent& e) const
{
    TControl* c = Focused();
    return c && c->Visible() && c->AbsoluteEnabled() && c->TakesShortcut(e);
}

bool TKeyboardFocus::AcceptsInputMethod() const
{
    TControl* c = Focused();
    return c && c->AcceptsInputMethod();
}

QVariant TKeyboardFocus::InputMethodQuery(Qt::InputMethodQuery query) const
{
    TControl* c = Focused();
    if (!c)
        return QVariant();
    // Answered here, because the default TControl::InputMethodQuery gives an invalid answer.
    if (query == Qt::ImEnabled)
        return c->AcceptsInputMethod();
    const QVariant answer = c->InputMethodQuery(query);
    if (!answer.isValid())
        return answer;
    // Root coordinates: the rectangle the turned and scaled one covers.
    const QTransform m = c->AbsoluteMatrix();
    if (IsRect(query))
        return m.mapRect(answer.toRectF());
    // These are offsets into the text, not places, so the matrix must not touch them.
    if (query == Qt::ImCursorPosition || query == Qt::ImAnchorPosition)
        return answer;
    if (answer.typeId() == QMetaType::QPointF)
        return m.map(answer.toPointF());
    return answer;
}

void TKeyboardFocus::InputMethodChangedFor(const TControl* control)
{
    TKeyboardFocus* f = Of(control);
    if (f && f->Focused() == control && f->OnInputMethodUpdate)
        f->OnInputMethodUpdate();
}

// -------------------------------------------------------------------- caret

bool TKeyboardFocus::CaretShownFor(const TControl* control)
{
    const TKeyboardFocus* f = Of(control);
    return f && f->Focused() == control && f->caretShown_;
}

void TKeyboardFocus::RestartCaret()
{
    const bool wasHidden = !caretShown_;
    caretShown_ = true;
    UpdateBlink();
    if (wasHidden)
        if (TControl* c = Focused())
            c->Repaint();
}

void TKeyboardFocus::UpdateBlink()
{
    const int flash = QGuiApplication::styleHints() ? QGuiApplication::styleHints()->cursorFlashTime() : 1000;
    blink_.stop();
    // The flash time covers one shown and one hidden phase: 1000 ms gives a step every 500 ms.
    // With zero or less the timer stays off and the caret does not blink.
    if (focused_ && flash > 0) {
        blink_.setInterval(flash / 2);
        blink_.start();
    }
}

void TKeyboardFocus::BlinkStep()
{
    TControl* c = Focused();
    // A control can leave the tree without a call to this focus, so the timer stops itself here.
    if (!c) {
        blink_.stop();
        return;
    }
    caretShown_ = !caretShown_;
    c->Repaint();
}
