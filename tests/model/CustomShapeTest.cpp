#include "model/KRVCanvas.h"
#include "model/KRVCustomShape.h"
#include "model/KRVMarker.h"
#include "model/KRVShadowEffect.h"
#include "model/ValueHelpers.h"
#include "platform/BitmapCodec.h"
#include "platform/Canvas.h"

#include "CanvasPicture.h"
#include "TestObjects.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QPainter>
#include <gtest/gtest.h>

namespace {
// A custom shape as the text shapes will be: the base class with its name.
class TPlainShape : public TKRVCustomShape {
public:
    explicit TPlainShape(TComponent* owner = nullptr) : TKRVCustomShape(owner, QStringLiteral("TKRVShape")) {}
    QString ClassName() const override { return QStringLiteral("TKRVShape"); }
};

QImage Render(TKRVCanvas& canvas, bool preview = false) { return RenderCanvasPicture(canvas, QSize(200, 200), preview); }

// A PNG of the given size whose left quarter is red, right quarter green and
// middle blue.
QByteArray ThreeBandPng(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::blue);
    QPainter p(&img);
    p.fillRect(0, 0, w / 4, h, Qt::red);
    p.fillRect(w - w / 4, 0, w / 4, h, Qt::green);
    p.end();
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return buf.data();
}

bool Registered(const TKRVCanvas& canvas, const void* data, const QString& name)
{
    for (const auto& e : canvas.Images())
        if (e.Data == data && e.Name == name)
            return true;
    return false;
}

struct DrawingChangeCounter {
    int count = 0;
    explicit DrawingChangeCounter(TKRVCanvas& c)
    {
        c.OnDrawingChanged = [this](TComponent*) { ++count; };
    }
};
} // namespace

TEST(CustomShape, NewShapeDefaultsAndFillColor2FollowsFillColor)
{
    TPlainShape s;
    EXPECT_EQ(s.FillType(), TFillType::None);
    EXPECT_EQ(s.Fill().Kind(), TBrushKind::None);
    EXPECT_TRUE(s.Fill().IsStored);
    EXPECT_EQ(s.FillColor(), 0xFFFFFFFFu);
    EXPECT_EQ(s.FillColor2(), 0x00FFFFFFu);
    EXPECT_EQ(s.Stroke().Cap(), TStrokeCap::Flat);
    EXPECT_EQ(s.Stroke().Join(), TStrokeJoin::Miter);
    EXPECT_TRUE(s.IsContainer());
    EXPECT_TRUE(s.CanCopyFrom());

    s.SetFillColor(0xFF0000FF);
    EXPECT_EQ(s.FillColor2(), 0x000000FFu); // keeps its own alpha
    s.SetFillColor2(0x80FF0000);
    s.SetFillColor(0xFF00FF00);
    EXPECT_EQ(s.FillColor2(), 0x80FF0000u); // no longer the same colour: stays
}

TEST(CustomShape, GradientBrushesOrderTheirColoursByKind)
{
    TPlainShape s;
    s.SetFillColor(0xFF112233);
    s.SetFillColor2(0xFF445566);
    s.SetFillType(TFillType::GradientLinear);
    ASSERT_EQ(s.Fill().Kind(), TBrushKind::Gradient);
    EXPECT_EQ(s.Fill().Gradient().Points().front().Color, 0xFF112233u);
    EXPECT_EQ(s.Fill().Gradient().Points().back().Color, 0xFF445566u);
    s.SetFillType(TFillType::GradientRadial);
    EXPECT_EQ(s.Fill().Gradient().Style(), TGradientStyle::Radial);
    EXPECT_EQ(s.Fill().Gradient().Points().front().Color, 0xFF445566u);
    // A later colour change refreshes the gradient in the same order.
    s.SetFillColor(0xFF778899);
    EXPECT_EQ(s.Fill().Gradient().Points().back().Color, 0xFF778899u);
}

TEST(CustomShape, GradientDirectionWrapsIntoSectors)
{
    const std::pair<int, int> same[] = {{370, 10}, {-90, 270}, {720, 0}, {-45, 315}, {405, 45}};
    for (auto [a, b] : same) {
        TPlainShape x, y;
        x.SetFillGradientDirection(a);
        y.SetFillGradientDirection(b);
        EXPECT_EQ(x.FillGradientDirection(), a);
        EXPECT_EQ(x.Fill().Gradient().StartPosition(), y.Fill().Gradient().StartPosition()) << a;
        EXPECT_EQ(x.Fill().Gradient().StopPosition(), y.Fill().Gradient().StopPosition()) << a;
    }
    TPlainShape d;
    d.SetFillGradientDirection(90);
    EXPECT_EQ(d.Fill().Gradient().StartPosition(), QPointF(0, 0));
    EXPECT_EQ(d.Fill().Gradient().StopPosition(), QPointF(0, 1));
}

TEST(CustomShape, SettingTheSameFillTypeRunsNoChange)
{
    TKRVCanvas canvas;
    auto* s = new TPlainShape(&canvas);
    DrawingChangeCounter changes(canvas);
    s->SetFillType(TFillType::None);
    EXPECT_EQ(changes.count, 0);
    s->SetFillType(TFillType::Color);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(s->Fill().Kind(), TBrushKind::Solid);
    s->SetFillGradientDirection(45); // no change event of its own
    EXPECT_EQ(changes.count, 1);
}

TEST(CustomShape, OutlineShrinksByHalfTheStrokeAndSpansTheObject)
{
    TPlainShape s;
    s.SetSize(100, 50);
    EXPECT_EQ(s.PathDataCombined(), nullptr);
    s.Stroke().SetKind(TBrushKind::Solid);
    s.Stroke().SetThickness(4);
    s.SetShape(new TEllipse(&s));
    EXPECT_EQ(s.Shape()->Size(), QSizeF(100, 50));
    auto path = s.PathDataFromShape(s.Shape(), true);
    ASSERT_GE(path->Count(), 3);
    EXPECT_EQ(path->Point(0).Point, QPointF(0, 0));
    EXPECT_EQ(path->Point(1).Point, QPointF(100, 50));
    EXPECT_EQ(path->Point(2).Point, QPointF(2, 25)); // ellipse starts at the left middle
    EXPECT_TRUE(Near(path->GetBounds(), QRectF(0, 0, 100, 50)));

    // A free path is normalised into the shrunk rectangle.
    auto* p = new TPath(&s);
    p->Data().SetData(QStringLiteral("M 10 10 L 20 10 L 20 30 Z"));
    s.SetShape(p);
    auto free = s.PathDataFromShape(s.Shape(), false);
    EXPECT_TRUE(Near(free->GetBounds(), RectFromLTRB(2, 2, 98, 48)));
    EXPECT_NEAR(s.CalculatePathLength(), 96 + 46 + std::hypot(96.0, 46.0), 1e-3);
}

TEST(CustomShape, WithoutInnerShapeItPaintsHitsAndReportsItsWholeRectangle)
{
    TKRVCanvas canvas;
    auto* s = new TPlainShape(&canvas);
    s->SetBounds(20, 20, 60, 40);
    s->SetFillType(TFillType::Color);
    s->SetFillColor(0xFFFF0000);
    const QImage img = Render(canvas);
    EXPECT_EQ(img.pixel(21, 21), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(78, 58), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(82, 30), qRgb(255, 255, 255));
    EXPECT_TRUE(s->PointInObjectLocal(0, 0));
    EXPECT_TRUE(s->PointInObjectLocal(60, 40));
    EXPECT_EQ(s->PaintRect(0, false), RectFromLTRB(20, 20, 80, 60)); // no stroke brush kind: inflated by half of 0
    EXPECT_EQ(s->InnerTextRect(), QRectF(0, 0, 60, 40));
    EXPECT_EQ(s->CalculatePathLength(), 0);
}

TEST(CustomShape, UnfilledClosedOutlinesAreHitOnARing)
{
    struct Case {
        const char* name;
        std::function<TShape*(TComponent*)> make;
        TFillType fill;
        QPointF point;
        bool hit;
    };
    auto square = [](TComponent* o) { return new TRectangle(o); };
    auto rounded = [](TComponent* o) {
        auto* r = new TRectangle(o);
        r->SetXRadius(10);
        r->SetYRadius(10);
        return r;
    };
    auto ellipse = [](TComponent* o) { return new TEllipse(o); };
    const Case cases[] = {
        // Stroke 2: the outline is (1, 1, 99, 99); the inner copy is fitted
        // into the rectangle shrunk by 8 (its edge at 8.84).
        {"ring edge", square, TFillType::None, {3, 50}, true},
        {"ring inside band", square, TFillType::None, {8.5, 50}, true},
        {"inside inner copy", square, TFillType::None, {9.5, 50}, false},
        {"centre", square, TFillType::None, {50, 50}, false},
        {"outside outline", square, TFillType::None, {0.5, 50}, false},
        {"filled centre", square, TFillType::Color, {50, 50}, true},
        {"rounded centre", rounded, TFillType::None, {50, 50}, true},
        {"ellipse centre", ellipse, TFillType::None, {50, 50}, true},
        {"ellipse corner", ellipse, TFillType::Color, {3, 3}, false},
    };
    for (const Case& c : cases) {
        TPlainShape s;
        s.SetSize(100, 100);
        s.Stroke().SetKind(TBrushKind::Solid);
        s.Stroke().SetThickness(2);
        s.SetShape(c.make(&s));
        s.SetFillType(c.fill);
        EXPECT_EQ(s.PointInObjectLocal(float(c.point.x()), float(c.point.y())), c.hit) << c.name;
    }
    // Neither fill nor stroke: hit anywhere in the bounds.
    TPlainShape empty;
    empty.SetSize(100, 100);
    empty.SetShape(new TEllipse(&empty));
    EXPECT_TRUE(empty.PointInObjectLocal(1, 1));
}

TEST(CustomShape, InnerTextRectOfAnEllipseLiesInsideIt)
{
    TPlainShape s;
    s.SetSize(200, 100);
    s.SetShape(new TEllipse(&s));
    const QRectF r = s.InnerTextRect();
    const QPainterPath ellipse = [] {
        QPainterPath p;
        p.addEllipse(QRectF(0, 0, 200, 100));
        return p;
    }();
    for (QPointF corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
        EXPECT_TRUE(ellipse.contains(corner)) << corner.x() << "," << corner.y();
    // The largest rectangle inside an ellipse covers half of its bounds:
    // 141 x 71 of 200 x 100 (a little less on the 50-step grid).
    EXPECT_GT(r.width() * r.height(), 0.47 * 200 * 100);
    EXPECT_TRUE(Near(RectCenter(r), QPointF(100, 50), 3));
    // The same answer again (from the cache) and after a resize a new one.
    EXPECT_EQ(s.InnerTextRect(), r);
    s.SetSize(100, 100);
    EXPECT_TRUE(Near(RectCenter(s.InnerTextRect()), QPointF(50, 50), 2));
}

TEST(CustomShape, InnerTextRectFallsBackToTheWholeRectWhenTooNarrow)
{
    TPlainShape s;
    s.SetSize(100, 100);
    auto* band = new TPath(&s);
    // A thin diagonal band: no axis-parallel rectangle of a fifth of the width fits.
    band->Data().SetData(QStringLiteral("M0,0 L8,0 L100,92 L100,100 L92,100 L0,8 Z"));
    s.SetShape(band);
    EXPECT_EQ(s.InnerTextRect(), QRectF(0, 0, 100, 100));
}

TEST(CustomShape, PictureFillKeepsTheCentreOfTheOutlinesAspectAndTheWholeData)
{
    TKRVCanvas canvas;
    auto* s = new TPlainShape(&canvas);
    s->SetSize(60, 60);
    s->SetShape(new TRectangle(s));
    const QByteArray png = ThreeBandPng(400, 100);
    QBuffer stream;
    stream.setData(png);
    stream.open(QIODevice::ReadOnly);
    stream.seek(50); // read from the beginning whatever the position
    s->LoadFillBitmapFromStream(stream, QStringLiteral("fill.png"));
    s->SetFillType(TFillType::Bitmap);

    EXPECT_EQ(s->FillImageData(), png);
    EXPECT_EQ(s->FillImageName(), QStringLiteral("fill.png"));
    EXPECT_TRUE(Registered(canvas, &s->FillImageData(), QStringLiteral("fill.png")));
    const QImage& shown = s->Fill().Bitmap().Image();
    ASSERT_EQ(shown.size(), QSize(100, 100));
    for (int x : {0, 50, 99})
        EXPECT_EQ(shown.pixel(x, 50), qRgb(0, 0, 255)) << x;
    EXPECT_EQ(s->Fill().WrapMode(), TWrapMode::TileStretch);

    // Leaving the picture fill withdraws the data but keeps it.
    s->SetFillType(TFillType::Color);
    EXPECT_TRUE(s->FillImageName().isEmpty());
    EXPECT_TRUE(canvas.Images().empty());
    EXPECT_EQ(s->FillImageData(), png);
}

TEST(CustomShape, PictureFillWithUndecodableDataRaisesAndKeepsTheDataUnregistered)
{
    TKRVCanvas canvas;
    auto* s = new TPlainShape(&canvas);
    s->SetSize(10, 10);
    EXPECT_THROW(s->LoadFillBitmapFromData(QByteArray("not a picture"), QStringLiteral("x.png")),
                 EBitmapLoadingFailed);
    EXPECT_EQ(s->FillImageData(), QByteArray("not a picture"));
    EXPECT_TRUE(canvas.Images().empty());
}

TEST(CustomShape, ApplyFillFromBrushTakesEachBrushKind)
{
    TKRVCanvas canvas;
    auto* s = new TPlainShape(&canvas);
    s->SetSize(40, 20);
    s->SetFillDefault(true);

    TKRVFillBrush solid(TBrushKind::Solid, 0xFF00FF00);
    s->ApplyFillFromBrush(solid);
    EXPECT_EQ(s->FillType(), TFillType::Color);
    EXPECT_EQ(s->FillColor(), 0xFF00FF00u);
    EXPECT_FALSE(s->FillDefault());

    TKRVFillBrush gradient(TBrushKind::Gradient, 0);
    gradient.Gradient().SetColors(0xFF101010, 0xFF202020);
    gradient.Gradient().SetStartPosition(QPointF(0, 0));
    gradient.Gradient().SetStopPosition(QPointF(1, 1));
    s->ApplyFillFromBrush(gradient);
    EXPECT_EQ(s->FillType(), TFillType::GradientLinear);
    EXPECT_EQ(s->FillColor(), 0xFF101010u);
    EXPECT_EQ(s->FillColor2(), 0xFF202020u);
    EXPECT_EQ(s->FillGradientDirection(), 45);
    EXPECT_TRUE(s->Fill().Gradient() == gradient.Gradient());

    // A picture placed by insets: the composed picture has transparent parts
    // and is stored as PNG, at the object's size.
    TKRVFillBrush picture(TBrushKind::Bitmap, 0);
    picture.Bitmap().SetSize(10, 10);
    picture.Bitmap().Clear(0xFFFF0000);
    picture.FillRect = RectFromLTRB(50, 0, 0, 0);
    s->ApplyFillFromBrush(picture);
    EXPECT_EQ(s->FillType(), TFillType::Bitmap);
    EXPECT_EQ(s->FillImageName(), QStringLiteral("background.png"));
    EXPECT_TRUE(Registered(canvas, &s->FillImageData(), QStringLiteral("background.png")));
    QImage stored;
    ASSERT_TRUE(BitmapCodec::Decode(s->FillImageData(), stored));
    ASSERT_EQ(stored.size(), QSize(40, 20));
    EXPECT_EQ(qAlpha(stored.pixel(5, 10)), 0);
    EXPECT_EQ(stored.pixel(30, 10), qRgb(255, 0, 0));

    // An opaque picture without insets keeps the JPEG form.
    picture.FillRect = QRectF();
    s->ApplyFillFromBrush(picture);
    EXPECT_EQ(s->FillImageName(), QStringLiteral("background.jpg"));
    EXPECT_EQ(canvas.Images().size(), 1u);
    EXPECT_EQ(BitmapCodec::ExtensionOf(s->FillImageName()), QStringLiteral("jpg"));
    ASSERT_TRUE(BitmapCodec::Decode(s->FillImageData(), stored));
    EXPECT_EQ(stored.size(), QSize(10, 10));

    s->ApplyFillFromBrush(TKRVFillBrush(TBrushKind::None, 0));
    EXPECT_EQ(s->FillType(), TFillType::None);
    EXPECT_TRUE(canvas.Images().empty());
}

TEST(CustomShape, CopyFromCarriesFillAndShapeButNotFromMarkers)
{
    TKRVCanvas canvas;
    auto* source = new TPlainShape(&canvas);
    source->SetSize(50, 50);
    auto* rounded = new TRectangle(source);
    rounded->SetXRadius(7);
    rounded->SetYRadius(5);
    source->SetShape(rounded);
    source->LoadFillBitmapFromData(ThreeBandPng(40, 40), QStringLiteral("pic.png"));
    source->SetFillType(TFillType::Bitmap);
    source->SetFillColor(0xFF123456);

    auto* target = new TPlainShape(&canvas);
    target->SetSize(50, 50);
    target->SetShape(new TEllipse(target));
    target->CopyFrom(source, CopyFill | CopyShape);
    EXPECT_EQ(target->FillType(), TFillType::Bitmap);
    EXPECT_EQ(target->FillColor(), 0xFF123456u);
    EXPECT_EQ(target->FillImageData(), source->FillImageData());
    EXPECT_TRUE(Registered(canvas, &target->FillImageData(), QStringLiteral("pic.png")));
    auto* copiedShape = dynamic_cast<TRectangle*>(target->Shape());
    ASSERT_NE(copiedShape, nullptr);
    EXPECT_NE(copiedShape, rounded);
    EXPECT_EQ(copiedShape->XRadius(), 7);
    EXPECT_EQ(copiedShape->YRadius(), 5);

    // A source without inner shape leaves the target's shape; a marker
    // gives no fill.
    auto* marker = new TKRVMarker(&canvas);
    marker->SetFillType(TFillType::Color);
    target->CopyFrom(marker, CopyFill | CopyShape);
    EXPECT_EQ(target->FillType(), TFillType::Bitmap);
    EXPECT_NE(dynamic_cast<TRectangle*>(target->Shape()), nullptr);

    // A free path travels as its data.
    auto* p = new TPath(source);
    p->Data().SetData(QStringLiteral("M0,0 L10,0 L5,8 Z"));
    source->SetShape(p);
    target->CopyFrom(source, CopyShape);
    auto* copiedPath = dynamic_cast<TPath*>(target->Shape());
    ASSERT_NE(copiedPath, nullptr);
    EXPECT_EQ(copiedPath->Data(), p->Data());
}

TEST(CustomShape, FlipMirrorsPathAndPictureAndTwiceRestores)
{
    TKRVCanvas canvas;
    auto* s = new TPlainShape(&canvas);
    s->SetSize(40, 40);
    auto* p = new TPath(s);
    p->Data().SetData(QStringLiteral("M0,0 L10,0 L0,20 Z"));
    s->SetShape(p);
    s->LoadFillBitmapFromData(ThreeBandPng(40, 40), QStringLiteral("pic.png"));
    s->SetFillType(TFillType::Bitmap);
    const TPathData before = *s->PathDataCombined();
    const QByteArray data = s->FillImageData();

    s->Flip(true, false, true);
    QImage stored;
    ASSERT_TRUE(BitmapCodec::Decode(s->FillImageData(), stored));
    EXPECT_EQ(stored.pixel(1, 20), qRgb(0, 255, 0)); // green now on the left
    EXPECT_EQ(s->Fill().Bitmap().Image().pixel(1, 20), qRgb(0, 255, 0));
    const TPathData flipped = *s->PathDataCombined();
    // The triangle's right angle moves from the top-left to the top-right.
    EXPECT_TRUE(Near(flipped.Point(2).Point, QPointF(40, 0)));

    s->Flip(true, false, true);
    ASSERT_TRUE(BitmapCodec::Decode(s->FillImageData(), stored));
    EXPECT_EQ(stored.pixel(1, 20), qRgb(255, 0, 0));
    const TPathData back = *s->PathDataCombined();
    ASSERT_EQ(back.Count(), before.Count());
    for (int i = 0; i < back.Count(); ++i)
        EXPECT_TRUE(Near(back.Point(i).Point, before.Point(i).Point)) << i;
    EXPECT_TRUE(Registered(canvas, &s->FillImageData(), QStringLiteral("pic.png")));
}

TEST(CustomShape, ResizeScalesTheInnerShapeAndKeepsRoomForTheStroke)
{
    TPlainShape s;
    s.SetSize(100, 50);
    s.SetShape(new TEllipse(&s));
    s.SetSize(200, 25);
    EXPECT_EQ(s.Shape()->BoundsRect(), QRectF(0, 0, 200, 25));
    s.Stroke().SetKind(TBrushKind::Solid);
    s.Stroke().SetThickness(6);
    s.SetSize(5, 0);
    EXPECT_EQ(s.Size(), QSizeF(12, 12));
    EXPECT_EQ(s.Shape()->BoundsRect(), QRectF(0, 0, 12, 12));
    EXPECT_FALSE(s.FillEffectNeedsUpdate());
    s.SetFillType(TFillType::EffectBlur);
    EXPECT_TRUE(s.HasFillEffect());
    s.SetFillEffectNeedsUpdate(false);
    s.SetSize(30, 30);
    EXPECT_TRUE(s.FillEffectNeedsUpdate());
}

TEST(CustomShape, ColourSchemeSetsBothFillColoursWhileFillDefault)
{
    TKRVCanvasColorScheme scheme;
    scheme.GetStyleset(QStringLiteral("TKRVShape")).FillColor = 0xFF336699;
    TPlainShape s, own;
    s.SetFillDefault(true);
    s.SetFillType(TFillType::Color);
    s.StyleChanged(scheme);
    EXPECT_EQ(s.FillColor(), 0xFF336699u);
    EXPECT_EQ(s.FillColor2(), 0xFF336699u);
    EXPECT_EQ(s.Fill().Color(), 0xFF336699u);
    own.StyleChanged(scheme);
    EXPECT_EQ(own.FillColor(), 0xFFFFFFFFu);
}

TEST(CustomShape, PaintRectCoversTurnedOutlineStrokeShadowAndChildren)
{
    TKRVCanvas canvas;
    auto* s = new TPlainShape(&canvas);
    s->SetBounds(10, 20, 100, 50);
    s->SetShape(new TRectangle(s));
    s->Stroke().SetKind(TBrushKind::Solid);
    s->Stroke().SetThickness(4);
    EXPECT_TRUE(Near(s->PaintRect(0, false), RectFromLTRB(8, 18, 112, 72)));
    // Turned by 90 degrees about its centre (60, 45): 50 wide and 100 high.
    EXPECT_TRUE(Near(s->PaintRect(90, false), RectFromLTRB(33, -7, 87, 97)));
    s->SetShadow(true);
    TKRVShadowEffect* e = s->ShadowEffect();
    e->SetDistance(10);
    e->SetDirection(0);
    e->SetSoftness(0.1f);
    // The shadow widens the area (inflated by 2, moved right by 10): the
    // shape's own left edge stays in it.
    EXPECT_TRUE(Near(s->PaintRect(0, true), RectFromLTRB(8, 16, 124, 74)));
    auto* child = new TPlainShape(&canvas);
    child->SetParent(s);
    child->SetBounds(90, 40, 50, 50);
    EXPECT_TRUE(Near(s->PaintRect(0, false), RectFromLTRB(8, 18, 150, 110)));
}

TEST(CustomShape, PaintsGradientFillAndMarksAnEmptyShapeOnScreenOnly)
{
    TKRVCanvas canvas;
    auto* g = new TPlainShape(&canvas);
    g->SetBounds(0, 0, 100, 20);
    g->SetFillColor(0xFF000000);
    g->SetFillColor2(0xFFFFFFFF);
    g->SetFillType(TFillType::GradientLinear);
    auto* empty = new TPlainShape(&canvas);
    empty->SetBounds(50, 100, 100, 50);
    empty->SetShape(new TRectangle(empty));

    const QImage screen = Render(canvas);
    EXPECT_LT(qRed(screen.pixel(5, 10)), 30);
    EXPECT_GT(qRed(screen.pixel(95, 10)), 225);
    EXPECT_NEAR(qRed(screen.pixel(50, 10)), 128, 12);
    // The dashed blue placeholder along the empty shape's edge.
    int marked = 0;
    for (int x = 52; x < 148; ++x)
        if (screen.pixel(x, 101) != qRgb(255, 255, 255))
            ++marked;
    EXPECT_GT(marked, 20);
    EXPECT_LT(marked, 96); // dashed
    const QImage preview = Render(canvas, true);
    for (int x = 52; x < 148; ++x)
        ASSERT_EQ(preview.pixel(x, 101), qRgb(255, 255, 255)) << x;
}

namespace {
// A canvas with a horizontal black-to-white ramp at the left, a red square
// elsewhere and a pixelating shape over the ramp.
struct EffectScene {
    TKRVCanvas canvas;
    TPlainShape* ramp;
    TTestShape* elsewhere;
    TPlainShape* effect;
    TTestShape* above;
    EffectScene()
    {
        ramp = new TPlainShape(&canvas);
        ramp->SetBounds(0, 0, 64, 64);
        ramp->SetFillColor(0xFF000000);
        ramp->SetFillColor2(0xFFFFFFFF);
        ramp->SetFillType(TFillType::GradientLinear);
        elsewhere = new TTestShape(&canvas);
        elsewhere->SetBounds(150, 150, 20, 20);
        effect = new TPlainShape(&canvas);
        effect->SetBounds(0, 0, 64, 64);
        effect->SetFillType(TFillType::EffectPixelate);
        above = new TTestShape(&canvas);
        above->SetBounds(40, 40, 24, 24);
        above->color = 0xFF00FF00;
    }
};
} // namespace

TEST(CustomShape, PixelateFillShowsOnlyWhatLiesBelowInBlocksThatFollowItsSize)
{
    // Blocks of half the shorter side times strength / 8 (0 means 8), never
    // smaller than the strength itself: across the ramp, runs of one colour
    // each, lighter from left to right.
    struct Case {
        float strength;
        QRectF bounds;
        int blocks; // across the 64 pixels
    };
    const Case cases[] = {
        {0, QRectF(0, 0, 64, 64), 2},   // 32 pixels
        {8, QRectF(0, 0, 64, 64), 2},   //
        {4, QRectF(0, 0, 64, 64), 4},   // 16 pixels
        {8, QRectF(0, 26, 64, 12), 8},  // 6 pixels would be weaker than 8
        {24, QRectF(0, 26, 64, 12), 3}, // 24 pixels on a low region
    };
    for (const Case& c : cases) {
        EffectScene scene;
        scene.effect->SetBoundsRect(c.bounds);
        scene.effect->SetFillEffectSize(c.strength);
        const QImage img = Render(scene.canvas);
        const QImage& picture = scene.effect->Fill().Bitmap().Image();
        ASSERT_EQ(picture.size(), c.bounds.size().toSize()) << c.strength;
        int runs = 1;
        for (int x = 1; x < 64; ++x) {
            if (picture.pixel(x, 4) != picture.pixel(x - 1, 4)) {
                EXPECT_GT(qRed(picture.pixel(x, 4)), qRed(picture.pixel(x - 1, 4))) << c.strength << " at " << x;
                ++runs;
            }
        }
        EXPECT_EQ(runs, c.blocks) << c.strength << " on " << c.bounds.height();
        // Nothing of the object above (green) or elsewhere (red) in the picture.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb p = picture.pixel(x, y);
                ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << "," << y;
            }
        EXPECT_EQ(img.pixel(4, int(c.bounds.top()) + 4), picture.pixel(4, 4));
        EXPECT_FALSE(scene.effect->FillEffectNeedsUpdate());
    }
}

TEST(CustomShape, EffectFillRendersAgainOnlyAfterADrawingChange)
{
    EffectScene scene;
    scene.effect->SetFillType(TFillType::EffectBlur);
    Render(scene.canvas);
    const QImage first = scene.effect->Fill().Bitmap().Image();
    // A change below that the canvas does not hear of: the cached picture stays.
    scene.ramp->Fill().Gradient().SetColors(0xFF0000FF, 0xFF0000FF);
    Render(scene.canvas);
    EXPECT_EQ(scene.effect->Fill().Bitmap().Image(), first);
    // Once the drawing changed, the picture is rendered again.
    scene.canvas.DoDrawingChanged(scene.ramp);
    Render(scene.canvas);
    const QImage second = scene.effect->Fill().Bitmap().Image();
    EXPECT_GT(qBlue(second.pixel(32, 32)), 200);
    EXPECT_LT(qRed(second.pixel(32, 32)), 50);
    // So it is when the object itself moves.
    scene.effect->SetPosition(QPointF(100, 0));
    Render(scene.canvas);
    EXPECT_EQ(qAlpha(scene.effect->Fill().Bitmap().Image().pixel(32, 32)), 0);
}

TEST(CustomShape, EffectFillStrengthsAndGuards)
{
    // Magnify 2x (strength 0 means 8): the centre of the ramp spreads.
    EffectScene scene;
    scene.effect->SetFillType(TFillType::EffectMagnify);
    Render(scene.canvas);
    const QImage& m = scene.effect->Fill().Bitmap().Image();
    EXPECT_NEAR(qRed(m.pixel(0, 32)), 64, 10); // a quarter of the way along the ramp
    EXPECT_NEAR(qRed(m.pixel(63, 32)), 191, 10);

    // Negative strengths (a zero block count, a zero magnification) change nothing and do not crash.
    for (TFillType t : {TFillType::EffectPixelate, TFillType::EffectMagnify, TFillType::EffectBlur}) {
        scene.effect->SetFillType(t);
        scene.effect->SetFillEffectSize(-8);
        Render(scene.canvas);
        const QImage& plain = scene.effect->Fill().Bitmap().Image();
        EXPECT_LT(qRed(plain.pixel(0, 32)), 10);
        EXPECT_GT(qRed(plain.pixel(63, 32)), 245);
        scene.effect->SetFillEffectSize(0);
    }
    // A zero-sized object renders without a picture.
    scene.effect->SetSize(0, 0);
    scene.effect->SetFillType(TFillType::EffectPixelate);
    Render(scene.canvas);
}

TEST(CustomShape, EffectFillOfATurnedObjectShowsWhatLiesBelowTurnedBack)
{
    TKRVCanvas canvas;
    auto* left = new TTestShape(&canvas);
    left->SetBounds(0, 0, 50, 100);
    left->color = 0xFFFF0000;
    auto* right = new TTestShape(&canvas);
    right->SetBounds(50, 0, 50, 100);
    right->color = 0xFF0000FF;
    auto* effect = new TPlainShape(&canvas);
    effect->SetBounds(20, 40, 60, 20);
    effect->SetRotationAngle(90); // now covers x 40..60, y 20..80
    effect->SetFillType(TFillType::EffectBlur);
    effect->SetFillEffectSize(0.1f);
    Render(canvas);
    const QImage& picture = effect->Fill().Bitmap().Image();
    ASSERT_EQ(picture.size(), QSize(60, 20));
    // Local x runs down the screen: every row of the picture is constant
    // along x; the local top (screen right) is blue, the bottom red.
    EXPECT_GT(qBlue(picture.pixel(30, 2)), 200);
    EXPECT_GT(qRed(picture.pixel(30, 17)), 200);
}
