#pragma once
// The rich-text editor's view of a document: a caret and a selection over
// the panel's document, with the table cells they cover.
//
// Caret and selection positions follow the editor convention: a position in
// an element counts from 1 (before its first character) to the length of its
// Text + 1 (after the last); an element without text has the position 1.
// This first version keeps caret and selection, answers what they cover and
// paints them; typing and the editing commands build on it.
#include "platform/richtext/HtPanel.h"
#include "platform/richtext/HtTable.h"

#include <functional>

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

protected:
    const THtPaintExtras* PaintExtras() override;

private:
    friend class TDocSelection;
    void CaretMoved();
    // The first text element at or after node in document order; null when none.
    static THtNode* FirstTextFrom(THtNode* node);
    int LayoutPosition(const THtNode* element, int pos) const;

    TDocSelection selection_;
    uint32_t current_ = 0;
    int caretPos_ = 1;
    bool caretVisible_ = true;
    THtPaintExtras extras_;
};
