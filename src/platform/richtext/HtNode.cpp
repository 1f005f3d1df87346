#include "platform/richtext/HtNode.h"

#include "platform/richtext/HtDocument.h"
#include "platform/richtext/HtSerializer.h"
#include "platform/richtext/HtStyle.h"
#include "platform/richtext/HtTable.h"

namespace {

const TBaseElementStyle& NoneStyle()
{
    static const TBaseElementStyle s = [] {
        TBaseElementStyle n;
        n.Display = dsNone;
        return n;
    }();
    return s;
}

const TBaseElementStyle& DefaultStyle()
{
    static const TBaseElementStyle s;
    return s;
}

const THtLineBlocks& NoLines()
{
    static const THtLineBlocks none;
    return none;
}

bool IsTableFamily(const QString& ATag) { return ATag == u"table" || ATag == u"tr" || ATag == u"td" || ATag == u"th"; }

} // namespace

// --- attributes -------------------------------------------------------------

int THtAttributes::IndexOf(QStringView AName) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].first.compare(AName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString THtAttributes::GetAttribute(QStringView AName) const
{
    const int i = IndexOf(AName);
    return i < 0 ? QString() : items_[size_t(i)].second;
}

// --- construction -----------------------------------------------------------

THtNode::THtNode(THtNodeKind AKind, const QString& ATagOrData) : kind_(AKind)
{
    if (AKind == THtNodeKind::Element)
        tag_ = ATagOrData.toLower();
    else
        data_ = ATagOrData;
}

THtNode::~THtNode()
{
    // Children go first, iteratively for long sibling chains; depth is
    // bounded by the parser and by the callers that build trees.
    while (!children_.empty())
        children_.pop_back();
}

std::unique_ptr<THtNode> THtNode::CreateElement(const QString& ATag)
{
    const QString tag = ATag.toLower();
    if (tag == u"table")
        return std::unique_ptr<THtNode>(new TTableElement());
    if (tag == u"tr")
        return std::unique_ptr<THtNode>(new TTableRow());
    if (tag == u"td" || tag == u"th")
        return std::unique_ptr<THtNode>(new TTableCell(tag));
    return std::unique_ptr<THtNode>(new THtNode(THtNodeKind::Element, ATag));
}

std::unique_ptr<THtNode> THtNode::CreateText(const QString& AData)
{
    return std::unique_ptr<THtNode>(new THtNode(THtNodeKind::Text, AData));
}

std::unique_ptr<THtNode> THtNode::CreateComment(const QString& AData)
{
    return std::unique_ptr<THtNode>(new THtNode(THtNodeKind::Comment, AData));
}

bool THtNode::SetTag(const QString& ATag)
{
    const QString tag = ATag.toLower();
    if (kind_ != THtNodeKind::Element || tag.isEmpty() || IsTableFamily(tag) || IsTableFamily(tag_))
        return false;
    if (tag != tag_) {
        tag_ = tag;
        Changed(true);
    }
    return true;
}

THtDocument* THtNode::Document() const
{
    const THtNode* n = this;
    while (n->parent_)
        n = n->parent_;
    return n->doc_;
}

void THtNode::Changed(bool AStructure) const
{
    if (THtDocument* d = Document())
        d->NodeChanged(AStructure);
}

bool THtNode::IsText() const
{
    if (kind_ != THtNodeKind::Text)
        return false;
    if (THtDocument* d = Document())
        d->EnsureStyles();
    return textElement_;
}

// --- tree walking -----------------------------------------------------------

int THtNode::Index() const
{
    if (!parent_)
        return -1;
    const auto& siblings = parent_->children_;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return int(i);
    return -1;
}

THtNode* THtNode::NextSibling() const
{
    if (!parent_)
        return nullptr;
    const int i = Index();
    return i + 1 < parent_->ChildCount() ? parent_->Child(i + 1) : nullptr;
}

THtNode* THtNode::PrevSibling() const
{
    if (!parent_)
        return nullptr;
    const int i = Index();
    return i > 0 ? parent_->Child(i - 1) : nullptr;
}

THtNode* THtNode::NextNotChild() const
{
    for (const THtNode* n = this; n; n = n->parent_)
        if (THtNode* s = n->NextSibling())
            return s;
    return nullptr;
}

THtNode* THtNode::NextElement() const
{
    if (!children_.empty())
        return children_.front().get();
    return NextNotChild();
}

THtNode* THtNode::PrevElement() const
{
    THtNode* p = PrevSibling();
    if (!p)
        return parent_ && !parent_->IsDocument() ? parent_ : nullptr;
    return p->LastNode();
}

THtNode* THtNode::LastNode() const
{
    const THtNode* n = this;
    while (!n->children_.empty())
        n = n->children_.back().get();
    return const_cast<THtNode*>(n);
}

bool THtNode::IsAncestorOf(const THtNode* ANode) const
{
    for (const THtNode* p = ANode ? ANode->parent_ : nullptr; p; p = p->parent_)
        if (p == this)
            return true;
    return false;
}

THtNode* THtNode::AncestorByTag(std::initializer_list<const char*> ATags) const
{
    for (THtNode* p = parent_; p; p = p->parent_)
        if (p->IsElement())
            for (const char* t : ATags)
                if (p->tag_ == QLatin1String(t))
                    return p;
    return nullptr;
}

QString THtNode::Path() const
{
    QStringList parts;
    for (const THtNode* n = this; n && !n->IsDocument(); n = n->parent_)
        if (n->IsElement())
            parts.prepend(n->tag_);
    return parts.join(u'/');
}

int THtNode::TagIndex() const
{
    if (!parent_ || kind_ != THtNodeKind::Element)
        return 0;
    int count = 0;
    for (const auto& s : parent_->children_) {
        if (s.get() == this)
            break;
        if (s->IsElement() && s->tag_ == tag_)
            ++count;
    }
    return count;
}

THtNode* THtNode::NodebyName(QStringView ATag) const
{
    const QString tag = ATag.toString().toLower();
    const THtNode* end = NextNotChild();
    for (THtNode* n = NextElement(); n && n != end; n = n->NextElement())
        if (n->IsElement() && n->tag_ == tag)
            return n;
    return nullptr;
}

THtNode* THtNode::NearestBlockParent() const
{
    for (THtNode* p = parent_; p && !p->IsDocument(); p = p->parent_)
        if (p->IsElement() && p->Style().IsBlockLevel())
            return p;
    return nullptr;
}

// --- changing the tree ------------------------------------------------------

THtNode* THtNode::InsertChild(int AIndex, std::unique_ptr<THtNode> AChild)
{
    if (!AChild || AChild->IsDocument())
        return nullptr;
    THtNode* child = AChild.get();
    AIndex = std::clamp(AIndex, 0, ChildCount());
    child->parent_ = this;
    children_.insert(children_.begin() + AIndex, std::move(AChild));
    if (THtDocument* d = Document()) {
        d->Register(child);
        d->NodeChanged(true);
    }
    return child;
}

THtNode* THtNode::AppendChild(std::unique_ptr<THtNode> AChild) { return InsertChild(ChildCount(), std::move(AChild)); }

std::unique_ptr<THtNode> THtNode::TakeChild(THtNode* AChild)
{
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() != AChild)
            continue;
        THtDocument* d = Document();
        if (d)
            d->Unregister(AChild);
        std::unique_ptr<THtNode> taken = std::move(*it);
        children_.erase(it);
        taken->parent_ = nullptr;
        if (d)
            d->NodeChanged(true);
        return taken;
    }
    return nullptr;
}

void THtNode::ClearChildren()
{
    while (!children_.empty())
        TakeChild(children_.back().get());
}

// --- attributes ---------------------------------------------------------------

void THtNode::SetAttribute(const QString& AName, const QString& AValue)
{
    if (kind_ != THtNodeKind::Element || AName.isEmpty())
        return;
    const int i = attributes_.IndexOf(AName);
    if (i >= 0) {
        if (attributes_.items_[size_t(i)].second == AValue)
            return;
        attributes_.items_[size_t(i)].second = AValue;
    } else {
        attributes_.items_.emplace_back(AName, AValue);
    }
    if (AName.compare(u"style", Qt::CaseInsensitive) == 0) {
        ownStyle_.reset();
        ownStyleParsed_ = false;
    }
    implied_ = false;
    Changed(false);
}

void THtNode::RemoveAttribute(QStringView AName)
{
    const int i = attributes_.IndexOf(AName);
    if (i < 0)
        return;
    attributes_.items_.erase(attributes_.items_.begin() + i);
    if (AName.compare(u"style", Qt::CaseInsensitive) == 0) {
        ownStyle_.reset();
        ownStyleParsed_ = false;
    }
    Changed(false);
}

QStringList THtNode::ClassNames() const
{
    const QString c = GetAttribute(u"class");
    return c.isEmpty() ? QStringList() : c.simplified().split(u' ', Qt::SkipEmptyParts);
}

void THtNode::SetSelfStyle(const QString& AStyle)
{
    if (AStyle.trimmed().isEmpty())
        RemoveAttribute(u"style");
    else
        SetAttribute(QStringLiteral("style"), AStyle);
}

const TCSSStyleSheet* THtNode::SelfStyleSheet() const
{
    if (!ownStyleParsed_) {
        ownStyleParsed_ = true;
        const QString text = SelfStyle();
        if (!text.trimmed().isEmpty())
            ownStyle_ = std::make_unique<TCSSStyleSheet>(text);
    }
    return ownStyle_ && !ownStyle_->IsEmpty() ? ownStyle_.get() : nullptr;
}

void THtNode::AddCSS(const QString& ACss, bool AUpdateStyleAttr, int AWeight)
{
    if (kind_ != THtNodeKind::Element)
        return;
    SelfStyleSheet();
    if (!ownStyle_)
        ownStyle_ = std::make_unique<TCSSStyleSheet>();
    ownStyle_->Merge(ACss);
    OwnStyleChanged(AUpdateStyleAttr);
}

void THtNode::OwnStyleChanged(bool AUpdateStyleAttr)
{
    if (AUpdateStyleAttr) {
        // Writing the attribute must keep the parsed sheet (it holds the
        // declarations added without updating).
        auto keep = std::move(ownStyle_);
        SetSelfStyle(keep->Text());
        ownStyle_ = std::move(keep);
        ownStyleParsed_ = true;
    }
    Changed(false);
}

void THtNode::ClearCSS(const QString& APropName, bool AUpdateStyleAttr)
{
    if (kind_ != THtNodeKind::Element)
        return;
    SelfStyleSheet();
    if (!ownStyle_)
        return;
    ownStyle_->Remove(APropName);
    OwnStyleChanged(AUpdateStyleAttr);
}

// --- text -------------------------------------------------------------------

void THtNode::SetData(const QString& AData)
{
    if (kind_ == THtNodeKind::Element || kind_ == THtNodeKind::Document || data_ == AData)
        return;
    data_ = AData;
    prepared_ = AData;
    Changed(false);
}

QString THtNode::Text() const
{
    if (kind_ != THtNodeKind::Text)
        return QString();
    if (THtDocument* d = Document()) {
        d->EnsureStyles();
        return prepared_;
    }
    return data_;
}

void THtNode::SetAndPrepareContent(const QString& AText)
{
    SetData(AText.isEmpty() ? QString(QChar(0xA0)) : AText);
}

QString THtNode::TextContent() const
{
    QString out;
    if (IsText())
        return Text();
    const THtNode* end = NextNotChild();
    for (const THtNode* n = NextElement(); n && n != end; n = n->NextElement()) {
        if (n->IsLineBreak())
            out += u'\n';
        else if (n->IsText())
            out += n->Text();
    }
    return out;
}

// --- markup -----------------------------------------------------------------

QString THtNode::OuterHTML() const { return THtSerializer::Markup(this, true); }
QString THtNode::InnerHTML() const { return THtSerializer::Markup(this, false); }

void THtNode::SetInnerHTML(const QString& AHtml)
{
    if (kind_ != THtNodeKind::Element && kind_ != THtNodeKind::Document)
        return;
    auto nodes = THtParser::ParseFragment(AHtml, IsElement() ? tag_ : QStringLiteral("body"));
    ClearChildren();
    for (auto& n : nodes)
        AppendChild(std::move(n));
    Changed(true);
}

// --- styles and layout --------------------------------------------------------

const TBaseElementStyle& THtNode::Style() const
{
    switch (kind_) {
    case THtNodeKind::Element: {
        if (THtDocument* d = Document())
            d->EnsureStyles();
        return style_ ? *style_ : DefaultStyle();
    }
    case THtNodeKind::Text:
        if (IsText() && parent_ && parent_->IsElement())
            return parent_->Style();
        return NoneStyle();
    default:
        return NoneStyle();
    }
}

TDisplayStyle THtNode::Display() const { return Style().Display; }

const THtLineBlocks& THtNode::LineBlocks() const
{
    THtDocument* d = Document();
    return d && kind_ == THtNodeKind::Text ? d->LineBlocksOf(this) : NoLines();
}

QRectF THtNode::BoundsRect() const
{
    THtDocument* d = Document();
    return d ? d->BoundsOf(this) : QRectF();
}

TTableElement* THtNode::AsTable() { return dynamic_cast<TTableElement*>(this); }
TTableRow* THtNode::AsRow() { return dynamic_cast<TTableRow*>(this); }
TTableCell* THtNode::AsCell() { return dynamic_cast<TTableCell*>(this); }
