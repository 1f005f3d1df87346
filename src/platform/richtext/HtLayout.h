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
    explicit THtLayout(THtDocument* ADocument);
    ~THtLayout();

    // Rebuilds the laid-out document from the tree (styles must be current).
    void Build();
    void SetWidth(float AWidth);

    QTextDocument* TextDocument() const { return doc_.get(); }
    QSizeF ContentSize() const;
    void Paint(QPainter& APainter, const QPointF& AOrigin, const THtPaintExtras* AExtras);
    int HitTest(const QPointF& APoint) const;
    bool PositionToNode(int APosition, THtNode*& ANode, int& AOffset) const;
    int PositionOf(const THtNode* ANode, int AOffset) const;
    QRectF CaretRect(int APosition) const;
    // First and end position of a node's laid-out content; (-1, -1) when none.
    std::pair<int, int> RangeOf(const THtNode* ANode) const;

    const THtLineBlocks& LineBlocksOf(const THtNode* ANode);
    QRectF BoundsOf(const THtNode* ANode);
    // (left, width) of a laid-out table column; (top, height) of a row.
    std::pair<float, float> ColumnGeometry(const TTableElement* ATable, int ACol);
    std::pair<float, float> RowGeometry(const TTableRow* ARow);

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
    void ComputeLineBlocks();
    const TTableGeometry* GeometryOf(const TTableElement* ATable);
    QRectF BlockRangeRect(int AFirst, int ALast) const;

    THtDocument* owner_;
    std::unique_ptr<QTextDocument> doc_;
    std::vector<TRun> runs_;
    // Element id to the first and last layout position of its content.
    std::unordered_map<uint32_t, std::pair<int, int>> ranges_;
    std::unordered_map<uint32_t, QTextTable*> tables_;
    std::unordered_map<uint32_t, TTableGeometry> geometry_;
    std::unordered_map<uint32_t, THtLineBlocks> lines_;
    bool linesValid_ = false;
};
