/*
 * Answers questions about an HTML table's shape and edits its rows, columns and merged cells
 * directly in the node tree. Grid() lays the row and cell nodes out into a rectangle of slots,
 * with a spanning cell filling several, and index lookups such as Row(), Col() and CellAt() read
 * that cached grid. The edits keep no state of their own: they change nodes and span attributes,
 * and a later lookup rebuilds the grid once the document's change count has moved. They therefore
 * work from a copy of the grid or its rows, while Row() and Col() called in the middle of an edit
 * answer from the current tree. Sizes and positions in pixels come from the document's layout, and
 * are 0 without one.
 */
#include "platform/richtext/HtTable.h"

#include "platform/richtext/HtDocument.h"
#include "platform/richtext/HtLayout.h"
#include "platform/richtext/HtStyle.h"

#include <algorithm>

namespace {

constexpr int kMaxSpan = 1000;

// Turns the attribute into a span from 1 to kMaxSpan: "3" gives 3, "5000" gives 1000, and a
// missing or non-numeric value gives 1. Callers can rely on a cell covering at least one slot.
int SpanAttribute(const THtNode* cell, QStringView name)
{
    bool ok = false;
    const int v = cell->GetAttribute(name).trimmed().toInt(&ok);
    return ok ? std::clamp(v, 1, kMaxSpan) : 1;
}

bool IsRowGroup(const THtNode* N)
{
    return N->IsElement() && (N->Tag() == u"tbody" || N->Tag() == u"thead" || N->Tag() == u"tfoot");
}

std::unique_ptr<THtNode> NewCell(const QString& html)
{
    auto cell = THtNode::CreateElement(QStringLiteral("td"));
    // Empty html leaves the cell with no children at all.
    if (!html.isEmpty())
        cell->SetInnerHTML(html);
    return cell;
}

} // namespace

// --- table ------------------------------------------------------------------

const TTableElement::TGrid& TTableElement::Grid() const
{
    // The returned reference points into the cache, so its contents are replaced by the next
    // rebuild. Code that changes the tree while walking the grid has to copy it first.
    const THtDocument* doc = Document();
    const uint64_t version = doc ? doc->ChangeCount() : 0;
    // A table outside a document has no change count to compare, so its grid is built afresh on
    // each call.
    if (doc && version == gridVersion_)
        return grid_;
    gridVersion_ = version;
    grid_ = TGrid();
    // Rows are taken in tree order, either directly under the table or one level down in a row
    // group. A tfoot placed before the tbody thus keeps its earlier row numbers.
    for (int i = 0; i < ChildCount(); ++i) {
        THtNode* c = Child(i);
        if (TTableRow* r = c->AsRow())
            grid_.rows.push_back(r);
        else if (IsRowGroup(c))
            for (int j = 0; j < c->ChildCount(); ++j)
                if (TTableRow* r = c->Child(j)->AsRow())
                    grid_.rows.push_back(r);
    }
    const int rows = int(grid_.rows.size());
    grid_.slots.assign(size_t(rows), {});
    for (int r = 0; r < rows; ++r) {
        int x = 0;
        // Places the row's cells from left to right. If row 0 holds A with rowspan 2 and then B,
        // row 1 already has slot 0 taken by A, so its first own cell lands in column 1.
        for (TTableCell* cell : grid_.rows[size_t(r)]->RowCells()) {
            auto& line = grid_.slots[size_t(r)];
            while (x < int(line.size()) && line[size_t(x)])
                ++x;
            // A rowspan running past the last row is cut here, because slots has exactly one line
            // per row. The attribute itself keeps its larger value.
            const int rs = std::min(cell->RowSpan(), rows - r);
            const int cs = cell->ColSpan();
            for (int dy = 0; dy < rs; ++dy) {
                auto& row = grid_.slots[size_t(r + dy)];
                if (int(row.size()) < x + cs)
                    row.resize(size_t(x + cs), nullptr);
                // Where spans overlap, the slot stays with the cell that took it first.
                for (int dx = 0; dx < cs; ++dx)
                    if (!row[size_t(x + dx)])
                        row[size_t(x + dx)] = cell;
            }
            x += cs;
        }
    }
    // The widest row sets the column count, and shorter rows are padded with null. After this,
    // slots[r][c] is valid for each row and column in range, but may hold no cell.
    for (const auto& row : grid_.slots)
        grid_.cols = std::max(grid_.cols, int(row.size()));
    for (auto& row : grid_.slots)
        row.resize(size_t(grid_.cols), nullptr);
    grid_.rowIndex.reserve(size_t(rows));
    for (int r = 0; r < rows; ++r)
        grid_.rowIndex.emplace(grid_.rows[size_t(r)], r);
    // A cell is placed in its own row first, at the first slot free there,
    // so its first slot in row order is its top-left one.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < grid_.cols; ++c)
            if (const TTableCell* cell = grid_.slots[size_t(r)][size_t(c)])
                grid_.origin.emplace(cell, std::pair<int, int>(r, c));
    return grid_;
}

int TTableElement::RowCount() const { return int(Grid().rows.size()); }
int TTableElement::ColCount() const { return Grid().cols; }

TTableRow* TTableElement::Row(int row) const
{
    const TGrid& g = Grid();
    return row >= 0 && row < int(g.rows.size()) ? g.rows[size_t(row)] : nullptr;
}

TTableCell* TTableElement::CellAt(int row, int col) const
{
    const TGrid& g = Grid();
    if (row < 0 || row >= int(g.rows.size()) || col < 0 || col >= g.cols)
        return nullptr;
    return g.slots[size_t(row)][size_t(col)];
}

std::vector<TTableCell*> TTableElement::Cells() const
{
    // Goes by the rows' own children rather than the slots, so a spanning cell is listed once.
    std::vector<TTableCell*> out;
    for (TTableRow* r : Grid().rows)
        for (TTableCell* c : r->RowCells())
            out.push_back(c);
    return out;
}

void TTableElement::SetRowCount(int count)
{
    count = std::max(0, count);
    const int n = RowCount();
    if (count < n) {
        // The row list is copied because deleting a row makes the cached grid out of date.
        std::vector<TTableRow*> rows = Grid().rows;
        for (int r = n - 1; r >= count; --r)
            rows[size_t(r)]->Parent()->DeleteChild(rows[size_t(r)]);
        // Spans reaching past the new last row end there.
        for (TTableCell* cell : Cells())
            if (cell->Row() + cell->RowSpan() > count)
                cell->SetRowSpan(count - cell->Row());
        return;
    }
    // Appending to a table without rows gives the first new row one cell, and later rows follow
    // that column count.
    for (int r = n; r < count; ++r)
        InsertRow(RowCount());
}

void TTableElement::SetColCount(int count)
{
    count = std::max(0, count);
    const int n = ColCount();
    if (count == n)
        return;
    const TGrid g = Grid(); // a copy: the loop changes the tree
    if (count > n) {
        // Columns exist only through cells, so a table without rows cannot gain any.
        if (g.rows.empty())
            return;
        for (size_t r = 0; r < g.rows.size(); ++r) {
            // Fill the row's empty slots at the end, then the new columns.
            int last = g.cols;
            while (last > 0 && !g.slots[r][size_t(last - 1)])
                --last;
            // With 3 columns, a row holding a single plain cell has last = 1; growing to 5 appends
            // four cells, for columns 1 to 4.
            for (int c = last; c < count; ++c)
                g.rows[r]->AppendChild(NewCell(QString()));
        }
        return;
    }
    for (size_t r = 0; r < g.rows.size(); ++r) {
        for (TTableCell* cell : g.rows[r]->RowCells()) {
            // Col() is read afresh for each cell. Deleting or narrowing frees only slots at count
            // or beyond, so a later cell may slide left but never below count, and is still
            // deleted.
            const int col = cell->Col();
            if (col >= count)
                cell->Parent()->DeleteChild(cell);
            else if (col + cell->ColSpan() > count)
                cell->SetColSpan(count - col);
        }
    }
}

// Inserts before the given row, or after the last one when row equals the row count; other values
// are clamped into that range. The result is the new row, owned by the tree.
TTableRow* TTableElement::InsertRow(int row, const QString& cellHtml)
{
    const TGrid g = Grid();
    const int rows = int(g.rows.size());
    row = std::clamp(row, 0, rows);
    auto rowNode = THtNode::CreateElement(QStringLiteral("tr"));
    TTableRow* tableRow = rowNode->AsRow();
    int cols = std::max(1, g.cols);
    for (int c = 0; c < cols; ++c) {
        // Only an insertion between two rows can cut through a cell. At the end there is no slot
        // line to read, and at row 0 nothing starts higher up.
        TTableCell* above = row > 0 && row < rows ? g.slots[size_t(row)][size_t(c)] : nullptr;
        if (above && above->Row() < row) {
            // A cell spanning across the new tableRow grows by it.
            if (above->Col() == c)
                above->SetRowSpan(above->RowSpan() + 1);
            // Jumps to the last column of the spanning cell, so the loop continues just after it.
            // With A over columns 0 and 1 and rows 0 and 1, inserting at row 1 raises A's rowspan
            // to 3 and the new row gets cells from column 2 on.
            c = above->Col() + above->ColSpan() - 1;
            continue;
        }
        tableRow->AppendChild(NewCell(cellHtml));
    }
    // The new row joins the same parent as the row it displaces, or as the last row when appended,
    // so it stays within that tbody or thead. Only a table without rows takes it as a direct
    // child.
    THtNode* container = this;
    int index = ChildCount();
    if (row < rows) {
        container = g.rows[size_t(row)]->Parent();
        index = g.rows[size_t(row)]->Index();
    } else if (rows > 0) {
        container = g.rows.back()->Parent();
        index = g.rows.back()->Index() + 1;
    }
    container->InsertChild(index, std::move(rowNode));
    return tableRow;
}

void TTableElement::InsertCol(int col, const QString& cellHtml, const QString& width)
{
    const TGrid g = Grid();
    col = std::clamp(col, 0, g.cols);
    for (size_t r = 0; r < g.rows.size(); ++r) {
        TTableCell* across = col > 0 && col < g.cols ? g.slots[r][size_t(col)] : nullptr;
        if (across && across->Col() < col) {
            // A cell spanning several rows shows up in each of them but must widen only once, so
            // just its starting row does it. The other rows it covers get no new cell, since the
            // wider span already fills the column there.
            if (across->Row() == int(r))
                across->SetColSpan(across->ColSpan() + 1);
            continue;
        }
        auto cell = NewCell(cellHtml);
        if (!width.isEmpty())
            cell->SetAttribute(QStringLiteral("width"), width);
        // Before the first cell of the row that starts at or after the column.
        int index = g.rows[r]->ChildCount();
        // Col() reflects the columns already inserted in the rows above, which may have shifted a
        // rowspan cell reaching into this row. If no cell qualifies, the new one goes at the end.
        for (TTableCell* c : g.rows[r]->RowCells())
            if (c->Col() >= col) {
                index = c->Index();
                break;
            }
        g.rows[r]->InsertChild(index, std::move(cell));
    }
}

void TTableElement::DeleteRow(int row)
{
    const TGrid g = Grid();
    if (row < 0 || row >= int(g.rows.size()))
        return;
    TTableRow* tableRow = g.rows[size_t(row)];
    TTableRow* next = row + 1 < int(g.rows.size()) ? g.rows[size_t(row + 1)] : nullptr;
    for (int c = 0; c < g.cols; ++c) {
        TTableCell* cell = g.slots[size_t(row)][size_t(c)];
        if (!cell || cell->Col() != c)
            continue;
        // A cell that began higher up survives and gives up one row of its span.
        if (cell->RowSpan() > 1 && cell->Row() < row) {
            cell->SetRowSpan(cell->RowSpan() - 1);
        } else if (cell->RowSpan() > 1 && next) {
            // A cell starting here moves down into the next tableRow.
            int index = next->ChildCount();
            for (TTableCell* n : next->RowCells())
                if (n->Col() > c) {
                    index = n->Index();
                    break;
                }
            auto moved = tableRow->TakeChild(cell);
            TTableCell* m = next->InsertChild(index, std::move(moved))->AsCell();
            // The span is first cut to the rows that exist, then loses the deleted one. In a table
            // of 4 rows, deleting row 2 with a rowspan of 9 gives min(9, 2) - 1 = 1.
            m->SetRowSpan(std::min(m->RowSpan(), int(g.rows.size()) - row) - 1);
        }
    }
    // The row goes last, taking the cells still in it along.
    tableRow->Parent()->DeleteChild(tableRow);
}

void TTableElement::DeleteCol(int col)
{
    const TGrid g = Grid();
    if (col < 0 || col >= g.cols)
        return;
    // Each cell once (a cell spanning rows fills several slots of the column).
    std::vector<TTableCell*> cells;
    for (size_t r = 0; r < g.rows.size(); ++r)
        if (TTableCell* cell = g.slots[r][size_t(col)];
            cell && std::find(cells.begin(), cells.end(), cell) == cells.end())
            cells.push_back(cell);
    // A cell wider than one column keeps its content and only narrows. Handling it once matters: a
    // cell with rowspan 2 and colspan 3 would otherwise drop to 1 instead of 2.
    for (TTableCell* cell : cells) {
        if (cell->ColSpan() > 1)
            cell->SetColSpan(cell->ColSpan() - 1);
        else
            cell->Parent()->DeleteChild(cell);
    }
}

// Joins the cells of a rectangle into one. The corners may come in any order and are clamped to
// the grid. All checks run before the first change, so a false result leaves the table as it was.
bool TTableElement::MergeCells(int row1, int col1, int row2, int col2)
{
    const TGrid g = Grid();
    const int r1 = std::max(0, std::min(row1, row2)), r2 = std::min(int(g.rows.size()) - 1, std::max(row1, row2));
    const int c1 = std::max(0, std::min(col1, col2)), c2 = std::min(g.cols - 1, std::max(col1, col2));
    if (r1 > r2 || c1 > c2)
        return false;
    std::vector<TTableCell*> cells;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) {
            TTableCell* cell = g.slots[size_t(r)][size_t(c)];
            if (!cell)
                continue;
            // A cell reaching outside the rectangle stops the merge, as the result would no longer
            // be rectangular.
            if (cell->Row() < r1 || cell->Col() < c1 || cell->Row() + cell->RowSpan() - 1 > r2
                || cell->Col() + cell->ColSpan() - 1 > c2)
                return false;
            if (std::find(cells.begin(), cells.end(), cell) == cells.end())
                cells.push_back(cell);
        }
    // Fewer than two distinct cells leave nothing to join, for example when the rectangle lies
    // within one already merged cell.
    if (cells.size() < 2)
        return false;
    // Cells were collected in row order, so the first one survives and the others' content is
    // appended in reading order.
    TTableCell* target = cells.front();
    for (size_t i = 1; i < cells.size(); ++i) {
        TTableCell* other = cells[i];
        if (!other->TextContent().trimmed().isEmpty() && other->TextContent().trimmed() != QString(QChar(0xA0)))
            while (other->ChildCount() > 0)
                target->AppendChild(other->TakeChild(other->FirstChild()));
        other->Parent()->DeleteChild(other);
    }
    target->SetRowSpan(r2 - r1 + 1);
    target->SetColSpan(c2 - c1 + 1);
    return true;
}

float TTableElement::CellSpacingH() const
{
    const TBaseElementStyle& s = Style();
    // Collapsed borders leave no gap between cells, whatever border spacing the style holds.
    return s.BorderCollapse ? 0 : s.BorderSpacingH;
}

float TTableElement::CellSpacingV() const
{
    const TBaseElementStyle& s = Style();
    return s.BorderCollapse ? 0 : s.BorderSpacingV;
}

float TTableElement::ColumnLeft(int col) const
{
    THtDocument* d = Document();
    return d && d->Layout() ? d->Layout()->ColumnGeometry(this, col).first : 0;
}

float TTableElement::ColumnWidth(int col) const
{
    THtDocument* d = Document();
    return d && d->Layout() ? d->Layout()->ColumnGeometry(this, col).second : 0;
}

// --- rows -------------------------------------------------------------------

TTableElement* TTableRow::Table() const
{
    // A row sits either directly in the table or in a row group inside it, so at most one level is
    // skipped.
    THtNode* p = Parent();
    if (p && IsRowGroup(p))
        p = p->Parent();
    return p ? p->AsTable() : nullptr;
}

int TTableRow::RowIndex() const
{
    const TTableElement* t = Table();
    if (!t)
        return -1;
    const auto& index = t->Grid().rowIndex;
    const auto it = index.find(this);
    return it == index.end() ? -1 : it->second;
}

TTableCell* TTableRow::Cells(int col) const
{
    // Yields a cell only at the column where it starts in this row. With a colspan of 2 at column
    // 0, Cells(0) returns the cell and Cells(1) null; a cell reaching down from a row above also
    // gives null. CellAt() returns the covering cell in both cases.
    const TTableElement* t = Table();
    const int r = RowIndex();
    if (!t || r < 0)
        return nullptr;
    TTableCell* c = t->CellAt(r, col);
    return c && c->RowElement() == this && c->Col() == col ? c : nullptr;
}

std::vector<TTableCell*> TTableRow::RowCells() const
{
    // Reads the children only and must not ask for Row() or Col(), because Grid() calls this while
    // it is being built. The list is a separate vector, so callers can delete cells while looping
    // over it.
    std::vector<TTableCell*> out;
    for (int i = 0; i < ChildCount(); ++i)
        if (TTableCell* c = Child(i)->AsCell())
            out.push_back(c);
    return out;
}

float TTableRow::CalcHeight() const
{
    THtDocument* d = Document();
    return d && d->Layout() ? d->Layout()->RowGeometry(this).second : 0;
}

float TTableRow::Top() const
{
    THtDocument* d = Document();
    return d && d->Layout() ? d->Layout()->RowGeometry(this).first : 0;
}

// --- cells ------------------------------------------------------------------

TTableRow* TTableCell::RowElement() const { return Parent() ? Parent()->AsRow() : nullptr; }

TTableElement* TTableCell::Table() const
{
    const TTableRow* r = RowElement();
    return r ? r->Table() : nullptr;
}

int TTableCell::Row() const
{
    const TTableRow* r = RowElement();
    return r ? r->RowIndex() : -1;
}

int TTableCell::Col() const
{
    // The column comes from the grid rather than the position among siblings, since spans to the
    // left and from above push a cell to the right. The result is -1 outside a table.
    const TTableElement* t = Table();
    if (!t)
        return -1;
    const auto& origin = t->Grid().origin;
    const auto it = origin.find(this);
    return it == origin.end() ? -1 : it->second.second;
}

// This is the attribute's value within limits, so it can reach past the table's last row; only the
// grid cuts it.
int TTableCell::RowSpan() const { return SpanAttribute(this, u"rowspan"); }
int TTableCell::ColSpan() const { return SpanAttribute(this, u"colspan"); }

void TTableCell::SetRowSpan(int span)
{
    // A span of 1 is the default and is stored as no attribute, so callers can pass a span they
    // have just reduced: going from 2 to 1 removes it.
    if (span <= 1)
        RemoveAttribute(u"rowspan");
    else
        SetAttribute(QStringLiteral("rowspan"), QString::number(std::min(span, kMaxSpan)));
}

void TTableCell::SetColSpan(int span)
{
    if (span <= 1)
        RemoveAttribute(u"colspan");
    else
        SetAttribute(QStringLiteral("colspan"), QString::number(std::min(span, kMaxSpan)));
}

QRectF TTableCell::CellRect() const { return BoundsRect(); }
