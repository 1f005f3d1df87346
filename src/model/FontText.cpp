// Font names in CSS: the font-stack table and the quoting rules
// for font-family lists.
#include "model/ValueHelpers.h"

#include <iterator>

namespace {

// Name is compared with a whole font name, ignoring case. Stack is a comma-separated list without
// quotes, even round names that contain spaces.
struct TFontStack {
    const char* Name;
    const char* Stack;
};

// The table, in its order (a lookup takes the first matching row).
constexpr TFontStack FontStacks[] = {
    {"Arial", "Arial, Helvetica, sans-serif"},
    {"Arial Black", "Arial Black, Gadget, sans-serif"},
    {"Avant Garde", "Avant Garde, Arial, sans-serif"},
    {"Baskerville", "Baskerville, Baskerville Old Face, Garamond, Times New Roman, serif"},
    {"Book Antiqua", "Book Antiqua, Palatino, serif"},
    {"Brush Script MT", "Brush Script MT, cursive"},
    {"Calibri", "Calibri, Candara, Segoe, Segoe UI, Optima, Arial, sans-serif"},
    {"Cambria", "Cambria, Georgia, serif"},
    {"Candara", "Candara, Calibri, Segoe, Segoe UI, Optima, Arial, sans-serif"},
    {"Consolas", "Consolas, monaco, monospace"},
    {"Copperplate", "Copperplate, Copperplate Gothic Light, fantasy"},
    {"Courier", "Courier, monospace"},
    {"Courier New", "Courier New, Courier, monospace"},
    {"Comic Sans MS", "Comic Sans MS, cursive, sans-serif"},
    {"Garamond", "Garamond, Baskerville, Baskerville Old Face, Hoefler Text, Times New Roman, serif"},
    {"Georgia", "Georgia, serif"},
    {"Geneva", "Geneva, Verdana, sans-serif"},
    {"Helvetica", "Helvetica, Helvetica Light, Roboto, Arial, sans-serif"},
    {"Impact", "Impact, Charcoal, sans-serif"},
    {"Lucida Bright", "Lucida Bright, Georgia, serif"},
    {"Lucida Console", "Lucida Console, Monaco, monospace"},
    {"Lucida Sans", "Lucida Sans, Helvetica, Arial, sans-serif"},
    {"Lucida Sans Unicode", "Lucida Sans Unicode, Helvetica, Arial, sans-serif"},
    {"JetBrains Mono", "JetBrains Mono, Noto Color Emoji, monospace"},
    {"JetBrains Mono Light", "JetBrains Mono Light, Noto Color Emoji, monospace"},
    {"MS Sans Serif", "MS Sans Serif, Geneva, sans-serif"},
    {"MS Serif", "MS Serif, New York, serif"},
    {"Optima", "Optima, Segoe, Segoe UI, Candara, Calibri, Arial, sans-serif"},
    {"Palatino", "Palatino, Palatino Linotype, Palatino LT STD, Book Antiqua, Georgia, serif"},
    {"Palatino Linotype", "Palatino Linotype, Book Antiqua, Palatino,serif"},
    {"Tahoma", "Tahoma, Geneva, Verdana, sans-serif"},
    {"Times New Roman", "Times New Roman, Times, Georgia, serif"},
    {"Times", "Times,Times New Roman, Georgia, serif"},
    {"Trebuchet MS", "Trebuchet MS, Helvetica, sans-serif"},
    {"Segoe UI", "Segoe UI, Tahoma, Verdana, Arial, sans-serif"},
    {"Segoe UI Semibold", "Segoe UI Semibold, Tahoma, Verdana, Arial, sans-serif"},
    {"Segoe Script", "Segoe Script, Synthetica"},
    {"Verdana", "Verdana, Geneva, sans-serif"},
    {"Wingdings", "Wingdings, Tidbits"},
};
// Adding or removing a row means changing this number as well.
static_assert(std::size(FontStacks) == 39, "the font-stack table has 39 rows");

} // namespace

// A name without a row comes back unchanged. The answer is unquoted: "courier new" gives "Courier
// New, Courier, monospace", which QuoteFontFamilyList would turn into "'Courier
// New',Courier,monospace".
QString GetCSSFontFamily(const QString& FontName)
{
    for (const TFontStack& row : FontStacks)
        if (FontName.compare(QLatin1String(row.Name), Qt::CaseInsensitive) == 0)
            return QLatin1String(row.Stack);
    return FontName;
}

// Lists the table in its own order as "Name=Stack" lines, for instance "Georgia=Georgia, serif".
QStringList FontStackRows()
{
    QStringList rows;
    for (const TFontStack& row : FontStacks)
        rows.append(QLatin1String(row.Name) + QLatin1Char('=') + QLatin1String(row.Stack));
    return rows;
}

// Drops the characters that could end a CSS declaration or block, open a tag, close a
// double-quoted value or begin an escape. Commas, spaces and apostrophes pass, so lists and
// single-quoted names keep their form. Applied after QuoteFontFamilyList, it would strip the
// double quotes which that method puts round some names.
QString CssSafeFontList(const QString& fonts)
{
    QString out;
    out.reserve(fonts.size());
    for (QChar ch : fonts) {
        // Control characters: C0, DEL and C1 (Unicode category Cc).
        if (ch.category() == QChar::Other_Control || ch == u';' || ch == u'{' || ch == u'}' || ch == u'<'
            || ch == u'>' || ch == u'"' || ch == u'\\')
            continue;
        out += ch;
    }
    return out;
}

QString QuoteFontFamilyList(const QString& List)
{
    // A list that begins with an apostrophe is taken as quoted already and returned untouched.
    if (List.startsWith(QLatin1Char('\'')))
        return List;
    QString result;
    QString rest = List;
    while (!rest.isEmpty()) {
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        QString item;
        if (comma >= 0) {
            item = TrimControls(rest.left(comma));
            rest = rest.mid(comma + 1);
        } else {
            item = TrimControls(rest);
            rest.clear();
        }
        // An empty item is skipped along with its comma, so "Arial,,Times" becomes "Arial,Times".
        if (item.isEmpty())
            continue;
        const QChar first = item.front(), last = item.back();
        // The length test keeps a lone quote character from counting as both the opening and the
        // closing quote.
        const bool quoted = item.size() >= 2 && first == last
            && (first == QLatin1Char('"') || first == QLatin1Char('\''));
        // Only names with a space get quotes; a single word such as serif must stay bare, because
        // CSS would read a quoted generic family as a font name. Double quotes are used when the
        // name itself contains an apostrophe, which would end a single-quoted string early.
        if (!item.contains(QLatin1Char(' ')) || quoted)
            result += item;
        else if (!item.contains(QLatin1Char('\'')))
            result += QLatin1Char('\'') + item + QLatin1Char('\'');
        else
            result += QLatin1Char('"') + item + QLatin1Char('"');
        if (comma >= 0)
            result += QLatin1Char(',');
    }
    return result;
}

QString FirstFontFamily(const QString& List)
{
    QString result;
    for (const QChar ch : List) {
        // Apostrophes and commas ahead of the name are skipped, and the first one after it ends
        // it: "'Segoe UI', Tahoma" gives "Segoe UI". Spaces are copied as they come, and a list
        // without a name gives an empty result.
        if (ch == QLatin1Char('\'') || ch == QLatin1Char(',')) {
            if (!result.isEmpty())
                break;
            continue;
        }
        result += ch;
    }
    return result;
}

// Cuts characters up to and including the space (U+0000 to U+0020) from both ends and leaves inner
// ones alone. A no-break space is kept, unlike with QString::trimmed. For text made up of such
// characters, b reaches e and the result is empty, which QuoteFontFamilyList relies on to skip
// blank items.
QString TrimControls(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= ' ')
        ++b;
    while (e > b && s[e - 1].unicode() <= ' ')
        --e;
    return s.mid(b, e - b);
}
