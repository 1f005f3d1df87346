/*
 * Ties a parsed tree, its style sheet and its layout together, and renews what is derived from
 * them only when it is read. Edits, a new sheet or a new picture resolver just raise stale flags.
 * The reading methods for layout go through EnsureLayout, which first brings the computed styles
 * up to date and then builds the layout from them. The node table holds raw pointers into the tree
 * that root_ owns, so it has to be emptied and filled together with that tree.
 */
#include "platform/richtext/HtDocument.h"

#include "platform/richtext/HtLayout.h"
#include "platform/richtext/HtSerializer.h"
#include "platform/richtext/HtStyle.h"

#include <QTextDocument>

THtDocument::THtDocument() : root_(THtParser::ParseDocument(QString()))
{
    root_->doc_ = this;
    Register(root_.get());
}

THtDocument::~THtDocument()
{
    // The layout was given a pointer to this document, so it goes first, while the document's tree
    // and node table still exist.
    layout_.reset();
    // The tree goes without telling the document about each node.
    if (root_)
        root_->doc_ = nullptr;
    nodes_.clear();
    root_.reset();
}

void THtDocument::SetHTML(const QString& html, const THtParseOptions& options)
{
    auto root = THtParser::ParseDocument(html, options);
    if (root_)
        root_->doc_ = nullptr;
    // These pointers would dangle once the old tree is freed by the assignment below. nextId_ goes
    // on counting, so an id kept from the old tree does not find a node of the new one.
    nodes_.clear();
    root_ = std::move(root);
    root_->doc_ = this;
    Register(root_.get());
    ++changes_;
    modified_ = false;
    stylesDirty_ = layoutDirty_ = true;
}

QString THtDocument::HTML() const { return THtSerializer::Markup(root_.get(), false); }

THtNode* THtDocument::Body() const
{
    if (THtNode* body = root_->NodebyName(u"body"))
        return body;
    return root_.get();
}

QString THtDocument::BodyHTML() const { return THtSerializer::Markup(Body(), false); }

THtNode* THtDocument::NodeById(uint32_t id) const
{
    const auto it = nodes_.find(id);
    return it == nodes_.end() ? nullptr : it->second;
}

void THtDocument::SetStyles(const QString& css)
{
    // The test of rules_ lets a first call with an empty text through, although styles_ is empty
    // already.
    if (css == styles_ && rules_)
        return;
    styles_ = css;
    rules_ = TCssRules::Shared(css);
    ++changes_;
    stylesDirty_ = layoutDirty_ = true;
}

void THtDocument::NodeChanged(bool)
{
    ++changes_;
    modified_ = true;
    stylesDirty_ = layoutDirty_ = true;
}

void THtDocument::Register(THtNode* node)
{
    // The end is the node after the whole subtree, or null when the subtree is the last one, where
    // the walk stops by itself.
    const THtNode* end = node->NextNotChild();
    for (THtNode* n = node; n && n != end; n = n->NextElement()) {
        n->id_ = nextId_++;
        nodes_[n->id_] = n;
    }
}

void THtDocument::Unregister(THtNode* node)
{
    const THtNode* end = node->NextNotChild();
    for (THtNode* n = node; n && n != end; n = n->NextElement()) {
        // The entry is erased by its id, so this has to happen before the id is set to 0.
        nodes_.erase(n->id_);
        n->id_ = 0;
    }
}

void THtDocument::EnsureStyles()
{
    // inStyles_ stops a second pass when something asks for styles while they are being computed.
    if (!stylesDirty_ || inStyles_)
        return;
    inStyles_ = true;
    if (!rules_)
        rules_ = TCssRules::Shared(styles_);
    HtComputeStyles(root_.get(), rules_.get());
    stylesDirty_ = false;
    inStyles_ = false;
}

void THtDocument::EnsureLayout()
{
    EnsureStyles();
    if (!layout_) {
        layout_ = std::make_unique<THtLayout>(this);
        // A new layout holds nothing yet, so it must be built even if no change is waiting.
        layoutDirty_ = true;
    }
    if (layoutDirty_) {
        layout_->Build(width_);
        layoutDirty_ = false;
    }
}

void THtDocument::SetWidth(float width)
{
    width_ = std::max(0.0f, width);
    // A stale layout is left alone: its next Build reads width_ anyway.
    if (layout_ && !layoutDirty_)
        layout_->SetWidth(width_);
}

void THtDocument::Recalc()
{
    stylesDirty_ = layoutDirty_ = true;
    EnsureLayout();
}

QSizeF THtDocument::ContentSize()
{
    EnsureLayout();
    return layout_->ContentSize();
}

float THtDocument::FittingWidth()
{
    EnsureLayout();
    return layout_->FittingWidth(width_);
}

void THtDocument::SetImageResolver(THtImageResolver resolver)
{
    resolver_ = std::move(resolver);
    // Computed styles do not depend on the pictures, so only the layout is marked.
    layoutDirty_ = true;
}

void THtDocument::Paint(QPainter& painter, const QPointF& origin, const THtPaintExtras* extras)
{
    EnsureLayout();
    layout_->Paint(painter, origin, extras);
}

int THtDocument::HitTest(const QPointF& point)
{
    EnsureLayout();
    return layout_->HitTest(point);
}

bool THtDocument::PositionToNode(int position, THtNode*& node, int& offset)
{
    EnsureLayout();
    return layout_->PositionToNode(position, node, offset);
}

int THtDocument::PositionOf(const THtNode* node, int offset)
{
    EnsureLayout();
    return layout_->PositionOf(node, offset);
}

std::pair<int, int> THtDocument::RangeOf(const THtNode* node)
{
    EnsureLayout();
    return layout_->RangeOf(node);
}

QRectF THtDocument::CaretRect(int position)
{
    EnsureLayout();
    return layout_->CaretRect(position);
}

const THtLineBlocks& THtDocument::LineBlocksOf(const THtNode* node)
{
    EnsureLayout();
    return layout_->LineBlocksOf(node);
}

QRectF THtDocument::BoundsOf(const THtNode* node)
{
    EnsureLayout();
    return layout_->BoundsOf(node);
}

QTextDocument* THtDocument::TextDocument()
{
    EnsureLayout();
    return layout_->TextDocument();
}

THtLayout* THtDocument::Layout()
{
    EnsureLayout();
    return layout_.get();
}
