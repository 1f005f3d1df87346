#pragma once
// Basic value types of the framework layer: colours, float comparison and the
// rectangle rules that the document model relies on.
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <cmath>
#include <cstdint>

// A colour: alpha in the top byte, then red, green, blue.
using TAlphaColor = uint32_t;

namespace TAlphaColors {
constexpr TAlphaColor Null = 0x00000000u;
constexpr TAlphaColor Black = 0xFF000000u;
constexpr TAlphaColor White = 0xFFFFFFFFu;
constexpr TAlphaColor Red = 0xFFFF0000u;
constexpr TAlphaColor Lime = 0xFF00FF00u;
constexpr TAlphaColor Blue = 0xFF0000FFu;
constexpr TAlphaColor Null_White = 0x00FFFFFFu;
} // namespace TAlphaColors

inline uint8_t AlphaOf(TAlphaColor c) { return uint8_t(c >> 24); }
inline uint8_t RedOf(TAlphaColor c) { return uint8_t(c >> 16); }
inline uint8_t GreenOf(TAlphaColor c) { return uint8_t(c >> 8); }
inline uint8_t BlueOf(TAlphaColor c) { return uint8_t(c); }

// Single-precision "same value": equal when they differ by at most
// max(0.0001 x the smaller magnitude, 0.0001).
inline bool SameValue(float a, float b)
{
    const float eps = std::max(std::min(std::fabs(a), std::fabs(b)) * 0.0001f, 0.0001f);
    return std::fabs(a - b) <= eps;
}
inline bool SameValueD(double a, double b)
{
    const double eps = std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-16, 1e-16);
    return std::fabs(a - b) <= eps;
}
// The fine test of points, rectangles and sizes.
inline bool SameFine(double a, double b)
{
    double eps = std::min(std::fabs(a), std::fabs(b)) * 1.25e-6;
    if (eps == 0)
        eps = 6.25e-37;
    return std::fabs(a - b) <= eps;
}
inline bool SamePoint(const QPointF& a, const QPointF& b) { return SameFine(a.x(), b.x()) && SameFine(a.y(), b.y()); }
inline bool SameRect(const QRectF& a, const QRectF& b)
{
    return SameFine(a.left(), b.left()) && SameFine(a.top(), b.top()) && SameFine(a.right(), b.right())
        && SameFine(a.bottom(), b.bottom());
}

// Rectangles are (left, top, right, bottom) as in the document formats; a
// rectangle is empty when it has no area (right <= left or bottom <= top).
inline QRectF RectFromLTRB(double l, double t, double r, double b) { return QRectF(QPointF(l, t), QPointF(r, b)); }
inline bool RectIsEmpty(const QRectF& r) { return !(r.right() > r.left()) || !(r.bottom() > r.top()); }

// Union as the model uses it: the first rectangle is kept and grown by the
// second only when the second is not empty.
inline QRectF UnionRect(const QRectF& a, const QRectF& b)
{
    if (RectIsEmpty(b))
        return a;
    return RectFromLTRB(std::min(a.left(), b.left()), std::min(a.top(), b.top()), std::max(a.right(), b.right()),
                        std::max(a.bottom(), b.bottom()));
}

inline QRectF InflateRect(const QRectF& r, double dx, double dy) { return r.adjusted(-dx, -dy, dx, dy); }
inline QPointF RectCenter(const QRectF& r) { return QPointF((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2); }

// A whole number of floating value V made safe to convert: beyond the int
// range it saturates, NaN gives 0 (a plain conversion would be undefined).
inline int SaturateToInt(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return int(v);
}
// Halves to even, as every rounding to a whole number in the document model;
// saturating.
inline int RoundEven(double v) { return SaturateToInt(std::nearbyint(v)); }
// Towards zero, saturating.
inline int TruncToInt(double v) { return SaturateToInt(std::trunc(v)); }

inline double DegToRad(double d) { return d * M_PI / 180.0; }
inline double RadToDeg(double r) { return r * 180.0 / M_PI; }

// Alignment of a control in its parent's client area.
enum class TAlignLayout { None, Top, Left, Right, Bottom, Client, Center, Contents };

// Corners of a rounded rectangle.
enum TCorner : uint8_t { CornerTopLeft = 1, CornerTopRight = 2, CornerBottomLeft = 4, CornerBottomRight = 8 };
using TCorners = uint8_t;
constexpr TCorners AllCorners = CornerTopLeft | CornerTopRight | CornerBottomLeft | CornerBottomRight;
enum class TCornerType { Round, Bevel, InnerRound, InnerLine };

// Sides of a rectangle (for partial outlines).
enum TSide : uint8_t { SideTop = 1, SideLeft = 2, SideBottom = 4, SideRight = 8 };
using TSides = uint8_t;
constexpr TSides AllSides = SideTop | SideLeft | SideBottom | SideRight;
