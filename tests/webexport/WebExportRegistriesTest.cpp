// The picture and media registries: unique names, one file for equal data,
// extensions by owner, reserved names, media references and downscaling.
#include "WebExportFixture.h"

using namespace WebExportTest;

TEST(WebExportRegistries, NamesAreUniqueAndEqualDataIsKeptOnce)
{
    TWebDoc doc;
    TKRVWebExporter e(&doc.canvas);
    const QByteArray a = PngBytes(4, 4, Qt::red), b = PngBytes(4, 4, Qt::blue), c = PngBytes(4, 4, Qt::green),
                     d = PngBytes(5, 4, Qt::red);
    TBitmap tiff(4, 4);
    struct Case {
        QString name;
        TSvgResource resource;
        const char* expected;
    } cases[] = {
        {QStringLiteral("photo.png"), {&a, nullptr}, "photo.png"},
        {QStringLiteral("Photo.PNG"), {&a, nullptr}, "photo.png"},
        {QStringLiteral("photo.png"), {&b, nullptr}, "photo2.png"},
        {QStringLiteral("photo.png"), {&c, nullptr}, "photo3.png"},
        {QStringLiteral("photo9.png"), {&a, nullptr}, "photo9.png"},
        {QStringLiteral("photo9.png"), {&d, nullptr}, "photo10.png"},
        {QStringLiteral("My Picture.tiff"), {nullptr, &tiff}, "My0020Picture.jpg"},
        {QStringLiteral("preview.jpg"), {&a, nullptr}, "preview1.jpg"},
        {QStringLiteral("thumbs.png"), {&a, nullptr}, "thumbs1.png"},
        {QStringLiteral("FAVICON.png"), {&c, nullptr}, "FAVICON1.png"},
        {QStringLiteral("thumbs.bmp"), {&d, nullptr}, "thumbs2.png"}, // reserved once its extension is made
        {QStringLiteral("../../x.png"), {&b, nullptr}, "x.png"},
        {QStringLiteral("nodata.png"), {nullptr, nullptr}, ""},
    };
    for (const Case& k : cases)
        EXPECT_EQ(e.AddExportImage(k.name, k.resource, nullptr, true), QString::fromUtf8(k.expected)) << k.name.toStdString();
    EXPECT_EQ(e.Notifications().size(), 1); // the picture without data

    // Media: blob references with ExportMediaBlob, names otherwise.
    const QByteArray m1("one"), m2("two");
    EXPECT_EQ(e.AddExportMedia(QStringLiteral("s.mp3"), &m1), QStringLiteral("s.mp3"));
    EXPECT_EQ(e.AddExportMedia(QStringLiteral("S.mp3"), &m1), QStringLiteral("s.mp3"));
    EXPECT_EQ(e.AddExportMedia(QStringLiteral("s.mp3"), &m2), QStringLiteral("s2.mp3"));
    e.SetExportMediaBlob(true);
    EXPECT_EQ(e.AddExportMedia(QStringLiteral("s.mp3"), &m2), QStringLiteral("blob:2")); // s3.mp3: equal data under another name is not looked for

    // Media take neither the export's own names nor those of pictures (one folder).
    e.SetExportMediaBlob(false);
    const struct {
        const char* Name;
        const char* Expected;
    } media[] = {{"thumbs.png", "thumbs3.png"}, {"Preview.JPG", "Preview2.JPG"}, {".pictova-export", ".pictova-export1"},
                 {"MEDIA.JS", "MEDIA1.JS"},     {"photo.png", "photo4.png"}};
    for (const auto& k : media)
        EXPECT_EQ(e.AddExportMedia(QString::fromUtf8(k.Name), &m1), QString::fromUtf8(k.Expected)) << k.Name;
}

// A picture and a sound named like the export's own files: the page's icon,
// preview picture and manifest stay the export's, and the document's files
// are written under names of their own.
TEST(WebExportRegistries, DocumentFilesNeverReplaceTheExportsOwn)
{
    TResourceFolder res;
    QTemporaryDir out;
    TWebDoc doc;
    const QByteArray picture = PngBytes(40, 30, Qt::red);
    doc.AddPicture(QStringLiteral("P"), picture, QStringLiteral("favicon.png"), QRectF(0, 0, 40, 30));
    doc.AddAudio(QStringLiteral("A"), QByteArray("ID3 sound"), QStringLiteral("preview.jpg"), QRectF(50, 0, 40, 30));
    TKRVWebExporter e(&doc.canvas);
    e.SetResourceFolder(res.Root());
    ASSERT_TRUE(e.SaveToFile(out.filePath(QStringLiteral("show.html")))) << e.Notifications().join('\n').toStdString();
    EXPECT_EQ(ReadFile(out.filePath(QStringLiteral("show/favicon.png"))), ReadFile(res.Path(QStringLiteral("Icons/favicon.png"))));
    EXPECT_EQ(ReadFile(out.filePath(QStringLiteral("show/favicon1.png"))), picture);
    EXPECT_TRUE(ReadFile(out.filePath(QStringLiteral("show/preview.jpg"))).startsWith("\xFF\xD8"));
    EXPECT_EQ(ReadFile(out.filePath(QStringLiteral("show/preview1.jpg"))), QByteArray("ID3 sound"));
}

TEST(WebExportRegistries, LargeBitmapsAreWrittenSmallerAndTheDocumentKeepsItsOwn)
{
    TWebDoc doc;
    doc.canvas.SetSize(1000, 500);
    doc.canvas.Config().MaxImageSize = 1;
    TKRVWebExporter e(&doc.canvas);
    QBuffer page;
    page.open(QIODevice::WriteOnly);
    e.SaveToStream(page); // takes the document's limit; no skin needed for this
    TBitmap wide(4000, 1000), tall(1000, 2000);
    e.AddExportImage(QStringLiteral("wide.png"), {nullptr, &wide}, nullptr, true);
    e.AddExportImage(QStringLiteral("tall.png"), {nullptr, &tall}, nullptr, true);
    TWebStreamList list;
    ASSERT_TRUE(e.WriteExportImages(QStringLiteral("/images"), &list));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(QImage::fromData(list[0].Data).size(), QSize(1000, 250));
    EXPECT_EQ(QImage::fromData(list[1].Data).size(), QSize(250, 500));
    EXPECT_EQ(list[2].Name, QStringLiteral("/images/preview.jpg"));
    EXPECT_EQ(wide.Width(), 4000);
}
