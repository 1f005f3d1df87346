// What a blur or pixelate region hides stays hidden in the SVG: no picture
// of the file holds the clear pixels below a region, whatever the geometry
// of the picture and the region, while the document file keeps the
// original picture; text of any size under a region does not read, on the
// canvas or in the SVG; and the SVG reads back as the picture and the
// region and looks as the document does.
#include "SecretUnderRegion.h"
#include "TestSupport.h"
#include "files/KRVExporter.h"
#include "files/KRVReader.h"
#include "files/KRVWriter.h"
#include "model/KRVGroup.h"
#include "model/KRVImageEffect.h"
#include "model/ShapeControls.h"
#include "platform/Canvas.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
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

// A screenshot of a line "API token: <token>" in dark monospaced text on a
// light field, the font's pixel size textHeight; token is where the token's
// line box lies.
struct TTokenShot {
    QImage image;
    QRect token;
};
TTokenShot TokenScreenshot(const QString& token, int textHeight)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(textHeight);
    const QFontMetrics metrics(font);
    const QString label = QStringLiteral("API token: ");
    const int pad = textHeight;
    TTokenShot shot;
    shot.image = QImage(2 * pad + metrics.horizontalAdvance(label + token), 2 * pad + metrics.height(),
                        QImage::Format_RGB32);
    shot.image.fill(qRgb(246, 248, 250));
    QPainter painter(&shot.image);
    painter.setFont(font);
    painter.setPen(QColor(36, 41, 47));
    painter.drawText(pad, pad + metrics.ascent(), label + token);
    shot.token = QRect(pad + metrics.horizontalAdvance(label), pad, metrics.horizontalAdvance(token), metrics.height());
    return shot;
}

// The canvas painted as a view paints it, at its own size.
QImage PaintedCanvas(TKRVCanvas& canvas)
{
    QImage image(canvas.Size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    TCanvas target(&painter, TPaintContext());
    canvas.PaintTree(target);
    return image;
}

// The sum of the absolute differences of the colour channels of two
// pictures over an area of their pixels.
double Difference(const QImage& a, const QImage& b, const QRect& area)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = area.top(); row <= area.bottom(); ++row)
        for (int col = area.left(); col <= area.right(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum;
}

// The picture of an output with the given size (the first one).
QImage PictureOfSize(const std::vector<QImage>& pictures, QSize size)
{
    for (const QImage& p : pictures)
        if (p.size() == size)
            return p;
    return QImage();
}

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

// Two screenshots alike but for two tokens of the same length, each with the
// gallery's region fitted around the token's box (a margin of 4 pixels at
// the smallest text, as much more as the text is larger): the treated
// pixels differ by only a small part of what the clear ones differ by, on
// the canvas and in the SVG (the screenshot with the region burnt in, and
// the region's own picture), whatever the size of the text.
TEST(CoveredPictures, ARegionOverATokenHidesItAtEveryTextSize)
{
    const QString tokens[2] = {QStringLiteral("7Rk2Qx9LmT4vZ8sBq3Nf"), QStringLiteral("Wd5nY3cJ6pHa0fKeXg8u")};
    struct Kind {
        TFillType fill;
        double most; // the largest fraction at which the text no longer reads
    };
    const Kind kinds[] = {{TFillType::EffectBlur, 0.15}, {TFillType::EffectPixelate, 0.30}};
    for (const int textHeight : {14, 28, 42}) {
        const int margin = 4 * textHeight / 14;
        TTokenShot shots[2] = {TokenScreenshot(tokens[0], textHeight), TokenScreenshot(tokens[1], textHeight)};
        ASSERT_EQ(shots[0].token, shots[1].token);
        const QRect covered = shots[0].token.adjusted(-margin, -margin, margin, margin);
        const double clear = Difference(shots[0].image, shots[1].image, covered);
        ASSERT_GT(clear, 0);
        for (const Kind& kind : kinds) {
            const std::string name = std::to_string(textHeight) + (kind.fill == TFillType::EffectBlur ? " blur" : " pixelate");
            QImage painted[2], burnt[2], regionPicture[2];
            for (int i = 0; i < 2; ++i) {
                TSecretDocument d(shots[i].image, covered);
                d.region->SetFillType(kind.fill);
                d.region->SetFillEffectSize(8);
                painted[i] = PaintedCanvas(d.canvas);
                const std::vector<QImage> svg = DataUriPictures(SvgOf(d.canvas));
                burnt[i] = PictureOfSize(svg, shots[i].image.size());
                regionPicture[i] = PictureOfSize(svg, covered.size());
                ASSERT_FALSE(burnt[i].isNull()) << name;
                ASSERT_FALSE(regionPicture[i].isNull()) << name;
            }
            const QRect onCanvas = covered.translated(TSecretDocument::ShotPosition().toPoint());
            EXPECT_LE(Difference(painted[0], painted[1], onCanvas) / clear, kind.most) << name << " on the canvas";
            EXPECT_LE(Difference(burnt[0], burnt[1], covered) / clear, kind.most) << name << " in the SVG's screenshot";
            EXPECT_LE(Difference(regionPicture[0], regionPicture[1], regionPicture[0].rect()) / clear, kind.most)
                << name << " in the SVG's region";
        }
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
