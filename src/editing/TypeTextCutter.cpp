/*
 * Parses a rich text once into a flat list of tokens in document order and builds each shortened
 * version from that list, without parsing again. The constructor walks the node tree through Add,
 * which also totals the grapheme clusters. Cut replays the tokens until its allowance of clusters
 * is used up, then closes whatever is still open.
 */
#include "editing/TypeTextCutter.h"

#include "platform/richtext/HtDocument.h"
#include "platform/richtext/HtNode.h"
#include "platform/richtext/HtSerializer.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <memory>

TTypeTextCutter::TTypeTextCutter(const QString& html) : html_(html)
{
    THtDocument doc;
    doc.SetHTML(html);
    Add(doc.Root());
}

void TTypeTextCutter::Add(const THtNode* node)
{
    if (node->IsTextNode()) {
        const QString text = node->Data();
        if (text.isEmpty())
            return;
        TToken t{TKind::Text, HtmlEncode(text), {}, text, {}};
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        // toNextBoundary gives -1 past the end, which ends the loop. The offsets count UTF-16
        // units of the unescaped text, so "ab" gives 1 and 2, and an escaped character is never
        // split.
        for (qsizetype p = finder.toNextBoundary(); p > 0; p = finder.toNextBoundary())
            t.Ends.push_back(int(p));
        clusters_ += int(t.Ends.size());
        tokens_.push_back(std::move(t));
        return;
    }
    if (!node->IsElement()) {
        if (node->IsDocument())
            for (int i = 0; i < node->ChildCount(); ++i)
                Add(node->Child(i));
        return; // comments show nothing
    }
    const QString& tag = node->Tag();
    // What does not show as text goes in whole, never counted.
    if (tag == u"head" || tag == u"style" || tag == u"script" || tag == u"title"
        || THtSerializer::IsVoidElement(tag)) {
        tokens_.push_back({TKind::Raw, THtSerializer::Markup(node, true), {}, {}, {}});
        return;
    }
    // The start and end tags as the serializer writes them (names and values
    // checked and escaped); an element it leaves out (implied, or a name XML
    // cannot carry) gives its children alone.
    QString open, close;
    if (!node->Implied()) {
        // A childless copy serializes to its two tags alone, so taking the end tag off the markup
        // leaves the start tag.
        const std::unique_ptr<THtNode> copy = THtNode::CreateElement(tag);
        const THtAttributes& a = node->Attributes();
        for (int i = 0; i < a.Count(); ++i)
            copy->SetAttribute(a.Name(i), a.Value(i));
        const QString markup = THtSerializer::Markup(copy.get(), true);
        const QString end = QStringLiteral("</") + tag + u'>';
        if (markup.endsWith(end)) {
            open = markup.left(markup.size() - end.size());
            close = end;
        }
    }
    if (!open.isEmpty())
        tokens_.push_back({TKind::Open, open, close, {}, {}});
    for (int i = 0; i < node->ChildCount(); ++i)
        Add(node->Child(i));
    if (!open.isEmpty())
        tokens_.push_back({TKind::Close, {}, {}, {}, {}});
}

QString TTypeTextCutter::Cut(int n) const
{
    if (n >= clusters_)
        return html_;
    QString out;
    std::vector<const QString*> open;
    int left = std::max(n, 0);
    for (const TToken& t : tokens_) {
        // Met only when n is 0 or less, as the check after the switch stops the other cuts. Start
        // tags ahead of the first text are still written then.
        if (t.Kind == TKind::Text && left == 0)
            break;
        switch (t.Kind) {
        case TKind::Open:
            out += t.Markup;
            open.push_back(&t.Close);
            break;
        case TKind::Close:
            if (!open.empty()) {
                out += *open.back();
                open.pop_back();
            }
            break;
        case TKind::Raw: out += t.Markup; break;
        case TKind::Text:
            if (left >= int(t.Ends.size())) {
                out += t.Markup;
                left -= int(t.Ends.size());
            } else {
                // left is at least 1 here, so the index holds. With the texts "ab" and "cd",
                // Cut(3) writes "ab" and then "c".
                out += HtmlEncode(t.Text.left(t.Ends[size_t(left - 1)]));
                left = 0;
            }
            break;
        }
        if (left == 0 && t.Kind == TKind::Text)
            break;
    }
    // Innermost element first, so that the end tags nest properly.
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        out += **it;
    return out;
}
