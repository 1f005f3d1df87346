#pragma once
// Pointer cursors named by number: the framework's own (zero and below) and
// the application's (1000 and above), mapped to the window system's cursors
// by whoever shows the control tree.
#include <cstdint>

using TCursor = int32_t;

constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;
