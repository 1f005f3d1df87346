// Changes of the tree made by the rich-text editor: typing, blocks, line
// breaks, deleting and inserting markup. Every command is one step of the
// history and ends with one layout and the change events.
#include "platform/richtext/HtEditTransaction.h"
#include "platform/richtext/HtParser.h"
#include "platform/richtext/HtStyle.h"
#include "platform/richtext/HtTextBoundary.h"
#include "platform/richtext/HtmlEditor.h"

// The constructor must run before the first change to the tree, since DocChanged stores the state
// as it stands at that moment. A nested transaction merely raises the depth, so its own op and
// record arguments have no effect.
THtEditTransaction::THtEditTransaction(THtmlEditor& editor, THtmlEditor::TEditOp op, bool record) : e_(editor)
{
    // The old value 0 marks the outermost transaction. PasteText with three lines opens nested
    // ones through InsertParagraph and InsertText, yet the history gets one step.
    if (e_.depth_++ == 0) {
        e_.removed_ = false;
        if (record)
            e_.DocChanged(e_.Current(), op);
    }
}

THtEditTransaction::~THtEditTransaction()
{
    if (--e_.depth_ == 0) {
        // The flag is cleared before the call, and DoAfterRemoval comes before EditDone, so the
        // final layout and events see the state it leaves.
        if (e_.removed_) {
            e_.removed_ = false;
            e_.DoAfterRemoval();
        }
        e_.EditDone();
    }
}

namespace {

const QChar kNbsp(0xA0);

bool IsStopNode(const THtNode* n)
{
    // A stop is a node the caret can be placed at. HasStop is stricter about text: it also wants
    // the data to be non-empty.
    return n && ((n->IsTextNode() && n->IsText()) || n->IsLineBreak() || n->Tag() == u"img");
}

bool IsTableStructure(const THtNode* n)
{
    static const char* const tags[] = {"tr", "td", "th", "tbody", "thead", "tfoot", "caption", "colgroup", "col"};
    for (const char* t : tags)
        if (n->Tag() == QLatin1String(t))
            return true;
    return false;
}

// These are the blocks InsertParagraph may cut in two. In other blocks, such as a table cell or
// the body, Enter gives a line break instead.
bool IsSplittableBlock(const THtNode* n)
{
    static const char* const tags[] = {"p", "h1", "h2", "h3", "h4", "h5", "h6", "li", "pre",
                                       "div", "blockquote", "address", "dd", "dt"};
    for (const char* t : tags)
        if (n && n->Tag() == QLatin1String(t))
            return true;
    return false;
}

bool IsBlockTag(const QString& tag)
{
    static const char* const tags[] = {"p",  "h1", "h2", "h3", "h4",    "h5",    "h6",    "li",    "pre", "div",
                                       "ul", "ol", "table", "blockquote", "address", "hr", "dl", "section", "article"};
    for (const char* t : tags)
        if (tag == QLatin1String(t))
            return true;
    return false;
}

bool IsInlineContainer(const THtNode* n)
{
    // This goes by exclusion, so an unknown tag counts as inline. RemoveNode takes such elements
    // away once they are empty, and KeepLine descends into them.
    return n && n->IsElement() && !IsBlockTag(n->Tag()) && !IsTableStructure(n) && n->Tag() != u"body"
        && n->Tag() != u"html" && !n->IsLineBreak() && n->Tag() != u"img";
}

// The block an element or text belongs to: itself when it is a block.
THtNode* BlockOf(const THtNode* n)
{
    if (!n)
        return nullptr;
    // Here the style decides, not the tag, so BlockOf and IsBlockTag can disagree about an element
    // whose display was changed.
    if (n->IsElement() && !n->IsLineBreak() && n->Style().IsBlockLevel())
        return const_cast<THtNode*>(n);
    THtNode* b = n->NearestBlockParent();
    if (b)
        return b;
    THtDocument* d = n->Document();
    return d ? d->Body() : nullptr;
}

bool HasStop(const THtNode* block)
{
    // NextNotChild gives the first node past the subtree, or null at the end of the document; the
    // loop handles both as its limit.
    const THtNode* end = block->NextNotChild();
    for (const THtNode* n = block->NextElement(); n && n != end; n = n->NextElement())
        if ((n->IsTextNode() && !n->Data().isEmpty() && n->IsText()) || n->IsLineBreak() || n->Tag() == u"img")
            return true;
    return false;
}

// The copy has the tag and attributes but no children, and it belongs to the caller until it is
// put in a tree. The id is left out because it must be unique in a document.
std::unique_ptr<THtNode> ShallowClone(const THtNode* n)
{
    auto c = THtNode::CreateElement(n->Tag());
    const THtAttributes& a = n->Attributes();
    for (int i = 0; i < a.Count(); ++i)
        if (a.Name(i) != u"id")
            c->SetAttribute(a.Name(i), a.Value(i));
    return c;
}

// The stop before or after a node inside the same block.
THtNode* NeighbourInBlock(const THtNode* n, bool next)
{
    const THtNode* block = BlockOf(n);
    for (THtNode* m = next ? n->NextElement() : n->PrevElement(); m; m = next ? m->NextElement() : m->PrevElement()) {
        // The first stop met decides. In a list item with the text "a" and a nested list, the next
        // stop after "a" lies in the nested item, another block, so the result is null.
        if (IsStopNode(m))
            return BlockOf(m) == block ? m : nullptr;
        // Walking backwards, the block's own element comes after all of its earlier content, so
        // reaching it means there is no stop before the node.
        if (m == block)
            return nullptr;
    }
    return nullptr;
}

bool IsListTag(const QString& tag) { return tag == u"ul" || tag == u"ol"; }

// A list item with nothing to show: no letters (a placeholder or blanks at
// most), no break, picture, table or nested list.
bool IsEmptyListItem(const THtNode* li)
{
    // Only an li directly inside a ul or ol qualifies, because InsertParagraph goes on to work
    // with the item's parent as a list.
    if (!li || li->Tag() != u"li" || !li->Parent() || !IsListTag(li->Parent()->Tag()))
        return false;
    const THtNode* end = li->NextNotChild();
    for (const THtNode* n = li->NextElement(); n && n != end; n = n->NextElement()) {
        if (n->IsTextNode()) {
            if (!QString(n->Data()).replace(QChar(0xA0), u' ').trimmed().isEmpty())
                return false;
        } else if (n->IsLineBreak() || n->Tag() == u"img" || n->Tag() == u"table" || IsListTag(n->Tag())) {
            return false;
        }
    }
    return true;
}

// A block without a stop gets a placeholder in its innermost inline element
// at its start or end, so that it keeps a line.
void KeepLine(THtNode* block, bool atEnd)
{
    if (HasStop(block))
        return;
    // Going down to the innermost inline element keeps the formatting: in a paragraph holding an
    // empty b, the placeholder goes into the b, and text typed over it is bold.
    THtNode* holder = block;
    while (THtNode* c = atEnd ? holder->LastChild() : holder->FirstChild()) {
        if (!IsInlineContainer(c))
            break;
        holder = c;
    }
    holder->InsertChild(atEnd ? holder->ChildCount() : 0, THtNode::CreateText(QString(kNbsp)));
}

bool KeepsSpaces(const THtNode* text)
{
    const TWhiteSpace ws = text->Style().WhiteSpace;
    return ws == wsPre || ws == wsPreWrap;
}

} // namespace

// A lone no-break space on its line: what an empty block or cell holds so
// that it has a line and a caret place. Typing replaces it.
static bool IsPlaceholder(const THtNode* n)
{
    if (!n || !n->IsTextNode() || n->Text() != QString(kNbsp))
        return false;
    // A no-break space with text beside it in the same block is a real blank between words and
    // must not be replaced. A break or a picture beside it does no harm.
    const THtNode* prev = NeighbourInBlock(n, false);
    const THtNode* next = NeighbourInBlock(n, true);
    return (!prev || !prev->IsTextNode()) && (!next || !next->IsTextNode());
}

// Blanks that collapsing would swallow become no-break spaces around the
// changed part [from, to) of a text, and one left between two letters goes
// back to a blank; text with preserved white space stays as it is.
static QString FixBlanks(const THtNode* node, QString t, int from, int to)
{
    if (KeepsSpaces(node))
        return t;
    // The neighbours are read from the tree, so the node must already be in its place there,
    // although the text to fix is passed separately.
    const THtNode* prev = NeighbourInBlock(node, false);
    const THtNode* next = NeighbourInBlock(node, true);
    const bool lineStart = !prev || !prev->IsTextNode() || prev->Text().endsWith(u' ');
    const bool lineEnd = !next || !next->IsTextNode();
    // The window reaches one character beyond the change on both sides, because an edit can also
    // change what the blank next to it needs.
    const int a = std::max(0, from - 1), b = std::min(int(t.size()), to + 1);
    // Typing a blank after "a" puts it at the line's end, so it becomes a no-break space. Typing
    // "b" next gives from 2 and to 3, the window starts at 1, and that space now has letters on
    // both sides and turns into a plain blank.
    for (int i = a; i < b; ++i) {
        if (t[i] == u' ') {
            const bool before = i == 0 ? lineStart : (t[i - 1] == u' ' || t[i - 1] == kNbsp);
            const bool after = i + 1 == t.size() ? lineEnd : t[i + 1] == u' ';
            if (before || after)
                t[i] = kNbsp;
        } else if (t[i] == kNbsp && i > 0 && i + 1 < t.size() && t[i - 1] != u' ' && t[i - 1] != kNbsp
                   && t[i + 1] != u' ' && t[i + 1] != kNbsp && i >= from - 1 && i <= to) {
            t[i] = u' ';
        }
    }
    // "a" + " " + " " typed: the earlier blank stays a no-break space, the last a blank.
    for (int i = a; i + 1 < b; ++i)
        if (t[i] == u' ' && t[i + 1] == u' ')
            t[i] = kNbsp;
    return t;
}

// The node is destroyed here, as may be the inline elements around it, so callers must drop their
// pointers. A node without a parent is left alone.
void THtmlEditor::RemoveNode(THtNode* node)
{
    THtNode* parent = node ? node->Parent() : nullptr;
    if (!parent)
        return;
    if (node->IsElement()) {
        // The element is reported while it is still in the tree. The flag makes the outermost
        // transaction call DoAfterRemoval when it ends.
        DoElementRemoved(node);
        removed_ = true;
    }
    parent->TakeChild(node);
    // Inline elements left empty go with it.
    while (parent && IsInlineContainer(parent) && parent->ChildCount() == 0) {
        THtNode* up = parent->Parent();
        DoElementRemoved(parent);
        up->TakeChild(parent);
        parent = up;
    }
}

// Turns a caret point into a parent and child index where a new node can be inserted. This may cut
// a text node, so earlier child indexes behind that point no longer hold.
std::pair<THtNode*, int> THtmlEditor::SplitForInsert(const TPoint& p)
{
    THtNode* n = p.node;
    if (!n)
        return {Doc()->Body(), Doc()->Body()->ChildCount()};
    if (n->IsTextNode()) {
        const QString t = n->Text();
        THtNode* parent = n->Parent();
        const int index = n->Index();
        if (p.offset <= 0)
            return {parent, index};
        if (p.offset >= t.size())
            return {parent, index + 1};
        // The original node keeps the left part. "abcd" at offset 1 becomes "a" and a new node
        // "bcd", and the returned index lies between them.
        n->SetData(t.left(p.offset));
        parent->InsertChild(index + 1, THtNode::CreateText(t.mid(p.offset)));
        return {parent, index + 1};
    }
    // For a break or picture the place is in front of it, whatever the offset says.
    if (n->IsLineBreak() || n->Tag() == u"img")
        return {n->Parent(), n->Index()};
    return {n, n->ChildCount()};
}

// The returned point has a text node, so callers can work on its text directly. That text may be
// new and empty.
THtmlEditor::TPoint THtmlEditor::EnsureTextAtCaret()
{
    TPoint p = CaretPoint();
    // Without a caret the end of the document is tried first; a paragraph is made only when that
    // gives no point either.
    if (!p.node) {
        CaretEnd();
        p = CaretPoint();
    }
    if (!p.node) {
        // An empty document gets a paragraph.
        THtNode* body = Doc()->Body();
        THtNode* para = body->AppendChild(THtNode::CreateElement(QStringLiteral("p")));
        THtNode* t = para->AppendChild(THtNode::CreateText(QString()));
        return {t, 0};
    }
    if (p.node->IsTextNode())
        return p;
    // The caret stands at a break, a picture or another element, so an empty text is put at the
    // insertion place to take the typed characters.
    const auto [parent, index] = SplitForInsert(p);
    THtNode* t = parent->InsertChild(index, THtNode::CreateText(QString()));
    return {t, 0};
}

// Call this inside an open transaction: the selection is deleted without a history step of its
// own, relying on the one the caller has begun.
THtmlEditor::TPoint THtmlEditor::ClearForInsert()
{
    if (!selection_.IsEmpty())
        DeleteSelection(true, false, false);
    return EnsureTextAtCaret();
}

void THtmlEditor::InsertText(const QString& typed)
{
    if (readOnly_ || typed.isEmpty())
        return;
    THtEditTransaction tx(*this, eopTyping);
    QString text = typed;
    // A line end or tab turns into one blank each, so the length stays the same. Callers that want
    // separate lines must split the text first, as PasteText does.
    for (QChar& c : text)
        if (c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029) || c == u'\t')
            c = u' ';
    TPoint p = ClearForInsert();
    // The style is used once and then cleared. Later typing still gets it, because the caret stays
    // in the text inside the new span.
    if (!typingStyle_.isEmpty()) {
        // Styles chosen at a collapsed caret wrap what is typed next.
        const auto [parent, index] = SplitForInsert(p);
        auto span = THtNode::CreateElement(QStringLiteral("span"));
        span->SetAttribute(QStringLiteral("style"), typingStyle_);
        THtNode* s = parent->InsertChild(index, std::move(span));
        THtNode* t = s->AppendChild(THtNode::CreateText(QString()));
        if (IsPlaceholder(p.node))
            RemoveNode(p.node);
        p = {t, 0};
        typingStyle_.clear();
    }
    QString t = p.node->Text();
    int at = p.offset;
    // A placeholder is replaced, not extended, so the typed text starts at 0 whichever side of it
    // the caret was on.
    if (IsPlaceholder(p.node)) {
        t.clear();
        at = 0;
    }
    t.insert(at, text);
    // Set once so that the prepared text and the neighbours are current.
    p.node->SetData(t);
    // FixBlanks swaps characters one for one, so the caret offset computed from the typed length
    // stays right: "xy" typed at 1 in "ab" gives "axyb" with the caret at 3.
    p.node->SetData(FixBlanks(p.node, t, at, at + int(text.size())));
    SetCaretPoint({p.node, at + int(text.size())});
    DoAutoFormat();
}

void THtmlEditor::InsertParagraph()
{
    if (readOnly_)
        return;
    THtEditTransaction tx(*this, eopInsert);
    // This must be read before ClearForInsert empties the selection. Enter over selected text then
    // splits the item as usual, even if deleting left it empty, and does not take it out of its
    // list.
    const bool collapsed = selection_.IsEmpty();
    TPoint p = ClearForInsert();
    THtNode* block = BlockOf(p.node);
    if (!IsSplittableBlock(block)) {
        InsertLineBreak();
        return;
    }
    if (collapsed && IsEmptyListItem(block)) {
        // Enter in an empty list item: the item leaves its list. In a nested
        // list it becomes an item of the outer list after the one holding the
        // nested list; otherwise a paragraph after the list, with the item's
        // attributes and inline elements. Items after it stay a list of their
        // own after it.
        THtNode* item = block;
        THtNode* list = item->Parent();
        THtNode* outer = list->Parent();
        if (!outer)
            return;
        std::unique_ptr<THtNode> rest;
        if (item->Index() + 1 < list->ChildCount()) {
            rest = ShallowClone(list);
            // Taking a child moves the later ones up, so the same index is taken until none is
            // left. The item's own index does not change.
            while (list->ChildCount() > item->Index() + 1)
                rest->AppendChild(list->TakeChild(list->Child(item->Index() + 1)));
        }
        THtNode* moved = nullptr;
        if (outer->Tag() == u"li" && outer->Parent() && IsListTag(outer->Parent()->Tag())) {
            std::unique_ptr<THtNode> own = list->TakeChild(item);
            moved = outer->Parent()->InsertChild(outer->Index() + 1, std::move(own));
            // The placeholder has to come before the remaining items are appended. HasStop looks
            // through the whole subtree, and a letter in one of those items would make it skip the
            // moved item's own line.
            KeepLine(moved, false);
            if (rest)
                moved->AppendChild(std::move(rest));
        } else {
            // With the list at index 2 holding "a", an empty item and "c", the paragraph goes to 3
            // and the new list with "c" to 4. The old list stays at 2 with "a".
            const int at = list->Index() + 1;
            moved = outer->InsertChild(at, list->TakeChild(item));
            moved->SetTag(QStringLiteral("p"));
            KeepLine(moved, false);
            if (rest)
                outer->InsertChild(at + 1, std::move(rest));
        }
        // The old list is empty if the item was its first, since the items after it have moved to
        // the new list. It goes last so that the indexes used above stay valid.
        if (list->ChildCount() == 0)
            RemoveNode(list);
        THtNode* first = moved;
        while (first && !IsStopNode(first))
            first = first->NextElement();
        SetCaretPoint({first, 0});
        return;
    }
    // From here the block is cut at the caret. The text split by SplitForInsert already lies in
    // two nodes, so whole nodes can be moved.
    auto [parent, index] = SplitForInsert(p);
    // A list item must be followed by another item, so it is copied in any case. Other blocks are
    // copied only under preserveStyle_; otherwise Enter in a heading goes on with a plain
    // paragraph.
    auto newBlock = preserveStyle_ || block->Tag() == u"li" ? ShallowClone(block)
                                                            : THtNode::CreateElement(QStringLiteral("p"));
    // Everything after the caret moves into copies of the inline elements
    // around it, and those into the new block.
    std::unique_ptr<THtNode> carried;
    THtNode* cur = parent;
    int idx = index;
    // Take a paragraph with "ab", a b element with "cd" and then "e", and the caret after "c". The
    // first round moves "d" into a copy of the b; the second moves "e" into the new block and puts
    // the copy before it.
    while (true) {
        std::unique_ptr<THtNode> ownClone = cur == block ? nullptr : ShallowClone(cur);
        THtNode* clone = cur == block ? newBlock.get() : ownClone.get();
        while (cur->ChildCount() > idx)
            clone->AppendChild(cur->TakeChild(cur->Child(idx)));
        // The copy from the level below goes first, because its content came before the siblings
        // just moved.
        if (carried)
            clone->InsertChild(0, std::move(carried));
        if (cur == block)
            break;
        carried = std::move(ownClone);
        // On the next level only what follows the element just cut moves; the element itself stays
        // in the first half.
        idx = cur->Index() + 1;
        cur = cur->Parent();
    }
    THtNode* nb = block->Parent()->InsertChild(block->Index() + 1, std::move(newBlock));
    // Both blocks keep a line.
    KeepLine(block, true);
    // After Enter at the end of bold text the copied b is empty. The placeholder goes inside it at
    // the start, where the caret is placed next, so typing continues in bold.
    KeepLine(nb, false);
    THtNode* first = nb;
    while (first && !IsStopNode(first))
        first = first->NextElement();
    SetCaretPoint({first, 0});
    DoAutoFormat();
}

void THtmlEditor::InsertLineBreak()
{
    if (readOnly_)
        return;
    THtEditTransaction tx(*this, eopInsert);
    TPoint p = ClearForInsert();
    if (IsPlaceholder(p.node))
        p.offset = 1; // the break goes after the placeholder, which keeps its line
    const auto [parent, index] = SplitForInsert(p);
    THtNode* br = parent->InsertChild(index, THtNode::CreateElement(QStringLiteral("br")));
    // With the caret at the end of "ab", nothing follows the break in the block. The result is
    // "ab", the break and a placeholder, which the next typed letter replaces.
    THtNode* next = NeighbourInBlock(br, true);
    if (!next) {
        // A last break makes no line of its own: the new line gets a placeholder.
        next = parent->InsertChild(br->Index() + 1, THtNode::CreateText(QString(kNbsp)));
    }
    SetCaretPoint({next, 0});
}

bool THtmlEditor::TablePoint(const TPoint& a, const TPoint& b) const
{
    // Also true when one point is in a cell and the other outside of it, so deleting at a cell's
    // edge does not pull in text from around the table.
    return TableGetCell(a.node) != TableGetCell(b.node);
}

void THtmlEditor::DeleteBackward()
{
    if (readOnly_)
        return;
    if (!selection_.IsEmpty()) {
        DeleteSelection();
        return;
    }
    const TPoint p = CaretPoint();
    if (!p.node)
        return;
    TPoint q = Step(p, false, false);
    // Step gives back the same point when there is nowhere to go. All these returns come before
    // the transaction, so a key without effect adds no history step.
    if (q.node == p.node && q.offset == p.offset)
        return;
    if (TablePoint(p, q))
        return; // cells are never joined
    // As typing, this joins a running typing step: letters and the deletions among them are undone
    // together.
    THtEditTransaction tx(*this, eopTyping);
    SetCaretPoint(DeleteRange(q, p, true));
}

void THtmlEditor::DeleteForward()
{
    if (readOnly_)
        return;
    if (!selection_.IsEmpty()) {
        DeleteSelection();
        return;
    }
    TPoint p = CaretPoint();
    if (!p.node)
        return;
    // DeleteRange takes a first point that is not text as starting at the node itself. Offset 0
    // puts the point before the break or picture, so that this is what gets deleted.
    if (p.node->IsLineBreak() || !p.node->IsTextNode())
        p.offset = 0;
    TPoint q = Step(p, true, false);
    if (q.node == p.node && q.offset == p.offset)
        return;
    if (TablePoint(p, q))
        return;
    THtEditTransaction tx(*this, eopTyping);
    SetCaretPoint(DeleteRange(p, q, true));
}

void THtmlEditor::DeleteSelection(bool deleteEmptyElements, bool addToHistory, bool doRefresh)
{
    Q_UNUSED(doRefresh); // every command lays out once when it ends
    TPoint first, last;
    // The ends come back in document order, which DeleteRange relies on, even if the selection was
    // dragged backwards.
    if (readOnly_ || !OrderedSelection(first, last))
        return;
    THtEditTransaction tx(*this, eopDelete, addToHistory);
    const TPoint c = DeleteRange(first, last, deleteEmptyElements);
    // The selection is dropped first, since its nodes may have been destroyed with the range.
    selection_.Clear();
    SetCaretPoint(c);
}

static void EmptyCell(THtNode* cell)
{
    const THtNode* para = nullptr;
    const THtNode* end = cell->NextNotChild();
    for (const THtNode* n = cell->NextElement(); n && n != end; n = n->NextElement())
        if (IsSplittableBlock(n)) {
            para = n;
            break;
        }
    // The copy is made before the children are cleared, because the paragraph it is taken from
    // goes with them. It lets the emptied cell keep its paragraph's tag and attributes.
    std::unique_ptr<THtNode> keep = para ? ShallowClone(para) : nullptr;
    cell->ClearChildren();
    if (keep) {
        THtNode* p = cell->AppendChild(std::move(keep));
        p->AppendChild(THtNode::CreateText(QString(kNbsp)));
    } else {
        cell->AppendChild(THtNode::CreateText(QString(kNbsp)));
    }
}

// Expects first to lie before last, and returns the place for the caret, since either node may be
// gone afterwards. The steps are: collect, cut the end texts, remove, join the two blocks, then
// find a caret place.
THtmlEditor::TPoint THtmlEditor::DeleteRange(TPoint first, TPoint last, bool deleteEmptyElements)
{
    THtNode* s = first.node;
    THtNode* e = last.node;
    if (!s || !e)
        return first;
    if (s == e) {
        if (s->IsTextNode()) {
            QString t = s->Text();
            // The second offset is clamped to at least the first, so the length is not negative: 1
            // to 3 in "abcd" leaves "ad".
            const int a = std::clamp(first.offset, 0, int(t.size())), b = std::clamp(last.offset, a, int(t.size()));
            t.remove(a, b - a);
            s->SetData(t);
            if (!t.isEmpty()) {
                // Deleting can bring two blanks together. "a b c" without its "b" has two in a
                // row, and both become no-break spaces so that they stay visible. An emptied text
                // is handled at the end of the method instead.
                s->SetData(FixBlanks(s, t, a, a));
                return {s, a};
            }
        } else {
            return first;
        }
    } else {
        // Everything strictly between the two points goes; table rows and
        // cells stay (cells are emptied) unless their whole table goes.
        std::vector<THtNode*> doomed;
        std::vector<THtNode*> cells;
        // A text is cut at its offset and stays, so the walk starts behind it. A break or picture
        // is itself part of the range.
        THtNode* n = s->IsTextNode() ? s->NextElement() : s;
        while (n && n != e) {
            // An element holding the end point cannot go as a whole, so the walk enters it and
            // judges its children one by one.
            if (n->IsAncestorOf(e)) {
                n = n->NextElement();
                continue;
            }
            if (IsTableStructure(n)) {
                if (n->Tag() == u"td" || n->Tag() == u"th") {
                    cells.push_back(n);
                    n = n->NextNotChild();
                } else {
                    n = n->NextElement();
                }
                continue;
            }
            // The subtree is skipped, so no collected node lies inside another and removing one
            // cannot destroy a later one. Removal waits until the walk is over, as the walk needs
            // the links.
            doomed.push_back(n);
            n = n->NextNotChild();
        }
        if (s->IsTextNode())
            s->SetData(s->Text().left(first.offset));
        if (e->IsTextNode())
            e->SetData(e->Text().mid(last.offset));
        for (THtNode* d : doomed)
            if (d->Parent()) {
                if (d->IsElement()) {
                    DoElementRemoved(d);
                    removed_ = true;
                }
                d->Parent()->TakeChild(d);
            }
        for (THtNode* c : cells)
            EmptyCell(c);
        // The two blocks join: the rest of the second comes after the first's content.
        THtNode* bs = BlockOf(s);
        THtNode* be = BlockOf(e);
        // The join needs both points in the same cell or outside of cells. The second block must
        // not contain the first, and must not be the cell itself, which would otherwise be emptied
        // and break the row.
        if (bs && be && bs != be && !be->IsAncestorOf(bs) && TableGetCell(s) == TableGetCell(e)
            && be != TableGetCell(e) && be->Parent()) {
            if (IsPlaceholder(e))
                RemoveNode(e), e = nullptr;
            if (IsPlaceholder(s) && (!e || e->IsText()))
                RemoveNode(s), s = nullptr;
            // Finds the direct child of the first block that holds the start, so that moved
            // content lands right behind it even if the start is deep in inline elements.
            THtNode* top = s;
            while (top && top->Parent() != bs)
                top = top->Parent();
            int at = top ? top->Index() + 1 : bs->ChildCount();
            while (THtNode* c = be->FirstChild()) {
                // A nested block, such as a list inside the second item, stays where it is. In
                // that case the second block is not empty and survives the next loop.
                if (c->IsElement() && IsBlockTag(c->Tag()))
                    break;
                bs->InsertChild(at++, be->TakeChild(c));
            }
            // The emptied block and the containers it leaves empty go.
            THtNode* gone = be;
            // Climbing continues while each parent becomes empty: when the last item joins the
            // paragraph before its list, the item goes and then the list. The body and cells are
            // kept.
            while (gone && gone->ChildCount() == 0 && gone->Parent() && gone->Tag() != u"body"
                   && gone->Tag() != u"td" && gone->Tag() != u"th") {
                THtNode* up = gone->Parent();
                DoElementRemoved(gone);
                removed_ = true;
                up->TakeChild(gone);
                gone = up;
            }
        }
        // An emptied end text in another block or cell keeps that block's line or goes.
        if (e && e != s && e->Parent() && e->IsTextNode() && e->Text().isEmpty()) {
            if (!HasStop(BlockOf(e)))
                e->SetData(QString(kNbsp));
            else
                RemoveNode(e), e = nullptr;
        }
        if (s && s->IsTextNode() && !s->Text().isEmpty()) {
            // Both sides of the seam are checked, because a blank ending the first text and one
            // starting the second would collapse into one.
            s->SetData(FixBlanks(s, s->Text(), first.offset, first.offset));
            if (e && e->IsTextNode() && e->Parent())
                e->SetData(FixBlanks(e, e->Text(), 0, 0));
            return {s, int(first.offset)};
        }
    }
    // The first point's text is empty: it goes, unless it holds the block's line.
    THtNode* block = s ? BlockOf(s) : (e ? BlockOf(e) : Doc()->Body());
    if (s && s->IsTextNode() && s->Text().isEmpty()) {
        if (block && !HasStop(block)) {
            s->SetData(QString(kNbsp));
            return {s, 0};
        }
        // The neighbours are looked up from the text's place in the tree, so this has to happen
        // before it is removed.
        THtNode* next = NeighbourInBlock(s, true);
        THtNode* prev = NeighbourInBlock(s, false);
        // RemoveNode also takes the inline elements left empty, while TakeChild drops the text
        // alone and leaves them standing.
        if (deleteEmptyElements)
            RemoveNode(s);
        else if (s->Parent())
            s->Parent()->TakeChild(s);
        // The end of the text before is preferred, so the caret stays on its line; the start of
        // the following stop is the second choice.
        if (prev && prev->IsTextNode())
            return {prev, int(prev->Text().size())};
        if (next)
            return {next, 0};
    }
    if (e && e->Parent() && e->IsTextNode() && !e->Text().isEmpty())
        return {e, 0};
    if (e && e->Parent() && e->IsTextNode() && e->Text().isEmpty())
        RemoveNode(e);
    if (block && block->Document() == Doc() && !HasStop(block))
        return {block->AppendChild(THtNode::CreateText(QString(kNbsp))), 0};
    if (block && block->Document() == Doc())
        for (THtNode* n = block; n; n = n->NextElement())
            if (IsStopNode(n))
                return {n, 0};
    // No stop is left. EnsureTextAtCaret copes with a null point by trying the document's end and
    // then making a paragraph.
    return {nullptr, 0};
}

void THtmlEditor::AddHTMLAtCursor(const QString& html)
{
    if (readOnly_)
        return;
    THtEditTransaction tx(*this, eopInsert);
    TPoint p = ClearForInsert();
    THtNode* block = BlockOf(p.node);
    // The parser needs the surrounding tag because the same markup can parse differently inside
    // different elements, table parts for example.
    const QString context = p.node->Parent() && p.node->Parent()->IsElement() ? p.node->Parent()->Tag()
                                                                             : QStringLiteral("body");
    auto nodes = THtParser::ParseFragment(html, context);
    if (nodes.empty())
        return;
    bool hasBlock = false;
    for (const auto& n : nodes)
        hasBlock |= n->IsElement() && IsBlockTag(n->Tag());
    const bool placeholder = IsPlaceholder(p.node);
    std::vector<THtNode*> inserted;
    if (hasBlock && IsSplittableBlock(block)) {
        // Blocks go between the two halves of the caret's block.
        const bool old = preserveStyle_;
        // With this set, the second half keeps the block's tag and attributes, so a heading cut by
        // inserted blocks stays a heading on both sides. The old value is put back right after.
        preserveStyle_ = true;
        // Whether anything stands before the caret must be read before the split, which changes
        // the texts and offsets.
        const bool keepFirst = !placeholder && (p.offset > 0 || NeighbourInBlock(p.node, false));
        InsertParagraph();
        preserveStyle_ = old;
        THtNode* second = BlockOf(Current());
        int at = block->Index() + 1;
        for (auto& n : nodes)
            inserted.push_back(block->Parent()->InsertChild(at++, std::move(n)));
        if (!keepFirst)
            RemoveNode(block);
        // With the caret at the end of "ab", the second half holds nothing but a placeholder and
        // goes, so inserting a paragraph "x" leaves "ab" and "x" without an empty line.
        if (second && IsPlaceholder(Current()) && !NeighbourInBlock(Current(), true))
            RemoveNode(second);
    } else {
        const auto [parent, index] = SplitForInsert(p);
        int at = index;
        for (auto& n : nodes)
            inserted.push_back(parent->InsertChild(at++, std::move(n)));
        // The placeholder goes after the new content is in. Removed earlier, it could leave its
        // inline parent empty, and RemoveNode would take away the very element to insert into.
        if (placeholder)
            RemoveNode(p.node);
    }
    // The caret goes after the inserted content.
    for (auto it = inserted.rbegin(); it != inserted.rend(); ++it) {
        for (THtNode* n = (*it)->LastNode(); n; n = n == *it ? nullptr : n->PrevElement())
            if (IsStopNode(n)) {
                if (n->IsLineBreak()) {
                    THtNode* after = NeighbourInBlock(n, true);
                    SetCaretPoint(after ? TPoint{after, 0} : TPoint{n, 0});
                } else {
                    SetCaretPoint({n, n->IsTextNode() ? int(n->Text().size()) : 0});
                }
                return;
            }
    }
}

void THtmlEditor::PasteText(const QString& text)
{
    if (readOnly_ || text.isEmpty())
        return;
    THtEditTransaction tx(*this, eopInsert);
    const TPoint p = ClearForInsert();
    QString normal = text;
    // The pair is replaced first; turning single carriage returns into line feeds before that
    // would make two line ends out of one.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(u'\r', u'\n');
    if (KeepsSpaces(p.node)) {
        // Preformatted text takes the lines as they are.
        QString t = IsPlaceholder(p.node) ? QString() : p.node->Text();
        const int at = IsPlaceholder(p.node) ? 0 : p.offset;
        t.insert(at, normal);
        p.node->SetData(t);
        SetCaretPoint({p.node, at + int(normal.size())});
        return;
    }
    // "a", an empty line and "b" give three parts and two calls of InsertParagraph. Nothing is
    // typed for the middle one, which keeps its placeholder as an empty line.
    const QStringList lines = normal.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            InsertParagraph();
        if (!lines[i].isEmpty())
            InsertText(lines[i]);
    }
}
