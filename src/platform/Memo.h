#pragma once
// A multi-line plain-text edit control of the control tree: a plain
// QTextDocument edited through a QTextCursor, laid out at the control's width
// with word wrap and painted from its layout into the canvas (no background:
// what lies below shows through).
//
// It takes the keyboard focus and the input method: typing, deleting, caret
// moves and selection by grapheme clusters, words and lines (the platform's
// key bindings), line breaks, the clipboard as plain text, and the
// document's own undo history. The input method's commit string goes in as
// typed text; its preedit string shows at the caret, underlined, and enters
// the text only when committed. A left press places the caret (Shift
// extends the selection, a double press selects a word); a drag selects.
#include "platform/Control.h"
#include "platform/PointerRouting.h"

#include <QColor>
#include <QFont>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <memory>

// The text cursor shown over the memo (the framework's number).
constexpr TCursor crIBeam = -4;

class TMemo : public TControl {
public:
    explicit TMemo(TComponent* owner = nullptr);
    ~TMemo() override;
    QString ClassName() const override { return QStringLiteral("TMemo"); }

    // The text, line breaks as LF; setting it empties the undo history.
    QString Text() const;
    void SetText(const QString& text);
    // The text as the document holds it: paragraphs separated by U+2029.
    QString RawText() const;
    bool IsEmpty() const;

    // --- text settings (the whole text has one format) ----------------------
    // Families to try, best first.
    void SetFontFamilies(const QStringList& families);
    // Pixels.
    void SetFontSize(float size);
    void SetFontStyle(bool bold, bool italic, bool underline);
    QFont Font() const { return doc_->defaultFont(); }
    QColor FontColor() const { return color_; }
    void SetFontColor(const QColor& color);
    // Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight.
    void SetTextAlign(Qt::Alignment align);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);

    // The height of the laid-out text at the control's width (0 for no text).
    float ContentHeight() const;
    // Space above the text.
    static constexpr float TopPadding = 4;

    // --- caret and selection ----------------------------------------------------
    const QTextCursor& Cursor() const { return cursor_; }
    QString SelectedText() const;
    void SelectAll();
    // The caret at a text position (0 .. length); with keepAnchor the
    // selection runs from the anchor to it.
    void SetCaret(int position, bool keepAnchor = false);
    // The caret's rectangle in local coordinates.
    QRectF CaretRect() const;
    // The text position nearest to a local point.
    int PositionAt(const QPointF& local) const;

    // --- editing ------------------------------------------------------------------
    // Replaces the selection; line breaks of any kind (CR LF, CR, LF) start a
    // new line.
    void InsertText(const QString& text);
    void DeleteSelection();
    void CopyToClipboard() const;
    void CutToClipboard();
    void PasteFromClipboard();
    bool CanUndo() const;
    bool CanRedo() const;
    // One step of the document's own history.
    void Undo();
    void Redo();

    // The text changed (typing, deleting, pasting, undo and redo).
    std::function<void(TMemo& sender)> OnChange;
    // Every pointer release over the memo (the owner opens its own menu).
    std::function<void(TMemo& sender, const TPointerEvent& e)> OnMouseUp;

    // --- input ----------------------------------------------------------------------
    bool TakesPointer() const override { return true; }
    void PointerDown(const TPointerEvent& e) override;
    void PointerMove(const TPointerEvent& e) override;
    void PointerUp(const TPointerEvent& e) override;
    bool KeyDown(QKeyEvent& e) override;
    bool InputMethodEvent(QInputMethodEvent& e) override;
    bool AcceptsInputMethod() const override { return true; }
    QVariant InputMethodQuery(Qt::InputMethodQuery query) const override;
    bool TakesShortcut(const QKeyEvent& e) const override;
    // The preedit string the input method shows now (not part of the text).
    QString PreeditText() const { return preedit_; }

    bool DoSetSize(float newWidth, float newHeight) override;

protected:
    void Paint(TCanvas& canvas) override;

private:
    enum class TKeyAction;
    // What a key does in the memo; none when it is not the memo's.
    static TKeyAction ActionOf(const QKeyEvent& e);
    void ClearPreedit();
    void ApplyTextOption();
    void Changed();

    std::unique_ptr<QTextDocument> doc_;
    QTextCursor cursor_;
    QColor color_ = Qt::black;
    Qt::Alignment align_ = Qt::AlignLeft;
    bool wordWrap_ = true;
    QString preedit_;
    // The caret inside the preedit string.
    int preeditCursor_ = 0;
    bool selecting_ = false;
};
