/*
 * Holds the caret and selection of an editable rich-text panel and turns them into layout
 * positions, ordered ranges and table cells. Both are stored as element ids with positions counted
 * from 1, and the element is looked up again at each use. LayoutPosition is the shared conversion
 * on which selection tests, ordering and painting rest. Caret moves end in CaretMoved, which
 * resets the typing state and informs listeners; while depth_ is above 0 it just repaints.
 */
#include "platform/richtext/HtmlEditor.h"

#include "platform/KeyboardFocus.h"
#include "platform/richtext/HtStyle.h"

// --- selection ----------------------------------------------------------------

THtNode* TDocSelection::StartElement() const { return start_ ? editor_.Doc()->NodeById(start_) : nullptr; }
THtNode* TDocSelection::EndElement() const { return end_ ? editor_.Doc()->NodeById(end_) : nullptr; }

// A null element or one of another document is stored as id 0, which makes the selection empty.
// The position is kept as given; LayoutPosition limits it when it is read.
void TDocSelection::SetStart(const THtNode* element, int pos)
{
    start_ = element && element->Document() == editor_.Doc() ? element->Id() : 0;
    StartPos = pos;
}

void TDocSelection::SetEnd(const THtNode* element, int pos)
{
    end_ = element && element->Document() == editor_.Doc() ? element->Id() : 0;
    EndPos = pos;
}

bool TDocSelection::IsEmpty() const
{
    if (!StartElement() || !EndElement())
        return true;
    const auto [a, b] = Range();
    return a < 0 || a == b;
}

void TDocSelection::Clear()
{
    start_ = end_ = 0;
    StartPos = EndPos = 1;
}

// The two ends may be set in either order. The smaller position comes first in the result, while
// the stored ends keep their direction. Both values are -1 when either end has no layout position.
std::pair<int, int> TDocSelection::Range() const
{
    const THtNode* s = StartElement();
    const THtNode* e = EndElement();
    if (!s || !e)
        return {-1, -1};
    int a = editor_.LayoutPosition(s, StartPos);
    int b = editor_.LayoutPosition(e, EndPos);
    if (a < 0 || b < 0)
        return {-1, -1};
    if (a > b)
        std::swap(a, b);
    return {a, b};
}

bool TDocSelection::InSelection(const THtNode* node) const
{
    const auto [a, b] = Range();
    if (a < 0 || a == b || !node)
        return false;
    const auto [first, last] = editor_.Doc()->RangeOf(node);
    return first >= 0 && first >= a && last <= b;
}

// A node that merely touches the selection does not count: with a selection from 5 to 10, a node
// from 10 to 12 fails because its start is not below 10.
bool TDocSelection::PartiallyInSelection(const THtNode* node) const
{
    const auto [a, b] = Range();
    if (a < 0 || a == b || !node)
        return false;
    const auto [first, last] = editor_.Doc()->RangeOf(node);
    return first >= 0 && first < b && last > a;
}

bool TDocSelection::CellMode() const
{
    const TTableCell* s = THtmlEditor::TableGetCell(StartElement());
    const TTableCell* e = THtmlEditor::TableGetCell(EndElement());
    return s && e && s != e && s->Table() == e->Table();
}

// Unlike CellMode, this also holds when both ends lie in the same cell.
bool TDocSelection::SingleTable() const
{
    const TTableCell* s = THtmlEditor::TableGetCell(StartElement());
    const TTableCell* e = THtmlEditor::TableGetCell(EndElement());
    return s && e && s->Table() == e->Table();
}

std::vector<TTableCell*> TDocSelection::SelectedCells() const
{
    std::vector<TTableCell*> out;
    const TTableCell* s = THtmlEditor::TableGetCell(StartElement());
    const TTableCell* e = THtmlEditor::TableGetCell(EndElement());
    if (!s || !e || s->Table() != e->Table() || !s->Table())
        return out;
    // The grid rectangle between the two cells.
    const int r1 = std::min(s->Row(), e->Row()), r2 = std::max(s->Row() + s->RowSpan(), e->Row() + e->RowSpan()) - 1;
    // Spans widen the rectangle: from a cell at column 0 to one at column 1 with a column span of
    // 2, the last column is max(0 + 1, 1 + 2) - 1 = 2.
    const int c1 = std::min(s->Col(), e->Col()), c2 = std::max(s->Col() + s->ColSpan(), e->Col() + e->ColSpan()) - 1;
    // A cell is taken when it overlaps the rectangle at all, so a spanned cell that reaches out of
    // it is included, but the rectangle does not grow to fit that cell.
    for (TTableCell* cell : s->Table()->Cells())
        if (cell->Row() <= r2 && cell->Row() + cell->RowSpan() - 1 >= r1 && cell->Col() <= c2
            && cell->Col() + cell->ColSpan() - 1 >= c1)
            out.push_back(cell);
    return out;
}

void TDocSelection::SaveSelection()
{
    savedStart_ = start_;
    savedEnd_ = end_;
    savedStartPos_ = StartPos;
    savedEndPos_ = EndPos;
}

// There is a single saved state, and restoring does not use it up. If an edit has removed either
// element since the save, the selection is cleared rather than left with one end.
void TDocSelection::RestoreSelection()
{
    start_ = savedStart_;
    end_ = savedEnd_;
    StartPos = savedStartPos_;
    EndPos = savedEndPos_;
    if (!StartElement() || !EndElement())
        Clear();
}

// --- editor -----------------------------------------------------------------

THtmlEditor::THtmlEditor(TComponent* owner) : THtPanel(owner), selection_(*this) { SetCanFocus(true); }

THtmlEditor::~THtmlEditor() = default;

// In a text node pos 1 stands before the first character, so "abc" takes 1 to 4, which become
// offsets 0 to 3; values outside are clamped. For other elements 1 means the start of their range
// and anything greater its end. The result is -1 for a null or foreign element.
int THtmlEditor::LayoutPosition(const THtNode* element, int pos) const
{
    if (!element || element->Document() != Doc())
        return -1;
    if (element->IsTextNode() && !element->IsText()) {
        // White space that is not laid out: the end of the text before it.
        for (const THtNode* n = element->PrevElement(); n; n = n->PrevElement())
            if (n->IsText() || n->IsLineBreak())
                return LayoutPosition(n, n->IsText() ? int(n->Text().size()) + 1 : 1);
        return 0;
    }
    if (element->IsTextNode())
        return Doc()->PositionOf(element, std::clamp(pos - 1, 0, int(element->Text().size())));
    const auto [first, last] = Doc()->RangeOf(element);
    return pos > 1 && last >= 0 ? last : first;
}

THtNode* THtmlEditor::Current() const { return current_ ? Doc()->NodeById(current_) : nullptr; }

int THtmlEditor::CaretPosition() const { return LayoutPosition(Current(), caretPos_); }

// The node itself counts if it is text. Nothing here stops the walk at the end of the node's own
// content.
THtNode* THtmlEditor::FirstTextFrom(THtNode* node)
{
    for (THtNode* n = node; n; n = n->NextElement())
        if (n->IsText())
            return n;
    return nullptr;
}

// Passing reset as false keeps the typing run and the chosen style, as EditDone needs after each
// edit.
void THtmlEditor::CaretMoved(bool reset)
{
    if (depth_ == 0 && reset) {
        // Moving the caret ends a run of typing and forgets a chosen style.
        typingRun_ = false;
        typingStyle_.clear();
        userX_ = -1;
    }
    Repaint();
    if (depth_ > 0)
        return;
    if (OnCaretMoved)
        OnCaretMoved(this);
    // While a composition is in progress the input method is not told of caret moves.
    if (preedit_.isEmpty()) {
        if (OnInputMethodUpdate)
            OnInputMethodUpdate(this);
        TKeyboardFocus::InputMethodChangedFor(this);
    }
}

bool THtmlEditor::OrderedSelection(TPoint& first, TPoint& last) const
{
    if (selection_.IsEmpty())
        return false;
    THtNode* s = selection_.StartElement();
    THtNode* e = selection_.EndElement();
    int sp = selection_.StartPos, ep = selection_.EndPos;
    const int a = LayoutPosition(s, sp), b = LayoutPosition(e, ep);
    if (a > b || (a == b && e->IsAncestorOf(s))) {
        std::swap(s, e);
        std::swap(sp, ep);
    }
    // Turns positions counted from 1 into offsets counted from 0; an end that is not a text node
    // gets 0.
    auto offset = [](const THtNode* n, int pos) {
        return n->IsTextNode() ? std::clamp(pos - 1, 0, int(n->Text().size())) : 0;
    };
    first = {s, offset(s, sp)};
    last = {e, offset(e, ep)};
    return true;
}

// The document gets the current width before its height is used, so the bounds match that width.
// Listeners then hear of the bounds, the change and the caret, in that order.
void THtmlEditor::EditDone()
{
    Doc()->SetWidth(Width());
    FitHeight();
    QRectF bounds(0, 0, Width(), Doc()->ContentHeight());
    if (OnContentBounds)
        OnContentBounds(this, bounds);
    if (OnChange)
        OnChange(this);
    CaretMoved(false);
}

// A foreign element is treated as null, which leaves the caret without an element. Without text
// the length is 0, so the position becomes 1. The selection is not changed here.
void THtmlEditor::CarettoElement(THtNode* element, int pos, bool, bool)
{
    if (element && element->Document() != Doc())
        element = nullptr;
    current_ = element ? element->Id() : 0;
    const int length = element && element->IsTextNode() ? int(element->Text().size()) : 0;
    caretPos_ = std::clamp(pos, 1, length + 1);
    CaretMoved();
}

void THtmlEditor::CarettoStartof(THtNode* element)
{
    THtNode* t = FirstTextFrom(element);
    CarettoElement(t ? t : element, 1);
}

void THtmlEditor::CaretStart() { CarettoStartof(Doc()->Body()); }

void THtmlEditor::CaretEnd()
{
    THtNode* last = nullptr;
    for (THtNode* n = Doc()->Body(); n; n = n->NextElement())
        if (n->IsText() || n->IsLineBreak())
            last = n;
    CarettoElement(last, last && last->IsTextNode() ? int(last->Text().size()) + 1 : 1);
}

// PositionToNode gives an offset counted from 0, hence the + 1. A negative hit leaves node null
// and so takes the caret away.
void THtmlEditor::SetCarettoPoint(const QPointF& point)
{
    const int pos = Doc()->HitTest(point);
    THtNode* node = nullptr;
    int offset = 0;
    if (pos >= 0 && Doc()->PositionToNode(pos, node, offset))
        CarettoElement(node, offset + 1);
    else
        CarettoElement(node, 1);
}

// Changes the selection alone: the caret stays where it is and OnCaretMoved is not raised.
void THtmlEditor::SelectRange(THtNode* start, int startPos, THtNode* end, int endPos)
{
    selection_.SetStart(start, startPos);
    selection_.SetEnd(end, endPos);
    Repaint();
}

void THtmlEditor::SelectAll()
{
    THtNode* first = FirstTextFrom(Doc()->Body());
    // The last place a caret can take (white space after the last block is
    // not laid out).
    THtNode* last = nullptr;
    for (THtNode* n = Doc()->Body(); n; n = n->NextElement())
        if (n->IsText() || n->IsLineBreak())
            last = n;
    // A document without text or line breaks still gets two ends: its last node here and the body
    // below.
    if (!last)
        last = Doc()->Root()->LastNode();
    if (!first)
        first = Doc()->Body();
    SelectRange(first, 1, last, last && last->IsTextNode() ? int(last->Text().size()) + 1 : 1);
}

TTableCell* THtmlEditor::TableGetCell(const THtNode* element)
{
    THtNode* p = element ? element->AncestorByTag({"td", "th"}) : nullptr;
    return p ? p->AsCell() : nullptr;
}

TTableCell* THtmlEditor::CaretCell() const { return TableGetCell(Current()); }

// Several cells count just when the selection spans different cells of one table; otherwise the
// caret's cell is used, even if text inside it is selected.
std::vector<TTableCell*> THtmlEditor::SelectedCells() const
{
    if (selection_.CellMode())
        return selection_.SelectedCells();
    if (TTableCell* c = CaretCell())
        return {c};
    return {};
}

void THtmlEditor::SetVerticalAlignment(const QString& value)
{
    const std::vector<TTableCell*> cells = SelectedCells();
    for (TTableCell* c : cells) {
        // The old declaration is cleared first so that the new value replaces it.
        c->ClearCSS(QStringLiteral("vertical-align"));
        c->AddCSS(QStringLiteral("vertical-align:%1;").arg(value));
    }
    if (!cells.empty())
        Recalc();
}

// Rebuilds the member on each call, so the returned pointer shows the state of the latest call. A
// caret position of -1 means no caret, as when a selection is not empty.
const THtPaintExtras* THtmlEditor::PaintExtras()
{
    extras_ = THtPaintExtras();
    const auto [a, b] = selection_.Range();
    extras_.SelectionStart = a;
    extras_.SelectionEnd = b;
    // With a keyboard focus the caret blinks while this editor holds it.
    const bool shown = caretVisible_ && (!TKeyboardFocus::Of(this) || TKeyboardFocus::CaretShownFor(this));
    extras_.CaretPosition = shown && selection_.IsEmpty() ? CaretPosition() : -1;
    return &extras_;
}
