/*
 * Turns doubles into text, text into doubles or 32-bit integers, and doubles into 32-bit integers.
 * The two readers answer an empty optional for text they cannot use, whereas formatting and
 * narrowing raise an exception for a value they cannot represent. Integer text passes through
 * ReadDigits, which enforces a limit, and then WrapInteger; float text is first rebuilt as plain
 * ASCII and then converted by std::from_chars. No function keeps state between calls.
 */
#include "webexport/ExpressionNumbers.h"

#include "webexport/ExpressionErrors.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The digit's value in either letter case, or -1, which ReadDigits takes as the end of valid
// input.
int HexValue(char16_t c)
{
    if (IsDigit(c))
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Digits of base 10 or 16 from position i to the end, at least one, within
// maxValue.
std::optional<uint64_t> ReadDigits(const QString& text, qsizetype i, int base, uint64_t maxValue)
{
    // Without this, a lone sign or "$" would read as 0.
    if (i >= text.size())
        return std::nullopt;
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = base == 16 ? HexValue(text[i].unicode()) : (IsDigit(text[i].unicode()) ? text[i].unicode() - u'0' : -1);
        if (digit < 0)
            return std::nullopt;
        // Checking the limit after every digit keeps value within 32 bits before the next
        // multiplication, so the 64-bit sum cannot overflow however long the text is.
        value = value * uint64_t(base) + uint64_t(digit);
        if (value > maxValue)
            return std::nullopt;
    }
    return value;
}

} // namespace

QString GeneralNumberText(double value)
{
    // Must come first: to_chars writes NaN and infinities without an exponent, and the search for
    // "e" below relies on one.
    CheckedFloat(value);
    if (value == 0)
        return QStringLiteral("0");
    // 15 significant digits, rounded exactly: "d.dddddddddddddde+XX".
    char buffer[40];
    // The sign is removed here and put back later, so that the first character is always a digit.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
    const std::string scientific(buffer, result.ptr);
    const size_t e = scientific.find('e');
    // Skips the point: 1234.5 gives "1.23450000000000e+03", so digits becomes "12345" after
    // trimming and exponent is 3, which leads to "1234.5".
    std::string digits = scientific.substr(0, 1) + scientific.substr(2, e - 2);
    const int exponent = std::stoi(scientific.substr(e + 1));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string text = value < 0 ? "-" : "";
    // The exponent is the one after rounding: 999999999999999.9 rounds to 1.00000000000000e+15 and
    // so takes the "1E15" form.
    if (exponent >= -5 && exponent < 15) {
        if (exponent < 0) {
            // For 0.00012 the exponent is -4 and digits is "12", so three zeros follow the point.
            text += "0." + std::string(size_t(-exponent - 1), '0') + digits;
        } else {
            const size_t integerDigits = size_t(exponent) + 1;
            if (digits.size() <= integerDigits) {
                // Restores zeros trimmed above: 1500 has digits "15" and four integer digits, so
                // two zeros are added.
                text += digits + std::string(integerDigits - digits.size(), '0');
            } else {
                text += digits.substr(0, integerDigits) + '.' + digits.substr(integerDigits);
            }
        }
    } else {
        text += digits.substr(0, 1);
        if (digits.size() > 1)
            text += '.' + digits.substr(1);
        text += 'E' + std::to_string(exponent);
    }
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

std::optional<int32_t> ReadIntegerText(const QString& text)
{
    qsizetype i = 0;
    // Only spaces are skipped, and only in front; a trailing space makes ReadDigits fail.
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Answers a null character past the end, so the prefix tests can look ahead without bounds
    // checks.
    const auto at = [&](qsizetype k) { return k < text.size() ? text[k].unicode() : u'\0'; };
    uint32_t magnitude = 0;
    if (at(i) == u'$' || at(i) == u'x' || at(i) == u'X' || (at(i) == u'0' && (at(i + 1) == u'x' || at(i + 1) == u'X'))) {
        i += at(i) == u'0' ? 2 : 1;
        // The hexadecimal limit ignores the sign: "-$FFFFFFFF" negates the bit pattern of -1 and
        // gives 1.
        const auto value = ReadDigits(text, i, 16, 0xFFFFFFFFu);
        if (!value)
            return std::nullopt;
        magnitude = uint32_t(*value);
    } else {
        // The negative range reaches one further: "-2147483648" is read, "2147483648" is not.
        const auto value = ReadDigits(text, i, 10, negative ? 0x80000000u : 0x7FFFFFFFu);
        if (!value)
            return std::nullopt;
        magnitude = uint32_t(*value);
    }
    // Negating as unsigned keeps a magnitude of 0x80000000 defined; it becomes the smallest
    // integer.
    return WrapInteger(negative ? 0u - magnitude : magnitude);
}

std::optional<double> ReadFloatText(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every code unit up to 32 counts as blank here, so tabs and line breaks are trimmed too.
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    // The text is checked here, so that from_chars never sees what it reads
    // differently ("inf", "nan", hex floats, a leading "+").
    std::string ascii;
    qsizetype i = begin;
    const auto at = [&](qsizetype k) { return k < end ? text[k].unicode() : u'\0'; };
    if (at(i) == u'-' || at(i) == u'+') {
        if (at(i) == u'-')
            ascii += '-';
        ++i;
    }
    int mantissaDigits = 0;
    int firstSignificant = -1; // decimal exponent of the first non-zero digit, for telling underflow from overflow
    int integerDigits = 0;
    bool point = false;
    for (; IsDigit(at(i)) || (at(i) == u'.' && !point); ++i) {
        if (at(i) == u'.') {
            point = true;
            ascii += '.';
            continue;
        }
        if (!point)
            ++integerDigits;
        // Counts digits only, not the point: in "0.05" the first non-zero digit has index 2.
        if (firstSignificant < 0 && at(i) != u'0')
            firstSignificant = mantissaDigits;
        ++mantissaDigits;
        ascii += char(at(i));
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    // "1." and ".5" as "1.0" and "0.5".
    if (ascii.back() == '.')
        ascii += '0';
    // Inserts the zero just before the point, after any minus sign: "-.5" becomes "-0.5".
    if (integerDigits == 0)
        ascii.insert(ascii.size() - size_t(mantissaDigits) - 1, 1, '0');
    long long exponent = 0;
    if (at(i) == u'e' || at(i) == u'E') {
        ++i;
        bool negativeExponent = false;
        if (at(i) == u'-' || at(i) == u'+') {
            negativeExponent = at(i) == u'-';
            ++i;
        }
        if (!IsDigit(at(i)))
            return std::nullopt;
        // The cap stops exponent from overflowing while the remaining digits are still consumed.
        for (; IsDigit(at(i)); ++i)
            exponent = std::min(exponent * 10 + (at(i) - u'0'), 1000000000LL);
        if (negativeExponent)
            exponent = -exponent;
        ascii += 'e' + std::to_string(exponent);
    }
    if (i != end)
        return std::nullopt;
    // A zero mantissa is settled before conversion, so "0e999999" is 0 whatever its exponent.
    if (firstSignificant < 0)
        return ascii.front() == '-' ? -0.0 : 0.0;

    double value = 0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Decimal exponent of the first significant digit: below zero the
        // value is too small for a double, otherwise too large.
        if (exponent + integerDigits - firstSignificant < 0)
            return ascii.front() == '-' ? -0.0 : 0.0;
        return std::nullopt;
    }
    if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double CheckedFloat(double value)
{
    if (std::isnan(value))
        throw EInvalidOp();
    if (std::isinf(value))
        throw EOverflow();
    return value;
}

int32_t TruncToInteger(double value)
{
    // Casting a double outside the int64_t range is undefined, so the limit is tested before the
    // cast; -2^63 itself is refused as well.
    if (!std::isfinite(value) || std::fabs(value) >= 9223372036854775808.0)
        throw EInvalidOp();
    // 4294967297.5 truncates to 2^32 + 1, whose low 32 bits give 1.
    return WrapInteger(uint32_t(uint64_t(int64_t(value))));
}

// Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
int32_t RoundToInteger(double value) { return TruncToInteger(std::nearbyint(value)); }
