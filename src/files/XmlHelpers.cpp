/*
 * Converts numbers, lists, points, rectangles and names between text and values. FloatToXML rounds
 * on a string of digits in FixedDigits, while the strict number readers go through ToAscii and
 * std::from_chars, so the user's locale plays no part; only FormatDecimal puts in the locale's
 * separator. Point lists, rectangles and float lists are first cut up by SplitValueList and then
 * read piece by piece. Unreadable input gives the caller's default or zero, not an error, and the
 * functions share no changing state.
 */
#include "files/XmlHelpers.h"

#include "model/ValueHelpers.h"

#include <QLocale>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// The decimal digits of |Value| rounded half away from zero to at most
// Decimals decimals and at most Significant significant digits (whichever
// keeps fewer), written with exactly Decimals decimals and a point. The
// rounding works on the exact binary value. Negative is set when the rounded
// value is below zero.
std::string FixedDigits(double value, int decimals, int significant, bool& negative)
{
    negative = false;
    char buf[512];
    // The largest double has 309 digits before the point, so with 60 decimals the text still fits
    // into the 512 bytes.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, 60);
    std::string text = res.ec == std::errc() ? std::string(buf, res.ptr) : std::string("0");
    const size_t dot = text.find('.');
    std::string digits = text.substr(0, dot);
    std::ptrdiff_t point = std::ptrdiff_t(digits.size());
    if (dot != std::string::npos)
        digits += text.substr(dot + 1);
    // The extra zeros keep both the digit at keep and the whole fraction inside the string, even
    // when the text has no decimals at all.
    digits.append(size_t(decimals) + 1, '0');

    const size_t first = digits.find_first_not_of('0');
    // keep is the index of the first digit to drop. For 123.456789 the decimals allow 3 + 4 = 7
    // digits and the significance 0 + 6 = 6, so keep is 6; the 7 found there rounds 123456 up to
    // 123457, which is written as 123.4570.
    std::ptrdiff_t keep = point + decimals;
    if (first != std::string::npos)
        keep = std::min(keep, std::ptrdiff_t(first) + significant);
    if (keep < std::ptrdiff_t(digits.size())) {
        const bool up = digits[size_t(keep)] >= '5';
        std::fill(digits.begin() + keep, digits.end(), '0');
        if (up) {
            // The carry runs left through the nines. When it passes the front, as for 999999.5
            // with 6 significant digits, a new leading 1 is inserted and the point moves along
            // with it, giving 1000000.
            std::ptrdiff_t i = keep - 1;
            while (i >= 0 && digits[size_t(i)] == '9')
                digits[size_t(i--)] = '0';
            if (i >= 0)
                ++digits[size_t(i)];
            else {
                digits.insert(digits.begin(), '1');
                ++point;
            }
        }
    }

    std::string integer = digits.substr(0, size_t(point));
    const size_t nonZero = integer.find_first_not_of('0');
    integer = nonZero == std::string::npos ? std::string("0") : integer.substr(nonZero);
    const std::string fraction = digits.substr(size_t(point), size_t(decimals));
    // The sign is decided on the rounded digits, so -0.00001 with 4 decimals comes out as 0.0000
    // and not as -0.0000.
    negative = value < 0 && digits.find_first_not_of('0') != std::string::npos;
    return decimals > 0 ? integer + '.' + fraction : integer;
}

bool IsBlankOrControl(QChar c) { return c.unicode() <= 0x20 || c.isSpace(); }

QString TrimBlanks(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && IsBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && IsBlankOrControl(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

// ASCII text for the number parsers; false when a character is not ASCII.
bool ToAscii(QStringView text, std::string& out)
{
    out.clear();
    out.reserve(size_t(text.size()));
    for (QChar c : text) {
        if (c.unicode() >= 128)
            return false;
        out += char(c.unicode());
    }
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A float from a complete decimal number in the C form; the text was checked
// by the caller. Values beyond the range of Single fail.
bool ParseFloatText(const std::string& text, float& result)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    // std::from_chars accepts a leading minus but no plus, so the plus is skipped here.
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0;
    const auto res = std::from_chars(begin, end, value, std::chars_format::general);
    // The range is checked before the cast because converting a double beyond float's range is
    // undefined; 1e39 is a valid double but fails here.
    if (res.ec != std::errc() || res.ptr != end || !std::isfinite(value)
        || std::fabs(value) > double(std::numeric_limits<float>::max()))
        return false;
    result = float(value);
    return true;
}

// Trims both ends and then demands that std::from_chars uses up the whole text, so "12px" and a
// number too large for T both give the default.
template <typename T> T ParseInteger(const QString& text, T defaultValue)
{
    std::string ascii;
    if (!ToAscii(TrimBlanks(text), ascii) || ascii.empty())
        return defaultValue;
    const char* begin = ascii.data();
    const char* end = begin + ascii.size();
    // The plus is skipped only when something other than a minus follows; "+-5" keeps its plus and
    // is therefore refused instead of being read as -5.
    if (*begin == '+' && end - begin > 1 && *(begin + 1) != '-')
        ++begin;
    T value{};
    const auto res = std::from_chars(begin, end, value, 10);
    return res.ec == std::errc() && res.ptr == end ? value : defaultValue;
}

bool StartsWithIgnoringCase(const QString& text, const char* prefix)
{
    return text.startsWith(QLatin1StringView(prefix), Qt::CaseInsensitive);
}

} // namespace

QString FloatToXML(float value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0.0000");
    bool negative = false;
    const std::string digits = FixedDigits(double(value), 4, 6, negative);
    return QString::fromLatin1((negative ? "-" : "") + digits);
}

QString FormatDecimal(int digits, float value)
{
    // The SVG form has the same rounding and trimming; only the decimal
    // separator differs.
    QString text = FloatToSvgStr(std::clamp(digits, 1, 4), value);
    const qsizetype dot = text.indexOf(u'.');
    if (dot >= 0)
        text.replace(dot, 1, QLocale().decimalPoint());
    return text;
}

QString FormatPixels(int digits, float value) { return FormatDecimal(digits, value) + QStringLiteral("px"); }

float XMLToFloat(const QString& text, float defaultValue)
{
    std::string s;
    // Only leading blanks are removed below, so "12.5 " with a blank at the end fails the final
    // length check and gives the default.
    if (!ToAscii(text, s))
        return defaultValue;
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n'))
        ++i;
    s.erase(0, i);
    // Every comma becomes a point, so "1,5e2" reads as 150, while "1,234.5" turns into a text with
    // two points and is refused.
    for (char& c : s)
        if (c == ',')
            c = '.';
    // sign, digits, one point, digits, optional exponent
    size_t p = 0, mantissaDigits = 0;
    // The form is checked by hand first because std::from_chars would also take words such as
    // "inf" and "nan".
    if (p < s.size() && (s[p] == '+' || s[p] == '-'))
        ++p;
    while (p < s.size() && IsDigit(s[p]))
        ++p, ++mantissaDigits;
    if (p < s.size() && s[p] == '.') {
        ++p;
        while (p < s.size() && IsDigit(s[p]))
            ++p, ++mantissaDigits;
    }
    // At least one digit is needed on either side of the point: ".5" and "5." pass, "-" and "." do
    // not.
    if (mantissaDigits == 0)
        return defaultValue;
    if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
        ++p;
        if (p < s.size() && (s[p] == '+' || s[p] == '-'))
            ++p;
        size_t exponentDigits = 0;
        while (p < s.size() && IsDigit(s[p]))
            ++p, ++exponentDigits;
        if (exponentDigits == 0)
            return defaultValue;
    }
    float result = 0;
    if (p != s.size() || !ParseFloatText(s, result))
        return defaultValue;
    return result;
}

int32_t XMLToInt(const QString& text, int32_t defaultValue) { return ParseInteger<int32_t>(text, defaultValue); }

int64_t XMLToInt64(const QString& text, int64_t defaultValue) { return ParseInteger<int64_t>(text, defaultValue); }

bool XMLToBool(const QString& text, bool defaultValue)
{
    if (text.isEmpty())
        return defaultValue;
    // The text is not trimmed, so a leading blank gives the default.
    switch (text[0].toUpper().unicode()) {
    case u'T':
    case u'Y':
    case u'1':
        return true;
    case u'F':
    case u'N':
    case u'0':
        return false;
    default:
        return defaultValue;
    }
}

const char* BoolToXML(bool value) { return value ? "true" : "false"; }

QString XMLEscape(const QString& text)
{
    // Control characters other than tab and line ends cannot stand in XML or HTML text.
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r')
            result += c;
    // The ampersand has to go first; replaced later, it would also hit the entities just written
    // and turn "&lt;" into "&amp;lt;".
    result.replace(u'&', QStringLiteral("&amp;"));
    result.replace(u'<', QStringLiteral("&lt;"));
    result.replace(u'>', QStringLiteral("&gt;"));
    result.replace(u'"', QStringLiteral("&quot;"));
    result.replace(u'\'', QStringLiteral("&apos;"));
    return result;
}

QStringList SplitValueList(const QString& text)
{
    static const QString separators = QStringLiteral("\t\n\r ,;");
    QStringList result;
    QString rest = TrimBlanks(text);
    // Null until the first separator outside parentheses is met. In "point(1,2) point(3,4)" the
    // commas lie at depth 1, so the blank is chosen and the list has two pieces.
    QChar inUse;
    int depth = 0;
    qsizetype i = 0;
    while (i < rest.size()) {
        const QChar c = rest[i];
        if (c == u'(')
            ++depth;
        else if (c == u')') {
            // This is how the callers that cut off an opening "rect(" find its end: the unmatched
            // ")" finishes the last piece, which is added even when empty, and the text behind it
            // is ignored.
            if (--depth < 0) {
                result.append(rest.left(i));
                return result;
            }
        } else if (depth == 0 && separators.contains(c) && (inUse.isNull() || c == inUse)) {
            inUse = c;
            result.append(rest.left(i));
            // Trimming the remainder makes a run of blanks count as one separator, and "1, 2"
            // gives "1" and "2". The scan restarts at 0, which is right because depth is 0 here.
            rest = TrimBlanks(QStringView(rest).sliced(i + 1));
            i = 0;
            continue;
        }
        ++i;
    }
    rest = TrimBlanks(rest);
    if (!rest.isEmpty())
        result.append(rest);
    return result;
}

QPointF ParsePoint(const QString& text)
{
    QStringView s(text);
    const bool pointForm = StartsWithIgnoringCase(text, "point(");
    if (pointForm)
        s = s.sliced(6);
    const qsizetype comma = s.indexOf(u',');
    if (comma < 0)
        return QPointF(0, 0);
    QStringView y = s.sliced(comma + 1);
    // Only the prefixed form looks for the closing parenthesis; when it is absent, y extends to
    // the end of the text.
    if (pointForm) {
        const qsizetype close = y.indexOf(u')');
        if (close >= 0)
            y = y.left(close);
    }
    return QPointF(StrToFloatLenient(s.left(comma).toString(), 0), StrToFloatLenient(y.toString(), 0));
}

QList<QPointF> ParsePointList(const QString& text)
{
    QList<QPointF> result;
    for (const QString& piece : SplitValueList(text))
        result.append(ParsePoint(piece));
    return result;
}

// Left, top, right and bottom of "rect(...)", each piece read by Parse; 0
// for missing pieces and for any other text.
template <typename T, typename F> std::array<T, 4> RectValues(const QString& text, F parse)
{
    std::array<T, 4> v{};
    if (StartsWithIgnoringCase(text, "rect(")) {
        // The 5 is the length of "rect(". Pieces after the fourth are ignored, and values without
        // a piece keep the zero from the initialisation.
        const QStringList pieces = SplitValueList(text.mid(5));
        for (qsizetype i = 0; i < 4 && i < pieces.size(); ++i)
            v[size_t(i)] = parse(pieces[i]);
    }
    return v;
}

QRectF ParseRectF(const QString& text)
{
    const auto v = RectValues<double>(text, [](const QString& s) { return StrToFloatLenient(s, 0); });
    // The values are two corners, not a position and a size: "rect(10,20,30,50)" is 20 wide and 30
    // high.
    return QRectF(QPointF(v[0], v[1]), QPointF(v[2], v[3]));
}

QRect ParseRect(const QString& text)
{
    const auto v = RectValues<int>(text, [](const QString& s) { return XMLToInt(s, 0); });
    QRect r;
    // setCoords stores the four values unchanged, but QRect counts its right and bottom edges as
    // inside, so left 0 and right 10 give a width of 11.
    r.setCoords(v[0], v[1], v[2], v[3]);
    return r;
}

QList<float> ParseFloatList(const QString& text)
{
    QList<float> result;
    for (const QString& piece : SplitValueList(text))
        result.append(StrToFloatLenient(piece, 0));
    return result;
}

QString MakeObjectName(const QString& source, const QString& defaultName)
{
    QString name;
    for (QChar c : source) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
            name += c;
        else if (((u >= '0' && u <= '9') || u == '_') && name.size() >= 2)
            name += c;
    }
    // The prefix is looked for after filtering, so it is also found when dropped characters stood
    // between its letters.
    if (StartsWithIgnoringCase(name, "zto"))
        name.remove(0, 3);
    // Removing the prefix can bring a digit to the front, as in "zto1abcd", so the first character
    // is checked again. The length test comes first and keeps name[0] from being read on an empty
    // name.
    if (name.size() <= 4 || (name[0].unicode() >= '0' && name[0].unicode() <= '9'))
        return defaultName;
    return name;
}
