#include "platform/richtext/HtSerializer.h"

#include "platform/richtext/HtNode.h"

#include <vector>

namespace {

bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

void AppendEscaped(QString& AOut, const QString& AText, bool AAttribute)
{
    const qsizetype n = AText.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = AText[i];
        const char16_t u = c.unicode();
        if (QChar::isHighSurrogate(u)) {
            if (i + 1 < n && QChar::isLowSurrogate(AText[i + 1].unicode())) {
                AOut += c;
                AOut += AText[++i];
            }
            continue; // a lone surrogate is dropped
        }
        if (QChar::isLowSurrogate(u))
            continue;
        switch (u) {
        case u'&':
            AOut += QLatin1String("&amp;");
            break;
        case u'<':
            AOut += QLatin1String("&lt;");
            break;
        case u'>':
            AOut += QLatin1String("&gt;");
            break;
        case u'"':
            AOut += AAttribute ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        case 0xA0:
            AOut += QLatin1String("&#160;");
            break;
        case u'\r':
            AOut += QLatin1String("&#13;");
            break;
        case u'\n':
            AOut += AAttribute ? QLatin1String("&#10;") : QLatin1String("\n");
            break;
        case u'\t':
            AOut += AAttribute ? QLatin1String("&#9;") : QLatin1String("\t");
            break;
        default:
            if (IsXmlChar(u))
                AOut += c;
            break;
        }
    }
}

bool IsNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.'; }

// A name XML takes without a namespace declaration.
bool IsPlainXmlName(const QString& AName)
{
    if (AName.isEmpty() || !IsNameStart(AName[0]))
        return false;
    for (QChar c : AName)
        if (!IsNameChar(c))
            return false;
    return !AName.startsWith(QLatin1String("xml"), Qt::CaseInsensitive) || AName.size() > 3;
}

bool WritesAttribute(const QString& AName)
{
    if (AName == u"xml:lang" || AName == u"xml:space")
        return true;
    if (AName == u"xmlns" || AName.startsWith(u"xmlns:"))
        return false; // the writer sets the namespaces it needs
    return IsPlainXmlName(AName);
}

bool InForeign(const THtNode* ANode, const char* ARoot)
{
    for (const THtNode* p = ANode; p && p->IsElement(); p = p->Parent())
        if (p->Tag() == QLatin1String(ARoot))
            return true;
    return false;
}

void OpenTag(QString& AOut, const THtNode* E)
{
    AOut += u'<';
    AOut += E->Tag();
    const bool svgRoot = E->Tag() == u"svg" && !InForeign(E->Parent(), "svg");
    const bool mathRoot = E->Tag() == u"math" && !InForeign(E->Parent(), "math");
    if (svgRoot)
        AOut += QLatin1String(" xmlns=\"http://www.w3.org/2000/svg\"");
    if (mathRoot)
        AOut += QLatin1String(" xmlns=\"http://www.w3.org/1998/Math/MathML\"");
    const THtAttributes& attrs = E->Attributes();
    for (int i = 0; i < attrs.Count(); ++i) {
        QString name = attrs.Name(i);
        if (name == u"xlink:href" && InForeign(E, "svg"))
            name = QStringLiteral("href");
        if (!WritesAttribute(name))
            continue;
        AOut += u' ';
        AOut += name;
        AOut += QLatin1String("=\"");
        AppendEscaped(AOut, attrs.Value(i), true);
        AOut += u'"';
    }
}

// Whether the element's own tags are written (its children always are).
bool WritesTags(const THtNode* E)
{
    if (E->Implied())
        return false;
    return IsPlainXmlName(E->Tag());
}

void AppendComment(QString& AOut, const QString& AData)
{
    QString text = AData;
    while (text.contains(QLatin1String("--")))
        text.replace(QLatin1String("--"), QLatin1String("- -"));
    if (text.endsWith(u'-'))
        text += u' ';
    AOut += QLatin1String("<!--");
    AppendEscaped(AOut, text, false);
    AOut += QLatin1String("-->");
}

} // namespace

QString HtmlEncode(const QString& AText)
{
    QString out;
    out.reserve(AText.size() + 16);
    AppendEscaped(out, AText, true);
    return out;
}

bool THtSerializer::IsVoidElement(const QString& ATag)
{
    static const char* const voids[] = {"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                        "input", "link", "meta", "param", "source", "track", "wbr"};
    for (const char* v : voids)
        if (ATag == QLatin1String(v))
            return true;
    return false;
}

QString THtSerializer::Markup(const THtNode* ANode, bool AIncludeSelf)
{
    QString out;
    if (!ANode)
        return out;
    // (node, closing): a node is visited once to open and once to close.
    std::vector<std::pair<const THtNode*, bool>> stack;
    auto pushChildren = [&](const THtNode* N) {
        for (int i = N->ChildCount(); i-- > 0;)
            stack.push_back({N->Child(i), false});
    };
    if (AIncludeSelf)
        stack.push_back({ANode, false});
    else
        pushChildren(ANode);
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
                pushChildren(N);
            } else {
                OpenTag(out, N);
                out += u'>';
                stack.push_back({N, true});
                pushChildren(N);
            }
            break;
        }
    }
    return out;
}
