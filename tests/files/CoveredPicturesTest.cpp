// What a blur or pixelate region hides stays hidden in the SVG: no picture
// of the file holds the clear pixels below a region, whatever the geometry
// of the picture and the region, while the document file keeps the
// original picture; and the SVG reads back as the picture and the region
// and looks as the document does.
#include "SecretUnderRegion.h"
#include "TestSupport.h"
#include "files/KRVExporter.h"
#include "files/KRVReader.h"
#include "files/KRVWriter.h"
#include "model/KRVGroup.h"
#include "model/KRVImageEffect.h"
#include "model/ShapeControls.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace SecretTest;

namespace {

QByteArray SvgOf(TKRVCanvas& canvas)
{
    TKRVExporter exporter(&canvas);
    exporter.SetExportImagesBase64(true);
    exporter.SetSVGMaxImgSizeMultiplicator(4);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(exporter.SaveToSVG(out, 0, false));
    return out.data();
}

QByteArray DocumentOf(TKRVCanvas& canvas)
{
    TKRVWriter writer(&canvas);
    writer.SetWritePreviews(false);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(writer.SaveToStream(out)) << writer.ErrorString().toStdString();
    return out.data();
}

// Places the region (in its parent) so that it covers the secret, given
// where the secret lies in the picture's local coordinates: a rectangle
// around it with a margin, or for a turned region a square whose inscribed
// circle holds it.
void CoverSecret(TSecretDocument& d, const QRectF& secretLocal, double margin = 30, float regionAngle = 0)
{
    QPolygonF corners;
    for (const QPointF& p : {secretLocal.topLeft(), secretLocal.topRight(), secretLocal.bottomRight(),
                             secretLocal.bottomLeft()})
        corners << d.picture->LocalToAbsolute(p);
    QRectF cover = corners.boundingRect();
    if (regionAngle != 0) {
        const double side = std::hypot(cover.width(), cover.height()) + 2 * margin;
        cover = QRectF(cover.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    } else {
        cover = cover.adjusted(-margin, -margin, margin, margin);
    }
    auto* parent = dynamic_cast<TControl*>(d.region->ParentControl());
    const QPointF topLeft = parent && parent != d.slide ? parent->AbsoluteToLocal(cover.topLeft()) : cover.topLeft();
    d.region->SetRotationAngle(regionAngle);
    d.region->SetBoundsRect(QRectF(topLeft, cover.size()));
}

QRectF SecretAtOwnSize() { return QRectF(SecretRect()); }

} // namespace

TEST(CoveredPictures, NoPictureOfTheSvgHoldsTheSecretWhateverTheGeometry)
{
    struct Case {
        const char* name;
        std::function<void(TSecretDocument&)> arrange;
    };
    const Case cases[] = {
        {"plain", [](TSecretDocument&) {}},
        {"picture scaled down",
         [](TSecretDocument& d) {
             d.picture->SetBoundsRect(QRectF(50, 50, 200, 150));
             CoverSecret(d, QRectF(75, 55, 50, 40));
         }},
        {"picture and region turned",
         [](TSecretDocument& d) {
             d.picture->SetRotationAngle(30);
             CoverSecret(d, SecretAtOwnSize(), 20, -15);
         }},
        {"picture cropped",
         [](TSecretDocument& d) {
             d.picture->SetImageCliprect(QRectF(100, 60, 260, 200));
             d.picture->UpdateCliprect(true);
             d.picture->SetBoundsRect(QRectF(50, 50, 260, 200));
             CoverSecret(d, SecretAtOwnSize().translated(-100, -60));
         }},
        {"picture skewed",
         [](TSecretDocument& d) {
             d.picture->SetSkewTopLeft(QPointF(8, 6));
             d.picture->SetSkewBottomRight(QPointF(5, 4));
             d.picture->RebuildBitmap();
             CoverSecret(d, SecretAtOwnSize(), 50);
         }},
        {"picture with an effect of its own",
         [](TSecretDocument& d) {
             d.picture->ImageEffects().push_back(std::make_unique<TKRVImageEffect>(
                 TKRVImageEffect::TEffectKind::Sepia, RectLTRB(0, 0, 40, 40), 50));
             d.picture->RebuildBitmap();
         }},
        {"pixelate region", [](TSecretDocument& d) { d.region->SetFillType(TFillType::EffectPixelate); }},
        {"half transparent round region",
         [](TSecretDocument& d) {
             d.region->SetShape(new TEllipse(d.region));
             d.region->SetOpacity(0.5f);
             CoverSecret(d, SecretAtOwnSize(), 20, 10);
         }},
        {"picture and region in groups",
         [](TSecretDocument& d) {
             auto* below = new TKRVGroup(&d.canvas);
             below->SetParent(d.slide);
             below->SetBoundsRect(QRectF(20, 10, 600, 500));
             d.picture->SetParent(below);
             d.picture->SetBoundsRect(QRectF(30, 40, 400, 300));
             auto* above = new TKRVGroup(&d.canvas);
             above->SetParent(d.slide);
             above->SetBoundsRect(QRectF(5, 5, 700, 500));
             d.region->SetParent(above);
             CoverSecret(d, SecretAtOwnSize());
         }},
        {"region inside the picture",
         [](TSecretDocument& d) {
             d.region->SetParent(d.picture);
             CoverSecret(d, SecretAtOwnSize());
         }},
        {"magnified view below the region",
         [](TSecretDocument& d) {
             auto* magnify = new TKRVShape(&d.canvas);
             magnify->SetParent(d.slide);
             magnify->SetName(QStringLiteral("Magnify"));
             magnify->Stroke().SetKind(TBrushKind::None);
             magnify->SetFillType(TFillType::EffectMagnify);
             magnify->SetBoundsRect(QRectF(QPointF(50, 50) + QPointF(SecretRect().topLeft()), QSizeF(SecretRect().size())));
             // Above the picture, below the region.
             magnify->SetIndex(1);
         }},
        {"picture fill",
         [](TSecretDocument& d) {
             AddPictureFill(d);
             d.picture->SetVisible(false);
         }},
    };
    for (const Case& c : cases) {
        TSecretDocument d;
        c.arrange(d);
        const TSecretCount svg = CountSecret(DataUriPictures(SvgOf(d.canvas)));
        EXPECT_GE(svg.Pictures, 2) << c.name;
        EXPECT_EQ(svg.Pixels, 0) << c.name;
        // The document keeps the picture as it is.
        EXPECT_GT(CountSecret(ContainerPictures(DocumentOf(d.canvas))).Pixels, 1000) << c.name;
    }
}

// A region treats only what is drawn before it: a picture or a picture
// fill drawn after it comes out clear, though it lies partly over it.
TEST(CoveredPictures, OnlyWhatIsDrawnBeforeARegionIsTreatedInTheSvg)
{
    for (const TPaintOrderCase& c : PaintOrderCases()) {
        TSecretDocument d;
        c.arrange(d);
        EXPECT_TRUE(ShowsAsPainted(c, DataUriPictures(SvgOf(d.canvas))));
    }
}

TEST(CoveredPictures, OnlyWhatTheRegionCoversChanges)
{
    TSecretDocument d;
    d.region->SetFillType(TFillType::EffectPixelate);
    const QImage original = SecretScreenshot();
    QImage written;
    for (const QImage& p : DataUriPictures(SvgOf(d.canvas)))
        if (p.size() == original.size())
            written = p.convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(written.isNull());
    const QRect covered = SecretRect().adjusted(-30, -30, 30, 30);
    int changedOutside = 0, changedInside = 0;
    for (int y = 0; y < original.height(); ++y)
        for (int x = 0; x < original.width(); ++x) {
            const bool same = written.pixel(x, y) == original.pixel(x, y);
            if (covered.adjusted(-1, -1, 1, 1).contains(x, y))
                changedInside += same ? 0 : 1;
            else
                changedOutside += same ? 0 : 1;
        }
    EXPECT_EQ(changedOutside, 0);
    EXPECT_GT(changedInside, SecretRect().width() * SecretRect().height() / 2);

    // A magnified view hides nothing: it changes no picture.
    d.region->SetFillType(TFillType::EffectMagnify);
    bool untouched = false;
    for (const QImage& p : DataUriPictures(SvgOf(d.canvas)))
        untouched = untouched || (p.size() == original.size() && p.convertToFormat(QImage::Format_RGB32) == original);
    EXPECT_TRUE(untouched);
}

TEST(CoveredPictures, TheSvgFileReadsBackAsPictureAndRegionAndLooksTheSame)
{
    TSecretDocument d;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shot.svg"));
    {
        TKRVExporter exporter(&d.canvas);
        exporter.SetExportImagesBase64(true);
        ASSERT_TRUE(exporter.SaveToSVG(file, 0)) << exporter.ErrorString().toStdString();
    }
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray svg = in.readAll();
    EXPECT_EQ(CountSecret(DataUriPictures(svg)).Pixels, 0);

    TKRVCanvas reopened;
    TKRVReader reader(&reopened);
    ASSERT_TRUE(reader.LoadFromSVGText(QString::fromUtf8(svg), file));
    auto* picture = dynamic_cast<TKRVCustomImage*>(reopened.FindComponent(QStringLiteral("Screenshot")));
    auto* region = dynamic_cast<TKRVCustomShape*>(reopened.FindComponent(QStringLiteral("Region")));
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(SecretPixels(picture->Bitmap().Image()), 0);

    auto render = [](TKRVCanvas& canvas) {
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        TKRVWriter writer(&canvas);
        EXPECT_TRUE(writer.SaveToBitmap(png, QStringLiteral("slide.png"), 0));
        return QImage::fromData(png.data()).convertToFormat(QImage::Format_ARGB32);
    };
    const QImage before = render(d.canvas);
    const QImage after = render(reopened);
    ASSERT_EQ(before.size(), after.size());
    EXPECT_EQ(SecretPixels(before), 0);
    EXPECT_EQ(SecretPixels(after), 0);
    // The region's picture travels as a JPEG: allow its small differences.
    double sum = 0;
    int worst = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            const QRgb a = before.pixel(x, y), b = after.pixel(x, y);
            const int diff = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                       std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            sum += diff;
            worst = std::max(worst, diff);
        }
    EXPECT_LT(sum / (before.width() * before.height()), 1.0);
    EXPECT_LT(worst, 60);
}
