#include "files/TableCellBound.h"

#include "platform/richtext/HtDocument.h"
#include "platform/richtext/HtTable.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// At least the number of cell elements in the markup (a "<th" may also be
// a "<thead"): most markup needs no parse to know it is within the bound.
qsizetype CellTagsAtMost(const QString& html)
{
    qsizetype count = 0;
    for (qsizetype at = html.indexOf(u'<'); at >= 0 && at + 2 < html.size(); at = html.indexOf(u'<', at + 1)) {
        const QChar t = html.at(at + 1), k = html.at(at + 2);
        if ((t == u't' || t == u'T') && (k == u'd' || k == u'D' || k == u'h' || k == u'H'))
            ++count;
    }
    return count;
}

// Cuts one table to fit in left cells; answers the cells it keeps.
qsizetype BoundTable(TTableElement* table, qsizetype left, bool& cut)
{
    const std::vector<TTableCell*> cells = table->Cells();
    if (qsizetype(cells.size()) <= left)
        return qsizetype(cells.size());
    const qsizetype rows = std::max(table->RowCount(), 1), cols = std::max(table->ColCount(), 1);
    const qsizetype side = qsizetype(std::sqrt(double(left)));
    const qsizetype keepCols = std::clamp(std::max(side, left / rows), qsizetype(1), cols);
    const qsizetype keepRows = std::clamp(left / keepCols, qsizetype(1), rows);
    // Where every cell is, read before the tree changes.
    struct TPlace {
        TTableCell* cell;
        int row, col, rowSpan, colSpan;
    };
    std::vector<TPlace> places;
    places.reserve(cells.size());
    for (TTableCell* c : cells)
        places.push_back({c, c->Row(), c->Col(), c->RowSpan(), c->ColSpan()});
    std::vector<TTableRow*> dropRows;
    for (qsizetype r = keepRows; r < table->RowCount(); ++r)
        dropRows.push_back(table->Row(int(r)));
    qsizetype kept = 0;
    for (const TPlace& p : places) {
        if (p.row >= keepRows)
            continue; // goes with its row
        if (p.col >= keepCols) {
            p.cell->Parent()->DeleteChild(p.cell);
            continue;
        }
        ++kept;
        if (p.row + p.rowSpan > keepRows)
            p.cell->SetRowSpan(int(keepRows - p.row));
        if (p.col + p.colSpan > keepCols)
            p.cell->SetColSpan(int(keepCols - p.col));
    }
    for (TTableRow* row : dropRows)
        if (row)
            row->Parent()->DeleteChild(row);
    cut = true;
    return kept;
}

// Bounds the tables below node in document order, outer tables before the
// tables in their cells.
void BoundTablesBelow(THtNode* node, qsizetype& left, bool& cut)
{
    for (int i = 0; i < node->ChildCount(); ++i) {
        THtNode* child = node->Child(i);
        if (TTableElement* table = child->AsTable())
            left = std::max<qsizetype>(0, left - BoundTable(table, left, cut));
        BoundTablesBelow(child, left, cut);
    }
}

} // namespace

QString BoundTableCells(const QString& html, int maxCells, bool& cut)
{
    cut = false;
    if (CellTagsAtMost(html) <= maxCells)
        return html;
    THtDocument doc;
    doc.SetHTML(html);
    qsizetype left = std::max(maxCells, 1);
    BoundTablesBelow(doc.Root(), left, cut);
    return cut ? doc.HTML() : html;
}
