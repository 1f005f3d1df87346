// Table editing of the rich-text editor: caret keys that treat a table
// object as a grid, cell selection, and the row, column and merge operations.
#include "editing/KRVHtmlEditor.h"

#include "platform/richtext/HtEditTransaction.h"
#include "platform/richtext/HtStyle.h"
#include "platform/richtext/HtTextBoundary.h"

#include <set>

namespace {

// IsEmptyCellBlock tells a new cell by this no-break space, so the two have to change together.
const QString kEmptyParagraph = QStringLiteral("<p>&#160;</p>");

// Walks on in document order past the end of the given node, so for a cell without text it may
// return text that lies after the cell.
THtNode* FirstTextAt(THtNode* node)
{
    for (THtNode* n = node; n; n = n->NextElement())
        if (n->IsText())
            return n;
    return nullptr;
}

// The caret's paragraph inside its cell.
THtNode* ParagraphIn(const THtNode* current, const TTableCell* cell)
{
    THtNode* para = current ? current->AncestorByTag({"p", "li", "pre"}) : nullptr;
    // The nearest such ancestor may lie outside the cell, for instance a list item that holds the
    // whole table; the result is null then, so its style is not taken over.
    return para && cell && cell->IsAncestorOf(para) ? para : nullptr;
}

// A new cell's content: an empty paragraph in the caret paragraph's style
// (set through the tree, so any style text stays well-formed).
void FillNewCell(TTableCell* cell, const TTableCell* model, const THtNode* para)
{
    if (model)
        cell->SetSelfStyle(model->SelfStyle());
    cell->SetInnerHTML(kEmptyParagraph);
    if (para && cell->FirstChild())
        cell->FirstChild()->SetSelfStyle(para->SelfStyle());
}

} // namespace

// Climbs from the element to its nearest block-like ancestor, joins the text below that block and
// trims blanks and control characters at both ends. Exactly one no-break space must be left: a
// blank, the no-break space and a line feed pass, while an empty block or one with a line break
// element does not.
bool TKRVHtmlEditor::IsEmptyCellBlock(const THtNode* element) const
{
    const THtNode* block = nullptr;
    for (const THtNode* p = element ? element->Parent() : nullptr; p && !p->IsDocument(); p = p->Parent()) {
        const TDisplayStyle d = p->Display();
        if (d == dsBlock || d == dsTable || d == dsTableRow || d == dsTableRowGroup || d == dsListItem || d == dsFlex) {
            block = p;
            break;
        }
    }
    if (!block)
        return false;
    QString text;
    const THtNode* end = block->NextNotChild();
    for (const THtNode* n = block->NextElement(); n && n != end; n = n->NextElement()) {
        if (n->IsLineBreak())
            return false;
        if (n->IsText())
            text += n->Text();
    }
    qsizetype a = 0, b = text.size();
    while (a < b && (text[a] == u' ' || text[a] < u' '))
        ++a;
    while (b > a && (text[b - 1] == u' ' || text[b - 1] < u' '))
        --b;
    return text.mid(a, b - a) == QString(QChar(0xA0));
}

// True stops the key in KeyPress; false hands it on to the engine. Down only decides between the
// two, whereas Right moves the caret itself, run by run. Text positions count from 1.
bool TKRVHtmlEditor::MoveCaretInTable(bool down)
{
    if (!tableObject_)
        return false;
    THtNode* current = Current();
    if (!current)
        return true;
    const std::vector<TLineRun>& runs = LineRuns();
    if (down) {
        const int run = CurrentRun(true);
        TTableCell* cell = TableGetCell(current);
        int next = NextVisible(run);
        while (next >= 0 && SameLine(run, next))
            next = NextVisible(next);
        if (next < 0)
            return true; // the last line: nothing happens
        if (!cell || !cell->Table())
            return false;
        TTableCell* nextCell = TableGetCell(runs[size_t(next)].Element(*this));
        if (!nextCell || nextCell->Col() == cell->Col())
            return false;
        TTableElement* table = cell->Table();
        // The rowspan counts: a cell at row 1 with a span of 2 in a table of 3 rows gives 1 + 2 -
        // 1 = 2, the last row, and goes on to the check below.
        if (cell->Row() + cell->RowSpan() - 1 < table->RowCount() - 1)
            return false;
        // The last row: the caret leaves the table only for something after it.
        THtNode* after = table->LastNode()->NextElement();
        return !(after && NextLineElement(after));
    }
    const int run = CurrentRun(false);
    if (run < 0) {
        CaretStart();
        return false;
    }
    const TLineRun r = runs[size_t(run)];
    int next = NextVisible(run);
    auto element = [&](int i) { return runs[size_t(i)].Element(*this); };
    if (r.IsBreak) {
        if (next < 0)
            return false;
        CarettoElement(element(next), runs[size_t(next)].Start);
        return true;
    }
    if (!r.IsText)
        return false;
    THtNode* text = r.Element(*this);
    const bool emptyCell = IsEmptyCellBlock(text);
    const int pos = CaretPos();
    // HtNextGrapheme works on offsets from 0, hence the - 1 and + 1: before a first letter made of
    // two code units, position 1 gives offset 0, the next boundary is 2 and the caret goes to 3.
    if (pos < r.Start + r.Length && !emptyCell) {
        // One whole grapheme cluster (never half a surrogate pair or accent).
        CarettoElement(text, HtNextGrapheme(text->Text(), pos - 1) + 1);
        return true;
    }
    if (next >= 0 && runs[size_t(next)].NodeId == r.NodeId) {
        CarettoElement(text, runs[size_t(next)].Start);
        return true;
    }
    if (pos >= r.Start + r.Length || emptyCell) {
        // A break that ends this line is no stop of its own, so the run after it is taken.
        if (next >= 0 && runs[size_t(next)].IsBreak && SameLine(run, next))
            next = NextVisible(next);
        if (next < 0) {
            // At the very end of a cell's paragraph the caret stays.
            THtNode* block = current->NearestBlockParent();
            bool moreInBlock = false;
            if (block)
                for (THtNode* n = current->NextElement(); n && block->IsAncestorOf(n); n = n->NextElement())
                    moreInBlock |= n->IsText() || n->IsLineBreak();
            return TableGetCell(current) && !moreInBlock && pos > int(current->Text().size());
        }
        THtNode* target = element(next);
        int start = runs[size_t(next)].Start;
        // On the same line the end of this text and the start of the next are one visible place,
        // so the caret also steps over the next text's first character. On a new line the start is
        // a place of its own.
        if (SameLine(run, next) && target->IsTextNode())
            start = HtNextGrapheme(target->Text(), start - 1) + 1;
        CarettoElement(target, start);
        return true;
    }
    CarettoElement(text, pos + 1);
    return true;
}

void TKRVHtmlEditor::SelectTableCells(const std::vector<THtNode*>& blocks)
{
    if (blocks.empty() || !Doc())
        return;
    THtNode* start = FirstTextAt(blocks.front());
    if (!start)
        for (THtNode* n = Doc()->Body(); n && !start; n = n->NextElement())
            if (n->IsElement() && n->Display() != dsNone && n != Doc()->Body())
                start = n;
    THtNode* end = blocks.back()->LastNode();
    if (!start || !end)
        return;
    CarettoStartof(start);
    // The end position is one past the last character: 6 for a text of 5.
    SelectRange(start, 1, end, end->IsTextNode() ? int(end->Text().size()) + 1 : 1);
}

void TKRVHtmlEditor::TableMergeCells()
{
    TTableCell* cell = CaretCell();
    if (!cell || !cell->Table() || !Selection().CellMode())
        return;
    const std::vector<TTableCell*> cells = Selection().SelectedCells();
    if (cells.size() < 2)
        return;
    // The merge area is the smallest rectangle around the selected cells, spans included. A cell
    // at row 0, column 0 and one at row 0, column 1 with a rowspan of 2 give rows 0 to 1 and
    // columns 0 to 1.
    int r1 = INT_MAX, c1 = INT_MAX, r2 = -1, c2 = -1;
    for (const TTableCell* c : cells) {
        r1 = std::min(r1, c->Row());
        c1 = std::min(c1, c->Col());
        r2 = std::max(r2, c->Row() + c->RowSpan() - 1);
        c2 = std::max(c2, c->Col() + c->ColSpan() - 1);
    }
    TTableElement* table = cell->Table();
    THtEditTransaction tx(*this, eopOther);
    ClearSelection();
    if (table->MergeCells(r1, c1, r2, c2))
        if (TTableCell* merged = table->CellAt(r1, c1))
            CarettoStartof(merged);
}

void TKRVHtmlEditor::TableUnmergeCells()
{
    TTableCell* cell = CaretCell();
    if (!cell || !cell->Table() || (cell->RowSpan() == 1 && cell->ColSpan() == 1))
        return;
    THtEditTransaction tx(*this, eopOther);
    TTableElement* table = cell->Table();
    // Taken before the spans are reset, since the loop below needs the area the cell used to
    // cover.
    const int row = cell->Row(), col = cell->Col(), rows = cell->RowSpan(), cols = cell->ColSpan();
    const QString style = cell->SelfStyle();
    cell->SetRowSpan(1);
    cell->SetColSpan(1);
    // The slots the cell covered get cells of their own again.
    for (int r = row; r < row + rows && r < table->RowCount(); ++r)
        for (int c = col; c < col + cols; ++c) {
            if ((r == row && c == col) || table->CellAt(r, c))
                continue;
            TTableRow* tr = table->Row(r);
            // The new cell goes before the first cell that stands further right, or at the end of
            // the row if there is none, so the cells stay in column order. InsertChild takes a
            // child index, hence Index rather than Col.
            int index = tr->ChildCount();
            for (TTableCell* other : tr->RowCells())
                if (other->Col() > c) {
                    index = other->Index();
                    break;
                }
            THtNode* added = tr->InsertChild(index, THtNode::CreateElement(cell->Tag()));
            if (TTableCell* newCell = added->AsCell())
                FillNewCell(newCell, nullptr, nullptr);
            added->SetSelfStyle(style);
        }
    CarettoStartof(cell);
}

void TKRVHtmlEditor::TableAddRow()
{
    TTableCell* cell = CaretCell();
    if (!cell || !cell->Table())
        return;
    THtEditTransaction tx(*this, eopOther);
    THtNode* para = ParagraphIn(Current(), cell);
    TTableElement* table = cell->Table();
    const int row = cell->Row();
    TTableRow* added = table->InsertRow(row + 1, QString());
    TTableRow* above = table->Row(row);
    // Slots without a cell in the added row are skipped; without a cell above, only the
    // paragraph's style is carried over.
    for (int i = 0; added && i < table->ColCount(); ++i)
        if (TTableCell* fresh = added->Cells(i))
            FillNewCell(fresh, above ? above->Cells(i) : nullptr, para);
}

void TKRVHtmlEditor::TableAddCol()
{
    TTableCell* cell = CaretCell();
    if (!cell || !cell->Table())
        return;
    THtEditTransaction tx(*this, eopOther);
    THtNode* para = ParagraphIn(Current(), cell);
    TTableElement* table = cell->Table();
    const int col = cell->Col() + 1;
    table->InsertCol(col, QString(), QStringLiteral("100"));
    int leftCol = cell->Col();
    for (int i = 0; i < table->RowCount(); ++i) {
        TTableCell* left = table->CellAt(i, leftCol);
        if (!left)
            continue;
        leftCol = left->Col();
        // CellAt also finds a cell that merely covers the slot, so the test below asks whether it
        // begins here. A new cell spanning rows 1 and 2 is filled at i = 1 and passed over at i =
        // 2.
        TTableCell* fresh = table->CellAt(i, col);
        // A cell spanning over the new column grew instead of getting one.
        if (fresh && fresh != left && fresh->Col() == col && fresh->Row() == i)
            FillNewCell(fresh, left, para);
    }
}

namespace {
// Some cell of the row lies (partly) in the selection.
bool RowInSelection(const TDocSelection& selection, const TTableRow* row)
{
    for (const TTableCell* c : row->RowCells())
        if (selection.PartiallyInSelection(c))
            return true;
    return false;
}
} // namespace

std::vector<int> TKRVHtmlEditor::SelectedRows(TTableElement* table) const
{
    std::vector<int> rows;
    if (!Selection().IsEmpty()) {
        for (int r = 0; r < table->RowCount(); ++r)
            if (RowInSelection(Selection(), table->Row(r)))
                rows.push_back(r);
    }
    if (rows.empty())
        if (TTableCell* c = CaretCell())
            rows.push_back(c->Row());
    return rows;
}

std::vector<int> TKRVHtmlEditor::SelectedCols(TTableElement* table) const
{
    // The set keeps the columns distinct and ascending, which TableDeleteCol relies on. A cell at
    // column 1 with a colspan of 2 adds 1 and 2.
    std::set<int> cols;
    if (Selection().SingleTable())
        for (const TTableCell* c : Selection().SelectedCells())
            if (c->Table() == table)
                for (int k = 0; k < c->ColSpan(); ++k)
                    cols.insert(c->Col() + k);
    if (cols.empty())
        if (TTableCell* c = CaretCell())
            cols.insert(c->Col());
    return {cols.begin(), cols.end()};
}

void TKRVHtmlEditor::TableDeleteRow()
{
    TTableCell* cell = CaretCell();
    if (!cell || !cell->Table())
        return;
    TTableElement* table = cell->Table();
    bool rowOutside = false;
    // Rows are deleted by index only if at least one row lies outside the selection; otherwise, or
    // with a single row, DeleteSelection takes over.
    for (int r = 0; r < table->RowCount(); ++r)
        rowOutside |= !RowInSelection(Selection(), table->Row(r));
    if (table->RowCount() > 1 && rowOutside) {
        THtEditTransaction tx(*this, eopDelete);
        // Read before ClearSelection, as it depends on the selection. It holds at least the
        // caret's row, so front() below is valid.
        std::vector<int> rows = SelectedRows(table);
        ClearSelection();
        // From the bottom up, so that the smaller indexes stay right: with rows 1 and 2, row 2
        // goes first and row 1 is still row 1.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            table->DeleteRow(*it);
        // Deleting rows 2 and 3 of 4 leaves 2 rows, so the caret goes to row min(2, 1) = 1.
        const int keep = std::min(rows.front(), table->RowCount() - 1);
        if (TTableRow* tr = table->Row(keep); tr && !tr->RowCells().empty())
            CarettoStartof(tr->RowCells().front());
        return;
    }
    DeleteSelection(true, true, true);
}

void TKRVHtmlEditor::TableDeleteCol()
{
    TTableCell* cell = CaretCell();
    if (!cell || !cell->Table())
        return;
    TTableElement* table = cell->Table();
    if (table->ColCount() < 2) {
        DeleteSelection(true, true, true);
        return;
    }
    THtEditTransaction tx(*this, eopDelete);
    std::vector<int> cols = SelectedCols(table);
    // ColCount is at least 2 here, so an entry is left after the pop and front() stays valid. With
    // all of 3 columns selected, 0 and 1 go and 2 stays.
    if (int(cols.size()) >= table->ColCount())
        cols.pop_back(); // one column always stays
    ClearSelection();
    // Read before the deletion, which may take the cell itself away.
    const int row = cell->Row();
    for (auto it = cols.rbegin(); it != cols.rend(); ++it)
        table->DeleteCol(*it);
    if (TTableCell* c = table->CellAt(std::min(row, table->RowCount() - 1), std::min(cols.front(), table->ColCount() - 1)))
        CarettoStartof(c);
}
