/*
 * Finds where a caret may stop in a text and where words begin and end. Grapheme stops come from a
 * forward scan that classes each code point by a range table and compares neighbouring classes;
 * stepping back repeats that scan from the start of the text. The word functions each set up a Qt
 * boundary finder and use its start-of-item reason to tell words from the gaps between them.
 */
#include "platform/richtext/HtTextBoundary.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace {

enum THtBreakClass : uint8_t {
    bcCR, bcLF, bcControl, bcExtend, bcZWJ, bcRI, bcPrepend, bcSpacingMark,
    bcL, bcV, bcT, bcLV, bcLVT, bcExtPict, bcOther
};

struct THtCodeRange {
    char32_t first, last;
    uint8_t cls;
};

#include "platform/richtext/HtGraphemeTable.inc"

// Finds the first range that starts after c, so that just the range before it can hold c. This
// needs the table in ascending order without overlaps. A code point in a gap between ranges is
// bcOther.
THtBreakClass ClassOf(char32_t c)
{
    const auto it = std::upper_bound(std::begin(kBreakClasses), std::end(kBreakClasses), c,
                                     [](char32_t v, const THtCodeRange& r) { return v < r.first; });
    if (it != std::begin(kBreakClasses) && c <= (it - 1)->last)
        return THtBreakClass((it - 1)->cls);
    return bcOther;
}

// The code point at i and its length in UTF-16 units.
std::pair<char32_t, int> CodePointAt(const QString& text, int i)
{
    // A surrogate without its partner counts as one unit with its own value, so a walk over
    // malformed text still advances.
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text[i + 1]), 2};
    return {c.unicode(), 1};
}

bool IsControl(THtBreakClass c) { return c == bcCR || c == bcLF || c == bcControl; }

// The extended grapheme cluster boundaries of Unicode's text segmentation
// rules (GB3 to GB13, GB999) after offset: the first one.
int NextBoundary(const QString& text, int offset)
{
    const int n = int(text.size());
    if (offset >= n)
        return n;
    auto [cp, len] = CodePointAt(text, offset);
    THtBreakClass prev = ClassOf(cp);
    int i = offset + len;
    // GB11: an emoji, extenders, a joiner; GB12/13: regional indicators in pairs.
    bool pictSeq = prev == bcExtPict;
    // Four regional indicators make two flags: the second joins at count 1, the third meets count
    // 2 and starts a new cluster.
    int riCount = prev == bcRI ? 1 : 0;
    while (i < n) {
        const auto [c, l] = CodePointAt(text, i);
        const THtBreakClass cur = ClassOf(c);
        bool join;
        if (prev == bcCR && cur == bcLF)
            join = true;
        else if (IsControl(prev) || IsControl(cur))
            join = false;
        else if (prev == bcL && (cur == bcL || cur == bcV || cur == bcLV || cur == bcLVT))
            join = true;
        else if ((prev == bcLV || prev == bcV) && (cur == bcV || cur == bcT))
            join = true;
        else if ((prev == bcLVT || prev == bcT) && cur == bcT)
            join = true;
        else if (cur == bcExtend || cur == bcZWJ || cur == bcSpacingMark || prev == bcPrepend)
            join = true;
        else if (prev == bcZWJ && cur == bcExtPict && pictSeq)
            join = true;
        else if (prev == bcRI && cur == bcRI)
            join = riCount % 2 == 1;
        else
            join = false;
        if (!join)
            return i;
        if (cur == bcExtPict)
            pictSeq = true;
        else if (!(pictSeq && (cur == bcExtend || cur == bcZWJ)))
            pictSeq = false;
        // An extender or second joiner after a joiner ends the emoji run, as the joiner must stand
        // directly before the next emoji. This needs prev to be still the class before cur.
        if (pictSeq && prev == bcZWJ && cur != bcExtPict)
            pictSeq = false;
        riCount = cur == bcRI ? riCount + 1 : 0;
        prev = cur;
        i += l;
    }
    return n;
}

} // namespace

int HtNextGrapheme(const QString& text, int offset) { return NextBoundary(text, std::max(0, offset)); }

int HtPrevGrapheme(const QString& text, int offset)
{
    // Boundaries depend on what comes before (emoji and flag sequences), so
    // the text is walked from its start.
    int last = 0;
    // An offset inside a cluster gives that cluster's start. For "ab" and offset 2, the stop at 1
    // is kept and the one at 2 ends the loop.
    for (int at = 0; at < offset && at < text.size();) {
        const int next = NextBoundary(text, at);
        if (next >= offset)
            break;
        last = at = next;
    }
    return last;
}

int HtNextWordStart(const QString& text, int offset)
{
    QTextBoundaryFinder f(QTextBoundaryFinder::Word, text);
    f.setPosition(std::max(0, offset));
    // The finder moves before it tests, so a word starting at offset itself is skipped. In "one
    // two" from 0, the stop at 3 just ends a word and 4 is returned.
    for (qsizetype b = f.toNextBoundary(); b >= 0; b = f.toNextBoundary())
        if (f.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
            return int(b);
    return int(text.size());
}

int HtPrevWordStart(const QString& text, int offset)
{
    QTextBoundaryFinder f(QTextBoundaryFinder::Word, text);
    f.setPosition(std::min<qsizetype>(offset, text.size()));
    for (qsizetype b = f.toPreviousBoundary(); b >= 0; b = f.toPreviousBoundary())
        if (f.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
            return int(b);
    return 0;
}

// An offset just behind a word still gives that word: in "one two", offset 3 steps back to 0 and
// yields 0 to 3.
std::pair<int, int> HtWordAt(const QString& text, int offset)
{
    QTextBoundaryFinder f(QTextBoundaryFinder::Word, text);
    offset = std::clamp<int>(offset, 0, int(text.size()));
    f.setPosition(offset);
    int start = offset, end = offset;
    if (!(f.boundaryReasons() & QTextBoundaryFinder::StartOfItem) || f.isAtBoundary() == false) {
        const qsizetype b = f.toPreviousBoundary();
        start = b < 0 ? 0 : int(b);
    }
    f.setPosition(start);
    if (!(f.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
        return {offset, offset};
    const qsizetype e = f.toNextBoundary();
    end = e < 0 ? int(text.size()) : int(e);
    return {start, end};
}
