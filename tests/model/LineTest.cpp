#include "model/KRVCanvas.h"
#include "model/KRVLine.h"
#include "model/KRVShadowEffect.h"
#include "platform/Canvas.h"

#include "TestObjects.h"
#include "TestSupport.h"

#include <QPainter>
#include <QTransform>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {
using Style = TKRVLine::TLineStyle;
using Cap = TKRVLine::TLineCap;
using CapSize = TKRVLine::TLineCapSize;

std::unique_ptr<TKRVLine> MakeLine(float width, float offset, Style style = Style::lsCurved)
{
    auto line = std::make_unique<TKRVLine>();
    line->SetSize(width, 2);
    line->SetMiddleOffset(offset);
    line->SetLineStyle(style);
    line->UpdatePath();
    return line;
}

std::vector<QPointF> PointsOf(const TPathData& path)
{
    std::vector<QPointF> out;
    for (const TPathPoint& p : path.Points())
        out.push_back(p.Point);
    return out;
}

QImage Render(TKRVCanvas& canvas, QSize size = QSize(240, 160))
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    TCanvas c(&p);
    canvas.PaintTree(c);
    return img;
}

// A line on the canvas at (x, y), `width` long, with a solid stroke.
TKRVLine* AddLine(TKRVCanvas& canvas, float x, float y, float width, float thickness, TAlphaColor color)
{
    auto* line = new TKRVLine(&canvas);
    line->SetBounds(x, y, width, 2);
    line->Stroke().SetThickness(thickness);
    line->Stroke().SetColor(color);
    return line;
}

bool IsWhite(QRgb p) { return qRed(p) > 245 && qGreen(p) > 245 && qBlue(p) > 245; }
} // namespace

TEST(Line, NewLineIsTwoHighStraightAndKeepsItsHeight)
{
    TKRVLine line;
    EXPECT_EQ(line.Height(), 2);
    EXPECT_EQ(line.Width(), 1);
    EXPECT_EQ(line.LineStyle(), Style::lsCurved);
    EXPECT_EQ(line.StartCap(), Cap::lcNone);
    EXPECT_EQ(line.EndCap(), Cap::lcNone);
    EXPECT_EQ(line.StartCapSize(), CapSize::lcsDefault);
    EXPECT_EQ(line.Stroke().Kind(), TBrushKind::Solid);
    EXPECT_EQ(line.Stroke().Thickness(), 1);
    EXPECT_EQ(line.Stroke().Cap(), TStrokeCap::Flat);
    EXPECT_EQ(line.BorderWidth(), 0);
    EXPECT_FALSE(line.CanResize());
    EXPECT_TRUE(line.CanCopyFrom());
    EXPECT_EQ(line.InnerTextRect(), QRectF(0, 0, 0, 0));
    EXPECT_EQ(PointsOf(line.PathLine()), (std::vector<QPointF>{{0, 1}, {1, 1}}));

    line.SetSize(120, 40);
    EXPECT_EQ(line.Size(), QSizeF(120, 2));
    EXPECT_EQ(line.PathLine().LastPoint(), QPointF(120, 1));

    line.SetCalculatingRect(true);
    EXPECT_FALSE(line.DoSetSize(50, 2));
    EXPECT_EQ(line.Width(), 120);
}

// Every style draws straight at an offset within 0.0001 and bends beyond it.
TEST(Line, StraightnessThresholdAppliesToEveryStyle)
{
    for (Style s : {Style::lsCurved, Style::lsBent, Style::lsSmoothCurved, Style::lsSCurved, Style::lsZigzag}) {
        SCOPED_TRACE(int(s));
        EXPECT_EQ(PointsOf(MakeLine(100, 0.00005f, s)->PathLine()), (std::vector<QPointF>{{0, 1}, {100, 1}}));
        const auto bent = MakeLine(100, 0.001f, s);
        EXPECT_GT(bent->PathLine().Count(), 2);
    }
}

TEST(Line, SegmentStylesFollowTheirFormulas)
{
    struct Case {
        Style style;
        std::vector<QPointF> points;
    };
    const Case cases[] = {
        {Style::lsBent, {{0, 1}, {50, 11}, {100, 1}}},
        // First control point at the start; the second one below the middle.
        {Style::lsSmoothCurved, {{0, 1}, {0, 1}, {50, 1 + 10 / 0.75}, {100, 1}}},
        {Style::lsSCurved, {{0, 1}, {50, -19}, {50, 21}, {100, 1}}},
        // The factors take the sums of the end coordinates.
        {Style::lsZigzag, {{0, 1}, {35, 0.7 - 10}, {65, 1.3 + 10}, {100, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        const auto line = MakeLine(100, 10, c.style);
        const auto got = PointsOf(line->PathLine());
        ASSERT_EQ(got.size(), c.points.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(Near(got[i], c.points[i])) << i << ": " << got[i].x() << ", " << got[i].y();
    }
}

// The arc through (0, 1), (50, -19) and (100, 1): radius 72.5 about (50, 53.5).
TEST(Line, CurvedLineIsTheArcThroughBothEndsAndTheMiddle)
{
    const QPointF centre(50, 53.5);
    for (float m : {-20.0f, 20.0f}) {
        SCOPED_TRACE(m);
        const auto line = MakeLine(100, m);
        const QPointF c = m < 0 ? centre : QPointF(50, 1 + 20 - 72.5);
        TPathData flat(line->PathLine());
        flat.Flatten(0.25);
        // Drawn from the start to the end.
        EXPECT_TRUE(Near(flat.Points().front().Point, QPointF(0, 1), 1e-3));
        EXPECT_TRUE(Near(flat.Points().back().Point, QPointF(100, 1), 1e-3));
        for (const TPathPoint& p : flat.Points())
            EXPECT_NEAR(std::hypot(p.Point.x() - c.x(), p.Point.y() - c.y()), 72.5, 0.03);
        const QRectF b = flat.GetBounds();
        EXPECT_NEAR(m < 0 ? b.top() : b.bottom(), 1 + m, 0.05);
        // The smaller arc: it stays within the chord's width.
        EXPECT_GE(b.left(), -1e-3);
        EXPECT_LE(b.right(), 100 + 1e-3);
    }
    // Swept 87.21 degrees: the length of the arc.
    EXPECT_NEAR(MakeLine(100, -20)->CalculatePathLength(), 72.5 * DegToRad(87.21), 0.1);
}

TEST(Line, CurvedLineBeyondHalfTheWidthTakesTheLargerArc)
{
    // Offset -60 on 100 pixels: radius 6100 / 120 about (50, 1 - 60 + 6100 / 120).
    const auto line = MakeLine(100, -60);
    TPathData flat(line->PathLine());
    flat.Flatten(0.25);
    const double R = 6100.0 / 120, cy = -59 + R;
    const QRectF b = flat.GetBounds();
    EXPECT_NEAR(b.top(), -59, 0.05);
    EXPECT_NEAR(b.left(), 50 - R, 0.05);
    EXPECT_NEAR(b.right(), 50 + R, 0.05);
    EXPECT_TRUE(Near(flat.Points().front().Point, QPointF(0, 1), 1e-3));
    EXPECT_TRUE(Near(flat.Points().back().Point, QPointF(100, 1), 1e-3));
    EXPECT_NEAR(b.bottom(), 1, 0.01); // the arc leaves out its lowest part
    EXPECT_LT(cy, 0);
}

TEST(Line, DefaultArrowOnAOnePixelLine)
{
    TKRVLine line;
    line.SetEndCap(Cap::lcArrow);
    line.UpdatePath();
    // L = 1 + 10: a triangle 22 long and 22 wide with its tip at the end point.
    EXPECT_TRUE(Near(line.PathCaps1().GetBounds(), RectFromLTRB(-21, -10, 1, 12)));
    EXPECT_EQ(line.PathCaps1().Points().front().Point, QPointF(1, 1));
    // The stroke stops 22 pixels before the end point.
    EXPECT_TRUE(Near(line.PathLine().LastPoint(), QPointF(-21, 1)));
    EXPECT_TRUE(line.PathCaps0().IsEmpty());
}

// Cap figures at the start of a straight line, by kind, size and thickness.
TEST(Line, CapFiguresTakeTheirSizeFromThicknessAndSize)
{
    struct Case {
        Cap cap;
        CapSize size;
        float thickness;
        double width, height, lineStart;
    };
    const double r2 = std::sqrt(2.0);
    const Case cases[] = {
        {Cap::lcCircle, CapSize::lcsSmall, 1, 1.4 * 6, 1.4 * 6, 0},
        {Cap::lcCircle, CapSize::lcsExtraLarge, 3, 1.4 * 23, 1.4 * 23, 0},
        {Cap::lcSquare, CapSize::lcsDefault, 2, 12, 12, 0},
        {Cap::lcDiamond, CapSize::lcsLarge, 1, r2 * 16, r2 * 16, 0},
        {Cap::lcArrow, CapSize::lcsSmall, 1, 12, 12, 12},
        {Cap::lcArrow, CapSize::lcsLarge, 5, 40, 40, 40},
        {Cap::lcNone, CapSize::lcsLarge, 5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.cap) << "/" << int(c.size) << "/" << c.thickness);
        TKRVLine line;
        line.SetSize(200, 2);
        line.Stroke().SetThickness(c.thickness);
        line.SetStartCap(c.cap);
        line.SetStartCapSize(c.size);
        line.UpdatePath();
        TPathData cap(line.PathCaps0());
        cap.Flatten(0.01);
        const QRectF b = cap.GetBounds();
        EXPECT_NEAR(b.width(), c.width, 0.01);
        EXPECT_NEAR(b.height(), c.height, 0.01);
        EXPECT_TRUE(Near(line.PathLine().Points().front().Point, QPointF(c.lineStart, 1)));
    }
}

TEST(Line, ArrowsShortenSegmentsAndTrimArcs)
{
    // Bent: the start moves 2L along its first segment.
    auto bent = MakeLine(100, 10, Style::lsBent);
    bent->SetStartCap(Cap::lcArrow);
    bent->UpdatePath();
    const QPointF dir = QPointF(50, 10) / std::hypot(50.0, 10.0);
    EXPECT_TRUE(Near(bent->PathLine().Points().front().Point, QPointF(0, 1) + dir * 22));
    EXPECT_TRUE(Near(bent->PathLine().Points()[1].Point, QPointF(50, 11))); // the corner stays

    // Arc: both ends are trimmed by 22 pixels of arc; the caps keep their tips
    // at the end points.
    auto arc = MakeLine(100, -20);
    arc->SetStartCap(Cap::lcArrow);
    arc->SetEndCap(Cap::lcArrow);
    arc->UpdatePath();
    const double R = 72.5, chord = 2 * R * std::sin(22 / R / 2);
    const QPointF first = arc->PathLine().Points().front().Point, last = arc->PathLine().LastPoint();
    EXPECT_NEAR(std::hypot(first.x() - 0, first.y() - 1), chord, 0.01);
    EXPECT_NEAR(std::hypot(last.x() - 100, last.y() - 1), chord, 0.01);
    EXPECT_NEAR(std::hypot(first.x() - 50, first.y() - 53.5), R, 1e-3);
    EXPECT_EQ(arc->PathCaps0().Points().front().Point, QPointF(0, 1));
    EXPECT_TRUE(Near(arc->PathCaps1().Points().front().Point, QPointF(100, 1)));
    // The start arrow opens along the arc, towards the middle.
    const QRectF capBounds = arc->PathCaps0().GetBounds();
    EXPECT_GT(capBounds.right(), 15);
    EXPECT_LT(capBounds.top(), -10);
}

TEST(Line, HitAreasByStyle)
{
    auto straight = MakeLine(100, 0);
    straight->Stroke().SetThickness(2);
    straight->SetEndCap(Cap::lcCircle);
    straight->UpdatePath();
    EXPECT_TRUE(straight->PointInObjectLocal(50, 1));
    EXPECT_TRUE(straight->PointInObjectLocal(50, 2.9f));
    EXPECT_FALSE(straight->PointInObjectLocal(50, 3.5f));
    EXPECT_FALSE(straight->PointInObjectLocal(50, -1.5f));
    EXPECT_TRUE(straight->PointInObjectLocal(100, 9)); // on the end circle (r = 8.4)
    EXPECT_FALSE(straight->PointInObjectLocal(-5, 1)); // no bounds test

    // Bent: anywhere in the triangle of both ends and the corner.
    const auto bent = MakeLine(100, -20, Style::lsBent);
    EXPECT_TRUE(bent->PointInObjectLocal(50, -10));
    EXPECT_TRUE(bent->PointInObjectLocal(30, -3));
    EXPECT_FALSE(bent->PointInObjectLocal(50, 5));
    EXPECT_FALSE(bent->PointInObjectLocal(90, -15));

    // Arc: a band of the thickness on both sides of the arc, not its chord.
    const auto arc = MakeLine(100, -20);
    EXPECT_TRUE(arc->PointInObjectLocal(50, -19));
    EXPECT_TRUE(arc->PointInObjectLocal(50, -18.2f));
    EXPECT_TRUE(arc->PointInObjectLocal(50, -19.8f));
    EXPECT_FALSE(arc->PointInObjectLocal(50, -21));
    EXPECT_FALSE(arc->PointInObjectLocal(50, -10));
    EXPECT_FALSE(arc->PointInObjectLocal(50, 1));
    // Near the ends as well: on the arc at -130 degrees (and its mirror
    // image), and off it on both sides.
    EXPECT_TRUE(arc->PointInObjectLocal(3.4f, -2));
    EXPECT_TRUE(arc->PointInObjectLocal(96.6f, -2));
    EXPECT_FALSE(arc->PointInObjectLocal(3.4f, 0));
    EXPECT_FALSE(arc->PointInObjectLocal(96.6f, 0));
    EXPECT_FALSE(arc->PointInObjectLocal(3.4f, -4));
}

TEST(Line, FlipSwapsCapsOrTurnsTheBendOver)
{
    auto line = MakeLine(100, 15, Style::lsBent);
    line->SetStartCap(Cap::lcArrow);
    line->SetStartCapSize(CapSize::lcsLarge);
    line->SetEndCap(Cap::lcCircle);
    line->UpdatePath();
    line->Flip(true, false, true);
    EXPECT_EQ(line->StartCap(), Cap::lcCircle);
    EXPECT_EQ(line->EndCap(), Cap::lcArrow);
    EXPECT_EQ(line->EndCapSize(), CapSize::lcsLarge);
    EXPECT_EQ(line->StartCapSize(), CapSize::lcsDefault);
    EXPECT_EQ(line->MiddleOffset(), 15);
    EXPECT_FALSE(line->PathCaps1().IsEmpty()); // rebuilt: the arrow is now at the end
    EXPECT_EQ(line->PathCaps1().Points().front().Point, QPointF(100, 1));
    line->Flip(true, false, true);
    EXPECT_EQ(line->StartCap(), Cap::lcArrow);
    EXPECT_EQ(line->StartCapSize(), CapSize::lcsLarge);
    EXPECT_EQ(line->EndCap(), Cap::lcCircle);

    line->Flip(false, true, true);
    EXPECT_EQ(line->MiddleOffset(), -15);
    EXPECT_TRUE(Near(line->PathLine().Points()[1].Point, QPointF(50, -14)));
    EXPECT_EQ(line->RotationAngle(), 0);
}

// A turned line flipped on the screen ends up as its mirror image: the start
// point, the end point and the corner all land on their mirrored places.
TEST(Line, FlipOfATurnedLineMirrorsItOnScreen)
{
    struct Case {
        bool horz, vert;
        float angle;
    };
    for (const Case c : {Case{true, false, 30}, Case{false, true, 30}, Case{true, false, 90}, Case{false, true, 90},
                         Case{true, true, 30}}) {
        SCOPED_TRACE(::testing::Message() << c.horz << c.vert << " " << c.angle);
        auto line = MakeLine(100, 20, Style::lsBent);
        line->SetPosition(QPointF(40, 60));
        line->SetStartCap(Cap::lcArrow);
        line->SetRotationAngle(c.angle);
        line->UpdatePath();
        const QPointF centre = line->LocalToAbsolute(QPointF(50, 1));
        const auto mirror = [&](QPointF p) {
            return QPointF(c.horz ? 2 * centre.x() - p.x() : p.x(), c.vert ? 2 * centre.y() - p.y() : p.y());
        };
        const QPointF arrowTip = mirror(line->LocalToAbsolute(QPointF(0, 1)));
        const QPointF plainEnd = mirror(line->LocalToAbsolute(QPointF(100, 1)));
        const QPointF corner = mirror(line->LocalToAbsolute(QPointF(50, 21)));

        line->Flip(c.horz, c.vert, true);
        const bool swapped = c.horz;
        EXPECT_EQ(line->StartCap(), swapped ? Cap::lcNone : Cap::lcArrow);
        const QPointF tipLocal = swapped ? QPointF(100, 1) : QPointF(0, 1);
        const QPointF endLocal = swapped ? QPointF(0, 1) : QPointF(100, 1);
        EXPECT_TRUE(Near(line->LocalToAbsolute(tipLocal), arrowTip, 1e-3));
        EXPECT_TRUE(Near(line->LocalToAbsolute(endLocal), plainEnd, 1e-3));
        EXPECT_TRUE(Near(line->LocalToAbsolute(line->PathLine().Points()[1].Point), corner, 1e-3));
    }
}

TEST(Line, MinimumWidthGrowsWithCappedEnds)
{
    TKRVLine line;
    line.Stroke().SetThickness(2);
    EXPECT_EQ(line.MinWidth(), 5);
    line.SetStartCapSize(CapSize::lcsLarge);
    line.SetEndCapSize(CapSize::lcsExtraLarge);
    EXPECT_EQ(line.MinWidth(), 5); // sizes count only on ends with a cap
    line.SetStartCap(Cap::lcCircle);
    EXPECT_EQ(line.MinWidth(), 5 + 2 * 2);
    line.SetEndCap(Cap::lcArrow);
    EXPECT_EQ(line.MinWidth(), 5 + 2 * 2 + 3 * 2);
}

TEST(Line, CopyFromTakesStyleAndCapsButNotSizesOrOffset)
{
    auto source = MakeLine(80, 12, Style::lsZigzag);
    source->SetStartCap(Cap::lcDiamond);
    source->SetEndCap(Cap::lcArrow);
    source->SetEndCapSize(CapSize::lcsExtraLarge);
    source->Stroke().SetThickness(4);
    auto target = MakeLine(100, -5);

    target->CopyFrom(source.get(), CopyStroke);
    EXPECT_EQ(target->LineStyle(), Style::lsCurved);
    EXPECT_EQ(target->Stroke().Thickness(), 4);

    target->CopyFrom(source.get(), CopyShape);
    EXPECT_EQ(target->LineStyle(), Style::lsZigzag);
    EXPECT_EQ(target->StartCap(), Cap::lcDiamond);
    EXPECT_EQ(target->EndCap(), Cap::lcArrow);
    EXPECT_EQ(target->EndCapSize(), CapSize::lcsDefault);
    EXPECT_EQ(target->MiddleOffset(), -5);
    // The paths follow at once: a default arrow of a 4-pixel stroke (L = 14)
    // ends the zigzag 28 pixels before its end point.
    EXPECT_EQ(target->PathLine().Count(), 4);
    const QPointF last = target->PathLine().LastPoint();
    EXPECT_NEAR(std::hypot(last.x() - 100, last.y() - 1), 28, 1e-3);

    target->CopyFrom(target.get(), CopyShape | CopyStroke); // copying from itself does nothing
    EXPECT_EQ(target->LineStyle(), Style::lsZigzag);
}

TEST(Line, ChangedRebuildsThePathsExceptWhileLoading)
{
    auto line = MakeLine(100, 0);
    line->SetLineStyle(Style::lsBent);
    line->SetMiddleOffset(10);
    EXPECT_EQ(line->PathLine().Count(), 2); // plain fields
    line->BeginLoading();
    line->Changed(line.get());
    EXPECT_EQ(line->PathLine().Count(), 2);
    line->EndLoading();
    line->Changed(line.get());
    EXPECT_EQ(line->PathLine().Count(), 3);
}

TEST(Line, StyleChangedTakesTheLineStylesetAndResizesTheCaps)
{
    TKRVCanvas canvas;
    auto* line = new TKRVLine(&canvas);
    line->SetSize(100, 2);
    line->SetEndCap(Cap::lcArrow);
    line->SetStrokeDefault(true);
    line->SetStrokeColorDefault(true);
    line->SetStrokeWidthDefault(true);
    line->UpdatePath();
    TKRVCanvasColorScheme scheme;
    scheme.Stylesets[TKRVCanvasColorScheme::ssDefault] = {0xFFFFFFFF, TBrushKind::Solid, 0xFF00FF00, 9, TStrokeDash::Dot};
    scheme.Stylesets[TKRVCanvasColorScheme::ssLine] = {0xFFFFFFFF, TBrushKind::Solid, 0xFFFF0000, 3, TStrokeDash::Dash};
    canvas.DoStylesChanged(scheme);
    EXPECT_EQ(line->Stroke().Color(), 0xFFFF0000u);
    EXPECT_EQ(line->Stroke().Thickness(), 3);
    EXPECT_EQ(line->Stroke().Dash(), TStrokeDash::Dash);
    EXPECT_NEAR(line->PathCaps1().GetBounds().width(), 2 * 13, 1e-3);
}

TEST(Line, PaintRectCoversPathCapsAndHalfTheStroke)
{
    auto line = MakeLine(100, 0);
    line->Stroke().SetThickness(2);
    line->SetPosition(QPointF(10, 20));
    line->UpdatePath();
    EXPECT_TRUE(Near(line->PaintRect(0, false), RectFromLTRB(9, 20, 111, 22)));
    // Turned about the line's centre (50, 1).
    EXPECT_TRUE(Near(line->PaintRect(90, false), RectFromLTRB(59, -30, 61, 72)));

    line->SetMiddleOffset(-30);
    line->SetLineStyle(Style::lsBent);
    line->SetEndCap(Cap::lcCircle); // r = 0.7 x 12
    line->UpdatePath();
    const QRectF r = line->PaintRect(0, false);
    EXPECT_NEAR(r.top(), 20 - 29 - 1, 1e-3);
    EXPECT_NEAR(r.right(), 10 + 100 + 8.4 + 1, 0.1);

    line->SetShadow(true);
    TKRVShadowEffect* e = line->ShadowEffect();
    e->SetDistance(10);
    e->SetDirection(0);
    e->SetSoftness(0.25f); // inflates by 5
    const QRectF withShadow = line->PaintRect(0, true);
    EXPECT_NEAR(withShadow.right(), r.right() + 15, 0.1);
    EXPECT_NEAR(withShadow.top(), r.top() - 5, 0.1);
}

TEST(Line, UpdateRectReachesAHundredPixelsBeyondTheHitArea)
{
    auto line = MakeLine(100, 0);
    EXPECT_TRUE(Near(line->UpdateRect(), RectFromLTRB(-101, -101, 201, 103)));
    line->SetPosition(QPointF(10, 10));
    line->SetRotationAngle(90);
    EXPECT_TRUE(Near(line->UpdateRect(), RectFromLTRB(10 + 50 - 102, 10 + 1 - 151, 10 + 50 + 102, 10 + 1 + 151)));
}

// The shadow picture covers the bend and the caps outside the 2-pixel
// rectangle, and its offset says where the line's origin lies in it.
TEST(Line, ShadowCoversBendAndCaps)
{
    TKRVCanvas canvas;
    TKRVLine* line = AddLine(canvas, 40, 110, 160, 4, 0xFF0000FF);
    line->SetLineStyle(Style::lsBent);
    line->SetMiddleOffset(-80);
    line->SetEndCap(Cap::lcCircle);
    line->Changed(line);
    line->SetShadow(true);
    TKRVShadowEffect* e = line->ShadowEffect();
    e->SetDirection(0);
    e->SetDistance(12);
    e->SetSoftness(0);
    e->SetOpacity(1);
    e->SetShadowColor(0xFFFF0000);

    const QRectF area = e->GetRect(line->LocalRect());
    EXPECT_LE(area.top(), -79);
    EXPECT_GE(area.right(), 160 + 0.7 * 14 + 12 - 1e-3);
    EXPECT_TRUE(Near(e->GetOffset(), -area.topLeft()));

    const QImage img = Render(canvas);
    // The corner at (120, 31) in the canvas: the line, and its shadow 12 to the right.
    EXPECT_EQ(img.pixel(120, 31), qRgb(0, 0, 255));
    const QRgb shadow = img.pixel(132, 31);
    EXPECT_GT(qRed(shadow), 200);
    EXPECT_LT(qBlue(shadow), 60);
    // The shadow of the end circle, beyond the line's rectangle.
    const QRgb capShadow = img.pixel(40 + 160 + 12 + 6, 111);
    EXPECT_GT(qRed(capShadow), 200);
    EXPECT_LT(qGreen(capShadow), 60);
}

TEST(Line, DrawsCapsFilledAndTheStrokeInTheStrokeColour)
{
    TKRVCanvas canvas;
    TKRVLine* line = AddLine(canvas, 20, 79, 200, 3, 0xFFFF0000);
    line->SetEndCap(Cap::lcArrow);
    line->SetStartCap(Cap::lcSquare);
    line->Changed(line);
    const QImage img = Render(canvas);
    EXPECT_EQ(img.pixel(120, 80), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(205, 84), qRgb(255, 0, 0)); // inside the arrow, off the stroke
    EXPECT_EQ(img.pixel(24, 75), qRgb(255, 0, 0));  // inside the square (half side 6.5)
    EXPECT_TRUE(IsWhite(img.pixel(120, 86)));
    EXPECT_TRUE(IsWhite(img.pixel(224, 80))); // beyond the arrow's tip

    // An arc is stroked along the arc only.
    line->SetEndCap(Cap::lcNone);
    line->SetStartCap(Cap::lcNone);
    line->SetMiddleOffset(-40);
    line->Changed(line);
    const QImage arc = Render(canvas);
    EXPECT_EQ(arc.pixel(120, 40), qRgb(255, 0, 0));
    EXPECT_TRUE(IsWhite(arc.pixel(120, 60)));
    EXPECT_TRUE(IsWhite(arc.pixel(120, 80)));
}

TEST(Line, AnimationBadgeSitsCentredAtTheMiddleOffset)
{
    TKRVCanvas canvas;
    TKRVLine* line = AddLine(canvas, 20, 60, 200, 1, 0xFF000000);
    line->SetMiddleOffset(30);
    line->Changed(line);
    line->AddAnimationItem(new TKRVAnimationItem);
    const QImage img = Render(canvas);
    const QRgb orange = qRgb(0xF7, 0x96, 0x0E);
    const auto isOrange = [&](int x, int y) {
        const QRgb p = img.pixel(x, y);
        return std::abs(qRed(p) - qRed(orange)) < 30 && std::abs(qGreen(p) - qGreen(orange)) < 30
            && std::abs(qBlue(p) - qBlue(orange)) < 30;
    };
    // 23 x 16 centred over x 120, from y 90 to 106.
    EXPECT_TRUE(isOrange(110, 92));
    EXPECT_TRUE(isOrange(130, 104));
    EXPECT_FALSE(isOrange(106, 98));
    EXPECT_FALSE(isOrange(120, 88));
    EXPECT_FALSE(isOrange(210, 62)); // not in the top-right corner
}
