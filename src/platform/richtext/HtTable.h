#pragma once
// The table model: a table element with its rows and cells laid out on a grid
// (row and column spans resolved as HTML does), and the operations on rows
// and columns.
//
// Rows are the "tr" children of the table and of its thead, tbody and tfoot,
// in source order. The grid is rebuilt on demand after any change of the
// document.
#include "platform/richtext/HtNode.h"

#include <unordered_map>

class TTableCell;
class TTableRow;

class TTableElement : public THtNode {
public:
    int RowCount() const;
    int ColCount() const;
    TTableRow* Row(int row) const;
    // The cell that covers a grid slot (also a spanned one); null for an
    // empty slot.
    TTableCell* CellAt(int row, int col) const;
    // Every cell in document order.
    std::vector<TTableCell*> Cells() const;

    // Adds rows of empty cells at the end, or removes rows from the end (spans
    // crossing the new end are shortened).
    void SetRowCount(int count);
    // Adds empty cells at the end of each row, or removes the cells beyond
    // the new last column (spans crossing it are shortened).
    void SetColCount(int count);
    // Inserts a row before row (RowCount appends) whose new cells get
    // cellHtml as content; spans crossing the new row grow. Answers the row.
    TTableRow* InsertRow(int row, const QString& cellHtml = QString());
    // Inserts a column before col; new cells get cellHtml and, when given,
    // the width attribute width.
    void InsertCol(int col, const QString& cellHtml = QString(), const QString& width = QString());
    void DeleteRow(int row);
    void DeleteCol(int col);
    // Joins the cells of the grid rectangle into its top-left cell: the
    // others' content moves into it and they are removed. False when the
    // rectangle cuts a cell that reaches out of it.
    bool MergeCells(int row1, int col1, int row2, int col2);

    // Spacing between cells (0 with collapsed borders).
    float CellSpacingH() const;
    float CellSpacingV() const;
    // Laid-out column geometry in document coordinates.
    float ColumnLeft(int col) const;
    float ColumnWidth(int col) const;

private:
    friend class THtNode;
    friend class THtLayout;
    friend class TTableRow;
    friend class TTableCell;
    TTableElement() : THtNode(THtNodeKind::Element, QStringLiteral("table")) {}

    struct TGrid {
        std::vector<TTableRow*> rows;
        int cols = 0;
        std::vector<std::vector<TTableCell*>> slots; // [row][col], covering cell
        // Each row's index and each cell's top-left slot, so that asking a
        // row or a cell where it is does not search the table.
        std::unordered_map<const TTableRow*, int> rowIndex;
        std::unordered_map<const TTableCell*, std::pair<int, int>> origin;
    };
    const TGrid& Grid() const;
    mutable TGrid grid_;
    mutable uint64_t gridVersion_ = 0;
};

class TTableRow : public THtNode {
public:
    TTableElement* Table() const;
    // Index among the table's rows; -1 outside a table.
    int RowIndex() const;
    // The cell whose top-left slot is at column col of this row; null when
    // the slot is empty or spanned from another cell.
    TTableCell* Cells(int col) const;
    // The cells of the row in source order.
    std::vector<TTableCell*> RowCells() const;
    // The laid-out height of the row.
    float CalcHeight() const;
    float Top() const;

private:
    friend class THtNode;
    TTableRow() : THtNode(THtNodeKind::Element, QStringLiteral("tr")) {}
};

class TTableCell : public THtNode {
public:
    TTableElement* Table() const;
    TTableRow* RowElement() const;
    // Grid position of the top-left slot; -1 outside a table.
    int Row() const;
    int Col() const;
    int RowSpan() const;
    int ColSpan() const;
    // 1 removes the attribute.
    void SetRowSpan(int span);
    void SetColSpan(int span);
    // The laid-out cell box (border box) in document coordinates.
    QRectF CellRect() const;

private:
    friend class THtNode;
    explicit TTableCell(const QString& tag) : THtNode(THtNodeKind::Element, tag) {}
};
