// A document with every object kind, written in the three layouts and read
// as the outside world reads it: html5lib parses every page, a link crawler
// resolves every reference to a written file and finds no other, PIL opens
// every picture; then the folder page and the single page play in headless
// chromium with the stub player.
#include "WebExportFixture.h"

#include "../browser/BrowserHarness.h"
#include "model/KRVCalloutShape.h"
#include "model/KRVCurvedText.h"
#include "model/KRVCursor.h"
#include "model/KRVGroup.h"
#include "model/KRVLine.h"
#include "model/KRVSpotlight.h"
#include "model/KRVStepCallout.h"
#include "model/KRVSvgImage.h"
#include "model/KRVWebFrame.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace WebExportTest;

namespace {

// Every kind on the first slide; the names in document order.
QStringList BuildEveryKind(TWebDoc& doc)
{
    // The returned names are compared, in order, with the items read back from each page. An
    // object added here needs its name at the matching place in the list at the end.
    TKRVShape* box = doc.AddRect(QStringLiteral("Box"), QRectF(10, 20, 100, 50));
    box->SetHref(QStringLiteral("#+"));
    TKRVShape* out = doc.AddRect(QStringLiteral("Out"), QRectF(150, 20, 60, 40), 0xFF00AA00);
    out->SetHref(QStringLiteral("https://example.test/it's?a=1&b=2"));
    out->SetHrefTarget(QStringLiteral("_blank"));
    auto* text = doc.Add<TKRVText>(QStringLiteral("Txt"), QRectF(10, 100, 200, 80));
    // The two surplus end tags would close elements of the page around this text if they were
    // copied as they are, and the objects after it would land outside their slide.
    text->SetHTML(QStringLiteral("<body><p>A &amp; B</p></div></div><p>after</p></body>"));
    // The blank in the file name makes the test cover names that the export has to change: the
    // written file and the reference to it must still agree.
    doc.AddPicture(QStringLiteral("Pic"), PngBytes(120, 80, Qt::red), QStringLiteral("my pic.png"), QRectF(250, 20, 120, 80));
    auto* line = doc.Add<TKRVLine>(QStringLiteral("Ln"), QRectF(10, 200, 200, 20));
    line->Stroke().SetKind(TBrushKind::Solid);
    line->Stroke().SetThickness(2);
    line->SetEndCap(TKRVLine::TLineCap::lcArrow);
    doc.Add<TKRVCalloutShape>(QStringLiteral("Call"), QRectF(250, 150, 100, 60));
    doc.Add<TKRVStepCallout>(QStringLiteral("Step"), QRectF(400, 150, 45, 45));
    auto* spot = doc.Add<TKRVSpotlight>(QStringLiteral("Spot"), QRectF(0, 0, 800, 600));
    spot->SetOpacity(0.3f);
    auto* web = doc.Add<TKRVWebFrame>(QStringLiteral("Web"), QRectF(400, 300, 320, 180));
    // These loads use EXPECT because an ASSERT returns without a value, which does not compile in
    // a function that returns a list.
    EXPECT_TRUE(web->LoadFromData(PngBytes(64, 36, Qt::darkGreen), QStringLiteral("poster.png")));
    // The bounds are set again after loading, so the frame is 320 by 180 whatever loading does to
    // its size. The vector image and the cursor below follow the same order.
    web->SetBoundsRect(QRectF(400, 300, 320, 180));
    web->SetHtmlClasses(QStringLiteral("playbutton"));
    auto* svg = doc.Add<TKRVSvgImage>(QStringLiteral("Vec"), QRectF(10, 300, 100, 50));
    EXPECT_TRUE(svg->LoadFromData("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 5\" width=\"10\" height=\"5\">"
                                  "<rect width=\"10\" height=\"5\" fill=\"#0000ff\"/></svg>",
                                  QStringLiteral("vec.svg")));
    svg->SetBoundsRect(QRectF(10, 300, 100, 50));
    // The bytes need not be real audio for the file and its references to be checked. The
    // backslash in the name tests that it is not taken over as a path separator.
    doc.AddAudio(QStringLiteral("Snd"), QByteArray("not really sound"), QStringLiteral("a\\b.mp3"), QRectF(150, 300, 64, 64));
    auto* group = doc.Add<TKRVGroup>(QStringLiteral("Grp"), QRectF(500, 20, 100, 100));
    doc.AddRect(QStringLiteral("Inner"), QRectF(0, 0, 50, 50), 0xFF888888, group);
    auto* curved = doc.Add<TKRVCurvedText>(QStringLiteral("Curve"), QRectF(300, 450, 200, 60));
    curved->SetHTML(QStringLiteral("<body><p>curved</p></body>"));
    auto* cursor = doc.Add<TKRVCursor>(QStringLiteral("Mouse"), QRectF(600, 400, 32, 32));
    EXPECT_TRUE(cursor->LoadFromData(PngBytes(32, 32, Qt::black), QStringLiteral("cursor.png")));
    cursor->SetBoundsRect(QRectF(600, 400, 32, 32));
    // A group's child comes right after the group, so Inner stands between Grp and Curve. The
    // slides are items as well: Slide1 comes before its objects and Slide2 last, with nothing on
    // it.
    return {QStringLiteral("Slide1"), QStringLiteral("Box"),  QStringLiteral("Out"),  QStringLiteral("Txt"),
            QStringLiteral("Pic"),    QStringLiteral("Ln"),   QStringLiteral("Call"), QStringLiteral("Step"),
            QStringLiteral("Spot"),   QStringLiteral("Web"),  QStringLiteral("Vec"),  QStringLiteral("Snd"),
            QStringLiteral("Grp"),    QStringLiteral("Inner"), QStringLiteral("Curve"), QStringLiteral("Mouse"),
            QStringLiteral("Slide2")};
}

void WriteStreams(const TWebStreamList& list, const QString& root)
{
    for (const TWebStream& s : list) {
        // Stream names may start with a slash, as /images/preview.jpg does. QDir::filePath returns
        // an absolute path unchanged, so with the slash kept the file would go to the root of the
        // disk and not below the given folder.
        const QString path = QDir(root).filePath(s.Name.startsWith(QLatin1Char('/')) ? s.Name.mid(1) : s.Name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // A failed ASSERT leaves this function but not the test that called it; the caller goes on
        // with the files written so far.
        ASSERT_TRUE(WriteFileSafely(path, s.Data)) << path.toStdString();
    }
}

} // namespace

TEST(WebExportRealWorld, EveryKindInEveryLayoutReadsCleanAndPlays)
{
    TResourceFolder res;
    TWebDoc doc;
    const QStringList ids = BuildEveryKind(doc);
    // The folders are deleted when these objects go out of scope. They are declared before the
    // servers that read from them, so they outlive them.
    QTemporaryDir folder, single, streams;
    // Each layout gets its own exporter, so picture names and notifications of one export cannot
    // show up in the next. Only this first one asks for embedded SVG; the other two keep their
    // default.
    TKRVWebExporter e(&doc.canvas);
    e.SetResourceFolder(res.Root());
    e.SetEmbedSVG(true);
    ASSERT_TRUE(e.SaveToFile(folder.filePath(QStringLiteral("show.html")))) << e.Notifications().join('\n').toStdString();
    TKRVWebExporter e2(&doc.canvas);
    e2.SetResourceFolder(res.Root());
    ASSERT_TRUE(e2.SaveToSingleFile(single.filePath(QStringLiteral("one.html")))) << e2.Notifications().join('\n').toStdString();
    TKRVWebExporter e3(&doc.canvas);
    e3.SetResourceFolder(res.Root());
    TWebStreamList list;
    ASSERT_TRUE(e3.SaveToStreamlist(list)) << e3.Notifications().join('\n').toStdString();
    WriteStreams(list, streams.path());

    QString output;
    // The script takes pairs of folder and page name and prints one line of JSON for each page,
    // hence the three lines expected below.
    ASSERT_EQ(RunPython({TestsDir() + QStringLiteral("/webexport_check.py"), folder.path(), QStringLiteral("show.html"),
                         single.path(), QStringLiteral("one.html"), streams.path(), QStringLiteral("index.html")},
                        output),
              0)
        << output.toStdString();
    const QStringList lines = output.trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << output.toStdString();
    for (const QString& line : lines) {
        // A line that is not valid JSON gives an empty object, for which the checks for empty
        // lists would pass. The comparison of the items is what fails then.
        const QJsonObject r = QJsonDocument::fromJson(line.toUtf8()).object();
        const std::string page = r.value(QStringLiteral("page")).toString().toStdString();
        EXPECT_TRUE(r.value(QStringLiteral("errors")).toArray().isEmpty()) << page << line.toStdString();
        QStringList items;
        for (const QJsonValue& v : r.value(QStringLiteral("items")).toArray())
            items.append(v.toString());
        EXPECT_EQ(items, ids) << page;
        EXPECT_TRUE(r.value(QStringLiteral("missing")).toArray().isEmpty()) << page << line.toStdString();
        EXPECT_TRUE(r.value(QStringLiteral("unreferenced")).toArray().isEmpty()) << page << line.toStdString();
        const QJsonObject pictures = r.value(QStringLiteral("pictures")).toObject();
        // The thumbnails lie side by side in one picture: 800 by 600 at a height of 50 is 66.7
        // wide, rounded to 67, and two slides make 134 by 50. The preview has the full canvas
        // size. A page whose list has neither name is not checked here.
        for (const QString& key : pictures.keys())
            if (key.endsWith(QLatin1String("thumbs.png")))
                EXPECT_EQ(pictures.value(key).toArray(), (QJsonArray{QStringLiteral("PNG"), 2 * 67, 50})) << page;
            else if (key.endsWith(QLatin1String("preview.jpg")))
                EXPECT_EQ(pictures.value(key).toArray(), (QJsonArray{QStringLiteral("JPEG"), 800, 600})) << page;
    }

    // The folder page and the single page in headless chromium.
    BrowserHarness::THttpServer server(folder.path());
    // Port 0 means that the server did not start; its error text says why.
    ASSERT_NE(server.Port(), 0) << server.Error().toStdString();
    BrowserHarness::THttpServer singleServer(single.path());
    ASSERT_NE(singleServer.Port(), 0) << singleServer.Error().toStdString();
    QJsonObject result;
    QString error;
    ASSERT_TRUE(BrowserHarness::RunNodeDriver(QStringLiteral("web-export.js"),
                                              {server.Url(QStringLiteral("show.html")), singleServer.Url(QStringLiteral("one.html"))},
                                              result, error))
        << error.toStdString();
    // The report holds what went wrong in the browser, the results hold what the driver read from
    // the pages. A missing key reads as an empty list, so the three report checks say little
    // alone; the values after them show that the pages really ran.
    const QJsonObject report = result.value(QStringLiteral("report")).toObject();
    const QJsonObject r = result.value(QStringLiteral("results")).toObject();
    EXPECT_TRUE(report.value(QStringLiteral("pageErrors")).toArray().isEmpty()) << QJsonDocument(report).toJson().toStdString();
    EXPECT_TRUE(report.value(QStringLiteral("consoleErrors")).toArray().isEmpty()) << QJsonDocument(report).toJson().toStdString();
    EXPECT_TRUE(report.value(QStringLiteral("failed")).toArray().isEmpty()) << QJsonDocument(report).toJson().toStdString();
    // The start call passes four arguments, in the form initZentro(true,false,false,0.35). The
    // single page must do the same, which the last check covers.
    EXPECT_EQ(r.value(QStringLiteral("initArgs")).toInt(), 4);
    EXPECT_EQ(r.value(QStringLiteral("afterBox")).toString(), QStringLiteral("next"));
    // The browser has undone both the markup and the script escaping here, so the address must
    // equal the one set on the shape, quote and ampersand included.
    EXPECT_EQ(r.value(QStringLiteral("opened")).toArray(),
              (QJsonArray{QStringLiteral("https://example.test/it's?a=1&b=2"), QStringLiteral("_blank")}));
    EXPECT_EQ(r.value(QStringLiteral("boxPixel")).toString(), QStringLiteral("0,0,255"));
    EXPECT_EQ(r.value(QStringLiteral("singleMedia")).toInt(), 1);
    EXPECT_EQ(r.value(QStringLiteral("singleInitArgs")).toInt(), 4);
}
