// Text forms of numbers. Writers work on the exact decimal
// expansion of the value, so rounding is decided on the true value and never
// by the C library or the user's locale.
#include "model/ValueHelpers.h"

#include <QByteArray>
#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

// A finite value as 0.Digits x 10^Exp; Digits has neither leading nor
// trailing zeros and is empty for zero.
struct TDecimal {
    bool Negative = false;
    std::string Digits;
    int Exp = 0;
};

// The exact decimal expansion of a single widened to double. A single has at
// most 112 significant decimal digits, so 120 digits are exact.
TDecimal ExactDecimal(double v)
{
    TDecimal d;
    d.Negative = std::signbit(v);
    if (v == 0)
        return d;
    char buf[160];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 120);
    const std::string s(buf, r.ptr); // "d.ddd...e+XX"
    const size_t e = s.find('e');
    d.Digits = s.substr(0, 1) + s.substr(2, e - 2);
    d.Exp = std::stoi(s.substr(e + 1)) + 1;
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
    return d;
}

// Keeps `keep` significant digits, rounding halves away from zero (the
// expansion is exact, so a 5 in the first dropped place means at least half).
void RoundDigits(TDecimal& d, int keep)
{
    if (keep < 0) {
        d.Digits.clear();
        return;
    }
    if (size_t(keep) >= d.Digits.size())
        return;
    const bool up = d.Digits[size_t(keep)] >= '5';
    d.Digits.resize(size_t(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.Digits[size_t(i)] == '9') {
            d.Digits[size_t(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.Digits.insert(d.Digits.begin(), '1');
            ++d.Exp;
        } else {
            ++d.Digits[size_t(i)];
        }
    }
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
}

char DigitAt(const TDecimal& d, int i) { return (i >= 0 && size_t(i) < d.Digits.size()) ? d.Digits[size_t(i)] : '0'; }

// Plain decimal text with exactly `decimals` decimals.
std::string FixedText(const TDecimal& d, int decimals)
{
    std::string s;
    if (d.Negative && !d.Digits.empty())
        s += '-';
    if (d.Exp <= 0)
        s += '0';
    else
        for (int i = 0; i < d.Exp; ++i)
            s += DigitAt(d, i);
    if (decimals > 0) {
        s += '.';
        for (int i = 0; i < decimals; ++i)
            s += DigitAt(d, d.Exp + i);
    }
    return s;
}

QString Latin1(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

// The decimal separator of the user's locale (the C library's LC_NUMERIC).
QString UserDecimalSeparator()
{
    const lconv* lc = std::localeconv();
    QString sep = (lc && lc->decimal_point) ? QString::fromLocal8Bit(lc->decimal_point) : QString();
    return sep.isEmpty() ? QStringLiteral(".") : sep;
}

} // namespace

QString FloatToSvgStr(int Decimals, float Value)
{
    if (!std::isfinite(Value))
        return QStringLiteral("0");
    // The pattern is the first Decimals + 2 characters of "0.0000".
    const int decimals = std::clamp(Decimals, 0, 4);
    TDecimal d = ExactDecimal(double(Value));
    RoundDigits(d, d.Exp + decimals);
    std::string s = FixedText(d, decimals);
    if (decimals > 0) {
        while (s.size() >= 2 && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    return Latin1(s);
}

QString PathNumberToStr(float Value)
{
    if (!std::isfinite(Value) || std::fabs(double(Value)) < 0.0001)
        return QStringLiteral("0");
    TDecimal d = ExactDecimal(double(Value));
    RoundDigits(d, 15);
    std::string s = d.Negative ? "-" : "";
    const int n = int(d.Digits.size());
    if (d.Exp > 15) {
        // General format: exponent form past 15 integer digits.
        s += d.Digits[0];
        if (n > 1)
            s += '.' + d.Digits.substr(1);
        s += 'E' + std::to_string(d.Exp - 1);
    } else if (d.Exp <= 0) {
        s += "0." + std::string(size_t(-d.Exp), '0') + d.Digits;
    } else {
        for (int i = 0; i < d.Exp; ++i)
            s += DigitAt(d, i);
        if (n > d.Exp)
            s += '.' + d.Digits.substr(size_t(d.Exp));
    }
    return Latin1(s);
}

float StrToFloatLenient(const QString& Text, float Default)
{
    const QString sep = UserDecimalSeparator();
    QString filtered;
    filtered.reserve(Text.size());
    for (const QChar ch : Text) {
        const char16_t u = ch.unicode();
        if ((u >= '0' && u <= '9') || u == '-')
            filtered += ch;
        else if (u == ',' || u == '.' || (sep.size() == 1 && ch == sep[0]))
            filtered += sep;
    }
    if (filtered.isEmpty())
        return Default;
    // The locale's rules for a plain number: sign, digits, one separator.
    // After filtering only the separator differs from the C form.
    if (sep != QLatin1String("."))
        filtered.replace(sep, QStringLiteral("."));
    const QByteArray a = filtered.toLatin1();
    double v = 0;
    const auto r = std::from_chars(a.constData(), a.constData() + a.size(), v);
    if (r.ec != std::errc() || r.ptr != a.constData() + a.size())
        return Default;
    if (!(std::fabs(v) <= double(std::numeric_limits<float>::max())))
        return Default;
    return float(v);
}
