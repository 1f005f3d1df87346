/*
 * Turns a node tree into markup without recursion: a stack holds each node to open and, for an
 * element with an end tag, a second entry to close it. Node data and attribute values pass through
 * one escaping routine, which also drops what XML cannot hold. Names are checked separately, and
 * an element with an unusable name loses its tags but keeps its children. Nothing is shared
 * between calls, and the tree is only read.
 */
#include "platform/richtext/HtSerializer.h"

#include "platform/richtext/HtNode.h"

#include <vector>

namespace {

// The character ranges of XML 1.0. AppendEscaped passes single UTF-16 units and handles surrogate
// pairs itself, so the last range matters only to a caller with whole code points.
bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

void AppendEscaped(QString& out, const QString& text, bool attribute)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (QChar::isHighSurrogate(u)) {
            // A pair is copied whole and the index moves past its second half; otherwise the next
            // round would take that half for a lone surrogate.
            if (i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
                out += c;
                out += text[++i];
            }
            continue; // a lone surrogate is dropped
        }
        if (QChar::isLowSurrogate(u))
            continue;
        switch (u) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += attribute ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        case 0xA0:
            out += QLatin1String("&#160;");
            break;
        // XML parsers turn a raw carriage return into a line feed, so only a reference keeps it.
        case u'\r':
            out += QLatin1String("&#13;");
            break;
        // In an attribute value a raw line feed or tab is read back as a space, hence the
        // references there. In text both stay raw.
        case u'\n':
            out += attribute ? QLatin1String("&#10;") : QLatin1String("\n");
            break;
        case u'\t':
            out += attribute ? QLatin1String("&#9;") : QLatin1String("\t");
            break;
        default:
            if (IsXmlChar(u))
                out += c;
            break;
        }
    }
}

bool IsNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.'; }

// A name XML takes without a namespace declaration.
bool IsPlainXmlName(const QString& name)
{
    // The colon is no name character here, so "o:p" fails, as does an empty name or one that
    // begins with a digit.
    if (name.isEmpty() || !IsNameStart(name[0]))
        return false;
    for (QChar c : name)
        if (!IsNameChar(c))
            return false;
    return !name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive) || name.size() > 3;
}

bool WritesAttribute(const QString& name)
{
    if (name == u"xml:lang" || name == u"xml:space")
        return true;
    if (name == u"xmlns" || name.startsWith(u"xmlns:"))
        return false; // the writer sets the namespaces it needs
    return IsPlainXmlName(name);
}

bool InForeign(const THtNode* node, const char* root)
{
    for (const THtNode* p = node; p && p->IsElement(); p = p->Parent())
        if (p->Tag() == QLatin1String(root))
            return true;
    return false;
}

void OpenTag(QString& out, const THtNode* E)
{
    out += u'<';
    out += E->Tag();
    // The namespace goes on the outermost svg only, as nested ones inherit it. The search starts
    // at the parent, or each element would find itself.
    const bool svgRoot = E->Tag() == u"svg" && !InForeign(E->Parent(), "svg");
    const bool mathRoot = E->Tag() == u"math" && !InForeign(E->Parent(), "math");
    if (svgRoot)
        out += QLatin1String(" xmlns=\"http://www.w3.org/2000/svg\"");
    if (mathRoot)
        out += QLatin1String(" xmlns=\"http://www.w3.org/1998/Math/MathML\"");
    const THtAttributes& attrs = E->Attributes();
    for (int i = 0; i < attrs.Count(); ++i) {
        QString name = attrs.Name(i);
        // No declaration for the xlink prefix is written, so inside svg the link is kept under its
        // plain name. Elsewhere the colon makes WritesAttribute drop it.
        if (name == u"xlink:href" && InForeign(E, "svg"))
            name = QStringLiteral("href");
        if (!WritesAttribute(name))
            continue;
        out += u' ';
        out += name;
        out += QLatin1String("=\"");
        AppendEscaped(out, attrs.Value(i), true);
        out += u'"';
    }
}

// Whether the element's own tags are written (its children always are).
bool WritesTags(const THtNode* E)
{
    if (E->Implied())
        return false;
    return IsPlainXmlName(E->Tag());
}

void AppendComment(QString& out, const QString& data)
{
    QString text = data;
    // Two hyphens may not stand in an XML comment. One pass may leave a pair, so it repeats: "---"
    // becomes "- --", then "- - -".
    while (text.contains(QLatin1String("--")))
        text.replace(QLatin1String("--"), QLatin1String("- -"));
    if (text.endsWith(u'-'))
        text += u' ';
    out += QLatin1String("<!--");
    AppendEscaped(out, text, false);
    out += QLatin1String("-->");
}

} // namespace

// Uses the attribute rules, so line feeds and tabs become references too: "a" and "b" on two lines
// give "a&#10;b".
QString HtmlEncode(const QString& text)
{
    QString out;
    out.reserve(text.size() + 16);
    AppendEscaped(out, text, true);
    return out;
}

bool THtSerializer::IsVoidElement(const QString& tag)
{
    static const char* const voids[] = {"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                        "input", "link", "meta", "param", "source", "track", "wbr"};
    for (const char* v : voids)
        if (tag == QLatin1String(v))
            return true;
    return false;
}

QString THtSerializer::Markup(const THtNode* node, bool includeSelf)
{
    QString out;
    if (!node)
        return out;
    // (node, closing): a node is visited once to open and once to close.
    std::vector<std::pair<const THtNode*, bool>> stack;
    // Pushed last to first, so that the first child is popped first and document order holds.
    auto pushChildren = [&](const THtNode* N) {
        for (int i = N->ChildCount(); i-- > 0;)
            stack.push_back({N->Child(i), false});
    };
    if (includeSelf)
        stack.push_back({node, false});
    else
        pushChildren(node);
    while (!stack.empty()) {
        const auto [N, closing] = stack.back();
        stack.pop_back();
        if (closing) {
            out += QLatin1String("</");
            out += N->Tag();
            out += u'>';
            continue;
        }
        switch (N->Kind()) {
        case THtNodeKind::Text:
            AppendEscaped(out, N->Data(), false);
            break;
        case THtNodeKind::Comment:
            AppendComment(out, N->Data());
            break;
        case THtNodeKind::Document:
            pushChildren(N);
            break;
        case THtNodeKind::Element:
            if (!WritesTags(N)) {
                pushChildren(N);
            } else if (IsVoidElement(N->Tag())) {
                OpenTag(out, N);
                out += QLatin1String("/>");
                // A void element has no end tag, so children it may have in the tree follow it as
                // siblings instead of being lost.
                pushChildren(N);
            } else {
                OpenTag(out, N);
                out += u'>';
                // The closing entry must lie below the children, so that it is popped after all of
                // them and their descendants.
                stack.push_back({N, true});
                pushChildren(N);
            }
            break;
        }
    }
    return out;
}
