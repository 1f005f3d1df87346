// The three layouts: what lands where, the images folder's manifest (never
// deleting what no export wrote), names from documents kept inside the
// images folder, state per export, the document's settings untouched, and
// one thumbnails strip whatever the slide count.
#include "WebExportFixture.h"

#include "model/KRVWebFrame.h"

using namespace WebExportTest;

namespace {

// Runs the exporter in its three layouts, as a stream list, a page with folders and a single file,
// and compares the complete set of names written, so that a surplus file fails a test just as a
// missing one does. Names reduces a stream list to its names in order, while the tests on disk
// list a temporary folder. Several tests reuse one exporter for successive calls, which shows that
// nothing of an earlier export leaks into the next. The last tests leave the layouts and check the
// thumbnails strip and the limits of variable replacement.
QStringList Names(const TWebStreamList& list)
{
    QStringList names;
    for (const TWebStream& s : list)
        names.append(s.Name);
    return names;
}

// The order counts: the stream list is compared entry by entry with this sequence. The folder test
// sorts its list first and needs only the names.
const QStringList BaseScripts{QStringLiteral("zentro.js"),  QStringLiteral("ztooader.js"),
                              QStringLiteral("zentroAni.js"), QStringLiteral("zentroCss.js"),
                              QStringLiteral("zentroEase.js"), QStringLiteral("zentroTime.js")};

} // namespace

// Pictures come first, then the page, the scripts and the favicon. The comparison is exact, so a
// change in the writing order fails here even if the files are the same.
TEST(WebExportLayouts, StreamListHoldsTheFilesInOrderAndEachExportOnlyItsOwn)
{
    TResourceFolder res;
    TWebDoc doc;
    TKRVImage* p = doc.AddPicture(QStringLiteral("P"), PngBytes(40, 30, Qt::red), QStringLiteral("shot.png"),
                                  QRectF(0, 0, 40, 30));
    TKRVWebExporter e(&doc.canvas);
    e.SetResourceFolder(res.Root());
    TWebStreamList list;
    ASSERT_TRUE(e.SaveToStreamlist(list)) << e.Notifications().join('\n').toStdString();
    QStringList expected{QStringLiteral("/images/thumbs.png"), QStringLiteral("/images/shot.png"),
                         QStringLiteral("/images/preview.jpg"), QStringLiteral("index.html")};
    for (const QString& s : BaseScripts)
        expected.append(QStringLiteral("/js/") + s);
    expected.append(QStringLiteral("/images/favicon.png"));
    EXPECT_EQ(Names(list), expected);
    // Entry 1 is shot.png by the order checked above. Its bytes equal the stored picture data, so
    // the file is passed on without being encoded again.
    EXPECT_EQ(list[1].Data, *p->ImageData());

    // A second export on the same exporter lists only what its page uses.
    delete p;
    TWebStreamList second;
    ASSERT_TRUE(e.SaveToStreamlist(second));
    EXPECT_FALSE(Names(second).contains(QStringLiteral("/images/shot.png")));
    // One entry fewer means that only the picture went: thumbs.png and preview.jpg are made from
    // the slides and stay.
    EXPECT_EQ(Names(second).size(), expected.size() - 1);
}

TEST(WebExportLayouts, FolderLayoutWritesPagePicturesScriptsAndIcons)
{
    TResourceFolder res;
    QTemporaryDir out;
    TWebDoc doc;
    doc.AddPicture(QStringLiteral("P"), PngBytes(40, 30, Qt::red), QStringLiteral("shot.png"), QRectF(0, 0, 40, 30));
    TKRVWebExporter e(&doc.canvas);
    e.SetResourceFolder(res.Root());
    ASSERT_TRUE(e.SaveToFile(out.filePath(QStringLiteral("show.html")))) << e.Notifications().join('\n').toStdString();
    // The images folder takes the page's name without its extension, show for show.html, while js
    // and favicon.ico lie beside the page. The manifest is a dot file and shows up because
    // FilesBelow lists hidden files too.
    QStringList expected{QStringLiteral("favicon.ico"), QStringLiteral("show.html"),
                         QStringLiteral("show/.pictova-export"), QStringLiteral("show/favicon.png"),
                         QStringLiteral("show/preview.jpg"), QStringLiteral("show/shot.png"),
                         QStringLiteral("show/thumbs.png")};
    for (const QString& s : BaseScripts)
        expected.append(QStringLiteral("js/") + s);
    // FilesBelow returns its paths sorted, so the expected list has to be sorted the same way.
    expected.sort();
    EXPECT_EQ(FilesBelow(out.path()), expected);
    const QString page = QString::fromUtf8(ReadFile(out.filePath(QStringLiteral("show.html"))));
    EXPECT_TRUE(page.contains(QLatin1String("<img src=\"./show/shot.png\"")));

    // Without a favicon.png the export answers false.
    QFile::remove(res.Path(QStringLiteral("Icons/favicon.png")));
    EXPECT_FALSE(e.SaveToFile(out.filePath(QStringLiteral("show.html"))));
}

// One missing script is enough to refuse all three layouts. The output folder starts empty, so a
// page or picture written before the check would be found there.
TEST(WebExportLayouts, WithoutThePlayerScriptsNothingIsWritten)
{
    TResourceFolder res;
    QFile::remove(res.Path(QStringLiteral("Scripts/zentroEase.js")));
    QTemporaryDir out;
    TWebDoc doc;
    TKRVWebExporter e(&doc.canvas);
    e.SetResourceFolder(res.Root());
    EXPECT_FALSE(e.SaveToFile(out.filePath(QStringLiteral("show.html"))));
    EXPECT_FALSE(e.SaveToSingleFile(out.filePath(QStringLiteral("one.html"))));
    TWebStreamList list;
    EXPECT_FALSE(e.SaveToStreamlist(list));
    EXPECT_TRUE(FilesBelow(out.path()).isEmpty());
    EXPECT_TRUE(e.Notifications().join('\n').contains(QLatin1String("zentroEase.js")));
}

TEST(WebExportLayouts, UserFilesSurviveEveryExport)
{
    TResourceFolder res;
    QTemporaryDir home;
    TWebDoc doc;
    TKRVWebExporter e(&doc.canvas);
    e.SetResourceFolder(res.Root());
    // A page "Documents.html" beside the user's own "Documents" folder.
    QDir(home.path()).mkpath(QStringLiteral("Documents"));
    WriteFileSafely(home.filePath(QStringLiteral("Documents/letter.odt")), QByteArray("mine"));
    // The folder Documents would become the images folder of this page, but it holds no manifest
    // of an export. The export has to refuse before it writes anything, the page included.
    EXPECT_FALSE(e.SaveToFile(home.filePath(QStringLiteral("Documents.html"))));
    EXPECT_EQ(ReadFile(home.filePath(QStringLiteral("Documents/letter.odt"))), QByteArray("mine"));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("Documents.html"))));
    EXPECT_TRUE(e.Notifications().join('\n').contains(QLatin1String("no export wrote")));

    // A file added between two exports stays; the export's own files are replaced.
    ASSERT_TRUE(e.SaveToFile(home.filePath(QStringLiteral("show.html"))));
    WriteFileSafely(home.filePath(QStringLiteral("show/notes.txt")), QByteArray("keep"));
    doc.AddPicture(QStringLiteral("P"), PngBytes(4, 4, Qt::blue), QStringLiteral("a.png"), QRectF(0, 0, 4, 4));
    // This export in the middle is what enters a.png in the manifest. The next one no longer uses
    // the picture and may delete it for that reason, whereas notes.txt was never entered and
    // stays.
    ASSERT_TRUE(e.SaveToFile(home.filePath(QStringLiteral("show.html"))));
    delete doc.canvas.FindComponent(QStringLiteral("P"));
    ASSERT_TRUE(e.SaveToFile(home.filePath(QStringLiteral("show.html"))));
    EXPECT_EQ(ReadFile(home.filePath(QStringLiteral("show/notes.txt"))), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("show/a.png"))));
}

// Without an extension to drop, the images folder would need the very name of the page file. It
// gets a suffix instead: show goes with show_files, and .html, which has nothing before its dot,
// with .html_files.
TEST(WebExportLayouts, PageNamesWithoutExtensionGetTheirOwnFolder)
{
    TResourceFolder res;
    QTemporaryDir out;
    TWebDoc doc;
    TKRVWebExporter e(&doc.canvas);
    e.SetResourceFolder(res.Root());
    for (const char* name : {"show", ".html"}) {
        ASSERT_TRUE(e.SaveToFile(out.filePath(QLatin1String(name)))) << name;
        EXPECT_TRUE(QFileInfo(out.filePath(QLatin1String(name))).isFile()) << name;
        EXPECT_TRUE(QFileInfo(out.filePath(QLatin1String(name) + QStringLiteral("_files/preview.jpg"))).isFile()) << name;
    }
}

TEST(WebExportLayouts, DocumentNamesLandInsideTheImagesFolder)
{
    TResourceFolder res;
    QTemporaryDir out;
    TWebDoc doc;
    int i = 0;
    // The comma makes the increment part of the loop's one statement. Each picture has its own
    // width and colour, so the two without a usable name, ".." and the empty one, are different
    // data and need picture.png and picture2.png.
    for (const char* name : {"../../x.png", "/abs/y.png", "..", ""})
        doc.AddPicture(QStringLiteral("P%1").arg(i), PngBytes(4 + i, 4, QColor(i * 40, 0, 0)), QLatin1String(name),
                       QRectF(0, 0, 4, 4)),
            ++i;
    // The backslash counts as a separator on every platform, which leaves b.mp3. The bytes need
    // not be real audio, as only the name is tested.
    doc.AddAudio(QStringLiteral("A"), QByteArray("ID3-not-really-mp3"), QStringLiteral("a\\b.mp3"), QRectF(0, 0, 40, 40));
    TKRVWebExporter e(&doc.canvas);
    e.SetResourceFolder(res.Root());
    // The page lies one level down so that an escape can be seen: from sub/show, ../../x.png would
    // land directly in the output folder, outside sub/.
    ASSERT_TRUE(e.SaveToFile(out.filePath(QStringLiteral("sub/show.html")))) << e.Notifications().join('\n').toStdString();
    for (const QString& f : FilesBelow(out.path()))
        EXPECT_TRUE(f.startsWith(QLatin1String("sub/"))) << f.toStdString();
    const QStringList inside = FilesBelow(out.filePath(QStringLiteral("sub/show")));
    for (const char* name : {"x.png", "y.png", "picture.png", "picture2.png", "b.mp3"})
        EXPECT_TRUE(inside.contains(QLatin1String(name))) << name << " in " << inside.join(' ').toStdString();
}

TEST(WebExportLayouts, MediaFileUrlEncodesEverySegmentAsPythonQuoteDoes)
{
    TResourceFolder res;
    QTemporaryDir out;
    TWebDoc doc;
    doc.AddPicture(QStringLiteral("P"), PngBytes(4, 4, Qt::red), QStringLiteral("a b&c'ü+%.png"), QRectF(0, 0, 4, 4));
    TKRVWebExporter e(&doc.canvas);
    e.SetResourceFolder(res.Root());
    ASSERT_TRUE(e.SaveToFile(out.filePath(QStringLiteral("my show#1.html"))));
    const QString page = QString::fromUtf8(ReadFile(out.filePath(QStringLiteral("my show#1.html"))));
    QString python;
    // Two steps lie between the document's name and the link. The file name first has its space
    // and ü replaced by their four hex digits, 0020 and 00FC, while & ' + % stay; then each path
    // segment is percent-encoded by itself, so the # of the folder becomes %23 and cannot start a
    // fragment.
    ASSERT_EQ(RunPython({QStringLiteral("-c"),
                         QStringLiteral("import urllib.parse as u; print('./' + u.quote('my show#1', safe='') + '/' + "
                                        "u.quote('a0020b&c\\'00FC+%.png', safe=''))")},
                        python),
              0)
        << python.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("src=\"%1\"").arg(python.trimmed().replace(QLatin1Char('&'), QLatin1String("&amp;")))))
        << python.toStdString();
}

TEST(WebExportLayouts, SingleFileCarriesScriptsAndMediaAndLeavesSettingsAlone)
{
    TResourceFolder res;
    QTemporaryDir out;
    TWebDoc doc;
    doc.AddAudio(QStringLiteral("A"), QByteArray("sound bytes"), QStringLiteral("s.mp3"), QRectF(0, 0, 40, 40));
    doc.AddPicture(QStringLiteral("P"), PngBytes(40, 30, Qt::red), QStringLiteral("shot.png"), QRectF(0, 0, 40, 30));
    doc.canvas.Config().StartWith = TStartFrameType::AllObjects;
    // Read before the export instead of assumed, so the comparison at the end holds whatever the
    // default is.
    const int quality = doc.canvas.Config().JPEGQuality;
    TKRVWebExporter e(&doc.canvas);
    e.SetResourceFolder(res.Root());
    ASSERT_TRUE(e.SaveToSingleFile(out.filePath(QStringLiteral("one.html")))) << e.Notifications().join('\n').toStdString();
    const QString page = QString::fromUtf8(ReadFile(out.filePath(QStringLiteral("one.html"))));
    EXPECT_TRUE(page.contains(QLatin1String("var zentroMediaFiles = [\"data:audio/mpeg;base64,c291bmQgYnl0ZXM=\"];")));
    // The list of media has to be defined before the player code that follows it in the page.
    EXPECT_LT(page.indexOf(QLatin1String("zentroMediaFiles")), page.indexOf(QLatin1String("function initZentro")));
    EXPECT_FALSE(page.contains(QLatin1String("<script src=")));
    EXPECT_FALSE(page.contains(QLatin1String("Stub of the player"))); // comment blocks left out
    // The sound is referred to by number: 0 is the only entry of the media list above.
    EXPECT_TRUE(page.contains(QLatin1String("data-source=\"blob:0\"")));
    EXPECT_TRUE(page.contains(QLatin1String("<link rel=\"icon\" type=\"image/png\" href=\"data:image/png;base64,")));
    // The file data of a picture keeps its type; no preview or thumbs file.
    EXPECT_TRUE(page.contains(QLatin1String("src=\"./one/shot.png\"")));
    // Only the picture remains a file of its own; sound, scripts and favicon are inside the page.
    // The folder still gets a manifest, so a later export can tell which files are its own.
    EXPECT_EQ(FilesBelow(out.path()),
              (QStringList{QStringLiteral("one.html"), QStringLiteral("one/.pictova-export"), QStringLiteral("one/shot.png")}));
    EXPECT_EQ(doc.canvas.Config().StartWith, TStartFrameType::AllObjects);
    EXPECT_EQ(doc.canvas.Config().JPEGQuality, quality);
    // The switches held for that call only.
    TWebStreamList list;
    ASSERT_TRUE(e.SaveToStreamlist(list));
    EXPECT_TRUE(Names(list).contains(QStringLiteral("/images/shot.png")));
    EXPECT_TRUE(Names(list).contains(QStringLiteral("/images/s.mp3")));
}

TEST(WebExportLayouts, ManySlidesGiveOneStrip)
{
    TWebDoc doc(130);
    TKRVWebExporter e(&doc.canvas);
    const QImage strip = QImage::fromData(e.ThumbnailStrip(), "PNG");
    // A slot is 50 high and as wide as the canvas ratio asks: 50 * 800 / 600 = 66.7, rounded to
    // 67.
    EXPECT_EQ(strip.size(), QSize(130 * 67, 50));
    // Past 65,535 pixels every slot narrows alike.
    TWebDoc many(100);
    // Only the canvas is widened, the slides keep their 800 by 600, so the slot width follows the
    // canvas. It would be 50 * 8000 / 600 = 667, and 100 slots would take 66,700 pixels; 65,535 /
    // 100 gives the 655 expected below.
    many.canvas.SetSize(8000, 600);
    TKRVWebExporter wide(&many.canvas);
    const QImage narrow = QImage::fromData(wide.ThumbnailStrip(), "PNG");
    EXPECT_EQ(narrow.size(), QSize(100 * 655, 50));
}

TEST(WebExportLayouts, ReplaceVariablesKeepsEscapesAndStopsGrowing)
{
    TWebDoc doc;
    auto* t = doc.Add<TKRVText>(QStringLiteral("T"), QRectF(0, 0, 100, 40));
    t->SetHTML(QStringLiteral("<body><p>A &amp; &lt;%CITY%&gt; &lt;%NONE%&gt;</p></body>"));
    TKRVWebExporter e(&doc.canvas);
    // The name is matched without regard to case: city fills CITY. NONE has no value and is
    // expected to lose its markers and leave its bare name.
    e.ExportVariables() << QStringLiteral("city=Köln");
    e.ReplaceVariables();
    EXPECT_TRUE(t->HTML().contains(QStringLiteral("A &amp; Köln NONE"))) << t->HTML().toStdString();

    // A value holding itself eight times would grow without bound.
    t->SetHTML(QStringLiteral("<body><p>&lt;%X%&gt;</p></body>"));
    // Each of the eight y becomes a reference followed by y, so every expansion brings eight new
    // references and over 100,000 characters.
    e.ExportVariables() = QStringList{QStringLiteral("X=") + QString(8, QLatin1Char('y')).replace(QLatin1String("y"), QLatin1String("<%X%>y"))
                                      + QString(100000, QLatin1Char('z'))};
    TKRVWebExporter::TVariableExpansion expansion = e.StartVariableExpansion();
    const QString grown = e.ReplaceTextVariables(t->HTML(), 0, expansion);
    EXPECT_TRUE(expansion.TooLong);
    // Stopping must leave a usable text: within the limit, with the references still open written
    // in escaped form, and with the closing tags that follow the variable intact.
    EXPECT_LE(grown.size(), TKRVWebExporter::MaxVariableText);
    EXPECT_TRUE(grown.contains(QLatin1String("&lt;%X%&gt;")));
    EXPECT_TRUE(grown.endsWith(QLatin1String("</p></body>")));
}

// Four levels of thirty references each ask for 30^4 look-ups that give
// almost nothing: the work stops at the budget, the rest stays as it is and
// the export says so. Openings without an end are passed over in one scan.
TEST(WebExportLayouts, ReplaceVariablesStopsAtItsBudgetOfReferences)
{
    TWebDoc doc;
    auto* t = doc.Add<TKRVText>(QStringLiteral("T"), QRectF(0, 0, 100, 40));
    t->SetHTML(QStringLiteral("<body><p>&lt;%V1%&gt;|&lt;%V1%&gt;</p></body>"));
    TKRVWebExporter e(&doc.canvas);
    for (int level = 1; level <= 4; ++level) {
        QString value = QStringLiteral("v");
        // Here arg replaces only the %1, so level 1 yields <%V2%>; the other percent signs belong
        // to the reference.
        for (int k = 0; k < 30; ++k)
            value += QStringLiteral("<%V%1%>").arg(level + 1);
        e.ExportVariables() << QStringLiteral("V%1=").arg(level) + value;
    }
    // Defined but empty, so the deepest look-ups add nothing to the text. Left undefined, each
    // would leave its name, as NONE does in the test before.
    e.ExportVariables() << QStringLiteral("V5=");
    e.ReplaceVariables();
    const QString html = t->HTML();
    // Expansion goes depth first: V1, V2, V3 and V4 each put down their v before the first V5 is
    // reached, hence four in a row.
    EXPECT_TRUE(html.startsWith(QLatin1String("<body><p>vvvv"))) << html.left(200).toStdString();
    // The first V1 alone asks for 1 + 30 + 900 + 27,000 + 810,000 references, far beyond the
    // budget of 100,000, so the second V1 is never expanded and stays as typed.
    EXPECT_TRUE(html.contains(QLatin1String("&lt;%V1%&gt;</p></body>"))) << html.right(200).toStdString();
    EXPECT_TRUE(e.Notifications().join('\n').contains(QLatin1String("more than 100000 references")))
        << e.Notifications().join('\n').toStdString();

    // A million characters of openings: searching to the end of the text again for each of the
    // 200,000 would take quadratic time.
    t->SetHTML(QStringLiteral("<body><p>") + QStringLiteral("&lt;%").repeated(200000) + QStringLiteral("</p></body>"));
    e.ExportVariables() = QStringList{QStringLiteral("A=1")};
    TKRVWebExporter::TVariableExpansion expansion = e.StartVariableExpansion();
    EXPECT_EQ(e.ReplaceTextVariables(t->HTML(), 0, expansion), t->HTML());
    // Openings without an end are no references and must not use up the budget.
    EXPECT_FALSE(expansion.Stopped());
}
