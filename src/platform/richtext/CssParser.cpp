/*
 * Reads CSS declarations, selectors and whole style sheets, and tests selectors against HtNode
 * elements. TCSSStyleSheet keeps one block's declarations in written order and lets them be looked
 * up, replaced, merged and written back as text. TCssSelector splits a selector into compounds
 * joined by combinators and matches them from the last one backwards through the element's
 * ancestors. TCssRules strips comments, cuts a sheet into blocks, pairs each selector with its
 * shared declarations and then indexes the rules by tag. Splitting yields views, so the stripped
 * text has to stay alive while they are in use.
 */
#include "platform/richtext/CssParser.h"

#include "platform/richtext/HtNode.h"

#include <QHash>

namespace {

// The properties a shorthand sets.
QStringList Longhands(QStringView name)
{
    // "border" lists its nested shorthands (such as "border-top" and "border-width") beside the
    // twelve longhands, so one lookup is enough and nothing has to be expanded again.
    static const QHash<QString, QStringList> table = [] {
        QHash<QString, QStringList> h;
        const QStringList sides = {QStringLiteral("top"), QStringLiteral("right"), QStringLiteral("bottom"),
                                   QStringLiteral("left")};
        QStringList border;
        for (const QString& side : sides) {
            QStringList one;
            for (const char* part : {"width", "style", "color"})
                one << QStringLiteral("border-%1-%2").arg(side, QLatin1String(part));
            h.insert(QStringLiteral("border-") + side, one);
            border << QStringLiteral("border-") + side << one;
        }
        for (const char* part : {"width", "style", "color"}) {
            QStringList one;
            for (const QString& side : sides)
                one << QStringLiteral("border-%1-%2").arg(side, QLatin1String(part));
            h.insert(QStringLiteral("border-") + QLatin1String(part), one);
            border << QStringLiteral("border-") + QLatin1String(part);
        }
        h.insert(QStringLiteral("border"), border);
        for (const char* box : {"margin", "padding"}) {
            QStringList one;
            for (const QString& side : sides)
                one << QLatin1String(box) + u'-' + side;
            h.insert(QLatin1String(box), one);
        }
        h.insert(QStringLiteral("background"),
                 {QStringLiteral("background-color"), QStringLiteral("background-image"),
                  QStringLiteral("background-repeat"), QStringLiteral("background-position"),
                  QStringLiteral("background-size"), QStringLiteral("background-attachment"),
                  QStringLiteral("background-clip"), QStringLiteral("background-origin")});
        h.insert(QStringLiteral("font"),
                 {QStringLiteral("font-family"), QStringLiteral("font-size"), QStringLiteral("font-weight"),
                  QStringLiteral("font-style"), QStringLiteral("font-variant"), QStringLiteral("line-height")});
        h.insert(QStringLiteral("list-style"),
                 {QStringLiteral("list-style-type"), QStringLiteral("list-style-position"),
                  QStringLiteral("list-style-image")});
        h.insert(QStringLiteral("text-decoration"),
                 {QStringLiteral("text-decoration-line"), QStringLiteral("text-decoration-color"),
                  QStringLiteral("text-decoration-style")});
        return h;
    }();
    // A name that is not a shorthand gives an empty list. The name itself is not in its list, so
    // Remove adds it.
    return table.value(name.toString());
}

bool IsIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c.unicode() >= 0x80;
}

} // namespace

QString TCSSStyleSheet::StripComments(QStringView text)
{
    // Text without a comment opener skips the character loop.
    if (!text.contains(u"/*"))
        return text.toString();
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    QChar quote;
    while (i < text.size()) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            out += c;
            if (c == u'\\' && i + 1 < text.size())
                out += text[++i];
            else if (c == quote)
                quote = QChar();
            ++i;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            out += c;
            ++i;
        } else if (c == u'/' && i + 1 < text.size() && text[i + 1] == u'*') {
            const qsizetype end = text.indexOf(u"*/", i + 2);
            if (end < 0)
                break;
            out += u' ';
            i = end + 2;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// The parts are views into text. Separators inside quotes, round brackets or square brackets do
// not split, so the semicolon in "url(data:a;b)" stays in its value.
QList<QStringView> TCSSStyleSheet::SplitTopLevel(QStringView text, QChar separator)
{
    QList<QStringView> parts;
    int depth = 0;
    QChar quote;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == u'\\')
                ++i;
            else if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'(' || c == u'[') {
            // Both kinds of bracket share one counter, and a closing one at depth 0 is ignored, so
            // the depth never goes negative.
            ++depth;
        } else if ((c == u')' || c == u']') && depth > 0) {
            // With a blank as the separator, any white space splits.
            --depth;
        } else if (depth == 0 && (c == separator || (separator == u' ' && c.isSpace()))) {
            // Adjacent separators give no empty part: "a;;b" yields a and b.
            if (i > start)
                parts.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    if (start < text.size())
        parts.append(text.mid(start));
    return parts;
}

void TCSSStyleSheet::Parse(QStringView text)
{
    // Earlier declarations are discarded, and a repeated property is kept twice; ValuebyName then
    // picks the later one.
    decls_.clear();
    const QString stripped = StripComments(text);
    for (QStringView part : SplitTopLevel(stripped, u';')) {
        // Only the first colon divides name from value, so a value may contain colons of its own,
        // as a URL does.
        const qsizetype colon = part.indexOf(u':');
        if (colon <= 0)
            continue;
        TCssDeclaration d;
        d.Name = part.left(colon).trimmed().toString().toLower();
        QStringView value = part.mid(colon + 1).trimmed();
        const qsizetype bang = value.lastIndexOf(u'!');
        // Blanks after the mark are allowed, so "red ! important" gives the value "red" with
        // Important set. Any other word after '!' stays part of the value.
        if (bang >= 0 && value.mid(bang + 1).trimmed().compare(u"important", Qt::CaseInsensitive) == 0) {
            d.Important = true;
            value = value.left(bang).trimmed();
        }
        d.Value = value.toString();
        if (d.Name.isEmpty() || d.Value.isEmpty())
            continue;
        bool ok = true;
        // A name with any other character, such as a blank or a brace, drops this declaration
        // alone; the ones after it are still read.
        for (QChar c : d.Name)
            ok = ok && IsIdentChar(c);
        if (ok)
            decls_.push_back(std::move(d));
    }
}

// Searches from the end, so "color:red;color:blue" answers "blue". Names are stored in lower case
// and compared exactly, so the argument must be in lower case too. A missing property gives a null
// string.
QString TCSSStyleSheet::ValuebyName(QStringView name) const
{
    for (auto it = decls_.rbegin(); it != decls_.rend(); ++it)
        if (it->Name == name)
            return it->Value;
    return QString();
}

bool TCSSStyleSheet::Has(QStringView name) const
{
    for (const TCssDeclaration& d : decls_)
        if (d.Name == name)
            return true;
    return false;
}

// Removing a shorthand also removes the properties it covers: "border" takes "border-top-width"
// with it. The reverse does not hold, as removing "border-top-width" leaves "border" in place.
// Answers whether anything went.
bool TCSSStyleSheet::Remove(QStringView name)
{
    const QString lowerName = name.toString().toLower();
    QStringList names = Longhands(lowerName);
    names << lowerName;
    const auto before = decls_.size();
    std::erase_if(decls_, [&](const TCssDeclaration& d) { return names.contains(d.Name); });
    return decls_.size() != before;
}

void TCSSStyleSheet::SetValue(const QString& name, const QString& value, bool important)
{
    // Removing first puts the new declaration at the end, after those it has to override. An empty
    // value therefore just deletes the property.
    Remove(name);
    if (!value.trimmed().isEmpty())
        decls_.push_back({name.toLower(), value.trimmed(), important});
}

void TCSSStyleSheet::Merge(QStringView css)
{
    const TCSSStyleSheet added(css);
    // Going through SetValue lets an added shorthand clear older longhands: merging "padding:1px"
    // into "padding-left:4px;color:red" leaves "color:red;padding:1px;". The flag of the
    // declaration being replaced is not consulted.
    for (const TCssDeclaration& d : added.decls_)
        SetValue(d.Name, d.Value, d.Important);
}

QString TCSSStyleSheet::Text() const
{
    QString out;
    for (const TCssDeclaration& d : decls_) {
        out += d.Name + u':' + d.Value;
        if (d.Important)
            out += QStringLiteral(" !important");
        out += u';';
    }
    return out;
}

// --- selectors -----------------------------------------------------------

bool TCssSelector::Parse(QStringView text, TCssSelector& selector)
{
    // Starts from an empty selector, but a failure further on can leave it partly filled, so the
    // caller must discard it when the answer is false.
    selector = TCssSelector();
    const QString trimmed = text.trimmed().toString();
    if (trimmed.isEmpty())
        return false;
    qsizetype i = 0;
    // The combinator seen since the last compound, 0 for none. '>' overrides a blank and a blank
    // never overrides '>', so "ul > li" and "ul>li" read alike.
    char pending = 0;
    int ids = 0, classes = 0, tags = 0;
    while (i < trimmed.size()) {
        QChar c = trimmed[i];
        if (c.isSpace() || c == u'>') {
            if (c == u'>')
                pending = '>';
            else if (pending == 0)
                pending = ' ';
            ++i;
            continue;
        }
        // Sibling combinators are refused here, so the whole selector is dropped.
        if (c == u'+' || c == u'~')
            return false;
        // Each compound after the first adds one combinator, so Combinators[k] joins Parts[k] to
        // Parts[k + 1] and the list is one shorter than Parts. MatchFrom relies on this.
        if (!selector.Parts.empty())
            selector.Combinators.push_back(pending ? pending : ' ');
        else if (pending == '>')
            return false;
        pending = 0;
        TCssCompound comp;
        while (i < trimmed.size() && !trimmed[i].isSpace() && trimmed[i] != u'>' && trimmed[i] != u'+' && trimmed[i] != u'~') {
            c = trimmed[i];
            // '*' consumes its character and sets nothing; an empty Tag already matches every
            // element.
            if (c == u'*') {
                ++i;
            } else if (c == u'.' || c == u'#') {
                qsizetype j = i + 1;
                while (j < trimmed.size() && IsIdentChar(trimmed[j]))
                    ++j;
                // A lone '.' or '#' with no name after it makes the selector invalid.
                if (j == i + 1)
                    return false;
                const QString name = trimmed.mid(i + 1, j - i - 1);
                if (c == u'.') {
                    comp.Classes << name;
                    ++classes;
                } else {
                    comp.Id = name;
                    ++ids;
                }
                i = j;
            } else if (IsIdentChar(c)) {
                qsizetype j = i;
                while (j < trimmed.size() && IsIdentChar(trimmed[j]))
                    ++j;
                // Only the tag is lowered; ids and class names keep their case and are compared
                // exactly.
                comp.Tag = trimmed.mid(i, j - i).toLower();
                ++tags;
                i = j;
            } else {
                // Pseudo-classes, attribute tests and anything else: kept as
                // a selector that never matches.
                comp.Valid = false;
                while (i < trimmed.size() && !trimmed[i].isSpace() && trimmed[i] != u'>')
                    ++i;
            }
        }
        selector.Parts.push_back(std::move(comp));
    }
    // A '>' with nothing after it is an error, while blanks at the end were already trimmed.
    if (selector.Parts.empty() || pending == '>')
        return false;
    // "div#main p.note" has one id, one class and two tags, which gives 10000 + 100 + 2 = 10102.
    // Ids outrank classes and classes outrank tags as long as each lower count stays below 100.
    selector.Specificity = ids * 10000 + classes * 100 + tags;
    return true;
}

namespace {

bool MatchesCompound(const TCssCompound& comp, const THtNode* element)
{
    // A null element simply does not match, so callers need no check of their own.
    if (!comp.Valid || !element || !element->IsElement())
        return false;
    if (!comp.Tag.isEmpty() && comp.Tag != element->Tag())
        return false;
    if (!comp.Id.isEmpty() && comp.Id != element->GetAttribute(QStringLiteral("id")))
        return false;
    if (!comp.Classes.isEmpty()) {
        const QStringList own = element->ClassNames();
        // The element must have every class the compound names; their order and any further
        // classes do not matter.
        for (const QString& c : comp.Classes)
            if (!own.contains(c))
                return false;
    }
    return true;
}

// Tests Parts[index] on the element, then looks for an ancestor that satisfies everything to the
// left. When one ancestor fails further up, the loop tries the next: for "div > p em" with two
// nested p elements around the em, the inner p fails because its parent is a p, and the outer one
// can still match.
bool MatchFrom(const TCssSelector& S, int index, const THtNode* element)
{
    if (!MatchesCompound(S.Parts[size_t(index)], element))
        return false;
    if (index == 0)
        return true;
    const char comb = S.Combinators[size_t(index - 1)];
    for (const THtNode* p = element->Parent(); p && p->IsElement(); p = p->Parent()) {
        if (MatchFrom(S, index - 1, p))
            return true;
        // For '>' only the direct parent counts, so the walk ends after one step.
        if (comb == '>')
            return false;
    }
    return false;
}

} // namespace

bool TCssSelector::Matches(const THtNode* element) const
{
    // Matching starts at the last compound, the one that describes the element itself.
    return !Parts.empty() && MatchFrom(*this, int(Parts.size()) - 1, element);
}

// --- style sheets --------------------------------------------------------

void TCssRules::Parse(QStringView text)
{
    rules_.clear();
    const QString stripped = TCSSStyleSheet::StripComments(text);
    qsizetype i = 0;
    int order = 0;
    while (i < stripped.size()) {
        const qsizetype open = stripped.indexOf(u'{', i);
        if (open < 0)
            break;
        // The matching close brace (blocks of at-rules nest).
        int depth = 0;
        qsizetype close = open;
        // If the closing brace is missing, close ends at the text's length: the body is then the
        // rest of the sheet, and the outer loop stops after this block.
        for (; close < stripped.size(); ++close) {
            if (stripped[close] == u'{')
                ++depth;
            else if (stripped[close] == u'}' && --depth == 0)
                break;
        }
        const QStringView prelude = QStringView(stripped).mid(i, open - i).trimmed();
        const QStringView body = QStringView(stripped).mid(open + 1, std::max<qsizetype>(0, close - open - 1));
        i = close + 1;
        // A stray at-rule statement ("@import x;") ends at its semicolon.
        QStringView selectors = prelude;
        const qsizetype semi = selectors.lastIndexOf(u';');
        // For "@import x; p" only "p" remains as the selector.
        if (semi >= 0)
            selectors = selectors.mid(semi + 1).trimmed();
        // A block with an at-rule in front is skipped whole, nested rules included, because i
        // already stands behind its closing brace.
        if (selectors.startsWith(u'@') || selectors.isEmpty())
            continue;
        // The selectors of one list share this object, so "h1, h2 {...}" makes two rules with a
        // single set of declarations.
        auto decls = std::make_shared<TCSSStyleSheet>(body);
        if (decls->IsEmpty())
            continue;
        for (QStringView one : TCSSStyleSheet::SplitTopLevel(selectors, u',')) {
            TCssRule rule;
            // A selector that cannot be parsed loses only its own rule; the others in the list
            // still apply.
            if (!TCssSelector::Parse(one, rule.Selector))
                continue;
            rule.Declarations = decls;
            // Counts only the rules that are kept, so Order equals the rule's index in rules_ and
            // tells which of two came later.
            rule.Order = order++;
            rules_.push_back(std::move(rule));
        }
    }
    // Both indexes hold positions in rules_, so they have to be rebuilt whenever the rules change.
    byTag_.clear();
    untagged_.clear();
    for (size_t r = 0; r < rules_.size(); ++r) {
        // Filed under the tag of the last compound, since that one must fit the element itself:
        // "ul li.x" goes under "li" and ".x" goes to untagged_. Each list stays in ascending rule
        // order.
        const QString& tag = rules_[r].Selector.Parts.back().Tag;
        (tag.isEmpty() ? untagged_ : byTag_[tag]).push_back(int(r));
    }
}

std::shared_ptr<const TCssRules> TCssRules::Shared(const QString& text)
{
    // A few recent sheets are kept; drawings rarely use more than one or two.
    static std::vector<std::pair<QString, std::shared_ptr<const TCssRules>>> cache;
    // The whole text is the key, so a sheet that differs by a single character is parsed anew.
    for (auto& entry : cache)
        if (entry.first == text)
            return entry.second;
    auto rules = std::make_shared<TCssRules>();
    rules->Parse(text);
    // The entry added first goes, however recently it was used. Callers still holding that sheet
    // keep it alive through their own pointer.
    if (cache.size() >= 8)
        cache.erase(cache.begin());
    cache.emplace_back(text, rules);
    return rules;
}
