// Text forms of colours: upper-case hex digits, alpha in the
// top byte of a colour value.
#include "model/ValueHelpers.h"

#include <optional>

namespace {

void AppendHex2(QString& s, uint8_t v)
{
    static const char digits[] = "0123456789ABCDEF";
    s += QLatin1Char(digits[v >> 4]);
    s += QLatin1Char(digits[v & 15]);
}

// Gives 0 to 15 for a hex digit of either case and -1 for other characters, which TextToInt32 uses
// to reject the text.
int HexValue(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The run-time library's text-to-integer conversion as far as colours use it:
// leading blanks, an optional sign, then "$" and hex digits (at most 32 bits)
// or decimal digits (the 32-bit signed range); nothing may follow.
std::optional<uint32_t> TextToInt32(const QString& s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    if (i >= n)
        return std::nullopt;
    // 64 bits leave room for the one digit that passes the range, since the limit is tested after
    // each digit.
    uint64_t v = 0;
    if (s[i] == QLatin1Char('$')) {
        ++i;
        if (i >= n)
            return std::nullopt;
        for (; i < n; ++i) {
            const int h = HexValue(s[i].unicode());
            if (h < 0)
                return std::nullopt;
            v = v * 16 + uint64_t(h);
            if (v > 0xFFFFFFFFull)
                return std::nullopt;
        }
        // Negation wraps modulo 2^32, so "-$1" gives 0xFFFFFFFF.
        return negative ? uint32_t(0u - uint32_t(v)) : uint32_t(v);
    }
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + uint64_t(c - '0');
        // 2147483648 has to pass here because it is valid after a minus sign; without one, the
        // test below the loop rejects it.
        if (v > 0x80000000ull)
            return std::nullopt;
    }
    if (!negative && v > 0x7FFFFFFFull)
        return std::nullopt;
    return negative ? uint32_t(0u - uint32_t(v)) : uint32_t(v);
}

} // namespace

// The old top byte is masked off first: 0xFF102030 with Alpha 0x80 gives 0x80102030.
TAlphaColor MakeAlphaColor(TAlphaColor RGB, uint8_t Alpha) { return (TAlphaColor(Alpha) << 24) | (RGB & 0x00FFFFFFu); }

QString ColorToHtml(TAlphaColor Color, bool WithAlpha)
{
    QString s = QStringLiteral("#");
    // Alpha comes first and is left out at 255: 0x80102030 gives "#80102030" and 0xFF102030 gives
    // "#102030". HtmlToColor turns both back into the same value.
    if (WithAlpha && AlphaOf(Color) != 255)
        AppendHex2(s, AlphaOf(Color));
    AppendHex2(s, RedOf(Color));
    AppendHex2(s, GreenOf(Color));
    AppendHex2(s, BlueOf(Color));
    return s;
}

// Alpha goes last here, as CSS expects: 0x80102030 gives "#10203080". HtmlToColor would take the
// leading 10 of that as alpha.
QString ColorToCssHex(TAlphaColor Color)
{
    QString s = QStringLiteral("#");
    AppendHex2(s, RedOf(Color));
    AppendHex2(s, GreenOf(Color));
    AppendHex2(s, BlueOf(Color));
    if (AlphaOf(Color) != 255)
        AppendHex2(s, AlphaOf(Color));
    return s;
}

TAlphaColor HtmlToColor(const QString& Text)
{
    QString s = Text;
    const qsizetype hash = s.indexOf(QLatin1Char('#'));
    // Nine characters, "#" and eight digits, already include alpha; otherwise an opaque FF is put
    // in front, so "#102030" becomes "$FF102030". Text without "#" is converted as it stands, and
    // text that cannot be converted gives 0.
    if (hash >= 0)
        s.replace(hash, 1, s.size() == 9 ? QStringLiteral("$") : QStringLiteral("$FF"));
    return TextToInt32(s).value_or(0u);
}
