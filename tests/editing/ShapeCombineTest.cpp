// The geometry of combining shapes without any document: flattening path
// data into figures, and the four clip modes with the even-odd rule, whose
// results Shapely measures independently.
#include "editing/ShapeCombiner.h"

#include "ShapeMetrics.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

TPathData Rect(double x, double y, double w, double h)
{
    TPathData p;
    p.AddRectangle(QRectF(x, y, w, h), 0, 0);
    return p;
}

// The arguments are the bounding box, not a centre and radii: Ellipse(0, 0, 100, 100) is a circle
// of radius 50 around (50, 50).
TPathData Ellipse(double x, double y, double w, double h)
{
    TPathData p;
    p.AddEllipse(QRectF(x, y, w, h));
    return p;
}

size_t PointCount(const ShapeCombiner::TFigures& figures)
{
    size_t n = 0;
    for (const auto& f : figures)
        n += f.size();
    return n;
}

} // namespace

TEST(ShapeCombinerFlatten, LinesKeepTheirPointsAndEachFigureStandsAlone)
{
    TPathData p;
    // Corner move-tos of an outline start nothing.
    p.MoveTo(QPointF(0, 0));
    // Another move-to follows before any line is drawn, so (50, 50) must not turn into a one-point
    // figure of its own.
    p.MoveTo(QPointF(50, 50));
    p.MoveTo(QPointF(0, 0));
    p.LineTo(QPointF(10, 0));
    p.LineTo(QPointF(10, 0.0005)); // equal within 0.001: left out
    p.LineTo(QPointF(10, 10));
    // Closing writes the start point again at the end, which is why three corners give four points
    // below; the second figure is left open and keeps its three.
    p.ClosePath();
    p.MoveTo(QPointF(20, 20));
    p.LineTo(QPointF(30, 20));
    p.LineTo(QPointF(30, 30));
    const ShapeCombiner::TFigures figures = ShapeCombiner::FlattenPathToFigures(p);
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_EQ(figures[0], (ShapeCombiner::TFigure{{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
    EXPECT_EQ(figures[1], (ShapeCombiner::TFigure{{20, 20}, {30, 20}, {30, 30}}));
    // An empty path yields an empty list, not a list holding one empty figure.
    EXPECT_TRUE(ShapeCombiner::FlattenPathToFigures(TPathData()).empty());
}

TEST(ShapeCombinerFlatten, CurvesGetAboutOnePointPerFlatnessNeverFinerThanTheMinimum)
{
    // A straight "curve" 100 px long: 400 points at 0.25, 2000 at the 0.05 floor.
    TPathData p;
    p.MoveTo(QPointF(0, 0));
    // Control points at the thirds make the curve run evenly along the line, so its length alone
    // sets the count: 100 / 0.25 = 400, both ends included.
    p.CurveTo(QPointF(100.0 / 3, 0), QPointF(200.0 / 3, 0), QPointF(100, 0));
    const auto quarter = ShapeCombiner::FlattenPathToFigures(p);
    ASSERT_EQ(quarter.size(), 1u);
    EXPECT_EQ(quarter[0].size(), 400u);
    EXPECT_EQ(quarter[0].front(), QPointF(0, 0));
    EXPECT_EQ(quarter[0].back(), QPointF(100, 0));
    // Taken literally, 0.001 would ask for 100,000 points; raised to the floor it gives 100 / 0.05
    // = 2000.
    EXPECT_EQ(PointCount(ShapeCombiner::FlattenPathToFigures(p, 0.001)), 2000u);
    // A curve shorter than two steps gives its two ends.
    TPathData tiny;
    tiny.MoveTo(QPointF(0, 0));
    // 0.3 / 0.25 is 1.2, less than the two points a segment needs, so the count has to be held at
    // two.
    tiny.CurveTo(QPointF(0.1, 0), QPointF(0.2, 0), QPointF(0.3, 0));
    EXPECT_EQ(ShapeCombiner::FlattenPathToFigures(tiny)[0], (ShapeCombiner::TFigure{{0, 0}, {0.3, 0}}));
    // An ellipse of radius 50 is within a quarter pixel everywhere.
    const ShapeCombiner::TFigures circle = ShapeCombiner::FlattenPathToFigures(Ellipse(0, 0, 100, 100));
    ASSERT_EQ(circle.size(), 1u);
    for (const QPointF& q : circle[0])
        EXPECT_NEAR(std::hypot(q.x() - 50, q.y() - 50), 50, 0.25);
}

TEST(ShapeCombinerFlatten, AnEndlessCurveIsCutAtTheSegmentLimit)
{
    TPathData p;
    p.MoveTo(QPointF(0, 0));
    // At 0.25 px per point this length would ask for 12,000,000,000 points; the limit keeps memory
    // and time bounded.
    p.CurveTo(QPointF(1e9, 0), QPointF(2e9, 0), QPointF(3e9, 0));
    EXPECT_EQ(PointCount(ShapeCombiner::FlattenPathToFigures(p)), size_t(ShapeCombiner::MaxCurveSegments));
}

// The cases are combined first and their results measured together in one run of the script;
// cases, results and measurements are then matched by index.
TEST(ShapeCombiner, ModesMeasuredByShapely)
{
    struct TCase {
        const char* Name;
        TPathData Subject;
        std::vector<TPathData> Clips;
        TClipMode Mode;
        // Zero means that the area is not compared, as for the row of discs, where parts, holes
        // and the width are checked instead.
        double Area;
        int Parts;
        int Holes;
    };
    const double pi = std::acos(-1.0);
    // Twenty overlapping discs of radius 10 in a row, 5 apart.
    std::vector<TPathData> discs;
    // Nineteen clips and the subject at 0 make the twenty. The last box runs from 95 to 115, hence
    // the width of 115 expected at the end.
    for (int i = 1; i < 20; ++i)
        discs.push_back(Ellipse(5 * i, 0, 20, 20));
    // A figure inside another of the same subject: even-odd makes it a hole.
    TPathData twoFigures = Rect(0, 0, 40, 40);
    twoFigures.AddPath(Rect(10, 10, 10, 10));
    // Two far-apart figures: no triangles join them.
    TPathData farApart = Rect(0, 0, 10, 10);
    farApart.AddPath(Rect(1000, 1000, 10, 10));
    // The union is 10000 + 10000 less the 2500 overlap. The intersection is a quarter of a disc
    // centred on the square's corner (100, 100). The exclusive or leaves two strips of 50 x 100.
    // The even-odd case is 1600 less a hole of 100 plus a separate 1 x 1 square, so two parts.
    const std::vector<TCase> cases = {
        {"union", Rect(0, 0, 100, 100), {Rect(50, 50, 100, 100)}, TClipMode::Union, 17500, 1, 0},
        {"difference makes a hole", Rect(0, 0, 100, 100), {Rect(25, 25, 50, 50)}, TClipMode::Difference, 7500, 1, 1},
        {"intersection", Rect(0, 0, 100, 100), {Ellipse(50, 50, 100, 100)}, TClipMode::Intersection,
         pi * 50 * 50 / 4, 1, 0},
        {"exclusive or", Rect(0, 0, 100, 100), {Rect(50, 0, 100, 100)}, TClipMode::Xor, 10000, 2, 0},
        {"union of twenty discs", Ellipse(0, 0, 20, 20), discs, TClipMode::Union, 0, 1, 0},
        {"even-odd inside the subject", twoFigures, {Rect(100, 100, 1, 1)}, TClipMode::Union, 1600 - 100 + 1, 2, 1},
        {"figures stay apart", farApart, {Rect(500, 500, 10, 10)}, TClipMode::Union, 300, 3, 0},
    };
    std::vector<TPathData> results;
    for (const TCase& c : cases) {
        TPathData result;
        EXPECT_TRUE(ShapeCombiner::Combine(c.Subject, c.Clips, c.Mode, result)) << c.Name;
        for (const TPathPoint& p : result.Points())
            EXPECT_NE(p.Kind, TPathPointKind::CurveTo) << c.Name;
        // Stored even when Combine failed, so that index i still means case i.
        results.push_back(result);
    }
    const std::vector<TShapeMetrics> m = MeasureOutlines(results);
    // A failed run of the script gives an empty list, which the loop below would index past its
    // end.
    ASSERT_EQ(m.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].Area > 0) {
            // The tolerance of 0.2 % leaves room for curves cut into chords: about 3.9 on the
            // quarter disc's 1963.5.
            EXPECT_NEAR(m[i].Area, cases[i].Area, cases[i].Area * 0.002) << cases[i].Name;
        }
        EXPECT_EQ(m[i].Parts, cases[i].Parts) << cases[i].Name;
        EXPECT_EQ(m[i].Holes, cases[i].Holes) << cases[i].Name;
    }
    // The row of discs: one stadium-like blob between the two outer circles' extremes.
    EXPECT_NEAR(results[4].GetBounds().width(), 115, 0.05);
}

TEST(ShapeCombiner, AHoleSurvivesALaterUnion)
{
    TPathData holed;
    ASSERT_TRUE(ShapeCombiner::Combine(Rect(0, 0, 100, 100), {Rect(25, 25, 50, 50)}, TClipMode::Difference, holed));
    TPathData merged;
    // The first result goes back in as a subject, so its hole has to be recognised again from the
    // figures of the path.
    ASSERT_TRUE(ShapeCombiner::Combine(holed, {Rect(90, 0, 60, 20)}, TClipMode::Union, merged));
    const std::vector<TShapeMetrics> m = MeasureOutlines({merged});
    ASSERT_EQ(m.size(), 1u);
    // The clip spans x 90 to 150. Its first 10 px overlap the square's rim, so 50 x 20 is new, and
    // the hole from 25 to 75 is not touched.
    EXPECT_NEAR(m[0].Area, 7500 + 50 * 20, 0.01);
    EXPECT_EQ(m[0].Holes, 1);
}

TEST(ShapeCombiner, NothingComesOfEmptyOrUnusableInput)
{
    const double inf = std::numeric_limits<double>::infinity();
    TPathData notFinite;
    notFinite.MoveTo(QPointF(0, 0));
    // The clip of this case is a valid square and the mode is a union, yet the whole call must
    // fail rather than answer with the clip alone.
    notFinite.LineTo(QPointF(inf, 0));
    notFinite.LineTo(QPointF(0, 10));
    notFinite.ClosePath();
    const struct {
        const char* Name;
        TPathData Subject;
        TPathData Clip;
        TClipMode Mode;
    } cases[] = {
        {"disjoint intersection", Rect(0, 0, 10, 10), Rect(20, 20, 10, 10), TClipMode::Intersection},
        {"difference that removes all", Rect(0, 0, 10, 10), Rect(-5, -5, 20, 20), TClipMode::Difference},
        {"empty subject", TPathData(), Rect(0, 0, 10, 10), TClipMode::Intersection},
        {"coordinate not finite", notFinite, Rect(0, 0, 10, 10), TClipMode::Union},
        {"beyond Clipper's range", Rect(0, 0, 1e17, 1e17), Rect(0, 0, 10, 10), TClipMode::Union},
    };
    for (const auto& c : cases) {
        // Starts out filled, so an empty result afterwards shows that Combine cleared it.
        TPathData result = Rect(1, 1, 1, 1);
        EXPECT_FALSE(ShapeCombiner::Combine(c.Subject, {c.Clip}, c.Mode, result)) << c.Name;
        EXPECT_TRUE(result.IsEmpty()) << c.Name;
    }
}

TEST(ShapeCombiner, ResultPointsBeyondTheLimitAreDropped)
{
    // A subject reaching past 159,999.99 px keeps only its points inside.
    TPathData result;
    // The two right-hand corners at x = 200000 lie beyond the limit; the call still succeeds with
    // what remains.
    ASSERT_TRUE(ShapeCombiner::Combine(Rect(0, 0, 200000, 10), {Rect(0, 0, 10, 10)}, TClipMode::Union, result));
    for (const TPathPoint& p : result.Points())
        EXPECT_LE(p.Point.x(), 159999.99);
}
