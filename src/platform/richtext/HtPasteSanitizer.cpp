/*
 * Cuts pasted markup down by removing listed elements, attributes and style declarations that load
 * something, and tells whether markup has text to show. Both functions parse into a document of
 * their own with the untrusted option, so the parser's dropping comes first, and then walk it in
 * document order. The walk picks the following node before it removes the current one.
 */
#include "platform/richtext/HtPasteSanitizer.h"

#include "platform/richtext/CssParser.h"
#include "platform/richtext/HtDocument.h"

namespace {

bool IsFetchingElement(const QString& tag)
{
    static const char* const tags[] = {"img",   "picture", "video",  "audio", "source", "track", "link", "style",
                                       "image", "use",     "feimage", "iframe", "object", "embed", "frame", "base",
                                       "meta",  "bgsound"};
    // Ignores case because SVG names keep their capitals, as in feImage.
    for (const char* t : tags)
        if (tag.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool IsFetchingAttribute(const QString& name)
{
    // The plain href is not listed: the walk decides on it, as a link may keep it.
    static const char* const names[] = {"src",    "srcset", "background", "poster",     "data",  "lowsrc",
                                        "dynsrc", "ping",   "action",     "formaction", "codebase", "longdesc",
                                        "xlink:href", "imagesrcset", "manifest"};
    for (const char* n : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// CSS text without escapes, comments and blanks, lower case: "u\72l( x )" reads "url(x)".
QString Normalised(const QString& value)
{
    QString out;
    const QString text = TCSSStyleSheet::StripComments(value);
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == u'\\') {
            QString hex;
            // An escape has up to six hex digits, and one blank after it belongs to it: "\75 rl("
            // gives "url(".
            while (i + 1 < text.size() && hex.size() < 6 && QStringLiteral("0123456789abcdefABCDEF").contains(text[i + 1]))
                hex += text[++i];
            if (!hex.isEmpty()) {
                out += QChar(char16_t(hex.toUInt(nullptr, 16) & 0xFFFF)).toLower();
                if (i + 1 < text.size() && text[i + 1].isSpace())
                    ++i;
            } else if (i + 1 < text.size()) {
                // Before any other character the backslash just falls away, so "u\rl(" gives
                // "url(" too.
                out += text[++i].toLower();
            }
            continue;
        }
        if (!c.isSpace())
            out += c.toLower();
    }
    return out;
}

bool FetchesInCss(const QString& value)
{
    // Looks anywhere in the text, so quoted text that contains "image(" counts as well, and
    // "image-set(" also catches a prefixed form.
    const QString n = Normalised(value);
    return n.contains(u"url(") || n.contains(u"image-set(") || n.contains(u"image(") || n.contains(u"@import")
        || n.contains(u"expression(") || n.contains(u"element(");
}

bool IsAllowedLink(const QString& href)
{
    // The test ignores blanks and case, but the attribute keeps its text. Relative links and other
    // schemes are refused.
    QString v;
    for (QChar c : href)
        if (c.unicode() > 0x20)
            v += c.toLower();
    // In-page links ("#part") stay too: they fetch nothing.
    return v.startsWith(u"http://") || v.startsWith(u"https://") || v.startsWith(u"mailto:") || v.startsWith(u'#');
}

// A form would send what is typed into it: the element goes, its content
// stays in its place.
void UnwrapElement(THtNode* n)
{
    THtNode* parent = n->Parent();
    // Each child goes in behind the one before: for a form at index 2, its children land at 3 and
    // 4 and move to 2 and 3 once the form is deleted. Needs a parent.
    int at = n->Index();
    while (n->FirstChild())
        parent->InsertChild(++at, n->TakeChild(n->FirstChild()));
    parent->DeleteChild(n);
}

} // namespace

QString HtSanitizePastedHTML(const QString& html)
{
    THtDocument doc;
    THtParseOptions options;
    options.Untrusted = true;
    doc.SetHTML(html, options);
    THtNode* n = doc.Root()->NextElement();
    while (n) {
        if (n->IsElement() && n->Tag() == u"form") {
            // The first child survives the unwrapping, so the walk goes on inside the former form
            // and meets nested forms too.
            THtNode* next = n->FirstChild() ? n->FirstChild() : n->NextNotChild();
            UnwrapElement(n);
            n = next;
            continue;
        }
        if (n->IsElement() && IsFetchingElement(n->Tag())) {
            // The subtree is deleted with the element, so the walk resumes behind it.
            THtNode* next = n->NextNotChild();
            n->Parent()->DeleteChild(n);
            n = next;
            continue;
        }
        if (n->IsElement()) {
            const THtAttributes& attributes = n->Attributes();
            // Runs backwards, as a removal shifts only entries already checked. Name and value are
            // copies, because the list changes underneath.
            for (int i = attributes.Count(); i-- > 0;) {
                const QString name = attributes.Name(i);
                const QString value = attributes.Value(i);
                if (IsFetchingAttribute(name) || (name.compare(u"href", Qt::CaseInsensitive) == 0
                                                  && (n->Tag() != u"a" || !IsAllowedLink(value))))
                    n->RemoveAttribute(name);
                else if (name.compare(u"style", Qt::CaseInsensitive) == 0) {
                    // Rebuilds the style from the declarations that pass:
                    // "color:red;background:url(x)" keeps the color. The attribute is written only
                    // when the text differs, and removed when nothing is left.
                    TCSSStyleSheet sheet(value);
                    TCSSStyleSheet kept;
                    for (const TCssDeclaration& d : sheet.Declarations())
                        if (!FetchesInCss(d.Value) && !FetchesInCss(d.Name))
                            kept.SetValue(d.Name, d.Value, d.Important);
                    if (kept.IsEmpty())
                        n->RemoveAttribute(name);
                    else if (kept.Text() != value)
                        n->SetAttribute(name, kept.Text());
                }
            }
        }
        n = n->NextElement();
    }
    return doc.BodyHTML();
}

bool HtShowsText(const QString& html)
{
    THtDocument doc;
    THtParseOptions options;
    options.Untrusted = true;
    doc.SetHTML(html, options);
    for (THtNode* n = doc.Root()->NextElement(); n;) {
        if (n->IsElement()
            && (n->Tag() == u"style" || n->Tag() == u"script" || n->Tag() == u"title" || n->Tag() == u"head")) {
            // Text in these elements is not shown on the page, so the whole subtree is passed
            // over.
            n = n->NextNotChild();
            continue;
        }
        // A no-break space counts as blank here, so markup with only "&nbsp;" or images answers
        // false.
        if (n->IsTextNode() && !n->Data().trimmed().isEmpty())
            return true;
        n = n->NextElement();
    }
    return false;
}
