// Callouts: the pointer list and its validity, the outline around
// rectangles, ellipses, free paths and no inner shape, pointer snapping,
// resizing, flipping, copying, hit testing, painting and the shadow.
#include "model/KRVCalloutShape.h"
#include "model/KRVCanvas.h"
#include "model/KRVShadowEffect.h"
#include "model/ValueHelpers.h"

#include "CanvasPicture.h"
#include "TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
struct CalloutFixture : ::testing::Test {
    TKRVCanvas canvas;

    // A callout of w x h at (x, y) with the inner shape (null: none), no
    // stroke and no fill.
    TKRVCalloutShape* NewCallout(TShape* shape, float w = 200, float h = 100, float x = 0, float y = 0)
    {
        auto* c = new TKRVCalloutShape(&canvas);
        c->SetPosition(QPointF(x, y));
        c->SetSize(w, h);
        c->SetShape(shape);
        return c;
    }
    static TRectangle* Rect(float radius = 0)
    {
        auto* r = new TRectangle();
        r->SetXRadius(radius);
        r->SetYRadius(radius);
        return r;
    }
    static TPath* Path(const QString& data)
    {
        auto* p = new TPath();
        p->Data().SetData(data);
        return p;
    }
    static void Paint(TKRVCalloutShape* c, TAlphaColor fill, TAlphaColor stroke = 0, float thickness = 0)
    {
        c->SetFillColor(fill);
        c->SetFillType(TFillType::Color);
        if (stroke) {
            c->Stroke().SetKind(TBrushKind::Solid);
            c->Stroke().SetColor(stroke);
            c->Stroke().SetThickness(thickness);
        }
    }
    QImage Render(bool preview = false) { return RenderCanvasPicture(canvas, QSize(240, 160), preview); }
};

// The points of an outline, in order.
std::vector<QPointF> Points(const TPathData& path)
{
    std::vector<QPointF> out;
    for (const TPathPoint& p : path.Points())
        out.push_back(p.Point);
    return out;
}

int IndexOf(const TPathData& path, const QPointF& p)
{
    for (int i = 0; i < path.Count(); ++i)
        if (Near(path.Point(i).Point, p, 1e-3))
            return i;
    return -1;
}

// The point at the angle on the ellipse about c with radii r, k times out.
QPointF OnEllipse(QPointF c, QPointF r, double degrees, double k = 1)
{
    const double a = DegToRad(degrees);
    return c + QPointF(std::cos(a) * r.x() * k, std::sin(a) * r.y() * k);
}

double EllipseAngle(QPointF c, QPointF r, QPointF p)
{
    return RadToDeg(std::atan2((p.y() - c.y()) / r.y(), (p.x() - c.x()) / r.x()));
}

bool Red(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
bool White(QRgb c) { return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240; }
} // namespace

TEST_F(CalloutFixture, PointerListBoundsAndValidity)
{
    TKRVCalloutShape* c = NewCallout(Rect());
    EXPECT_EQ(c->Name(), QStringLiteral("CalloutShape1"));
    EXPECT_EQ(c->PointerPointsCount(), 0);
    EXPECT_EQ(c->PointerPointsMax(), 10);
    EXPECT_EQ(c->NewPointerPointIndex(), 0);

    // Indexes outside 0..9 change nothing.
    c->SetPointerPoint(10, QPointF(300, 50));
    c->SetPointerPoint(-1, QPointF(300, 50));
    EXPECT_EQ(c->PointerPointsCount(), 0);

    // Index 3 creates four entries, of which only the one set is valid.
    c->SetPointerPoint(3, QPointF(300, 50));
    ASSERT_EQ(c->PointerPointsCount(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(c->ValidPointerPoint(i)) << i;
        EXPECT_EQ(c->GetPointerPoint(i), QPointF(0, 0));
    }
    EXPECT_TRUE(c->ValidPointerPoint(3));
    EXPECT_EQ(c->GetPointerPoint(3), QPointF(300, 50));
    EXPECT_EQ(c->GetPointerPoint(4), QPointF(0, 0));
    EXPECT_EQ(c->GetPointerPoint(-1), QPointF(0, 0));
    EXPECT_FALSE(c->ValidPointerPoint(4));
    EXPECT_FALSE(c->ValidPointerPoint(-1));
    EXPECT_EQ(c->NewPointerPointIndex(), 0);

    // The count sets both lists.
    c->SetPointerPointsCount(6);
    EXPECT_TRUE(c->ValidPointerPoint(3));
    EXPECT_FALSE(c->ValidPointerPoint(5));
    c->SetPointerPointsCount(3);
    EXPECT_FALSE(c->ValidPointerPoint(3));
    EXPECT_EQ(c->GetPointerPoint(3), QPointF(0, 0));

    // On an ellipse the unset entries at (0, 0) lie outside the inscribed
    // ellipse, yet they stay free slots.
    TKRVCalloutShape* e = NewCallout(new TEllipse());
    e->SetPointerPoint(3, QPointF(300, 50));
    EXPECT_EQ(e->GetValidPointerPoints().size(), 1u);
    e->SetSize(400, 200);
    e->Flip(true, true, true);
    EXPECT_EQ(e->GetValidPointerPoints().size(), 1u);
    EXPECT_EQ(e->NewPointerPointIndex(), 0);
}

TEST_F(CalloutFixture, NewPointersStartHiddenAndSlotsAreReused)
{
    struct Case {
        TShape* shape;
        QPointF pos;
    };
    const Case cases[] = {{nullptr, {150, 100}},
                          {Rect(), {150, 100}},
                          {new TEllipse(), {170.71, 85.355}},
                          {Path(QStringLiteral("M0,0 L10,0 L10,10 Z")), {170.71, 85.355}}};
    for (const Case& k : cases) {
        TKRVCalloutShape* c = NewCallout(k.shape);
        EXPECT_TRUE(Near(c->NewPointerPointPos(), k.pos, 1e-3)) << (k.shape ? k.shape->ClassName().toStdString() : "none");
        // A pointer left where new pointers start is neither drawn nor listed.
        const TPathData before(c->Current());
        c->SetPointerPoint(0, c->NewPointerPointPos());
        EXPECT_FALSE(c->ValidPointerPoint(0));
        EXPECT_TRUE(c->GetValidPointerPoints().empty());
        EXPECT_EQ(c->Current(), before);
        EXPECT_EQ(c->NewPointerPointIndex(), 0);
    }

    TKRVCalloutShape* c = NewCallout(Rect());
    for (int i = 0; i < 10; ++i)
        c->SetPointerPoint(i, QPointF(300 + i, 40 + i));
    EXPECT_EQ(c->NewPointerPointIndex(), -1);
    // Moved into the box, a pointer frees its slot; the editor reuses it.
    c->SetPointerPoint(4, QPointF(50, 50));
    EXPECT_FALSE(c->ValidPointerPoint(4));
    EXPECT_EQ(c->NewPointerPointIndex(), 4);
    EXPECT_EQ(c->GetValidPointerPoints().size(), 9u);
}

TEST_F(CalloutFixture, TwoPointersOnTheRightSideOfARectangle)
{
    // Height 100, no rounding, no stroke: b = 22.5, c = 27.5, g = 0.6875.
    TKRVCalloutShape* c = NewCallout(Rect());
    c->SetPointerPoint(0, QPointF(300, 70));
    c->SetPointerPoint(1, QPointF(300, 30));
    const std::vector<QPointF> expected = {{200, 0},       {200, 23.1875}, {300, 30},  {200, 49.3125},
                                           {200, 50.6875}, {300, 70},      {200, 76.8125}, {200, 100},
                                           {0, 100},       {0, 0},         {200, 0}};
    const std::vector<QPointF> got = Points(c->Current());
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(Near(got[i], expected[i])) << i;
    EXPECT_EQ(c->Current().Points().front().Kind, TPathPointKind::MoveTo);
    EXPECT_EQ(c->Current().Points().back().Kind, TPathPointKind::Close);
    // Sorted by angle: the upper pointer first.
    EXPECT_EQ(c->GetValidPointerPoints().front(), QPointF(300, 30));
}

TEST_F(CalloutFixture, PointerAnglesAndSides)
{
    // The angle is the one on the inscribed ellipse, in [-45, 315).
    TKRVCalloutShape* wide = NewCallout(Rect());
    const QPointF centre(100, 50), radii(100, 50);
    for (double a : {30.0, 100.0, 200.0, 270.0, 310.0, -40.0})
        EXPECT_NEAR(wide->PointerPointAngle(OnEllipse(centre, radii, a, 2)), a, 1e-3) << a;
    EXPECT_NEAR(wide->PointerPointAngle(OnEllipse(centre, radii, -50, 2)), 310, 1e-3);

    // On a square, the edge a single pointer's wedge grows from: x = 100
    // right, y = 100 bottom, x = 0 left, y = 0 top.
    struct Edge {
        double angle;
        bool vertical;
        double at;
    };
    const Edge cases[] = {{45, true, 100},  {-45, true, 100}, {0, true, 100},  {46, false, 100}, {90, false, 100},
                          {134, false, 100}, {135, true, 0},   {225, true, 0},  {226, false, 0},  {270, false, 0}};
    for (const Edge& e : cases) {
        TKRVCalloutShape* c = NewCallout(Rect(), 100, 100);
        const QPointF p = OnEllipse(QPointF(50, 50), QPointF(100, 100), e.angle);
        c->SetPointerPoint(0, p);
        const int i = IndexOf(c->Current(), p);
        ASSERT_GT(i, 0) << e.angle;
        for (int j : {i - 1, i + 1}) {
            const QPointF base = c->Current().Point(j).Point;
            EXPECT_EQ(e.vertical ? base.x() : base.y(), e.at) << e.angle;
        }
    }
}

TEST_F(CalloutFixture, RoundedCornersAndStrokeInset)
{
    // Radii are limited to a third of the box; the outline starts at the
    // top-right corner's arc and stays half the stroke inside.
    TKRVCalloutShape* c = NewCallout(Rect(100));
    Paint(c, 0xFFFF0000, 0xFF0000FF, 4);
    c->SetPointerPoint(0, QPointF(100, 200));
    const QRectF v(2, 2, 196, 96);
    EXPECT_TRUE(Near(c->Current().Point(0).Point, QPointF(v.right() - v.width() / 3, v.top())));
    // The bottom wedge: a = max(0.35 x 196, 65.33) = 68.6, c = 58.8, g = 2.94.
    EXPECT_GE(IndexOf(c->Current(), QPointF(198 - (68.6 + 2.94), 98)), 0);
    EXPECT_GE(IndexOf(c->Current(), QPointF(198 - (68.6 - 2.94 + 58.8), 98)), 0);
    const QRectF bounds = c->Current().GetBounds();
    EXPECT_TRUE(Near(bounds, RectFromLTRB(2, 2, 198, 200)));
}

TEST_F(CalloutFixture, EllipseWedgesNarrowForNeighbours)
{
    const QPointF centre(100, 50), radii(100, 50);
    // Pointer angles, and the wedge width each gets.
    const std::pair<std::vector<double>, double> cases[] = {
        {{30}, 24}, {{20, 30}, 9}, {{20, 60}, 24}, {{-40, 310}, 9}, {{0, 90, 180, 270}, 24}};
    for (const auto& [angles, width] : cases) {
        TKRVCalloutShape* c = NewCallout(new TEllipse());
        for (size_t i = 0; i < angles.size(); ++i)
            c->SetPointerPoint(int(i), OnEllipse(centre, radii, angles[i], 2));
        const TPathData& path = c->Current();
        EXPECT_EQ(path.Points().back().Kind, TPathPointKind::Close);
        for (double a : angles) {
            const QPointF p = OnEllipse(centre, radii, a, 2);
            const int i = IndexOf(path, p);
            ASSERT_GT(i, 0) << a;
            double before = EllipseAngle(centre, radii, path.Point(i - 1).Point);
            double after = EllipseAngle(centre, radii, path.Point(i + 1).Point);
            double span = after - before;
            if (span < 0)
                span += 360;
            EXPECT_NEAR(span, width, 1e-3) << a << " of " << angles.size();
        }
    }
}

TEST_F(CalloutFixture, EllipsePointersWithinADegreeShareOneWedge)
{
    const QPointF centre(100, 50), radii(100, 50);
    const std::pair<double, double> cases[] = {{30, 30.5}, {30, 30.9}, {-44.8, 314.9}};
    for (const auto& [first, second] : cases) {
        TKRVCalloutShape* c = NewCallout(new TEllipse());
        c->SetPointerPoint(0, OnEllipse(centre, radii, first, 2));
        c->SetPointerPoint(1, OnEllipse(centre, radii, second, 2));
        EXPECT_TRUE(c->ValidPointerPoint(1));
        EXPECT_GE(IndexOf(c->Current(), OnEllipse(centre, radii, first, 2)), 0) << first;
        EXPECT_EQ(IndexOf(c->Current(), OnEllipse(centre, radii, second, 2)), -1) << second;
    }
    // Two degrees apart both get one.
    TKRVCalloutShape* c = NewCallout(new TEllipse());
    c->SetPointerPoint(0, OnEllipse(centre, radii, 30, 2));
    c->SetPointerPoint(1, OnEllipse(centre, radii, 32, 2));
    EXPECT_GE(IndexOf(c->Current(), OnEllipse(centre, radii, 32, 2)), 0);
    // Inside the inscribed ellipse a pointer is not valid, at a corner it is.
    c->SetPointerPoint(2, QPointF(150, 50));
    EXPECT_FALSE(c->ValidPointerPoint(2));
    c->SetPointerPoint(2, QPointF(2, 2));
    EXPECT_TRUE(c->ValidPointerPoint(2));
}

TEST_F(CalloutFixture, FreePathBubblesLeadToThePointer)
{
    TKRVCalloutShape* c = NewCallout(Path(QStringLiteral("M10,10 L20,10 L20,20 L10,20 Z")));
    // The path is normalised into the box.
    EXPECT_TRUE(Near(c->Current().GetBounds(), QRectF(0, 0, 200, 100)));
    c->SetPointerPoint(0, QPointF(300, 50));
    // The way from the centre leaves the box at 206.67: the probe runs from a
    // third of the way in twentieths.
    const TPathData& path = c->Current();
    const std::optional<QPointF> edge = c->FindOutlinePoint(QPointF(300, 50));
    ASSERT_TRUE(edge.has_value());
    EXPECT_TRUE(Near(*edge, QPointF(100 + 200.0 / 3 + 40, 50)));
    // Bubbles of radius 12.5 at 228.44, 7.5 at 268.89, 5 at the pointer.
    const QPainterPath shape = path.ToPainterPath();
    for (double x : {228.44, 228.44 + 12, 268.89, 268.89 + 7, 300.0, 304.5})
        EXPECT_TRUE(shape.contains(QPointF(x, 50))) << x;
    for (double x : {228.44 + 13, 250.0, 268.89 + 8, 306.0})
        EXPECT_FALSE(shape.contains(QPointF(x, 50))) << x;
    EXPECT_EQ(path.Points().back().Kind, TPathPointKind::Close);

    // A pointer inside the path but outside the inscribed ellipse gets no
    // bubbles (they would punch holes into the box).
    TKRVCalloutShape* inside = NewCallout(Path(QStringLiteral("M0,0 L10,0 L10,10 L0,10 Z")));
    const TPathData box(inside->Current());
    inside->SetPointerPoint(0, QPointF(5, 5));
    EXPECT_TRUE(inside->ValidPointerPoint(0));
    EXPECT_FALSE(inside->FindOutlinePoint(QPointF(5, 5)).has_value());
    EXPECT_EQ(inside->Current(), box);

    // A path without height is only moved, never divided by zero.
    TKRVCalloutShape* flat = NewCallout(Path(QStringLiteral("M0,5 L10,5")));
    flat->SetPointerPoint(0, QPointF(300, 50));
    for (const TPathPoint& p : flat->Current().Points())
        EXPECT_TRUE(std::isfinite(p.Point.x()) && std::isfinite(p.Point.y()));
}

TEST_F(CalloutFixture, WithoutInnerShapePointersAreLinesFromTheBox)
{
    TKRVCalloutShape* c = NewCallout(nullptr);
    c->SetPointerPoint(0, QPointF(300, 50));
    c->SetPointerPoint(1, QPointF(100, -80));
    const std::vector<QPointF> expected = {{0, 0}, {200, 100}, {200, 50}, {300, 50}, {100, 0}, {100, -80}};
    const std::vector<QPointF> got = Points(c->Current());
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(Near(got[i], expected[i])) << i;
    // A visible stroke moves the line's start out by half its thickness.
    Paint(c, 0xFFFF0000, 0xFF0000FF, 2);
    EXPECT_TRUE(Near(c->Current().Point(2).Point, QPointF(201, 50)));
    EXPECT_TRUE(Near(c->Current().Point(4).Point, QPointF(100, -1)));
    // The box counts for hits; the lines have no area.
    EXPECT_TRUE(c->PointInObjectLocal(10, 10));
    EXPECT_FALSE(c->PointInObjectLocal(250, 50));
    // The update area takes the pointers in with five stroke thicknesses.
    EXPECT_TRUE(Near(c->UpdateRect(), RectFromLTRB(0, -90, 310, 100)));
}

TEST_F(CalloutFixture, CalcPointerPointSnapsTheDirection)
{
    TKRVCalloutShape* c = NewCallout(Rect(), 100, 100);
    const QPointF centre(50, 50);
    // (angle, steps, snapped angle); halves go to the even multiple.
    const std::tuple<double, float, double> cases[] = {{45, 90, 0},   {135, 90, 180}, {-135, 90, -180},
                                                       {-45, 90, 0},  {50, 15, 45},   {53, 15, 60},
                                                       {100, 15, 105}};
    for (const auto& [angle, steps, snapped] : cases) {
        const QPointF p = c->CalcPointerPoint(OnEllipse(centre, QPointF(80, 80), angle), steps);
        EXPECT_TRUE(Near(p, OnEllipse(centre, QPointF(80, 80), snapped), 1e-6)) << angle << " by " << steps;
    }
    EXPECT_EQ(c->CalcPointerPoint(QPointF(7, 9), 0), QPointF(7, 9));
}

TEST_F(CalloutFixture, ResizingScalesThePointers)
{
    TKRVCalloutShape* c = NewCallout(Rect());
    c->SetPointerPoint(0, QPointF(300, 50));
    c->SetSize(400, 50);
    EXPECT_TRUE(Near(c->GetPointerPoint(0), QPointF(600, 25)));
    EXPECT_GE(IndexOf(c->Current(), QPointF(600, 25)), 0);
    EXPECT_TRUE(Near(c->Current().Point(0).Point, QPointF(400, 0)));

    // From no size at all the points stay as they are.
    auto* fresh = new TKRVCalloutShape(&canvas);
    fresh->SetPointerPoint(0, QPointF(-20, 30));
    fresh->SetSize(100, 60);
    EXPECT_EQ(fresh->GetPointerPoint(0), QPointF(-20, 30));
    EXPECT_TRUE(fresh->ValidPointerPoint(0));
}

TEST_F(CalloutFixture, FlipMirrorsThePointers)
{
    TKRVCalloutShape* c = NewCallout(Rect());
    c->SetPointerPoint(0, QPointF(300, 30));
    c->Flip(true, false, true);
    EXPECT_EQ(c->GetPointerPoint(0), QPointF(-100, 30));
    // The wedge now grows from the left edge.
    const int i = IndexOf(c->Current(), QPointF(-100, 30));
    ASSERT_GT(i, 0);
    EXPECT_EQ(c->Current().Point(i - 1).Point.x(), 0);
    c->Flip(false, true, true);
    EXPECT_EQ(c->GetPointerPoint(0), QPointF(-100, 70));
}

TEST_F(CalloutFixture, CopyingTheShapeOfACalloutWithoutBox)
{
    TKRVCalloutShape* source = NewCallout(nullptr);
    source->SetPointerPoint(0, QPointF(300, 50));

    // A visible fill colours the new stroke; none becomes white.
    TKRVCalloutShape* filled = NewCallout(Rect());
    Paint(filled, 0xFF00FF00);
    filled->CopyFrom(source, CopyShape);
    EXPECT_EQ(filled->Shape(), nullptr);
    EXPECT_EQ(filled->Stroke().Kind(), TBrushKind::Solid);
    EXPECT_EQ(filled->Stroke().Color(), 0xFF00FF00u);
    EXPECT_EQ(filled->Stroke().Thickness(), 2);
    EXPECT_EQ(filled->FillColor(), 0xFF00FF00u);
    // Pointers are not copied.
    EXPECT_EQ(filled->PointerPointsCount(), 0);

    TKRVCalloutShape* bare = NewCallout(new TEllipse());
    bare->Stroke().SetThickness(5);
    bare->CopyFrom(source, CopyShape);
    EXPECT_EQ(bare->Stroke().Color(), 0xFF000000u);
    EXPECT_EQ(bare->Stroke().Thickness(), 5);
    EXPECT_EQ(bare->FillType(), TFillType::Color);
    EXPECT_EQ(bare->Fill().Color(), 0xFFFFFFFFu);

    // Without CopyShape, or from a callout with a box, the box stays.
    TKRVCalloutShape* kept = NewCallout(Rect());
    kept->CopyFrom(source, CopyFill);
    EXPECT_NE(kept->Shape(), nullptr);
    kept->CopyFrom(NewCallout(new TEllipse()), CopyShape);
    EXPECT_NE(dynamic_cast<TEllipse*>(kept->Shape()), nullptr);
    EXPECT_FALSE(kept->Stroke().IsVisible());
}

TEST_F(CalloutFixture, PaintsAndHitsTheWedge)
{
    TKRVCalloutShape* c = NewCallout(Rect(), 100, 60, 20, 20);
    Paint(c, 0xFFFF0000);
    c->SetPointerPoint(0, QPointF(150, 30));
    const QImage img = Render();
    EXPECT_TRUE(Red(img.pixel(20 + 50, 20 + 30)));
    // Inside the wedge near its base and near its tip, and beside it.
    EXPECT_TRUE(Red(img.pixel(20 + 105, 20 + 30)));
    EXPECT_TRUE(Red(img.pixel(20 + 140, 20 + 30)));
    EXPECT_TRUE(White(img.pixel(20 + 105, 20 + 10)));
    EXPECT_TRUE(White(img.pixel(20 + 160, 20 + 30)));

    EXPECT_TRUE(c->PointInObjectLocal(140, 30));
    EXPECT_FALSE(c->PointInObjectLocal(105, 10));
    EXPECT_FALSE(c->PointInObjectLocal(160, 30));

    // The painted area reaches the tip.
    const QRectF painted = c->PaintRect(0, false);
    EXPECT_NEAR(painted.right(), 20 + 150 + 0.5, 1e-3);
    EXPECT_NEAR(painted.top(), 20 - 0.5, 1e-3);
    // A shadow adds its offset area and keeps the object's own.
    c->SetShadow(true);
    c->ShadowEffect()->SetDirection(0);
    c->ShadowEffect()->SetDistance(30);
    c->ShadowEffect()->SetSoftness(0);
    const QRectF shadowed = c->PaintRect(0, true);
    EXPECT_NEAR(shadowed.left(), painted.left(), 1e-3);
    EXPECT_NEAR(shadowed.right(), painted.right() + 30, 1e-3);
}

TEST_F(CalloutFixture, WithoutBoxTheFillIsARectangleAndThePointerALine)
{
    TKRVCalloutShape* c = NewCallout(nullptr, 100, 60, 20, 20);
    Paint(c, 0xFFFF0000, 0xFF0000FF, 4);
    c->SetPointerPoint(0, QPointF(170, 30));
    const QImage img = Render();
    EXPECT_TRUE(Red(img.pixel(20 + 10, 20 + 10)));
    const QRgb line = img.pixel(20 + 150, 20 + 30);
    EXPECT_TRUE(qBlue(line) > 200 && qRed(line) < 60) << std::hex << line;
    EXPECT_TRUE(White(img.pixel(20 + 150, 20 + 36)));
}

TEST_F(CalloutFixture, NothingVisibleShowsTheEditingPlaceholderOnScreenOnly)
{
    TKRVCalloutShape* c = NewCallout(Rect(), 100, 60, 20, 20);
    c->SetPointerPoint(0, QPointF(150, 30));
    const QImage screen = Render();
    bool marked = false;
    for (int x = 20; x < 120 && !marked; ++x)
        marked = !White(screen.pixel(x, 21));
    EXPECT_TRUE(marked);
    const QImage preview = Render(true);
    for (int x = 0; x < preview.width(); ++x)
        ASSERT_TRUE(White(preview.pixel(x, 21))) << x;
}

TEST_F(CalloutFixture, ShadowCoversThePointers)
{
    TKRVCalloutShape* c = NewCallout(Rect(), 100, 60, 20, 20);
    Paint(c, 0xFFFF0000, 0xFFFF0000, 2);
    c->SetPointerPoint(0, QPointF(-30, 30));
    c->SetPointerPoint(1, QPointF(150, 90));
    // Two stroke thicknesses past each pointer outside the box, placed at
    // the rectangle's corner.
    EXPECT_TRUE(Near(c->ShadowContentRect(c->LocalRect()), RectFromLTRB(-34, 0, 154, 94)));
    EXPECT_TRUE(Near(c->ShadowContentRect(QRectF(20, 20, 100, 60)), RectFromLTRB(-14, 20, 174, 114)));

    TKRVCalloutShape* s = NewCallout(Rect(), 100, 60, 20, 20);
    c->SetVisible(false);
    Paint(s, 0xFFFF0000);
    s->SetPointerPoint(0, QPointF(150, 30));
    s->SetShadow(true);
    TKRVShadowEffect* e = s->ShadowEffect();
    e->SetDirection(90);
    e->SetDistance(10);
    e->SetSoftness(0);
    e->SetOpacity(1);
    e->SetShadowColor(0xFF000000);
    const QImage img = Render();
    // Below the wedge outside the box: the wedge's shadow.
    const QRgb shadow = img.pixel(20 + 130, 20 + 40);
    EXPECT_LT(qRed(shadow), 80) << std::hex << shadow;
    EXPECT_TRUE(Red(img.pixel(20 + 130, 20 + 30)));
}
