/*
 * Keeps the rich-text tree: creates nodes, walks them in document order, edits them and answers
 * questions about their style, text and geometry. A parent owns its children, while the link back
 * up is a plain pointer, and the document is found by climbing to the root, so a detached subtree
 * has none and its edits notify nobody. Edits to an attached tree report to the document, with
 * true for a change of shape or tag and false for attributes, own style and text. Reads that
 * depend on styles first ask the document to bring them up to date, so even const getters may
 * start that work.
 */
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

// Expects a lower-case tag, as the comparison is case-sensitive; both callers lower it first.
bool IsTableFamily(const QString& tag) { return tag == u"table" || tag == u"tr" || tag == u"td" || tag == u"th"; }

} // namespace

// --- attributes -------------------------------------------------------------

int THtAttributes::IndexOf(QStringView name) const
{
    // A linear scan in which the first match wins; names compare without regard to case.
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString THtAttributes::GetAttribute(QStringView name) const
{
    // A missing attribute gives a null string, while one present with an empty value gives that
    // value, so isEmpty() can't tell them apart.
    const int i = IndexOf(name);
    return i < 0 ? QString() : items_[size_t(i)].second;
}

// --- construction -----------------------------------------------------------

THtNode::THtNode(THtNodeKind kind, const QString& tagOrData) : kind_(kind)
{
    // Tags are lowered once here, which lets the rest of the code compare them with plain ==.
    if (kind == THtNodeKind::Element)
        tag_ = tagOrData.toLower();
    else
        data_ = tagOrData;
}

THtNode::~THtNode()
{
    // Children go first, iteratively for long sibling chains; depth is
    // bounded by the parser and by the callers that build trees.
    while (!children_.empty())
        children_.pop_back();
}

// The tag decides the C++ class, and that is what AsTable, AsRow and AsCell later test: "TD"
// becomes a TTableCell with the tag "td".
std::unique_ptr<THtNode> THtNode::CreateElement(const QString& tag)
{
    const QString lowerTag = tag.toLower();
    if (lowerTag == u"table")
        return std::unique_ptr<THtNode>(new TTableElement());
    if (lowerTag == u"tr")
        return std::unique_ptr<THtNode>(new TTableRow());
    if (lowerTag == u"td" || lowerTag == u"th")
        return std::unique_ptr<THtNode>(new TTableCell(lowerTag));
    return std::unique_ptr<THtNode>(new THtNode(THtNodeKind::Element, tag));
}

std::unique_ptr<THtNode> THtNode::CreateText(const QString& data)
{
    return std::unique_ptr<THtNode>(new THtNode(THtNodeKind::Text, data));
}

std::unique_ptr<THtNode> THtNode::CreateComment(const QString& data)
{
    return std::unique_ptr<THtNode>(new THtNode(THtNodeKind::Comment, data));
}

// An object's class is fixed at creation, so renaming into or out of the table tags is refused; a
// div turned into td would still not be a TTableCell. Setting the tag it already has succeeds
// without a notification.
bool THtNode::SetTag(const QString& tag)
{
    const QString lowerTag = tag.toLower();
    if (kind_ != THtNodeKind::Element || lowerTag.isEmpty() || IsTableFamily(lowerTag) || IsTableFamily(tag_))
        return false;
    if (lowerTag != tag_) {
        tag_ = lowerTag;
        Changed(true);
    }
    return true;
}

THtDocument* THtNode::Document() const
{
    // Only the root's doc_ is read, so the cost grows with the depth of the node.
    const THtNode* n = this;
    while (n->parent_)
        n = n->parent_;
    return n->doc_;
}

void THtNode::Changed(bool structure) const
{
    if (THtDocument* d = Document())
        d->NodeChanged(structure);
}

bool THtNode::IsText() const
{
    if (kind_ != THtNodeKind::Text)
        return false;
    // textElement_ is read only after the styles are current; in a detached tree it is returned as
    // it stands.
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
    // Index() searches the parent's list, so stepping through n siblings this way takes on the
    // order of n squared steps.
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

// The first node in document order after this whole subtree, or null at the end of the tree.
// Subtree walks use it as their end mark.
THtNode* THtNode::NextNotChild() const
{
    for (const THtNode* n = this; n; n = n->parent_)
        if (THtNode* s = n->NextSibling())
            return s;
    return nullptr;
}

// One step of a pre-order walk: first child, else whatever follows the subtree. It returns nodes
// of every kind, text and comments too, so callers filter.
THtNode* THtNode::NextElement() const
{
    if (!children_.empty())
        return children_.front().get();
    return NextNotChild();
}

// The reverse step of NextElement: the deepest last node of the previous sibling, else the parent.
// The document node is not returned; the walk ends in null there.
THtNode* THtNode::PrevElement() const
{
    THtNode* p = PrevSibling();
    if (!p)
        return parent_ && !parent_->IsDocument() ? parent_ : nullptr;
    return p->LastNode();
}

// Follows the last children down; a node without children is its own last node.
THtNode* THtNode::LastNode() const
{
    const THtNode* n = this;
    while (!n->children_.empty())
        n = n->children_.back().get();
    return const_cast<THtNode*>(n);
}

// Strict: a node is not its own ancestor, and null gives false.
bool THtNode::IsAncestorOf(const THtNode* node) const
{
    for (const THtNode* p = node ? node->parent_ : nullptr; p; p = p->parent_)
        if (p == this)
            return true;
    return false;
}

// Finds the nearest match, starting at the parent. The tags must be given in lower case, since
// stored tags are.
THtNode* THtNode::AncestorByTag(std::initializer_list<const char*> tags) const
{
    for (THtNode* p = parent_; p; p = p->parent_)
        if (p->IsElement())
            for (const char* t : tags)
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

// Zero-based position among siblings of the same tag: in p, div, p the second p gives 1. Nodes
// without a parent and non-elements also give 0.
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

THtNode* THtNode::NodebyName(QStringView tag) const
{
    const QString lowerTag = tag.toString().toLower();
    // When nothing follows the subtree this is null, and the walk then stops at the end of the
    // tree.
    const THtNode* end = NextNotChild();
    for (THtNode* n = NextElement(); n && n != end; n = n->NextElement())
        if (n->IsElement() && n->tag_ == lowerTag)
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

THtNode* THtNode::InsertChild(int index, std::unique_ptr<THtNode> child)
{
    if (!child || child->IsDocument())
        return nullptr;
    THtNode* childNode = child.get();
    // Out-of-range positions are pulled in: with 3 children, -1 inserts at the front and 99
    // appends.
    index = std::clamp(index, 0, ChildCount());
    childNode->parent_ = this;
    children_.insert(children_.begin() + index, std::move(child));
    if (THtDocument* d = Document()) {
        d->Register(childNode);
        d->NodeChanged(true);
    }
    return childNode;
}

THtNode* THtNode::AppendChild(std::unique_ptr<THtNode> child) { return InsertChild(ChildCount(), std::move(child)); }

// Hands the subtree to the caller, who destroys it by dropping the result. Null when the node is
// not a direct child.
std::unique_ptr<THtNode> THtNode::TakeChild(THtNode* child)
{
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() != child)
            continue;
        // The document is told to forget the child while it is still linked, and of the change
        // only once the tree has its new shape.
        THtDocument* d = Document();
        if (d)
            d->Unregister(child);
        // The pointer must leave its slot before erase, which would otherwise destroy the node.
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
    // Goes through TakeChild so that each child is unregistered before the dropped result destroys
    // it; the destructor, by contrast, notifies nobody.
    while (!children_.empty())
        TakeChild(children_.back().get());
}

// --- attributes ---------------------------------------------------------------

void THtNode::SetAttribute(const QString& name, const QString& value)
{
    if (kind_ != THtNodeKind::Element || name.isEmpty())
        return;
    const int i = attributes_.IndexOf(name);
    if (i >= 0) {
        // An equal value returns early, so neither the parsed style nor the document is disturbed.
        if (attributes_.items_[size_t(i)].second == value)
            return;
        attributes_.items_[size_t(i)].second = value;
    } else {
        attributes_.items_.emplace_back(name, value);
    }
    // The parsed sheet mirrors this attribute, so it is dropped and parsed again on demand.
    // Declarations that AddCSS put only in the sheet go with it.
    if (name.compare(u"style", Qt::CaseInsensitive) == 0) {
        ownStyle_.reset();
        ownStyleParsed_ = false;
    }
    implied_ = false;
    Changed(false);
}

void THtNode::RemoveAttribute(QStringView name)
{
    const int i = attributes_.IndexOf(name);
    if (i < 0)
        return;
    attributes_.items_.erase(attributes_.items_.begin() + i);
    if (name.compare(u"style", Qt::CaseInsensitive) == 0) {
        ownStyle_.reset();
        ownStyleParsed_ = false;
    }
    Changed(false);
}

QStringList THtNode::ClassNames() const
{
    // simplified() turns tabs and line breaks into single spaces first, so classes may be
    // separated by any white space.
    const QString c = GetAttribute(u"class");
    return c.isEmpty() ? QStringList() : c.simplified().split(u' ', Qt::SkipEmptyParts);
}

void THtNode::SetSelfStyle(const QString& style)
{
    if (style.trimmed().isEmpty())
        RemoveAttribute(u"style");
    else
        SetAttribute(QStringLiteral("style"), style);
}

const TCSSStyleSheet* THtNode::SelfStyleSheet() const
{
    // The flag is separate from the pointer so that a missing or blank style is remembered too and
    // not looked up on each call.
    if (!ownStyleParsed_) {
        ownStyleParsed_ = true;
        const QString text = SelfStyle();
        if (!text.trimmed().isEmpty())
            ownStyle_ = std::make_unique<TCSSStyleSheet>(text);
    }
    return ownStyle_ && !ownStyle_->IsEmpty() ? ownStyle_.get() : nullptr;
}

void THtNode::AddCSS(const QString& css, bool updateStyleAttr, int weight)
{
    if (kind_ != THtNodeKind::Element)
        return;
    // Called for its side effect: the attribute must be parsed before merging, or a later first
    // parse would replace the sheet and lose what was added.
    SelfStyleSheet();
    if (!ownStyle_)
        ownStyle_ = std::make_unique<TCSSStyleSheet>();
    ownStyle_->Merge(css);
    OwnStyleChanged(updateStyleAttr);
}

// Needs ownStyle_ to be set, which both callers ensure. Without updateStyleAttr the change lives
// in the sheet alone and the attribute keeps its old text.
void THtNode::OwnStyleChanged(bool updateStyleAttr)
{
    if (updateStyleAttr) {
        // Writing the attribute must keep the parsed sheet (it holds the
        // declarations added without updating).
        auto keep = std::move(ownStyle_);
        SetSelfStyle(keep->Text());
        ownStyle_ = std::move(keep);
        // Writing the attribute may have cleared the flag; left so, the next SelfStyleSheet would
        // parse again and replace the kept sheet.
        ownStyleParsed_ = true;
    }
    Changed(false);
}

void THtNode::ClearCSS(const QString& propName, bool updateStyleAttr)
{
    if (kind_ != THtNodeKind::Element)
        return;
    SelfStyleSheet();
    if (!ownStyle_)
        return;
    ownStyle_->Remove(propName);
    OwnStyleChanged(updateStyleAttr);
}

// --- text -------------------------------------------------------------------

void THtNode::SetData(const QString& data)
{
    if (kind_ == THtNodeKind::Element || kind_ == THtNodeKind::Document || data_ == data)
        return;
    data_ = data;
    prepared_ = data;
    Changed(false);
}

QString THtNode::Text() const
{
    if (kind_ != THtNodeKind::Text)
        return QString();
    // In a document the prepared text is returned once styles are current; a detached node gives
    // its raw data.
    if (THtDocument* d = Document()) {
        d->EnsureStyles();
        return prepared_;
    }
    return data_;
}

void THtNode::SetAndPrepareContent(const QString& text)
{
    // Empty text becomes a no-break space (U+00A0), so the node never ends up empty.
    SetData(text.isEmpty() ? QString(QChar(0xA0)) : text);
}

QString THtNode::TextContent() const
{
    QString out;
    if (IsText())
        return Text();
    // Only descendants are walked, with line breaks as newlines: a, br, b gives "a\nb". Text nodes
    // that fail IsText are left out.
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

void THtNode::SetInnerHTML(const QString& html)
{
    if (kind_ != THtNodeKind::Element && kind_ != THtNodeKind::Document)
        return;
    // The element's own tag is the parsing context, with body standing in for the document node.
    // The new nodes are complete before the old children go.
    auto nodes = THtParser::ParseFragment(html, IsElement() ? tag_ : QStringLiteral("body"));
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
        // An element that has no computed style yet gets the shared default one, so callers always
        // have a valid reference.
        return style_ ? *style_ : DefaultStyle();
    }
    case THtNodeKind::Text:
        // Text has no style of its own and borrows its parent element's; text that doesn't count,
        // or has no element above it, reports dsNone.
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
    // Nodes other than text, and detached ones, get a shared empty result.
    return d && kind_ == THtNodeKind::Text ? d->LineBlocksOf(this) : NoLines();
}

QRectF THtNode::BoundsRect() const
{
    THtDocument* d = Document();
    return d ? d->BoundsOf(this) : QRectF();
}

// These casts give null when the node is of another class.
TTableElement* THtNode::AsTable() { return dynamic_cast<TTableElement*>(this); }
TTableRow* THtNode::AsRow() { return dynamic_cast<TTableRow*>(this); }
TTableCell* THtNode::AsCell() { return dynamic_cast<TTableCell*>(this); }
