// Keys, pointer and input method of the rich-text editor.
#include "platform/Canvas.h"
#include "platform/PointerRouting.h"
#include "platform/richtext/HtEditTransaction.h"
#include "platform/richtext/HtStyle.h"

#include "platform/KeyboardFocus.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>

// Returns true when the key was used, even if it changed nothing, and false to let the caller pass
// it on.
bool THtmlEditor::KeyPress(int key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool alt = modifiers & Qt::AltModifier;
    switch (key) {
    case Qt::Key_Left:
        MoveCaret(ctrl ? cmWordLeft : cmLeft, shift);
        return true;
    case Qt::Key_Right:
        MoveCaret(ctrl ? cmWordRight : cmRight, shift);
        return true;
    case Qt::Key_Up:
        MoveCaret(cmUp, shift);
        return true;
    case Qt::Key_Down:
        MoveCaret(cmDown, shift);
        return true;
    case Qt::Key_Home:
        MoveCaret(ctrl ? cmDocStart : cmLineStart, shift);
        return true;
    case Qt::Key_End:
        MoveCaret(ctrl ? cmDocEnd : cmLineEnd, shift);
        return true;
    case Qt::Key_Backspace:
        DeleteBackward();
        return true;
    case Qt::Key_Delete:
        if (shift)
            CutSelectiontoClipboard();
        else
            DeleteForward();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (shift)
            InsertLineBreak();
        else
            InsertParagraph();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // Without wantTabs_ the key is refused, so it stays free for others, such as moving the
        // focus.
        if (!wantTabs_)
            return false;
        // In a table Tab goes to the next cell, Shift+Tab to the one before.
        TTableCell* cell = CaretCell();
        // Outside a table Tab is still swallowed and does nothing.
        if (!cell || !cell->Table())
            return true;
        std::vector<TTableCell*> cells = cell->Table()->Cells();
        auto it = std::find(cells.begin(), cells.end(), cell);
        const bool back = shift || key == Qt::Key_Backtab;
        // The first and last cell are the limits: there is no wrapping round, and the caret stays
        // where it is.
        if (it != cells.end() && (back ? it != cells.begin() : it + 1 != cells.end())) {
            selection_.Clear();
            CarettoStartof(back ? *(it - 1) : *(it + 1));
        }
        return true;
    }
    default:
        break;
    }
    // Ctrl together with Alt is let through to the text test below, because AltGr on some
    // keyboards arrives as this pair and produces ordinary characters.
    if (ctrl && !alt) {
        switch (key) {
        case Qt::Key_Z:
            if (shift)
                Redo();
            else
                Undo();
            return true;
        case Qt::Key_Y:
            Redo();
            return true;
        case Qt::Key_A:
            SelectAll();
            return true;
        case Qt::Key_C:
            CopySelectiontoClipboard();
            return true;
        case Qt::Key_X:
            CutSelectiontoClipboard();
            return true;
        case Qt::Key_V:
            PastefromClipboard();
            return true;
        default:
            // Other Ctrl combinations end here, so their text is not typed into the document.
            return false;
        }
    }
    if (key == Qt::Key_Insert && shift) {
        PastefromClipboard();
        return true;
    }
    // Control characters are kept out. Surrogates are let in because a character beyond the 16-bit
    // range starts with one, which does not count as printable by itself.
    if (!text.isEmpty() && !text.at(0).isNull() && (text.at(0).isPrint() || text.at(0).isSurrogate())) {
        InsertText(text);
        return true;
    }
    return false;
}

bool THtmlEditor::KeyDown(QKeyEvent& e)
{
    if (!KeyPress(e.key(), e.text(), e.modifiers()))
        return false;
    // Restarted only after a key that was used.
    if (TKeyboardFocus* focus = TKeyboardFocus::Of(this))
        focus->RestartCaret();
    return true;
}

bool THtmlEditor::TakesShortcut(const QKeyEvent& e) const
{
    // Shift and the keypad flag are ignored, so Shift with an arrow and Ctrl+Shift+Z count as the
    // editor's keys too. Combinations with Alt are not claimed.
    const Qt::KeyboardModifiers mods = e.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    switch (e.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return mods == Qt::NoModifier || mods == Qt::ControlModifier;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return wantTabs_;
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X:
    case Qt::Key_Y:
    case Qt::Key_Z:
        return mods == Qt::ControlModifier;
    default:
        return false;
    }
}

bool THtmlEditor::InputMethodEvent(QInputMethodEvent& event)
{
    // The committed text goes in before the new composition is stored, since one event can finish
    // a word and begin the next.
    if (!event.commitString().isEmpty())
        InsertText(event.commitString());
    preedit_ = event.preeditString();
    Repaint();
    // An empty composition means that it has ended or been committed, so the input method is told
    // to ask for the caret and the text again.
    if (preedit_.isEmpty()) {
        if (OnInputMethodUpdate)
            OnInputMethodUpdate(this);
        TKeyboardFocus::InputMethodChangedFor(this);
    }
    event.accept();
    return true;
}

QVariant THtmlEditor::InputMethodQuery(Qt::InputMethodQuery query) const
{
    const THtNode* c = Current();
    const QString text = c && c->IsTextNode() ? c->Text() : QString();
    // caretPos_ counts from 1 within a text, while the input method expects offsets from 0:
    // position 1 is reported as 0. The surrounding text is just the caret's own node, so all
    // offsets refer to that node.
    const int cursor = c && c->IsTextNode() ? caretPos_ - 1 : 0;
    switch (query) {
    case Qt::ImEnabled:
        return !readOnly_;
    case Qt::ImCursorRectangle: {
        const int pos = CaretPosition();
        return pos < 0 ? QRectF() : Doc()->CaretRect(pos);
    }
    case Qt::ImFont:
        if (const TBaseElementStyle* s = CurrentStyle())
            return s->Font();
        return QVariant();
    case Qt::ImCursorPosition:
        return cursor;
    case Qt::ImAnchorPosition:
        // An anchor in another node has no offset in the reported text, so the cursor is given
        // instead, as if nothing were selected.
        if (selection_.StartElement() == c && !selection_.IsEmpty())
            return selection_.StartPos - 1;
        return cursor;
    case Qt::ImSurroundingText:
        return text;
    case Qt::ImCurrentSelection:
        return SelectedText();
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    default:
        return QVariant();
    }
}

void THtmlEditor::Paint(TCanvas& canvas)
{
    // The panel is painted first, so the composition lies on top of the document.
    THtPanel::Paint(canvas);
    if (preedit_.isEmpty())
        return;
    // The composition shows at the caret, underlined; it is no part of the text yet.
    const int pos = CaretPosition();
    const TBaseElementStyle* style = CurrentStyle();
    if (pos < 0 || !style)
        return;
    const QRectF r = Doc()->CaretRect(pos);
    QPainter* p = canvas.Painter();
    p->save();
    QFont font = style->Font();
    font.setUnderline(true);
    p->setFont(font);
    p->setPen(QColor::fromRgba(style->TextColor));
    const QFontMetricsF fm(font);
    // The box is as wide as the composition plus 2 and covers the text behind the caret, which is
    // not moved aside during composing.
    const QRectF box(r.left(), r.top(), fm.horizontalAdvance(preedit_) + 2, r.height());
    p->fillRect(box, Qt::white);
    // Drawing at a point places the baseline there, so the descent is taken off the bottom to keep
    // the letters inside the caret's height.
    p->drawText(QPointF(r.left(), r.bottom() - fm.descent()), preedit_);
    p->restore();
}

void THtmlEditor::PointerDown(const TPointerEvent& e)
{
    THtPanel::PointerDown(e);
    if (e.Button != Qt::LeftButton)
        return;
    if (e.DoubleClick) {
        SelectWordAt(e.Local);
        // Dragging is turned off, so a small movement after the double click does not change the
        // selected word.
        dragging_ = false;
        return;
    }
    const int pos = Doc()->HitTest(e.Local);
    if (pos < 0)
        return;
    // With Shift the selection is extended from its present start; otherwise the caret simply
    // moves.
    MoveTo(PointAtPosition(pos), e.Modifiers & Qt::ShiftModifier);
    dragging_ = true;
}

void THtmlEditor::PointerMove(const TPointerEvent& e)
{
    THtPanel::PointerMove(e);
    // The button state is checked as well as the flag, so a release that was not delivered here
    // does not leave the selection following the pointer.
    if (!dragging_ || !(e.Buttons & Qt::LeftButton))
        return;
    const int pos = Doc()->HitTest(e.Local);
    if (pos >= 0)
        MoveTo(PointAtPosition(pos), true);
}

void THtmlEditor::PointerUp(const TPointerEvent& e)
{
    THtPanel::PointerUp(e);
    // The drag ends for the release of any button, and before the handler runs, so the handler
    // sees the finished state.
    dragging_ = false;
    if (OnMouseUp)
        OnMouseUp(this, e);
}
