/*
 * Checks picture objects from loading to drawing. The encoded data is registered with the canvas
 * and stays the source; the displayed bitmap is derived from it by applying effects, then crop and
 * clip outline, then skew. Setters for these only store values, so the tests call an update or
 * RebuildBitmap before they look at pixels. Flipping and reducing rewrite the stored data itself
 * and must therefore convert crop, regions and skew with it. Most tests use a gradient picture,
 * where a pixel's colour tells which stored position it came from.
 */
#include "model/ImageEffects.h"
#include "model/KRVCanvas.h"
#include "model/KRVCustomShape.h"
#include "model/KRVFrame.h"
#include "model/KRVImage.h"

#include "CanvasPicture.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Kind = TKRVImageEffect::TEffectKind;

namespace {

// Encoded picture data: red grows to the right, green downwards.
QByteArray Picture(int w, int h, const char* format = "png", int quality = -1)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // std::max keeps the divisor at 1 for a picture one pixel wide or high. The blue part mixes
    // both coordinates, so that mirrored or shifted results do not match by chance.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y,
                         qRgb(x * 255 / std::max(1, w - 1), y * 255 / std::max(1, h - 1), (x * 7 + y * 13) % 256));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format, quality);
    return buffer.data();
}

// A large picture of one colour (quick to encode).
QByteArray PlainPicture(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(qRgb(10, 200, 30));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "png");
    return buffer.data();
}

QImage Decode(const QByteArray& data)
{
    QImage img;
    img.loadFromData(data);
    // QImage's comparison also takes the format into account, so all decoded pictures are brought
    // to the same one. Data that cannot be read gives a null image.
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}


const TKRVCanvas::TImageEntry* Entry(const TKRVCanvas& canvas, const void* data)
{
    // Compares addresses, not contents: it tells whether this very data is registered. The pointer
    // is not followed, so one kept from before a reload may be passed.
    for (const auto& e : canvas.Images())
        if (e.Data == data)
            return &e;
    return nullptr;
}

// A custom shape with a chosen inner shape, as a source for CopyFrom.
class TTestCustomShape : public TKRVCustomShape {
public:
    explicit TTestCustomShape(TComponent* owner) : TKRVCustomShape(owner, QStringLiteral("TKRVShape")) {}
};

} // namespace

TEST(Picture, LoadingRegistersTheDataUnderItsFileName)
{
    TKRVCanvas canvas;
    auto* image = new TKRVImage(&canvas);
    EXPECT_EQ(image->Name(), QStringLiteral("Image1"));
    EXPECT_EQ(image->ImageData(), nullptr);
    const QByteArray png = Picture(30, 20);
    // Only the last part of the path is kept as the name, for the object and for its entry in the
    // canvas.
    ASSERT_TRUE(image->LoadFromData(png, QStringLiteral("/some/folder/shot.png")));
    EXPECT_EQ(image->ImageName(), QStringLiteral("shot.png"));
    ASSERT_NE(image->ImageData(), nullptr);
    EXPECT_EQ(*image->ImageData(), png); // PNG keeps its bytes
    EXPECT_EQ(image->Bitmap().Width(), 30);
    EXPECT_EQ(image->OrgBitmapRect(), RectLTRB(0, 0, 30, 20));
    const auto* entry = Entry(canvas, image->ImageData());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Name, QStringLiteral("shot.png"));

    // New data replaces the registration; the object's end removes it.
    const void* first = image->ImageData();
    QBuffer stream;
    stream.setData(Picture(8, 8));
    stream.open(QIODevice::ReadOnly);
    stream.seek(5); // read from the beginning whatever the position
    ASSERT_TRUE(image->LoadFromStream(stream, QStringLiteral("other.png")));
    // The old address is gone and the count is still one, so the second load replaced the entry
    // instead of adding to it.
    EXPECT_EQ(Entry(canvas, first), nullptr);
    EXPECT_EQ(image->Bitmap().Width(), 8);
    EXPECT_EQ(canvas.Images().size(), 1u);
    // The destructor takes the entry out of the canvas, so the canvas has to outlive its pictures.
    delete image;
    EXPECT_TRUE(canvas.Images().empty());
}

TEST(Picture, WebpIsStoredAsPng)
{
    for (const char* name : {"photo.webp", "PHOTO.WEBP"}) {
        TKRVCanvas canvas;
        // Declared after the canvas and thus destroyed before it, while the canvas can still drop
        // the registration.
        TKRVImage image(&canvas);
        // The extension is recognised in either case. Data and name change together: the bytes
        // become PNG and the name ends in .png, and the canvas entry has to carry the new name as
        // well.
        ASSERT_TRUE(image.LoadFromData(Picture(16, 9, "webp", 100), QString::fromLatin1(name)));
        EXPECT_TRUE(image.ImageName().endsWith(QLatin1String(".png"))) << name;
        EXPECT_TRUE(image.ImageData()->startsWith("\x89PNG"));
        EXPECT_EQ(canvas.Images().front().Name, image.ImageName());
        EXPECT_EQ(Decode(*image.ImageData()).size(), QSize(16, 9));
    }
}

TEST(Picture, DataThatIsNoPictureIsReportedAndChangesNothing)
{
    TKRVCanvas canvas;
    TKRVImage image(&canvas);
    EXPECT_FALSE(image.LoadFromData(QByteArray("not a picture"), QStringLiteral("x.png")));
    EXPECT_FALSE(image.LoadError().isEmpty());
    EXPECT_EQ(image.ImageData(), nullptr);
    ASSERT_TRUE(image.LoadFromData(Picture(10, 10), QStringLiteral("a.png")));
    // A failed load must leave the earlier picture whole: name, bitmap and registration still
    // belong to a.png.
    EXPECT_FALSE(image.LoadFromData(QByteArray(), QStringLiteral("b.png")));
    EXPECT_EQ(image.ImageName(), QStringLiteral("a.png"));
    EXPECT_EQ(image.Bitmap().Width(), 10);
    EXPECT_NE(Entry(canvas, image.ImageData()), nullptr);
    EXPECT_FALSE(image.LoadFromFile(QStringLiteral("/nonexistent/picture.png")));
    EXPECT_TRUE(image.LoadError().contains(QLatin1String("picture.png")));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("disk.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Picture(3, 4));
    // Closing writes out what is still buffered; otherwise LoadFromFile could find an incomplete
    // file.
    file.close();
    EXPECT_TRUE(image.LoadFromFile(path));
    EXPECT_EQ(image.ImageName(), QStringLiteral("disk.png"));
}

TEST(Picture, SettingsOfAnEmptyPictureStayZero)
{
    TKRVImage image;
    // Without a bitmap there is nothing that a crop or skew could refer to, so the setters ignore
    // the values instead of keeping them for a later load.
    image.SetImageCliprect(QRectF(1, 2, 3, 4));
    EXPECT_TRUE(image.ImageCliprect().isNull());
    image.SetSkewPoint(0, QPointF(5, 5));
    EXPECT_EQ(image.SkewTopLeft(), QPointF(0, 0));
    EXPECT_TRUE(image.SkewZero());
    EXPECT_EQ(image.GetMinWidth(), 0);

    ASSERT_TRUE(image.LoadFromData(Picture(5, 40), QStringLiteral("a.png")));
    // A point with NaN in one coordinate is refused as a whole: the 3 is not stored either.
    image.SetSkewPoint(2, QPointF(qQNaN(), 3));
    EXPECT_EQ(image.SkewBottomRight(), QPointF(0, 0));
    image.SetSkewPoint(2, QPointF(1, 3));
    EXPECT_EQ(image.SkewBottomRight(), QPointF(1, 3));
    EXPECT_FALSE(image.SkewZero());
    // Minimum width 10, or the bitmap's width when smaller; the minimum
    // height keeps the proportions.
    image.SetSize(50, 100);
    EXPECT_EQ(image.GetMinWidth(), 5);
    EXPECT_FLOAT_EQ(image.GetMinHeight(), 20);
    EXPECT_TRUE(image.SizeProportional());
    EXPECT_TRUE(image.CanCopyFrom());
}

TEST(Picture, RebuildAppliesEffectsThenCropAndClipThenSkew)
{
    TKRVImage image;
    ASSERT_TRUE(image.LoadFromData(Picture(40, 20), QStringLiteral("a.png")));
    const QImage stored = image.Bitmap().Image();
    // The effect region is in pixels of the stored picture, before the crop.
    image.ImageEffects().push_back(std::make_unique<TKRVImageEffect>(Kind::Invert, RectLTRB(0, 0, 10, 20)));
    image.UpdateImageEffects(true);
    image.SetImageCliprect(QRectF(5, 0, 20, 20));
    image.UpdateCliprect(false);
    const QImage& shown = image.Bitmap().Image();
    ASSERT_EQ(shown.size(), QSize(20, 20));
    // The crop starts at x = 5, so displayed x = 2 is stored x = 7, inside the inverted region of
    // 0 to 10. Displayed x = 10 is stored x = 15, outside it, and must be unchanged.
    const QRgb p = stored.pixel(7, 3);
    EXPECT_EQ(shown.pixel(2, 3), qRgb(255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p)));
    EXPECT_EQ(shown.pixel(10, 3), stored.pixel(15, 3));

    // Skew works on the cropped picture.
    image.SetSkewPoint(TKRVCustomImage::SkewTopLeftIndex, QPointF(30, 30));
    image.UpdateSkewPoints(false);
    EXPECT_EQ(image.Bitmap().Width(), 20);
    EXPECT_EQ(qAlpha(image.Bitmap().Image().pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(image.Bitmap().Image().pixel(18, 18)), 255);
    // Kept as a copy, because the following calls build the bitmap anew.
    const QImage skewed = image.Bitmap().Image();

    // Reloading starts again from the stored picture.
    image.UpdateCliprect(true);
    // With true the update begins at the stored picture and applies only the crop, so the pixel is
    // no longer inverted. The settings are kept, and RebuildBitmap applies all of them again to
    // reach the same skewed picture.
    EXPECT_EQ(image.Bitmap().Image().pixel(2, 3), stored.pixel(7, 3));
    image.RebuildBitmap();
    EXPECT_EQ(image.Bitmap().Image(), skewed);
}

TEST(Picture, ClipOutlineCutsTheBitmap)
{
    TKRVImage image;
    ASSERT_TRUE(image.LoadFromData(Picture(40, 20), QStringLiteral("a.png")));
    image.SetSize(80, 40);
    TPathData ellipse;
    ellipse.AddEllipse(QRectF(-5, -5, 10, 10)); // only the shape counts
    image.SetImageClipShape(&ellipse);
    // The cut leaves transparent pixels, which JPEG cannot hold, so the need for PNG comes and
    // goes with the outline.
    EXPECT_TRUE(image.RequirePNG());
    image.UpdateCliprect(false);
    // The cut is made in the bitmap's 40 x 20 pixels, not at the object's 80 x 40, so the
    // resolution stays as it was. The corner becomes transparent and the centre stays opaque.
    EXPECT_EQ(image.Bitmap().Width(), 40);
    EXPECT_EQ(qAlpha(image.Bitmap().Image().pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(image.Bitmap().Image().pixel(20, 10)), 255);
    // The outline is stretched to the object.
    const auto path = image.GetImagePath();
    ASSERT_TRUE(path);
    EXPECT_TRUE(Near(path->GetBounds(), QRectF(0, 0, 80, 40)));
    image.SetImageClipShape(nullptr);
    EXPECT_FALSE(image.GetImagePath());
    EXPECT_FALSE(image.RequirePNG());
}

TEST(Picture, OutlineWithSkewMapsOntoTheMovedCorners)
{
    TKRVImage image;
    ASSERT_TRUE(image.LoadFromData(Picture(10, 10), QStringLiteral("a.png")));
    image.SetSize(100, 50);
    // Skew values are percentages of the object's size, counted inwards from the corner. Here 10 %
    // of 100 and 20 % of 50 move the top-left corner to (10, 10); below, 30 % and 40 % move the
    // bottom-right one from (100, 50) to (70, 30).
    image.SetSkewPoint(0, QPointF(10, 20));
    image.SetSkewPoint(2, QPointF(30, 40));
    // Skew alone: the moved corners.
    auto path = image.GetImagePath();
    ASSERT_TRUE(path);
    // Four corners and the closing point.
    ASSERT_EQ(path->Count(), 5);
    EXPECT_EQ(path->Point(0).Point, QPointF(10, 10));
    EXPECT_EQ(path->Point(1).Point, QPointF(100, 0));
    EXPECT_EQ(path->Point(2).Point, QPointF(70, 30));
    EXPECT_EQ(path->Point(3).Point, QPointF(0, 50));
    EXPECT_EQ(path->Point(4).Kind, TPathPointKind::Close);

    // With a clip outline: two bounds markers, then the outline mapped.
    TPathData rect;
    rect.AddRectangle(QRectF(0, 0, 2, 1), 0, 0);
    image.SetImageClipShape(&rect);
    path = image.GetImagePath();
    ASSERT_TRUE(path);
    // The two markers span the whole unskewed object, so the path's bounds do not shrink with the
    // corners. The outline proper starts at index 2, which is why the corners are looked up at 2
    // to 5.
    EXPECT_EQ(path->Point(0).Point, QPointF(0, 0));
    EXPECT_EQ(path->Point(1).Point, QPointF(100, 50));
    EXPECT_EQ(path->Point(1).Kind, TPathPointKind::MoveTo);
    EXPECT_TRUE(Near(path->Point(2).Point, QPointF(10, 10), 0.05));
    EXPECT_TRUE(Near(path->Point(3).Point, QPointF(100, 0), 0.05));
    EXPECT_TRUE(Near(path->Point(4).Point, QPointF(70, 30), 0.05));
    EXPECT_TRUE(Near(path->Point(5).Point, QPointF(0, 50), 0.05));
    // Trimming keeps the last move of the leading run.
    TrimLeadingMoveTo(*path);
    // Three moves lead the path, the two markers and the outline's own start. Only the last may
    // stay, as the first line has to begin there.
    EXPECT_EQ(path->Point(0).Kind, TPathPointKind::MoveTo);
    EXPECT_TRUE(Near(path->Point(0).Point, QPointF(10, 10), 0.05));
    EXPECT_EQ(path->Point(1).Kind, TPathPointKind::LineTo);

    // A curve without its three points is dropped.
    TPathData dangling;
    dangling.MoveTo(QPointF(0, 0));
    dangling.LineTo(QPointF(1, 0));
    dangling.LineTo(QPointF(1, 1));
    // A curve takes three points in a row, so a single CurveTo at the end is incomplete. What
    // remains is two markers, one move and two lines, five points in all.
    dangling.Points().push_back({TPathPointKind::CurveTo, QPointF(0, 1)});
    image.SetImageClipShape(&dangling);
    path = image.GetImagePath();
    EXPECT_EQ(path->Count(), 5);
}

TEST(Picture, MapPointToQuadFollowsThePerspective)
{
    // Parallel edges need the nudges, which cost a little precision.
    const QPointF TL(20, 10), TR(80, 10), BR(100, 50), BL(0, 50);
    EXPECT_TRUE(Near(MapPointToQuad(100, 50, TL, TR, BR, BL, QPointF(0, 0)), TL, 0.3));
    EXPECT_TRUE(Near(MapPointToQuad(100, 50, TL, TR, BR, BL, QPointF(100, 50)), BR, 0.3));
    // The middle of a symmetric trapezoid lies on its axis, nearer the far
    // (shorter) edge than the plain average.
    const QPointF mid = MapPointToQuad(100, 50, TL, TR, BR, BL, QPointF(50, 25));
    EXPECT_NEAR(mid.x(), 50, 0.1);
    // The average of the edges would be y = 30. In perspective the centre lies where the diagonals
    // cross: the top edge is 60 wide and the bottom one 100, so it is 10 + 40 * 60 / 160 = 25.
    EXPECT_LT(mid.y(), 30);
    EXPECT_GT(mid.y(), 10);
    // A rectangle maps onto itself (up to the nudges).
    EXPECT_TRUE(Near(MapPointToQuad(10, 10, QPointF(0, 0), QPointF(10, 0), QPointF(10, 10), QPointF(0, 10),
                                    QPointF(3, 7)),
                     QPointF(3, 7), 0.05));
}

TEST(Picture, ReduceBitmapFitsLargePicturesInto3000By2000)
{
    struct Case {
        int w, h;
        bool reduced;
        QSize result;
    } cases[] = {{3000, 2000, false, {3000, 2000}}, {3001, 10, true, {3000, 10}}, {4000, 4000, true, {2000, 2000}}};
    // The first case lies exactly on the limit and stays as it is. 3001 x 10 is too wide, and its
    // height of 9.997 rounds back to 10. 4000 x 4000 is bound by the height, so both sides are
    // halved to 2000.
    for (const Case& c : cases) {
        TKRVCanvas canvas;
        TKRVImage image(&canvas);
        ASSERT_TRUE(image.LoadFromData(PlainPicture(c.w, c.h), QStringLiteral("big.png")));
        const void* data = image.ImageData();
        image.SetImageCliprect(QRectF(0, 0, c.w / 2.0, c.h / 2.0));
        image.ImageEffects().push_back(
            std::make_unique<TKRVImageEffect>(Kind::Pixelate, RectLTRB(0, 0, c.w / 2, c.h / 2), 20));
        EXPECT_EQ(image.ReduceBitmap(), c.reduced) << c.w;
        EXPECT_EQ(Decode(*image.ImageData()).size(), c.result);
        EXPECT_EQ(image.OrgBitmapRect(), RectLTRB(0, 0, c.result.width(), c.result.height()));
        // The same registered data; crop and regions follow the new size.
        EXPECT_EQ(image.ImageData(), data);
        EXPECT_EQ(Entry(canvas, data)->Name, QStringLiteral("big.png"));
        // Width and height get separate factors, because each side of the result was rounded to
        // whole pixels. For 4000 x 4000 the factor is 0.5: the region's width goes from 2000 to
        // 1000 and Value1 from 20 to 10.
        const double k = double(c.result.width()) / c.w;
        EXPECT_TRUE(Near(image.ImageCliprect(),
                         QRectF(0, 0, c.w / 2.0 * k, c.h / 2.0 * double(c.result.height()) / c.h), 0.01));
        EXPECT_EQ(WidthLTRB(image.ImageEffects()[0]->EffectBounds), RoundEven(c.w / 2 * k));
        EXPECT_EQ(image.ImageEffects()[0]->Value1, c.reduced ? RoundEven(20 * k) : 20);
        // A reduced picture's bitmap is rebuilt from it, cropped.
        if (c.reduced) {
            // One pixel of tolerance, since the scaled crop need not end on a whole pixel.
            EXPECT_NEAR(image.Bitmap().Width(), c.result.width() / 2, 1);
        }
    }
}

TEST(Picture, FitToSlideCropsToTheObjectsProportions)
{
    struct Case {
        QSizeF slide;
        QRectF crop;
    } cases[] = {
        {{200, 100}, RectFromLTRB(0, 0, 400, 200)},   // top band
        {{100, 200}, RectFromLTRB(125, 0, 275, 300)}, // centred strip
        {{800, 600}, QRectF()},                       // same proportions: no crop
    };
    // The picture has 400 x 300 pixels. A 2:1 slide uses the full width and 400 / 2 = 200 rows
    // from the top. A 1:2 slide uses the full height and 300 / 2 = 150 columns, starting at (400 -
    // 150) / 2 = 125. 800 x 600 has the picture's own 4:3, so the crop stays null.
    for (const Case& c : cases) {
        TKRVCanvas canvas;
        auto* slide = new TKRVFrame(&canvas);
        slide->SetSize(c.slide.width(), c.slide.height());
        slide->SetIsFrame(true);
        auto* image = new TKRVImage(&canvas);
        image->SetParent(slide);
        ASSERT_TRUE(image->LoadFromData(Picture(400, 300), QStringLiteral("a.png")));
        image->SetBounds(10, 10, 400, 300);
        image->ImageEffects().push_back(std::make_unique<TKRVImageEffect>(Kind::Invert, RectLTRB(0, 0, 400, 300)));
        EXPECT_TRUE(image->FitObjectToFrame(TAlignLayout::Client));
        EXPECT_EQ(image->Size(), c.slide);
        EXPECT_TRUE(Near(image->ImageCliprect(), c.crop, 1e-6)) << c.slide.width();
        const QSize shown = c.crop.isNull() ? QSize(400, 300) : c.crop.size().toSize();
        EXPECT_EQ(image->Bitmap().Image().size(), shown);
        // The effects stay burnt in.
        EXPECT_EQ(image->Bitmap().Image().pixel(0, 0) & 0xFFFFFF,
                  ~Decode(*image->ImageData()).pixel(RoundEven(c.crop.left()), 0) & 0xFFFFFF);
    }
}

TEST(Picture, FlippingTwiceRestoresPictureCropEffectsOutlineAndSkew)
{
    TKRVCanvas canvas;
    TKRVImage image(&canvas);
    ASSERT_TRUE(image.LoadFromData(Picture(40, 20), QStringLiteral("a.png")));
    image.SetSize(20, 10);
    const QByteArray original = *image.ImageData();
    // Region, crop, outline and skew all lie off centre, so a part that the flip forgets cannot
    // look right by symmetry.
    image.ImageEffects().push_back(std::make_unique<TKRVImageEffect>(Kind::Invert, RectLTRB(0, 0, 10, 5)));
    image.ImageEffects().push_back(
        std::make_unique<TKRVImageEffect>(Kind::Magnify, RectLTRB(20, 5, 30, 15), 10, 1500, -700));
    image.SetImageCliprect(QRectF(5, 2, 20, 10));
    TPathData clip;
    clip.AddRectangle(QRectF(0, 0, 4, 2), 1, 1);
    image.SetImageClipShape(&clip);
    image.SetSkewPoint(0, QPointF(10, 5));
    image.SetSkewPoint(2, QPointF(3, 8));
    image.RebuildBitmap();

    image.Flip(true, false, false);
    // Crop and regions mirrored about the stored picture (40 wide), not the
    // displayed 20 pixels.
    EXPECT_TRUE(Near(image.ImageCliprect(), RectFromLTRB(15, 2, 35, 12)));
    // Left and right swap as 40 - x: the crop's 5 to 25 gives 15 to 35, and the region's 0 to 10
    // gives 30 to 40.
    EXPECT_EQ(image.ImageEffects()[0]->EffectBounds, RectLTRB(30, 0, 40, 5));
    // Value2 is signed along the horizontal axis, so mirroring has to negate it as well.
    EXPECT_EQ(image.ImageEffects()[1]->Value2, -1500);
    // Skew moves to the opposite corner with its numbers unchanged, as they count inwards from
    // whichever corner they belong to.
    EXPECT_EQ(image.SkewTopRight(), QPointF(10, 5));
    EXPECT_EQ(image.SkewBottomLeft(), QPointF(3, 8));
    // The stored bytes are flipped too, not only the display; otherwise the next rebuild would
    // bring back the old direction.
    EXPECT_EQ(Decode(*image.ImageData()), Decode(original).mirrored(true, false));
    EXPECT_NE(Entry(canvas, image.ImageData()), nullptr);
    // The flipped display is what a rebuild from the flipped settings gives.
    const QImage flipped = image.Bitmap().Image();
    image.RebuildBitmap();
    // Counts pixels whose alpha differs by more than 64. Fewer than six may do so, which allows
    // for rounding along the cut edges, while a misplaced outline would exceed it at once.
    int off = 0;
    for (int y = 0; y < flipped.height(); ++y)
        for (int x = 0; x < flipped.width(); ++x)
            off += std::abs(qAlpha(flipped.pixel(x, y)) - qAlpha(image.Bitmap().Image().pixel(x, y))) > 64;
    EXPECT_LT(off, 6);

    // This undoes the first flip, and the two vertical ones cancel each other. PNG loses nothing
    // on encoding, so the decoded pictures can be compared exactly, but the bytes themselves need
    // not be equal.
    image.Flip(true, false, false);
    image.Flip(false, true, false);
    image.Flip(false, true, false);
    EXPECT_EQ(Decode(*image.ImageData()), Decode(original));
    EXPECT_TRUE(Near(image.ImageCliprect(), QRectF(5, 2, 20, 10)));
    EXPECT_EQ(image.ImageEffects()[0]->EffectBounds, RectLTRB(0, 0, 10, 5));
    EXPECT_EQ(image.ImageEffects()[1]->EffectBounds, RectLTRB(20, 5, 30, 15));
    EXPECT_EQ(image.ImageEffects()[1]->Value2, 1500);
    EXPECT_EQ(image.ImageEffects()[1]->Value3, -700);
    EXPECT_TRUE(Near(image.ImageClipShape().GetBounds(), QRectF(0, 0, 4, 2)));
    EXPECT_EQ(image.SkewTopLeft(), QPointF(10, 5));
    EXPECT_EQ(image.SkewBottomRight(), QPointF(3, 8));
}

TEST(Picture, FlippingAJpegUsesTheDocumentsQuality)
{
    auto flippedSize = [](int quality) {
        TKRVCanvas canvas;
        canvas.Config().JPEGQuality = quality;
        TKRVImage image(&canvas);
        EXPECT_TRUE(image.LoadFromData(Picture(120, 80, "jpg", 90), QStringLiteral("photo.jpg")));
        // Flipping encodes the JPEG again, and the quality comes from the canvas's configuration.
        // The input is the same for each call, so a difference in size can only come from that
        // setting.
        image.Flip(true, false, false);
        EXPECT_TRUE(image.ImageData()->startsWith("\xFF\xD8"));
        return image.ImageData()->size();
    };
    // Compares the two results with each other instead of fixed sizes, which would depend on the
    // encoder.
    EXPECT_LT(flippedSize(10) * 2, flippedSize(100));
}

TEST(Picture, CopyShapeTakesTheShapesOutline)
{
    TKRVCanvas canvas;
    TKRVImage image(&canvas);
    ASSERT_TRUE(image.LoadFromData(Picture(40, 20), QStringLiteral("a.png")));
    image.SetSize(100, 50);
    TTestCustomShape shape(&canvas);

    auto* ellipse = new TEllipse;
    shape.SetShape(ellipse);
    image.CopyFrom(&shape, CopyShape);
    ASSERT_FALSE(image.ImageClipShape().IsEmpty());
    // No update is called in between: CopyFrom has to cut the bitmap itself when it takes over an
    // outline.
    EXPECT_EQ(qAlpha(image.Bitmap().Image().pixel(0, 0)), 0);

    auto* rounded = new TRectangle;
    // Radii above zero only mark the rectangle as rounded. The 4 is not taken over; the outline
    // gets a radius that suits the picture's size.
    rounded->SetXRadius(4);
    rounded->SetYRadius(4);
    shape.SetShape(rounded);
    image.CopyFrom(&shape, CopyShape);
    EXPECT_EQ(image.ImageClipShape().Point(0).Point, QPointF(0, 5)); // radius min(100, 50) / 10

    auto* path = new TPath;
    path->Data().MoveTo(QPointF(0, 0));
    // The second move makes the first one pointless, and the copied outline drops it: one move,
    // two lines and the close remain, four points.
    path->Data().MoveTo(QPointF(1, 1));
    path->Data().LineTo(QPointF(5, 1));
    path->Data().LineTo(QPointF(3, 4));
    path->Data().ClosePath();
    shape.SetShape(path);
    image.CopyFrom(&shape, CopyShape);
    EXPECT_EQ(image.ImageClipShape().Count(), 4);

    shape.SetShape(new TRectangle); // square corners: no outline
    image.CopyFrom(&shape, CopyShape);
    EXPECT_TRUE(image.ImageClipShape().IsEmpty());
    // Taking the outline away also rebuilds the bitmap, so the corner that was cut off is opaque
    // again.
    EXPECT_EQ(qAlpha(image.Bitmap().Image().pixel(0, 0)), 255);
    // Without CopyShape the outline stays.
    shape.SetShape(new TEllipse);
    // The outline is empty at this point, so an ellipse copied without its flag would show.
    image.CopyFrom(&shape, CopyStroke);
    EXPECT_TRUE(image.ImageClipShape().IsEmpty());
}

TEST(Picture, EmptyPictureDrawsThePlaceholderAndItsTextOnlyOnScreen)
{
    auto dark = [](const QImage& img) {
        int n = 0;
        // Counts nearly black pixels, which the text adds on screen. The dimmed placeholder
        // contributes few of them, as the limit for the preview below confirms.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += qGray(img.pixel(x, y)) < 60;
        return n;
    };
    TKRVCanvas canvas;
    auto* image = new TKRVImage(&canvas);
    image->SetBounds(0, 0, 200, 200);
    const QImage screen = RenderCanvasPicture(canvas, QSize(200, 200), false);
    const QImage preview = RenderCanvasPicture(canvas, QSize(200, 200), true);
    EXPECT_GT(dark(screen), dark(preview) + 50); // the black text
    EXPECT_NE(preview, QImage(preview.size(), preview.format())); // the dimmed placeholder
    EXPECT_LT(dark(preview), 50);
}

TEST(Picture, DrawsTheBitmapInsideItsBorder)
{
    TKRVCanvas canvas;
    auto* image = new TKRVImage(&canvas);
    QImage blue(10, 10, QImage::Format_ARGB32_Premultiplied);
    blue.fill(qRgb(0, 0, 255));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    blue.save(&buffer, "png");
    ASSERT_TRUE(image->LoadFromData(buffer.data(), QStringLiteral("blue.png")));
    image->SetBounds(20, 20, 100, 100);
    image->Stroke().SetKind(TBrushKind::Solid);
    image->Stroke().SetColor(0xFFFF0000);
    image->Stroke().SetThickness(10);
    // The object covers 20 to 120 and its border is 10 thick, so x = 22 lies in the left border,
    // (70, 70) in the picture and (10, 10) on the bare canvas.
    const QImage out = RenderCanvasPicture(canvas, QSize(200, 200), true);
    EXPECT_EQ(out.pixel(70, 70), qRgb(0, 0, 255));
    EXPECT_EQ(out.pixel(22, 70), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(10, 10), qRgb(255, 255, 255));

    // A skewed picture's border follows the moved corners.
    image->SetSkewPoint(0, QPointF(40, 40));
    // Setting the skew point alone does not change the bitmap; it has to be rebuilt before
    // drawing.
    image->RebuildBitmap();
    const QImage skewed = RenderCanvasPicture(canvas, QSize(200, 200), true);
    // 40 % of 100 moves the corner from (20, 20) to (60, 60). The old corner area must be empty
    // now, with no border left at the unskewed position.
    EXPECT_EQ(skewed.pixel(25, 25), qRgb(255, 255, 255));
    EXPECT_EQ(skewed.pixel(60, 60), qRgb(255, 0, 0)); // on the moved top-left corner
}
