// Text shapes: reading the text format of the content and applying one.
//
// Applying rebuilds the markup from the document tree: paragraphs, headings
// and list items take the format as their own style and as b/i/u tags around
// their content, inline formatting the format takes over is dropped, and
// everything is written escaped, so that no font name or text can break the
// markup.
#include "model/KRVTextShape.h"

#include "model/ValueHelpers.h"
#include "platform/richtext/HtPanel.h"
#include "platform/richtext/HtSerializer.h"
#include "platform/richtext/HtStyle.h"

#include <memory>
#include <utility>
#include <vector>

namespace {
using TAttributes = std::vector<std::pair<QString, QString>>;

bool TagIn(const QString& tag, std::initializer_list<const char*> tags)
{
    for (const char* t : tags)
        if (tag == QLatin1String(t))
            return true;
    return false;
}

// The blocks that take the format (and the line style).
bool IsFormattedBlock(const QString& tag) { return TagIn(tag, {"p", "h1", "h2", "h3", "pre", "ol", "ul", "li"}); }
bool IsList(const QString& tag) { return tag == u"ol" || tag == u"ul"; }

// The element written with the serializer, so that names and values are
// checked and escaped as in every markup the engine writes; inner is
// markup and goes in as it is.
QString Element(const QString& tag, const TAttributes& attributes, const QString& inner)
{
    const std::unique_ptr<THtNode> e = THtNode::CreateElement(tag);
    for (const auto& [name, value] : attributes)
        e->SetAttribute(name, value);
    QString markup = THtSerializer::Markup(e.get(), true);
    if (THtSerializer::IsVoidElement(tag))
        return markup;
    const QString close = QStringLiteral("</") + tag + u'>';
    if (!markup.endsWith(close))
        return markup + inner; // a tag markup cannot carry: its content alone
    markup.insert(markup.size() - close.size(), inner);
    return markup;
}

TAttributes StyleAttribute(const QString& style)
{
    if (style.trimmed().isEmpty())
        return {};
    return {{QStringLiteral("style"), style}};
}

TAttributes AllAttributes(const THtNode* node)
{
    TAttributes list;
    const THtAttributes& a = node->Attributes();
    for (int i = 0; i < a.Count(); ++i)
        list.emplace_back(a.Name(i), a.Value(i));
    return list;
}

// A font list as a CSS value: every name on its own, without characters that
// could end the declaration or a quote, names with blanks quoted.
QString CssFontFamily(const QString& fonts)
{
    QStringList names;
    for (const QString& item : fonts.split(u',')) {
        QString name = item.trimmed();
        if (name.size() >= 2 && name.front() == name.back() && (name.front() == u'\'' || name.front() == u'"'))
            name = name.mid(1, name.size() - 2);
        const QString safe = CssSafeFontList(name).trimmed();
        if (safe.isEmpty())
            continue;
        // A quote inside a name is safe only inside the other quotes.
        names.append(safe.contains(u'\'') ? u'"' + safe + u'"' : safe);
    }
    return QuoteFontFamilyList(names.join(u','));
}

QString ColorCss(TAlphaColor color) { return QStringLiteral("color:") + ColorToHtml(color) + u';'; }
QString FontSizeCss(int pixels) { return QStringLiteral("font-size:%1px;").arg(pixels); }
QString FontFamilyCss(const QString& fonts) { return QStringLiteral("font-family:") + CssFontFamily(fonts) + u';'; }

struct TFormatTags {
    QString Open, Close;
    bool IsEmpty() const { return Open.isEmpty(); }
};

TFormatTags FormatTags(const TKRVTextFormat& F)
{
    TFormatTags t;
    const auto add = [&t](int32_t flag, const char* tag) {
        if (TKRVTextFormat::IsOn(flag)) {
            t.Open += u'<' + QLatin1String(tag) + u'>';
            t.Close.prepend(QStringLiteral("</") + QLatin1String(tag) + u'>');
        }
    };
    add(F.bold, "b");
    add(F.italic, "i");
    add(F.underline, "u");
    return t;
}

bool HasAny(const TCSSStyleSheet* own, std::initializer_list<const char*> names)
{
    if (!own)
        return false;
    for (const char* n : names)
        if (own->Has(QString::fromLatin1(n)))
            return true;
    return false;
}

// Rebuilds the markup of a subtree with one format.
class TFormatWriter {
public:
    explicit TFormatWriter(const TKRVTextFormat& format) : f_(format), tags_(FormatTags(format))
    {
        f_.LineStyle = NormalizeLineStyle(format.LineStyle);
    }

    // inBlock: the node lies inside a block that carries the format.
    QString Write(const THtNode* N, bool inBlock) const
    {
        if (N->IsDocument())
            return Children(N, inBlock);
        if (N->IsTextNode())
            return N->IsText() ? Text(N, inBlock) : QString();
        if (!N->IsElement())
            return QString();
        const QString& T = N->Tag();
        if (IsFormattedBlock(T))
            return Block(N, inBlock);
        if (TagIn(T, {"b", "i", "u", "span", "strong", "em"}))
            return Inline(N, inBlock);
        if (T == u"body" || T == u"html" || N->Implied())
            return Children(N, inBlock);
        if (TagIn(T, {"div", "table", "tr", "th", "td", "thead", "tbody", "tfoot"}))
            return Element(T, BoxAttributes(N), Children(N, inBlock));
        if (TagIn(T, {"a", "img", "sup", "sub", "br", "h4", "h5", "h6"}))
            return Element(T, AllAttributes(N), Children(N, inBlock));
        // Style sheets and scripts are no text to format.
        if (TagIn(T, {"style", "script"}))
            return N->OuterHTML();
        // Any other element: its tag goes, its content stays and is formatted.
        return Children(N, inBlock);
    }

private:
    QString Children(const THtNode* N, bool inBlock) const
    {
        QString out;
        for (int i = 0; i < N->ChildCount(); ++i)
            out += Write(N->Child(i), inBlock);
        return out;
    }

    QString Text(const THtNode* N, bool inBlock) const
    {
        const QString text = HtmlEncode(N->Text());
        if (inBlock)
            return text;
        // Text outside paragraphs (directly in the body, a cell or a
        // heading kept as it is) takes the format on a span of its own.
        const QString style = FontCss(nullptr, N->Style(), true);
        const QString inner = tags_.Open + text + tags_.Close;
        return style.isEmpty() ? inner : Element(QStringLiteral("span"), StyleAttribute(style), inner);
    }

    QString Block(const THtNode* N, bool inBlock) const
    {
        const QString& T = N->Tag();
        const bool list = IsList(T);
        const QString inner = Children(N, inBlock || !list);
        const TAttributes style = StyleAttribute(BlockStyle(N));
        // List items carry the b/i/u tags; their lists cannot hold them.
        const QString content = list ? inner : tags_.Open + inner + tags_.Close;
        const QString& lineStyle = f_.LineStyle;
        if (lineStyle.isEmpty())
            return Element(T, style, content);
        if (list)
            return inner;
        return Element(IsList(lineStyle) ? QStringLiteral("li") : lineStyle, style, content);
    }

    QString Inline(const THtNode* N, bool inBlock) const
    {
        const QString inner = Children(N, inBlock);
        if (f_.ClearInline)
            return inner;
        const QString& T = N->Tag();
        if (T == u"span") {
            const TCSSStyleSheet* own = N->SelfStyleSheet();
            if (!own)
                return inner;
            const QString style = FontCss(own, N->Style(), false) + KeptDeclarations(own);
            return style.trimmed().isEmpty() ? inner : Element(T, StyleAttribute(style), inner);
        }
        // The block carries a style the format sets.
        const int32_t field = (T == u"b" || T == u"strong") ? f_.bold : (T == u"u") ? f_.underline : f_.italic;
        if (TKRVTextFormat::IsSet(field))
            return inner;
        return Element(T, (T == u"strong" || T == u"em") ? AllAttributes(N) : TAttributes(), inner);
    }

    QString BlockStyle(const THtNode* N) const
    {
        const TCSSStyleSheet* own = N->SelfStyleSheet();
        const TCSSStyleSheet* keep = f_.ClearInline ? nullptr : own;
        const TBaseElementStyle& style = N->Style();
        QString s;
        if (f_.HasAlign())
            s += AlignCss(f_.Align);
        else if (keep)
            s += AlignCss(AlignFromHAlign(style.TextAlign));
        s += FontCss(keep, style, true);
        if (own)
            s += KeptDeclarations(own);
        return s;
    }

    // The font, size and colour: from the format when fromFormat and set,
    // else the computed value where the own style own has one.
    QString FontCss(const TCSSStyleSheet* own, const TBaseElementStyle& style, bool fromFormat) const
    {
        QString s;
        if (fromFormat && !f_.FontName.isEmpty())
            s += FontFamilyCss(f_.FontName);
        else if (f_.FontName.isEmpty() && HasAny(own, {"font-family", "font"}))
            s += FontFamilyCss(style.FontFamily);
        if (fromFormat && f_.HasFontSize())
            s += FontSizeCss(f_.FontSize);
        else if (!f_.HasFontSize() && HasAny(own, {"font-size", "font"}))
            s += FontSizeCss(style.FontSize());
        if (fromFormat && f_.HasColor())
            s += ColorCss(TAlphaColor(f_.Color));
        else if (!f_.HasColor() && HasAny(own, {"color"}))
            s += ColorCss(style.TextColor);
        return s;
    }

    // The own declarations the writer does not write itself (margins,
    // backgrounds, line heights, ...); a weight, slant or decoration goes
    // when the format sets bold, italic or underline.
    QString KeptDeclarations(const TCSSStyleSheet* own) const
    {
        QString s;
        for (const TCssDeclaration& d : own->Declarations()) {
            const QString& n = d.Name;
            if (TagIn(n, {"text-align", "font-family", "font-size", "color", "font"})
                || (n == u"font-weight" && TKRVTextFormat::IsSet(f_.bold))
                || (n == u"font-style" && TKRVTextFormat::IsSet(f_.italic))
                || (n.startsWith(u"text-decoration") && TKRVTextFormat::IsSet(f_.underline)))
                continue;
            s += n + u':' + d.Value + (d.Important ? QStringLiteral(" !important;") : QStringLiteral(";"));
        }
        return s;
    }

    // Boxes keep their own style and their spans; other attributes go.
    static TAttributes BoxAttributes(const THtNode* N)
    {
        TAttributes list;
        for (const char* name : {"style", "colspan", "rowspan"})
            if (N->HasAttribute(QString::fromLatin1(name)))
                list.emplace_back(QLatin1String(name), N->GetAttribute(QString::fromLatin1(name)));
        return list;
    }

    TKRVTextFormat f_;
    TFormatTags tags_;
};

int32_t Flag(TTextStyle style, TTextStyleFlag flag) { return (style & flag) ? 1 : 0; }

// The font, size, styles and colour of a text element.
void ReadTextStyle(TKRVTextFormat& format, const TBaseElementStyle& style, bool onlyUnset)
{
    const TTextStyle ts = style.TextStyle();
    if (!onlyUnset || format.FontName.isEmpty())
        format.FontName = style.FontFamily;
    if (!onlyUnset || format.FontSize < 0)
        format.FontSize = style.FontSize();
    if (!onlyUnset || format.bold < 0)
        format.bold = Flag(ts, tsBold);
    if (!onlyUnset || format.italic < 0)
        format.italic = Flag(ts, tsItalic);
    if (!onlyUnset || format.underline < 0)
        format.underline = Flag(ts, tsUnderline);
    if (!onlyUnset || format.Color < 0)
        format.Color = int64_t(uint32_t(style.TextColor));
}
} // namespace

// ------------------------------------------------------------------ reading

void CollectTextFormat(TKRVTextFormat& format, const THtNode* node)
{
    if (!node)
        return;
    const THtNode* end = node->NextNotChild();
    for (const THtNode* n = node; n && n != end; n = n->NextElement()) {
        if (n->IsElement() && TagIn(n->Tag(), {"p", "h1", "h2", "h3", "pre", "li"})) {
            if (format.LineStyle.isEmpty())
                format.LineStyle = n->Tag();
            if (format.Align < 0)
                format.Align = AlignFromHAlign(n->Style().TextAlign);
        } else if (n->IsText()) {
            ReadTextStyle(format, n->Style(), true);
        }
    }
}

void TKRVTextShape::GetTextFormat(TKRVTextFormat& format) const
{
    if (!isHTML_) {
        GetPlainTextFormat(format, nullptr);
        return;
    }
    InitTextFormat(format);
    if (HtPanel())
        CollectTextFormat(format, HtPanel()->Doc()->Body());
}

void TKRVTextShape::GetPlainTextFormat(TKRVTextFormat& format, THtNode* bodyElement) const
{
    InitTextFormat(format);
    const THtNode* text = FindTextElement(this, bodyElement);
    if (!text) {
        format.FontSize = 32;
        format.FontName = QStringLiteral("Arial");
        format.Color = int64_t(0xFF000000u);
        format.LineStyle = QStringLiteral("p");
        format.Align = 1;
        return;
    }
    ReadTextStyle(format, text->Style(), false);
    format.FontName = FirstFontFamily(format.FontName);
    if (const THtNode* block = text->NearestBlockParent()) {
        format.LineStyle = block->Path();
        format.Align = AlignFromHAlign(block->Style().TextAlign);
    }
}

// ----------------------------------------------------------------- applying

QString TKRVTextShape::SetTextFormatAll(const THtNode* node, const TKRVTextFormat& format) const
{
    if (!node)
        return QString();
    return TFormatWriter(format).Write(node, false);
}

void TKRVTextShape::SetTextFormat(const TKRVTextFormat& format)
{
    if (!isHTML_) {
        SetPlainTextFormat(format);
        return;
    }
    if (!HtPanel())
        return;
    const THtNode* body = HtPanel()->Doc()->Body();
    QString content = SetTextFormatAll(body, format);
    if (content.trimmed().isEmpty())
        content = HtmlEncode(body->TextContent());
    Clear();
    const QString lineStyle = NormalizeLineStyle(format.LineStyle);
    if (IsListLineStyle(lineStyle))
        content = Element(lineStyle, {}, content);
    SetHTML(QStringLiteral("<body>") + content + QStringLiteral("</body>"));
}

void TKRVTextShape::SetPlainTextFormat(const TKRVTextFormat& format)
{
    TKRVTextFormat current;
    GetPlainTextFormat(current, nullptr);
    TKRVTextFormat f = format;
    if (f.FontName.isEmpty())
        f.FontName = current.FontName;
    if (!f.HasFontSize())
        f.FontSize = current.FontSize;
    if (!f.HasAlign())
        f.Align = current.Align;
    const auto take = [](int32_t& field, int32_t value) {
        if (!TKRVTextFormat::IsSet(field))
            field = value;
    };
    take(f.bold, current.bold);
    take(f.italic, current.italic);
    take(f.underline, current.underline);
    if (!f.HasColor())
        f.Color = current.Color;
    const QString style = AlignCss(f.Align) + FontFamilyCss(f.FontName) + FontSizeCss(f.FontSize)
                          + ColorCss(TAlphaColor(f.Color));
    const TFormatTags tags = FormatTags(f);
    const QString text = HtmlEncode(GetPlainText(0));
    SetHTML(QStringLiteral("<body>")
            + Element(QStringLiteral("p"), StyleAttribute(style), tags.Open + text + tags.Close)
            + QStringLiteral("</body>"));
}
