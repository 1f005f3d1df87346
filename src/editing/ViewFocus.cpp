// Keyboard focus of the document view's control tree: the focused control
// (the text of an open in-place editor) gets keys and the input method first.
#include "editing/View.h"

#include "platform/KeyboardFocus.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>

void TfrmVIEW::CreateKeyboardFocus()
{
    focus_ = std::make_unique<TKeyboardFocus>(view_.get());
    focus_->OnFocusChanged = [this] {
        const bool input = focus_->AcceptsInputMethod();
        setAttribute(Qt::WA_InputMethodEnabled, input);
        if (focus_->Focused()) {
            // The view's window comes to the front and the view takes the keys.
            if (window() && !window()->isActiveWindow())
                window()->activateWindow();
            if (!hasFocus())
                setFocus(Qt::OtherFocusReason);
        }
        if (hasFocus())
            QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImQueryAll);
    };
    focus_->OnInputMethodUpdate = [this] {
        if (hasFocus())
            QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
    };
}

bool TfrmVIEW::event(QEvent* e)
{
    if (e->type() == QEvent::KeyPress && focus_ && focus_->Focused()) {
        // Tab and Shift+Tab would move the window's focus on before they
        // reach keyPressEvent (QWidget::event), and so would every key
        // typed after them. While a control of the view has the keyboard
        // focus (an open text editor) they are its keys like any other, and
        // what it leaves stays with the view: the focus never leaves an
        // open editor by a key.
        auto* key = static_cast<QKeyEvent*>(e);
        const bool focusKey = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (focusKey) {
            keyPressEvent(key);
            key->accept();
            return true;
        }
    }
    if (e->type() == QEvent::ShortcutOverride && focus_) {
        // The keys the focused control takes are not the window's shortcuts.
        bool taken = false;
        Guarded([&] { taken = focus_->ShortcutOverride(*static_cast<QKeyEvent*>(e)); });
        if (taken) {
            e->accept();
            return true;
        }
    }
    return QWidget::event(e);
}

void TfrmVIEW::inputMethodEvent(QInputMethodEvent* e)
{
    bool taken = false;
    Guarded([&] { taken = focus_ && focus_->InputMethod(*e); });
    if (taken)
        e->accept();
    else
        QWidget::inputMethodEvent(e);
}

QVariant TfrmVIEW::inputMethodQuery(Qt::InputMethodQuery query) const
{
    QVariant answer;
    if (focus_) {
        try {
            answer = focus_->InputMethodQuery(query);
        } catch (...) {
            answer = QVariant();
        }
    }
    // The tree's root is the area, which lies at the view's top-left corner.
    return answer.isValid() ? answer : QWidget::inputMethodQuery(query);
}
