// Step callouts: the forms and their limits, the number in the text, the
// highest sibling number, square resizing with the text size, drop pointers,
// outlines, painting and copying.
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVGroup.h"
#include "model/KRVStepCallout.h"
#include "model/KRVText.h"
#include "model/ValueHelpers.h"

#include "CanvasPicture.h"
#include "TestSupport.h"

#include <cmath>
#include <set>
#include <gtest/gtest.h>

namespace {
using T = TStepType;
using N = TStepNumbering;

struct StepFixture : ::testing::Test {
    TKRVCanvas canvas;

    // A badge of the form, size x size, showing the text in the font size.
    TKRVStepCallout* NewBadge(TStepType type, const QString& text = QStringLiteral("1"), int fontSize = 24,
                              float size = 40, TFmxObject* parent = nullptr)
    {
        auto* b = new TKRVStepCallout(&canvas);
        if (parent)
            b->SetParent(parent);
        b->SetSize(size, size);
        b->SetStepType(type);
        SetText(b, text, fontSize);
        return b;
    }
    static void SetText(TKRVTextShape* t, const QString& text, int fontSize = 24)
    {
        t->SetHTML(t->DefaultHTML(text.toHtmlEscaped()));
        TKRVTextFormat f;
        InitTextFormat(f);
        f.FontSize = fontSize;
        t->SetPlainTextFormat(f);
    }
    static int FontSize(const TKRVTextShape* t)
    {
        TKRVTextFormat f;
        t->GetPlainTextFormat(f, nullptr);
        return f.FontSize;
    }
    QImage Render() { return RenderCanvasPicture(canvas, QSize(120, 120)); }
};

bool Close(const QPointF& a, const QPointF& b) { return Near(a, b, 1e-3); }
bool Red(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
bool White(QRgb c) { return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240; }
} // namespace

TEST_F(StepFixture, NewBadgeIsAPlainCustomBadge)
{
    auto* b = new TKRVStepCallout(&canvas);
    EXPECT_EQ(b->Name(), QStringLiteral("StepCallout1"));
    EXPECT_EQ(b->StepType(), T::StepCustom);
    EXPECT_EQ(b->Margins(), QMarginsF());
    EXPECT_FALSE(b->IsHTML());
    EXPECT_FALSE(b->CanEditShape());
    EXPECT_EQ(b->Shape(), nullptr);
    EXPECT_EQ(b->PointerPointsCount(), 0);
    EXPECT_EQ(b->NumberingType(), N::StepArabic);
    EXPECT_EQ(b->Value(), 0);
}

TEST_F(StepFixture, FormsAndTheirLimits)
{
    struct Case {
        TStepType type;
        int max;
        QPointF newPos;
        QRectF textRect;
        bool cornerHit; // (2, 2): outside the inscribed ellipse
        const char* shape;
    };
    const QRectF whole(0, 0, 60, 60), inset(10, 10, 40, 40);
    const Case cases[] = {{T::StepDrop, 1, {51.213, 51.213}, inset, false, "TEllipse"},
                          {T::StepDropEye, 1, {51.213, 51.213}, inset, false, "TEllipse"},
                          {T::StepCircle, 10, {51.213, 51.213}, whole, false, "TEllipse"},
                          {T::StepRect, 10, {45, 60}, whole, true, "TRectangle"},
                          {T::StepCustom, 1, {45, 60}, whole, true, ""}};
    for (const Case& k : cases) {
        TKRVStepCallout* b = NewBadge(k.type, QStringLiteral("1"), 24, 60);
        const int t = int(k.type);
        EXPECT_EQ(b->PointerPointsMax(), k.max) << t;
        EXPECT_TRUE(Close(b->NewPointerPointPos(), k.newPos)) << t;
        EXPECT_TRUE(Near(b->InnerTextRect(), k.textRect)) << t;
        EXPECT_EQ(b->PointInObjectLocal(2, 2), k.cornerHit) << t;
        EXPECT_TRUE(b->PointInObjectLocal(30, 30)) << t;
        EXPECT_FALSE(b->PointInObjectLocal(61, 30)) << t;
        EXPECT_EQ(b->Shape() ? b->Shape()->ClassName() : QString(), QString::fromLatin1(k.shape)) << t;
    }
}

TEST_F(StepFixture, NumberingAndValueComeFromTheText)
{
    const std::tuple<const char*, TStepNumbering, int> cases[] = {
        {"b", N::StepLowerAlpha, 2}, {"x7", N::StepLowerAlpha, 24}, {"", N::StepArabic, 0},
        {"C", N::StepUpperAlpha, 3}, {"12", N::StepArabic, 12},     {"-4", N::StepArabic, -4},
        {"7x", N::StepArabic, 0},    {"Z", N::StepUpperAlpha, 26},  {"\xc3\xa9", N::StepArabic, 0}};
    TKRVStepCallout* b = NewBadge(T::StepCircle);
    for (const auto& [text, numbering, value] : cases) {
        SetText(b, QString::fromUtf8(text));
        EXPECT_EQ(b->NumberingType(), numbering) << text;
        EXPECT_EQ(b->Value(), value) << text;
    }
}

TEST_F(StepFixture, SetValueWritesTheNumberingAndKeepsTheFormat)
{
    // (text before, value, text after): letters run from A to Z, anything
    // outside is A, never "@" or a control character.
    const std::tuple<const char*, int, const char*> cases[] = {
        {"C", 27, "A"}, {"3", 27, "27"}, {"C", 26, "Z"}, {"b", 5, "e"},   {"c", 0, "a"},
        {"C", -5, "A"}, {"C", 1, "A"},   {"3", -2, "-2"}, {"x", 100, "a"}};
    for (const auto& [before, value, after] : cases) {
        TKRVStepCallout* b = NewBadge(T::StepCircle, QString::fromLatin1(before), 30);
        b->SetValue(value);
        EXPECT_EQ(b->GetPlainText(0), QString::fromLatin1(after)) << before << " " << value;
        EXPECT_EQ(b->PlainText(), QString::fromLatin1(after));
        EXPECT_EQ(FontSize(b), 30);
    }
}

TEST_F(StepFixture, SetNumberingTypeKeepsTheNumber)
{
    TKRVStepCallout* b = NewBadge(T::StepCircle, QStringLiteral("3"));
    b->SetNumberingType(N::StepUpperAlpha);
    EXPECT_EQ(b->GetPlainText(0), QStringLiteral("C"));
    b->SetNumberingType(N::StepLowerAlpha);
    EXPECT_EQ(b->GetPlainText(0), QStringLiteral("c"));
    b->SetNumberingType(N::StepArabic);
    EXPECT_EQ(b->GetPlainText(0), QStringLiteral("3"));
    SetText(b, QStringLiteral("30"));
    b->SetNumberingType(N::StepUpperAlpha);
    EXPECT_EQ(b->GetPlainText(0), QStringLiteral("A"));
}

TEST_F(StepFixture, HighestSiblingValueAmongMatchingBadges)
{
    auto* slide = new TKRVFrame(&canvas);
    slide->SetIsFrame(true);
    slide->SetBounds(0, 0, 800, 600);
    TKRVStepCallout* self = NewBadge(T::StepDrop, QStringLiteral("1"), 24, 40, slide);
    NewBadge(T::StepDrop, QStringLiteral("5"), 24, 40, slide);
    NewBadge(T::StepCircle, QStringLiteral("9"), 24, 40, slide); // another form
    NewBadge(T::StepDrop, QStringLiteral("Z"), 24, 40, slide);   // another numbering
    auto* group = new TKRVGroup(&canvas);
    group->SetParent(slide);
    NewBadge(T::StepDrop, QStringLiteral("7"), 24, 40, group);
    NewBadge(T::StepDrop, QStringLiteral("2"), 24, 40, slide); // the last one
    // The highest, not the last.
    EXPECT_EQ(self->GetHightestSiblingValue(), 7);
    SetText(self, QStringLiteral("40"));
    EXPECT_EQ(self->GetHightestSiblingValue(), 7) << "its own value does not count";
    SetText(self, QStringLiteral("A"));
    EXPECT_EQ(self->GetHightestSiblingValue(), 26);

    // Only negative values, or no slide at all: 0.
    auto* other = new TKRVFrame(&canvas);
    other->SetIsFrame(true);
    TKRVStepCallout* lone = NewBadge(T::StepRect, QStringLiteral("1"), 24, 40, other);
    NewBadge(T::StepRect, QStringLiteral("-3"), 24, 40, other);
    EXPECT_EQ(lone->GetHightestSiblingValue(), 0);
    EXPECT_EQ(NewBadge(T::StepRect)->GetHightestSiblingValue(), 0);
}

TEST_F(StepFixture, ResizingStaysSquareAndScalesTheText)
{
    // (font, requested width and height, side, font after).
    struct Case {
        int font;
        float w, h;
        float side;
        int after;
    };
    const Case cases[] = {{24, 80, 40, 80, 48}, {24, 20, 40, 20, 12}, {24, 40, 80, 80, 48},
                          {40, 40, 30, 30, 25}, {25, 20, 40, 20, 12}, {24, 2, 40, 2, 2}};
    for (const Case& k : cases) {
        TKRVStepCallout* b = NewBadge(T::StepCircle, QStringLiteral("1"), k.font);
        b->SetSize(k.w, k.h);
        EXPECT_EQ(b->Height(), k.side) << k.font << " " << k.w << "x" << k.h;
        if (k.side >= 10) {
            EXPECT_EQ(b->Width(), k.side);
        }
        EXPECT_EQ(FontSize(b), k.after) << k.font << " " << k.w << "x" << k.h;
    }

    // Plain text boxes inside follow the badge's text; rich ones do not.
    TKRVStepCallout* b = NewBadge(T::StepCircle);
    auto* plain = new TKRVText(&canvas);
    plain->SetParent(b);
    plain->SetIsHTML(false);
    SetText(plain, QStringLiteral("Open"), 20);
    auto* rich = new TKRVText(&canvas);
    rich->SetParent(b);
    SetText(rich, QStringLiteral("Save"), 20);
    b->SetSize(80, 80);
    EXPECT_EQ(FontSize(plain), 40);
    EXPECT_EQ(FontSize(rich), 20);
    // Pointers scale with the badge.
    b->SetPointerPoint(0, QPointF(120, 40));
    b->SetSize(40, 40);
    EXPECT_TRUE(Close(b->GetPointerPoint(0), QPointF(60, 20)));
}

TEST_F(StepFixture, AutoSizeFromAForeignFileSettles)
{
    // A badge whose height follows its text scales the text with the height,
    // which changes the text's height: it must settle (about square, the
    // text's own height winning) instead of resizing itself without end.
    TKRVStepCallout* b = NewBadge(T::StepCircle, QStringLiteral("1"), 24);
    b->SetVAlign(TKRVTextShape::TVerticalAlign::vaTop);
    b->SetAutoSize(true);
    b->SetSize(200, 200);
    EXPECT_NEAR(b->Width(), 200, 1);
    EXPECT_NEAR(b->Height(), b->Width(), 1);
}

TEST_F(StepFixture, DropPointersLandOnTwentyFourPositions)
{
    TKRVStepCallout* b = NewBadge(T::StepDrop);
    const QPointF c(20, 20);
    std::vector<QPointF> positions;
    for (int k = 0; k < 8; ++k)
        for (double radius : {28.8, 37.6, 46.4})
            positions.push_back(c + QPointF(std::cos(DegToRad(45 * k)) * radius, std::sin(DegToRad(45 * k)) * radius));
    std::set<int> reached;
    for (int x = -100; x <= 140; x += 7)
        for (int y = -100; y <= 140; y += 7) {
            const QPointF p(x, y);
            if (std::hypot(x - c.x(), y - c.y()) <= 20)
                continue;
            b->SetPointerPoint(0, p);
            const QPointF got = b->GetPointerPoint(0);
            int found = -1;
            for (size_t i = 0; i < positions.size(); ++i)
                if (Close(got, positions[i]))
                    found = int(i);
            ASSERT_GE(found, 0) << x << "," << y;
            reached.insert(found);
            EXPECT_TRUE(b->ValidPointerPoint(0));
        }
    EXPECT_EQ(reached.size(), 24u);
    // The distance thresholds lie half-way between the radii.
    b->SetPointerPoint(0, QPointF(20 + 33.3, 20));
    EXPECT_TRUE(Close(b->GetPointerPoint(0), QPointF(20 + 37.6, 20)));
    b->SetPointerPoint(0, QPointF(20 + 33.1, 20));
    EXPECT_TRUE(Close(b->GetPointerPoint(0), QPointF(20 + 28.8, 20)));
    // The one slot is taken: no index beyond the form's limit is offered.
    EXPECT_EQ(b->NewPointerPointIndex(), -1);
    // Within the radius nothing snaps, and the pointer is not valid.
    b->SetPointerPoint(0, QPointF(30, 25));
    EXPECT_EQ(b->GetPointerPoint(0), QPointF(30, 25));
    EXPECT_FALSE(b->ValidPointerPoint(0));

    // One pointer only: index 1 grows the list but stores nothing.
    b->SetPointerPoint(1, QPointF(100, 100));
    EXPECT_EQ(b->PointerPointsCount(), 2);
    EXPECT_FALSE(b->ValidPointerPoint(1));
    EXPECT_EQ(b->GetPointerPoint(1), QPointF(0, 0));
    b->SetPointerPoint(10, QPointF(100, 100));
    EXPECT_EQ(b->PointerPointsCount(), 2);
    // A circle takes ten and does not snap.
    TKRVStepCallout* circle = NewBadge(T::StepCircle);
    circle->SetPointerPoint(5, QPointF(61, 3));
    EXPECT_TRUE(circle->ValidPointerPoint(5));
    EXPECT_EQ(circle->GetPointerPoint(5), QPointF(61, 3));
}

TEST_F(StepFixture, Outlines)
{
    // A drop: from the tip to the circle, leaving out 90 - tan(r / d) degrees
    // either side of the tip's direction (r = 20, d = 37.6).
    TKRVStepCallout* drop = NewBadge(T::StepDrop);
    drop->SetPointerPoint(0, QPointF(60, 20));
    const TPathData& d = drop->Current();
    ASSERT_GT(d.Count(), 2);
    EXPECT_TRUE(Close(d.Point(0).Point, QPointF(57.6, 20)));
    const double open = DegToRad(90 - RadToDeg(std::tan(20 / 37.6)));
    EXPECT_TRUE(Close(d.Point(1).Point, QPointF(20 + 20 * std::cos(open), 20 + 20 * std::sin(open))));
    EXPECT_EQ(d.Points().back().Kind, TPathPointKind::Close);

    // The stroke fit keeps a drop without pointer inside the badge.
    TKRVStepCallout* stroked = NewBadge(T::StepDrop);
    stroked->Stroke().SetKind(TBrushKind::Solid);
    stroked->Stroke().SetThickness(4);
    EXPECT_TRUE(Near(stroked->Current().GetBounds(), RectFromLTRB(1.8, 1.8, 37.8, 37.8)));

    // The eye is a figure of its own before the drop.
    TKRVStepCallout* eye = NewBadge(T::StepDropEye);
    EXPECT_TRUE(Close(eye->Current().Point(0).Point, QPointF(40.0 / 6, 20)));

    // A circle: a line from its edge to the pointer, then the circle.
    TKRVStepCallout* circle = NewBadge(T::StepCircle);
    circle->SetPointerPoint(0, QPointF(60, 20));
    EXPECT_TRUE(Close(circle->Current().Point(0).Point, QPointF(40, 20)));
    EXPECT_TRUE(Close(circle->Current().Point(1).Point, QPointF(60, 20)));

    // A square: the line starts half the stroke inside the edge it leaves.
    TKRVStepCallout* square = NewBadge(T::StepRect);
    square->Stroke().SetKind(TBrushKind::Solid);
    square->Stroke().SetThickness(2);
    square->SetPointerPoint(0, QPointF(20, 70));
    EXPECT_TRUE(Close(square->Current().Point(0).Point, QPointF(20, 39)));
    EXPECT_TRUE(Close(square->Current().Point(1).Point, QPointF(20, 70)));
    EXPECT_TRUE(Near(square->Current().GetBounds(), RectFromLTRB(1, 1, 39, 70)));

    // A badge of its own form has no outline; its painted area is the box.
    TKRVStepCallout* custom = NewBadge(T::StepCustom);
    custom->SetPosition(QPointF(10, 10));
    EXPECT_TRUE(custom->Current().IsEmpty());
    EXPECT_TRUE(Near(custom->PaintRect(0, false), RectFromLTRB(9.5, 9.5, 50.5, 50.5)));
}

TEST_F(StepFixture, PaintsTheEyeWhiteAndTheOwnFormAsARectangle)
{
    TKRVStepCallout* eye = NewBadge(T::StepDropEye, QString());
    eye->SetPosition(QPointF(10, 10));
    eye->SetFillColor(0xFFFF0000);
    eye->SetFillType(TFillType::Color);
    eye->SetPointerPoint(0, QPointF(60, 20));
    TKRVStepCallout* custom = NewBadge(T::StepCustom, QString());
    custom->SetPosition(QPointF(10, 70));
    custom->SetFillColor(0xFFFF0000);
    custom->SetFillType(TFillType::Color);
    const QImage img = Render();
    EXPECT_TRUE(White(img.pixel(10 + 20, 10 + 20)));
    EXPECT_TRUE(Red(img.pixel(10 + 3, 10 + 20)));
    EXPECT_TRUE(Red(img.pixel(10 + 50, 10 + 20))) << "the drop's tip";
    EXPECT_TRUE(Red(img.pixel(10 + 1, 70 + 1)));
    EXPECT_TRUE(Red(img.pixel(10 + 38, 70 + 38)));
}

TEST_F(StepFixture, CopyingTheFormOfAnotherBadge)
{
    TKRVStepCallout* source = NewBadge(T::StepDropEye, QStringLiteral("B"));
    TKRVStepCallout* target = NewBadge(T::StepCircle, QStringLiteral("3"));
    TKRVTextFormat white;
    InitTextFormat(white);
    white.Color = int64_t(0xFFFFFFFFu);
    target->SetPlainTextFormat(white);
    target->SetPointerPoint(0, QPointF(61, 20));
    target->SetPointerPoint(1, QPointF(-30, 20));
    target->SetPointerPoint(2, QPointF(20, 70));

    target->CopyFrom(source, CopyShape);
    EXPECT_EQ(target->StepType(), T::StepDropEye);
    EXPECT_EQ(target->GetPlainText(0), QStringLiteral("C"));
    TKRVTextFormat f;
    target->GetPlainTextFormat(f, nullptr);
    EXPECT_EQ(f.Color, int64_t(0xFF000000u));
    // Cut to the one pointer a drop takes, which snaps.
    EXPECT_EQ(target->PointerPointsCount(), 1);
    EXPECT_TRUE(Close(target->GetPointerPoint(0), QPointF(20 + 37.6, 20)));
    // Both lists were cut: slots that come back are free.
    target->SetStepType(T::StepCircle);
    target->SetPointerPointsCount(3);
    EXPECT_FALSE(target->ValidPointerPoint(1));
    EXPECT_FALSE(target->ValidPointerPoint(2));

    // A circle, square or own form gets a stroke of 2 when it has none.
    TKRVStepCallout* circle = NewBadge(T::StepCircle);
    TKRVStepCallout* plain = NewBadge(T::StepDrop);
    plain->CopyFrom(circle, CopyShape);
    EXPECT_EQ(plain->StepType(), T::StepCircle);
    EXPECT_EQ(plain->Stroke().Kind(), TBrushKind::Solid);
    EXPECT_EQ(plain->Stroke().Thickness(), 2);
    // Without CopyShape the form stays.
    TKRVStepCallout* kept = NewBadge(T::StepRect);
    kept->CopyFrom(source, CopyFill);
    EXPECT_EQ(kept->StepType(), T::StepRect);
}

TEST_F(StepFixture, ABadgeOfItsOwnFormDrawsNoInnerShapeOutline)
{
    // Given an ellipse as inner shape (as copying a shape's look does), the
    // badge of its own form still has no outline and fills its box.
    TKRVStepCallout* custom = NewBadge(T::StepCustom, QString());
    custom->SetPosition(QPointF(10, 70));
    custom->AddShape(new TEllipse());
    custom->SetFillColor(0xFFFF0000);
    custom->SetFillType(TFillType::Color);
    custom->Changed(custom);
    EXPECT_TRUE(custom->Current().IsEmpty());
    const QImage img = Render();
    EXPECT_TRUE(Red(img.pixel(10 + 1, 70 + 1))) << "the box's corner, outside the ellipse";
}
