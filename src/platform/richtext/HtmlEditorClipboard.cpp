// The clipboard of the rich-text editor: the selection as our XHTML and as
// plain text; pasting markup through the sanitiser, else plain text.
#include "platform/richtext/HtEditTransaction.h"
#include "platform/richtext/HtPasteSanitizer.h"
#include "platform/richtext/HtSerializer.h"
#include "platform/richtext/HtStyle.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <unordered_map>

namespace {

// Writes the part of the tree between two points as markup, for copying. SelectedHTML numbers the
// nodes in document order, and Write then recurses through the children, comparing each subtree's
// first and last number with the range. Subtrees outside are skipped, those wholly inside are
// serialised in one go, and those cut by an end get their own tags around the recursion. Plain
// text is collected by a separate walk, and both forms travel together on the clipboard. Pasting
// prefers markup and falls back to text.
struct TRangeWriter {
    std::unordered_map<const THtNode*, int> order;
    int startIdx = 0, endIdx = 0;
    const THtNode* s = nullptr;
    const THtNode* e = nullptr;
    int so = 0, eo = 0;
    QString out;

    // Throws for a node without a number, so the numbering must cover the whole tree that Write
    // visits.
    int Pre(const THtNode* n) const { return order.at(n); }

    void Write(const THtNode* node)
    {
        for (int i = 0; i < node->ChildCount(); ++i) {
            const THtNode* c = node->Child(i);
            const int first = Pre(c), last = Pre(c->LastNode());
            if (last < startIdx || first > endIdx)
                continue;
            if (c->IsTextNode()) {
                QString t = c->IsText() ? c->Text() : c->Data();
                int a = 0, b = int(t.size());
                if (c == e)
                    b = std::min(b, eo);
                // The end is cut first and the start limited to it, so the length cannot go
                // negative. With both points in "abcdef" at 2 and 5, "cde" is written.
                if (c == s)
                    a = std::min(so, b);
                if (c == e && c != s && e->IsTextNode() && first == endIdx && eo == 0)
                    continue;
                out += HtmlEncode(t.mid(a, b - a));
                continue;
            }
            if (!c->IsElement())
                continue;
            // A start point on an element lies before it, so that element belongs to the range; a
            // start inside a text leaves the elements around that text only partly covered.
            const bool startsInside = s->IsTextNode() ? first > startIdx : first >= startIdx;
            const bool endsInside = last < endIdx;
            if (startsInside && endsInside) {
                out += c->OuterHTML();
                continue;
            }
            if (c == e)
                continue; // an element at the end point lies after the range
            // Document scaffolding and implied elements add no tags of their own; only their
            // content is written.
            if (c->Implied() || c->Tag() == u"html" || c->Tag() == u"body" || c->Tag() == u"head") {
                Write(c);
                continue;
            }
            auto clone = THtNode::CreateElement(c->Tag());
            for (int k = 0; k < c->Attributes().Count(); ++k)
                clone->SetAttribute(c->Attributes().Name(k), c->Attributes().Value(k));
            // The clone has the attributes but no children, so removing its closing tag leaves
            // just the opening tag to put before the partial content.
            QString tag = THtSerializer::Markup(clone.get(), true);
            const QString close = QStringLiteral("</%1>").arg(c->Tag());
            if (tag.endsWith(close))
                tag.chop(close.size());
            out += tag;
            Write(c);
            out += close;
        }
    }
};

} // namespace

QString THtmlEditor::SelectedHTML() const
{
    TPoint first, last;
    if (!OrderedSelection(first, last))
        return QString();
    TRangeWriter w;
    int i = 0;
    for (const THtNode* n = Doc()->Root(); n; n = n->NextElement())
        w.order[n] = i++;
    w.s = first.node;
    w.e = last.node;
    w.so = first.offset;
    w.eo = last.offset;
    w.startIdx = w.Pre(first.node);
    w.endIdx = w.Pre(last.node);
    // Within one block only the inline content is written.
    const THtNode* common = first.node->NearestBlockParent();
    // Ends in different blocks are written from the root, so each block keeps its tags. Write
    // omits the tags of the node it is given, which is why a single block yields bare inline
    // content.
    if (!common || common != last.node->NearestBlockParent())
        common = Doc()->Root();
    w.Write(common);
    return w.out;
}

// Line ends come from a change of block between two texts and from breaks: paragraphs "ab" and
// "cd" give "ab", a newline, "cd". A block with neither text nor break adds nothing.
QString THtmlEditor::SelectedText() const
{
    TPoint first, last;
    if (!OrderedSelection(first, last))
        return QString();
    QString out;
    const THtNode* block = nullptr;
    for (const THtNode* n = first.node; n; n = n->NextElement()) {
        if (n->IsTextNode() && n->IsText()) {
            const THtNode* b = n->NearestBlockParent();
            if (block && b != block)
                out += u'\n';
            block = b;
            QString t = n->Text();
            int a = n == first.node ? first.offset : 0;
            int e = n == last.node ? last.offset : int(t.size());
            out += t.mid(a, std::max(0, e - a));
        } else if (n->IsLineBreak() && n != last.node) {
            // A break at the end point lies after the selection, so it adds no newline.
            out += u'\n';
        }
        if (n == last.node)
            break;
    }
    // Non-breaking spaces become ordinary ones in the plain form only; the markup keeps them.
    out.replace(QChar(0xA0), u' ');
    return out;
}

std::unique_ptr<QMimeData> THtmlEditor::SelectionMimeData() const
{
    if (selection_.IsEmpty())
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    data->setHtml(SelectedHTML());
    data->setText(SelectedText());
    return data;
}

void THtmlEditor::CopySelectiontoClipboard()
{
    // The clipboard takes ownership of the data, hence the release. An empty selection leaves its
    // present content alone.
    if (auto data = SelectionMimeData())
        QGuiApplication::clipboard()->setMimeData(data.release());
}

void THtmlEditor::CutSelectiontoClipboard()
{
    if (readOnly_ || selection_.IsEmpty())
        return;
    // Copying has to come first, as it reads the selection that the deletion removes.
    CopySelectiontoClipboard();
    DeleteSelection(true, true, true);
}

bool THtmlEditor::PastefromClipboard() { return PasteMimeData(QGuiApplication::clipboard()->mimeData()); }

bool THtmlEditor::PasteMimeData(const QMimeData* data)
{
    if (!data || readOnly_)
        return false;
    if (data->hasHtml()) {
        // The raw bytes are measured before decoding and sanitising. Markup over the limit of
        // 8388608 bytes refuses the whole paste, even when plain text is offered too.
        if (data->data(QStringLiteral("text/html")).size() > kMaxPasteBytes)
            return false;
        const QString clean = HtSanitizePastedHTML(data->html());
        // Markup of which nothing remains after sanitising falls through to the plain text.
        if (!clean.trimmed().isEmpty()) {
            AddHTMLAtCursor(clean);
            return true;
        }
    }
    if (data->hasText()) {
        if (data->data(QStringLiteral("text/plain")).size() > kMaxPasteBytes)
            return false;
        const QString text = data->text();
        if (text.isEmpty())
            return false;
        PasteText(text);
        return true;
    }
    return false;
}
