#include "platform/richtext/HtTable.h"

#include "platform/richtext/HtDocument.h"
#include "platform/richtext/HtLayout.h"
#include "platform/richtext/HtStyle.h"

#include <algorithm>

namespace {

constexpr int kMaxSpan = 1000;

int SpanAttribute(const THtNode* ACell, QStringView AName)
{
    bool ok = false;
    const int v = ACell->GetAttribute(AName).trimmed().toInt(&ok);
    return ok ? std::clamp(v, 1, kMaxSpan) : 1;
}

bool IsRowGroup(const THtNode* N)
{
    return N->IsElement() && (N->Tag() == u"tbody" || N->Tag() == u"thead" || N->Tag() == u"tfoot");
}

std::unique_ptr<THtNode> NewCell(const QString& AHtml)
{
    auto cell = THtNode::CreateElement(QStringLiteral("td"));
    if (!AHtml.isEmpty())
        cell->SetInnerHTML(AHtml);
    return cell;
}

} // namespace

// --- table ------------------------------------------------------------------

const TTableElement::TGrid& TTableElement::Grid() const
{
    const THtDocument* doc = Document();
    const uint64_t version = doc ? doc->ChangeCount() : 0;
    if (doc && version == gridVersion_)
        return grid_;
    gridVersion_ = version;
    grid_ = TGrid();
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
        for (TTableCell* cell : grid_.rows[size_t(r)]->RowCells()) {
            auto& line = grid_.slots[size_t(r)];
            while (x < int(line.size()) && line[size_t(x)])
                ++x;
            const int rs = std::min(cell->RowSpan(), rows - r);
            const int cs = cell->ColSpan();
            for (int dy = 0; dy < rs; ++dy) {
                auto& row = grid_.slots[size_t(r + dy)];
                if (int(row.size()) < x + cs)
                    row.resize(size_t(x + cs), nullptr);
                for (int dx = 0; dx < cs; ++dx)
                    if (!row[size_t(x + dx)])
                        row[size_t(x + dx)] = cell;
            }
            x += cs;
        }
    }
    for (const auto& row : grid_.slots)
        grid_.cols = std::max(grid_.cols, int(row.size()));
    for (auto& row : grid_.slots)
        row.resize(size_t(grid_.cols), nullptr);
    return grid_;
}

int TTableElement::RowCount() const { return int(Grid().rows.size()); }
int TTableElement::ColCount() const { return Grid().cols; }

TTableRow* TTableElement::Row(int ARow) const
{
    const TGrid& g = Grid();
    return ARow >= 0 && ARow < int(g.rows.size()) ? g.rows[size_t(ARow)] : nullptr;
}

TTableCell* TTableElement::CellAt(int ARow, int ACol) const
{
    const TGrid& g = Grid();
    if (ARow < 0 || ARow >= int(g.rows.size()) || ACol < 0 || ACol >= g.cols)
        return nullptr;
    return g.slots[size_t(ARow)][size_t(ACol)];
}

std::vector<TTableCell*> TTableElement::Cells() const
{
    std::vector<TTableCell*> out;
    for (TTableRow* r : Grid().rows)
        for (TTableCell* c : r->RowCells())
            out.push_back(c);
    return out;
}

void TTableElement::SetRowCount(int ACount)
{
    ACount = std::max(0, ACount);
    const int n = RowCount();
    if (ACount < n) {
        std::vector<TTableRow*> rows = Grid().rows;
        for (int r = n - 1; r >= ACount; --r)
            rows[size_t(r)]->Parent()->DeleteChild(rows[size_t(r)]);
        // Spans reaching past the new last row end there.
        for (TTableCell* cell : Cells())
            if (cell->Row() + cell->RowSpan() > ACount)
                cell->SetRowSpan(ACount - cell->Row());
        return;
    }
    for (int r = n; r < ACount; ++r)
        InsertRow(RowCount());
}

void TTableElement::SetColCount(int ACount)
{
    ACount = std::max(0, ACount);
    const int n = ColCount();
    if (ACount == n)
        return;
    const TGrid g = Grid(); // a copy: the loop changes the tree
    if (ACount > n) {
        if (g.rows.empty())
            return;
        for (size_t r = 0; r < g.rows.size(); ++r) {
            // Fill the row's empty slots at the end, then the new columns.
            int last = g.cols;
            while (last > 0 && !g.slots[r][size_t(last - 1)])
                --last;
            for (int c = last; c < ACount; ++c)
                g.rows[r]->AppendChild(NewCell(QString()));
        }
        return;
    }
    for (size_t r = 0; r < g.rows.size(); ++r) {
        for (TTableCell* cell : g.rows[r]->RowCells()) {
            const int col = cell->Col();
            if (col >= ACount)
                cell->Parent()->DeleteChild(cell);
            else if (col + cell->ColSpan() > ACount)
                cell->SetColSpan(ACount - col);
        }
    }
}

TTableRow* TTableElement::InsertRow(int ARow, const QString& ACellHtml)
{
    const TGrid g = Grid();
    const int rows = int(g.rows.size());
    ARow = std::clamp(ARow, 0, rows);
    auto rowNode = THtNode::CreateElement(QStringLiteral("tr"));
    TTableRow* row = rowNode->AsRow();
    int cols = std::max(1, g.cols);
    for (int c = 0; c < cols; ++c) {
        TTableCell* above = ARow > 0 && ARow < rows ? g.slots[size_t(ARow)][size_t(c)] : nullptr;
        if (above && above->Row() < ARow) {
            // A cell spanning across the new row grows by it.
            if (above->Col() == c)
                above->SetRowSpan(above->RowSpan() + 1);
            c = above->Col() + above->ColSpan() - 1;
            continue;
        }
        row->AppendChild(NewCell(ACellHtml));
    }
    THtNode* container = this;
    int index = ChildCount();
    if (ARow < rows) {
        container = g.rows[size_t(ARow)]->Parent();
        index = g.rows[size_t(ARow)]->Index();
    } else if (rows > 0) {
        container = g.rows.back()->Parent();
        index = g.rows.back()->Index() + 1;
    }
    container->InsertChild(index, std::move(rowNode));
    return row;
}

void TTableElement::InsertCol(int ACol, const QString& ACellHtml, const QString& AWidth)
{
    const TGrid g = Grid();
    ACol = std::clamp(ACol, 0, g.cols);
    for (size_t r = 0; r < g.rows.size(); ++r) {
        TTableCell* across = ACol > 0 && ACol < g.cols ? g.slots[r][size_t(ACol)] : nullptr;
        if (across && across->Col() < ACol) {
            if (across->Row() == int(r))
                across->SetColSpan(across->ColSpan() + 1);
            continue;
        }
        auto cell = NewCell(ACellHtml);
        if (!AWidth.isEmpty())
            cell->SetAttribute(QStringLiteral("width"), AWidth);
        // Before the first cell of the row that starts at or after the column.
        int index = g.rows[r]->ChildCount();
        for (TTableCell* c : g.rows[r]->RowCells())
            if (c->Col() >= ACol) {
                index = c->Index();
                break;
            }
        g.rows[r]->InsertChild(index, std::move(cell));
    }
}

void TTableElement::DeleteRow(int ARow)
{
    const TGrid g = Grid();
    if (ARow < 0 || ARow >= int(g.rows.size()))
        return;
    TTableRow* row = g.rows[size_t(ARow)];
    TTableRow* next = ARow + 1 < int(g.rows.size()) ? g.rows[size_t(ARow + 1)] : nullptr;
    for (int c = 0; c < g.cols; ++c) {
        TTableCell* cell = g.slots[size_t(ARow)][size_t(c)];
        if (!cell || cell->Col() != c)
            continue;
        if (cell->RowSpan() > 1 && cell->Row() < ARow) {
            cell->SetRowSpan(cell->RowSpan() - 1);
        } else if (cell->RowSpan() > 1 && next) {
            // A cell starting here moves down into the next row.
            int index = next->ChildCount();
            for (TTableCell* n : next->RowCells())
                if (n->Col() > c) {
                    index = n->Index();
                    break;
                }
            auto moved = row->TakeChild(cell);
            TTableCell* m = next->InsertChild(index, std::move(moved))->AsCell();
            m->SetRowSpan(std::min(m->RowSpan(), int(g.rows.size()) - ARow) - 1);
        }
    }
    row->Parent()->DeleteChild(row);
}

void TTableElement::DeleteCol(int ACol)
{
    const TGrid g = Grid();
    if (ACol < 0 || ACol >= g.cols)
        return;
    // Each cell once (a cell spanning rows fills several slots of the column).
    std::vector<TTableCell*> cells;
    for (size_t r = 0; r < g.rows.size(); ++r)
        if (TTableCell* cell = g.slots[r][size_t(ACol)];
            cell && std::find(cells.begin(), cells.end(), cell) == cells.end())
            cells.push_back(cell);
    for (TTableCell* cell : cells) {
        if (cell->ColSpan() > 1)
            cell->SetColSpan(cell->ColSpan() - 1);
        else
            cell->Parent()->DeleteChild(cell);
    }
}

bool TTableElement::MergeCells(int ARow1, int ACol1, int ARow2, int ACol2)
{
    const TGrid g = Grid();
    const int r1 = std::max(0, std::min(ARow1, ARow2)), r2 = std::min(int(g.rows.size()) - 1, std::max(ARow1, ARow2));
    const int c1 = std::max(0, std::min(ACol1, ACol2)), c2 = std::min(g.cols - 1, std::max(ACol1, ACol2));
    if (r1 > r2 || c1 > c2)
        return false;
    std::vector<TTableCell*> cells;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) {
            TTableCell* cell = g.slots[size_t(r)][size_t(c)];
            if (!cell)
                continue;
            if (cell->Row() < r1 || cell->Col() < c1 || cell->Row() + cell->RowSpan() - 1 > r2
                || cell->Col() + cell->ColSpan() - 1 > c2)
                return false;
            if (std::find(cells.begin(), cells.end(), cell) == cells.end())
                cells.push_back(cell);
        }
    if (cells.size() < 2)
        return false;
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
    return s.BorderCollapse ? 0 : s.BorderSpacingH;
}

float TTableElement::CellSpacingV() const
{
    const TBaseElementStyle& s = Style();
    return s.BorderCollapse ? 0 : s.BorderSpacingV;
}

float TTableElement::ColumnLeft(int ACol) const
{
    THtDocument* d = Document();
    return d && d->Layout() ? d->Layout()->ColumnGeometry(this, ACol).first : 0;
}

float TTableElement::ColumnWidth(int ACol) const
{
    THtDocument* d = Document();
    return d && d->Layout() ? d->Layout()->ColumnGeometry(this, ACol).second : 0;
}

// --- rows -------------------------------------------------------------------

TTableElement* TTableRow::Table() const
{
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
    const auto& rows = t->Grid().rows;
    const auto it = std::find(rows.begin(), rows.end(), this);
    return it == rows.end() ? -1 : int(it - rows.begin());
}

TTableCell* TTableRow::Cells(int ACol) const
{
    const TTableElement* t = Table();
    const int r = RowIndex();
    if (!t || r < 0)
        return nullptr;
    TTableCell* c = t->CellAt(r, ACol);
    return c && c->RowElement() == this && c->Col() == ACol ? c : nullptr;
}

std::vector<TTableCell*> TTableRow::RowCells() const
{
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
    const TTableElement* t = Table();
    const int r = Row();
    if (!t || r < 0)
        return -1;
    for (int c = 0; c < t->ColCount(); ++c)
        if (t->CellAt(r, c) == this)
            return c;
    return -1;
}

int TTableCell::RowSpan() const { return SpanAttribute(this, u"rowspan"); }
int TTableCell::ColSpan() const { return SpanAttribute(this, u"colspan"); }

void TTableCell::SetRowSpan(int ASpan)
{
    if (ASpan <= 1)
        RemoveAttribute(u"rowspan");
    else
        SetAttribute(QStringLiteral("rowspan"), QString::number(std::min(ASpan, kMaxSpan)));
}

void TTableCell::SetColSpan(int ASpan)
{
    if (ASpan <= 1)
        RemoveAttribute(u"colspan");
    else
        SetAttribute(QStringLiteral("colspan"), QString::number(std::min(ASpan, kMaxSpan)));
}

QRectF TTableCell::CellRect() const { return BoundsRect(); }
