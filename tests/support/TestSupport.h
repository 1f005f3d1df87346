/*
 * PrintTo gives GoogleTest readable text for Qt strings, points and rectangles in failure
 * messages, and Near compares numbers, points and rectangles within a tolerance, the latter two
 * through the overload for doubles.
 */
#pragma once
// Small helpers shared by the test programs.
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cmath>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QPointF& p, std::ostream* os) { *os << '(' << p.x() << ", " << p.y() << ')'; }
inline void PrintTo(const QRectF& r, std::ostream* os)
{
    *os << '(' << r.left() << ", " << r.top() << ", " << r.right() << ", " << r.bottom() << ')';
}

// A difference of exactly eps still passes; a NaN on either side gives false.
inline bool Near(double a, double b, double eps = 1e-4) { return std::fabs(a - b) <= eps; }
inline bool Near(const QPointF& a, const QPointF& b, double eps = 1e-4)
{
    return Near(a.x(), b.x(), eps) && Near(a.y(), b.y(), eps);
}
inline bool Near(const QRectF& a, const QRectF& b, double eps = 1e-4)
{
    // Edges are compared, so widths may differ by up to twice eps.
    return Near(a.left(), b.left(), eps) && Near(a.top(), b.top(), eps) && Near(a.right(), b.right(), eps)
        && Near(a.bottom(), b.bottom(), eps);
}
