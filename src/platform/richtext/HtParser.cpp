/*
 * Has gumbo parse the markup and copies its tree into nodes of the document's own kind. Both entry
 * points set up the options, parse a UTF-8 copy and hand the top nodes to one conversion loop,
 * which also does the dropping for untrusted markup. Gumbo's tree and its buffer live only for the
 * call, so names, values and text are copied out as strings.
 */
#include "platform/richtext/HtParser.h"

#include "platform/richtext/HtNode.h"

#include <gumbo.h>

#include <QByteArray>

namespace {

// Gumbo's pieces point into the source and have no closing zero, so the length is needed.
QString FromPiece(const char* data, size_t length) { return QString::fromUtf8(data, qsizetype(length)); }

QString TagName(const GumboElement& element)
{
    if (element.tag != GUMBO_TAG_UNKNOWN) {
        if (element.tag_namespace == GUMBO_NAMESPACE_SVG) {
            // Works on a copy of the piece, which is cut from the whole source tag to its name.
            // SVG names with capitals, such as linearGradient, get their proper spelling from
            // gumbo's table; a name missing there falls through to the plain lower-case one.
            GumboStringPiece piece = element.original_tag;
            gumbo_tag_from_original_text(&piece);
            if (const char* fixed = gumbo_normalize_svg_tagname(&piece))
                return QString::fromLatin1(fixed);
        }
        return QString::fromLatin1(gumbo_normalized_tagname(element.tag));
    }
    GumboStringPiece piece = element.original_tag;
    gumbo_tag_from_original_text(&piece);
    if (element.tag_namespace == GUMBO_NAMESPACE_SVG)
        if (const char* fixed = gumbo_normalize_svg_tagname(&piece))
            return QString::fromLatin1(fixed);
    // Gumbo has no name for an unknown tag, so it comes from the source: lower case for HTML, as
    // written for SVG and MathML.
    QString name = FromPiece(piece.data, piece.length);
    return element.tag_namespace == GUMBO_NAMESPACE_HTML ? name.toLower() : name;
}

bool IsDroppedElement(const QString& tag)
{
    static const char* const dropped[] = {"script", "iframe", "frame", "frameset", "object", "embed", "applet",
                                          "meta",   "link",   "base",  "noscript", "animate", "set", "handler",
                                          "portal", "animateMotion", "animateTransform"};
    for (const char* d : dropped)
        if (tag == QLatin1String(d))
            return true;
    return false;
}

// A link or source that would run script when followed.
bool IsScriptUrl(const QString& value)
{
    // Blanks and control characters are left out before the prefixes are compared, since browsers
    // ignore tabs and line feeds inside a scheme: "Java<tab>Script:x" is compared as
    // "javascript:x".
    QString v;
    for (QChar c : value)
        if (c.unicode() > 0x20)
            v += c.toLower();
    return v.startsWith(u"javascript:") || v.startsWith(u"vbscript:") || v.startsWith(u"livescript:")
        || v.startsWith(u"data:text/html") || v.startsWith(u"data:application/xhtml");
}

bool IsDroppedAttribute(const QString& name, const QString& value)
{
    // Expects a lower-case name. The script link test at the end applies to whatever the attribute
    // is called, so a title that starts with "javascript:" goes too.
    if (name.startsWith(u"on"))
        return true;
    if (name == u"style") {
        const QString v = value.toLower();
        return v.contains(u"javascript:") || v.contains(u"expression(") || v.contains(u"vbscript:");
    }
    return IsScriptUrl(value);
}

void NoteDropped(const THtParseOptions& options)
{
    if (options.Dropped)
        *options.Dropped = true;
}

// A source node still to convert, the node its result is appended to, and its nesting depth.
struct TPending {
    const GumboNode* node;
    THtNode* parent;
    int depth;
};

// Converts gumbo's children of source into children of target, without
// recursion.
void Convert(const GumboVector& source, THtNode* target, int depth, const THtParseOptions& options)
{
    std::vector<TPending> stack;
    // Pushed last to first, so that the stack gives the nodes back in source order. Each element's
    // children are pushed the same way and come out before its next sibling, which makes appending
    // enough to keep document order.
    for (unsigned i = source.length; i-- > 0;)
        stack.push_back({static_cast<const GumboNode*>(source.data[i]), target, depth});
    while (!stack.empty()) {
        // A copy, because the entry is popped at once and later pushes may move the stack's
        // storage.
        const TPending item = stack.back();
        stack.pop_back();
        const GumboNode* g = item.node;
        switch (g->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA: {
            const QString text = QString::fromUtf8(g->v.text.text);
            // Adjacent text (from flattening) joins into one node.
            THtNode* last = item.parent->LastChild();
            // Dropping joins text as well: in untrusted markup "a<script>x</script>b" ends as one
            // text node "ab".
            if (last && last->IsTextNode())
                last->SetData(last->Data() + text);
            else
                item.parent->AppendChild(THtNode::CreateText(text));
            break;
        }
        case GUMBO_NODE_COMMENT:
            if (!options.Untrusted)
                item.parent->AppendChild(THtNode::CreateComment(QString::fromUtf8(g->v.text.text)));
            else
                NoteDropped(options);
            break;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            const GumboElement& el = g->v.element;
            const QString tag = g->type == GUMBO_NODE_TEMPLATE ? QStringLiteral("template") : TagName(el);
            if (tag.isEmpty())
                break;
            if (options.Untrusted && IsDroppedElement(tag)) {
                // The children are not pushed, so the whole subtree goes with the element.
                NoteDropped(options);
                break;
            }
            THtNode* itemTarget = item.parent;
            // From kMaxDepth on no node is made and the attributes are lost; the children go to
            // the same parent, one level deeper. With a start at 0, an element at depth 255 is the
            // last one created and takes the text of everything nested below it.
            if (item.depth < THtParser::kMaxDepth) {
                auto node = THtNode::CreateElement(tag);
                // Other elements the parser adds, such as a tr around a bare td, count as written
                // in the source.
                const bool implied = (g->parse_flags & GUMBO_INSERTION_BY_PARSER)
                    && (tag == u"html" || tag == u"head" || tag == u"body" || tag == u"tbody");
                for (unsigned a = 0; a < el.attributes.length; ++a) {
                    const auto* attr = static_cast<const GumboAttribute*>(el.attributes.data[a]);
                    QString name = QString::fromUtf8(attr->name);
                    if (el.tag_namespace == GUMBO_NAMESPACE_HTML)
                        name = name.toLower();
                    const QString value = QString::fromUtf8(attr->value);
                    // Names on SVG and MathML elements can hold capitals; they are lowered for the
                    // test only and stored as they are.
                    if (options.Untrusted && IsDroppedAttribute(name.toLower(), value)) {
                        NoteDropped(options);
                        continue;
                    }
                    node->SetAttribute(name, value);
                }
                // Comes after the attributes, because setting an attribute clears the flag.
                node->SetImplied(implied);
                itemTarget = item.parent->AppendChild(std::move(node));
            }
            for (unsigned i = el.children.length; i-- > 0;)
                stack.push_back({static_cast<const GumboNode*>(el.children.data[i]), itemTarget, item.depth + 1});
            break;
        }
        case GUMBO_NODE_DOCUMENT:
            break;
        }
    }
}

// Keeps the buffer alive as long as the output, whose pieces point into it. The destructor frees
// the output with the options it was made with, on early returns too.
struct TGumboOutput {
    GumboOptions options = kGumboDefaultOptions;
    QByteArray utf8;
    GumboOutput* output = nullptr;
    ~TGumboOutput()
    {
        if (output)
            gumbo_destroy_output(&options, output);
    }
};

} // namespace

std::unique_ptr<THtNode> THtParser::ParseDocument(const QString& html, const THtParseOptions& options)
{
    auto root = std::unique_ptr<THtNode>(new THtNode(THtNodeKind::Document, QString()));
    // Cleared first, so a value left from an earlier parse is not taken for this one's.
    if (options.Dropped)
        *options.Dropped = false;
    TGumboOutput g;
    g.utf8 = html.toUtf8();
    // Parse errors are not recorded; malformed markup still gives a tree.
    g.options.max_errors = 0;
    g.output = gumbo_parse_with_options(&g.options, g.utf8.constData(), size_t(g.utf8.size()));
    // Without an output the caller gets an empty document node, not null.
    if (g.output && g.output->document)
        Convert(g.output->document->v.document.children, root.get(), 0, options);
    return root;
}

std::vector<std::unique_ptr<THtNode>> THtParser::ParseFragment(const QString& html, const QString& contextTag,
                                                              const THtParseOptions& options)
{
    std::vector<std::unique_ptr<THtNode>> nodes;
    if (options.Dropped)
        *options.Dropped = false;
    const QByteArray tagName = contextTag.toLower().toLatin1();
    GumboTag context = gumbo_tag_enum(tagName.constData());
    // The context decides which tags count: "<td>x</td>" keeps its cell inside a tr, but in a body
    // only the text is left. A tag gumbo does not know is treated as body.
    if (context == GUMBO_TAG_UNKNOWN || context == GUMBO_TAG_HTML)
        context = GUMBO_TAG_BODY;
    TGumboOutput g;
    g.utf8 = html.toUtf8();
    g.options.max_errors = 0;
    g.options.fragment_context = context;
    g.options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    g.output = gumbo_parse_with_options(&g.options, g.utf8.constData(), size_t(g.utf8.size()));
    if (!g.output || !g.output->root || g.output->root->type != GUMBO_NODE_ELEMENT)
        return nodes;
    // A passing parent, since the conversion appends to a node. Gumbo wraps a fragment in a root
    // element, so only that root's children are converted. Taking the first child until none is
    // left hands the nodes over in order.
    auto holder = std::unique_ptr<THtNode>(new THtNode(THtNodeKind::Document, QString()));
    Convert(g.output->root->v.element.children, holder.get(), 1, options);
    while (holder->ChildCount() > 0)
        nodes.push_back(holder->TakeChild(holder->FirstChild()));
    return nodes;
}
