#pragma once
// The rich-text editor's view of a document: a caret and a selection over
// the panel's document, with the table cells they cover.
//
// Caret and selection positions follow the editor convention: a position in
// an element counts from 1 (before its first character) to the length of its
// Text + 1 (after the last); an element without text has the position 1.
// This first version keeps caret and selection, answers what they cover and
// paints them. Editing works on the tree (the HTML stays the source of
// truth; the laid-out QTextDocument is only read): typing, blocks, deleting,
// the clipboard, a history of whole-document steps, and text styles.
// The code is split by concern: caret and selection here, caret movement and
// line runs (HtmlEditorCaret.cpp), changes of the tree
// (HtmlEditorEditing.cpp), keys, pointer and input method
// (HtmlEditorInput.cpp), the history (HtmlEditorHistory.cpp), text styles
// (HtmlEditorStyles.cpp) and the clipboard (HtmlEditorClipboard.cpp).
#include "platform/richtext/HtPanel.h"
#include "platform/richtext/HtTable.h"

#include <QVariant>
#include <functional>

class QInputMethodEvent;
class QMimeData;

class THtmlEditor;

class TDocSelection {
public:
    explicit TDocSelection(THtmlEditor& editor) : editor_(editor) {}

    // Start and end by node; a node that left the document reads as null.
    THtNode* StartElement() const;
    THtNode* EndElement() const;
    int StartPos = 1;
    int EndPos = 1;
    void SetStart(const THtNode* element, int pos);
    void SetEnd(const THtNode* element, int pos);

    bool IsEmpty() const;
    void Clear();
    // Layout positions of start and end, in document order; (-1, -1) when empty.
    std::pair<int, int> Range() const;
    // The node's content lies wholly inside the selection.
    bool InSelection(const THtNode* node) const;
    // The node's content and the selection overlap.
    bool PartiallyInSelection(const THtNode* node) const;
    // Start and end lie in different cells of one table.
    bool CellMode() const;
    // Start and end lie in cells of one table.
    bool SingleTable() const;
    // The cells of that table the selection covers, in document order.
    std::vector<TTableCell*> SelectedCells() const;
    // Remembers the selection by node identity; RestoreSelection brings it
    // back when the nodes are still in the document.
    void SaveSelection();
    void RestoreSelection();

private:
    THtmlEditor& editor_;
    uint32_t start_ = 0, end_ = 0;
    uint32_t savedStart_ = 0, savedEnd_ = 0;
    int savedStartPos_ = 1, savedEndPos_ = 1;
};

class THtmlEditor : public THtPanel {
public:
    explicit THtmlEditor(TComponent* owner = nullptr);
    ~THtmlEditor() override;
    QString ClassName() const override { return QStringLiteral("THtmlEditor"); }

    TDocSelection& Selection() { return selection_; }
    const TDocSelection& Selection() const { return selection_; }

    // The element at the caret (a text element, or the element that holds an
    // empty line) and the caret position in it; null without a caret.
    THtNode* Current() const;
    int CaretPos() const { return caretPos_; }
    // The caret as a layout position; -1 without a caret.
    int CaretPosition() const;

    void CarettoElement(THtNode* element, int pos, bool updateUserX = true, bool afterPrevious = false);
    // The caret before the first text at or below the element.
    void CarettoStartof(THtNode* element);
    void CaretStart();
    void CaretEnd();
    // The caret at the text nearest to a point in the panel's coordinates.
    void SetCarettoPoint(const QPointF& point);
    void DisableCaret() { caretVisible_ = false; }
    void EnableCaret() { caretVisible_ = true; }

    void SelectRange(THtNode* start, int startPos, THtNode* end, int endPos);
    void SelectAll();
    void ClearSelection() { selection_.Clear(); Repaint(); }

    // The cell holding the caret (nearest "td" or "th"); null outside tables.
    TTableCell* CaretCell() const;
    // The nearest "td" or "th" ancestor of an element, starting at its parent.
    static TTableCell* TableGetCell(const THtNode* element);
    // The selected cells in cell mode, else the caret's cell alone.
    std::vector<TTableCell*> SelectedCells() const;
    // Sets "vertical-align" ("top", "middle", "bottom") on the selected cells.
    void SetVerticalAlignment(const QString& value);

    // Raised after the caret moved.
    std::function<void(THtmlEditor*)> OnCaretMoved;

    // ===== editing ============================================================
    // The kinds of history records (DocChanged).
    enum TEditOp { eopTyping, eopInsert, eopDelete, eopOther };

    // A new block made by Enter keeps the tag, attributes and inline
    // formatting of the block it was split from.
    bool PreserveStyleOnNewBlock() const { return preserveStyle_; }
    void SetPreserveStyleOnNewBlock(bool value) { preserveStyle_ = value; }
    // Tab keys are taken (as a tab character or to the next cell) only with this on.
    bool WantTabs() const { return wantTabs_; }
    void SetWantTabs(bool value) { wantTabs_ = value; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }

    // Types text at the caret (replacing a selection) in the caret's style.
    void InsertText(const QString& text);
    // Enter: the caret's block is split (a new block of the same kind).
    void InsertParagraph();
    // Shift+Enter: a "br" at the caret.
    void InsertLineBreak();
    // Backspace and Delete: the selection, else one grapheme cluster (or the
    // block boundary) before or after the caret.
    void DeleteBackward();
    void DeleteForward();
    // Removes the selected content. deleteEmptyElements removes inline
    // elements the deletion empties; addToHistory records a history step;
    // doRefresh lays out and repaints at once.
    void DeleteSelection(bool deleteEmptyElements = true, bool addToHistory = true, bool doRefresh = true);
    // Inserts markup at the caret (replacing a selection), parsed in the
    // caret's context; the caret goes after it.
    void AddHTMLAtCursor(const QString& html);

    // --- history ---------------------------------------------------------
    // Records the document before a change as one step of the history (a run
    // of typing is one step). element is the element the change is about
    // (for callers that name one; the step holds the whole document).
    void DocChanged(THtNode* element, TEditOp kind, bool clearRedo = true);
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    bool Undo();
    bool Redo();
    void ClearHistory();

    // --- text styles -------------------------------------------------------
    // The computed style at the caret (the caret's text element, else its
    // element); null without a caret.
    const TBaseElementStyle* CurrentStyle() const;
    // The caret's block (nearest block element), else the first element.
    THtNode* CurrentBlock() const;
    // Applied to the selection, else to what is typed next at the caret.
    void SetFontFamily(const QString& family);
    void SetFontSize(int px);
    void SetBold(bool on);
    void SetItalic(bool on);
    void SetUnderline(bool on);
    void SetTextColor(TAlphaColor color);
    // Applied to the blocks of the selection (or the caret's block).
    void SetAlignment(THAlign align);
    // "p", "h1" ... "pre": the blocks get the tag and leave any list.
    void SetBlockTag(const QString& tag);
    // "ol" or "ul": the blocks become items of one list of that kind.
    void SetListStyle(const QString& listTag);

    // --- clipboard ---------------------------------------------------------
    // Markup (our XHTML) and plain text of the selection.
    QString SelectedHTML() const;
    QString SelectedText() const;
    // text/html and text/plain of the selection; null when it is empty.
    std::unique_ptr<QMimeData> SelectionMimeData() const;
    void CopySelectiontoClipboard();
    void CutSelectiontoClipboard();
    // Pastes text/html (sanitised), else text/plain. False when nothing was
    // pasted (nothing usable, or a payload over kMaxPasteBytes).
    virtual bool PastefromClipboard();
    bool PasteMimeData(const QMimeData* data);
    // Plain text as blocks in the caret's format.
    void PasteText(const QString& text);
    static constexpr qsizetype kMaxPasteBytes = 8 * 1024 * 1024;

    // --- caret movement (also the keys) ---------------------------------------
    enum TCaretMove { cmLeft, cmRight, cmWordLeft, cmWordRight, cmUp, cmDown, cmLineStart, cmLineEnd, cmDocStart, cmDocEnd };
    // Moves the caret; extend keeps the selection's anchor.
    void MoveCaret(TCaretMove move, bool extend = false);
    // Selects the word at a point (double click).
    void SelectWordAt(const QPointF& point);

    // A piece of one element on one visual line, in caret positions of the
    // element (Start counts from 1).
    struct TLineRun {
        uint32_t NodeId = 0;
        int Start = 1;
        int Length = 0;
        int Line = -1;
        bool IsBreak = false;
        bool IsText = false;
        THtNode* Element(const THtmlEditor& editor) const;
    };
    // The runs of the document in layout order.
    const std::vector<TLineRun>& LineRuns();
    // Index of the run holding the caret; -1 when none. With useLineEndFlag
    // a caret at the end of a run belongs to that run rather than to the next.
    int CurrentRun(bool useLineEndFlag);
    // The run after index (-1 at the end).
    int NextVisible(int index);
    bool SameLine(int a, int b);
    // The first element from node on (document order) that can take the caret.
    THtNode* NextLineElement(THtNode* node) const;

    // --- keys, pointer, input method ------------------------------------------
    // A key press; answers whether it was taken. Descendants add their keys.
    virtual bool KeyPress(int key, const QString& text, Qt::KeyboardModifiers modifiers);
    // The keyboard focus of the control tree delivers here.
    bool KeyDown(QKeyEvent& e) override;
    bool TakesShortcut(const QKeyEvent& e) const override;
    bool InputMethodEvent(QInputMethodEvent& event) override;
    bool AcceptsInputMethod() const override { return !readOnly_; }
    QVariant InputMethodQuery(Qt::InputMethodQuery query) const override;
    const QString& PreeditText() const { return preedit_; }
    bool TakesPointer() const override { return true; }
    void PointerDown(const TPointerEvent& e) override;
    void PointerMove(const TPointerEvent& e) override;
    void PointerUp(const TPointerEvent& e) override;

    // --- events --------------------------------------------------------------
    // The content changed (after every editing command).
    std::function<void(THtmlEditor*)> OnChange;
    // The content was laid out again: the handler may read or change the
    // content bounds (top, height of the content).
    std::function<void(THtmlEditor*, QRectF& contentBounds)> OnContentBounds;
    std::function<void(THtmlEditor*, const TPointerEvent&)> OnMouseUp;
    // The input method should hear of the caret and selection
    // (QInputMethod::update); not raised during a composition.
    std::function<void(THtmlEditor*)> OnInputMethodUpdate;

protected:
    const THtPaintExtras* PaintExtras() override;
    void Paint(TCanvas& canvas) override;
    // Typed text may be turned into something else (links, lists); answers
    // whether it replaced anything. This editor never does.
    virtual bool DoAutoFormat() { return false; }
    // An element is about to leave the document (the caret and references are
    // moved off it by the caller).
    virtual void DoElementRemoved(THtNode* element) { Q_UNUSED(element); }
    // Runs after a command that removed elements (DoElementRemoved was
    // called for each), before the change events.
    virtual void DoAfterRemoval() {}
    // Lays out, fits the height, raises the change and content-bounds events.
    void EditDone();

private:
    friend class TDocSelection;
    friend class THtEditTransaction;
    // reset: a move of the user's (ends a run of typing); commands pass false.
    void CaretMoved(bool reset = true);
    // The first text element at or after node in document order; null when none.
    static THtNode* FirstTextFrom(THtNode* node);
    int LayoutPosition(const THtNode* element, int pos) const;

    // --- editing internals ---------------------------------------------------
    struct TPoint {
        THtNode* node = nullptr;
        int offset = 0; // offset in Text for text nodes; 0 before an element
    };
    // Selection ends in document order; false when the selection is empty.
    bool OrderedSelection(TPoint& first, TPoint& last) const;
    TPoint CaretPoint() const;
    void SetCaretPoint(const TPoint& p, bool keepSelection = false);
    // Deletes between two points (document order) and merges the blocks
    // they were in; answers where the caret goes.
    TPoint DeleteRange(TPoint first, TPoint last, bool deleteEmptyElements);
    // Splits the text node at the point so that a new node can go there;
    // answers (parent, index) of the insertion slot.
    std::pair<THtNode*, int> SplitForInsert(const TPoint& p);
    // Makes the caret point a text element (a placeholder when there is
    // none) and answers it.
    TPoint EnsureTextAtCaret();
    // Deletes the selection, then EnsureTextAtCaret: where inserted content goes.
    TPoint ClearForInsert();
    void RemoveNode(THtNode* node);
    void Restyle(const QString& property, const QString& value);
    void ApplyBlocks(const std::function<void(THtNode* block)>& fn);
    int LayoutPositionOf(const TPoint& p) const;
    TPoint PointAtPosition(int position) const;
    void MoveTo(const TPoint& p, bool extend);
    TPoint Step(const TPoint& p, bool forward, bool word) const;
    bool TablePoint(const TPoint& a, const TPoint& b) const;

    struct THistoryStep {
        QString html;
        std::vector<int> caretPath, anchorPath;
        int caretPos = 1, anchorPos = 1;
    };
    THistoryStep Snapshot() const;
    void RestoreSnapshot(const THistoryStep& step);

    TDocSelection selection_;
    uint32_t current_ = 0;
    int caretPos_ = 1;
    bool caretVisible_ = true;
    THtPaintExtras extras_;

    bool preserveStyle_ = false;
    bool wantTabs_ = false;
    bool readOnly_ = false;
    bool typingRun_ = false;     // the last history step was typing
    bool movingCaret_ = false;   // CaretMoved inside an editing command
    float userX_ = -1;           // the x kept by Up and Down
    QString typingStyle_;        // CSS for the next typed text at a collapsed caret
    QString preedit_;            // input-method composition shown at the caret
    std::vector<THistoryStep> undo_, redo_;
    std::vector<TLineRun> runs_;
    uint64_t runsVersion_ = 0;
    float runsWidth_ = -1;
    bool dragging_ = false;
    int depth_ = 0;              // nesting of editing commands
    bool removed_ = false;       // the running command removed elements
};
