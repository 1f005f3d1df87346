// The gallery's outlines, built from point lists and path text. Numbers are
// written with at most two decimals so that every run gives the same text.
#include "GalleryPaths.h"

#include <QPointF>
#include <QStringList>
#include <QTransform>
#include <cmath>

namespace {

using TPoints = std::vector<QPointF>;

QString Num(double v)
{
    const double r = std::round(v * 100) / 100;
    return QString::number(r == 0 ? 0.0 : r, 'g', 10);
}

// Gives the pair without a command letter; the caller puts M, L or C before it.
QString Pt(QPointF p) { return Num(p.x()) + QLatin1Char(' ') + Num(p.y()); }

// A closed polygon.
QString Poly(const TPoints& points)
{
    // Three points give a text such as "M0 0 L100 0 L50 100 Z". The Z draws the last side, so the
    // first point must not be repeated at the end.
    QString s;
    for (size_t i = 0; i < points.size(); ++i)
        s += (i == 0 ? QStringLiteral("M") : QStringLiteral(" L")) + Pt(points[i]);
    return s + QStringLiteral(" Z");
}

TPoints Transformed(const TPoints& points, const QTransform& t)
{
    // Order and number of the points are kept, so a mirrored outline runs the other way round.
    TPoints out;
    out.reserve(points.size());
    for (const QPointF& p : points)
        out.push_back(t.map(p));
    return out;
}

// Turned about the centre of the 100 x 100 box (clockwise on the screen).
TPoints Rotated(const TPoints& points, double degrees)
{
    // Qt applies the last call to a point first: the centre moves to the origin, the points turn,
    // and the centre moves back. At 90 degrees the tip of an arrow at (100, 50) goes to (50, 100),
    // so a right arrow points down.
    QTransform t;
    t.translate(50, 50);
    t.rotate(degrees);
    t.translate(-50, -50);
    return Transformed(points, t);
}

// Maps x to 100 - x and leaves y alone, so the result stays in the 100 x 100 box.
TPoints MirroredX(const TPoints& points) { return Transformed(points, QTransform(-1, 0, 0, 1, 100, 0)); }

// Angles start at the right and grow counter-clockwise. The sine is subtracted because y grows
// downwards: 90 degrees about (50, 50) with radius 50 is (50, 0), the top.
QPointF OnCircle(QPointF c, double r, double degrees)
{
    const double a = degrees * M_PI / 180;
    return QPointF(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
}

// The angle falls from corner to corner, so the points run clockwise. A pentagon started at 90 has
// its next corner at 18 degrees. An octagon started at 22.5 has level sides at top and bottom.
TPoints RegularPolygon(int n, double startDegrees)
{
    TPoints out;
    for (int i = 0; i < n; ++i)
        out.push_back(OnCircle({50, 50}, 50, startDegrees - 360.0 * i / n));
    return out;
}

// Tips and notches alternate, 180 / n degrees apart, from the top clockwise; inner is the notch
// radius as a part of the tip radius. For five tips and 0.45 the first points lie at 90 degrees
// with radius 50, at 54 with 22.5 and at 18 with 50.
TPoints Star(int n, double inner)
{
    TPoints out;
    for (int i = 0; i < 2 * n; ++i)
        out.push_back(OnCircle({50, 50}, i % 2 ? 50 * inner : 50, 90 - 180.0 * i / n));
    return out;
}

// Points along an arc of the circle, from one angle to another (degrees,
// counter-clockwise positive), both ends included.
TPoints Arc(QPointF c, double r, double from, double to, int steps = 16)
{
    // Gives steps + 1 points, and steps must not be 0. If from is larger than to, the arc runs
    // clockwise, which is how a band gets its outer edge one way and its inner edge back.
    TPoints out;
    for (int i = 0; i <= steps; ++i)
        out.push_back(OnCircle(c, r, from + (to - from) * i / steps));
    return out;
}

// The two lists must be different objects, since inserting a vector's own range into itself is not
// allowed.
void Append(TPoints& to, const TPoints& more) { to.insert(to.end(), more.begin(), more.end()); }

// A small generator of the same "random" numbers on every run.
class TJitter {
public:
    // The multiplication spreads neighbouring seeds far apart. Sheet gives its sides consecutive
    // seeds, and their tears should not look alike.
    explicit TJitter(unsigned seed) : state_(seed * 2654435761u + 1) {}
    double Next()
    {
        // Unsigned overflow wraps round and is part of the calculation.
        state_ = state_ * 1103515245u + 12345u;
        // Takes the 16 bits above the lowest 8, because the lowest bits of such a generator repeat
        // after a few steps. The result runs from 0 to 1, both included.
        return double((state_ >> 8) & 0xFFFF) / 65535.0;
    }

private:
    unsigned state_;
};

// Torn is the one style that draws on the jitter; for the others the seed makes no difference.
enum class TEdge { Straight, Torn, Wave, Saw };

// The points of one side of the 100 x 100 sheet after its start point,
// bent inwards by the edge's style.
TPoints Edge(QPointF from, QPointF to, TEdge style, unsigned seed)
{
    TPoints out;
    // A straight side needs just its end point, because the start is already the end of the side
    // before.
    if (style == TEdge::Straight) {
        out.push_back(to);
        return out;
    }
    // For the top side, from (0, 0) to (100, 0), the inward direction comes out as (0, 1), down
    // into the sheet. The two ends must differ, or the division by the length fails.
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    // Inwards: the side runs clockwise, so the inside is on its right.
    const QPointF inward(-d.y() / length, d.x() / length);
    // The count for the saw must be even: odd points are the 8 notches, so 16 steps bring the side
    // back to the edge at its end.
    const int steps = style == TEdge::Torn ? 20 : style == TEdge::Saw ? 16 : 32;
    TJitter jitter(seed);
    for (int i = 1; i <= steps; ++i) {
        const double t = double(i) / steps;
        double depth = 0;
        // The last point keeps depth 0 and lands on the corner, so the next side joins without a
        // gap. In between, a tear is 2 to 9 deep, a saw notch 8, and the wave swings twice between
        // 0 and 8.
        if (i < steps) {
            if (style == TEdge::Torn)
                depth = 2 + 7 * jitter.Next();
            else if (style == TEdge::Saw)
                depth = i % 2 ? 8 : 0;
            else
                depth = 4 + 4 * std::sin(t * 4 * M_PI);
        }
        out.push_back(from + d * t + inward * depth);
    }
    return out;
}

QString Sheet(TEdge top, TEdge right, TEdge bottom, TEdge left, unsigned seed)
{
    // Goes clockwise from the top left corner, as Edge needs to find the inside. Each side begins
    // at the corner where the last one ended.
    TPoints p{{0, 0}};
    Append(p, Edge({0, 0}, {100, 0}, top, seed));
    Append(p, Edge({100, 0}, {100, 100}, right, seed + 1));
    Append(p, Edge({100, 100}, {0, 100}, bottom, seed + 2));
    Append(p, Edge({0, 100}, {0, 0}, left, seed + 3));
    p.pop_back(); // back at the start
    return Poly(p);
}

// Arrows pointing right, turned for the other directions.
const TPoints kBlock{{0, 30}, {60, 30}, {60, 10}, {100, 50}, {60, 90}, {60, 70}, {0, 70}};
// The block arrow with one more point, which pulls the middle of its tail in by 15.
const TPoints kNotched{{0, 30}, {60, 30}, {60, 10}, {100, 50}, {60, 90}, {60, 70}, {0, 70}, {15, 50}};
// The notch is 40 deep, the same as the length of the tip, so the back edges run parallel to the
// front ones.
const TPoints kChevron{{0, 10}, {60, 10}, {100, 50}, {60, 90}, {0, 90}, {40, 50}};
const TPoints kPentagon{{0, 10}, {70, 10}, {100, 50}, {70, 90}, {0, 90}};
const TPoints kThin{{0, 44}, {80, 44}, {80, 34}, {100, 50}, {80, 66}, {80, 56}, {0, 56}};
const TPoints kDouble{{0, 50}, {25, 15}, {25, 35}, {75, 35}, {75, 15}, {100, 50}, {75, 85}, {75, 65}, {25, 65}, {25, 85}};
const TPoints kCalloutArrow{{0, 10},  {60, 10},  {60, 35}, {75, 35}, {75, 20}, {100, 50},
                            {75, 80}, {75, 65}, {60, 65}, {60, 90}, {0, 90}};
// Comes up from the bottom left and turns to the right; the head is centred on y = 45, the middle
// of the shaft between 30 and 60.
const TPoints kBent{{0, 100}, {0, 30}, {65, 30}, {65, 10}, {100, 45}, {65, 80}, {65, 60}, {30, 60}, {30, 100}};

TPoints UTurn()
{
    // The outer edge goes up and over clockwise, then comes the head pointing down, then the inner
    // edge runs back. The radii 45 and 20 make the band 25 wide. The tip at x = 82.5 is midway
    // between the shaft's sides at 70 and 95.
    TPoints p{{5, 100}};
    Append(p, Arc({50, 45}, 45, 180, 0));
    Append(p, {{95, 60}, {108, 60}, {82.5, 92}, {57, 60}, {70, 60}});
    Append(p, Arc({50, 45}, 20, 0, 180));
    p.push_back({30, 100});
    return p;
}

TPoints CircularArrow()
{
    // Runs clockwise through 240 degrees to the bottom in steps of 10, then back along the inner
    // edge. The tip at y = 87.5 lies on the middle line of the band, which spans 80 to 95 there,
    // and points left, the way the arc is going.
    TPoints p = Arc({50, 50}, 45, 150, -90, 24);
    Append(p, {{50, 103}, {28, 87.5}, {50, 72}});
    Append(p, Arc({50, 50}, 30, -90, 150, 24));
    return p;
}

QString StripedTurned(double degrees)
{
    // Two bars and a shortened block arrow. All three turn about the centre of the box and not
    // about their own, so they stay in line at any angle.
    const TPoints a{{0, 30}, {6, 30}, {6, 70}, {0, 70}}, b{{11, 30}, {18, 30}, {18, 70}, {11, 70}},
        c{{24, 30}, {60, 30}, {60, 10}, {100, 50}, {60, 90}, {60, 70}, {24, 70}};
    return Poly(Rotated(a, degrees)) + QLatin1Char(' ') + Poly(Rotated(b, degrees)) + QLatin1Char(' ')
        + Poly(Rotated(c, degrees));
}

QString Circle(double cx, double cy, double r) { return EllipsePath(cx, cy, r, r); }

QString Rect(double x, double y, double w, double h) { return Poly({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}); }

const TPoints kPlus{{35, 0}, {65, 0}, {65, 35}, {100, 35}, {100, 65}, {65, 65},
                    {65, 100}, {35, 100}, {35, 65}, {0, 65}, {0, 35}, {35, 35}};
// The arms are 8 wide against 30 for kPlus. The cursors use it at full size as a cross and scaled
// down as a small plus sign.
const TPoints kThinPlus{{46, 0}, {54, 0}, {54, 46}, {100, 46}, {100, 54}, {54, 54},
                        {54, 100}, {46, 100}, {46, 54}, {0, 54}, {0, 46}, {46, 46}};
const TPoints kQuad{{50, 0},  {65, 15}, {57, 15},  {57, 43}, {85, 43}, {85, 35}, {100, 50}, {85, 65},
                    {85, 57}, {57, 57}, {57, 85},  {65, 85}, {50, 100}, {35, 85}, {43, 85}, {43, 57},
                    {15, 57}, {15, 65}, {0, 50},   {15, 35}, {15, 43}, {43, 43}, {43, 15}, {35, 15}};
const TPoints kThinDouble{{0, 50}, {20, 32}, {20, 45}, {80, 45}, {80, 32}, {100, 50}, {80, 68}, {80, 55}, {20, 55}, {20, 68}};
// The tip is at (0, 0), so the outline fills 58 x 95 of the box from its top left corner.
const TPoints kPointer{{0, 0}, {0, 80}, {18, 63}, {32, 95}, {45, 89}, {31, 58}, {56, 58}};

QString Gear()
{
    TPoints p;
    const int teeth = 8;
    for (int i = 0; i < teeth; ++i) {
        // The teeth follow clockwise from the top, 45 degrees apart. Each is 28 degrees wide at
        // radius 38 and 16 at radius 50, which leaves a valley of 17 degrees before the next.
        const double a = 90 - 360.0 * i / teeth;
        Append(p, {OnCircle({50, 50}, 38, a + 14), OnCircle({50, 50}, 50, a + 8), OnCircle({50, 50}, 50, a - 8),
                   OnCircle({50, 50}, 38, a - 14)});
    }
    // The circle runs the same way round as the teeth, so it is a hole under even-odd filling and
    // would be filled under the non-zero rule.
    return Poly(p) + QLatin1Char(' ') + Circle(50, 50, 15);
}

} // namespace

// The radius must not be more than half of either side, or the straight parts run backwards. At
// exactly half, as for the Terminator with 50, they shrink to nothing and the corners meet.
QString RoundedRectPath(double w, double h, double r)
{
    // Measured from the corner of the box, and so 1 - 0.5523 of the radius, the counterpart of the
    // factor in EllipsePath. For a radius of 18 it is 8.06, which puts the first control point at
    // x = 91.94 when the width is 100.
    const double k = r * 0.4477; // control points of a quarter circle
    return QStringLiteral("M%1 0 L%2 0 C%3 0 %4 %5 %4 %6 L%4 %7 C%4 %8 %3 %9 %2 %9 L%1 %9 C%10 %9 0 %8 0 %7 L0 %6 C0 %5 %10 0 %1 0 Z")
        .arg(Num(r), Num(w - r), Num(w - k), Num(w), Num(k), Num(r), Num(h - r), Num(h - k), Num(h), Num(k));
}

QString EllipsePath(double cx, double cy, double rx, double ry)
{
    // The usual factor for drawing a quarter of an ellipse with one cubic curve. For a radius of
    // 50 the control points lie about 27.6 from the ends of the curve.
    const double kx = rx * 0.5523, ky = ry * 0.5523;
    const QString top = Pt({cx, cy - ry}), right = Pt({cx + rx, cy}), bottom = Pt({cx, cy + ry}), left = Pt({cx - rx, cy});
    // Four curves, clockwise from the top and back to it. The first arg call fills places 1 to 9,
    // both uses of %1 among them; the second call fills the three that remain, 10 to 12.
    return QStringLiteral("M%1 C%2 %3 %4 C%5 %6 %7 C%8 %9 %10 C%11 %12 %1 Z")
        .arg(top, Pt({cx + kx, cy - ry}), Pt({cx + rx, cy - ky}), right, Pt({cx + rx, cy + ky}), Pt({cx + kx, cy + ry}),
             bottom, Pt({cx - kx, cy + ry}), Pt({cx - rx, cy + ky}))
        .arg(left, Pt({cx - rx, cy - ky}), Pt({cx - kx, cy - ry}));
}

QString CloudPath()
{
    // Seven curves, each from the end of the one before, with the last one returning to the start.
    // It has no move-tos at the corners, so its bounds are those of the cloud itself, unlike the
    // callouts' cloud.
    return QStringLiteral("M25 80 C5 80 0 60 12 50 C2 35 15 18 32 24 C36 8 60 4 68 18 C80 8 98 18 94 34 "
                          "C104 44 100 66 84 70 C84 86 64 92 54 82 C46 94 28 92 25 80 Z");
}

std::vector<TGalleryOutline> BasicOutlines()
{
    // Names and paths are matched by position, and the loop below counts to 12, so a new outline
    // needs an entry in both lists and a higher count. The tenth entry becomes basicShape10Star.
    const QString names[] = {QStringLiteral("Rectangle"), QStringLiteral("Rounded"),  QStringLiteral("Ellipse"),
                             QStringLiteral("Triangle"),  QStringLiteral("RightTriangle"), QStringLiteral("Diamond"),
                             QStringLiteral("Pentagon"),  QStringLiteral("Hexagon"),  QStringLiteral("Octagon"),
                             QStringLiteral("Star"),      QStringLiteral("Parallelogram"), QStringLiteral("Trapezoid")};
    const QString paths[] = {
        Rect(0, 0, 100, 100),
        RoundedRectPath(100, 100, 18),
        EllipsePath(50, 50, 50, 50),
        Poly({{50, 0}, {100, 100}, {0, 100}}),
        Poly({{0, 0}, {100, 100}, {0, 100}}),
        Poly({{50, 0}, {100, 50}, {50, 100}, {0, 50}}),
        Poly(RegularPolygon(5, 90)),
        Poly(RegularPolygon(6, 0)),
        Poly(RegularPolygon(8, 22.5)),
        Poly(Star(5, 0.45)),
        Poly({{25, 0}, {100, 0}, {75, 100}, {0, 100}}),
        Poly({{25, 0}, {75, 0}, {100, 100}, {0, 100}}),
    };
    std::vector<TGalleryOutline> out;
    for (int i = 0; i < 12; ++i)
        out.push_back({QStringLiteral("basicShape%1%2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(names[i]), paths[i]});
    return out;
}

std::vector<TGalleryOutline> PaperOutlines()
{
    using E = TEdge;
    // The order gives the names paper_a01 to paper_a12. The last argument is the seed: another
    // number gives another tear, so it must stay as it is for the outline to stay the same.
    const QString paths[] = {
        Sheet(E::Straight, E::Straight, E::Torn, E::Straight, 1),
        Sheet(E::Torn, E::Straight, E::Straight, E::Straight, 2),
        Sheet(E::Straight, E::Torn, E::Straight, E::Straight, 3),
        Sheet(E::Straight, E::Straight, E::Straight, E::Torn, 4),
        Sheet(E::Torn, E::Straight, E::Torn, E::Straight, 5),
        Sheet(E::Straight, E::Torn, E::Straight, E::Torn, 6),
        Sheet(E::Torn, E::Torn, E::Torn, E::Torn, 7),
        Sheet(E::Straight, E::Straight, E::Wave, E::Straight, 8),
        Sheet(E::Wave, E::Straight, E::Wave, E::Straight, 9),
        Sheet(E::Straight, E::Straight, E::Saw, E::Straight, 10),
        Sheet(E::Straight, E::Saw, E::Straight, E::Straight, 11),
        [] {
            // The sheet has its lower right corner torn off. The torn side runs from (100, 55) to
            // (55, 100), clockwise like the others, so its tears go into the paper.
            TPoints p{{0, 0}, {100, 0}, {100, 55}};
            Append(p, Edge({100, 55}, {55, 100}, TEdge::Torn, 12));
            p.push_back({0, 100});
            return Poly(p);
        }(),
    };
    std::vector<TGalleryOutline> out;
    for (int i = 0; i < 12; ++i)
        out.push_back({QStringLiteral("paper_a%1").arg(i + 1, 2, 10, QLatin1Char('0')), paths[i]});
    return out;
}

std::vector<TGalleryOutline> ArrowOutlines()
{
    std::vector<TGalleryOutline> out;
    // The name is the family letter and a number from 1, such as arrow_a1. One digit is enough,
    // since a family has at most four.
    auto add = [&](QChar family, int index, const QString& path) {
        out.push_back({QStringLiteral("arrow_%1%2").arg(family).arg(index), path});
    };
    // Right, down, left, up.
    const double turns[] = {0, 90, 180, 270};
    // The letters below go with these pointers by position. The third outline is the chevron, so
    // with the second turn, 90 degrees, it becomes arrow_c2, pointing down.
    const TPoints* fourWay[] = {&kBlock, &kNotched, &kChevron, &kPentagon, &kThin, &kCalloutArrow, &kBent};
    const char families[] = "abcdefg";
    for (int f = 0; f < 7; ++f)
        for (int d = 0; d < 4; ++d)
            add(QLatin1Char(families[f]), d + 1, Poly(Rotated(*fourWay[f], turns[d])));
    // Starts at 45 degrees, so the order is down right, down left, up left, up right.
    for (int d = 0; d < 4; ++d) // the diagonals
        add(QLatin1Char('h'), d + 1, Poly(Rotated(kBlock, 45 + 90 * d)));
    // A double arrow looks the same after half a turn, so 180 and 270 would repeat the first two;
    // the diagonals take their place.
    const double bothWays[] = {0, 90, 45, 135}; // across, up and down, the two diagonals
    for (int d = 0; d < 4; ++d)
        add(QLatin1Char('i'), d + 1, Poly(Rotated(kDouble, bothWays[d])));
    for (int d = 0; d < 4; ++d)
        add(QLatin1Char('j'), d + 1, StripedTurned(turns[d]));
    for (int d = 0; d < 4; ++d)
        add(QLatin1Char('k'), d + 1, Poly(Rotated(UTurn(), turns[d])));
    add(QLatin1Char('l'), 1, Poly(CircularArrow()));
    // Mirroring turns the clockwise arrow into a counter-clockwise one, which no rotation could
    // do.
    add(QLatin1Char('l'), 2, Poly(MirroredX(CircularArrow())));
    add(QLatin1Char('m'), 1, Poly(kQuad));
    return out;
}

std::vector<TGalleryOutline> MiscOutlines()
{
    const QString heart = QStringLiteral(
        "M50 92 C12 64 0 44 0 27 C0 11 12 0 27 0 C38 0 46 6 50 16 C54 6 62 0 73 0 C88 0 100 11 100 27 C100 44 88 64 50 92 Z");
    // The names are in alphabetical order, so sorting them keeps the order of the table. Inner
    // parts, such as the bar of noentry, run clockwise like the shapes around them and stand out
    // as holes under even-odd filling.
    const std::pair<const char*, QString> items[] = {
        {"bolt", Poly({{60, 0}, {18, 56}, {45, 56}, {35, 100}, {82, 40}, {55, 40}, {72, 0}})},
        {"check", Poly({{8, 55}, {24, 40}, {42, 58}, {80, 14}, {96, 29}, {42, 88}})},
        {"cloud", CloudPath()},
        {"gear", Gear()},
        {"heart", heart},
        {"info", Circle(50, 50, 50) + QLatin1Char(' ') + Circle(50, 27, 8) + QLatin1Char(' ') + Rect(42, 42, 16, 40)},
        {"magnifier", Circle(40, 40, 36) + QLatin1Char(' ') + Circle(40, 40, 25) + QLatin1Char(' ')
                          + Poly({{66, 74}, {74, 66}, {100, 92}, {92, 100}})},
        {"noentry", Circle(50, 50, 50) + QLatin1Char(' ') + Rect(15, 42, 70, 16)},
        {"plus", Poly(kPlus)},
        {"warning", Poly({{50, 0}, {100, 90}, {0, 90}}) + QLatin1Char(' ') + Rect(45, 30, 10, 32) + QLatin1Char(' ')
                        + Circle(50, 74, 6)},
        {"xmark", Poly(Rotated(kPlus, 45))},
    };
    std::vector<TGalleryOutline> out;
    for (const auto& [name, path] : items)
        out.push_back({QStringLiteral("misc_symbol_") + QLatin1String(name) + QLatin1Char('1'), path});
    return out;
}

std::vector<TGalleryOutline> CursorOutlines()
{
    // Three of the arcs are half circles of radius 7 that round off fingers 14 wide. The finger
    // ends begin at y = 8, 36, 42 and 48, so the first one stands out as the pointing finger.
    const QString hand = QStringLiteral(
        "M28 62 L28 8 A7 7 0 0 1 42 8 L42 40 L42 36 A7 7 0 0 1 56 36 L56 42 A7 7 0 0 1 70 42 L70 48 A7 7 0 0 1 84 48 "
        "L84 76 C84 90 74 100 60 100 L44 100 C32 100 26 94 20 86 L4 64 A7 7 0 0 1 15 55 Z");
    // In the second entry the small plus is scaled to 38 and moved by 62, so it fills the lower
    // right corner from 62 to 100 and clears the pointer, which ends at x = 58. The thin double
    // arrow serves four cursors: across, up and down, and both diagonals.
    const QString paths[] = {
        Poly(kPointer),
        Poly(kPointer) + QLatin1Char(' ') + Poly(Transformed(kThinPlus, QTransform(0.38, 0, 0, 0.38, 62, 62))),
        hand,
        Poly({{20, 0}, {80, 0}, {80, 10}, {56, 10}, {56, 90}, {80, 90}, {80, 100}, {20, 100}, {20, 90}, {44, 90}, {44, 10}, {20, 10}}),
        Poly(kThinPlus),
        Poly(kQuad),
        Poly(kThinDouble),
        Poly(Rotated(kThinDouble, 90)),
        Poly(Rotated(kThinDouble, 45)),
        Poly(Rotated(kThinDouble, 135)),
        Poly({{10, 0}, {90, 0}, {90, 10}, {80, 10}, {80, 25}, {58, 50}, {80, 75}, {80, 90}, {90, 90},
              {90, 100}, {10, 100}, {10, 90}, {20, 90}, {20, 75}, {42, 50}, {20, 25}, {20, 10}, {10, 10}}),
        Circle(50, 50, 50) + QLatin1Char(' ') + Circle(50, 50, 38) + QLatin1Char(' ')
            + Poly({{18, 26}, {26, 18}, {82, 74}, {74, 82}}),
    };
    std::vector<TGalleryOutline> out;
    for (int i = 0; i < 12; ++i)
        out.push_back({QStringLiteral("Cursor%1").arg(i + 1, 2, 10, QLatin1Char('0')), paths[i]});
    return out;
}

std::vector<TGalleryOutline> FlowchartOutlines()
{
    // The lower edge is drawn from right to left as two curves that meet at (50, 84), one bending
    // up and one down.
    const QString wave = QStringLiteral("M0 0 L100 0 L100 84 C75 70 60 72 50 84 C40 96 25 98 0 84 Z");
    // Inner lines are separate open pieces with two points, which add strokes but no area. Several
    // numbers are points on a circle of radius 50: 14.6 is 50 - 50 / √2, where the diagonals of
    // SummingJunction meet the rim, and (93.3, 75) is where the arc of SequentialStorage ends, 30
    // degrees below the right.
    const std::pair<const char*, QString> items[] = {
        {"Process", Rect(0, 0, 100, 100)},
        {"AlternateProcess", RoundedRectPath(100, 100, 16)},
        {"Decision", Poly({{50, 0}, {100, 50}, {50, 100}, {0, 50}})},
        {"Data", Poly({{20, 0}, {100, 0}, {80, 100}, {0, 100}})},
        {"PredefinedProcess", Rect(0, 0, 100, 100) + QStringLiteral(" M12 0 L12 100 M88 0 L88 100")},
        {"InternalStorage", Rect(0, 0, 100, 100) + QStringLiteral(" M15 0 L15 100 M0 15 L100 15")},
        {"Document", wave},
        {"Multidocument", QStringLiteral("M0 20 L80 20 L80 88 C60 76 48 78 40 88 C32 98 20 99 0 88 Z M10 20 L10 10 L90 10 "
                                         "L90 78 L80 78 M20 10 L20 0 L100 0 L100 68 L90 68")},
        {"Terminator", RoundedRectPath(100, 100, 50)},
        {"Preparation", Poly({{20, 0}, {80, 0}, {100, 50}, {80, 100}, {20, 100}, {0, 50}})},
        {"ManualInput", Poly({{0, 25}, {100, 0}, {100, 100}, {0, 100}})},
        {"ManualOperation", Poly({{0, 0}, {100, 0}, {80, 100}, {20, 100}})},
        {"Connector", Circle(50, 50, 50)},
        {"OffpageConnector", Poly({{0, 0}, {100, 0}, {100, 70}, {50, 100}, {0, 70}})},
        {"Card", Poly({{20, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 20}})},
        {"PunchedTape", QStringLiteral("M0 10 C20 -5 30 -5 50 10 C70 25 80 25 100 10 L100 90 C80 75 70 75 50 90 C30 105 20 "
                                       "105 0 90 Z")},
        {"SummingJunction", Circle(50, 50, 50) + QStringLiteral(" M14.6 14.6 L85.4 85.4 M85.4 14.6 L14.6 85.4")},
        {"Or", Circle(50, 50, 50) + QStringLiteral(" M50 0 L50 100 M0 50 L100 50")},
        {"Collate", QStringLiteral("M0 0 L100 0 L0 100 L100 100 Z")},
        {"Sort", Poly({{50, 0}, {100, 50}, {50, 100}, {0, 50}}) + QStringLiteral(" M0 50 L100 50")},
        {"Extract", Poly({{50, 0}, {100, 100}, {0, 100}})},
        {"Merge", Poly({{0, 0}, {100, 0}, {50, 100}})},
        {"StoredData", QStringLiteral("M15 0 L100 0 C88 20 88 80 100 100 L15 100 C0 80 0 20 15 0 Z")},
        {"Delay", QStringLiteral("M0 0 L55 0 C80 0 100 22 100 50 C100 78 80 100 55 100 L0 100 Z")},
        {"SequentialStorage", QStringLiteral("M50 100 A50 50 0 1 1 93.3 75 L100 75 L100 100 Z")},
        {"MagneticDisk", QStringLiteral("M0 15 A50 15 0 0 1 100 15 L100 85 A50 15 0 0 1 0 85 Z M0 15 A50 15 0 0 0 100 15")},
        {"DirectAccessStorage", QStringLiteral("M15 0 L85 0 A15 50 0 0 1 85 100 L15 100 A15 50 0 0 1 15 0 Z M85 0 A15 50 0 0 "
                                               "0 85 100")},
        {"Display", QStringLiteral("M20 0 L80 0 A20 50 0 0 1 80 100 L20 100 L0 50 Z")},
        {"LoopLimit", Poly({{20, 0}, {80, 0}, {100, 20}, {100, 100}, {0, 100}, {0, 20}})},
        {"LoopLimitEnd", Poly({{0, 0}, {100, 0}, {100, 80}, {80, 100}, {20, 100}, {0, 80}})},
        {"Annotation", QStringLiteral("M0 0 L100 0 L100 100 L0 100 Z M30 8 L10 8 L10 92 L30 92")},
        {"Start", Circle(50, 50, 50) + QLatin1Char(' ') + Circle(50, 50, 40)},
        {"End", Circle(50, 50, 50) + QLatin1Char(' ') + Circle(50, 50, 42) + QLatin1Char(' ') + Circle(50, 50, 30)},
        {"Note", Poly({{0, 0}, {80, 0}, {100, 20}, {100, 100}, {0, 100}}) + QStringLiteral(" M80 0 L80 20 L100 20")},
        {"Fork", Rect(0, 40, 100, 20)},
    };
    std::vector<TGalleryOutline> out;
    // The number comes from the position in the table, as in fc05PredefinedProcess, so an entry
    // put in the middle renames those after it.
    int i = 0;
    for (const auto& [name, path] : items)
        out.push_back({QStringLiteral("fc%1").arg(++i, 2, 10, QLatin1Char('0')) + QLatin1String(name), path});
    return out;
}
