#pragma once
// The bound on the table cells of rich text read from a document.
//
// Every table cell costs its share of each layout of the text (styling, the
// layout's cell frame and Qt's table layout), so a text with hundreds of
// thousands of cells takes minutes to open. The reader keeps at most
// MaxReadTableCells cells in the tables of one text, well beyond the 100 x
// 100 table the table dialog makes; beyond it a table keeps its first rows
// and columns and the read reports what it left out.
#include <QString>

constexpr int MaxReadTableCells = 100 * 100;

// The markup with the cells of its tables, all together and in document
// order, bounded to maxCells: a table that does not fit in what is left
// keeps its first columns (at least the square root of what is left, so
// that a large square table stays square) and then as many of its first
// rows as fit; spans crossing the cut end there. Markup within the bound
// comes back unchanged and cut false.
QString BoundTableCells(const QString& html, int maxCells, bool& cut);
