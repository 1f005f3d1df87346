// What a blur or pixelate region hides stays hidden in the web player
// export: none of the pictures it writes (files of the folder layout, data
// URIs of the single page) holds the clear pixels below a region.
#include "SecretUnderRegion.h"
#include "WebExportFixture.h"

#include "model/KRVImageEffect.h"

#include <QDirIterator>
#include <functional>

using namespace SecretTest;
using namespace WebExportTest;

namespace {

// The pictures the web player export writes: the image files of the folder
// layout, and the data URIs of the single page with the pictures it writes
// beside it.
struct TWebPictures {
    std::vector<QImage> files;
    std::vector<QImage> page;
};

TWebPictures WebExportPictures(TSecretDocument& d)
{
    TWebPictures written;
    TResourceFolder res;
    TKRVWebExporter e(&d.canvas);
    e.SetResourceFolder(res.Root());
    TWebStreamList list;
    EXPECT_TRUE(e.SaveToStreamlist(list)) << e.Notifications().join('\n').toStdString();
    for (const TWebStream& s : list)
        if (s.Name.startsWith(QLatin1String("/images/")))
            written.files.push_back(QImage::fromData(s.Data));
    QTemporaryDir out;
    TKRVWebExporter single(&d.canvas);
    single.SetResourceFolder(res.Root());
    EXPECT_TRUE(single.SaveToSingleFile(out.filePath(QStringLiteral("one.html"))));
    written.page = DataUriPictures(ReadFile(out.filePath(QStringLiteral("one.html"))));
    QDirIterator files(out.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if (!file.endsWith(QLatin1String(".html")))
            written.page.push_back(QImage(file));
    }
    return written;
}

} // namespace

TEST(WebExportCoveredPictures, NoWrittenPictureHoldsWhatARegionHides)
{
    struct Case {
        const char* name;
        std::function<void(TSecretDocument&)> arrange;
    };
    const Case cases[] = {
        {"stored picture", [](TSecretDocument&) {}},
        {"cropped picture",
         [](TSecretDocument& d) {
             d.picture->SetImageCliprect(QRectF(100, 60, 260, 200));
             d.picture->UpdateCliprect(true);
             d.picture->SetBoundsRect(QRectF(150, 110, 260, 200));
         }},
        {"picture with an effect of its own",
         [](TSecretDocument& d) {
             d.picture->ImageEffects().push_back(std::make_unique<TKRVImageEffect>(
                 TKRVImageEffect::TEffectKind::Sepia, RectLTRB(0, 0, 40, 40), 50));
             d.picture->RebuildBitmap();
         }},
        {"picture fill and a magnified view",
         [](TSecretDocument& d) {
             AddPictureFill(d);
             d.picture->SetVisible(false);
             auto* magnify = new TKRVShape(&d.canvas);
             magnify->SetParent(d.slide);
             magnify->SetName(QStringLiteral("Magnify"));
             magnify->Stroke().SetKind(TBrushKind::None);
             magnify->SetFillType(TFillType::EffectMagnify);
             magnify->SetBoundsRect(QRectF(QPointF(50, 50) + QPointF(SecretRect().topLeft()), QSizeF(SecretRect().size())));
             magnify->SetIndex(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSecretDocument d;
        c.arrange(d);
        const TWebPictures written = WebExportPictures(d);
        const TSecretCount files = CountSecret(written.files);
        EXPECT_GE(files.Pictures, 3) << c.name; // thumbnails, preview and the pictures
        EXPECT_EQ(files.Pixels, 0) << c.name;
        const TSecretCount page = CountSecret(written.page);
        EXPECT_GE(page.Pictures, 1) << c.name;
        EXPECT_EQ(page.Pixels, 0) << c.name;
    }
}

// A region treats only what is drawn before it: a picture or a picture
// fill drawn after it comes out clear, though it lies partly over it.
TEST(WebExportCoveredPictures, OnlyWhatIsDrawnBeforeARegionIsTreated)
{
    for (const TPaintOrderCase& c : PaintOrderCases()) {
        TSecretDocument d;
        c.arrange(d);
        const TWebPictures written = WebExportPictures(d);
        EXPECT_TRUE(ShowsAsPainted(c, written.files)) << "folder layout";
        EXPECT_TRUE(ShowsAsPainted(c, written.page)) << "single page";
    }
}
