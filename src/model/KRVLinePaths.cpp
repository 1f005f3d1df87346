// The geometry of a line: the stroked path for each style, the cap figures,
// the shortening of arrow ends and the hit area. Everything is computed in the
// line's own frame, where it runs from (0, height / 2) to (width, height / 2).
#include "model/KRVLine.h"

#include <QTransform>
#include <algorithm>
#include <cmath>

namespace {
using TLineCap = TKRVLine::TLineCap;
using TLineCapSize = TKRVLine::TLineCapSize;

// The measures of one end's cap: its length L and its radius r.
struct TCapMeasure {
    TLineCap Cap = TLineCap::lcNone;
    double L = 0;
    double r = 0;
};

TCapMeasure MeasureCap(TLineCap cap, TLineCapSize size, double thickness)
{
    TCapMeasure m;
    m.Cap = cap;
    m.L = thickness + 5.0 * (int(size) + 1);
    switch (cap) {
    case TLineCap::lcCircle:
        m.r = 0.7 * m.L;
        break;
    case TLineCap::lcSquare:
    case TLineCap::lcDiamond:
        m.r = 0.5 * m.L;
        break;
    case TLineCap::lcArrow:
        m.r = m.L;
        break;
    case TLineCap::lcNone:
        break;
    }
    return m;
}

// (x, y) turned by `degrees` (clockwise on screen); exact for quarter turns.
QPointF Rot(double degrees, double x, double y)
{
    QTransform t;
    t.rotate(degrees);
    return t.map(QPointF(x, y));
}

QPointF Mid(QPointF a, QPointF b) { return (a + b) / 2.0; }

double AngleOf(QPointF d) { return std::atan2(d.y(), d.x()); }

// The cap figure at P, turned by `degrees`.
void AddCapFigure(TPathData& path, const TCapMeasure& c, QPointF P, double degrees)
{
    const double r = c.r;
    switch (c.Cap) {
    case TLineCap::lcNone:
        return;
    case TLineCap::lcCircle:
        path.AddEllipse(RectFromLTRB(P.x() - r, P.y() - r, P.x() + r, P.y() + r));
        return;
    case TLineCap::lcSquare:
    case TLineCap::lcDiamond: {
        const double a = c.Cap == TLineCap::lcDiamond ? degrees + 45 : degrees;
        path.MoveTo(P + Rot(a, -r, -r));
        path.LineTo(P + Rot(a, r, -r));
        path.LineTo(P + Rot(a, r, r));
        path.LineTo(P + Rot(a, -r, r));
        path.ClosePath();
        return;
    }
    case TLineCap::lcArrow:
        // The tip at P, the base 2L further on and 2L wide.
        path.MoveTo(P);
        path.LineTo(P + Rot(degrees, -r, 2 * r));
        path.LineTo(P + Rot(degrees, r, 2 * r));
        path.ClosePath();
        return;
    }
}

// Builds the caps of the segment styles and moves arrow ends back to the
// arrow's base, so that the stroke stops where the arrow begins.
class TSegmentEnds {
public:
    TSegmentEnds(TPathData& caps0, TPathData& caps1, const TCapMeasure& start, const TCapMeasure& end)
        : caps0_(caps0), caps1_(caps1), start_(start), end_(end)
    {
    }

    // The start cap at P0 for a first segment running from P0 towards `next`.
    QPointF Start(QPointF P0, QPointF next) const
    {
        const double a = AngleOf(next - P0);
        AddCapFigure(caps0_, start_, P0, RadToDeg(a) + 270);
        if (start_.Cap == TLineCap::lcArrow)
            return P0 + QPointF(2 * start_.L * std::cos(a), 2 * start_.L * std::sin(a));
        return P0;
    }

    // The end cap at P1 for a last segment running from `previous` to P1.
    QPointF End(QPointF previous, QPointF P1) const
    {
        const double a = AngleOf(P1 - previous);
        AddCapFigure(caps1_, end_, P1, RadToDeg(a) + 90);
        if (end_.Cap == TLineCap::lcArrow)
            return P1 - QPointF(2 * end_.L * std::cos(a), 2 * end_.L * std::sin(a));
        return P1;
    }

private:
    TPathData& caps0_;
    TPathData& caps1_;
    const TCapMeasure& start_;
    const TCapMeasure& end_;
};

// The centre of the circle through a, b and c; false when they are collinear.
bool Circumcentre(QPointF a, QPointF b, QPointF c, QPointF& centre)
{
    const double d = 2 * (a.x() * (b.y() - c.y()) + b.x() * (c.y() - a.y()) + c.x() * (a.y() - b.y()));
    if (d == 0 || !std::isfinite(d))
        return false;
    const double a2 = a.x() * a.x() + a.y() * a.y();
    const double b2 = b.x() * b.x() + b.y() * b.y();
    const double c2 = c.x() * c.x() + c.y() * c.y();
    centre = QPointF((a2 * (b.y() - c.y()) + b2 * (c.y() - a.y()) + c2 * (a.y() - b.y())) / d,
                     (a2 * (c.x() - b.x()) + b2 * (a.x() - c.x()) + c2 * (b.x() - a.x())) / d);
    return std::isfinite(centre.x()) && std::isfinite(centre.y());
}

// Degrees of arc that a start cap and an end cap take off a curved line.
double StartTrim(const TCapMeasure& c, double D)
{
    switch (c.Cap) {
    case TLineCap::lcCircle:
    case TLineCap::lcSquare:
        return D * c.r;
    case TLineCap::lcDiamond:
        return D * std::sqrt(2.0) * c.r;
    case TLineCap::lcArrow:
        return D * 2 * c.L;
    case TLineCap::lcNone:
        break;
    }
    return 0;
}

double EndTrim(const TCapMeasure& c, double D)
{
    switch (c.Cap) {
    case TLineCap::lcCircle:
    case TLineCap::lcDiamond:
        return D * c.r / std::sqrt(2.0);
    case TLineCap::lcSquare:
        return D * c.r / 2;
    case TLineCap::lcArrow:
        return D * 2 * c.L;
    case TLineCap::lcNone:
        break;
    }
    return 0;
}

struct TLinePaths {
    TPathData& Line;
    TPathData& Caps0;
    TPathData& Caps1;
    TPathData& Hittest;
    TCapMeasure Start;
    TCapMeasure End;
    double Thickness;
};

void BuildStraight(TLinePaths& p, QPointF P0, QPointF P1)
{
    const TSegmentEnds ends(p.Caps0, p.Caps1, p.Start, p.End);
    // Both caps take the direction of the whole line, also when an arrow
    // end is moved past the other end.
    const QPointF S = ends.Start(P0, P1);
    const QPointF E = ends.End(P0, P1);
    p.Line.MoveTo(S);
    p.Line.LineTo(E);
    const QPointF t(0, p.Thickness);
    p.Hittest.MoveTo(S - t);
    p.Hittest.LineTo(E - t);
    p.Hittest.LineTo(E + t);
    p.Hittest.LineTo(S + t);
    p.Hittest.ClosePath();
}

// Bent, smooth, S-curved and zigzag lines.
void BuildSegments(TLinePaths& p, TKRVLine::TLineStyle style, QPointF P0, QPointF P1, double m, double height)
{
    const TSegmentEnds ends(p.Caps0, p.Caps1, p.Start, p.End);
    switch (style) {
    case TKRVLine::TLineStyle::lsBent: {
        const QPointF K = Mid(P0, P1) + QPointF(0, m);
        P0 = ends.Start(P0, K);
        P1 = ends.End(K, P1);
        p.Line.MoveTo(P0);
        p.Line.LineTo(K);
        p.Line.LineTo(P1);
        break;
    }
    case TKRVLine::TLineStyle::lsSmoothCurved: {
        const QPointF K = Mid(P0, P1) + QPointF(0, m / 0.75);
        P0 = ends.Start(P0, K);
        P1 = ends.End(K, P1);
        const QPointF M = Mid(P0, P1);
        const QPointF C(M.x(), M.y() + (m + (height - P0.y() - P1.y()) / 2) / 0.75);
        p.Line.MoveTo(P0);
        p.Line.SmoothCurveTo(C, P1);
        break;
    }
    case TKRVLine::TLineStyle::lsSCurved: {
        P0 = ends.Start(P0, Mid(P0, P1) + QPointF(0, -2 * m));
        const QPointF M = Mid(P0, P1);
        P1 = ends.End(M + QPointF(0, 2 * m), P1);
        p.Line.MoveTo(P0);
        p.Line.CurveTo(P0 + QPointF(M.x(), -2 * m), P1 - QPointF(M.x(), -2 * m), P1);
        break;
    }
    case TKRVLine::TLineStyle::lsZigzag: {
        // The factors apply to the sums of the end coordinates.
        const auto Z1 = [m](QPointF a, QPointF b) { return QPointF(0.35 * (a.x() + b.x()), 0.35 * (a.y() + b.y()) - m); };
        const auto Z2 = [m](QPointF a, QPointF b) { return QPointF(0.65 * (a.x() + b.x()), 0.65 * (a.y() + b.y()) + m); };
        P0 = ends.Start(P0, Z1(P0, P1));
        P1 = ends.End(Z2(P0, P1), P1);
        p.Line.MoveTo(P0);
        p.Line.LineTo(Z1(P0, P1));
        p.Line.LineTo(Z2(P0, P1));
        p.Line.LineTo(P1);
        break;
    }
    case TKRVLine::TLineStyle::lsCurved:
        break;
    }
    // Taken as closed, the area between the line and its chord is hit too.
    p.Hittest.Assign(p.Line);
}

// A circular arc through both ends and the middle point, trimmed at its ends
// for the caps. False when the three points give no circle.
bool BuildArc(TLinePaths& p, QPointF P0, QPointF P1, double m, double W)
{
    const QPointF M = Mid(P0, P1);
    const double aRad = AngleOf(M - P0);
    const double a = RadToDeg(aRad);
    const QPointF C = M + Rot(a, 0, m);
    QPointF centre;
    if (!Circumcentre(P0, C, P1, centre))
        return false;
    const double R = std::hypot(P0.x() - centre.x(), P0.y() - centre.y());
    if (!(R > 0) || !std::isfinite(R))
        return false;

    // The half angle of the chord, between -90 and 0 degrees.
    const double h = RadToDeg(std::asin(std::clamp(-W / (2 * R), -1.0, 1.0)));
    const bool upwards = m <= 0;
    double A, S;
    if (std::fabs(m) <= W / 2) { // the smaller arc
        S = -2 * h;
        A = upwards ? h - 90 : h + 90;
    } else { // the larger arc
        S = 2 * h + 360;
        A = upwards ? 90 - h : -(h + 90);
    }
    const double A0 = A, S0 = S;

    // Degrees per pixel of arc.
    const double D = 360.0 / (2 * R * double(float(M_PI)));
    const double dStart = StartTrim(p.Start, D);
    if (upwards)
        A += dStart;
    S -= dStart;
    const double dEnd = EndTrim(p.End, D);
    if (!upwards)
        A += dEnd;
    S -= dEnd;

    // The line runs from the start to the end in both cases.
    if (upwards)
        p.Line.AddArc(centre, QPointF(R, R), float(A + a), float(S));
    else
        p.Line.AddArc(centre, QPointF(R, R), float(A + a + S), float(-S));

    // A band of the stroke thickness on both sides of the arc: the inner
    // arc forwards, the outer one back, closed.
    const double inner = std::max(0.0, R - p.Thickness), outer = R + p.Thickness;
    p.Hittest.AddArc(centre, QPointF(inner, inner), float(A + a), float(S));
    p.Hittest.AddArc(centre, QPointF(outer, outer), float(A + a + S), float(-S));
    p.Hittest.ClosePath();

    // The cap where the positive sweep begins, and the other one.
    const double first = (A + A0) / 2 + a;
    const double second = (A + S + A0 + S0) / 2 + a + 180;
    if (upwards) {
        AddCapFigure(p.Caps0, p.Start, P0, first);
        AddCapFigure(p.Caps1, p.End, P1, second);
    } else {
        AddCapFigure(p.Caps1, p.End, P1, first);
        AddCapFigure(p.Caps0, p.Start, P0, second);
    }
    return true;
}
} // namespace

void TKRVLine::BuildPaths() const
{
    const double W = Width(), H = Height();
    const double t = Stroke().Thickness();
    const QPointF P0(0, H / 2), P1(W, H / 2);
    pathLine_.Clear();
    pathCaps0_.Clear();
    pathCaps1_.Clear();
    pathHittest_.Clear();
    TLinePaths p{pathLine_,
                 pathCaps0_,
                 pathCaps1_,
                 pathHittest_,
                 MeasureCap(caps_[0], capSizes_[0], t),
                 MeasureCap(caps_[1], capSizes_[1], t),
                 t};
    const double m = middleOffset_;
    if (!std::isfinite(m) || SameValue(middleOffset_, 0)) {
        BuildStraight(p, P0, P1);
        return;
    }
    switch (lineStyle_) {
    case TKRVLine::TLineStyle::lsCurved:
        // Only a line without length has no arc; it is drawn straight.
        if (!BuildArc(p, P0, P1, m, W))
            BuildStraight(p, P0, P1);
        return;
    case TKRVLine::TLineStyle::lsBent:
    case TKRVLine::TLineStyle::lsSmoothCurved:
    case TKRVLine::TLineStyle::lsSCurved:
    case TKRVLine::TLineStyle::lsZigzag:
        BuildSegments(p, lineStyle_, P0, P1, m, H);
        return;
    }
    // A style number beyond the five (a damaged snapshot) draws straight.
    BuildStraight(p, P0, P1);
}
