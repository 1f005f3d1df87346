// Canvas renders and the parallax background, checked on the
// pixels of the decoded pictures.
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVGroup.h"
#include "model/KRVLink.h"
#include "model/KRVShadowEffect.h"
#include "platform/BitmapCodec.h"
#include "platform/Canvas.h"

#include "TestObjects.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Channels run alpha, red, green, blue from the top byte, and all four colours are opaque. PixelIs
// compares alpha too, so matching one of these also proves that the pixel is not see-through.
constexpr TAlphaColor Red = 0xFFFF0000, Blue = 0xFF0000FF, Green = 0xFF00FF00, White = 0xFFFFFFFF;

// A slide at (x, y) of w x h whose whole area a shape of `color` covers.
TKRVFrame* AddSlide(TKRVCanvas& canvas, double x, double y, float w, float h, TAlphaColor color)
{
    // SetParent is not called for a slide, unlike for shapes and templates. Creation order
    // matters, because the tests address slides by their index in Frames().
    auto* slide = new TKRVFrame(&canvas);
    slide->SetBounds(float(x), float(y), w, h);
    slide->SetIsFrame(true);
    // The shape is a child of the slide, so its bounds are in slide coordinates and start at (0,
    // 0) wherever the slide lies. Moving, turning or scaling the slide takes the colour along.
    auto* fill = new TTestShape(&canvas);
    fill->SetParent(slide);
    fill->SetBounds(0, 0, w, h);
    fill->color = color;
    return slide;
}

TTestShape* AddShape(TKRVCanvas& canvas, TFmxObject* parent, const QRectF& r, TAlphaColor color)
{
    auto* s = new TTestShape(&canvas);
    s->SetParent(parent);
    // The rectangle is relative to the parent: canvas coordinates for a loose shape, slide or
    // group coordinates for a nested one.
    s->SetBounds(float(r.left()), float(r.top()), float(r.width()), float(r.height()));
    s->color = color;
    return s;
}

QImage Decode(const QByteArray& bytes)
{
    QImage image;
    // This must stay an EXPECT, since the fatal ASSERT macros only compile in functions that
    // return void. After a failed decode the caller still gets an image, and its size or pixel
    // checks then report the follow-up failure.
    EXPECT_TRUE(BitmapCodec::Decode(bytes, image));
    return image;
}

// Colours compared per channel within a tolerance (JPEG is lossy; edges
// are smoothed).
::testing::AssertionResult PixelIs(const QImage& image, int x, int y, TAlphaColor expected, int tolerance = 3)
{
    // Reading a pixel outside a QImage gives no meaningful colour, so a picture of the wrong size
    // is reported here as a failure with its real dimensions.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") outside " << image.width() << "x"
                                             << image.height();
    const QRgb p = image.pixel(x, y); // unpremultiplied
    const int got[4] = {qAlpha(p), qRed(p), qGreen(p), qBlue(p)};
    const int want[4] = {AlphaOf(expected), RedOf(expected), GreenOf(expected), BlueOf(expected)};
    // The tolerance holds for each channel on its own, alpha included. With the default of 3, an
    // expected 255 accepts 252 to 255.
    for (int i = 0; i < 4; ++i)
        if (std::abs(got[i] - want[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is " << std::hex << p << ", expected " << expected;
    return ::testing::AssertionSuccess();
}

// Everything of a control that a render might touch.
struct TControlState {
    // The pointers give each entry its identity: a control that was replaced, moved to another
    // parent or reordered makes the comparison fail even if its geometry is the same.
    const TControl* control;
    const TFmxObject* parent;
    int index;
    QPointF position, scale, rotationCenter;
    float rotation, opacity, disabledOpacity, width, height;
    bool enabled, visible;
    // Members are compared in turn. The floats must match exactly, so a value that was
    // recalculated with a rounding error counts as changed, while QPointF brings its own equality,
    // which allows for tiny differences.
    bool operator==(const TControlState&) const = default;
};

// GoogleTest finds this function through the argument's namespace, so it has to stay in the same
// namespace as TControlState. Without it a failed snapshot comparison would print raw bytes.
void PrintTo(const TControlState& s, std::ostream* os)
{
    *os << s.control->ClassName().toStdString() << " '" << s.control->Name().toStdString() << "' parent " << s.parent
        << " index " << s.index << " position (" << s.position.x() << ", " << s.position.y() << ") scale ("
        << s.scale.x() << ", " << s.scale.y() << ") centre (" << s.rotationCenter.x() << ", " << s.rotationCenter.y()
        << ") rotation " << s.rotation << " opacity " << s.opacity << " disabled opacity " << s.disabledOpacity
        << " size " << s.width << " x " << s.height << " enabled " << s.enabled << " visible " << s.visible;
}

void Collect(const TControl* c, std::vector<TControlState>& out)
{
    // The values fill the aggregate by position and must follow the order in which the members are
    // declared. Two swapped floats would compile and merely mislabel the failure output.
    out.push_back({c, c->Parent(), c->Index(), c->Position(), c->Scale(), c->RotationCenter(), c->RotationAngle(),
                   c->Opacity(), c->DisabledOpacity(), c->Width(), c->Height(), c->Enabled(), c->Visible()});
    // A parent is recorded before its children and these in their stored order, so the flat list
    // reflects the tree. An added or removed control changes the length of the list and thereby
    // fails the comparison.
    for (const TControl* child : c->Controls())
        Collect(child, out);
}

// Takes the canvas tree and then the template tree into one list. Tests take one snapshot before
// rendering and compare it with a fresh one after each call.
std::vector<TControlState> Snapshot(const TKRVCanvas& canvas)
{
    std::vector<TControlState> out;
    Collect(&canvas, out);
    Collect(canvas.Templates(), out);
    return out;
}

// What the edge cases render from: slides side by side, 1000 x 600.
struct SlideRow {
    TKRVCanvas canvas;
    std::vector<TAlphaColor> colors;
    explicit SlideRow(int n)
    {
        for (int i = 0; i < n; ++i) {
            // The shift binds tighter than the bitwise or. Red rises and blue falls by 25 per
            // slide: slide 0 is 0xFF0000FF, slide 9 is 0xFFE1001E. Neighbours differ by far more
            // than the pixel tolerance, so swapped slides are noticed. The formula holds up to i =
            // 10; beyond that the blue part goes negative and spills into the other channels.
            colors.push_back(0xFF000000 | TAlphaColor(i * 25) << 16 | TAlphaColor(255 - i * 25));
            // A pitch of 1100 leaves a gap of 100 between slides that are 1000 wide, so a render
            // that reaches past its slide picks up background instead of the next colour.
            AddSlide(canvas, i * 1100.0, 0, 1000, 600, colors.back());
        }
    }
};
} // namespace

// -------------------------------------------------------------- slide renders

TEST(CanvasRenders, TenSlidesOf1000PixelsGiveTenPicturesWithTheirOffsets)
{
    // Ten pictures of 1000 pixels would need a row of 10000, and come out as separate pictures.
    // The next test stays at 8000 and gets a single strip, so the switch lies between these
    // widths.
    SlideRow row(10);
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    TKRVCanvas::TRenderItems items;
    std::vector<qint64> offsets;
    ASSERT_TRUE(row.canvas.FetchFramesImages(0, 9, 1000, 600, items, stream, false, QStringLiteral("dummy.png"),
                                             &offsets));
    // These two checks are fatal because the loop below indexes both vectors up to 9.
    ASSERT_EQ(items.size(), 10u);
    ASSERT_EQ(offsets.size(), 10u);
    EXPECT_EQ(offsets.front(), 0);
    const QByteArray bytes = stream.data();
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(items[i].Object, row.canvas.Frames()[i]);
        EXPECT_EQ(items[i].Name, row.canvas.Frames()[i]->Name());
        // Offsets mark only where each picture starts. A picture ends where the next one begins,
        // and the last one at the end of the stream.
        const qint64 end = i + 1 < offsets.size() ? offsets[i + 1] : bytes.size();
        const QImage picture = Decode(bytes.mid(offsets[i], end - offsets[i]));
        EXPECT_EQ(picture.size(), QSize(1000, 600)) << "picture " << i;
        EXPECT_TRUE(PixelIs(picture, 500, 300, row.colors[i])) << "picture " << i;
        // A point close to the corner shows that the slide fills its picture without a border; the
        // centre alone would not tell.
        EXPECT_TRUE(PixelIs(picture, 2, 2, row.colors[i])) << "picture " << i;
    }
}

TEST(CanvasRenders, EightSlidesOf1000PixelsGiveOneStrip)
{
    SlideRow row(8);
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    TKRVCanvas::TRenderItems items;
    std::vector<qint64> offsets;
    ASSERT_TRUE(row.canvas.FetchFramesImages(0, 7, 1000, 600, items, stream, false, QStringLiteral("strip.png"),
                                             &offsets));
    EXPECT_EQ(items.size(), 8u);
    // A single offset of 0 is how a caller recognises a strip, although there are still eight
    // items, one per slide.
    EXPECT_EQ(offsets, std::vector<qint64>{0});
    const QImage strip = Decode(stream.data());
    ASSERT_EQ(strip.size(), QSize(8000, 600));
    for (int i = 0; i < 8; ++i) {
        // Each slide is probed at its centre and just inside two opposite corners. For slide 3
        // these are x = 3500, 3001 and 3998, so a shift of a few pixels would land in the
        // neighbour's colour.
        EXPECT_TRUE(PixelIs(strip, i * 1000 + 500, 300, row.colors[size_t(i)])) << "slide " << i;
        EXPECT_TRUE(PixelIs(strip, i * 1000 + 1, 1, row.colors[size_t(i)])) << "slide " << i;
        EXPECT_TRUE(PixelIs(strip, i * 1000 + 998, 598, row.colors[size_t(i)])) << "slide " << i;
    }
}

TEST(CanvasRenders, ARangeThatNamesNoSlideWritesNothing)
{
    SlideRow row(2);
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    TKRVCanvas::TRenderItems items;
    // With two slides the valid indices are 0 and 1. The three calls cover a last index past the
    // end, a first index after the last, and a first index below -1, the value that stands for the
    // whole canvas.
    EXPECT_FALSE(row.canvas.FetchFramesImages(0, 2, 100, 100, items, stream, false, QStringLiteral("a.png")));
    EXPECT_FALSE(row.canvas.FetchFramesImages(1, 0, 100, 100, items, stream, false, QStringLiteral("a.png")));
    EXPECT_FALSE(row.canvas.FetchFramesImages(-2, 0, 100, 100, items, stream, false, QStringLiteral("a.png")));
    // A refused range has to leave both outputs untouched, so a caller can rely on the return
    // value alone.
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(stream.size(), 0);
}

TEST(CanvasRenders, RawBitmapsAndAnEmptyFormatChooseBmpAndJpeg)
{
    SlideRow row(1);
    TKRVCanvas::TRenderItems items;
    QBuffer raw;
    raw.open(QIODevice::WriteOnly);
    // The raw flag wins over the file name: the name says png, yet the data starts with the BMP
    // signature "BM".
    ASSERT_TRUE(row.canvas.FetchFramesImages(0, 0, 50, 30, items, raw, true, QStringLiteral("x.png")));
    EXPECT_TRUE(raw.data().startsWith("BM"));
    QBuffer jpeg;
    jpeg.open(QIODevice::WriteOnly);
    // Without the raw flag and without a name the fallback is JPEG, recognised by its start marker
    // FF D8.
    ASSERT_TRUE(row.canvas.FetchFramesImages(0, 0, 50, 30, items, jpeg, false, QString()));
    EXPECT_TRUE(jpeg.data().startsWith("\xFF\xD8"));
}

TEST(CanvasRenders, SlideIsFittedCentredAndUpright)
{
    // A 200 x 100 slide, rotated by 90 degrees and scaled by 2 on the canvas,
    // with a blue square in its top-left corner: the render shows the slide
    // upright, filling a 200 x 100 picture, blue in the top-left.
    TKRVCanvas canvas;
    TKRVFrame* slide = AddSlide(canvas, 300, 100, 200, 100, White);
    slide->SetScale(QPointF(2, 2));
    slide->SetRotationAngle(90);
    // The square separates the possible mistakes. Drawn correctly, it ends at 50 in both
    // directions, so (60, 10) and (10, 60) are white. With the slide's scale of 2 left in, it
    // would reach 100 and colour both; with the rotation left in, it would leave the top-left
    // corner.
    AddShape(canvas, slide, QRectF(0, 0, 50, 50), Blue);
    const TBitmap picture = canvas.RenderFrameBitmap(0, 200, 100, QStringLiteral("a.png"));
    ASSERT_EQ(picture.Image().size(), QSize(200, 100));
    EXPECT_TRUE(PixelIs(picture.Image(), 10, 10, Blue));
    EXPECT_TRUE(PixelIs(picture.Image(), 60, 10, White));
    EXPECT_TRUE(PixelIs(picture.Image(), 10, 60, White));
    EXPECT_TRUE(PixelIs(picture.Image(), 190, 90, White));
    // A wider picture centres the slide with the background beside it.
    canvas.SetBackgroundColor(Green);
    // The height limits the fit to a scale of 1, so the slide of 200 sits at x = 100 to 300 in the
    // picture of 400. Points 50 and 350 are background, and 110 is 10 pixels into the slide.
    const TBitmap wide = canvas.RenderFrameBitmap(0, 400, 100, QStringLiteral("a.png"));
    EXPECT_TRUE(PixelIs(wide.Image(), 50, 50, Green));
    EXPECT_TRUE(PixelIs(wide.Image(), 110, 10, Blue));
    EXPECT_TRUE(PixelIs(wide.Image(), 350, 50, Green));
}

TEST(CanvasRenders, FitMarginLeavesFivePerCentAround)
{
    TKRVCanvas canvas;
    canvas.SetBackgroundColor(Green);
    TKRVFrame* slide = AddSlide(canvas, 0, 0, 100, 100, Red);
    slide->SetFramePosition(TKRVObject::TKRVFramePosition::FitMargin);
    // The slide of 100 grows by 5 on each side to 110, which fits the picture at a scale of 1. The
    // slide therefore covers 5 to 105: points 2 and 107 lie in the margin, 7 and 103 on the slide.
    const TBitmap picture = canvas.RenderFrameBitmap(0, 110, 110, QStringLiteral("a.png"));
    EXPECT_TRUE(PixelIs(picture.Image(), 2, 2, Green));
    EXPECT_TRUE(PixelIs(picture.Image(), 7, 7, Red));
    EXPECT_TRUE(PixelIs(picture.Image(), 103, 103, Red));
    EXPECT_TRUE(PixelIs(picture.Image(), 107, 55, Green));
}

TEST(CanvasRenders, TransparentBackgroundBecomesWhiteInJpegAndStaysTransparentInPng)
{
    TKRVCanvas canvas;
    canvas.SetBackgroundColor(0x00000000);
    // The slide is built by hand because AddSlide would cover it with a filled shape and hide the
    // transparent background.
    TKRVFrame* slide = new TKRVFrame(&canvas);
    slide->SetSize(100, 80);
    slide->SetIsFrame(true);
    AddShape(canvas, slide, QRectF(40, 30, 20, 20), Blue);

    QBuffer jpeg;
    jpeg.open(QIODevice::WriteOnly);
    // The upper-case extension must still select JPEG. No size is passed, so the picture takes the
    // slide's own 100 x 80.
    ASSERT_TRUE(canvas.FetchPreviewImage(0, jpeg, QStringLiteral("preview.JPG")));
    const QImage fromJpeg = Decode(jpeg.data());
    ASSERT_EQ(fromJpeg.size(), QSize(100, 80));
    EXPECT_TRUE(PixelIs(fromJpeg, 5, 5, White, 6));
    // JPEG blurs colour near edges, and the blue square is only 20 pixels wide, hence the wide
    // tolerance.
    EXPECT_TRUE(PixelIs(fromJpeg, 50, 40, Blue, 20));

    QBuffer png;
    png.open(QIODevice::WriteOnly);
    ASSERT_TRUE(canvas.FetchPreviewImage(0, png, QStringLiteral("preview.png")));
    const QImage fromPng = Decode(png.data());
    // Only alpha is compared, because the colour of a fully transparent pixel carries no meaning.
    EXPECT_EQ(qAlpha(fromPng.pixel(5, 5)), 0);
    EXPECT_TRUE(PixelIs(fromPng, 50, 40, Blue));
}

TEST(CanvasRenders, WholeCanvasIsDrawnAtHalfOpacityWithAMargin)
{
    // Index -1 (or any index that is no slide) renders the whole canvas:
    // its objects' bounds grown by 5 per cent, at canvas opacity 0.5.
    TKRVCanvas canvas;
    canvas.SetSize(110, 110);
    AddShape(canvas, &canvas, QRectF(0, 0, 100, 100), Red);
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    // The canvas has no slides, so index 5 falls back to the whole canvas. The shape's 100 x 100
    // grows to 110 x 110, which places the shape at 5 to 105 in the picture.
    ASSERT_TRUE(canvas.FetchPreviewImage(5, stream, QStringLiteral("whole.png")));
    const QImage picture = Decode(stream.data());
    ASSERT_EQ(picture.size(), QSize(110, 110));
    // Red at half opacity over white keeps red at 255 and brings green and blue to about 128,
    // which gives 0xFFFF8080.
    EXPECT_TRUE(PixelIs(picture, 55, 55, 0xFFFF8080, 2));
    EXPECT_TRUE(PixelIs(picture, 2, 2, White));

    TKRVCanvas::TRenderItems items;
    QBuffer again;
    again.open(QIODevice::WriteOnly);
    // As a range, -1 to -1 yields one item that belongs to no slide, so its name is empty and its
    // object null.
    ASSERT_TRUE(canvas.FetchFramesImages(-1, -1, 110, 110, items, again, false, QStringLiteral("a.png")));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].Name.isEmpty());
    EXPECT_EQ(items[0].Object, nullptr);
}

TEST(CanvasRenders, ATallSlideIsScaledDownToTheLargestSide)
{
    TKRVCanvas canvas;
    // The larger side drops from 40000 to 16384, a factor of 0.4096, so the width of 400 becomes
    // about 163.8. Both sides must shrink together.
    TKRVFrame* slide = AddSlide(canvas, 0, 0, 400, 40000, Red);
    AddShape(canvas, slide, QRectF(0, 39000, 400, 1000), Blue);
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    ASSERT_TRUE(canvas.FetchPreviewImage(0, stream, QStringLiteral("tall.png")));
    const QImage picture = Decode(stream.data());
    EXPECT_EQ(picture.height(), TKRVCanvas::MaxRenderSide);
    EXPECT_NEAR(picture.width(), 400.0 * TKRVCanvas::MaxRenderSide / 40000, 1.0);
    EXPECT_TRUE(PixelIs(picture, picture.width() / 2, 100, Red));
    // The blue band of 1000 at the bottom is about 410 pixels high after scaling, so a point 100
    // above the edge lies well inside it. A picture cut off at the limit would show red here.
    EXPECT_TRUE(PixelIs(picture, picture.width() / 2, picture.height() - 100, Blue));
}

TEST(CanvasRenders, AWideStripBeyondTheLimitIsScaledDownAsAWhole)
{
    // Two slides of 300 x 20000: a 600-pixel strip, 20000 high, is
    // scaled to 16384 high with both slides side by side.
    TKRVCanvas canvas;
    AddSlide(canvas, 0, 0, 300, 20000, Red);
    AddSlide(canvas, 400, 0, 300, 20000, Blue);
    TKRVCanvas::TRenderItems items;
    std::vector<qint64> offsets;
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    ASSERT_TRUE(canvas.FetchFramesImages(0, 1, 300, 20000, items, stream, true, QString(), &offsets));
    // Too much height scales the strip but does not split it into separate pictures, so there is
    // still just one offset.
    EXPECT_EQ(offsets.size(), 1u);
    const QImage strip = Decode(stream.data());
    EXPECT_EQ(strip.height(), TKRVCanvas::MaxRenderSide);
    // 600 x 16384 / 20000 is about 491.5. The tolerance leaves room for rounding, and the probes
    // at one and three quarters of the width stay far from the seam.
    EXPECT_NEAR(strip.width(), 600.0 * TKRVCanvas::MaxRenderSide / 20000, 2.0);
    EXPECT_TRUE(PixelIs(strip, strip.width() / 4, 5000, Red));
    EXPECT_TRUE(PixelIs(strip, strip.width() * 3 / 4, 5000, Blue));
}

TEST(CanvasRenders, LinksAndSlideOutlinesAreAbsentFromRenders)
{
    TKRVCanvas canvas;
    // The slide has no fill, so any pixel that is not white must come from a link, an outline or a
    // slide tag.
    TKRVFrame* slide = new TKRVFrame(&canvas);
    slide->SetSize(100, 100);
    slide->SetIsFrame(true);
    AddSlide(canvas, 200, 0, 100, 100, Red); // a second slide: slide tags would show
    auto* link = new TKRVLink(&canvas);
    link->SetParent(slide);
    link->SetBounds(10, 10, 80, 80);
    // The second link hangs on the canvas itself and covers the slide, so links have to be left
    // out both inside the slide's tree and outside it.
    auto* ellipse = new TKRVLink(&canvas);
    ellipse->SetParent(&canvas);
    ellipse->SetBounds(0, 0, 100, 100);
    ellipse->SetLinkShape(TKRVLink::TLinkShape::lsEllipse);
    const TBitmap picture = canvas.RenderFrameBitmap(0, 100, 100, QStringLiteral("a.png"));
    const QImage& image = picture.Image();
    // Each pixel is compared exactly, so even a faint smoothed line is caught. The fatal check
    // stops at the first hit instead of reporting up to 10000 failures.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(image.pixel(x, y), 0xFFFFFFFFu) << "at " << x << ", " << y;
}

TEST(CanvasRenders, FadedObjectsAreDrawnAtFullStrength)
{
    // The editing view fades what lies outside the slide it shows: disabled,
    // at disabled opacity 0.2. Renders draw them at full strength.
    TKRVCanvas canvas;
    TKRVFrame* slide = AddSlide(canvas, 0, 0, 100, 100, Red);
    slide->SetEnabled(false);
    auto* group = new TKRVGroup(&canvas);
    group->SetParent(slide);
    TTestShape* inner = AddShape(canvas, group, QRectF(0, 0, 20, 20), Blue);
    inner->SetEnabled(false);
    // The group takes its size from its children, so this has to follow after the shape was added.
    group->UpdateSize();
    const TBitmap picture = canvas.RenderFrameBitmap(0, 100, 100, QStringLiteral("a.png"));
    // With a tolerance of 0 even a slight remaining fade fails. At an opacity of 0.2 the red would
    // be mostly background.
    EXPECT_TRUE(PixelIs(picture.Image(), 50, 50, Red, 0));
    EXPECT_TRUE(PixelIs(picture.Image(), 10, 10, Blue, 0));
    // The full strength must not come from a lasting change: the disabled opacity still has its
    // value after the render.
    EXPECT_FLOAT_EQ(slide->DisabledOpacity(), 0.2f);
    EXPECT_FLOAT_EQ(inner->DisabledOpacity(), 0.2f);
}

TEST(CanvasRenders, ShadowsAreRendered)
{
    TKRVCanvas canvas;
    TKRVFrame* slide = new TKRVFrame(&canvas);
    slide->SetSize(100, 100);
    slide->SetIsFrame(true);
    TTestShape* s = AddShape(canvas, slide, QRectF(20, 20, 40, 40), Blue);
    s->SetShadow(true);
    // The shape spans x = 20 to 60. Moved by 10 in direction 0, which is to the right, its shadow
    // reaches 70. So x = 65 shows shadow alone, and x = 90 lies clear of both.
    s->ShadowEffect()->SetDistance(10);
    s->ShadowEffect()->SetDirection(0);
    s->ShadowEffect()->SetSoftness(0);
    s->ShadowEffect()->SetOpacity(1);
    const TBitmap picture = canvas.RenderFrameBitmap(0, 100, 100, QStringLiteral("a.png"));
    EXPECT_TRUE(PixelIs(picture.Image(), 40, 40, Blue));
    const QRgb shadow = picture.Image().pixel(65, 40);
    EXPECT_LT(qRed(shadow), 128) << std::hex << shadow; // darkened beside the shape
    EXPECT_TRUE(PixelIs(picture.Image(), 90, 40, White));
}

// ------------------------------------------------ the live document stays

namespace {
// A document as the editing view holds it: the canvas inside a host control,
// zoomed, scrolled and turned to show slide 2, slide 1 faded.
struct LiveDocument {
    std::unique_ptr<TControl> host = std::make_unique<TControl>();
    TKRVCanvas* canvas = new TKRVCanvas();
    TKRVFrame* first = nullptr;
    TKRVFrame* second = nullptr;
    std::vector<TKRVObject*> selection;
    LiveDocument()
    {
        canvas->SetParent(host.get());
        canvas->SetSize(1000, 800);
        // Position, zoom, angle and centre all differ from plain values such as 0 and 1. A render
        // that resets them instead of restoring them would otherwise go unnoticed in the snapshot.
        canvas->SetPosition(QPointF(-120, 35));
        canvas->SetScale(QPointF(0.7, 0.7));
        canvas->SetRotationAngle(-15);
        canvas->SetRotationCenter(QPointF(0.3, 0.6));
        // Whole-canvas renders draw at an opacity of 0.5, so a value that was not put back shows
        // up against this 1.
        canvas->SetOpacity(1);
        first = AddSlide(*canvas, 0, 0, 400, 300, Red);
        second = AddSlide(*canvas, 500, 100, 400, 300, Green);
        second->SetRotationAngle(15);
        first->SetEnabled(false);
        auto* group = new TKRVGroup(canvas);
        group->SetParent(second);
        TTestShape* a = AddShape(*canvas, group, QRectF(10, 10, 50, 40), Blue);
        TTestShape* b = AddShape(*canvas, group, QRectF(80, 30, 30, 30), Red);
        b->SetOpacity(0.6f);
        b->SetShadow(true);
        group->UpdateSize();
        group->SetScale(QPointF(1.5, 1.5));
        auto* link = new TKRVLink(canvas);
        link->SetParent(second);
        link->SetBounds(200, 200, 40, 40);
        // A shape outside both slides and partly at negative coordinates extends the bounds of the
        // whole canvas to the left of its origin.
        TTestShape* loose = AddShape(*canvas, canvas, QRectF(-50, 500, 60, 60), Blue);
        loose->SetEnabled(false);
        loose->SetRotationAngle(30);
        auto* tmpl = new TKRVFrame(canvas);
        tmpl->SetParent(canvas->Templates());
        tmpl->SetSize(160, 90);
        tmpl->SetOpacity(0.4f);
        tmpl->SetFrameTitle(QStringLiteral("Title slide"));
        AddShape(*canvas, tmpl, QRectF(0, 0, 80, 90), Blue);
        // The selection mixes two shapes inside a scaled group on a rotated slide with a turned,
        // disabled one on the canvas, so a render of it has to deal with several nested transforms
        // at once.
        selection = {a, b, loose};
    }
};
} // namespace

TEST(CanvasRenders, TheLiveDocumentIsUnchangedAfterEveryRender)
{
    LiveDocument doc;
    TKRVCanvas& canvas = *doc.canvas;
    const auto before = Snapshot(canvas);
    const quint64 drawingVersion = canvas.DrawingVersion();
    int drawingChanged = 0;
    // The handler is attached only after the document was built, so the changes made while
    // building it are not counted.
    canvas.OnDrawingChanged = [&](TComponent*) { ++drawingChanged; };

    TKRVCanvas::TRenderItems items;
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    // The range starts at -1, so it takes in the whole canvas as well as both slides. The calls
    // below write on into the same stream; its content is not examined here.
    ASSERT_TRUE(canvas.FetchFramesImages(-1, 1, 300, 200, items, stream, false, QStringLiteral("a.png")));
    EXPECT_EQ(Snapshot(canvas), before);
    // Two pictures of 5000 pixels make 10000, the width at which the ten slides above came out as
    // separate pictures, so this call takes the other path through the render.
    ASSERT_TRUE(canvas.FetchFramesImages(0, 1, 5000, 200, items, stream, false, QStringLiteral("a.jpg")));
    EXPECT_EQ(Snapshot(canvas), before);
    ASSERT_TRUE(canvas.FetchPreviewImage(1, stream, QStringLiteral("a.png")));
    ASSERT_TRUE(canvas.FetchPreviewImage(-1, stream, QStringLiteral("a.png")));
    EXPECT_EQ(Snapshot(canvas), before);
    ASSERT_TRUE(canvas.FetchSelectedObjects(0, 0, doc.selection, stream, false, QStringLiteral("a.png")));
    EXPECT_EQ(Snapshot(canvas), before);
    ASSERT_TRUE(canvas.FetchTemplates(160, 90, items, stream));
    EXPECT_EQ(Snapshot(canvas), before);
    (void)canvas.RenderFrameBitmap(1, 100, 100);
    EXPECT_EQ(Snapshot(canvas), before);

    // These three checks cover what a snapshot cannot show. A property that was changed and put
    // back compares equal, but it could still have raised the drawing version or fired the event,
    // which would make the view repaint.
    EXPECT_FALSE(canvas.PaintingPreview());
    EXPECT_EQ(canvas.DrawingVersion(), drawingVersion);
    EXPECT_EQ(drawingChanged, 0);
}

TEST(CanvasRenders, TheLiveDocumentIsUnchangedAfterAFailedRender)
{
    LiveDocument doc;
    TKRVCanvas& canvas = *doc.canvas;
    const auto before = Snapshot(canvas);
    TKRVCanvas::TRenderItems items;
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    // No encoder for the extension.
    EXPECT_THROW(canvas.FetchPreviewImage(1, stream, QStringLiteral("a.xyz")), EBitmapSavingFailed);
    // The exception must not skip the restoring of state: both the properties and the preview flag
    // are checked after each kind of failure.
    EXPECT_EQ(Snapshot(canvas), before);
    EXPECT_FALSE(canvas.PaintingPreview());
    // Picture mode fails at its first encoding, inside the render.
    EXPECT_THROW(canvas.FetchFramesImages(0, 1, 5000, 100, items, stream, false, QStringLiteral("a.xyz")),
                 EBitmapSavingFailed);
    EXPECT_EQ(Snapshot(canvas), before);
    EXPECT_FALSE(canvas.PaintingPreview());
    // A stream that cannot be written.
    QBuffer readOnly;
    // A buffer opened for reading refuses writes, so here the encoder is known and the failure
    // comes from the output instead.
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_THROW(canvas.FetchSelectedObjects(0, 0, doc.selection, readOnly, false, QStringLiteral("a.png")),
                 EBitmapSavingFailed);
    EXPECT_THROW(canvas.FetchTemplates(10, 10, items, readOnly), EBitmapSavingFailed);
    EXPECT_EQ(Snapshot(canvas), before);
    EXPECT_FALSE(canvas.PaintingPreview());
}

TEST(CanvasRenders, PaintingPreviewIsSetWhileObjectsPaint)
{
    struct TProbe : TTestShape {
        using TTestShape::TTestShape;
        // Starting as false makes the test fail also when the probe is not painted at all.
        bool sawPreview = false;
        void DrawObject(TCanvas& c) override
        {
            // Both ways to learn about a preview must agree during painting: the flag on the
            // canvas and the one in the paint context.
            sawPreview = Base()->PaintingPreview() && c.Context().Preview;
            TTestShape::DrawObject(c);
        }
    };
    TKRVCanvas canvas;
    TKRVFrame* slide = AddSlide(canvas, 0, 0, 50, 50, Red);
    auto* probe = new TProbe(&canvas);
    probe->SetParent(slide);
    probe->SetSize(10, 10);
    (void)canvas.RenderFrameBitmap(0, 50, 50);
    EXPECT_TRUE(probe->sawPreview);
    EXPECT_FALSE(canvas.PaintingPreview());
}

// ------------------------------------------------------- selected objects

TEST(CanvasRenders, SelectedObjectsAreDrawnAloneIntoTheirBounds)
{
    TKRVCanvas canvas;
    TKRVFrame* slide = AddSlide(canvas, 0, 0, 200, 200, Green);
    TTestShape* a = AddShape(canvas, slide, QRectF(10, 10, 10, 10), Red);
    TTestShape* b = AddShape(canvas, slide, QRectF(50, 30, 10, 10), Blue);
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    // The requested 999 x 999 has no effect. The bounds of both shapes run from (10, 10) to (60,
    // 40), so the picture is 50 x 30, with the red square at its top left and the blue one at its
    // bottom right.
    ASSERT_TRUE(canvas.FetchSelectedObjects(999, 999, {a, b}, stream, true, QStringLiteral("sel.png")));
    const QImage picture = Decode(stream.data());
    ASSERT_EQ(picture.size(), QSize(50, 30));
    EXPECT_TRUE(PixelIs(picture, 5, 5, Red));
    EXPECT_TRUE(PixelIs(picture, 45, 25, Blue));
    EXPECT_EQ(qAlpha(picture.pixel(25, 5)), 0); // no slide, no background
    EXPECT_EQ(qAlpha(picture.pixel(5, 25)), 0);

    QBuffer none;
    none.open(QIODevice::WriteOnly);
    // An empty selection has no bounds to draw, so the call reports false and writes nothing.
    EXPECT_FALSE(canvas.FetchSelectedObjects(0, 0, {}, none, false, QStringLiteral("sel.png")));
    EXPECT_EQ(none.size(), 0);
}

TEST(CanvasRenders, SelectedRotatedObjectCoversItsRotatedBounds)
{
    TKRVCanvas canvas;
    TTestShape* s = AddShape(canvas, &canvas, QRectF(100, 100, 40, 40), Red);
    s->SetRotationAngle(45);
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    ASSERT_TRUE(canvas.FetchSelectedObjects(0, 0, {s}, stream, false, QStringLiteral("sel.png")));
    const QImage picture = Decode(stream.data());
    // A square of 40 turned by 45 degrees is as wide as its diagonal, about 56.6, so the picture
    // must be sized by the rotated bounds and not by the shape's own width.
    EXPECT_NEAR(picture.width(), 40 * std::sqrt(2.0), 1.0);
    const int c = picture.width() / 2;
    EXPECT_TRUE(PixelIs(picture, c, c, Red));
    // Four pixels below the tip the diamond is only about 8 pixels wide, so smoothing may affect
    // the colour, hence the large tolerance.
    EXPECT_TRUE(PixelIs(picture, c, 4, Red, 60)); // near the top corner of the diamond
    EXPECT_EQ(qAlpha(picture.pixel(2, 2)), 0);
}

// ----------------------------------------------------------------- templates

TEST(CanvasRenders, TemplatesAreDrawnSideBySideAsOneBitmap)
{
    TKRVCanvas canvas;
    canvas.SetBackgroundColor(Green);
    TKRVCanvas::TRenderItems items;
    QBuffer empty;
    empty.open(QIODevice::WriteOnly);
    EXPECT_FALSE(canvas.FetchTemplates(50, 40, items, empty));
    EXPECT_EQ(empty.size(), 0);

    std::vector<TKRVFrame*> templates;
    for (TAlphaColor color : {Red, Blue}) {
        auto* t = new TKRVFrame(&canvas);
        t->SetParent(canvas.Templates());
        t->SetSize(100, 80);
        // Hidden and at an opacity of 0.3, the template must still be drawn in full colour, as the
        // pixel checks below demand.
        t->SetVisible(false);
        t->SetOpacity(0.3f);
        t->SetFrameTitle(color == Red ? QStringLiteral("Red one") : QStringLiteral("Blue one"));
        AddShape(canvas, t, QRectF(0, 0, 50, 80), color); // the left half
        templates.push_back(t);
    }
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    // The size is that of one template. Two of 50 x 40 give a bitmap of 100 x 40, each scaled by
    // 0.5: red covers x = 0 to 25 and blue 50 to 75, with the canvas background in the other
    // halves.
    ASSERT_TRUE(canvas.FetchTemplates(50, 40, items, stream));
    EXPECT_TRUE(stream.data().startsWith("BM"));
    ASSERT_EQ(items.size(), 2u);
    // For templates the item's name is the frame title, whereas slides report their Name().
    EXPECT_EQ(items[0].Name, QStringLiteral("Red one"));
    EXPECT_EQ(items[1].Object, templates[1]);
    const QImage picture = Decode(stream.data());
    ASSERT_EQ(picture.size(), QSize(100, 40));
    EXPECT_TRUE(PixelIs(picture, 12, 20, Red));
    EXPECT_TRUE(PixelIs(picture, 37, 20, Green));
    EXPECT_TRUE(PixelIs(picture, 62, 20, Blue));
    EXPECT_TRUE(PixelIs(picture, 87, 20, Green));
    EXPECT_FALSE(templates[0]->Visible());
    EXPECT_FLOAT_EQ(templates[0]->Opacity(), 0.3f);
}

// ---------------------------------------------------------------- background

namespace {
TKRVCanvas& WithPicture(TKRVCanvas& canvas, int w, int h, TAlphaColor color = Blue)
{
    // The size is set before the fill so that the colour covers the whole picture.
    canvas.BackgroundImage().SetSize(w, h);
    canvas.BackgroundImage().Clear(color);
    return canvas;
}
} // namespace

TEST(Background, WithoutAPictureNothingIsComputed)
{
    TKRVCanvas canvas;
    // The odd starting values act as markers: when the call returns false, both outputs must still
    // hold them.
    QPointF center(7, 8);
    float scale = 9;
    EXPECT_FALSE(canvas.CalcBackground(QSizeF(500, 250), QSizeF(1000, 500), QPointF(1, 2), 1, center, scale));
    EXPECT_EQ(center, QPointF(7, 8));
    EXPECT_EQ(scale, 9);
    WithPicture(canvas, 200, 100);
    // Now there is a picture, but the canvas has a width of 0. The fit divides the viewport by the
    // canvas size, so nothing can be computed.
    EXPECT_FALSE(canvas.CalcBackground(QSizeF(500, 250), QSizeF(0, 500), QPointF(1, 2), 1, center, scale));
    EXPECT_EQ(scale, 9);
}

struct ParallaxCase {
    const char* name;
    int distance;
    float canvasScale;
    QPointF canvasCenter;
    float backgroundScale;
    QPointF backgroundCenter;
};

class FillParallax : public ::testing::TestWithParam<ParallaxCase> {};

// A 200 x 100 picture behind a 1000 x 500 canvas, size factor 2, in a
// 500 x 250 viewport: P = (200, 100), k = 1000 / 200 x 2 = 10, fit = 0.5.
TEST_P(FillParallax, GivesTheExpectedNumbers)
{
    TKRVCanvas canvas;
    // Neither the mode nor the size factor is set, so the cases rely on the defaults of the
    // canvas: fill mode with a factor of 2. Changing a default changes the expected numbers.
    WithPicture(canvas, 200, 100);
    canvas.SetBackgroundDistance(GetParam().distance);
    QPointF center;
    float scale = 0;
    // The expected values follow from d = 100 - distance, z = zoom / fit and m = 1 + (z - 1) x d /
    // 100. The scale is m x k x fit and the centre is P / 2 + canvas centre x d / 100 / k. For a
    // zoom of 0.25 at distance 40: z = 0.5, m = 0.7, scale = 3.5, and the centre's x is 100 - 500
    // x 0.6 / 10 = 70.
    ASSERT_TRUE(canvas.CalcBackground(QSizeF(500, 250), QSizeF(1000, 500), GetParam().canvasCenter,
                                      GetParam().canvasScale, center, scale));
    EXPECT_NEAR(scale, GetParam().backgroundScale, 1e-4);
    EXPECT_TRUE(Near(center, GetParam().backgroundCenter));
}

// The last argument turns each case's name into the test's name. GoogleTest requires these to be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Background, FillParallax,
    ::testing::Values(
        // Distance 40: d = 60; at the fitting zoom z = 1, m = 1.
        ParallaxCase{"Distance40FittingZoom", 40, 0.5f, QPointF(100, 50), 5.0f, QPointF(106, 53)},
        // Zoom 1: z = 2, m = 1 + 0.6 = 1.6.
        ParallaxCase{"Distance40Zoom1", 40, 1.0f, QPointF(0, 0), 8.0f, QPointF(100, 50)},
        ParallaxCase{"Distance40ZoomQuarterMoved", 40, 0.25f, QPointF(-500, 0), 3.5f, QPointF(70, 50)},
        // Distance 100: the background stays still (m = 1, centre P / 2).
        ParallaxCase{"Distance100StaysStill", 100, 0.5f, QPointF(300, 200), 5.0f, QPointF(100, 50)},
        ParallaxCase{"Distance100Zoom2StaysStill", 100, 2.0f, QPointF(300, 200), 5.0f, QPointF(100, 50)},
        // Distance 0: it zooms and moves with the canvas (scale = zoom x k).
        ParallaxCase{"Distance0Zoom2", 0, 2.0f, QPointF(300, 200), 20.0f, QPointF(130, 70)},
        ParallaxCase{"Distance0ZoomTenth", 0, 0.1f, QPointF(300, 200), 1.0f, QPointF(130, 70)}),
    [](const ::testing::TestParamInfo<ParallaxCase>& info) { return std::string(info.param.name); });

TEST(Background, FillModeCoversTheCanvasWhateverThePictureShape)
{
    // A tall 100 x 400 picture behind a 1000 x 500 canvas: the canvas
    // fitted into the picture is 100 x 50, k = 1000 / 100 x 1 = 10.
    TKRVCanvas canvas;
    WithPicture(canvas, 100, 400);
    canvas.SetBackgroundSize(1);
    canvas.SetBackgroundDistance(100);
    QPointF center;
    float scale = 0;
    // The viewport equals the canvas, so fit = 1, and distance 100 keeps m at 1. At scale 10 the
    // picture measures 1000 x 4000 and covers the canvas, centred on its own middle (50, 200).
    ASSERT_TRUE(canvas.CalcBackground(QSizeF(1000, 500), QSizeF(1000, 500), QPointF(0, 0), 1, center, scale));
    EXPECT_FLOAT_EQ(scale, 10);
    EXPECT_TRUE(Near(center, QPointF(50, 200)));
}

TEST(Background, TileModeUsesTheCanvasTimesTheSizeFactor)
{
    TKRVCanvas canvas;
    // The picture's own size does not enter the tile numbers; P comes from the canvas alone.
    WithPicture(canvas, 10, 10);
    canvas.SetBackgroundMode(TKRVCanvas::TBackgroundMode::Tile);
    canvas.SetBackgroundSize(2);
    canvas.SetBackgroundDistance(50);
    QPointF center;
    float scale = 0;
    // P = (2000, 1000), k = 1, fit = 0.5, z = 2, m = 1.5.
    ASSERT_TRUE(canvas.CalcBackground(QSizeF(500, 250), QSizeF(1000, 500), QPointF(100, -40), 1, center, scale));
    // The scale is m x k x fit = 1.5 x 1 x 0.5. The centre moves by half the canvas centre: (1000
    // + 50, 500 - 20).
    EXPECT_FLOAT_EQ(scale, 0.75f);
    EXPECT_TRUE(Near(center, QPointF(1050, 480)));
}

TEST(Background, PaintBackgroundPlacesThePictureAboutTheCentre)
{
    TKRVCanvas canvas;
    canvas.SetBackgroundColor(Green);
    WithPicture(canvas, 4, 2, Blue);
    TBitmap picture(100, 100);
    {
        // The inner block ends the painter before the pixels are read and before the bitmap goes
        // away.
        QPainter painter(&picture.Image());
        TCanvas target(&painter);
        // Scale 10 and picture point (2, 1) at the centre: (30, 40)-(70, 60).
        canvas.PaintBackground(target, QRectF(0, 0, 100, 100), 1, 10, 0, QPointF(2, 1));
    }
    EXPECT_TRUE(PixelIs(picture.Image(), 50, 50, Blue));
    EXPECT_TRUE(PixelIs(picture.Image(), 32, 42, Blue));
    EXPECT_TRUE(PixelIs(picture.Image(), 25, 50, Green));
    EXPECT_TRUE(PixelIs(picture.Image(), 50, 35, Green));

    // Turned by 90 degrees about the centre: (40, 30)-(60, 70).
    TBitmap turned(100, 100);
    // Blue at half opacity over the opaque green gives about 128 in both channels, so the
    // background colour itself must not be faded.
    canvas.SetBackgroundOpacity(0.5f);
    {
        QPainter painter(&turned.Image());
        TCanvas target(&painter);
        canvas.PaintBackground(target, QRectF(0, 0, 100, 100), 1, 10, 90, QPointF(2, 1));
    }
    // This point is covered only by the turned picture, and (35, 50) below only by the unturned
    // one, so together they prove the rotation.
    EXPECT_TRUE(PixelIs(turned.Image(), 50, 32, 0xFF008080, 2));
    EXPECT_TRUE(PixelIs(turned.Image(), 35, 50, Green));
}

TEST(Background, SlideRendersPaintTheParallaxBackground)
{
    // Distance 100: the picture is centred on the slide render and covers it.
    TKRVCanvas canvas;
    canvas.SetSize(200, 100);
    canvas.SetBackgroundDistance(100);
    canvas.SetBackgroundSize(1);
    WithPicture(canvas, 20, 10, Blue);
    TKRVFrame* slide = new TKRVFrame(&canvas);
    slide->SetBounds(50, 25, 100, 50);
    slide->SetIsFrame(true);
    // Here k = 200 / 20 = 10 and fit = 100 / 200 = 0.5, so the 20 x 10 picture is drawn at scale 5
    // and just fills the 100 x 50 render. The two corner points would miss it if it were smaller
    // or off centre.
    const TBitmap picture = canvas.RenderFrameBitmap(0, 100, 50, QStringLiteral("a.png"));
    EXPECT_TRUE(PixelIs(picture.Image(), 1, 1, Blue));
    EXPECT_TRUE(PixelIs(picture.Image(), 98, 48, Blue));
}
