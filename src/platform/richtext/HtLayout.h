#pragma once
// Layout of a rich-text document through QTextDocument.
//
// The builder walks the styled tree and writes blocks (p, h1-h6, pre, div, li
// ...), lists, tables with their spans, and text in char formats that carry
// the id of their text node (QTextFormat::UserProperty + 1). A run table maps
// every laid-out character to its node and the offset in the node's Text.
// Margins are collapsed here as CSS does; those Qt would drop (a frame's first
// top margin and last bottom margin) go to the root frame or the cell padding.
// Each block gets the fixed height of its tallest CSS line.
#include "platform/richtext/HtNode.h"

#include <QRectF>
#include <QSizeF>
#include <memory>
#include <unordered_map>
#include <vector>

class QPainter;
class QTextDocument;
class QTextTable;
class THtDocument;
struct THtPaintExtras;

class THtLayout {
public:
    explicit THtLayout(THtDocument* document);
    ~THtLayout();

    // Tables nested deeper are laid out as plain blocks (their rows and cells
    // as blocks, the text kept): Qt measures a nested table's cells again for
    // every level around it, so the cost of a layout doubles with each level.
    static constexpr int kMaxTableDepth = 8;
    // A body whose nested tables would cost more lowers that depth for all
    // its tables until the estimated work of Qt's layout fits this budget
    // (in characters laid out once, a text run and a cell counting as
    // several, all doubled per table around them): about 10 ms of layout,
    // which a single table nest of eight levels around a sentence stays in.
    static constexpr double kTableWorkBudget = 50000;
    // The depth from which the tables of the tree under root are laid out as
    // plain blocks (1 to kMaxTableDepth); styles must be current.
    static int TableDepthCapFor(THtNode* root);
    // The cap the last Build used.
    int TableDepthCap() const { return tableCap_; }

    // Rebuilds the laid-out document from the tree (styles must be current)
    // and lays it out at width.
    void Build(float width);
    void SetWidth(float width);

    QTextDocument* TextDocument() const { return doc_.get(); }
    // Layouts made in this process: every Build and every change of width
    // (for tests that count them).
    static uint64_t LayoutsMade();
    QSizeF ContentSize() const;
    // The width the content needs, laid out at width: width itself when it
    // fits. When it stands out (a word wider than its column's share), the
    // width that gives each column of a top-level table in percent the room
    // its content lacks, so that the other columns keep their share; at
    // least the laid-out width.
    float FittingWidth(float width) const;
    void Paint(QPainter& painter, const QPointF& origin, const THtPaintExtras* extras);
    int HitTest(const QPointF& point) const;
    bool PositionToNode(int position, THtNode*& node, int& offset) const;
    int PositionOf(const THtNode* node, int offset) const;
    QRectF CaretRect(int position) const;
    // First and end position of a node's laid-out content; (-1, -1) when none.
    std::pair<int, int> RangeOf(const THtNode* node) const;

    const THtLineBlocks& LineBlocksOf(const THtNode* node);
    QRectF BoundsOf(const THtNode* node);
    // (left, width) of a laid-out table column; (top, height) of a row.
    std::pair<float, float> ColumnGeometry(const TTableElement* table, int col);
    std::pair<float, float> RowGeometry(const TTableRow* row);

    // A laid-out character run: Length characters from Position belong to the
    // node NodeId from Offset in its Text (for a line break or a picture the
    // element itself, offset 0).
    struct TRun {
        int Position;
        int Length;
        uint32_t NodeId;
        int Offset;
    };
    const std::vector<TRun>& Runs() const { return runs_; }

private:
    friend class THtLayoutBuilder;
    struct TTableGeometry {
        std::vector<float> colLeft, colWidth, rowTop, rowHeight;
    };
    // A table at the top level whose columns are all given in percent. Qt
    // gives each such column its share from left to right and squeezes the
    // last ones to their content when an earlier one needs more than its
    // share; here the columns share the room as CSS does instead: each keeps
    // at least its content's width, and what the wider ones take beyond
    // their share comes off the others in proportion to their spare room.
    struct TColumnShares {
        QTextTable* table = nullptr;
        std::vector<double> percent;  // as the table gives them
        std::vector<double> minWidth; // of each column's content with padding and borders
        double extra = 0;             // text width less the room the percentages share
        bool measured = false;
    };
    // After a layout: each column's content width and the room of each table.
    void MeasureColumns();
    // Gives each table its column widths for a text width. True when any
    // changed: the page size is then null, and setting the width lays the
    // document out.
    bool ShareColumns(qreal width);
    void ComputeLineBlocks();
    const TTableGeometry* GeometryOf(const TTableElement* table);
    QRectF BlockRangeRect(int first, int last) const;

    THtDocument* owner_;
    std::unique_ptr<QTextDocument> doc_;
    std::vector<TRun> runs_;
    // Element id to the first and last layout position of its content.
    std::unordered_map<uint32_t, std::pair<int, int>> ranges_;
    std::unordered_map<uint32_t, QTextTable*> tables_;
    std::vector<TColumnShares> shares_;
    std::unordered_map<uint32_t, TTableGeometry> geometry_;
    std::unordered_map<uint32_t, THtLineBlocks> lines_;
    bool linesValid_ = false;
    int tableCap_ = kMaxTableDepth;
};
