// The view's picture cache: frames drawn from kept pictures equal frames
// drawn directly, a change makes only its own picture again, pans reuse
// pictures, zooms settle, and the byte budget holds.
#include "EditingFixtures.h"

#include "editing/KRVSelection.h"
#include "editing/ViewArea.h"

#include "model/KRVCalloutShape.h"
#include "model/KRVCurvedText.h"
#include "model/KRVImage.h"
#include "model/KRVLine.h"
#include "model/KRVShadowEffect.h"
#include "model/KRVShape.h"
#include "model/KRVSpotlight.h"
#include "model/KRVStepCallout.h"
#include "model/KRVSvgImage.h"
#include "model/KRVTable.h"
#include "model/KRVText.h"
#include "model/ShapeControls.h"
#include "platform/PictureCache.h"

#include <QBuffer>
#include <QPainter>
#include <gtest/gtest.h>
#include <map>

namespace {

constexpr QRgb FormColor = 0xFFF3F3F3;

// The view's area painted as its paint event does, at a pixel ratio: through
// the picture cache, or with the control tree drawn directly.
// A clip (in device pixels) paints only that part, as a paint event's
// region does; the rest stays white.
QImage Frame(TfrmVIEW& view, double ratio, bool cached, const QRect& clip = QRect())
{
    const QSize size(int(view.View()->Width() * ratio), int(view.View()->Height() * ratio));
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    if (!clip.isEmpty())
        p.setClipRect(clip);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(ratio, ratio);
    if (cached) {
        view.RenderView(p);
    } else {
        p.fillRect(QRectF(0, 0, view.View()->Width(), view.View()->Height()), QColor::fromRgba(FormColor));
        TCanvas canvas(&p);
        view.View()->PaintTree(canvas);
    }
    return img;
}

// How far two pictures differ: the largest difference of one channel and
// where, and how many pixels differ by more than compositing rounds
// (Rounding). Compositing a picture first and blending it once rounds
// differently from blending each drawing call by a few levels; and Qt steps
// the sample position of a turned or scaled picture (a shadow, an SVG or
// photo drawn turned) from the first pixel of each span, so a span cut by the
// device's edge samples a sharp edge of such a picture a little elsewhere
// than the same span drawn whole into a kept picture.
constexpr int Rounding = 4;

struct TDifference {
    int worst = 0;
    int over = 0;
    QPoint at;
};

TDifference Compare(const QImage& a, const QImage& b)
{
    TDifference d;
    if (a.size() != b.size()) {
        d.worst = 256;
        return d;
    }
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int v = std::max({std::abs(qRed(la[x]) - qRed(lb[x])), std::abs(qGreen(la[x]) - qGreen(lb[x])),
                                    std::abs(qBlue(la[x]) - qBlue(lb[x])), std::abs(qAlpha(la[x]) - qAlpha(lb[x]))});
            d.over += v > Rounding ? 1 : 0;
            if (v > d.worst) {
                d.worst = v;
                d.at = QPoint(x, y);
            }
        }
    }
    return d;
}

// Equal within rounding: at most a handful of pixels of sampled edges a
// little further off.
::testing::AssertionResult Alike(const QImage& a, const QImage& b)
{
    const TDifference d = Compare(a, b);
    if (d.worst <= Rounding || (d.over <= 8 && d.worst <= 16))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "differ by " << d.worst << " at " << d.at.x() << "," << d.at.y() << ", "
                                         << d.over << " pixels beyond rounding";
}

QByteArray PicturePng()
{
    QImage img(60, 40, QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgba(x * 4, y * 6, (x * y) & 255, 200 + (x % 50)));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return data;
}

void Shadowed(TKRVObject* o)
{
    o->SetShadow(true);
    o->ShadowEffect()->SetDistance(5);
    o->ShadowEffect()->SetSoftness(0.4f);
}

// One object of every kind on the slide, turned, scaled, grouped and
// shadowed; answers them in paint order.
std::vector<TKRVObject*> EveryKind(TViewFixture& f)
{
    TKRVCanvas* c = f.view->CNV();
    std::vector<TKRVObject*> all;
    auto place = [&](TKRVObject* o, QRectF r, float angle = 0) {
        o->SetParent(f.slide);
        o->SetBoundsRect(r);
        o->SetRotationAngle(angle);
        all.push_back(o);
        return o;
    };
    auto* rect = new TKRVShape(c);
    auto* rounded = new TRectangle;
    rounded->SetXRadius(8);
    rounded->SetYRadius(8);
    rect->SetShape(rounded);
    rect->SetFillType(TFillType::GradientLinear);
    rect->SetFillColor(0xFF4F81BD);
    rect->SetFillColor2(0xFFC0504D);
    rect->Stroke().SetKind(TBrushKind::Solid);
    rect->Stroke().SetThickness(2);
    place(rect, QRectF(30.3, 20.6, 140, 80), 17);
    Shadowed(rect);

    auto* ellipse = new TKRVShape(c);
    ellipse->SetShape(new TEllipse);
    ellipse->SetFillType(TFillType::Color);
    ellipse->SetFillColor(0xB39BBB59);
    ellipse->SetOpacity(0.8f);
    place(ellipse, QRectF(200, 30, 120, 70));

    auto* text = new TKRVShape(c);
    text->SetFillType(TFillType::Color);
    text->SetFillColor(0xFFFFFFCC);
    text->SetHTML(QStringLiteral("<body><p><b>Step 1</b><br/>Click the button</p></body>"));
    place(text, QRectF(350, 25, 150, 60), -8);
    Shadowed(text);
    text->SetScale(QPointF(1.3, 1.3));

    auto* line = new TKRVLine(c);
    line->Stroke().SetKind(TBrushKind::Solid);
    line->Stroke().SetThickness(3);
    line->Stroke().SetColor(0xFFE46C0A);
    line->SetEndCap(TKRVLine::TLineCap::lcArrow);
    line->SetMiddleOffset(-30);
    place(line, QRectF(540, 60, 150, 10), 5);
    Shadowed(line);

    auto* image = new TKRVImage(c);
    image->LoadFromData(PicturePng(), QStringLiteral("p.png"));
    place(image, QRectF(40, 150, 120, 80), 33);
    Shadowed(image);

    auto* callout = new TKRVCalloutShape(c);
    callout->SetPointerPoint(0, QPointF(-30, 70));
    callout->SetHTML(QStringLiteral("<body><p>Callout</p></body>"));
    place(callout, QRectF(230, 150, 110, 60));

    auto* step = new TKRVStepCallout(c);
    place(step, QRectF(380, 150, 40, 40));

    auto* curved = new TKRVCurvedText(c);
    curved->SetHTML(QStringLiteral("<body><p>Curved text along a path</p></body>"));
    place(curved, QRectF(450, 150, 180, 60));

    auto* table = new TKRVTable(c);
    place(table, QRectF(650, 150, 160, 80));

    auto* svg = new TKRVSvgImage(c);
    svg->LoadFromData("<svg xmlns='http://www.w3.org/2000/svg' width='60' height='40'><circle cx='30' cy='20' "
                      "r='18' fill='#3060C0'/></svg>",
                      QStringLiteral("c.svg"));
    place(svg, QRectF(40, 270, 90, 60), -20);

    auto* spot = new TKRVSpotlight(c);
    place(spot, QRectF(160, 270, 100, 80));

    // A group of a shadowed shape and a line, turned as a whole.
    auto* inner = new TKRVShape(c);
    inner->SetFillType(TFillType::Color);
    inner->SetFillColor(0xFF20A040);
    inner->SetParent(f.slide);
    inner->SetBounds(300, 280, 80, 50);
    Shadowed(inner);
    auto* innerLine = new TKRVLine(c);
    innerLine->Stroke().SetKind(TBrushKind::Solid);
    innerLine->Stroke().SetThickness(2);
    innerLine->SetParent(f.slide);
    innerLine->SetBounds(300, 340, 120, 10);
    std::vector<TKRVObject*> members{inner, innerLine};
    c->GroupObjects(members);
    if (TKRVObject* group = c->FindObjectGroup(inner)) {
        group->SetRotationAngle(12);
        all.push_back(group);
    }

    // A text running out of its fixed box.
    auto* overflow = new TKRVText(c);
    overflow->SetHTML(QStringLiteral("<body><p>one</p><p>two</p><p>three</p><p>four</p><p>five</p></body>"));
    place(overflow, QRectF(520, 280, 80, 20));
    return all;
}

struct TViewCase {
    double ratio;
    float zoom;
    float rotation;
};

} // namespace

TEST(PictureCache, EveryKindCachedEqualsDirect)
{
    for (const TViewCase& vc : {TViewCase{1, 1, 0}, TViewCase{2, 1, 0}, TViewCase{1, 0.83f, 0},
                                TViewCase{2, 1.37f, 25}}) {
        TViewFixture f(900, 450);
        const std::vector<TKRVObject*> objects = EveryKind(f);
        f.view->SetCanvas(vc.zoom, vc.rotation, QPointF(430, 200), 0);
        f.view->PictureCache().SetInterim(false);
        const QImage direct = Frame(*f.view, vc.ratio, false);
        const QImage made = Frame(*f.view, vc.ratio, true);
        const QImage blitted = Frame(*f.view, vc.ratio, true);
        EXPECT_TRUE(Alike(direct, made)) << "ratio " << vc.ratio << " zoom " << vc.zoom;
        EXPECT_TRUE(Alike(direct, blitted)) << "ratio " << vc.ratio << " zoom " << vc.zoom;
        EXPECT_GE(f.view->PictureCache().Count(), int(objects.size()) - 2) << "most objects are kept";

        // A pan by whole pixels blits the same pictures elsewhere.
        const quint64 made0 = f.view->PictureCache().PicturesMade();
        f.view->SetCenter(f.view->GetCenter() + QPointF(7 / vc.zoom, -3 / vc.zoom), 0);
        const QImage panned = Frame(*f.view, vc.ratio, true);
        EXPECT_TRUE(Alike(Frame(*f.view, vc.ratio, false), panned)) << "panned, ratio " << vc.ratio;
        if (vc.rotation == 0) {
            EXPECT_EQ(f.view->PictureCache().PicturesMade(), made0) << "a pan makes no picture";
        }
    }
}

TEST(PictureCache, BandedBlitsEqualTheSerialOnesExactly)
{
    // Kept pictures drawn in bands on several threads (only where no
    // opaque run of a later picture covers them) against the same pictures
    // drawn one by one through the painter: the same pixels to the bit.
    // Stacks of opaque and translucent boxes cover one another; a second
    // slide gives the first its number tag, drawn directly over its
    // objects; the selection is drawn directly over everything.
    for (const TViewCase& vc : {TViewCase{1, 1, 0}, TViewCase{2, 1, 0}, TViewCase{2, 1.37f, 25}}) {
        TViewFixture f(900, 450);
        EveryKind(f);
        for (int i = 0; i < 24; ++i) {
            const TAlphaColor alpha = i % 3 == 0 ? 0x80000000u : 0xFF000000u;
            TTestBox* box = f.AddBox(f.slide, QRectF(5 + i * 31, 10 + (i % 5) * 37, 90 + (i % 4) * 20, 70),
                                     alpha | (0x2F5F8Fu * (i + 1) & 0xFFFFFFu));
            box->SetRotationAngle(float(i % 4) * 9);
        }
        auto* second = new TKRVFrame(f.view->CNV());
        second->SetIsFrame(true);
        second->SetBounds(0, 900, 1000, 800);
        f.selection()->AddOrRemoveObject(dynamic_cast<TKRVObject*>(f.slide->Controls()[3]), false);
        f.view->SetCanvas(vc.zoom, vc.rotation, QPointF(430, 200), 0);
        TPictureCache& cache = f.view->PictureCache();
        cache.SetInterim(false);
        cache.SetBlitBands(1);
        Frame(*f.view, vc.ratio, true);
        const QImage serial = Frame(*f.view, vc.ratio, true);
        EXPECT_TRUE(Alike(Frame(*f.view, vc.ratio, false), serial)) << "ratio " << vc.ratio;
        const quint64 made = cache.PicturesMade();
        for (int bands : {0, 2, 7, 64}) {
            cache.SetBlitBands(bands);
            const quint64 banded = cache.BandedFlushes();
            const TDifference d = Compare(serial, Frame(*f.view, vc.ratio, true));
            EXPECT_EQ(d.worst, 0) << "bands " << bands << ", ratio " << vc.ratio << ", at " << d.at.x() << ","
                                  << d.at.y();
            if (bands > 1) {
                EXPECT_GT(cache.BandedFlushes(), banded) << bands;
            }
        }
        EXPECT_EQ(cache.PicturesMade(), made);
        // A pan blits the kept pictures elsewhere in bands alike.
        f.view->SetCenter(f.view->GetCenter() + QPointF(-11, 6), 0);
        cache.SetBlitBands(1);
        const QImage pannedSerial = Frame(*f.view, vc.ratio, true);
        cache.SetBlitBands(5);
        EXPECT_EQ(Compare(pannedSerial, Frame(*f.view, vc.ratio, true)).worst, 0) << "panned, ratio " << vc.ratio;
    }
}

TEST(PictureCache, ObjectsOutsideTheViewAreKeptAndShowRightWhenPannedIn)
{
    // Most objects lie outside the small view; their pictures are made but
    // not drawn, and pans bring them in from those pictures. (A direct
    // paint of an object cut by the device's edge rasterises its edge a
    // little differently from the same object drawn whole, so pictures
    // shown after a pan are compared with pictures made afresh there.)
    TViewFixture f(480, 380);
    const std::vector<TKRVObject*> objects = EveryKind(f);
    f.view->SetCanvas(1, 0, QPointF(240, 190), 0);
    TPictureCache& cache = f.view->PictureCache();
    cache.SetInterim(false);
    EXPECT_TRUE(Alike(Frame(*f.view, 1, false), Frame(*f.view, 1, true)));
    EXPECT_GE(cache.Count(), int(objects.size()) - 2) << "objects outside are kept too";
    for (QPointF step : {QPointF(300, 0), QPointF(0, 150), QPointF(-200, -40)}) {
        f.view->SetCenter(f.view->GetCenter() + step, 0);
        const quint64 made = cache.PicturesMade();
        const QImage kept = Frame(*f.view, 1, true);
        EXPECT_EQ(cache.PicturesMade(), made) << "a pan makes no picture";
        cache.Clear();
        EXPECT_EQ(Compare(kept, Frame(*f.view, 1, true)).worst, 0) << step.x() << "," << step.y();
    }

    // A paint clipped to a strip draws there exactly what a whole paint
    // draws, though most pictures are left out.
    for (double ratio : {1.0, 2.0}) {
        const QRect strip(int(40 * ratio), 0, int(23 * ratio), int(380 * ratio));
        const QImage whole = Frame(*f.view, ratio, true);
        const QImage clipped = Frame(*f.view, ratio, true, strip);
        EXPECT_EQ(Compare(whole.copy(strip), clipped.copy(strip)).worst, 0) << ratio;
    }
}

TEST(PictureCache, ASlideOutlineIsKeptInTilesAndDrawnAsDirectly)
{
    // A slide shown whole: its dashed outline is drawn from tiles.
    TViewFixture f(600, 400);
    f.slide->SetBounds(0, 0, 520, 330);
    f.AddBox(f.slide, QRectF(60, 50, 80, 40));
    f.view->SetCanvas(1, 0, QPointF(260, 165), 0);
    TPictureCache& cache = f.view->PictureCache();
    cache.SetInterim(false);
    for (double ratio : {1.0, 2.0}) {
        const QImage made = Frame(*f.view, ratio, true);
        const quint64 count = cache.PicturesMade();
        const QImage tiled = Frame(*f.view, ratio, true);
        EXPECT_EQ(cache.PicturesMade(), count) << ratio;
        const QImage direct = Frame(*f.view, ratio, false);
        EXPECT_TRUE(Alike(direct, made)) << ratio;
        EXPECT_TRUE(Alike(direct, tiled)) << ratio;
        // Pans blit the same tiles elsewhere; a strip shows what the whole
        // frame shows.
        f.view->SetCenter(f.view->GetCenter() + QPointF(-9, 4), 0);
        EXPECT_TRUE(Alike(Frame(*f.view, ratio, false), Frame(*f.view, ratio, true))) << ratio;
        EXPECT_EQ(cache.PicturesMade(), count) << "a pan makes no tiles";
        const QRect strip(0, int(100 * ratio), int(600 * ratio), int(9 * ratio));
        EXPECT_EQ(Compare(Frame(*f.view, ratio, true).copy(strip), Frame(*f.view, ratio, true, strip).copy(strip)).worst,
                  0)
            << ratio;
    }
    // The outline's colour follows whether the document is enabled.
    f.view->CNV()->SetEnabled(false);
    Frame(*f.view, 1, true);
    EXPECT_TRUE(Alike(Frame(*f.view, 1, false), Frame(*f.view, 1, true)));
    f.view->CNV()->SetEnabled(true);
    Frame(*f.view, 1, true);
    EXPECT_TRUE(Alike(Frame(*f.view, 1, false), Frame(*f.view, 1, true)));
}

TEST(PictureCache, AChangeMakesOnlyThatPictureAgain)
{
    TViewFixture f(900, 450);
    EveryKind(f);
    f.view->PictureCache().SetInterim(false);
    std::map<uint64_t, int> made;
    f.view->PictureCache().OnPictureMade = [&made](const TControl& c) { ++made[c.Serial()]; };
    Frame(*f.view, 1, true);
    Frame(*f.view, 1, true);
    const std::map<uint64_t, int> first = made;
    ASSERT_FALSE(first.empty());

    auto* changed = dynamic_cast<TKRVShape*>(f.slide->Controls().front());
    ASSERT_NE(changed, nullptr);
    changed->SetFillColor(0xFF102030);
    const QImage after = Frame(*f.view, 1, true);
    for (const auto& [serial, count] : made)
        EXPECT_EQ(count - first.at(serial), serial == changed->Serial() ? 1 : 0) << serial;
    EXPECT_TRUE(Alike(Frame(*f.view, 1, false), after));

    // Hiding, showing and deleting draw right.
    changed->SetVisible(false);
    EXPECT_TRUE(Alike(Frame(*f.view, 1, false), Frame(*f.view, 1, true)));
    changed->SetVisible(true);
    EXPECT_TRUE(Alike(Frame(*f.view, 1, false), Frame(*f.view, 1, true)));
    delete changed;
    EXPECT_TRUE(Alike(Frame(*f.view, 1, false), Frame(*f.view, 1, true)));
}

TEST(PictureCache, AnObjectChangingEveryFrameIsDrawnDirectlyUntilItRests)
{
    TViewFixture f(400, 300);
    TTestBox* box = f.AddBox(f.slide, QRectF(100, 100, 40, 30));
    f.view->PictureCache().SetInterim(false);
    int made = 0;
    f.view->PictureCache().OnPictureMade = [&made](const TControl&) { ++made; };
    Frame(*f.view, 1, true);
    for (int i = 0; i < 5; ++i) {
        box->SetPosition(QPointF(100 + i * 3, 100));
        EXPECT_TRUE(Alike(Frame(*f.view, 1, false), Frame(*f.view, 1, true)));
    }
    EXPECT_LE(made, 2) << "a drag does not make a picture per step";
    Frame(*f.view, 1, true);
    const int rested = made;
    Frame(*f.view, 1, true);
    EXPECT_EQ(made, rested);
    EXPECT_EQ(f.view->PictureCache().Count(), 1);
}

TEST(PictureCache, ZoomDrawsPicturesScaledUntilItSettles)
{
    TViewFixture f(900, 450);
    EveryKind(f);
    f.view->PictureCache().SetInterim(false);
    Frame(*f.view, 1, true);
    const quint64 before = f.view->PictureCache().PicturesMade();
    f.view->SetZoom(1.2f, 0);
    EXPECT_TRUE(f.view->PictureCache().Interim());
    Frame(*f.view, 1, true);
    // Shadowed objects renew their effects for the new zoom later; the rest
    // are drawn from their pictures, scaled.
    EXPECT_EQ(f.view->PictureCache().PicturesMade(), before);
    // Scaled pictures go through painters of the bands, in order with the
    // plain blits: as a single painter draws them, within the sampling of
    // spans that start elsewhere.
    for (double ratio : {1.0, 2.0}) {
        f.view->PictureCache().SetBlitBands(1);
        const QImage serial = Frame(*f.view, ratio, true);
        f.view->PictureCache().SetBlitBands(9);
        const quint64 banded = f.view->PictureCache().BandedFlushes();
        const QImage bands = Frame(*f.view, ratio, true);
        EXPECT_GT(f.view->PictureCache().BandedFlushes(), banded);
        EXPECT_TRUE(Alike(serial, bands)) << ratio;
    }
    f.view->PictureCache().SetBlitBands(0);
    EXPECT_EQ(f.view->PictureCache().PicturesMade(), before);
    QTest::qWait(250);
    EXPECT_FALSE(f.view->PictureCache().Interim());
    const QImage settled = Frame(*f.view, 1, true);
    EXPECT_GT(f.view->PictureCache().PicturesMade(), before);
    EXPECT_TRUE(Alike(Frame(*f.view, 1, false), settled));
}

TEST(PictureCache, TheBudgetEvictsAndDrawingStaysRight)
{
    TViewFixture f(900, 450);
    EveryKind(f);
    TPictureCache& cache = f.view->PictureCache();
    cache.SetInterim(false);
    Frame(*f.view, 2, true);
    const qint64 all = cache.Bytes();
    ASSERT_GT(all, 0);
    cache.SetBudget(all / 3);
    EXPECT_LE(cache.Bytes(), all / 3);
    for (int i = 0; i < 3; ++i) {
        f.view->SetCenter(f.view->GetCenter() + QPointF(40, 0), 0);
        EXPECT_TRUE(Alike(Frame(*f.view, 2, false), Frame(*f.view, 2, true))) << i;
        EXPECT_LE(cache.Bytes(), all / 3);
    }
    cache.SetBudget(0);
    EXPECT_EQ(cache.Bytes(), 0);
    EXPECT_TRUE(Alike(Frame(*f.view, 1, false), Frame(*f.view, 1, true)));
}

TEST(PictureCache, AThousandLargePicturesStayInsideTheBudget)
{
    TViewFixture f(1200, 800);
    // Small stored pictures shown large: the view's pictures are what fills
    // the budget.
    QImage big(48, 36, QImage::Format_RGB32);
    big.fill(0xFF336699);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    big.save(&buffer, "PNG");
    f.slide->SetBounds(0, 0, 40 * 260, 25 * 200);
    for (int i = 0; i < 1000; ++i) {
        auto* image = new TKRVImage(f.view->CNV());
        image->LoadFromData(data, QStringLiteral("big.png"));
        image->SetParent(f.slide);
        image->SetBounds(float(i % 40) * 260, float(i / 40) * 200, 240, 180);
    }
    TPictureCache& cache = f.view->PictureCache();
    cache.SetBudget(qint64(4) * 1024 * 1024);
    cache.SetInterim(false);
    f.view->SetCanvas(1, 0, QPointF(600, 400), 0);
    cache.SetInterim(false);
    for (int step = 0; step < 4; ++step) {
        Frame(*f.view, 1, true);
        f.view->SetCenter(f.view->GetCenter() + QPointF(900, 500), 0);
    }
    EXPECT_LE(cache.PeakBytes(), cache.Budget());
    EXPECT_GT(cache.Count(), 0);
    EXPECT_TRUE(Alike(Frame(*f.view, 1, false), Frame(*f.view, 1, true)));
}

namespace {
// Records the regions of the paint events a widget gets.
class TPaintRecorder : public QObject {
public:
    explicit TPaintRecorder(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent*>(e)->region());
        return false;
    }
    std::vector<QRegion> regions;
};

int Area(const QRegion& r)
{
    int a = 0;
    for (const QRect& rect : r)
        a += rect.width() * rect.height();
    return a;
}
} // namespace

TEST(ViewScroll, APanPaintsOnlyTheNewStripAndShowsWhatADirectPaintShows)
{
    TViewFixture f(600, 400);
    for (int i = 0; i < 12; ++i)
        f.AddBox(f.slide, QRectF(40 + i * 45, 60 + (i % 3) * 70, 38, 50), 0xFF000000u | (0x1F3F7Fu * (i + 1)));
    f.view->PictureCache().SetInterim(false);
    auto* area = static_cast<TViewArea*>(f.area());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.view.get()));
    QApplication::processEvents();
    TPaintRecorder recorder(area);

    f.view->SetCenter(f.view->GetCenter() + QPointF(5, -3), 0);
    QApplication::processEvents();
    ASSERT_FALSE(recorder.regions.empty());
    const int full = area->width() * area->height();
    EXPECT_LE(Area(recorder.regions.back()), 5 * area->height() + 3 * area->width()) << "only the new strips";
    const double ratio = area->devicePixelRatioF();
    EXPECT_TRUE(Alike(area->Shown(), Frame(*f.view, ratio, false)));

    // A change of the document paints everything.
    recorder.regions.clear();
    f.AddBox(f.slide, QRectF(300, 300, 20, 20), 0xFF00FF00);
    f.view->SetCenter(f.view->GetCenter() + QPointF(-4, 0), 0);
    QApplication::processEvents();
    ASSERT_FALSE(recorder.regions.empty());
    EXPECT_EQ(Area(recorder.regions.back()), full);
    EXPECT_TRUE(Alike(area->Shown(), Frame(*f.view, ratio, false)));

    // So does a pan over the checker, which stays where it is on screen.
    f.view->CNV()->SetBackgroundColor(0x00FFFFFF);
    f.view->SetCheckeredBackground(1);
    QApplication::processEvents();
    recorder.regions.clear();
    f.view->SetCenter(f.view->GetCenter() + QPointF(6, 0), 0);
    QApplication::processEvents();
    ASSERT_FALSE(recorder.regions.empty());
    EXPECT_EQ(Area(recorder.regions.back()), full);
}

TEST(ViewScroll, ASelectionMovesWithThePan)
{
    TSelectionFactoryGuard guard(SelectionOf<TKRVSelection>());
    std::unique_ptr<TfrmVIEW> view = std::make_unique<TfrmVIEW>(1000, 800, 96);
    view->SetSlippyCanvas(true);
    view->resize(500, 400);
    auto* slide = new TKRVFrame(view->CNV());
    slide->SetIsFrame(true);
    slide->SetBounds(0, 0, 1000, 800);
    auto* box = new TTestBox(view->CNV(), 0xFF2060A0);
    box->SetParent(slide);
    box->SetBounds(200, 150, 120, 80);
    view->show();
    view->SetCanvas(1, 0, QPointF(300, 250), 0);
    view->Selector()->AddOrRemoveObject(box, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    QApplication::processEvents();
    auto* area = static_cast<TViewArea*>(view->ViewArea());
    const double ratio = area->devicePixelRatioF();
    for (QPointF step : {QPointF(4, 0), QPointF(0, 7), QPointF(-9, -2)}) {
        view->SetCenter(view->GetCenter() + step, 0);
        QApplication::processEvents();
        EXPECT_TRUE(Alike(area->Shown(), Frame(*view, ratio, false)))
            << step.x() << "," << step.y();
    }
}

TEST(PictureCache, AnObjectFarBeyondAnyScreenIsDrawnWithoutTheCache)
{
    // A position typed into the position dialog can lie billions of pixels
    // away: no device offset of such a picture fits a pixel position, so it
    // is drawn directly and the frame shows what a direct paint shows.
    TViewFixture f(320, 240);
    TKRVCanvas* c = f.view->CNV();
    for (double x : {3e9, -3e9}) {
        auto* shape = new TKRVShape(c);
        shape->SetParent(f.slide);
        shape->SetFillColor(0xFF4F81BD);
        shape->SetBoundsRect(QRectF(x, 10, 100, 60));
    }
    auto* near = new TKRVShape(c);
    near->SetParent(f.slide);
    near->SetFillColor(0xFFC0504D);
    near->SetBoundsRect(QRectF(20, 20, 100, 60));
    f.view->SetCanvas(1, 0, QPointF(160, 120), 0);
    f.view->PictureCache().SetInterim(false);
    EXPECT_EQ(Compare(Frame(*f.view, 1, false), Frame(*f.view, 1, true)).worst, 0);
}
