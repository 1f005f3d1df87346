// What a blur or pixelate region hides stays hidden in the web player
// export: none of the pictures it writes (files of the folder layout, data
// URIs of the single page) holds the clear pixels below a region.
#include "SecretUnderRegion.h"
#include "WebExportFixture.h"

#include "model/KRVImageEffect.h"

#include <functional>

using namespace SecretTest;
using namespace WebExportTest;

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
             auto* filled = new TKRVShape(&d.canvas);
             filled->SetParent(d.slide);
             filled->SetName(QStringLiteral("Filled"));
             filled->SetBoundsRect(QRectF(50, 50, 400, 300));
             filled->Stroke().SetKind(TBrushKind::None);
             filled->SetFillType(TFillType::Bitmap);
             filled->LoadFillBitmapFromData(Encoded(SecretScreenshot(), "PNG"), QStringLiteral("fill.png"));
             filled->SetIndex(0);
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
        TResourceFolder res;
        TSecretDocument d;
        c.arrange(d);
        TKRVWebExporter e(&d.canvas);
        e.SetResourceFolder(res.Root());
        TWebStreamList list;
        ASSERT_TRUE(e.SaveToStreamlist(list)) << c.name << e.Notifications().join('\n').toStdString();
        std::vector<QImage> pictures;
        for (const TWebStream& s : list)
            if (s.Name.startsWith(QLatin1String("/images/")))
                pictures.push_back(QImage::fromData(s.Data));
        const TSecretCount files = CountSecret(pictures);
        EXPECT_GE(files.Pictures, 3) << c.name; // thumbnails, preview and the pictures
        EXPECT_EQ(files.Pixels, 0) << c.name;

        QTemporaryDir out;
        TKRVWebExporter single(&d.canvas);
        single.SetResourceFolder(res.Root());
        ASSERT_TRUE(single.SaveToSingleFile(out.filePath(QStringLiteral("one.html")))) << c.name;
        const TSecretCount page = CountSecret(DataUriPictures(ReadFile(out.filePath(QStringLiteral("one.html")))));
        EXPECT_GE(page.Pictures, 1) << c.name;
        EXPECT_EQ(page.Pixels, 0) << c.name;
    }
}
