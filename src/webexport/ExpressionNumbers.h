#pragma once
// Numbers of the expression evaluator: their text forms and readings, and
// the checks that keep float and integer arithmetic defined. Nothing here
// depends on the user's locale: the decimal separator is always ".".
#include <QString>
#include <cstdint>
#include <optional>

// At most 15 significant digits, no trailing zeros. Plain for
// 0.00001 <= |value| with at most 15 integer digits ("1234.5", "0.00001"),
// otherwise with an exponent ("1E15", "1.5E-7"). Zero (also -0) is "0".
// NaN raises EInvalidOp, an infinity EOverflow.
QString GeneralNumberText(double value);

// Optional blanks, an optional sign, then decimal digits or a hexadecimal
// number after "$", "x" or "0x" (FFFFFFFF is -1), to the end of the text and
// within 32 bits. Anything else answers nothing.
std::optional<int32_t> ReadIntegerText(const QString& text);

// Blanks around an optional sign, digits with at most one point, and an
// optional exponent with a sign: "2.5", " -1e+3 ". Anything else, and a value
// beyond the double range, answers nothing; a value too small for a double
// is 0.
std::optional<double> ReadFloatText(const QString& text);

// NaN raises EInvalidOp, an infinity EOverflow; anything else is returned.
double CheckedFloat(double value);

// Truncated (rounded with halves to even) toward an integer and cut to its
// low 32 bits. Raises EInvalidOp unless the value is finite and below 2^63
// in magnitude.
int32_t TruncToInteger(double value);
int32_t RoundToInteger(double value);

// 32-bit two's complement arithmetic without undefined behaviour.
inline int32_t WrapInteger(uint32_t value) { return static_cast<int32_t>(value); }
inline int32_t AddWrapped(int32_t a, int32_t b) { return WrapInteger(uint32_t(a) + uint32_t(b)); }
inline int32_t SubWrapped(int32_t a, int32_t b) { return WrapInteger(uint32_t(a) - uint32_t(b)); }
inline int32_t MulWrapped(int32_t a, int32_t b) { return WrapInteger(uint32_t(a) * uint32_t(b)); }
inline int32_t NegWrapped(int32_t a) { return WrapInteger(0u - uint32_t(a)); }
