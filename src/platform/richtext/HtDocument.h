#pragma once
// A rich-text document: the tree parsed from HTML, its style sheet, and its
// layout at a width.
//
// Styles and layout are renewed lazily: a change to the tree marks them stale
// and the next read (a computed style, a line block, painting, a hit test)
// renews them. Positions are those of the laid-out text (QTextDocument
// positions); PositionToNode and PositionOf translate between a position and
// a text element with an offset in its Text.
#include "platform/richtext/HtNode.h"
#include "platform/richtext/HtParser.h"

#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <functional>
#include <memory>
#include <unordered_map>

class QTextDocument;
class THtLayout;
class TCssRules;

// Painting extras of an editor: a selection range and a caret position
// (-1 for none), in layout positions.
struct THtPaintExtras {
    int SelectionStart = -1;
    int SelectionEnd = -1;
    TAlphaColor SelectionColor = 0x803390FFu;
    int CaretPosition = -1;
};

// Resolves the source of a picture ("img" src) to its pixels; a null image
// for an unknown source. The engine never reads files or the network itself.
using THtImageResolver = std::function<QImage(const QString& source)>;

class THtDocument {
public:
    THtDocument();
    ~THtDocument();
    THtDocument(const THtDocument&) = delete;
    THtDocument& operator=(const THtDocument&) = delete;

    // --- content ------------------------------------------------------------
    void SetHTML(const QString& html, const THtParseOptions& options = {});
    // The markup of the whole document (the concatenated markup of the
    // document node's children).
    QString HTML() const;
    // The document node.
    THtNode* Root() const { return root_.get(); }
    // The first "body" element; the root when there is none.
    THtNode* Body() const;
    THtNode* BodyElement() const { return Body(); }
    // The markup of the body's children.
    QString BodyHTML() const;
    THtNode* NodeById(uint32_t id) const;

    // --- style sheet ------------------------------------------------------
    void SetStyles(const QString& css);
    const QString& Styles() const { return styles_; }

    // --- changes ----------------------------------------------------------
    // Counts every change of tree, attributes, text and style sheet.
    uint64_t ChangeCount() const { return changes_; }
    // Set by every change after SetHTML; cleared by SetHTML and SetModified(false).
    bool Modified() const { return modified_; }
    void SetModified(bool value) { modified_ = value; }

    // --- layout -----------------------------------------------------------
    void SetWidth(float width);
    float Width() const { return width_; }
    // Styles and lays out again now.
    void Recalc();
    // The laid-out content: its height includes the first and last margins.
    QSizeF ContentSize();
    float ContentHeight() { return float(ContentSize().height()); }
    // The width the content needs at the document's width (see
    // THtLayout::FittingWidth).
    float FittingWidth();
    void SetImageResolver(THtImageResolver resolver);
    const THtImageResolver& ImageResolver() const { return resolver_; }

    // Paints the content with its top-left corner at origin.
    void Paint(QPainter& painter, const QPointF& origin = QPointF(), const THtPaintExtras* extras = nullptr);

    // The layout position nearest to a point (document coordinates); -1 when
    // the document is empty.
    int HitTest(const QPointF& point);
    // The text element and offset in its Text at a position; false when no
    // text element is there (the position is then at a line break, a picture
    // or an empty block; node is that element or null).
    bool PositionToNode(int position, THtNode*& node, int& offset);
    // The position of an offset in a text element's Text; for other elements
    // the position of their start. -1 when the node is not laid out.
    int PositionOf(const THtNode* node, int offset);
    // First and end position of a node's laid-out content; (-1, -1) when none.
    std::pair<int, int> RangeOf(const THtNode* node);
    // Caret rectangle of a position (document coordinates).
    QRectF CaretRect(int position);

    const THtLineBlocks& LineBlocksOf(const THtNode* node);
    QRectF BoundsOf(const THtNode* node);
    // The laid-out QTextDocument (for painting extras and editors).
    QTextDocument* TextDocument();
    THtLayout* Layout();

    // Brings computed styles up to date.
    void EnsureStyles();

private:
    friend class THtNode;
    void NodeChanged(bool structure);
    void Register(THtNode* node);
    void Unregister(THtNode* node);
    void EnsureLayout();

    std::unique_ptr<THtNode> root_;
    std::unordered_map<uint32_t, THtNode*> nodes_;
    uint32_t nextId_ = 1;
    QString styles_;
    std::shared_ptr<const TCssRules> rules_;
    THtImageResolver resolver_;
    std::unique_ptr<THtLayout> layout_;
    float width_ = 0;
    uint64_t changes_ = 1;
    bool modified_ = false;
    bool stylesDirty_ = true;
    bool layoutDirty_ = true;
    bool inStyles_ = false;
};
