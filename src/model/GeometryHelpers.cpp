// Small geometric computations: rotated bounds, gradient end
// points, the path-text writer of the document XML and path length.
#include "model/ValueHelpers.h"
#include "platform/PathArc.h"

#include <cmath>
#include <string>

namespace {

// Rotation clockwise on screen (y down) by `degrees`, exact for multiples of
// 90 degrees so that quarter turns give exact bounds.
QTransform RotationMatrix(double degrees)
{
    // Both translation terms are zero, so this turns about the origin only; callers move their
    // centre there first. At 90 degrees s is 1 and c is 0, which takes (1, 0) to (0, 1), downwards
    // on screen.
    double s, c;
    PathArc::SinCosDeg(degrees, s, c);
    return QTransform(c, s, -s, c, 0, 0);
}

void AppendPoint(QString& out, QPointF p, QString (*numberText)(float))
{
    out += numberText(float(p.x()));
    out += QLatin1Char(',');
    out += numberText(float(p.y()));
    out += QLatin1Char(' ');
}

} // namespace

// Moves Center to the origin, rotates, then moves it back; the three steps must stay in this
// order. A 4 by 2 rectangle turned 90 degrees about its own centre gives bounds 2 wide and 4 high.
QRectF RotatedBoundsAboutPoint(const QRectF& R, QPointF Center, float Angle)
{
    TPathData path;
    path.AddRectangle(R, 0, 0);
    path.Translate(-Center.x(), -Center.y());
    path.ApplyMatrix(RotationMatrix(Angle));
    path.Translate(Center.x(), Center.y());
    return path.GetBounds();
}

QRectF RotatedBounds(const QRectF& R, float Angle) { return RotatedBoundsAboutPoint(R, RectCenter(R), Angle); }

// Path is taken by value because it is moved, rotated and flattened here, and the caller's path
// must stay as it was.
QRectF RotatedPathBounds(TPathData Path, QPointF Center, float Angle)
{
    if (Angle != 0) {
        Path.Translate(-Center.x(), -Center.y());
        Path.ApplyMatrix(RotationMatrix(Angle));
        Path.Translate(Center.x(), Center.y());
    }
    // Flattening replaces curves with line segments, also at angle zero, so the bounds follow the
    // drawn outline rather than the control points.
    Path.Flatten(1.0);
    return Path.GetBounds();
}

void GradientDirectionPoints(int Angle, QPointF& StartPoint, QPointF& StopPoint)
{
    // The remainder keeps the sign of Angle, so negative angles are lifted into 0 to 359 to give a
    // valid table index. -45 becomes 315, index 7, which runs from (0, 1) to (1, 0).
    int a = Angle % 360;
    if (a < 0)
        a += 360;
    // Corners of the unit square, one pair per 45-degree step; angles between steps round down, so
    // 44 still gives index 0.
    static const QPointF starts[8] = {{0, 0}, {0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 1}};
    static const QPointF stops[8] = {{1, 0}, {1, 1}, {0, 1}, {0, 1}, {0, 0}, {0, 0}, {0, 0}, {1, 0}};
    StartPoint = starts[a / 45];
    StopPoint = stops[a / 45];
}

QString PathDataToSvg(const TPathData& Path) { return PathDataToSvg(Path, PathNumberToStr); }

QString PathDataToSvg(const TPathData& Path, QString (*NumberText)(float))
{
    QString out;
    const std::vector<TPathPoint>& pts = Path.Points();
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        switch (pts[i].Kind) {
        case TPathPointKind::MoveTo:
            out += QLatin1Char('M');
            AppendPoint(out, pts[i].Point, NumberText);
            break;
        case TPathPointKind::LineTo:
            out += QLatin1Char('L');
            AppendPoint(out, pts[i].Point, NumberText);
            break;
        case TPathPointKind::CurveTo:
            // This point and the next two are the curve's three points.
            out += QLatin1Char('C');
            // The bound on n keeps a curve cut short at the end of the list from reading past it.
            for (size_t k = i; k < n && k < i + 3; ++k)
                AppendPoint(out, pts[k].Point, NumberText);
            // Skips two points; the loop's own increment passes the third.
            i += 2;
            break;
        case TPathPointKind::Close:
            out += QLatin1String("Z ");
            break;
        }
    }
    return out;
}

// Flattens the caller's path in place, so its curves are gone afterwards. A triangle (0, 0), (3,
// 0), (3, 4) with a Close gives 3 + 4 + 5 = 12.
double PathLength(TPathData& Path)
{
    Path.Flatten(0.25);
    double length = 0;
    QPointF cur(0, 0), start(0, 0);
    for (const TPathPoint& p : Path.Points()) {
        switch (p.Kind) {
        case TPathPointKind::MoveTo:
            // A move adds no length, so gaps between subpaths are not counted.
            cur = start = p.Point;
            break;
        case TPathPointKind::LineTo:
        case TPathPointKind::CurveTo: // none are left after flattening
            length += std::hypot(p.Point.x() - cur.x(), p.Point.y() - cur.y());
            cur = p.Point;
            break;
        case TPathPointKind::Close:
            length += std::hypot(start.x() - cur.x(), start.y() - cur.y());
            cur = start;
            break;
        }
    }
    return length;
}
