/*
 * Edits a QTextDocument through one text cursor and paints it from the document's own layout.
 * ActionOf sorts a key into an action for both TakesShortcut and KeyDown, so the memo claims the
 * same keys it acts on. Edits reach Changed through the document's signal, which repaints, tells
 * the input method and calls OnChange; caret moves raise no such signal, so the code that makes
 * them does the first two itself. The preedit string sits in the layout of the caret's block,
 * outside the text, and is cleared before text is inserted or an undo step runs.
 */
#include "platform/Memo.h"

#include "platform/Canvas.h"
#include "platform/KeyboardFocus.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <cmath>

namespace {
// Qt puts this between paragraphs both in a document's raw text and in a cursor's selected text.
constexpr QChar ParagraphSeparator(0x2029);

// A caret move of the platform's key bindings.
struct TMoveKey {
    QKeySequence::StandardKey key;
    QTextCursor::MoveOperation op;
    bool keepAnchor;
};
// Searched from the top, so if a platform binds one key to two entries, the earlier one wins.
const TMoveKey MoveKeys[] = {
    {QKeySequence::MoveToNextChar, QTextCursor::Right, false},
    {QKeySequence::MoveToPreviousChar, QTextCursor::Left, false},
    {QKeySequence::SelectNextChar, QTextCursor::Right, true},
    {QKeySequence::SelectPreviousChar, QTextCursor::Left, true},
    {QKeySequence::MoveToNextWord, QTextCursor::WordRight, false},
    {QKeySequence::MoveToPreviousWord, QTextCursor::WordLeft, false},
    {QKeySequence::SelectNextWord, QTextCursor::WordRight, true},
    {QKeySequence::SelectPreviousWord, QTextCursor::WordLeft, true},
    {QKeySequence::MoveToNextLine, QTextCursor::Down, false},
    {QKeySequence::MoveToPreviousLine, QTextCursor::Up, false},
    {QKeySequence::SelectNextLine, QTextCursor::Down, true},
    {QKeySequence::SelectPreviousLine, QTextCursor::Up, true},
    {QKeySequence::MoveToStartOfLine, QTextCursor::StartOfLine, false},
    {QKeySequence::MoveToEndOfLine, QTextCursor::EndOfLine, false},
    {QKeySequence::SelectStartOfLine, QTextCursor::StartOfLine, true},
    {QKeySequence::SelectEndOfLine, QTextCursor::EndOfLine, true},
    {QKeySequence::MoveToStartOfBlock, QTextCursor::StartOfBlock, false},
    {QKeySequence::MoveToEndOfBlock, QTextCursor::EndOfBlock, false},
    {QKeySequence::SelectStartOfBlock, QTextCursor::StartOfBlock, true},
    {QKeySequence::SelectEndOfBlock, QTextCursor::EndOfBlock, true},
    {QKeySequence::MoveToStartOfDocument, QTextCursor::Start, false},
    {QKeySequence::MoveToEndOfDocument, QTextCursor::End, false},
    {QKeySequence::SelectStartOfDocument, QTextCursor::Start, true},
    {QKeySequence::SelectEndOfDocument, QTextCursor::End, true},
};

// Text a key types: printable characters and format characters, without
// Ctrl (with Ctrl and Alt together it is AltGr on some keyboards).
bool IsTypedText(const QKeyEvent& e)
{
    const QString text = e.text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    // Tested before the modifiers, so a zero-width joiner passes even when its key combination
    // holds Ctrl.
    if (c.category() == QChar::Other_Format)
        return true;
    // The keypad flag would spoil the exact comparisons below: Ctrl with a keypad key must still
    // count as plain Ctrl.
    const Qt::KeyboardModifiers m = e.modifiers() & ~Qt::KeypadModifier;
    if (m == Qt::ControlModifier || m == (Qt::ShiftModifier | Qt::ControlModifier) || (m & Qt::MetaModifier))
        return false;
    if (c.isPrint() || c.category() == QChar::Other_PrivateUse)
        return true;
    // A character beyond U+FFFF comes as two UTF-16 units, and the first alone is not printable:
    // U+1F600 arrives as D83D DE00.
    return c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate();
}

QString WithParagraphs(QString text)
{
    // The pair must go first; otherwise CR LF would turn into two line breaks.
    text.replace(QLatin1String("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}
} // namespace

// Move stands for all entries of MoveKeys; KeyDown searches the table again to learn which one was
// meant.
enum class TMemo::TKeyAction {
    None, Text, NewLine, Backspace, Delete, DeleteWordBack, DeleteWordForward, SelectAll, Copy, Cut, Paste, Undo,
    Redo, Move
};

TMemo::TMemo(TComponent* owner) : TControl(owner), doc_(std::make_unique<QTextDocument>())
{
    SetCanFocus(true);
    SetCursor(crIBeam);
    // Without a margin, layout coordinates differ from the control's only by TopPadding, and the
    // wrap width is the control's full width.
    doc_->setDocumentMargin(0);
    doc_->setUndoRedoEnabled(true);
    cursor_ = QTextCursor(doc_.get());
    ApplyTextOption();
    // Connected last, so nothing in the setup above can reach Changed.
    QObject::connect(doc_.get(), &QTextDocument::contentsChanged, [this] { Changed(); });
}

TMemo::~TMemo()
{
    MarkDestroying();
    // Members declared after doc_, such as cursor_, are destroyed before it. The lambda has no
    // receiver object that would end the connection, so it is cut here, before a late signal can
    // find a half-destroyed memo.
    QObject::disconnect(doc_.get(), nullptr, nullptr, nullptr);
}

void TMemo::Changed()
{
    Repaint();
    TKeyboardFocus::InputMethodChangedFor(this);
    if (OnChange && !IsDestroying())
        OnChange(*this);
}

// ------------------------------------------------------------------- text

QString TMemo::RawText() const
{
    return doc_->toRawText();
}

QString TMemo::Text() const
{
    QString text = doc_->toRawText();
    text.replace(ParagraphSeparator, u'\n');
    return text;
}

bool TMemo::IsEmpty() const
{
    return doc_->isEmpty();
}

void TMemo::SetText(const QString& text)
{
    // Done while cursor_ still stands in the block that shows the preedit string.
    ClearPreedit();
    const auto change = std::move(OnChange);
    // With the handler set aside, text set by the program is not reported as an edit, though
    // Changed still repaints. The explicit null is needed because a moved-from std::function may
    // hold anything.
    OnChange = nullptr;
    doc_->setPlainText(WithParagraphs(text));
    OnChange = change;
    // Replacing the text must not leave steps that lead back to the old one.
    doc_->clearUndoRedoStacks();
    cursor_ = QTextCursor(doc_.get());
    cursor_.movePosition(QTextCursor::End);
    Repaint();
}

// --------------------------------------------------------------- settings

void TMemo::SetFontFamilies(const QStringList& families)
{
    // Works on a copy of the present font, so the size and style set earlier survive.
    QFont f = doc_->defaultFont();
    f.setFamilies(families);
    doc_->setDefaultFont(f);
    Repaint();
}

void TMemo::SetFontSize(float size)
{
    QFont f = doc_->defaultFont();
    // Qt accepts only pixel sizes above zero, so the rounded size is at least 1: 0.3 gives 1, and
    // 14.5 gives 15.
    f.setPixelSize(std::max(1, int(std::lround(size))));
    doc_->setDefaultFont(f);
    Repaint();
}

void TMemo::SetFontStyle(bool bold, bool italic, bool underline)
{
    QFont f = doc_->defaultFont();
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    doc_->setDefaultFont(f);
    Repaint();
}

void TMemo::SetFontColor(const QColor& color)
{
    color_ = color;
    Repaint();
}

void TMemo::SetTextAlign(Qt::Alignment align)
{
    align_ = align;
    ApplyTextOption();
}

void TMemo::SetWordWrap(bool v)
{
    wordWrap_ = v;
    ApplyTextOption();
}

void TMemo::ApplyTextOption()
{
    QTextOption option = doc_->defaultTextOption();
    option.setAlignment(align_);
    // Wrapping prefers word boundaries but breaks inside a word that is wider than the line.
    option.setWrapMode(wordWrap_ ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    doc_->setDefaultTextOption(option);
    // A width of -1 lifts the limit, so unwrapped lines run as long as their text.
    doc_->setTextWidth(wordWrap_ ? Width() : -1);
    Repaint();
}

bool TMemo::DoSetSize(float newWidth, float newHeight)
{
    const bool changed = TControl::DoSetSize(newWidth, newHeight);
    // A change of height alone leaves the width equal and so costs no new layout.
    if (wordWrap_ && doc_->textWidth() != newWidth)
        doc_->setTextWidth(newWidth);
    return changed;
}

float TMemo::ContentHeight() const
{
    // The layout gives even an empty document the height of one line, so emptiness is tested
    // first. A preedit string counts as content here, and TopPadding is not part of the result.
    if (doc_->isEmpty() && preedit_.isEmpty())
        return 0;
    return float(doc_->documentLayout()->documentSize().height());
}

// ------------------------------------------------------- caret, selection

QString TMemo::SelectedText() const
{
    QString text = cursor_.selectedText();
    text.replace(ParagraphSeparator, u'\n');
    return text;
}

void TMemo::SelectAll()
{
    cursor_.select(QTextCursor::Document);
    Repaint();
    TKeyboardFocus::InputMethodChangedFor(this);
}

void TMemo::SetCaret(int position, bool keepAnchor)
{
    // characterCount includes the final paragraph separator: "abc" counts 4, so its last caret
    // position is 3, and a request for 10 ends there too.
    const int end = doc_->characterCount() - 1;
    cursor_.setPosition(std::clamp(position, 0, std::max(0, end)),
                        keepAnchor ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    Repaint();
    TKeyboardFocus::InputMethodChangedFor(this);
}

QRectF TMemo::CaretRect() const
{
    const QTextBlock block = cursor_.block();
    const QTextLayout* layout = block.layout();
    if (!layout)
        return QRectF(0, TopPadding, 1, Font().pixelSize());
    int pos = cursor_.position() - block.position();
    // The layout counts preedit characters as part of the line: with the preedit string at 5 and
    // its caret at 2, the place to measure is 7.
    if (!preedit_.isEmpty())
        pos = layout->preeditAreaPosition() + preeditCursor_;
    // Block rectangles are in layout coordinates; the padding brings them to the control's, as in
    // Paint.
    const QPointF origin = doc_->documentLayout()->blockBoundingRect(block).topLeft() + QPointF(0, TopPadding);
    QTextLine line = layout->lineForTextPosition(pos);
    // A position that no line covers uses the last line. A block without lines gets a bar of the
    // font's height at its origin.
    if (!line.isValid() && layout->lineCount() > 0)
        line = layout->lineAt(layout->lineCount() - 1);
    if (!line.isValid())
        return QRectF(origin, QSizeF(1, QFontMetricsF(Font()).height()));
    const double x = line.cursorToX(pos);
    return QRectF(origin + QPointF(x, line.y()), QSizeF(1, line.height()));
}

int TMemo::PositionAt(const QPointF& local) const
{
    // Takes the point back into layout coordinates. A hit test that finds nothing answers below
    // zero, and the end of the text is used then.
    const int pos = doc_->documentLayout()->hitTest(local - QPointF(0, TopPadding), Qt::FuzzyHit);
    return pos < 0 ? doc_->characterCount() - 1 : pos;
}

// ---------------------------------------------------------------- editing

void TMemo::InsertText(const QString& text)
{
    ClearPreedit();
    // The cursor replaces its selection, and each line feed starts a new text block, which is why
    // other line breaks are converted first.
    cursor_.insertText(WithParagraphs(text));
}

void TMemo::DeleteSelection()
{
    if (cursor_.hasSelection())
        cursor_.removeSelectedText();
}

void TMemo::CopyToClipboard() const
{
    if (cursor_.hasSelection())
        if (QClipboard* c = QGuiApplication::clipboard())
            c->setText(SelectedText());
}

void TMemo::CutToClipboard()
{
    // The copy must come first, while the selection still exists.
    CopyToClipboard();
    DeleteSelection();
}

void TMemo::PasteFromClipboard()
{
    QClipboard* c = QGuiApplication::clipboard();
    const QString text = c ? c->text() : QString();
    // A clipboard without text leaves the selection alone instead of replacing it with nothing.
    if (!text.isEmpty())
        InsertText(text);
}

bool TMemo::CanUndo() const
{
    return doc_->isUndoAvailable();
}

bool TMemo::CanRedo() const
{
    return doc_->isRedoAvailable();
}

void TMemo::Undo()
{
    ClearPreedit();
    // Given the cursor, Qt moves it to where the step was undone.
    doc_->undo(&cursor_);
}

void TMemo::Redo()
{
    ClearPreedit();
    doc_->redo(&cursor_);
}

// ------------------------------------------------------------------- keys

TMemo::TKeyAction TMemo::ActionOf(const QKeyEvent& e)
{
    // The order decides: commands are tested before typed text, so a key that has both a binding
    // and a character acts as the command.
    if (e.matches(QKeySequence::Undo))
        return TKeyAction::Undo;
    const Qt::KeyboardModifiers mods = e.modifiers() & ~Qt::KeypadModifier;
    // Ctrl+Y redoes even where the platform binds only another key to it.
    if (e.matches(QKeySequence::Redo) || (e.key() == Qt::Key_Y && mods == Qt::ControlModifier))
        return TKeyAction::Redo;
    if (e.matches(QKeySequence::SelectAll))
        return TKeyAction::SelectAll;
    if (e.matches(QKeySequence::Copy))
        return TKeyAction::Copy;
    if (e.matches(QKeySequence::Cut))
        return TKeyAction::Cut;
    if (e.matches(QKeySequence::Paste))
        return TKeyAction::Paste;
    if (e.matches(QKeySequence::DeleteStartOfWord))
        return TKeyAction::DeleteWordBack;
    if (e.matches(QKeySequence::DeleteEndOfWord))
        return TKeyAction::DeleteWordForward;
    if (e.matches(QKeySequence::Delete))
        return TKeyAction::Delete;
    if (e.key() == Qt::Key_Backspace && (mods == Qt::NoModifier || mods == Qt::ShiftModifier))
        return TKeyAction::Backspace;
    for (const TMoveKey& m : MoveKeys)
        if (e.matches(m.key))
            return TKeyAction::Move;
    // Enter on the keypad carries the keypad flag, which mods has dropped, so it breaks the line
    // just as Return does.
    if ((e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter) && (mods == Qt::NoModifier || mods == Qt::ShiftModifier))
        return TKeyAction::NewLine;
    if (IsTypedText(e))
        return TKeyAction::Text;
    return TKeyAction::None;
}

bool TMemo::TakesShortcut(const QKeyEvent& e) const
{
    // A key counts even when it would change nothing now, such as Copy without a selection.
    return ActionOf(e) != TKeyAction::None;
}

bool TMemo::KeyDown(QKeyEvent& e)
{
    const TKeyAction action = ActionOf(e);
    switch (action) {
    case TKeyAction::None:
        // Answering false lets TKeyboardFocus::KeyPress offer the key to the parents.
        return false;
    case TKeyAction::Text:
        InsertText(e.text());
        break;
    case TKeyAction::NewLine:
        InsertText(QStringLiteral("\n"));
        break;
    case TKeyAction::Backspace:
        // The whole grapheme cluster before the caret.
        if (!cursor_.hasSelection())
            cursor_.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        // At the start of the text the cursor cannot move back, so nothing is selected and nothing
        // is deleted.
        DeleteSelection();
        break;
    case TKeyAction::Delete:
        if (!cursor_.hasSelection())
            cursor_.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        DeleteSelection();
        break;
    case TKeyAction::DeleteWordBack:
        // An existing selection is deleted as it stands, without being stretched to a word.
        if (!cursor_.hasSelection())
            cursor_.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
        DeleteSelection();
        break;
    case TKeyAction::DeleteWordForward:
        if (!cursor_.hasSelection())
            cursor_.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
        DeleteSelection();
        break;
    case TKeyAction::SelectAll:
        SelectAll();
        break;
    case TKeyAction::Copy:
        CopyToClipboard();
        break;
    case TKeyAction::Cut:
        CutToClipboard();
        break;
    case TKeyAction::Paste:
        PasteFromClipboard();
        break;
    case TKeyAction::Undo:
        Undo();
        break;
    case TKeyAction::Redo:
        Redo();
        break;
    case TKeyAction::Move:
        for (const TMoveKey& m : MoveKeys)
            if (e.matches(m.key)) {
                // With the anchor kept, a step right from 4 selects 4 to 5; without it, the
                // selection collapses at the new position.
                cursor_.movePosition(m.op, m.keepAnchor ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
                break;
            }
        break;
    }
    // Needed for caret moves and selections, which do not pass through Changed.
    Repaint();
    TKeyboardFocus::InputMethodChangedFor(this);
    return true;
}

// ----------------------------------------------------------- input method

void TMemo::ClearPreedit()
{
    // Without a composition there is nothing to undo in the layout, so the block is not laid out
    // again for nothing.
    if (preedit_.isEmpty())
        return;
    preedit_.clear();
    preeditCursor_ = 0;
    // The block is found through the caret, so this must run before the caret moves to another
    // block.
    QTextBlock block = cursor_.block();
    if (QTextLayout* layout = block.layout()) {
        // Position -1 with an empty string removes the preedit area. The formats can all go, since
        // only InputMethodEvent sets them.
        layout->setPreeditArea(-1, QString());
        layout->clearFormats();
    }
    // A change made straight in a QTextLayout goes unnoticed by the document, so the block is
    // marked for a new layout.
    doc_->markContentsDirty(block.position(), block.length());
}

bool TMemo::InputMethodEvent(QInputMethodEvent& e)
{
    // A replacement with an empty commit string is an edit too: it deletes the range.
    const bool edits = !e.commitString().isEmpty() || e.replacementLength() > 0;
    // An event describes the whole composition anew, so the old string goes even when no new one
    // follows.
    ClearPreedit();
    if (edits) {
        // Groups the removal and the insertion into a single undo step.
        cursor_.beginEditBlock();
        if (e.replacementLength() > 0) {
            // The start is relative to the caret: at caret 10, a start of -3 and a length of 3
            // select 7 to 10.
            const int start = cursor_.position() + e.replacementStart();
            cursor_.setPosition(std::max(0, start));
            cursor_.setPosition(std::max(0, start + e.replacementLength()), QTextCursor::KeepAnchor);
        }
        cursor_.insertText(WithParagraphs(e.commitString()));
        cursor_.endEditBlock();
    }
    // The preedit string is laid out at the caret but is not part of the text.
    QTextBlock block = cursor_.block();
    QTextLayout* layout = block.layout();
    if (layout && !e.preeditString().isEmpty()) {
        preedit_ = e.preeditString();
        // The caret stands after the preedit string unless a Cursor attribute below places it
        // elsewhere.
        preeditCursor_ = preedit_.size();
        const int at = cursor_.position() - block.position();
        layout->setPreeditArea(at, preedit_);
        QList<QTextLayout::FormatRange> formats;
        QTextCharFormat underline;
        underline.setFontUnderline(true);
        formats.append({at, int(preedit_.size()), underline});
        for (const QInputMethodEvent::Attribute& a : e.attributes()) {
            if (a.type == QInputMethodEvent::Cursor)
                preeditCursor_ = std::clamp(a.start, 0, int(preedit_.size()));
            else if (a.type == QInputMethodEvent::TextFormat) {
                // Attribute offsets count from the start of the preedit string, while formats
                // count from the start of the block: with at 5, a start of 2 becomes 7.
                QTextCharFormat f = qvariant_cast<QTextFormat>(a.value).toCharFormat();
                if (f.isValid() && a.length > 0)
                    formats.append({at + a.start, a.length, f});
            }
        }
        layout->setFormats(formats);
        doc_->markContentsDirty(block.position(), block.length());
    }
    Repaint();
    TKeyboardFocus::InputMethodChangedFor(this);
    return true;
}

QVariant TMemo::InputMethodQuery(Qt::InputMethodQuery query) const
{
    const QTextBlock block = cursor_.block();
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return CaretRect();
    case Qt::ImAnchorRectangle: {
        // A copy goes to the anchor, so the memo's own caret and selection stay as they are.
        QTextCursor anchor = cursor_;
        anchor.setPosition(cursor_.anchor());
        const QTextLayout* layout = anchor.block().layout();
        const int pos = anchor.position() - anchor.block().position();
        const QPointF origin =
            doc_->documentLayout()->blockBoundingRect(anchor.block()).topLeft() + QPointF(0, TopPadding);
        const QTextLine line = layout ? layout->lineForTextPosition(pos) : QTextLine();
        if (!line.isValid())
            return CaretRect();
        return QRectF(origin + QPointF(line.cursorToX(pos), line.y()), QSizeF(1, line.height()));
    }
    case Qt::ImInputItemClipRectangle:
        return LocalRect();
    case Qt::ImFont:
        return Font();
    case Qt::ImCursorPosition:
        // Counted within the block, to match ImSurroundingText, which gives that block's text
        // alone: position 12 in a block that starts at 10 gives 2.
        return cursor_.position() - block.position();
    case Qt::ImAnchorPosition:
        return cursor_.anchor() - block.position();
    case Qt::ImSurroundingText:
        return block.text();
    case Qt::ImCurrentSelection:
        return SelectedText();
    case Qt::ImMaximumTextLength:
        return QVariant();
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    case Qt::ImAbsolutePosition:
        // Counted over the whole document, unlike ImCursorPosition.
        return cursor_.position();
    case Qt::ImTextBeforeCursor:
        return block.text().left(cursor_.position() - block.position());
    case Qt::ImTextAfterCursor:
        return block.text().mid(cursor_.position() - block.position());
    default:
        return QVariant();
    }
}

// ---------------------------------------------------------------- pointer

void TMemo::PointerDown(const TPointerEvent& e)
{
    // A press of any button asks for the focus, but only a left press without Ctrl goes further,
    // so a right press keeps the selection for a menu opened on release.
    SetFocus();
    if (e.Button != Qt::LeftButton || (e.Modifiers & Qt::ControlModifier))
        return;
    // Cleared before the hit test, so that the point is matched against the text without the
    // preedit string in between.
    ClearPreedit();
    const int pos = PositionAt(e.Local);
    if (e.DoubleClick) {
        cursor_.setPosition(pos);
        cursor_.select(QTextCursor::WordUnderCursor);
        // A drag after a double press must not select, or the first move would replace the word
        // selection.
        selecting_ = false;
    } else {
        cursor_.setPosition(pos, (e.Modifiers & Qt::ShiftModifier) ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        selecting_ = true;
    }
    if (TKeyboardFocus* f = TKeyboardFocus::Of(this))
        f->RestartCaret();
    Repaint();
    TKeyboardFocus::InputMethodChangedFor(this);
}

void TMemo::PointerMove(const TPointerEvent& e)
{
    // The button state is checked as well, so a release that never arrived does not leave the
    // selection following the pointer.
    if (!selecting_ || !(e.Buttons & Qt::LeftButton))
        return;
    SetCaret(PositionAt(e.Local), true);
}

void TMemo::PointerUp(const TPointerEvent& e)
{
    if (e.Button == Qt::LeftButton)
        selecting_ = false;
    // Called through a copy, so the handler may replace OnMouseUp while it runs.
    if (auto up = OnMouseUp)
        up(*this, e);
}

// --------------------------------------------------------------- painting

void TMemo::Paint(TCanvas& canvas)
{
    QPainter* p = canvas.Painter();
    p->save();
    // Multiplied in, so an opacity already set on the painter still counts.
    p->setOpacity(p->opacity() * AbsoluteOpacity());
    // The same shift that CaretRect adds and PositionAt takes away; the three must agree, or
    // clicks would miss the text.
    p->translate(0, TopPadding);
    QAbstractTextDocumentLayout::PaintContext ctx;
    // The colour comes in only at painting, which is why SetFontColor needs no new layout.
    ctx.palette.setColor(QPalette::Text, color_);
    if (cursor_.hasSelection()) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = cursor_;
        // Translucent, so what lies below the memo still shows through the selection.
        selection.format.setBackground(QColor(0x33, 0x99, 0xFF, 0x70));
        ctx.selections.append(selection);
    }
    // Qt's layout draws no caret at -1 and reads values below that as places in the preedit
    // string, so preedit caret 0 becomes -2 and 3 becomes -5.
    if (!TKeyboardFocus::CaretShownFor(this))
        ctx.cursorPosition = -1;
    else if (!preedit_.isEmpty())
        ctx.cursorPosition = -(preeditCursor_ + 2);
    else
        ctx.cursorPosition = cursor_.position();
    doc_->documentLayout()->draw(p, ctx);
    p->restore();
}
