#pragma once
// Number forms of the player page's writers: at most 2 or 6 decimals through
// FloatToSvgStr (which caps at 4), and the default tolerance of the 0 and 1
// tests.
#include "model/ValueHelpers.h"

#include <cmath>

namespace WebNumberText {

inline QString F2(double v) { return FloatToSvgStr(2, float(v)); }
inline QString F6(double v) { return FloatToSvgStr(6, float(v)); }
inline bool IsZero(double v) { return std::fabs(v) <= 0.0001; }
inline bool IsOne(double v) { return std::fabs(v - 1) <= 0.0001; }

} // namespace WebNumberText
