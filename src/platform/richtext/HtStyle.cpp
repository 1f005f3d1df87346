/*
 * Computes a style for every element of a tree and the display text for every text node. For each
 * element the matching declarations of the default sheet, the presentational attributes, the
 * document sheet and the element's own style are gathered, sorted by weight and applied in turn
 * over values inherited from the parent. Parents are therefore styled before their children, and
 * text nodes only after their sibling elements, whose display decides whether white space counts.
 * Font size is settled before other properties because em lengths rest on it. Small parsers for
 * sizes, borders, gradients and keywords feed this, and most work on lower-case input.
 */
#include "platform/richtext/HtStyle.h"

#include "platform/richtext/CssColor.h"
#include "platform/richtext/CssParser.h"
#include "platform/richtext/HtFonts.h"
#include "platform/richtext/HtNode.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace {

// The "normal" line height of a style's font. Making the font and its key
// for every element took a good part of styling a large body, so the height
// is kept per family list, size, weight and slant (what the metrics depend
// on).
float NormalLineHeightOf(const TBaseElementStyle& style)
{
    // Everything that may change the height has to be part of this key. If the font came to depend
    // on another style field that alters its metrics, two styles would wrongly share one entry.
    struct TKey {
        QString families;
        int size;
        int weight;
        bool italic;
        bool operator==(const TKey&) const = default;
    };
    struct TKeyHash {
        // Equal keys give equal hashes, which is all the map needs; different keys that collide
        // are told apart by operator==.
        size_t operator()(const TKey& k) const
        {
            return qHash(k.families) ^ (size_t(k.size) * 1009u + size_t(k.weight) * 7u + size_t(k.italic));
        }
    };
    static std::unordered_map<TKey, float, TKeyHash> cache;
    TKey key{style.FontFamily, style.FontSize(), style.FontWeight, style.Italic};
    if (const auto hit = cache.find(key); hit != cache.end())
        return hit->second;
    const float height = HtNormalLineHeight(style.Font());
    // Keeps a long run with many fonts from growing the cache without end. It is emptied as a
    // whole, since an entry costs only one font measurement to make again.
    if (cache.size() > 1024)
        cache.clear();
    cache.emplace(std::move(key), height);
    return height;
}

// The engine's default sheet: what a browser gives HTML elements.
const char* const kDefaultSheet = R"CSS(
html, body, div, p, h1, h2, h3, h4, h5, h6, pre, ul, ol, menu, dir, table, blockquote, address, center, dl, dt, dd,
form, fieldset, hr, header, footer, section, article, aside, nav, main, figure, figcaption, details, summary,
hgroup, listing, plaintext, xmp, legend { display: block }
li { display: list-item }
head, style, script, title, meta, link, base, noscript, template, datalist, param, area, map, col, colgroup { display: none }
table { display: table; border-spacing: 2px; border-collapse: separate; text-indent: 0 }
thead, tbody, tfoot { display: table-row-group; vertical-align: middle }
tr { display: table-row; vertical-align: inherit }
td, th { display: table-cell; padding: 1px; vertical-align: inherit }
th { font-weight: bold; text-align: center }
caption { display: table-caption; text-align: center }
body { margin: 8px }
p, dl { margin-top: 1em; margin-bottom: 1em }
blockquote, figure { margin: 1em 40px }
h1 { font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em; font-weight: bold }
h2 { font-size: 1.5em; margin-top: 0.83em; margin-bottom: 0.83em; font-weight: bold }
h3 { font-size: 1.17em; margin-top: 1em; margin-bottom: 1em; font-weight: bold }
h4 { margin-top: 1.33em; margin-bottom: 1.33em; font-weight: bold }
h5 { font-size: 0.83em; margin-top: 1.67em; margin-bottom: 1.67em; font-weight: bold }
h6 { font-size: 0.67em; margin-top: 2.33em; margin-bottom: 2.33em; font-weight: bold }
pre, xmp, listing, plaintext { font-family: monospace; white-space: pre; margin-top: 1em; margin-bottom: 1em }
code, kbd, samp, tt { font-family: monospace }
ul, ol, menu, dir { margin-top: 1em; margin-bottom: 1em; padding-left: 40px }
ol { list-style-type: decimal }
ul ul, ol ul, menu ul, ul menu { list-style-type: circle }
ul ul ul, ul ol ul, ol ul ul, ol ol ul { list-style-type: square }
ul ul, ul ol, ol ul, ol ol { margin-top: 0; margin-bottom: 0 }
dd { margin-left: 40px }
b, strong { font-weight: bold }
i, em, cite, var, dfn, address { font-style: italic }
u, ins { text-decoration: underline }
s, strike, del { text-decoration: line-through }
sub { vertical-align: sub; font-size: smaller }
sup { vertical-align: super; font-size: smaller }
small { font-size: smaller }
big { font-size: larger }
center { text-align: center }
mark { background-color: yellow }
nobr { white-space: nowrap }
hr { margin-top: 0.5em; margin-bottom: 0.5em; border-top: 1px inset gray }
)CSS";

// The sheet is parsed on first use and then shared by all runs, so its rules must not be changed
// through a cast or the like. Cascade entries point into it.
const TCssRules& DefaultRules()
{
    static const TCssRules rules = [] {
        TCssRules r;
        r.Parse(QString::fromUtf8(kDefaultSheet));
        return r;
    }();
    return rules;
}

// Table parts and list items count as block level here. Inline blocks, inline tables, plain inline
// elements and hidden ones do not. PrepareText relies on this to decide where white space between
// elements can go.
bool IsBlockDisplay(TDisplayStyle d)
{
    switch (d) {
    case dsBlock:
    case dsTable:
    case dsTableRow:
    case dsTableRowGroup:
    case dsTableCell:
    case dsListItem:
    case dsFlex:
    case dsTableColumn:
    case dsTableColumnGroup:
    case dsTableCaption:
        return true;
    default:
        return false;
    }
}

// Absolute keywords give fixed pixels with "medium" at 16. The two relative ones scale the
// parent's size by 1.2: with a parent of 18, "smaller" gives 15 and "larger" 21.6. Anything else
// clears ok and returns the parent's size.
float KeywordFontSize(QStringView v, float parent, bool& ok)
{
    ok = true;
    if (v == u"xx-small")
        return 9;
    if (v == u"x-small")
        return 10;
    if (v == u"small")
        return 13;
    if (v == u"medium")
        return 16;
    if (v == u"large")
        return 18;
    if (v == u"x-large")
        return 24;
    if (v == u"xx-large")
        return 32;
    if (v == u"xxx-large")
        return 48;
    if (v == u"smaller")
        return parent / 1.2f;
    if (v == u"larger")
        return parent * 1.2f;
    ok = false;
    return parent;
}

bool ParseNumber(QStringView v, float& value)
{
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    value = float(d);
    return true;
}

// Both em and percentages refer to the parent's size, unlike in other properties: with a parent of
// 16, "1.5em" and "150%" both give 24. On failure pixels is left alone, so the caller keeps the
// size it had.
bool ParseFontSize(QStringView v, float parent, float& pixels)
{
    bool ok = false;
    const float k = KeywordFontSize(v, parent, ok);
    if (ok) {
        pixels = k;
        return true;
    }
    float px = 0;
    if (!HtParseLength(v, parent, parent, px) || px < 0)
        return false;
    // An upper bound, because nested em sizes multiply: ten levels of "3em" would otherwise reach
    // 16 * 59049 pixels.
    pixels = std::min(px, 10000.0f);
    return true;
}

bool ParseLineStyle(QStringView v, TLineStyle& style)
{
    static const QHash<QString, TLineStyle> table = {
        {QStringLiteral("none"), lsNone},     {QStringLiteral("hidden"), lsHidden},
        {QStringLiteral("dotted"), lsDotted}, {QStringLiteral("dashed"), lsDashed},
        {QStringLiteral("solid"), lsSolid},   {QStringLiteral("double"), lsDouble},
        {QStringLiteral("groove"), lsGroove}, {QStringLiteral("ridge"), lsRidge},
        {QStringLiteral("inset"), lsInset},   {QStringLiteral("outset"), lsOutset}};
    const auto it = table.constFind(v.toString());
    if (it == table.constEnd())
        return false;
    style = it.value();
    return true;
}

// Percentages are measured against 0 and so give 0. A negative length is refused, but by then
// pixels has been written; callers pass a scratch variable and use it only on success.
bool ParseBorderWidth(QStringView v, float font, float& pixels)
{
    if (v == u"thin")
        pixels = 1;
    else if (v == u"medium")
        pixels = 3;
    else if (v == u"thick")
        pixels = 5;
    else if (!HtParseLength(v, font, 0, pixels) || pixels < 0)
        return false;
    return true;
}

THtGradientDirection DirectionFromAngle(double deg)
{
    // The double fmod brings negative angles into 0 to 360: -90 becomes 270, which is 6 eighths
    // and so Left. Zero points to the top and angles run clockwise.
    const double a = std::fmod(std::fmod(deg, 360.0) + 360.0, 360.0);
    static const THtGradientDirection byEighth[] = {
        THtGradientDirection::Top,    THtGradientDirection::TopRight,   THtGradientDirection::Right,
        THtGradientDirection::BottomRight, THtGradientDirection::Bottom, THtGradientDirection::BottomLeft,
        THtGradientDirection::Left,   THtGradientDirection::TopLeft};
    const double eighth = a / 45.0;
    // Only multiples of 45 degrees have a direction. The small tolerance takes up rounding from
    // unit conversion; "1.57rad" is about 89.95 degrees, too far from 90, and gives Unknown.
    if (std::fabs(eighth - std::nearbyint(eighth)) > 1e-6)
        return THtGradientDirection::Unknown;
    // The remainder is needed for an angle just under 360, which rounds to 8 eighths and must wrap
    // to Top.
    return byEighth[int(std::nearbyint(eighth)) % 8];
}

// "linear-gradient(to right, red, blue)", "radial-gradient(at center, red, blue)".
bool ParseGradient(QStringView v, THtBackground& back)
{
    const qsizetype open = v.indexOf(u'(');
    if (open < 0 || !v.endsWith(u')'))
        return false;
    QString fn = v.left(open).trimmed().toString();
    // Removes the vendor prefix: in "-webkit-linear-gradient" the second hyphen is at 7, so the
    // name from 8 on is left. Repeating gradients are treated like plain ones.
    if (fn.startsWith(u"-webkit-") || fn.startsWith(u"-moz-"))
        fn = fn.mid(fn.indexOf(u'-', 1) + 1);
    const bool linear = fn == u"linear-gradient" || fn == u"repeating-linear-gradient";
    const bool radial = fn == u"radial-gradient" || fn == u"repeating-radial-gradient";
    if (!linear && !radial)
        return false;
    const QList<QStringView> args = TCSSStyleSheet::SplitTopLevel(v.mid(open + 1, v.size() - open - 2), u',');
    // Without a direction a linear gradient runs to the bottom, as in CSS.
    THtGradientDirection dir = THtGradientDirection::Bottom;
    QVector<TAlphaColor> stops;
    for (int i = 0; i < args.size(); ++i) {
        const QStringView arg = args[i].trimmed();
        const QList<QStringView> words = TCSSStyleSheet::SplitTopLevel(arg, u' ');
        TAlphaColor c = 0;
        // The first word decides whether an argument is a colour stop. A position after it, as in
        // "red 20%", is not kept. Testing for a colour first also lets a gradient without a
        // direction start with a stop at index 0.
        if (!words.isEmpty() && CssParseColor(words.front(), c)) {
            stops << c;
            continue;
        }
        if (i != 0)
            continue; // a bare position hint
        if (linear && !words.isEmpty() && words.front() == u"to") {
            // The side words may come in either order, so they are collected first: "to right top"
            // and "to top right" both give TopRight. Corners are tested before single sides, which
            // would otherwise match first.
            bool top = false, bottom = false, left = false, right = false;
            for (QStringView w : words.mid(1)) {
                top |= w == u"top";
                bottom |= w == u"bottom";
                left |= w == u"left";
                right |= w == u"right";
            }
            if (top && left)
                dir = THtGradientDirection::TopLeft;
            else if (top && right)
                dir = THtGradientDirection::TopRight;
            else if (bottom && left)
                dir = THtGradientDirection::BottomLeft;
            else if (bottom && right)
                dir = THtGradientDirection::BottomRight;
            else if (top)
                dir = THtGradientDirection::Top;
            else if (bottom)
                dir = THtGradientDirection::Bottom;
            else if (left)
                dir = THtGradientDirection::Left;
            else if (right)
                dir = THtGradientDirection::Right;
            else
                dir = THtGradientDirection::Unknown;
        } else if (linear && words.size() == 1) {
            // A number without a unit counts as degrees. The test for "grad" has to precede "rad",
            // as every word ending in the first also ends in the second. Examples: "100grad" times
            // 0.9 is 90, and "0.25turn" times 360 is 90, both Right.
            QStringView w = words.front();
            double scale = 1;
            if (w.endsWith(u"deg"))
                w.chop(3);
            else if (w.endsWith(u"grad")) {
                w.chop(4);
                scale = 0.9;
            } else if (w.endsWith(u"rad")) {
                w.chop(3);
                scale = 180.0 / M_PI;
            } else if (w.endsWith(u"turn")) {
                w.chop(4);
                scale = 360;
            }
            float a = 0;
            if (ParseNumber(w, a))
                dir = DirectionFromAngle(a * scale);
        }
    }
    // Up to here nothing was written to the background, so a value that fails leaves an earlier
    // one in place.
    if (stops.isEmpty())
        return false;
    back.Gradient = linear ? THtGradientKind::Linear : THtGradientKind::Radial;
    back.Direction = linear ? dir : THtGradientDirection::Unknown;
    back.Stops = stops;
    return true;
}

bool ApplyBackgroundImage(QStringView v, THtBackground& back)
{
    // Only the gradient goes; a background colour set by another declaration stays.
    if (v == u"none") {
        back.Gradient = THtGradientKind::None;
        back.Stops.clear();
        return true;
    }
    // Pictures (url()) are never loaded; only gradients paint.
    for (QStringView layer : TCSSStyleSheet::SplitTopLevel(v, u','))
        if (ParseGradient(layer.trimmed(), back))
            return true;
    return false;
}

// On an unknown word ok is false and the returned disc means nothing; callers must test ok. The
// alpha and latin names are synonyms.
TListStyleType ParseListStyleType(QStringView v, bool& ok)
{
    static const QHash<QString, TListStyleType> table = {
        {QStringLiteral("none"), lstNone},
        {QStringLiteral("disc"), lstDisc},
        {QStringLiteral("circle"), lstCircle},
        {QStringLiteral("square"), lstSquare},
        {QStringLiteral("decimal"), lstDecimal},
        {QStringLiteral("decimal-leading-zero"), lstDecimalLeadingZero},
        {QStringLiteral("lower-roman"), lstLowerRoman},
        {QStringLiteral("upper-roman"), lstUpperRoman},
        {QStringLiteral("lower-alpha"), lstLowerAlpha},
        {QStringLiteral("lower-latin"), lstLowerAlpha},
        {QStringLiteral("upper-alpha"), lstUpperAlpha},
        {QStringLiteral("upper-latin"), lstUpperAlpha},
        {QStringLiteral("lower-greek"), lstLowerGreek}};
    const auto it = table.constFind(v.toString());
    ok = it != table.constEnd();
    return ok ? it.value() : lstDisc;
}

// Values without a layout of their own map to the nearest one there is: grid and flow-root to
// block, inline-flex and inline-grid to inline block, contents to inline. Header and footer groups
// become plain row groups. An unknown word clears ok, and the caller then keeps the display it
// had.
TDisplayStyle ParseDisplay(QStringView v, bool& ok)
{
    static const QHash<QString, TDisplayStyle> table = {
        {QStringLiteral("inline"), dsInline},
        {QStringLiteral("block"), dsBlock},
        {QStringLiteral("flow-root"), dsBlock},
        {QStringLiteral("grid"), dsBlock},
        {QStringLiteral("inline-block"), dsInlineBlock},
        {QStringLiteral("inline-flex"), dsInlineBlock},
        {QStringLiteral("inline-grid"), dsInlineBlock},
        {QStringLiteral("contents"), dsInline},
        {QStringLiteral("none"), dsNone},
        {QStringLiteral("table"), dsTable},
        {QStringLiteral("inline-table"), dsInlineTable},
        {QStringLiteral("table-row"), dsTableRow},
        {QStringLiteral("table-row-group"), dsTableRowGroup},
        {QStringLiteral("table-header-group"), dsTableRowGroup},
        {QStringLiteral("table-footer-group"), dsTableRowGroup},
        {QStringLiteral("table-cell"), dsTableCell},
        {QStringLiteral("table-column"), dsTableColumn},
        {QStringLiteral("table-column-group"), dsTableColumnGroup},
        {QStringLiteral("table-caption"), dsTableCaption},
        {QStringLiteral("list-item"), dsListItem},
        {QStringLiteral("flex"), dsFlex}};
    const auto it = table.constFind(v.toString());
    ok = it != table.constEnd();
    return ok ? it.value() : dsInline;
}

} // namespace

// One styling pass over a tree. The member containers are working space reused from element to
// element, which holds because Compute is done with them before Visit goes on to the children.
class THtCascade {
public:
    explicit THtCascade(const TCssRules* author) : author_(author) {}

    void Run(THtNode* root)
    {
        // The root has no parent, so it inherits from a style with initial values.
        static const TBaseElementStyle initial;
        // Iterative over elements, bounded by the parser's depth limit anyway.
        Visit(root, initial, 0);
    }

private:
    void Visit(THtNode* node, const TBaseElementStyle& parent, int depth)
    {
        const TBaseElementStyle* parentStyle = &parent;
        if (node->IsElement()) {
            // An element styled in an earlier run keeps its style object; Compute resets the
            // contents, so nothing from the old run remains.
            if (!node->style_)
                node->style_ = std::make_unique<TBaseElementStyle>();
            Compute(node, parent, *node->style_);
            parentStyle = node->style_.get();
        }
        // Elements come first, in a loop of their own. Each child's style must exist before its
        // own children can inherit from it, and all siblings need theirs before the text nodes
        // between them are looked at. A document node has no style, so its children get the one
        // passed in.
        for (int i = 0; i < node->ChildCount(); ++i) {
            THtNode* c = node->Child(i);
            if (c->IsElement() || c->IsDocument())
                Visit(c, *parentStyle, depth + 1);
        }
        // Merging this with the loop above would break it: SiblingIsBlock also looks at the next
        // sibling, which would then have no style yet or one from an earlier run.
        for (int i = 0; i < node->ChildCount(); ++i)
            if (node->Child(i)->IsTextNode())
                PrepareText(node->Child(i), *parentStyle);
    }

    // Looks for the nearest sibling that shows something, passing over comments and elements with
    // display none. A text sibling sets found but is not a block. When found stays false, the text
    // is the first or last visible child of its parent.
    static bool SiblingIsBlock(const THtNode* node, bool next, bool& found)
    {
        found = false;
        for (const THtNode* s = next ? node->NextSibling() : node->PrevSibling(); s;
             s = next ? s->NextSibling() : s->PrevSibling()) {
            if (s->IsComment())
                continue;
            if (s->IsElement() && s->style_ && s->style_->Display == dsNone)
                continue;
            found = true;
            return s->IsElement() && s->style_ && IsBlockDisplay(s->style_->Display);
        }
        return false;
    }

    // Decides whether a text node takes part in layout (textElement_) and stores its text with
    // white space treated as the parent's style asks (prepared_). The node's own data is not
    // changed, so a later run with other styles can start from it again.
    static void PrepareText(THtNode* text, const TBaseElementStyle& parent)
    {
        const THtNode* textParent = text->Parent();
        const QString& data = text->Data();
        const QString& ptag = textParent ? textParent->Tag() : QString();
        if (!textParent || textParent->IsDocument() || ptag == u"style" || ptag == u"script" || ptag == u"title"
            || ptag == u"template" || ptag == u"noscript" || parent.Display == dsNone
            || (textParent->IsElement() && ptag == u"head")) {
            text->textElement_ = false;
            text->prepared_.clear();
            return;
        }
        // pre and pre-wrap keep everything, pre-line keeps line breaks but collapses spaces,
        // normal and nowrap collapse both.
        const bool keepSpaces = parent.WhiteSpace == wsPre || parent.WhiteSpace == wsPreWrap;
        const bool keepBreaks = keepSpaces || parent.WhiteSpace == wsPreLine;
        // The no-break space is left out on purpose of the rule: it is content, so a paragraph
        // holding only one still has text and it never collapses.
        auto isWs = [](QChar c) {
            return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
        };
        bool allWs = !data.isEmpty();
        for (QChar c : data)
            if (!isWs(c)) {
                allWs = false;
                break;
            }
        bool element = true;
        // Text of only white space is mostly source formatting and must not create lines of its
        // own. Where the style preserves it, it stays; for pre-line that takes a line break in the
        // data.
        if (allWs && !keepSpaces && !(keepBreaks && data.contains(u'\n'))) {
            const TDisplayStyle pd = parent.Display;
            // Directly inside a table, row group, row or column group only table parts belong, so
            // white space there is dropped whatever its neighbours are.
            if (pd == dsTable || pd == dsTableRow || pd == dsTableRowGroup || pd == dsTableColumnGroup
                || pd == dsInlineTable) {
                element = false;
            } else {
                // The line break between "</div>" and "<div>" is dropped because a neighbour is a
                // block, and the space in "<p> <b>x</b></p>" because it stands first in a block.
                // The space in "<b>a</b> <i>b</i>" has inline neighbours on both sides and stays,
                // or the words would run together.
                bool foundPrev = false, foundNext = false;
                const bool prevBlock = SiblingIsBlock(text, false, foundPrev);
                const bool nextBlock = SiblingIsBlock(text, true, foundNext);
                const bool parentBlock = IsBlockDisplay(pd) || textParent->Tag() == u"body" || textParent->Tag() == u"html";
                if (prevBlock || nextBlock || (parentBlock && (!foundPrev || !foundNext)))
                    element = false;
            }
        }
        text->textElement_ = element;
        if (!element) {
            // Clears what an earlier run may have stored while the text still counted.
            text->prepared_.clear();
            return;
        }
        QString out;
        out.reserve(data.size());
        if (keepSpaces) {
            for (qsizetype i = 0; i < data.size(); ++i) {
                const QChar c = data[i];
                // A carriage return with its line feed becomes one line break, and so does a
                // carriage return alone.
                if (c == u'\r') {
                    out += u'\n';
                    if (i + 1 < data.size() && data[i + 1] == u'\n')
                        ++i;
                } else {
                    out += c;
                }
            }
        } else {
            // A run of white space is only noted here and written once the next other character
            // comes, as a single space, or as a line break if breaks are kept and the run had one.
            // So "a", space, line feed, "b" gives "a b" in normal text and two lines in pre-line.
            bool space = false;
            bool newline = false;
            for (QChar c : data) {
                if (isWs(c)) {
                    space = true;
                    newline |= keepBreaks && (c == u'\n' || c == u'\r');
                    continue;
                }
                if (newline)
                    out += u'\n';
                else if (space)
                    out += u' ';
                space = newline = false;
                out += c;
            }
            // A run at the end is written too, since the next inline element may continue the
            // line: in "a <b>b</b>" the space belongs to the first text node.
            if (newline)
                out += u'\n';
            else if (space)
                out += u' ';
        }
        text->prepared_ = out;
    }

    // One source of declarations for the current element, with its weight. The sheet is not owned:
    // it belongs to a rule, to hints_ or to the element, and must outlive the sort and the
    // application.
    struct TMatch {
        const TCSSStyleSheet* decls;
        int level; // 0 default sheet, 1 attributes, 2 document sheet, 3 own style
        int specificity;
        int order;
    };

    // Builds the element's style from scratch: inherit, collect, sort, apply, then settle the
    // values that depend on others. P has to be complete already, while S is overwritten entirely.
    void Compute(THtNode* E, const TBaseElementStyle& P, TBaseElementStyle& S)
    {
        // Inherited properties from the parent, the rest initial.
        S = TBaseElementStyle();
        S.FontFamily = P.FontFamily;
        S.FontSizePx = P.FontSizePx;
        S.FontWeight = P.FontWeight;
        S.Italic = P.Italic;
        S.Decorations = P.Decorations;
        S.TextColor = P.TextColor;
        S.TextAlign = P.TextAlign;
        S.ListStyleType = P.ListStyleType;
        S.WhiteSpace = P.WhiteSpace;
        S.TextIndent = P.TextIndent;
        S.LineHeightKind = P.LineHeightKind;
        S.LineHeightValue = P.LineHeightValue;
        S.BorderCollapse = P.BorderCollapse;
        S.BorderSpacingH = P.BorderSpacingH;
        S.BorderSpacingV = P.BorderSpacingV;
        // Records per side whether a border colour was given, because without one the border takes
        // the text colour, which is known only after all declarations have been applied.
        bool colorSet[4] = {false, false, false, false};

        matches_.clear();
        // The tag only narrows the rules down; the full selector is tested for each candidate.
        auto collect = [&](const TCssRules& R, int level) {
            R.ForEachCandidate(E->Tag(), [&](const TCssRule& r) {
                if (r.Selector.Matches(E))
                    matches_.push_back({r.Declarations.get(), level, r.Selector.Specificity, r.Order});
            });
        };
        collect(DefaultRules(), 0);
        // Kept in a member because both matches_ and decls_ hold pointers into it until the end of
        // this method.
        hints_ = Hints(E);
        if (!hints_.IsEmpty())
            matches_.push_back({&hints_, 1, 0, 0});
        if (author_)
            collect(*author_, 2);
        if (const TCSSStyleSheet* own = E->SelfStyleSheet())
            matches_.push_back({own, 3, 0, 0});
        // Sorted from weakest to strongest, as later declarations overwrite earlier ones. The
        // level goes before specificity: align="left" on a th beats the default centring, and any
        // matching rule of the document sheet beats both.
        std::stable_sort(matches_.begin(), matches_.end(), [](const TMatch& a, const TMatch& b) {
            if (a.level != b.level)
                return a.level < b.level;
            if (a.specificity != b.specificity)
                return a.specificity < b.specificity;
            return a.order < b.order;
        });
        // Important declarations of the document sheet and the element's own style go behind all
        // others. So "color: red !important" in the sheet beats style="color: blue", but loses to
        // an important colour in the own style, whose level is higher. In the two lowest levels
        // the mark has no effect.
        decls_.clear();
        for (const TMatch& m : matches_)
            for (const TCssDeclaration& d : m.decls->Declarations())
                if (!d.Important || m.level < 2)
                    decls_.push_back(&d);
        for (const TMatch& m : matches_)
            for (const TCssDeclaration& d : m.decls->Declarations())
                if (d.Important && m.level >= 2)
                    decls_.push_back(&d);

        // Font size first: em lengths of every other property depend on it.
        for (const TCssDeclaration* d : decls_) {
            if (d->Name == u"font-size") {
                if (d->Value == u"inherit")
                    S.FontSizePx = P.FontSizePx;
                else if (d->Value == u"initial")
                    S.FontSizePx = 16;
                else
                    ParseFontSize(d->Value, P.FontSizePx, S.FontSizePx);
            } else if (d->Name == u"font") {
                // The shorthand carries a size as well. Only that is taken now; the other parts
                // follow in the second pass.
                ApplyFontShorthand(d->Value, P, S, true);
            }
        }
        for (const TCssDeclaration* d : decls_)
            Apply(d->Name, d->Value, P, S, colorSet);

        // A border without a visible style takes no room, whatever width was declared. This has to
        // wait until the end because style, width and text colour may come in any order.
        for (int side = 0; side < 4; ++side) {
            if (!colorSet[side])
                S.Border[side].Color = S.TextColor;
            if (S.Border[side].Style == lsNone || S.Border[side].Style == lsHidden)
                S.Border[side].Width = 0;
        }
        // The pixel height is worked out on each element from its own font. An inherited factor
        // thus scales anew: 1.5 gives 24 at 16 pixels and 48 in a child at 32. A height given as a
        // length or percentage is inherited as fixed pixels.
        switch (S.LineHeightKind) {
        case THtLineHeightKind::Normal:
            S.LineHeightPx = NormalLineHeightOf(S);
            break;
        case THtLineHeightKind::Factor:
            S.LineHeightPx = S.LineHeightValue * float(S.FontSize());
            break;
        case THtLineHeightKind::Px:
            S.LineHeightPx = S.LineHeightValue;
            break;
        }
        // A line break keeps its inline display even if a rule sets block or none.
        if (E->Tag() == u"br")
            S.Display = dsInline;
    }

    // Presentational attributes as declarations of the lowest author weight.
    TCSSStyleSheet Hints(const THtNode* E) const
    {
        TCSSStyleSheet h;
        // Cells go on even without attributes of their own, because their border and padding come
        // from the table's attributes.
        if (E->Attributes().Count() == 0 && E->Tag() != u"td" && E->Tag() != u"th")
            return h;
        const QString& tag = E->Tag();
        auto attr = [&](const char* n) { return E->GetAttribute(QString::fromLatin1(n)).trimmed(); };
        // A bare number becomes pixels ("100" gives "100px") and a percentage passes unchanged.
        // Other text, including "100px", gives an empty string, which callers take as no value.
        auto lengthOf = [](const QString& v) {
            if (v.endsWith(u'%'))
                return v;
            bool ok = false;
            const double d = v.toDouble(&ok);
            return ok ? QString::number(d) + QStringLiteral("px") : QString();
        };
        const QString align = attr("align").toLower();
        // On a table or picture this attribute places the box itself rather than the text inside,
        // so it must not become text-align there.
        if (!align.isEmpty() && tag != u"table" && tag != u"img") {
            if (align == u"left" || align == u"right" || align == u"center" || align == u"justify")
                h.SetValue(QStringLiteral("text-align"), align);
            else if (align == u"middle")
                h.SetValue(QStringLiteral("text-align"), QStringLiteral("center"));
        }
        // Not checked here: a word that Apply does not know has no effect there.
        const QString valign = attr("valign").toLower();
        if (!valign.isEmpty())
            h.SetValue(QStringLiteral("vertical-align"), valign);
        const QString bg = attr("bgcolor");
        if (!bg.isEmpty())
            h.SetValue(QStringLiteral("background-color"), bg);
        if (tag == u"table" || tag == u"td" || tag == u"th" || tag == u"img" || tag == u"col") {
            const QString w = lengthOf(attr("width"));
            if (!w.isEmpty())
                h.SetValue(QStringLiteral("width"), w);
        }
        if (tag == u"font") {
            const QString color = attr("color");
            if (!color.isEmpty())
                h.SetValue(QStringLiteral("color"), color);
            const QString face = attr("face");
            if (!face.isEmpty())
                h.SetValue(QStringLiteral("font-family"), face);
            bool ok = false;
            const QString sizeText = attr("size");
            // Sizes run from 1 to 7, with 3 as the base of signed values: "+1" becomes 4 and gives
            // 18px, "-1" becomes 2 and gives 13px, and "9" is held at 7, 48px. The sign is tested
            // in the text, since toInt reads "+1" and "1" alike.
            int size = sizeText.toInt(&ok);
            if (ok) {
                if (sizeText.startsWith(u'+') || sizeText.startsWith(u'-'))
                    size += 3;
                static const int px[] = {10, 13, 16, 18, 24, 32, 48};
                h.SetValue(QStringLiteral("font-size"),
                           QStringLiteral("%1px").arg(px[std::clamp(size, 1, 7) - 1]));
            }
        }
        if (tag == u"body") {
            const QString text = attr("text");
            if (!text.isEmpty())
                h.SetValue(QStringLiteral("color"), text);
        }
        // Only an anchor with a target looks like a link; one that merely names a place stays
        // plain. As these are hints, a document rule can give links another colour.
        if (tag == u"a" && E->HasAttribute(u"href")) {
            h.SetValue(QStringLiteral("color"), QStringLiteral("#0000EE"));
            h.SetValue(QStringLiteral("text-decoration"), QStringLiteral("underline"));
        }
        if (tag == u"ol" || tag == u"ul" || tag == u"li") {
            // Compared with case, as "a" and "A" ask for different letters. An unknown type gives
            // an empty string and leaves the default marker.
            const QString type = attr("type");
            static const QHash<QString, QString> types = {
                {QStringLiteral("1"), QStringLiteral("decimal")},     {QStringLiteral("a"), QStringLiteral("lower-alpha")},
                {QStringLiteral("A"), QStringLiteral("upper-alpha")}, {QStringLiteral("i"), QStringLiteral("lower-roman")},
                {QStringLiteral("I"), QStringLiteral("upper-roman")}, {QStringLiteral("disc"), QStringLiteral("disc")},
                {QStringLiteral("circle"), QStringLiteral("circle")}, {QStringLiteral("square"), QStringLiteral("square")}};
            const QString t = types.value(type);
            if (!t.isEmpty())
                h.SetValue(QStringLiteral("list-style-type"), t);
        }
        if (tag == u"table") {
            bool ok = false;
            const int border = attr("border").toInt(&ok);
            // An attribute without a usable number, as in "<table border>", means one pixel, while
            // "0" or a negative number draws no border.
            if (E->HasAttribute(u"border") && (!ok || border > 0))
                h.SetValue(QStringLiteral("border"), QStringLiteral("%1px outset gray").arg(ok ? border : 1));
            const QString spacing = lengthOf(attr("cellspacing"));
            if (!spacing.isEmpty() && !spacing.endsWith(u'%'))
                h.SetValue(QStringLiteral("border-spacing"), spacing);
        }
        if (tag == u"td" || tag == u"th") {
            // HTML sets cell borders and padding on the table, so each cell reads them from there.
            // A cell border is one pixel wide however thick the table's own is: border="5" gives
            // 5px around the table and 1px around each cell.
            if (const THtNode* table = E->AncestorByTag({"table"})) {
                bool ok = false;
                const int border = table->GetAttribute(u"border").trimmed().toInt(&ok);
                if (table->HasAttribute(u"border") && (!ok || border > 0))
                    h.SetValue(QStringLiteral("border"), QStringLiteral("1px inset gray"));
                const QString padding = lengthOf(table->GetAttribute(u"cellpadding").trimmed());
                if (!padding.isEmpty() && !padding.endsWith(u'%'))
                    h.SetValue(QStringLiteral("padding"), padding);
            }
            const QString height = lengthOf(attr("height"));
            if (!height.isEmpty())
                h.SetValue(QStringLiteral("height"), height);
        }
        return h;
    }

    // Reads "italic bold 12px/1.5 Arial, sans-serif": style words up to the first that is none,
    // then the size with an optional line height, and the rest as family. Nothing is written to S
    // until both size and family are found, so an incomplete value changes nothing. With sizeOnly
    // the same checks run, but only the size is set.
    static void ApplyFontShorthand(const QString& value, const TBaseElementStyle& P, TBaseElementStyle& S,
                                   bool sizeOnly)
    {
        const QList<QStringView> words = TCSSStyleSheet::SplitTopLevel(value, u' ');
        int i = 0;
        bool italic = false;
        int weight = 400;
        for (; i < words.size(); ++i) {
            const QStringView w = words[i];
            float n = 0;
            if (w == u"italic" || w == u"oblique")
                italic = true;
            else if (w == u"bold" || w == u"bolder")
                weight = 700;
            else if (w == u"normal" || w == u"small-caps" || w == u"lighter")
                continue;
            else if (ParseNumber(w, n) && n >= 1 && n <= 1000 && !w.contains(u'.'))
                weight = int(n);
            else
                break;
        }
        if (i >= words.size())
            return;
        QStringView sizeWord = words[i];
        QStringView lineWord;
        const qsizetype slash = sizeWord.indexOf(u'/');
        if (slash >= 0) {
            lineWord = sizeWord.mid(slash + 1);
            sizeWord = sizeWord.left(slash);
        }
        float size = 0;
        if (!ParseFontSize(sizeWord, P.FontSizePx, size))
            return;
        ++i;
        // The line height may also stand apart from the size, as "12px /1.5" or "12px / 1.5"; in
        // the second form the slash is a word of its own and the value is the next.
        if (lineWord.isEmpty() && i < words.size() && words[i].startsWith(u'/')) {
            lineWord = words[i].mid(1);
            if (lineWord.isEmpty() && i + 1 < words.size())
                lineWord = words[++i];
            ++i;
        }
        QStringList family;
        for (; i < words.size(); ++i)
            family << words[i].toString();
        if (family.isEmpty())
            return;
        S.FontSizePx = size;
        if (sizeOnly)
            return;
        // Words that were not given go back to normal too: "font: 12px Arial" inside bold text
        // gives weight 400 and a normal line height, not the inherited ones.
        S.Italic = italic;
        S.FontWeight = weight;
        S.FontFamily = family.join(u' ');
        S.LineHeightKind = THtLineHeightKind::Normal;
        if (!lineWord.isEmpty())
            ApplyLineHeight(lineWord, S);
    }

    // A plain number is tried before a length and kept as a factor. Percentages and em refer to
    // the element's own font size, already final here: "150%" at 16 pixels gives 24. Negative or
    // unreadable values leave the line height as it was.
    static void ApplyLineHeight(QStringView v, TBaseElementStyle& S)
    {
        float n = 0;
        if (v == u"normal") {
            S.LineHeightKind = THtLineHeightKind::Normal;
        } else if (ParseNumber(v, n) && n >= 0) {
            S.LineHeightKind = THtLineHeightKind::Factor;
            S.LineHeightValue = n;
        } else if (HtParseLength(v, S.FontSizePx, S.FontSizePx, n) && n >= 0) {
            S.LineHeightKind = THtLineHeightKind::Px;
            S.LineHeightValue = n;
        }
    }

    // "1px 2px" style lists for margin, padding, border-width/style/color.
    static QList<QStringView> Sides(QStringView value)
    {
        // The order is top, right, bottom, left, and a missing side copies its opposite: "1px 2px
        // 3px" gives 1, 2, 3, 2. Callers use the position as index into the side arrays, so the sd
        // constants must number the sides the same way. With no words or more than four the list
        // is empty and nothing is applied.
        QList<QStringView> w = TCSSStyleSheet::SplitTopLevel(value, u' ');
        if (w.isEmpty() || w.size() > 4)
            return {};
        if (w.size() == 1)
            return {w[0], w[0], w[0], w[0]};
        if (w.size() == 2)
            return {w[0], w[1], w[0], w[1]};
        if (w.size() == 3)
            return {w[0], w[1], w[2], w[1]};
        return w;
    }

    static void ApplyBorderSide(QStringView value, TBaseElementStyle& S, int side, bool* colorSet)
    {
        // Starts from a fresh side, because the shorthand also resets what it leaves out. Its
        // words may come in any order; one that is neither style, width nor colour is passed over.
        THtBorderSide b;
        b.Width = 3; // medium
        bool colorFound = false;
        for (QStringView w : TCSSStyleSheet::SplitTopLevel(value, u' ')) {
            TLineStyle ls;
            float px = 0;
            TAlphaColor c = 0;
            if (ParseLineStyle(w, ls))
                b.Style = ls;
            else if (ParseBorderWidth(w, S.FontSizePx, px))
                b.Width = px;
            else if (CssParseColor(w, c)) {
                b.Color = c;
                colorFound = true;
            }
        }
        S.Border[side] = b;
        // Set to false as well when no colour was given, so that "border-top: 1px solid" after a
        // border-color goes back to the text colour.
        colorSet[side] = colorFound;
    }

    static int SideOf(QStringView side)
    {
        if (side == u"top")
            return sdTop;
        if (side == u"right")
            return sdRight;
        if (side == u"bottom")
            return sdBottom;
        if (side == u"left")
            return sdLeft;
        return -1;
    }

    // Applies one declaration. Compute calls it from weakest to strongest, so a later call
    // overwrites an earlier one. For properties such as color, display or width a value that
    // cannot be read changes nothing, and the weaker declaration stays in force.
    void Apply(const QString& N, const QString& value, const TBaseElementStyle& P, TBaseElementStyle& S,
               bool* colorSet)
    {
        // Family names keep their case; the other values are compared in lower case, which the
        // parsers above expect.
        const QString V = value.trimmed();
        const QString lv = V.toLower();
        const bool inherit = lv == u"inherit";
        if (N == u"font-size") {
            return; // done first
        } else if (N == u"font") {
            if (inherit) {
                S.FontFamily = P.FontFamily;
                S.FontWeight = P.FontWeight;
                S.Italic = P.Italic;
            } else {
                ApplyFontShorthand(V, P, S, false);
            }
        } else if (N == u"font-family") {
            S.FontFamily = inherit ? P.FontFamily : V;
        } else if (N == u"font-weight") {
            float n = 0;
            if (inherit)
                S.FontWeight = P.FontWeight;
            else if (lv == u"bold")
                S.FontWeight = 700;
            else if (lv == u"normal")
                S.FontWeight = 400;
            else if (lv == u"bolder")
                S.FontWeight = P.FontWeight < 400 ? 400 : (P.FontWeight < 600 ? 700 : 900);
            else if (lv == u"lighter")
                S.FontWeight = P.FontWeight < 600 ? 100 : (P.FontWeight < 800 ? 400 : 700);
            else if (ParseNumber(lv, n) && n >= 1 && n <= 1000)
                S.FontWeight = int(n);
        } else if (N == u"font-style") {
            if (inherit)
                S.Italic = P.Italic;
            else if (lv == u"italic" || lv.startsWith(u"oblique"))
                S.Italic = true;
            else if (lv == u"normal")
                S.Italic = false;
        } else if (N == u"color") {
            TAlphaColor c = 0;
            // In the color property itself, currentcolor means the inherited colour.
            if (inherit || lv == u"currentcolor")
                S.TextColor = P.TextColor;
            else if (CssParseColor(lv, c))
                S.TextColor = c;
        } else if (N == u"text-align") {
            if (inherit)
                S.TextAlign = P.TextAlign;
            else if (lv == u"left")
                S.TextAlign = thLeft;
            else if (lv == u"right")
                S.TextAlign = thRight;
            else if (lv == u"center")
                S.TextAlign = thCenter;
            else if (lv == u"justify")
                S.TextAlign = thJustify;
            else if (lv == u"start")
                S.TextAlign = thStart;
            else if (lv == u"end")
                S.TextAlign = thEnd;
            else if (lv == u"-webkit-center" || lv == u"-moz-center")
                S.TextAlign = thXCenter;
        } else if (N == u"text-decoration" || N == u"text-decoration-line") {
            if (lv.contains(u"underline"))
                S.Decorations |= tsUnderline;
            if (lv.contains(u"line-through"))
                S.Decorations |= tsStrikeOut;
        } else if (N == u"list-style-type" || N == u"list-style") {
            bool ok = false;
            if (inherit) {
                S.ListStyleType = P.ListStyleType;
                return;
            }
            // The shorthand may also hold a position or a picture. The first word that names a
            // marker wins: in "inside square" the first is unknown and square is taken.
            for (QStringView w : TCSSStyleSheet::SplitTopLevel(lv, u' ')) {
                const TListStyleType t = ParseListStyleType(w, ok);
                if (ok) {
                    S.ListStyleType = t;
                    break;
                }
            }
        } else if (N == u"display") {
            bool ok = false;
            const TDisplayStyle d = ParseDisplay(lv, ok);
            if (ok)
                S.Display = d;
        } else if (N == u"line-height") {
            if (inherit) {
                S.LineHeightKind = P.LineHeightKind;
                S.LineHeightValue = P.LineHeightValue;
            } else {
                ApplyLineHeight(lv, S);
            }
        } else if (N == u"white-space") {
            if (lv == u"normal")
                S.WhiteSpace = wsNormal;
            else if (lv == u"pre")
                S.WhiteSpace = wsPre;
            else if (lv == u"nowrap")
                S.WhiteSpace = wsNowrap;
            else if (lv == u"pre-wrap" || lv == u"break-spaces")
                S.WhiteSpace = wsPreWrap;
            else if (lv == u"pre-line")
                S.WhiteSpace = wsPreLine;
            else if (inherit)
                S.WhiteSpace = P.WhiteSpace;
        } else if (N == u"text-indent") {
            float px = 0;
            if (HtParseLength(lv, S.FontSizePx, 0, px))
                S.TextIndent = px;
        } else if (N == u"vertical-align") {
            // Not inherited by itself, but the default sheet asks for it on rows and cells. So
            // valign="top" on a tr reaches its cells, and without it they get the middle from the
            // row group.
            if (inherit)
                S.VerticalAlign = P.VerticalAlign;
            else if (lv == u"top")
                S.VerticalAlign = THtVerticalAlign::Top;
            else if (lv == u"middle")
                S.VerticalAlign = THtVerticalAlign::Middle;
            else if (lv == u"bottom")
                S.VerticalAlign = THtVerticalAlign::Bottom;
            else if (lv == u"sub")
                S.VerticalAlign = THtVerticalAlign::Sub;
            else if (lv == u"super")
                S.VerticalAlign = THtVerticalAlign::Super;
            else if (lv == u"text-top")
                S.VerticalAlign = THtVerticalAlign::TextTop;
            else if (lv == u"text-bottom")
                S.VerticalAlign = THtVerticalAlign::TextBottom;
            else if (lv == u"baseline")
                S.VerticalAlign = THtVerticalAlign::Baseline;
        } else if (N == u"margin" || N == u"padding") {
            const QList<QStringView> sides = Sides(lv);
            for (int i = 0; i < sides.size(); ++i)
                ApplyBoxSide(N, i, sides[i], S);
        } else if (N.startsWith(u"margin-") || N.startsWith(u"padding-")) {
            // "margin-left" splits into box "margin" and side "left". Names with another ending,
            // such as "margin-inline", give -1 and are ignored.
            const qsizetype dash = N.indexOf(u'-');
            const int side = SideOf(QStringView(N).mid(dash + 1));
            if (side >= 0)
                ApplyBoxSide(N.left(dash), side, lv, S);
        } else if (N == u"border") {
            ApplyBorder(lv, S, colorSet);
        } else if (N == u"border-width" || N == u"border-style" || N == u"border-color") {
            const QList<QStringView> sides = Sides(lv);
            // The prefix "border-" has 7 characters, so the rest is "width", "style" or "color".
            for (int i = 0; i < sides.size(); ++i)
                ApplyBorderPart(N.mid(7), i, sides[i], S, colorSet);
        } else if (N.startsWith(u"border-") && SideOf(QStringView(N).mid(7).split(u'-').front()) >= 0) {
            // "border-top" has one part and is a shorthand, "border-top-color" has two. Longer
            // names such as "border-top-left-radius" match neither case and do nothing.
            const QList<QStringView> parts = QStringView(N).mid(7).split(u'-');
            const int side = SideOf(parts.front());
            if (parts.size() == 1)
                ApplyBorderSide(lv, S, side, colorSet);
            else if (parts.size() == 2)
                ApplyBorderPart(parts[1].toString(), side, lv, S, colorSet);
        } else if (N == u"border-collapse") {
            S.BorderCollapse = lv == u"collapse";
        } else if (N == u"border-spacing") {
            const QList<QStringView> w = TCSSStyleSheet::SplitTopLevel(lv, u' ');
            float h = 0, v = 0;
            if (!w.isEmpty() && HtParseLength(w[0], S.FontSizePx, 0, h)) {
                // One value serves both directions. If a second is there but cannot be read, the
                // vertical spacing stays equal to the horizontal one, since HtParseLength writes
                // only on success.
                v = h;
                if (w.size() > 1)
                    HtParseLength(w[1], S.FontSizePx, 0, v);
                S.BorderSpacingH = std::max(0.0f, h);
                S.BorderSpacingV = std::max(0.0f, v);
            }
        } else if (N == u"background" || N == u"background-color" || N == u"background-image") {
            if (inherit) {
                S.Background = P.Background;
                return;
            }
            // The shorthand first clears colour and gradient, so "background: red" also removes a
            // gradient from a weaker rule. The single properties leave the other part alone.
            if (N == u"background")
                S.Background = THtBackground();
            if (N != u"background-image") {
                // The colour is the last word that is one ("background: url(x) #fff").
                for (QStringView w : TCSSStyleSheet::SplitTopLevel(lv, u' ')) {
                    TAlphaColor c = 0;
                    if (CssParseColor(w, c)) {
                        S.Background.Color = c;
                        S.Background.HasColor = true;
                    }
                }
            }
            if (N != u"background-color")
                ApplyBackgroundImage(lv, S.Background);
        } else if (N == u"width" || N == u"height") {
            // A percentage is kept as such, because the size it refers to is not known while
            // styling. It must be tested before HtParseLength, which would turn it into 0 pixels
            // with the base given here. Negative sizes become 0.
            THtLength& len = N == u"width" ? S.Width : S.Height;
            float px = 0;
            if (lv == u"auto")
                len = THtLength();
            else if (lv.endsWith(u'%') && ParseNumber(QStringView(lv).chopped(1), px))
                len = THtLength{THtLength::Percent, std::max(0.0f, px)};
            else if (HtParseLength(lv, S.FontSizePx, 0, px))
                len = THtLength{THtLength::Px, std::max(0.0f, px)};
        }
    }

    static void ApplyBoxSide(QStringView box, int side, QStringView value, TBaseElementStyle& S)
    {
        // Negative margins are allowed and kept, negative padding becomes 0. "auto" exists for
        // margins only; for padding it fails as a length and changes nothing.
        const bool margin = box == u"margin";
        float px = 0;
        if (margin && value == u"auto") {
            S.Margin[side] = 0;
            S.MarginAuto[side] = true;
            return;
        }
        // Percentages of the containing block's width are not resolved: 0.
        if (value.endsWith(u'%'))
            px = 0;
        else if (!HtParseLength(value, S.FontSizePx, 0, px))
            return;
        if (margin) {
            S.Margin[side] = px;
            // A length given after "auto" has to clear the flag, or the margin would still count
            // as automatic.
            S.MarginAuto[side] = false;
        } else {
            S.Padding[side] = std::max(0.0f, px);
        }
    }

    static void ApplyBorderPart(const QString& part, int side, QStringView value, TBaseElementStyle& S,
                                bool* colorSet)
    {
        if (part == u"width") {
            float px = 0;
            if (ParseBorderWidth(value, S.FontSizePx, px))
                S.Border[side].Width = px;
        } else if (part == u"style") {
            TLineStyle ls;
            if (ParseLineStyle(value, ls)) {
                // A style without a width gives the initial medium width.
                if (S.Border[side].Style == lsNone && S.Border[side].Width == 0)
                    S.Border[side].Width = 3;
                S.Border[side].Style = ls;
            }
        } else if (part == u"color") {
            TAlphaColor c = 0;
            if (CssParseColor(value, c)) {
                S.Border[side].Color = c;
                colorSet[side] = true;
            }
        }
    }

    // The "border" shorthand, the same for every side: parsed once per value
    // and font size (table borders give every cell the same one).
    void ApplyBorder(QStringView value, TBaseElementStyle& S, bool* colorSet)
    {
        // The font size belongs in the key because widths may be in em: "0.1em solid" is 1.6 at 16
        // pixels and 3.2 at 32. If ApplyBorderSide came to read any other field of the style, that
        // field would have to join the key.
        const std::pair<QString, float> key(value.toString(), S.FontSizePx);
        auto it = borders_.find(key);
        if (it == borders_.end()) {
            // Parsed into a throwaway style for one side, then copied to all four together with
            // the note whether a colour was given. The text colour is not part of the result, so
            // elements with different colours can share it.
            TBaseElementStyle probe;
            probe.FontSizePx = S.FontSizePx;
            bool set[4] = {false, false, false, false};
            ApplyBorderSide(value, probe, sdTop, set);
            it = borders_.emplace(key, std::make_pair(probe.Border[sdTop], set[sdTop])).first;
        }
        for (int side = 0; side < 4; ++side) {
            S.Border[side] = it->second.first;
            colorSet[side] = it->second.second;
        }
    }

    // Rules of the document sheet, not owned. May be null, and then only the default sheet,
    // attributes and own styles count.
    const TCssRules* author_;
    // Lives as long as the cascade object, so for one run of HtComputeStyles.
    std::map<std::pair<QString, float>, std::pair<THtBorderSide, bool>> borders_;
    std::vector<TMatch> matches_;
    // Declarations of the current element in the order they are applied, pointing into the sheets
    // listed in matches_.
    std::vector<const TCssDeclaration*> decls_;
    TCSSStyleSheet hints_;
};

// Layout and fonts work with whole pixels while the exact size is kept for inheritance, so
// rounding does not add up through nested elements: 10pt is 13.33 and gives 13 here.
int TBaseElementStyle::FontSize() const { return int(std::nearbyint(FontSizePx)); }

TTextStyle TBaseElementStyle::TextStyle() const
{
    // The style itself stores a numeric weight; from 600 on it counts as bold.
    TTextStyle s = Decorations;
    if (FontWeight >= 600)
        s |= tsBold;
    if (Italic)
        s |= tsItalic;
    return s;
}

bool TBaseElementStyle::BackgroundPresent() const
{
    // A colour that is fully transparent paints nothing and counts as absent.
    return (Background.HasColor && AlphaOf(Background.Color) != 0) || Background.Gradient != THtGradientKind::None;
}

bool TBaseElementStyle::IsBlockLevel() const { return IsBlockDisplay(Display); }

QFont TBaseElementStyle::Font() const
{
    QFont f;
    f.setFamilies(HtMapFontFamilies(FontFamily));
    // Qt refuses a pixel size of 0 or less, which "font-size: 0" would give, hence the lower bound
    // of 1.
    f.setPixelSize(std::max(1, FontSize()));
    f.setWeight(QFont::Weight(std::clamp(FontWeight, 1, 1000)));
    f.setItalic(Italic);
    f.setUnderline(Decorations & tsUnderline);
    f.setStrikeOut(Decorations & tsStrikeOut);
    f.setKerning(true);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Reads a CSS length into pixels. fontSize is the base for em, ex and ch, percentBase the one for
// percentages; callers without a base pass 0. Returns false and leaves pixels unchanged for empty
// text, an unknown unit or a word that does not start with a number, such as "auto".
bool HtParseLength(QStringView text, float fontSize, float percentBase, float& pixels)
{
    const QString t = text.trimmed().toString().toLower();
    if (t.isEmpty())
        return false;
    qsizetype i = 0;
    while (i < t.size() && (t[i].isDigit() || t[i] == u'.' || t[i] == u'-' || t[i] == u'+' || t[i] == u'e')) {
        // An exponent only directly after digits ("1e3"), not the "e" of "em".
        if (t[i] == u'e' && (i + 1 >= t.size() || !(t[i + 1].isDigit() || t[i + 1] == u'-' || t[i + 1] == u'+')))
            break;
        ++i;
    }
    if (i == 0)
        return false;
    bool ok = false;
    const double n = t.left(i).toDouble(&ok);
    if (!ok || !std::isfinite(n))
        return false;
    // Absolute units follow the CSS ratio of 96 pixels to the inch: 12pt is 12 * 96 / 72 = 16. A
    // rem is always 16 pixels here, whatever size the root element has, and ex and ch are taken as
    // half the font size.
    const QStringView unit = QStringView(t).mid(i);
    double px = 0;
    if (unit.isEmpty()) {
        if (n != 0)
            return false; // only a zero may go without unit
        px = 0;
    } else if (unit == u"px")
        px = n;
    else if (unit == u"pt")
        px = n * 96.0 / 72.0;
    else if (unit == u"pc")
        px = n * 16.0;
    else if (unit == u"in")
        px = n * 96.0;
    else if (unit == u"cm")
        px = n * 96.0 / 2.54;
    else if (unit == u"mm")
        px = n * 96.0 / 25.4;
    else if (unit == u"q")
        px = n * 96.0 / 101.6;
    else if (unit == u"em")
        px = n * fontSize;
    else if (unit == u"rem")
        px = n * 16.0;
    else if (unit == u"ex" || unit == u"ch")
        px = n * fontSize / 2;
    else if (unit == u"%")
        px = n * percentBase / 100.0;
    else
        return false;
    if (!std::isfinite(px))
        return false;
    // Bounded so that sums of several lengths in later calculations stay within reasonable range.
    pixels = float(std::clamp(px, -1e6, 1e6));
    return true;
}

// Styles the whole tree below root, which must not be null. Run it again after changing nodes,
// attributes or rules, as the stored styles and prepared texts do not follow such changes by
// themselves.
void HtComputeStyles(THtNode* root, const TCssRules* authorRules)
{
    THtCascade cascade(authorRules);
    cascade.Run(root);
}
