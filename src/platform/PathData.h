#pragma once
// Path data as the vector graphics framework has it: a flat list of points,
// each a move-to, a line-to, one of the three points of a cubic curve, or an
// explicit close point. Shapes, lines, callouts and the file formats work on
// this list directly, so its exact content (not only its outline) matters:
// bounds include control points, closing is a point of its own, and the text
// form writes the points one by one.
#include "platform/Types.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <functional>
#include <vector>

enum class TPathPointKind { MoveTo, LineTo, CurveTo, Close };

struct TPathPoint {
    TPathPointKind Kind = TPathPointKind::MoveTo;
    QPointF Point;
    bool operator==(const TPathPoint&) const = default;
};

class TPathData {
public:
    TPathData() = default;
    // Copies take the points only: a copy does not notify the original's owner.
    TPathData(const TPathData& other) : points_(other.points_) {}
    // Assignment is Assign: it keeps this path's OnChanged and fires it.
    TPathData& operator=(const TPathData& other)
    {
        Assign(other);
        return *this;
    }
    bool operator==(const TPathData& other) const { return points_ == other.points_; }

    // --- building -------------------------------------------------------
    // "Current point" below is LastPoint(): the point of the last entry, or
    // (0, 0) for an empty path. After a close it is the figure's start.
    void MoveTo(QPointF p);
    void MoveToRel(QPointF d);
    void LineTo(QPointF p);
    void LineToRel(QPointF d);
    void HLineTo(double x);
    void VLineTo(double y);
    // A cubic curve from the current point: stored as three CurveTo points
    // (first control point, second control point, end point).
    void CurveTo(QPointF c1, QPointF c2, QPointF end);
    // Cubic whose first control point is the reflection of the previous
    // curve's second control point about the current point, when the path
    // ends with a curve; otherwise the current point itself.
    void SmoothCurveTo(QPointF c2, QPointF end);
    // Quadratic curve, stored as the equivalent cubic.
    void QuadCurveTo(QPointF c, QPointF end);
    // SVG elliptic arc from the current point (radii, x-axis rotation in
    // degrees, large-arc and sweep flags), stored as cubic curves. Follows the
    // SVG rules: an arc to the current point adds nothing, a zero radius makes
    // a line, radii too small for the end points are scaled up.
    void ArcTo(QPointF radius, double xAxisRotation, bool largeArc, bool sweep, QPointF end);
    // Appends a Close point whose Point is the start of the current figure
    // (the last move-to, or (0, 0) when there is none).
    void ClosePath();

    // Ellipse inscribed in the rectangle: a move-to at the left middle and
    // four curves clockwise on screen back to it, without a close point (the
    // framework's ellipse outline ends without one).
    void AddEllipse(const QRectF& r);
    // Rectangle with corner radii. With an x or y radius of 0 (within 0.0001):
    // a move-to at the top-left, three line-tos and a close point. Otherwise
    // the outline starts at (left, top + ry), runs clockwise on screen and
    // ends back there with a line-to and no close point; radii are limited to
    // half the width and height; the corners in `corners` take the corner
    // type, the others are square. Round corners are cubic curves whose
    // control points sit at half the radius from the corner (the framework's
    // form: the text begins "M<left>,<top+ry> C<left>,<top+ry/2> ..."); Bevel
    // is a straight cut, InnerRound a concave curve, InnerLine a square notch.
    void AddRectangle(const QRectF& r, float xRadius, float yRadius, TCorners corners = AllCorners,
                      TCornerType cornerType = TCornerType::Round);
    // Arc of the ellipse about `center` with radii `radius`, from startAngle
    // sweeping sweepAngle degrees (clockwise on screen, y down; negative
    // sweeps run the other way; sweeps are limited to +-360), as cubic curves
    // of at most 90 degrees each. The arc's start is joined by a line-to from
    // the current point; on an empty path, or right after a close point, it
    // begins with a move-to instead.
    void AddArc(QPointF center, QPointF radius, float startAngle, float sweepAngle);
    // Appends all points of another path.
    void AddPath(const TPathData& other);

    // --- access ---------------------------------------------------------
    void Clear();
    bool IsEmpty() const { return points_.empty(); }
    int Count() const { return int(points_.size()); }
    const TPathPoint& Point(int i) const { return points_.at(size_t(i)); }
    // Direct access to the list; whoever changes it calls Changed() after.
    std::vector<TPathPoint>& Points() { return points_; }
    const std::vector<TPathPoint>& Points() const { return points_; }
    QPointF LastPoint() const { return points_.empty() ? QPointF(0, 0) : points_.back().Point; }
    // Takes the other path's points; this path keeps its own OnChanged.
    void Assign(const TPathData& other);

    // --- geometry -------------------------------------------------------
    // Bounds of all points, control points included; (0, 0, 0, 0) when empty.
    QRectF GetBounds() const;
    // Replaces every curve by line-tos, in place. A curve gets about one
    // segment per `flatness` pixels of its length (flatness never below 0.05,
    // at most 10000 segments per curve).
    void Flatten(double flatness = 0.25);
    void Translate(double dx, double dy);
    void Scale(double sx, double sy);
    void ApplyMatrix(const QTransform& m);
    // Moves and scales the path so that its bounds become `r`. A dimension in
    // which the bounds have no extent is only moved, not scaled.
    void FitToRect(const QRectF& r);

    // --- text form ------------------------------------------------------
    // "M" x "," y " ", "L" x "," y " ", "C" and the curve's three points each
    // as x "," y " ", "Z " (the form of PathDataToSvg in the model), with the
    // shortest text that reads back as the same double, never in the
    // user's locale. Non-finite coordinates are written as 0.
    QString Data() const;
    // Reads SVG path text: M L H V C S Q T A Z in absolute and relative form,
    // numbers with signs, exponents and any comma/blank separation, implicit
    // repeats (an M's extra pairs are line-tos). Arcs become cubic curves.
    // Never throws: on the first error it stops and keeps the segments read so
    // far (an incomplete segment is dropped). The text need not begin with a
    // move-to; a path without one starts from (0, 0). Returns false when an
    // error stopped it.
    bool SetData(const QString& text);

    // Conversion for drawing and hit tests, with the odd-even fill rule.
    QPainterPath ToPainterPath() const;

    // Called after every change (not copied by Assign or copies).
    std::function<void()> OnChanged;
    void Changed()
    {
        if (OnChanged)
            OnChanged();
    }

private:
    void Add(TPathPointKind kind, QPointF p) { points_.push_back({kind, p}); }
    QPointF FigureStart() const;
    std::vector<TPathPoint> points_;
};
