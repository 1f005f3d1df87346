// Hostile document texts through every field that reaches the player page
// (the title, the description and meta tags, slide titles in the thumbnails
// strip, link titles and targets, classes, data attributes,
// rich text, picture and sound names): the page written with the program's
// skin, in a folder and as one file,, parses (html5lib) without text turned
// into markup, and the title and meta tags read back as the text itself.
#include "HostileText.h"
#include "WebExportFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace WebExportTest;

namespace {

QJsonObject Check(const QString& page)
{
    QString output;
    const int code = RunPython({TestsDir() + QStringLiteral("/hostile_check.py"), page}, output);
    EXPECT_EQ(code, 0) << output.toStdString();
    return QJsonDocument::fromJson(output.toUtf8()).object();
}

} // namespace

TEST(WebExportHostileText, EveryFieldStaysTextOnThePage)
{
    TResourceFolder res;
    for (const QString& hostile : HostileTexts()) {
        SCOPED_TRACE(hostile.toStdString());
        TWebDoc doc(2);
        auto& c = doc.canvas.Config();
        c.MetaTitle = hostile;
        c.MetaDescription = hostile;
        c.MetaPublisher = hostile;
        c.MetaTwitterName = hostile;
        c.MetaURL = QStringLiteral("https://example.test/") + hostile + QStringLiteral("/show.html");
        doc.slide[0]->SetFrameTitle(hostile);
        doc.slide[1]->SetFrameNotes(hostile);

        TKRVShape* box = doc.AddRect(QStringLiteral("Box"), QRectF(10, 10, 100, 50));
        box->SetHref(QStringLiteral("https://example.test/?q=") + hostile);
        box->SetHrefTarget(hostile);
        box->SetHrefTitle(hostile);
        box->SetHtmlClasses(QStringLiteral("own ") + hostile);
        box->DataAttributes() << (QStringLiteral("note=") + hostile);
        TKRVShape* light = doc.AddRect(QStringLiteral("Light"), QRectF(10, 100, 100, 50));
        light->SetHref(hostile);
        light->SetHrefTarget(QStringLiteral("_lightbox"));
        light->SetHrefTitle(hostile);
        auto* text = doc.Add<TKRVText>(QStringLiteral("Words"), QRectF(200, 10, 400, 200));
        text->SetHTML(QStringLiteral("<body><p>%1</p><p><a href=\"%1\">%1</a></p></body>")
                          .arg(hostile.toHtmlEscaped()));
        doc.AddPicture(QStringLiteral("Shot"), PngBytes(8, 8, Qt::green), hostile + QStringLiteral(".png"),
                       QRectF(10, 200, 40, 40));
        // A shape filled with a picture: the fill picture's name reaches the page's pattern.
        TKRVShape* filled = doc.AddRect(QStringLiteral("Filled"), QRectF(60, 200, 40, 40));
        filled->LoadFillBitmapFromData(PngBytes(8, 8, Qt::red), hostile + QStringLiteral(".png"));
        filled->SetFillType(TFillType::Bitmap);

        QTemporaryDir folder;
        const QString pages[] = {folder.filePath(QStringLiteral("show.html")), folder.filePath(QStringLiteral("one.html"))};
        for (int single = 0; single < 2; ++single) {
            SCOPED_TRACE(single ? "one file" : "folder");
            TKRVWebExporter e(&doc.canvas);
            e.SetResourceFolder(res.Root());
            ASSERT_TRUE(single ? e.SaveToSingleFile(pages[single]) : e.SaveToFile(pages[single]))
                << e.Notifications().join('\n').toStdString();
            const QJsonObject r = Check(pages[single]);
            EXPECT_TRUE(r.value(QStringLiteral("errors")).toArray().isEmpty())
                << QJsonDocument(r.value(QStringLiteral("errors")).toArray()).toJson().toStdString();
            EXPECT_EQ(r.value(QStringLiteral("injected")).toInt(-1), 0);
            const QString shown = MarkupVisible(hostile);
            EXPECT_EQ(r.value(QStringLiteral("title")).toString().simplified(), shown);
            const QJsonObject meta = r.value(QStringLiteral("meta")).toObject();
            for (const char* name : {"description", "og:title", "og:description", "og:site_name", "og:image:alt",
                                     "twitter:title", "twitter:description", "twitter:creator"})
                EXPECT_EQ(meta.value(QLatin1String(name)).toString().simplified(), shown) << name;
            const QJsonObject titles = r.value(QStringLiteral("titles")).toObject();
            EXPECT_EQ(titles.value(QStringLiteral("Box")).toString().simplified(), shown);
            EXPECT_EQ(titles.value(QStringLiteral("ztothumb0")).toString().simplified(), shown)
                << QJsonDocument(titles).toJson().toStdString();
            // The rich text shows a replacement character where a control
            // character stood; everything else reads as typed.
            const QString words = r.value(QStringLiteral("texts"))
                                      .toObject()
                                      .value(QStringLiteral("Words"))
                                      .toString()
                                      .remove(QChar(0xFFFD));
            EXPECT_TRUE(words.startsWith(shown)) << words.toStdString();
        }
    }
}
