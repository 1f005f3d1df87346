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
    layout_.reset();
    // The tree goes without telling the document about each node.
    if (root_)
        root_->doc_ = nullptr;
    nodes_.clear();
    root_.reset();
}

void THtDocument::SetHTML(const QString& AHtml, const THtParseOptions& AOptions)
{
    auto root = THtParser::ParseDocument(AHtml, AOptions);
    if (root_)
        root_->doc_ = nullptr;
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

THtNode* THtDocument::NodeById(uint32_t AId) const
{
    const auto it = nodes_.find(AId);
    return it == nodes_.end() ? nullptr : it->second;
}

void THtDocument::SetStyles(const QString& ACss)
{
    if (ACss == styles_ && rules_)
        return;
    styles_ = ACss;
    rules_ = TCssRules::Shared(ACss);
    ++changes_;
    stylesDirty_ = layoutDirty_ = true;
}

void THtDocument::NodeChanged(bool)
{
    ++changes_;
    modified_ = true;
    stylesDirty_ = layoutDirty_ = true;
}

void THtDocument::Register(THtNode* ANode)
{
    const THtNode* end = ANode->NextNotChild();
    for (THtNode* n = ANode; n && n != end; n = n->NextElement()) {
        n->id_ = nextId_++;
        nodes_[n->id_] = n;
    }
}

void THtDocument::Unregister(THtNode* ANode)
{
    const THtNode* end = ANode->NextNotChild();
    for (THtNode* n = ANode; n && n != end; n = n->NextElement()) {
        nodes_.erase(n->id_);
        n->id_ = 0;
    }
}

void THtDocument::EnsureStyles()
{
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
        layoutDirty_ = true;
    }
    if (layoutDirty_) {
        layout_->Build();
        layout_->SetWidth(width_);
        layoutDirty_ = false;
    }
}

void THtDocument::SetWidth(float AWidth)
{
    width_ = std::max(0.0f, AWidth);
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

void THtDocument::SetImageResolver(THtImageResolver AResolver)
{
    resolver_ = std::move(AResolver);
    layoutDirty_ = true;
}

void THtDocument::Paint(QPainter& APainter, const QPointF& AOrigin, const THtPaintExtras* AExtras)
{
    EnsureLayout();
    layout_->Paint(APainter, AOrigin, AExtras);
}

int THtDocument::HitTest(const QPointF& APoint)
{
    EnsureLayout();
    return layout_->HitTest(APoint);
}

bool THtDocument::PositionToNode(int APosition, THtNode*& ANode, int& AOffset)
{
    EnsureLayout();
    return layout_->PositionToNode(APosition, ANode, AOffset);
}

int THtDocument::PositionOf(const THtNode* ANode, int AOffset)
{
    EnsureLayout();
    return layout_->PositionOf(ANode, AOffset);
}

std::pair<int, int> THtDocument::RangeOf(const THtNode* ANode)
{
    EnsureLayout();
    return layout_->RangeOf(ANode);
}

QRectF THtDocument::CaretRect(int APosition)
{
    EnsureLayout();
    return layout_->CaretRect(APosition);
}

const THtLineBlocks& THtDocument::LineBlocksOf(const THtNode* ANode)
{
    EnsureLayout();
    return layout_->LineBlocksOf(ANode);
}

QRectF THtDocument::BoundsOf(const THtNode* ANode)
{
    EnsureLayout();
    return layout_->BoundsOf(ANode);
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
