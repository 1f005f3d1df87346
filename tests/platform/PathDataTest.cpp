/*
 * Checks TPathData, a list of typed points, from reading SVG path text through building and
 * reshaping to writing the text back and reporting changes. A curve is stored as three CurveTo
 * points, two controls and the end, and a Close point repeats the start of its figure; the
 * expected lists and counts rest on that. SamePoints compares a path with a written list, while
 * arcs are judged by their bounds and by how near they pass to given points. The rows of
 * kTextCases serve twice, for the parser and for writing a parsed path back.
 */
#include "platform/PathData.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using K = TPathPointKind;

// A bare copy of a path point that can be written in a table as {K::LineTo, 30, 40}.
struct P {
    K Kind;
    double X, Y;
};

std::vector<P> PointsOf(const TPathData& path)
{
    std::vector<P> out;
    for (const TPathPoint& p : path.Points())
        out.push_back({p.Kind, p.Point.x(), p.Point.y()});
    return out;
}

const char* KindName(K k)
{
    switch (k) {
    case K::MoveTo: return "M";
    case K::LineTo: return "L";
    case K::CurveTo: return "C";
    case K::Close: return "Z";
    }
    // Reached only if k holds a value outside the four kinds.
    return "?";
}

::testing::AssertionResult SamePoints(const TPathData& path, const std::vector<P>& expected, double eps = 1e-3)
{
    // Compares kind and position of each point, the position within eps. A failure prints both
    // lists in a short form such as M(10.000000,20.000000), so the difference can be read from the
    // log.
    const std::vector<P> got = PointsOf(path);
    auto dump = [](const std::vector<P>& v) {
        std::string s;
        for (const P& p : v)
            s += std::string(KindName(p.Kind)) + "(" + std::to_string(p.X) + "," + std::to_string(p.Y) + ") ";
        return s;
    };
    // The counts must agree before the loop below may use one index for both lists.
    if (got.size() != expected.size())
        return ::testing::AssertionFailure() << "got " << dump(got) << "\nexpected " << dump(expected);
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i].Kind != expected[i].Kind || !Near(got[i].X, expected[i].X, eps) || !Near(got[i].Y, expected[i].Y, eps))
            return ::testing::AssertionFailure() << "point " << i << " differs\ngot " << dump(got) << "\nexpected "
                                                 << dump(expected);
    return ::testing::AssertionSuccess();
}

// A quadratic curve becomes a cubic whose controls lie two thirds of the way from either end to
// the quadratic control. From (0, 0) over (10, 20) to (20, 0) they are (6.67, 13.33) and (13.33,
// 13.33).
constexpr double k23 = 2.0 / 3.0;

// --- the SVG path grammar: one text, the points it must give -----------------

struct TextCase {
    const char* Name;
    const char* Text;
    // The expected result of SetData. When it is false, Points still counts: it lists what was
    // read before the error.
    bool Ok;
    std::vector<P> Points;
};

const std::vector<TextCase> kTextCases = {
    {"Absolute", "M10,20 L30,40 H50 V60 Z", true,
     {{K::MoveTo, 10, 20}, {K::LineTo, 30, 40}, {K::LineTo, 50, 40}, {K::LineTo, 50, 60}, {K::Close, 10, 20}}},
    {"Relative", "m10,20 l20,20 h20 v20 z", true,
     {{K::MoveTo, 10, 20}, {K::LineTo, 30, 40}, {K::LineTo, 50, 40}, {K::LineTo, 50, 60}, {K::Close, 10, 20}}},
    {"MoveImpliesLineTo", "M0 0 10 0 10 10", true, {{K::MoveTo, 0, 0}, {K::LineTo, 10, 0}, {K::LineTo, 10, 10}}},
    {"RelativeMoveImpliesRelativeLineTo", "m5,5 10,0 0,10", true,
     {{K::MoveTo, 5, 5}, {K::LineTo, 15, 5}, {K::LineTo, 15, 15}}},
    {"RepeatedLineTo", "M0,0 L1,1 2,2, 3,3", true,
     {{K::MoveTo, 0, 0}, {K::LineTo, 1, 1}, {K::LineTo, 2, 2}, {K::LineTo, 3, 3}}},
    {"RepeatedHV", "M0,0 h10 10 v5 5", true,
     {{K::MoveTo, 0, 0}, {K::LineTo, 10, 0}, {K::LineTo, 20, 0}, {K::LineTo, 20, 5}, {K::LineTo, 20, 10}}},
    {"CompactNumbers", "M-1.5e1-2.5.5.5L+3E+1,-4e-1", true,
     {{K::MoveTo, -15, -2.5}, {K::LineTo, 0.5, 0.5}, {K::LineTo, 30, -0.4}}},
    {"Blanks", " \t M 1 , 2 \n L\t3\r\n4 ", true, {{K::MoveTo, 1, 2}, {K::LineTo, 3, 4}}},
    {"Cubic", "M0,0 C10,0 20,10 20,20", true,
     {{K::MoveTo, 0, 0}, {K::CurveTo, 10, 0}, {K::CurveTo, 20, 10}, {K::CurveTo, 20, 20}}},
    {"RelativeCubicRepeated", "m1,1 c1,0 2,1 2,2 1,0 2,1 2,2", true,
     {{K::MoveTo, 1, 1},
      {K::CurveTo, 2, 1}, {K::CurveTo, 3, 2}, {K::CurveTo, 3, 3},
      {K::CurveTo, 4, 3}, {K::CurveTo, 5, 4}, {K::CurveTo, 5, 5}}},
    {"SmoothReflectsPreviousCubic", "M0,0 C10,0 20,10 20,20 S30,40 40,40", true,
     {{K::MoveTo, 0, 0},
      {K::CurveTo, 10, 0}, {K::CurveTo, 20, 10}, {K::CurveTo, 20, 20},
      {K::CurveTo, 20, 30}, {K::CurveTo, 30, 40}, {K::CurveTo, 40, 40}}},
    {"SmoothRelativeChain", "M0,0 s10,10 20,0 s10,-10 20,0", true,
     {{K::MoveTo, 0, 0},
      {K::CurveTo, 0, 0}, {K::CurveTo, 10, 10}, {K::CurveTo, 20, 0},
      {K::CurveTo, 30, -10}, {K::CurveTo, 30, -10}, {K::CurveTo, 40, 0}}},
    {"SmoothWithoutCubicStartsAtCurrentPoint", "M5,5 S10,10 20,0", true,
     {{K::MoveTo, 5, 5}, {K::CurveTo, 5, 5}, {K::CurveTo, 10, 10}, {K::CurveTo, 20, 0}}},
    {"SmoothAfterQuadDoesNotReflect", "M0,0 Q10,10 20,0 S30,-10 40,0", true,
     {{K::MoveTo, 0, 0},
      {K::CurveTo, 10 * k23, 10 * k23}, {K::CurveTo, 20 - 10 * k23, 10 * k23}, {K::CurveTo, 20, 0},
      {K::CurveTo, 20, 0}, {K::CurveTo, 30, -10}, {K::CurveTo, 40, 0}}},
    {"QuadAndSmoothQuad", "M0,0 Q10,20 20,0 T40,0", true,
     {{K::MoveTo, 0, 0},
      {K::CurveTo, 10 * k23, 20 * k23}, {K::CurveTo, 20 - 10 * k23, 20 * k23}, {K::CurveTo, 20, 0},
      {K::CurveTo, 20 + 10 * k23, -20 * k23}, {K::CurveTo, 40 - 10 * k23, -20 * k23}, {K::CurveTo, 40, 0}}},
    {"RelativeQuadAndSmoothQuad", "m0,0 q10,20 20,0 t20,0", true,
     {{K::MoveTo, 0, 0},
      {K::CurveTo, 10 * k23, 20 * k23}, {K::CurveTo, 20 - 10 * k23, 20 * k23}, {K::CurveTo, 20, 0},
      {K::CurveTo, 20 + 10 * k23, -20 * k23}, {K::CurveTo, 40 - 10 * k23, -20 * k23}, {K::CurveTo, 40, 0}}},
    {"SmoothQuadChain", "M20,0 Q30,-20 40,0 T60,0 T80,0", true,
     {{K::MoveTo, 20, 0},
      {K::CurveTo, 20 + 10 * k23, -20 * k23}, {K::CurveTo, 40 - 10 * k23, -20 * k23}, {K::CurveTo, 40, 0},
      {K::CurveTo, 40 + 10 * k23, 20 * k23}, {K::CurveTo, 60 - 10 * k23, 20 * k23}, {K::CurveTo, 60, 0},
      {K::CurveTo, 60 + 10 * k23, -20 * k23}, {K::CurveTo, 80 - 10 * k23, -20 * k23}, {K::CurveTo, 80, 0}}},
    {"SmoothQuadWithoutQuad", "M0,0 T30,0", true,
     {{K::MoveTo, 0, 0}, {K::CurveTo, 0, 0}, {K::CurveTo, 10, 0}, {K::CurveTo, 30, 0}}},
    {"ArcZeroRadiusIsLine", "M0,0 A0,10 0 0 1 20,0", true, {{K::MoveTo, 0, 0}, {K::LineTo, 20, 0}}},
    {"ArcToCurrentPointIsNothing", "M5,5 A10,10 0 0 1 5,5", true, {{K::MoveTo, 5, 5}}},
    {"RelativeLineAfterClose", "M10,10 L20,10 Z l0,5", true,
     {{K::MoveTo, 10, 10}, {K::LineTo, 20, 10}, {K::Close, 10, 10}, {K::LineTo, 10, 15}}},
    {"TwoFigures", "M0,0 L1,0 Z M5,5 L6,5 z", true,
     {{K::MoveTo, 0, 0}, {K::LineTo, 1, 0}, {K::Close, 0, 0}, {K::MoveTo, 5, 5}, {K::LineTo, 6, 5},
      {K::Close, 5, 5}}},
    {"NoLeadingMoveStartsAtOrigin", "l10,10", true, {{K::LineTo, 10, 10}}},
    {"Empty", "", true, {}},
    {"OnlyBlanks", "  \n ", true, {}},
    // Errors stop the parse and keep what came before.
    {"MissingNumberDropsSegment", "M10,20 L30", false, {{K::MoveTo, 10, 20}}},
    {"UnknownCommand", "M10,20 L30,40 X 50,50", false, {{K::MoveTo, 10, 20}, {K::LineTo, 30, 40}}},
    {"NumbersAfterClose", "M1,2 Z 3,4", false, {{K::MoveTo, 1, 2}, {K::Close, 1, 2}}},
    {"CommaBeforeCommand", "M1,2,L3,4", false, {{K::MoveTo, 1, 2}}},
    {"TrailingComma", "M1,2 L3,4,", false, {{K::MoveTo, 1, 2}, {K::LineTo, 3, 4}}},
    {"ExponentWithoutDigits", "M1e,2", false, {}},
    {"BadArcFlag", "M0,0 A10,10 0 2 1 20,0", false, {{K::MoveTo, 0, 0}}},
    {"NumberFirst", "10,10", false, {}},
    {"NanText", "M NaN,0", false, {}},
    {"HugeNumber", "M1e999,0", false, {}},
};

class PathText : public ::testing::TestWithParam<TextCase> {};

TEST_P(PathText, Parses)
{
    const TextCase& c = GetParam();
    TPathData path;
    EXPECT_EQ(path.SetData(QString::fromLatin1(c.Text)), c.Ok) << c.Text;
    // Also checked for texts that fail, where the segments before the error have to be there and
    // the broken one must be missing.
    EXPECT_TRUE(SamePoints(path, c.Points)) << c.Text;
}

// The name of a row becomes part of the test's name, so it has to be unique and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Svg, PathText, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- arcs: checked by bounds and by points on the curve ------------------------

// The point of the flattened path nearest to p.
double DistanceToPath(const TPathData& path, QPointF p)
{
    // Flatten changes the path it is called on, so a copy is flattened and the caller's path keeps
    // its curves.
    TPathData flat(path);
    // The distance is taken to the points, not to the lines between them. Spaced about 0.05 apart,
    // they bring a place on the curve within roughly half of that, which fits the limit of 0.05 in
    // the arc test.
    flat.Flatten(0.05);
    double best = 1e300;
    for (const TPathPoint& q : flat.Points())
        best = std::min(best, std::hypot(q.Point.x() - p.x(), q.Point.y() - p.y()));
    return best;
}

// The bounds alone cannot tell two arcs apart that share a box, as SmallSweep and SmallNoSweep do;
// the two probe points settle which one was drawn.
struct ArcCase {
    const char* Name;
    const char* Text;
    QRectF Bounds;  // of all points, control points included
    QPointF OnArc;  // a point the arc passes through
    QPointF OffArc; // a point of the other arc, which it must not pass
};

// The offset in x and y, about 7.07, of the point at 45 degrees on a circle of radius 10.
// SmallSweep, centred on (10, 0), has its middle at (10 - 7.07, -7.07).
const double r2 = 10 / std::sqrt(2.0);

// In RelativeCompactFlags the text 0120 is the flag 0, the flag 1 and the number 20, as a flag is
// a single digit. RadiiScaledUp asks for a radius of 1 across a distance of 20, so the radii grow
// to 10, the smallest that reach.
const std::vector<ArcCase> kArcCases = {
    // Semicircle from (0,0) to (20,0) about (10,0); sweep 1 runs clockwise on
    // screen (y down), so over the top.
    {"SemicircleSweep", "M0,0 A10,10 0 0 1 20,0", RectFromLTRB(0, -10, 20, 0), {10, -10}, {10, 10}},
    {"SemicircleNoSweep", "M0,0 A10,10 0 0 0 20,0", RectFromLTRB(0, 0, 20, 10), {10, 10}, {10, -10}},
    {"RelativeCompactFlags", "M0,0a10,10 0 0120,0", RectFromLTRB(0, -10, 20, 0), {10, -10}, {10, 10}},
    {"NegativeRadii", "M0,0 A-10,-10 0 0 1 20,0", RectFromLTRB(0, -10, 20, 0), {10, -10}, {10, 10}},
    {"RadiiScaledUp", "M0,0 A1,1 0 0 1 20,0", RectFromLTRB(0, -10, 20, 0), {10, -10}, {10, 10}},
    // Quarter circles from (0,0) to (10,-10): four arcs, two centres.
    {"SmallSweep", "M0,0 A10,10 0 0 1 10,-10", RectFromLTRB(0, -10, 10, 0), {10 - r2, -r2}, {r2, -10 + r2}},
    {"SmallNoSweep", "M0,0 A10,10 0 0 0 10,-10", RectFromLTRB(0, -10, 10, 0), {r2, -10 + r2}, {10 - r2, -r2}},
    {"LargeSweep", "M0,0 A10,10 0 1 1 10,-10", RectFromLTRB(-10, -20, 10, 0), {-10, -10}, {20, 0}},
    {"LargeNoSweep", "M0,0 A10,10 0 1 0 10,-10", RectFromLTRB(0, -10, 20, 10), {20, 0}, {-10, -10}},
    // An ellipse turned by 90 degrees: its long axis is vertical.
    {"RotatedEllipse", "M0,0 A20,10 90 0 1 0,40", RectFromLTRB(0, 0, 10, 40), {10, 20}, {-10, 20}},
};

class PathArcText : public ::testing::TestWithParam<ArcCase> {};

TEST_P(PathArcText, BoundsAndCourse)
{
    const ArcCase& c = GetParam();
    TPathData path;
    ASSERT_TRUE(path.SetData(QString::fromLatin1(c.Text)));
    EXPECT_TRUE(Near(path.GetBounds(), c.Bounds, 1e-6)) << c.Text;
    EXPECT_LT(DistanceToPath(path, c.OnArc), 0.05) << c.Text;
    EXPECT_GT(DistanceToPath(path, c.OffArc), 5) << c.Text;
    // Only curves follow the move-to, and the last point is exactly the end.
    for (int i = 1; i < path.Count(); ++i)
        EXPECT_EQ(path.Point(i).Kind, K::CurveTo);
    // The move-to is one point and each curve three, so anything else than whole curves leaves a
    // remainder.
    EXPECT_EQ((path.Count() - 1) % 3, 0);
}

INSTANTIATE_TEST_SUITE_P(Svg, PathArcText, ::testing::ValuesIn(kArcCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PathData, ArcEndsExactlyAtItsEndPoint)
{
    TPathData path;
    path.SetData(QStringLiteral("M0.3,0.7 A13.1,7.9 33 1 0 17.25,-4.5"));
    EXPECT_EQ(path.LastPoint(), QPointF(17.25, -4.5));
    // Comparing QPointF values allows a small tolerance in Qt, so the coordinates are checked one
    // by one as well.
    EXPECT_DOUBLE_EQ(path.LastPoint().x(), 17.25);
    EXPECT_DOUBLE_EQ(path.LastPoint().y(), -4.5);
}

// --- building ------------------------------------------------------------------

TEST(PathData, ClosePointIsTheFigureStart)
{
    TPathData path;
    path.MoveTo({1, 2});
    path.LineTo({5, 2});
    path.ClosePath();
    path.MoveTo({10, 10});
    path.LineToRel({5, 0});
    path.ClosePath();
    EXPECT_TRUE(SamePoints(path, {{K::MoveTo, 1, 2}, {K::LineTo, 5, 2}, {K::Close, 1, 2}, {K::MoveTo, 10, 10},
                                  {K::LineTo, 15, 10}, {K::Close, 10, 10}}));
    // After a close the current point is the start of the figure just closed, not the last corner
    // drawn.
    EXPECT_EQ(path.LastPoint(), QPointF(10, 10));
}

TEST(PathData, RelativeAndAxisBuilders)
{
    TPathData path;
    path.MoveToRel({3, 4}); // from (0, 0) on an empty path
    // Each axis builder takes the other coordinate from the current point: y stays 4 here, then x
    // stays 10 in the next call.
    path.HLineTo(10);
    path.VLineTo(-2);
    path.LineToRel({-1, -1});
    path.MoveToRel({1, 1});
    EXPECT_TRUE(SamePoints(path, {{K::MoveTo, 3, 4}, {K::LineTo, 10, 4}, {K::LineTo, 10, -2}, {K::LineTo, 9, -3},
                                  {K::MoveTo, 10, -2}}));
}

TEST(PathData, SmoothAndQuadBuilders)
{
    TPathData path;
    path.MoveTo({0, 0});
    path.SmoothCurveTo({10, 10}, {20, 0}); // no curve before: first control is the current point
    // The first control is the mirror image of the last one, (10, 10), about the current point
    // (20, 0), which gives (30, -10).
    path.SmoothCurveTo({30, -10}, {40, 0});
    path.QuadCurveTo({50, 30}, {60, 0});
    EXPECT_TRUE(SamePoints(path, {{K::MoveTo, 0, 0},
                                  {K::CurveTo, 0, 0}, {K::CurveTo, 10, 10}, {K::CurveTo, 20, 0},
                                  {K::CurveTo, 30, -10}, {K::CurveTo, 30, -10}, {K::CurveTo, 40, 0},
                                  {K::CurveTo, 40 + 10 * k23, 30 * k23}, {K::CurveTo, 60 - 10 * k23, 30 * k23},
                                  {K::CurveTo, 60, 0}}));
}

TEST(PathData, RectangleWithoutRadiusIsFourLinesAndClose)
{
    TPathData path;
    // One radius of 0 is enough for square corners, even with 10 for the other.
    path.AddRectangle(RectFromLTRB(0, 0, 100, 50), 0, 10);
    EXPECT_EQ(path.Data(), QStringLiteral("M0,0 L100,0 L100,50 L0,50 Z "));
    path.Clear();
    // Radii this small count as 0. The final Close shows it, because the rounded form ends with a
    // line and has none.
    path.AddRectangle(RectFromLTRB(0, 0, 100, 50), 0.00005f, 0.00005f);
    EXPECT_EQ(path.Point(path.Count() - 1).Kind, K::Close);
}

TEST(PathData, RoundedRectangleHasTheFrameworkForm)
{
    TPathData path;
    path.AddRectangle(RectFromLTRB(0, 0, 100, 50), 10, 10);
    // Starts at the left edge, control points at half the radius, no close.
    EXPECT_EQ(path.Data(), QStringLiteral("M0,10 C0,5 5,0 10,0 L90,0 C95,0 100,5 100,10 L100,40 C100,45 95,50 90,50 "
                                          "L10,50 C5,50 0,45 0,40 L0,10 "));
    EXPECT_EQ(path.GetBounds(), RectFromLTRB(0, 0, 100, 50));
}

TEST(PathData, RoundedRectangleRadiiAreLimitedToHalfTheSides)
{
    TPathData path;
    // Limited to half the sides, 80 becomes 50 and 40 becomes 25. The path starts one vertical
    // radius down the left edge, at (0, 25), and the first corner ends at (50, 0).
    path.AddRectangle(RectFromLTRB(0, 0, 100, 50), 80, 40);
    EXPECT_EQ(path.Point(0).Point, QPointF(0, 25));
    EXPECT_EQ(path.Point(3).Point, QPointF(50, 0));
}

TEST(PathData, RectangleCornerTypesAndCornerSet)
{
    const QRectF r = RectFromLTRB(0, 0, 40, 20);
    TPathData bevel;
    // Corners not in the set stay square but still run through three points, as in L36,0 L40,0
    // L40,4, so the straight sides are split at the radius there too.
    bevel.AddRectangle(r, 4, 4, CornerTopLeft, TCornerType::Bevel);
    EXPECT_EQ(bevel.Data(), QStringLiteral("M0,4 L4,0 L36,0 L40,0 L40,4 L40,16 L40,20 L36,20 L4,20 L0,20 L0,16 L0,4 "));
    TPathData notch;
    notch.AddRectangle(r, 4, 4, CornerTopLeft, TCornerType::InnerLine);
    // The notch turns inwards through (4, 4), the corner mirrored into the rectangle.
    EXPECT_TRUE(notch.Data().startsWith(QStringLiteral("M0,4 L4,4 L4,0 L36,0 ")));
    TPathData inner;
    inner.AddRectangle(r, 4, 4, CornerTopLeft, TCornerType::InnerRound);
    EXPECT_TRUE(inner.Data().startsWith(QStringLiteral("M0,4 C2,4 4,2 4,0 L36,0 ")));
    // A concave corner keeps the rectangle's bounds.
    EXPECT_EQ(inner.GetBounds(), r);
}

TEST(PathData, EllipseIsFourCurvesFromTheLeftWithoutClose)
{
    TPathData path;
    path.AddEllipse(RectFromLTRB(0, 0, 100, 50));
    // One starting point and four curves of three points each.
    ASSERT_EQ(path.Count(), 13);
    EXPECT_EQ(path.Point(0).Point, QPointF(0, 25));
    EXPECT_EQ(path.Point(3).Point, QPointF(50, 0)); // first quarter goes up: clockwise on screen
    EXPECT_EQ(path.Point(12).Point, QPointF(0, 25));
    EXPECT_NE(path.Point(12).Kind, K::Close);
    EXPECT_EQ(path.GetBounds(), RectFromLTRB(0, 0, 100, 50));
}

TEST(PathData, AddArcRunsClockwiseAndJoinsWithALine)
{
    TPathData path;
    // The arguments are centre, radii, start angle and sweep in degrees. A quarter turn needs one
    // curve, hence 1 + 3 points.
    path.AddArc({0, 0}, {10, 20}, 0, 90);
    ASSERT_EQ(path.Count(), 4);
    EXPECT_EQ(path.Point(0).Kind, K::MoveTo);
    EXPECT_EQ(path.Point(0).Point, QPointF(10, 0));
    EXPECT_EQ(path.Point(3).Point, QPointF(0, 20)); // y down: 90 degrees is below the centre
    path.AddArc({100, 0}, {10, 10}, 180, -270);     // counter-clockwise, three quarters
    // With a figure open, the arc is joined by a line to its start at 180 degrees, (90, 0). That
    // is one point, and the three quarters add nine.
    EXPECT_EQ(path.Point(4).Kind, K::LineTo);
    EXPECT_EQ(path.Point(4).Point, QPointF(90, 0));
    EXPECT_EQ(path.Count(), 5 + 9);
    EXPECT_EQ(path.LastPoint(), QPointF(100, -10)); // 180 - 270 = -90: above the centre
    EXPECT_TRUE(Near(path.GetBounds(), RectFromLTRB(0, -10, 110, 20), 1e-9));
    path.ClosePath();
    path.AddArc({0, 0}, {1, 1}, 0, 360); // after a close a new figure begins
    // The close took index 14, so the new figure starts at 15; a full turn then adds four curves,
    // twelve points.
    EXPECT_EQ(path.Point(15).Kind, K::MoveTo);
    EXPECT_EQ(path.Count(), 16 + 12);
}

TEST(PathData, BoundsIncludeControlPoints)
{
    TPathData path;
    EXPECT_EQ(path.GetBounds(), QRectF(0, 0, 0, 0));
    path.SetData(QStringLiteral("M0,0 C0,-10 10,-10 10,0"));
    // The curve itself rises to y = -7.5 at most. The bounds reach -10 because the control points
    // count as well.
    EXPECT_EQ(path.GetBounds(), RectFromLTRB(0, -10, 10, 0));
}

// --- geometry ------------------------------------------------------------------

TEST(PathData, FlattenReplacesCurvesByLinesOnTheCurve)
{
    TPathData path;
    path.AddEllipse(RectFromLTRB(0, 0, 100, 100));
    path.ClosePath();
    path.Flatten();
    // The outline is about 314 long, so the default flatness has to give far more points than the
    // 14 the path had before.
    ASSERT_GT(path.Count(), 100);
    EXPECT_EQ(path.Point(0).Kind, K::MoveTo);
    EXPECT_EQ(path.Point(path.Count() - 1).Kind, K::Close);
    for (int i = 1; i < path.Count() - 1; ++i) {
        ASSERT_EQ(path.Point(i).Kind, K::LineTo);
        const QPointF d = path.Point(i).Point - QPointF(50, 50);
        // Measured from the centre, each new point has to lie on the circle of radius 50.
        ASSERT_NEAR(std::hypot(d.x(), d.y()), 50, 0.05) << i;
    }
    // No segment longer than about the flatness.
    for (int i = 1; i < path.Count(); ++i) {
        const QPointF d = path.Point(i).Point - path.Point(i - 1).Point;
        ASSERT_LT(std::hypot(d.x(), d.y()), 0.3);
    }
}

TEST(PathData, FlattenKeepsLinesMovesAndCloses)
{
    TPathData path;
    path.SetData(QStringLiteral("M0,0 L10,0 Z M5,5 L6,6"));
    const TPathData before(path);
    // A path without curves has nothing to divide, so even a flatness of 1 leaves it equal to the
    // copy.
    path.Flatten(1.0);
    EXPECT_EQ(path, before);
}

TEST(PathData, CoarserFlatnessGivesFewerPoints)
{
    TPathData fine, coarse;
    fine.SetData(QStringLiteral("M0,0 C0,100 100,100 100,0"));
    coarse.Assign(fine);
    fine.Flatten(0.25);
    coarse.Flatten(1.0);
    EXPECT_GT(fine.Count(), coarse.Count());
    // However coarse the steps, the curve's end point is kept.
    EXPECT_EQ(coarse.LastPoint(), QPointF(100, 0));
}

TEST(PathData, TranslateScaleMatrix)
{
    TPathData path;
    path.SetData(QStringLiteral("M1,2 L3,4 Z"));
    path.Translate(10, 20);
    EXPECT_TRUE(SamePoints(path, {{K::MoveTo, 11, 22}, {K::LineTo, 13, 24}, {K::Close, 11, 22}}));
    // The changes add up on the same path: (11, 22) from the move becomes (22, -22) here, and the
    // quarter turn below makes it (22, 22).
    path.Scale(2, -1);
    EXPECT_TRUE(SamePoints(path, {{K::MoveTo, 22, -22}, {K::LineTo, 26, -24}, {K::Close, 22, -22}}));
    path.ApplyMatrix(QTransform().rotate(90)); // clockwise on screen: (x, y) -> (-y, x)
    EXPECT_TRUE(SamePoints(path, {{K::MoveTo, 22, 22}, {K::LineTo, 24, 26}, {K::Close, 22, 22}}));
}

TEST(PathData, FitToRectFillsTheRectangleExactly)
{
    TPathData path;
    path.SetData(QStringLiteral("M10,10 C10,50 30,50 30,10 Z"));
    // The old bounds, control points included, are 20 wide and 40 high, the target 100 by 200, so
    // both axes grow by 5. The control point (10, 50) goes to (-5, 300).
    path.FitToRect(RectFromLTRB(-5, 100, 95, 300));
    EXPECT_EQ(path.GetBounds(), RectFromLTRB(-5, 100, 95, 300));
    EXPECT_TRUE(SamePoints(path, {{K::MoveTo, -5, 100}, {K::CurveTo, -5, 300}, {K::CurveTo, 95, 300},
                                  {K::CurveTo, 95, 100}, {K::Close, -5, 100}}));
}

TEST(PathData, FitToRectOnlyMovesAFlatDimension)
{
    TPathData path;
    path.SetData(QStringLiteral("M7,0 L7,10"));
    // The line has no width to scale by, so x is just moved to the left edge of the target, while
    // y stretches from 10 to 50.
    path.FitToRect(RectFromLTRB(0, 0, 50, 50));
    EXPECT_TRUE(SamePoints(path, {{K::MoveTo, 0, 0}, {K::LineTo, 0, 50}}));
}

TEST(PathData, ToPainterPathUsesOddEvenAndTheSameGeometry)
{
    TPathData path;
    path.AddRectangle(RectFromLTRB(0, 0, 100, 100), 0, 0);
    // Both rectangles run in the same direction, so a winding rule would fill the inner one; it
    // becomes a hole under the odd-even rule.
    path.AddRectangle(RectFromLTRB(25, 25, 75, 75), 0, 0);
    const QPainterPath qp = path.ToPainterPath();
    EXPECT_EQ(qp.fillRule(), Qt::OddEvenFill);
    EXPECT_TRUE(qp.contains(QPointF(10, 10)));
    EXPECT_FALSE(qp.contains(QPointF(50, 50))); // the hole
    EXPECT_FALSE(qp.contains(QPointF(150, 50)));

    TPathData curve;
    curve.SetData(QStringLiteral("M0,0 C0,100 100,100 100,0 Z"));
    const QPainterPath qc = curve.ToPainterPath();
    ASSERT_EQ(qc.elementCount(), 5); // move, cubic (3 elements), closing line
    EXPECT_EQ(qc.elementAt(1).type, QPainterPath::CurveToElement);
    EXPECT_TRUE(qc.contains(QPointF(50, 50)));
    // The lowest point of the curve is at y = 75, three quarters of the way to its controls, so 80
    // is already outside.
    EXPECT_FALSE(qc.contains(QPointF(50, 80)));
}

TEST(PathData, ToPainterPathContinuesFromTheStartAfterAClose)
{
    TPathData path;
    // The second figure has no move-to of its own and starts at (10, 10), where the first was
    // closed. Started at (0, 0), it would have no area and the point (2, 5) would lie outside.
    path.SetData(QStringLiteral("M10,10 L20,10 L20,20 Z L0,10 L0,0 Z"));
    const QPainterPath qp = path.ToPainterPath();
    EXPECT_TRUE(qp.contains(QPointF(18, 12)));
    EXPECT_TRUE(qp.contains(QPointF(2, 5)));
    EXPECT_EQ(qp.boundingRect(), RectFromLTRB(0, 0, 20, 20));
}

// --- text form -----------------------------------------------------------------

TEST(PathData, DataWritesTheFrameworkForm)
{
    TPathData path;
    path.MoveTo({0, 0});
    path.LineTo({10, 0});
    path.CurveTo({10.5, 1}, {-0.25, 3}, {1e-7, 2});
    path.ClosePath();
    // Numbers are written without an exponent, 1e-7 as 0.0000001, and each segment is followed by
    // a blank, the last one too.
    EXPECT_EQ(path.Data(), QStringLiteral("M0,0 L10,0 C10.5,1 -0.25,3 0.0000001,2 Z "));
    EXPECT_EQ(TPathData().Data(), QString());
}

TEST(PathData, DataRoundTripsExactly)
{
    // The fixed seed repeats the same path on the next run, so a failure can be followed up.
    std::mt19937_64 rng(1234);
    std::uniform_real_distribution<double> small(-1000, 1000);
    std::uniform_int_distribution<int> kind(0, 3);
    // Hard cases for writing and reading numbers: fractions without an exact binary or decimal
    // form, very large values, and 5e-324, the smallest a double can hold above 0.
    const double specials[] = {0.1, -0.3, 1e-7, 1e-300, 123456789.123, 1e20, -1e300, 5e-324, 2.5, 1.0 / 3};
    TPathData path;
    path.MoveTo({specials[0], specials[1]});
    for (double s : specials)
        path.LineTo({s, -s});
    for (int i = 0; i < 300; ++i) {
        switch (kind(rng)) {
        case 0: path.MoveTo({small(rng), small(rng)}); break;
        case 1: path.LineTo({small(rng), small(rng)}); break;
        case 2: path.CurveTo({small(rng), small(rng)}, {small(rng), small(rng)}, {small(rng), small(rng)}); break;
        case 3: path.ClosePath(); break;
        }
    }
    TPathData back;
    EXPECT_TRUE(back.SetData(path.Data()));
    ASSERT_EQ(back.Count(), path.Count());
    for (int i = 0; i < path.Count(); ++i) {
        ASSERT_EQ(back.Point(i).Kind, path.Point(i).Kind) << i;
        // Compared with == and no tolerance: the text has to carry enough digits to give back the
        // very same double.
        ASSERT_EQ(back.Point(i).Point.x(), path.Point(i).Point.x()) << i;
        ASSERT_EQ(back.Point(i).Point.y(), path.Point(i).Point.y()) << i;
    }
    EXPECT_EQ(back.Data(), path.Data());
}

TEST(PathData, ParsedTextWritesBackAndReadsTheSame)
{
    for (const TextCase& c : kTextCases) {
        if (!c.Ok)
            continue;
        TPathData a;
        a.SetData(QString::fromLatin1(c.Text));
        TPathData b;
        EXPECT_TRUE(b.SetData(a.Data())) << c.Text;
        // Shorthand, quadratic and arc commands come back as plain lines and curves, so the two
        // written texts are compared with each other and not with the text of the row.
        EXPECT_EQ(b.Data(), a.Data()) << c.Text;
    }
}

// --- notification --------------------------------------------------------------

TEST(PathData, OnChangedFiresOncePerChange)
{
    TPathData path;
    int changes = 0;
    path.OnChanged = [&] { ++changes; };
    path.MoveTo({0, 0});
    path.CurveTo({1, 1}, {2, 2}, {3, 3});
    path.AddEllipse(RectFromLTRB(0, 0, 10, 10));
    path.AddRectangle(RectFromLTRB(0, 0, 10, 10), 2, 2);
    // One call is one change, however many points it adds; the ellipse and the rectangle add many
    // but count once each.
    EXPECT_EQ(changes, 4);
    path.SetData(QStringLiteral("M0,0 L1,1 L2,2 A5,5 0 0 1 9,9"));
    EXPECT_EQ(changes, 5);
    path.Flatten();
    path.FitToRect(RectFromLTRB(0, 0, 1, 1));
    path.Clear();
    EXPECT_EQ(changes, 8);
}

TEST(PathData, AssignAndCopiesKeepTheirOwnHandler)
{
    int a = 0, b = 0;
    TPathData pa, pb;
    pa.OnChanged = [&] { ++a; };
    pb.OnChanged = [&] { ++b; };
    pa.MoveTo({1, 1});
    // Assign brings over the points and reports to the target's own handler; the source's count
    // stays at 1, from its own MoveTo.
    pb.Assign(pa);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(pb, pa);
    TPathData copy(pa);
    // A copied path starts without a handler, so changes to the copy do not reach the listener of
    // the original.
    EXPECT_FALSE(bool(copy.OnChanged));
    copy.LineTo({2, 2});
    EXPECT_EQ(a, 1);
    // Assignment with = behaves like Assign: the points are replaced, while the handler of pb
    // stays and is called.
    pb = copy;
    EXPECT_EQ(b, 2);
    EXPECT_EQ(pb.Count(), 2);
    // The source grows while it is being read here, so AddPath must take exactly the two points
    // that were there at the start.
    pb.AddPath(pb); // appending itself doubles the points
    EXPECT_EQ(pb.Count(), 4);
}

} // namespace
