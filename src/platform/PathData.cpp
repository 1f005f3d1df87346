/*
 * Builds, edits and converts an outline held as one flat point list, in which three consecutive
 * CurveTo entries form a cubic and a Close entry carries the start of its figure. The building
 * methods append at the end, many of them working from LastPoint(); quadratic curves and elliptic
 * arcs become cubics on the way in, the arcs through the PathArc helpers, which only append and
 * leave notification to their caller. Flatten and ToPainterPath walk the list and step over three
 * entries at a curve. Methods that alter the list call Changed() once their points are complete.
 */
#include "platform/PathData.h"

#include "platform/PathArc.h"

#include <algorithm>
#include <cmath>

namespace {

// The framework's ellipse constant: control points at 0.5523 of the radius.
constexpr double CurveKappa = 0.5522847498;

// Weights the four points by the Bernstein polynomials, which add up to 1: at t = 0.5 the weights
// are 1/8, 3/8, 3/8 and 1/8.
QPointF BezierPoint(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double t)
{
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return QPointF(a * p0.x() + b * p1.x() + c * p2.x() + d * p3.x(), a * p0.y() + b * p1.y() + c * p2.y() + d * p3.y());
}

double Dist(QPointF a, QPointF b) { return std::hypot(b.x() - a.x(), b.y() - a.y()); }

} // namespace

// --- arcs ------------------------------------------------------------------

void PathArc::SinCosDeg(double degrees, double& s, double& c)
{
    const double q = degrees / 90.0;
    // Whole quadrants come from tables, since std::sin of a rounded pi leaves a tiny remainder
    // where 0 is due. The limit on q keeps the cast to long long in range; NaN and infinity go on
    // to the general formula.
    if (std::isfinite(q) && q == std::floor(q) && std::fabs(q) < 1e15) {
        static constexpr double sines[4] = {0, 1, 0, -1};
        static constexpr double cosines[4] = {1, 0, -1, 0};
        // The remainder keeps the sign of q, so 4 is added and reduced again to land in 0..3: -90
        // degrees gives q = -1, k = 3, sine -1 and cosine 0.
        const long long k = ((static_cast<long long>(q) % 4) + 4) % 4;
        s = sines[k];
        c = cosines[k];
        return;
    }
    const double r = DegToRad(degrees);
    s = std::sin(r);
    c = std::cos(r);
}

QPointF PathArc::EllipsePoint(QPointF center, double rx, double ry, double phiDeg, double angleDeg)
{
    double sa, ca, sp, cp;
    SinCosDeg(angleDeg, sa, ca);
    SinCosDeg(phiDeg, sp, cp);
    // The angle is the ellipse's parameter, not the direction seen from the center: with radii 20
    // and 10 and no turn, 45 degrees gives (14.14, 7.07), which lies at about 26.6 degrees.
    // Scaling has to come before the turn by phi, or the ellipse would be skewed.
    const double x = rx * ca, y = ry * sa;
    return QPointF(center.x() + x * cp - y * sp, center.y() + x * sp + y * cp);
}

void PathArc::AppendArc(std::vector<TPathPoint>& out, QPointF center, double rx, double ry, double phiDeg,
                        double startDeg, double sweepDeg)
{
    if (!std::isfinite(sweepDeg) || sweepDeg == 0)
        return;
    // The small allowance absorbs rounding from radians: a sweep of 90.00000000001 degrees stays
    // one curve instead of two. Callers keep the sweep within 360 degrees, so four pieces are
    // enough to hold each to a quadrant.
    const int n = std::clamp(int(std::ceil(std::fabs(sweepDeg) / 90.0 - 1e-9)), 1, 4);
    const double step = sweepDeg / n;
    // Control points along the tangents at 4/3 tan(step / 4) of the radius.
    const double k = 4.0 / 3.0 * std::tan(DegToRad(step) / 4);
    double sp, cp;
    SinCosDeg(phiDeg, sp, cp);
    auto map = [&](double ux, double uy) {
        const double x = rx * ux, y = ry * uy;
        return QPointF(center.x() + x * cp - y * sp, center.y() + x * sp + y * cp);
    };
    for (int i = 0; i < n; ++i) {
        const double a1 = startDeg + step * i;
        // The last piece ends at the exact sum instead of accumulated steps, so a whole-quadrant
        // end still reaches the tables in SinCosDeg.
        const double a2 = (i == n - 1) ? startDeg + sweepDeg : startDeg + step * (i + 1);
        double s1, c1, s2, c2;
        SinCosDeg(a1, s1, c1);
        SinCosDeg(a2, s2, c2);
        // Each control point lies k along the tangent, forwards from the start and backwards from
        // the end. A negative sweep makes k negative, which reverses both tangents. For a 90
        // degree piece k is about 0.5523.
        out.push_back({TPathPointKind::CurveTo, map(c1 - k * s1, s1 + k * c1)});
        out.push_back({TPathPointKind::CurveTo, map(c2 + k * s2, s2 - k * c2)});
        out.push_back({TPathPointKind::CurveTo, map(c2, s2)});
    }
}

// --- building ---------------------------------------------------------------

QPointF TPathData::FigureStart() const
{
    // Searching from the back finds the latest move-to even past earlier Close entries, so drawing
    // on after a close and closing again returns to the same start.
    for (auto it = points_.rbegin(); it != points_.rend(); ++it)
        if (it->Kind == TPathPointKind::MoveTo)
            return it->Point;
    return QPointF(0, 0);
}

void TPathData::MoveTo(QPointF p)
{
    Add(TPathPointKind::MoveTo, p);
    Changed();
}

void TPathData::MoveToRel(QPointF d) { MoveTo(LastPoint() + d); }

void TPathData::LineTo(QPointF p)
{
    Add(TPathPointKind::LineTo, p);
    Changed();
}

void TPathData::LineToRel(QPointF d) { LineTo(LastPoint() + d); }
void TPathData::HLineTo(double x) { LineTo(QPointF(x, LastPoint().y())); }
void TPathData::VLineTo(double y) { LineTo(QPointF(LastPoint().x(), y)); }

void TPathData::CurveTo(QPointF c1, QPointF c2, QPointF end)
{
    // All three points go in before the single Changed(), so a listener does not see a partly
    // stored curve.
    Add(TPathPointKind::CurveTo, c1);
    Add(TPathPointKind::CurveTo, c2);
    Add(TPathPointKind::CurveTo, end);
    Changed();
}

void TPathData::SmoothCurveTo(QPointF c2, QPointF end)
{
    const QPointF cur = LastPoint();
    QPointF c1 = cur;
    const size_t n = points_.size();
    // The second control point is the last entry but one. With the current point at (10, 0) and
    // that control at (8, 3), the new control is (12, -3). Arcs and quadratics are stored as
    // CurveTo too, so they are reflected here as well.
    if (n >= 3 && points_[n - 1].Kind == TPathPointKind::CurveTo && points_[n - 2].Kind == TPathPointKind::CurveTo)
        c1 = cur * 2 - points_[n - 2].Point;
    CurveTo(c1, c2, end);
}

void TPathData::QuadCurveTo(QPointF c, QPointF end)
{
    const QPointF cur = LastPoint();
    // Raising the degree puts each cubic control two thirds of the way from an end point to the
    // quadratic control: (0, 0), (3, 3), (6, 0) gives controls (2, 2) and (4, 2).
    CurveTo(cur + (c - cur) * (2.0 / 3.0), end + (c - end) * (2.0 / 3.0), end);
}

void TPathData::ArcTo(QPointF radius, double xAxisRotation, bool largeArc, bool sweep, QPointF end)
{
    // Endpoint to centre parameterisation of the SVG arc (SVG 1.1 F.6.5, F.6.6).
    const QPointF cur = LastPoint();
    // Nothing is appended here, so Changed() is not called either.
    if (cur.x() == end.x() && cur.y() == end.y())
        return;
    double rx = std::fabs(radius.x()), ry = std::fabs(radius.y());
    if (rx == 0 || ry == 0 || !std::isfinite(rx) || !std::isfinite(ry) || !std::isfinite(xAxisRotation)) {
        LineTo(end);
        return;
    }
    double sp, cp;
    PathArc::SinCosDeg(xAxisRotation, sp, cp);
    // From here to the center, the work is done in a frame at the midpoint of the two ends and
    // turned back by the axis rotation. There the ends are (x1, y1) and (-x1, -y1).
    const double dx2 = (cur.x() - end.x()) / 2, dy2 = (cur.y() - end.y()) / 2;
    const double x1 = cp * dx2 + sp * dy2;
    const double y1 = -sp * dx2 + cp * dy2;
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // Above 1 the ellipse cannot reach both ends. Ends 10 apart with radii of 3 give lambda 25/9,
    // so both radii grow by 5/3 to 5 and the center falls on the midpoint.
    if (lambda > 1) {
        const double s = std::sqrt(lambda);
        rx *= s;
        ry *= s;
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // Rounding after the scaling can leave num slightly below 0, which must not reach the square
    // root. From (10, 0) to (0, 10) with radii 10, sweep set and largeArc clear, num and den are
    // both 5000, coef is 1, the center is (0, 0) and the arc runs from 0 to 90 degrees.
    double coef = (den > 0 && num > 0) ? std::sqrt(num / den) : 0.0;
    if (largeArc == sweep)
        coef = -coef;
    const double cxp = coef * rx * y1 / ry;
    const double cyp = -coef * ry * x1 / rx;
    const QPointF center(cp * cxp - sp * cyp + (cur.x() + end.x()) / 2, sp * cxp + cp * cyp + (cur.y() + end.y()) / 2);
    const double a1 = std::atan2((y1 - cyp) / ry, (x1 - cxp) / rx);
    const double a2 = std::atan2((-y1 - cyp) / ry, (-x1 - cxp) / rx);
    double d = a2 - a1;
    // The two atan2 results can differ by the wrong way round, so a full turn is added or taken
    // off until the sign matches the sweep flag.
    if (sweep && d < 0)
        d += 2 * M_PI;
    else if (!sweep && d > 0)
        d -= 2 * M_PI;
    // Extreme coordinates or radii can overflow in the products above; a line still brings the
    // path to its end point.
    if (!std::isfinite(center.x()) || !std::isfinite(center.y()) || !std::isfinite(d)) {
        LineTo(end);
        return;
    }
    const size_t first = points_.size();
    PathArc::AppendArc(points_, center, rx, ry, xAxisRotation, RadToDeg(a1), RadToDeg(d));
    if (points_.size() > first)
        points_.back().Point = end; // exactly where the text says, free of rounding
    Changed();
}

void TPathData::ClosePath()
{
    // Storing the start in the Close entry makes LastPoint() right for relative steps that follow.
    Add(TPathPointKind::Close, FigureStart());
    Changed();
}

void TPathData::AddEllipse(const QRectF& r)
{
    const double cx = (r.left() + r.right()) / 2, cy = (r.top() + r.bottom()) / 2;
    // For a width of 200, px is about 55.23. The points go in through Add, so the whole ellipse
    // causes one Changed().
    const double px = CurveKappa * r.width() / 2, py = CurveKappa * r.height() / 2;
    const double l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    Add(TPathPointKind::MoveTo, QPointF(l, cy));
    auto curve = [this](QPointF c1, QPointF c2, QPointF e) {
        Add(TPathPointKind::CurveTo, c1);
        Add(TPathPointKind::CurveTo, c2);
        Add(TPathPointKind::CurveTo, e);
    };
    curve(QPointF(l, cy - py), QPointF(cx - px, t), QPointF(cx, t));
    curve(QPointF(cx + px, t), QPointF(rt, cy - py), QPointF(rt, cy));
    curve(QPointF(rt, cy + py), QPointF(cx + px, b), QPointF(cx, b));
    curve(QPointF(cx - px, b), QPointF(l, cy + py), QPointF(l, cy));
    Changed();
}

void TPathData::AddRectangle(const QRectF& r, float xRadius, float yRadius, TCorners corners, TCornerType cornerType)
{
    const double l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    // The negated comparisons also send NaN radii to the plain rectangle.
    if (!(std::fabs(xRadius) > 0.0001f) || !(std::fabs(yRadius) > 0.0001f) || xRadius < 0 || yRadius < 0) {
        Add(TPathPointKind::MoveTo, QPointF(l, t));
        Add(TPathPointKind::LineTo, QPointF(rt, t));
        Add(TPathPointKind::LineTo, QPointF(rt, b));
        Add(TPathPointKind::LineTo, QPointF(l, b));
        Add(TPathPointKind::Close, QPointF(l, t));
        Changed();
        return;
    }
    // A radius of 30 on a width of 40 becomes 20, so neighboring corners meet but do not overlap.
    const double x1 = std::min<double>(xRadius, std::fabs(r.width()) / 2);
    const double y1 = std::min<double>(yRadius, std::fabs(r.height()) / 2);

    // One corner K, entered at A and left at B (A and B lie on its two edges).
    auto corner = [&](TCorner which, QPointF a, QPointF k, QPointF bb) {
        if (!(corners & which)) {
            Add(TPathPointKind::LineTo, k);
            Add(TPathPointKind::LineTo, bb);
            return;
        }
        // With a = (0, 10), k = (0, 0) and bb = (10, 0), inner is (10, 10).
        const QPointF inner = a + bb - k; // the corner mirrored into the rectangle
        switch (cornerType) {
        case TCornerType::Bevel:
            Add(TPathPointKind::LineTo, bb);
            break;
        case TCornerType::InnerRound:
            Add(TPathPointKind::CurveTo, a + (inner - a) / 2);
            Add(TPathPointKind::CurveTo, bb + (inner - bb) / 2);
            Add(TPathPointKind::CurveTo, bb);
            break;
        case TCornerType::InnerLine:
            Add(TPathPointKind::LineTo, inner);
            Add(TPathPointKind::LineTo, bb);
            break;
        case TCornerType::Round:
        default:
            Add(TPathPointKind::CurveTo, a + (k - a) / 2);
            Add(TPathPointKind::CurveTo, bb + (k - bb) / 2);
            Add(TPathPointKind::CurveTo, bb);
            break;
        }
    };

    const QPointF start(l, t + y1);
    Add(TPathPointKind::MoveTo, start);
    corner(CornerTopLeft, start, QPointF(l, t), QPointF(l + x1, t));
    // The edge line is stored even when its length is 0, which happens when the radius is half the
    // side.
    Add(TPathPointKind::LineTo, QPointF(rt - x1, t));
    corner(CornerTopRight, QPointF(rt - x1, t), QPointF(rt, t), QPointF(rt, t + y1));
    Add(TPathPointKind::LineTo, QPointF(rt, b - y1));
    corner(CornerBottomRight, QPointF(rt, b - y1), QPointF(rt, b), QPointF(rt - x1, b));
    Add(TPathPointKind::LineTo, QPointF(l + x1, b));
    corner(CornerBottomLeft, QPointF(l + x1, b), QPointF(l, b), QPointF(l, b - y1));
    Add(TPathPointKind::LineTo, start);
    Changed();
}

void TPathData::AddArc(QPointF center, QPointF radius, float startAngle, float sweepAngle)
{
    const double sweep = std::clamp<double>(sweepAngle, -360.0, 360.0);
    // Computed with the same center, radii and angle that AppendArc gets, because that helper
    // relies on the current point already being the arc's start.
    const QPointF p = PathArc::EllipsePoint(center, radius.x(), radius.y(), 0, startAngle);
    if (points_.empty() || points_.back().Kind == TPathPointKind::Close)
        Add(TPathPointKind::MoveTo, p);
    else
        Add(TPathPointKind::LineTo, p);
    PathArc::AppendArc(points_, center, radius.x(), radius.y(), 0, startAngle, sweep);
    Changed();
}

void TPathData::AddPath(const TPathData& other)
{
    if (&other == this) {
        // Inserting a vector's own range into itself is not allowed, as growth could invalidate
        // the source iterators; hence the copy.
        const std::vector<TPathPoint> copy = points_;
        points_.insert(points_.end(), copy.begin(), copy.end());
    } else {
        points_.insert(points_.end(), other.points_.begin(), other.points_.end());
    }
    Changed();
}

// --- access -----------------------------------------------------------------

void TPathData::Clear()
{
    points_.clear();
    Changed();
}

void TPathData::Assign(const TPathData& other)
{
    // Self-assignment leaves the points alone but still notifies.
    if (&other != this)
        points_ = other.points_;
    Changed();
}

// --- geometry ---------------------------------------------------------------

QRectF TPathData::GetBounds() const
{
    if (points_.empty())
        return QRectF(0, 0, 0, 0);
    // Seeded from the first point, not from 0, so that a path far from the origin does not have
    // the origin in its bounds.
    double l = points_[0].Point.x(), r = l, t = points_[0].Point.y(), b = t;
    for (const TPathPoint& p : points_) {
        l = std::min(l, p.Point.x());
        r = std::max(r, p.Point.x());
        t = std::min(t, p.Point.y());
        b = std::max(b, p.Point.y());
    }
    return RectFromLTRB(l, t, r, b);
}

void TPathData::Flatten(double flatness)
{
    const double f = std::max(flatness, 0.05);
    std::vector<TPathPoint> out;
    out.reserve(points_.size());
    QPointF cur(0, 0);
    const size_t n = points_.size();
    for (size_t i = 0; i < n; ++i) {
        const TPathPoint& p = points_[i];
        if (p.Kind == TPathPointKind::CurveTo && i + 2 < n) {
            const QPointF c1 = p.Point, c2 = points_[i + 1].Point, e = points_[i + 2].Point;
            // Length estimate: between the chord and the control polygon.
            const double len = (Dist(cur, e) + Dist(cur, c1) + Dist(c1, c2) + Dist(c2, e)) / 2;
            // A chord of 60 and a control polygon of 100 give len 80, hence 320 segments at
            // flatness 0.25. The clamp comes before the cast to int, which could not hold a huge
            // length; a non-finite length gets one segment.
            int segs = 1;
            if (std::isfinite(len))
                segs = int(std::clamp(std::ceil(len / f), 1.0, 10000.0));
            for (int k = 1; k < segs; ++k)
                out.push_back({TPathPointKind::LineTo, BezierPoint(cur, c1, c2, e, double(k) / segs)});
            // The stored end point is used instead of evaluating at t = 1, so the next segment
            // joins without rounding.
            out.push_back({TPathPointKind::LineTo, e});
            cur = e;
            i += 2;
            continue;
        }
        // A CurveTo without two entries after it cannot form a cubic and becomes a line-to. Other
        // kinds are kept, close points included.
        out.push_back({p.Kind == TPathPointKind::CurveTo ? TPathPointKind::LineTo : p.Kind, p.Point});
        cur = p.Point;
    }
    points_.swap(out);
    Changed();
}

void TPathData::Translate(double dx, double dy)
{
    // Close entries move along, so they stay on the start of their figure.
    for (TPathPoint& p : points_)
        p.Point += QPointF(dx, dy);
    Changed();
}

void TPathData::Scale(double sx, double sy)
{
    for (TPathPoint& p : points_)
        p.Point = QPointF(p.Point.x() * sx, p.Point.y() * sy);
    Changed();
}

void TPathData::ApplyMatrix(const QTransform& m)
{
    // For an affine matrix, mapping the control points gives exactly the mapped curve.
    for (TPathPoint& p : points_)
        p.Point = m.map(p.Point);
    Changed();
}

void TPathData::FitToRect(const QRectF& r)
{
    // Taken before the loop, since the points change under it. Bounds 20 wide and 0 high at (10,
    // 10), fitted to 100 by 50 at (0, 0), give sx = 5 and sy = 1, so (30, 10) goes to (100, 0).
    const QRectF b = GetBounds();
    const double sx = b.width() > 0 ? r.width() / b.width() : 1.0;
    const double sy = b.height() > 0 ? r.height() / b.height() : 1.0;
    for (TPathPoint& p : points_)
        p.Point = QPointF((p.Point.x() - b.left()) * sx + r.left(), (p.Point.y() - b.top()) * sy + r.top());
    Changed();
}

QPainterPath TPathData::ToPainterPath() const
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    QPointF start(0, 0);
    // Set by a close and acted on only when something is drawn next, so a close at the end or
    // before a move-to adds no stray subpath.
    bool afterClose = false;
    const size_t n = points_.size();
    for (size_t i = 0; i < n; ++i) {
        const TPathPoint& p = points_[i];
        if (p.Kind == TPathPointKind::MoveTo) {
            path.moveTo(p.Point);
            start = p.Point;
            afterClose = false;
            continue;
        }
        if (p.Kind == TPathPointKind::Close) {
            path.closeSubpath();
            afterClose = true;
            continue;
        }
        if (afterClose) {
            // Drawing on after a close starts a new figure at the closed one's start.
            path.moveTo(start);
            afterClose = false;
        }
        if (p.Kind == TPathPointKind::CurveTo && i + 2 < n) {
            path.cubicTo(p.Point, points_[i + 1].Point, points_[i + 2].Point);
            i += 2;
        } else {
            path.lineTo(p.Point);
        }
    }
    return path;
}
