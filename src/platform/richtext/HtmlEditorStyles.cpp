// Text styles of the rich-text editor: character styles over the selection
// (or for what is typed next at a collapsed caret) and block styles of the
// selected blocks.
#include "platform/richtext/CssColor.h"
#include "platform/richtext/HtEditTransaction.h"
#include "platform/richtext/HtStyle.h"
#include "platform/richtext/HtmlEditor.h"

namespace {

// Besides text, a line break counts, so that a block holding nothing but a break is still found by
// ApplyBlocks.
bool IsStop(const THtNode* n) { return n && ((n->IsTextNode() && n->IsText()) || n->IsLineBreak()); }

// The answer is the node itself when it is a block-level element, else the nearest block around
// it. A line break goes to its parent whatever its style says; null gives null.
THtNode* BlockFor(const THtNode* n)
{
    if (!n)
        return nullptr;
    if (n->IsElement() && !n->IsLineBreak() && n->Style().IsBlockLevel())
        return const_cast<THtNode*>(n);
    return n->NearestBlockParent();
}

// Quotes a single name that holds a space: Open Sans becomes 'Open Sans'. A comma list, a name
// already starting with a quote and a one-word name such as Arial pass through trimmed.
QString FamilyValue(const QString& family)
{
    const QString f = family.trimmed();
    if (f.contains(u',') || f.startsWith(u'\'') || f.startsWith(u'"') || !f.contains(u' '))
        return f;
    return u'\'' + f + u'\'';
}

} // namespace

const TBaseElementStyle* THtmlEditor::CurrentStyle() const
{
    const THtNode* c = Current();
    if (!c)
        return nullptr;
    // A text node has no style of its own here; its parent's is used, and a text without a parent
    // gives null.
    if (c->IsTextNode())
        return c->Parent() ? &c->Parent()->Style() : nullptr;
    return &c->Style();
}

THtNode* THtmlEditor::CurrentBlock() const
{
    if (THtNode* b = BlockFor(Current()))
        return b;
    // With no block at the caret, the first element after the body in document order is taken,
    // whether or not it is block level.
    for (THtNode* n = Doc()->Body(); n; n = n->NextElement())
        if (n->IsElement() && n != Doc()->Body())
            return n;
    return nullptr;
}

void THtmlEditor::Restyle(const QString& property, const QString& value)
{
    if (readOnly_)
        return;
    const QString decl = property + u':' + value + u';';
    TPoint first, last;
    // Without a range the property is merged into typingStyle_ and the document stays as it is, so
    // no transaction is opened.
    if (!OrderedSelection(first, last)) {
        TCSSStyleSheet sheet(typingStyle_);
        sheet.SetValue(property, value);
        typingStyle_ = sheet.Text();
        return;
    }
    THtEditTransaction tx(*this, eopOther);
    // Texts cut at the selection's ends so that whole texts are styled.
    if (last.node->IsTextNode() && last.offset > 0 && last.offset < last.node->Text().size()) {
        // The end is cut before the start: the node keeps its left part, so first.offset still
        // holds if both ends lie in it. With 2 to 7 selected in "Hello world", this leaves "Hello
        // w" and "orld".
        const QString t = last.node->Text();
        last.node->SetData(t.left(last.offset));
        last.node->Parent()->InsertChild(last.node->Index() + 1, THtNode::CreateText(t.mid(last.offset)));
    }
    if (first.node->IsTextNode() && first.offset > 0 && first.offset < first.node->Text().size()) {
        const QString t = first.node->Text();
        first.node->SetData(t.left(first.offset));
        THtNode* right = first.node->Parent()->InsertChild(first.node->Index() + 1, THtNode::CreateText(t.mid(first.offset)));
        // Both ends were in one text, so the end moves to the right half and counts from there. In
        // the example "Hello w" becomes "He" and "llo w", and the end offset 7 becomes 7 - 2 = 5.
        if (last.node == first.node) {
            last = {right, last.offset - first.offset};
        }
        first = {right, 0};
    }
    // The texts are gathered before any is wrapped, because wrapping moves nodes that the walk
    // with NextElement would still have to pass.
    std::vector<THtNode*> texts;
    for (THtNode* n = first.node; n; n = n->NextElement()) {
        const bool atEnd = n == last.node;
        // An end at offset 0 or a start behind the last character touches a text without selecting
        // any of it, so that text is left out.
        if (n->IsTextNode() && n->IsText() && !(atEnd && last.offset == 0)
            && !(n == first.node && first.offset >= n->Text().size()))
            texts.push_back(n);
        if (atEnd)
            break;
    }
    for (THtNode* t : texts) {
        THtNode* parent = t->Parent();
        // A span around this text alone takes the property itself, so repeated styling does not
        // nest spans. The old value is cleared first, and the span's other properties stay.
        if (parent->Tag() == u"span" && parent->ChildCount() == 1) {
            parent->ClearCSS(property, false);
            parent->AddCSS(decl);
            continue;
        }
        // The index is read while the text is still in its parent; the span then goes to that same
        // place.
        const int index = t->Index();
        auto span = THtNode::CreateElement(QStringLiteral("span"));
        span->SetAttribute(QStringLiteral("style"), decl);
        span->AppendChild(parent->TakeChild(t));
        parent->InsertChild(index, std::move(span));
    }
    // Selection positions count from 1 here: 1 is before the first character and size + 1 behind
    // the last, so "llo w" runs from 1 to 6.
    if (!texts.empty()) {
        THtNode* a = texts.front();
        THtNode* b = texts.back();
        selection_.SetStart(a, 1);
        selection_.SetEnd(b, int(b->Text().size()) + 1);
        CarettoElement(b, int(b->Text().size()) + 1);
    }
}

void THtmlEditor::SetFontFamily(const QString& family) { Restyle(QStringLiteral("font-family"), FamilyValue(family)); }
void THtmlEditor::SetFontSize(int px) { Restyle(QStringLiteral("font-size"), QString::number(px) + QStringLiteral("px")); }
void THtmlEditor::SetBold(bool on) { Restyle(QStringLiteral("font-weight"), on ? u"bold"_qs : u"normal"_qs); }
void THtmlEditor::SetItalic(bool on) { Restyle(QStringLiteral("font-style"), on ? u"italic"_qs : u"normal"_qs); }
void THtmlEditor::SetUnderline(bool on)
{
    Restyle(QStringLiteral("text-decoration"), on ? u"underline"_qs : u"none"_qs);
}
void THtmlEditor::SetTextColor(TAlphaColor color) { Restyle(QStringLiteral("color"), CssColorToHex(color)); }

// Gathers the blocks first and calls fn afterwards, so fn may move or rename nodes without
// upsetting the walk. The calls share one transaction.
void THtmlEditor::ApplyBlocks(const std::function<void(THtNode* block)>& fn)
{
    std::vector<THtNode*> blocks;
    auto add = [&](THtNode* n) {
        THtNode* b = BlockFor(n);
        // Each block is kept once, in document order: two texts in one paragraph must not make fn
        // run twice on it.
        if (b && std::find(blocks.begin(), blocks.end(), b) == blocks.end())
            blocks.push_back(b);
    };
    TPoint first, last;
    if (OrderedSelection(first, last)) {
        for (THtNode* n = first.node; n; n = n->NextElement()) {
            if (IsStop(n))
                add(n);
            if (n == last.node)
                break;
        }
    } else {
        add(Current());
    }
    if (blocks.empty() || readOnly_)
        return;
    THtEditTransaction tx(*this, eopOther);
    // Moved nodes get new ids: caret and selection are kept by node.
    THtNode* caret = Current();
    const int caretPos = caretPos_;
    THtNode* start = selection_.StartElement();
    THtNode* end = selection_.EndElement();
    const int startPos = selection_.StartPos, endPos = selection_.EndPos;
    // Membership is tested just before each call, since an earlier call may have changed the tree.
    for (THtNode* b : blocks)
        if (b->Document() == Doc())
            fn(b);
    if (start && end) {
        selection_.SetStart(start, startPos);
        selection_.SetEnd(end, endPos);
    }
    CarettoElement(caret, caretPos);
}

void THtmlEditor::SetAlignment(THAlign align)
{
    const char* value = align == thCenter ? "center" : align == thRight ? "right" : align == thJustify ? "justify" : "left";
    ApplyBlocks([&](THtNode* b) {
        // Text standing directly in the body has the body as its block; it is skipped, so that the
        // whole document is not aligned with it.
        if (b->IsDocument() || b->Tag() == u"body")
            return;
        b->ClearCSS(QStringLiteral("text-align"), false);
        b->AddCSS(QStringLiteral("text-align:%1;").arg(QLatin1String(value)));
    });
}

namespace {

// Blocks whose tag must stay: renaming a cell or row would break the table around it. Text
// directly in a cell is therefore left alone by SetBlockTag and SetListStyle.
bool IsCellFamily(const THtNode* b)
{
    return b->IsDocument() || b->Tag() == u"body" || b->Tag() == u"html" || b->Tag() == u"table"
        || b->Tag() == u"td" || b->Tag() == u"th" || b->Tag() == u"tr";
}

// Takes a list item out of its list: the items after it go into a second
// list of the same kind after it.
void LeaveList(THtNode* item)
{
    THtNode* list = item->Parent();
    if (!list || (list->Tag() != u"ul" && list->Tag() != u"ol") || !list->Parent())
        return;
    // From a list A, B, C with B leaving come a list with A, then B, then a second list with C,
    // which has the first one's attributes.
    auto rest = THtNode::CreateElement(list->Tag());
    const THtAttributes& a = list->Attributes();
    for (int i = 0; i < a.Count(); ++i)
        rest->SetAttribute(a.Name(i), a.Value(i));
    const int index = item->Index();
    // Each removal moves the following items up, so the next one to take is again at index + 1.
    while (list->ChildCount() > index + 1)
        rest->AppendChild(list->TakeChild(list->Child(index + 1)));
    THtNode* outer = list->Parent();
    const int at = list->Index() + 1;
    outer->InsertChild(at, list->TakeChild(item));
    if (rest->ChildCount() > 0)
        outer->InsertChild(at + 1, std::move(rest));
    // The first item left nothing before it, so the emptied list is removed.
    if (list->ChildCount() == 0)
        outer->TakeChild(list);
}

} // namespace

void THtmlEditor::SetBlockTag(const QString& tag)
{
    ApplyBlocks([&](THtNode* b) {
        if (IsCellFamily(b))
            return;
        // The item must leave while it still has its list as parent. Of A, B, C with A and B
        // selected, A goes out before the list, then B between A and the rest.
        if (b->Tag() == u"li")
            LeaveList(b);
        b->SetTag(tag);
    });
}

void THtmlEditor::SetListStyle(const QString& listTag)
{
    // Kept across the calls of the function below, so that a later block can join the list made
    // for an earlier one.
    THtNode* list = nullptr;
    ApplyBlocks([&](THtNode* b) {
        if (IsCellFamily(b))
            return;
        if (b->Tag() == u"li" && b->Parent() && (b->Parent()->Tag() == u"ul" || b->Parent()->Tag() == u"ol")) {
            // The whole list changes its kind, including items outside the selection.
            b->Parent()->SetTag(listTag);
            return;
        }
        // Sibling blocks in a row go into one list.
        if (!list || list->NextSibling() != b) {
            // The new list goes in at the block's own index, which makes the block its next
            // sibling until it is moved inside. For paragraphs P1 and P2, P2 then directly follows
            // the list and joins it.
            THtNode* parent = b->Parent();
            list = parent->InsertChild(b->Index(), THtNode::CreateElement(listTag));
        }
        list->AppendChild(b->Parent()->TakeChild(b));
        b->SetTag(QStringLiteral("li"));
    });
}
