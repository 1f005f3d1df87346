// The help window: the navigation filter, history timing, contexts, a
// missing help file, and our own help file.
#include "EventWaits.h"
#include "ShellTestSupport.h"
#include "shell/HelpReader.h"
#include "shell/HelpWindow.h"
#include "shell/Helpers.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>

namespace {

// The help file the build zipped beside the test programs.
QString BuiltHelpFile()
{
    // Resolved from the folder of the test program, not the working directory, so the tests may be
    // started from anywhere. It needs the application object to exist first.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/pictova/Pictova.qdoc");
}

// A help file of two pages linking to each other, zipped with Info-ZIP.
struct HelpFixture {
    // The destructor body runs before the members go, so the help is closed while its files and
    // the prompts still exist.
    QTemporaryDir dir;
    TScriptedPrompts prompts;
    // The opener reaches this list through the captured this pointer, so a fixture has to stay
    // where it was built.
    QList<QUrl> opened;
    HelpFixture()
    {
        // The local QFile closes, and so flushes, when the lambda returns. The pages are therefore
        // complete on disk before zip reads them.
        auto write = [&](const char* name, const QByteArray& text) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text);
        };
        write("index.html", "<h1>Start</h1><p><a href=\"two.html\">two</a> <a href=\"#end\">end</a></p><a name=\"end\"></a>");
        write("two.html", "<h1>Two</h1>");
        // Only two.html carries a context, 42. The tests use 42 to reach the page "Two"; 0 and
        // unknown numbers end on "Start".
        write("sitemap.xml", "<urlset xmlns:qd=\"http://help.pictova.invalid/schema/\">"
                             "<url><loc>index.html</loc><priority>1</priority></url>"
                             "<url><loc>two.html</loc><priority>0.5</priority><qd:quipdoc context=\"42\"/></url></urlset>");
        QProcess zip;
        // Running zip inside the folder stores the bare file names, so the pages sit at the root
        // of the archive where the sitemap addresses expect them.
        zip.setWorkingDirectory(dir.path());
        zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("t.qdoc"), QStringLiteral("index.html"),
                                          QStringLiteral("two.html"), QStringLiteral("sitemap.xml")});
        EXPECT_TRUE(zip.waitForFinished(20000));
        SetHelpFilePath(dir.filePath(QStringLiteral("t.qdoc")));
        SetHelpServices(nullptr, &prompts);
        // Recording the address and returning true reports success without starting a real browser
        // or mail program.
        SetUrlOpenerForTests([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    ~HelpFixture()
    {
        // Closing comes first, while the help file, the prompts and the opener are still
        // registered. The resets after it keep pointers to this fixture from reaching the next
        // test.
        HelpCommand(QStringLiteral("CLOSE"), 0);
        SetHelpFilePath(QString());
        SetHelpServices(nullptr, nullptr);
        SetUrlOpenerForTests(nullptr);
    }
};

// The heading is the first block of each page, so the first line of the plain text tells which
// page is loaded. An empty document gives an empty string.
QString Title(TFrmHelp* window) { return window->Browser()->document()->toPlainText().section(QLatin1Char('\n'), 0, 0); }

} // namespace

TEST(HelpWindow, NavigationFilter)
{
    HelpFixture f;
    TFrmHelp* window = ShowHelpWindow(0);
    // File names are appended to this path directly, so it has to end with a slash, unlike
    // TempFolder(), which the other tests join with one.
    const QString folder = HelpReader()->LocalPath();
    struct Case {
        QUrl url;
        bool loads;
    };
    // The file really exists, so its refusal below comes from where it lies and not from a failed
    // read.
    QFile outside(f.dir.filePath(QStringLiteral("outside.html")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    // The "../" case begins with the help folder's own path, so a plain prefix comparison would
    // accept it; the path has to be normalised before it is judged.
    const Case cases[] = {
        {QUrl::fromLocalFile(folder + QStringLiteral("two.html")), true},
        {QUrl(QStringLiteral("#end")), true},
        {QUrl::fromLocalFile(folder + QStringLiteral("../") + QFileInfo(outside).fileName()), false},
        {QUrl::fromLocalFile(outside.fileName()), false},
        {QUrl(QStringLiteral("https://example.org/")), false},
        {QUrl(QStringLiteral("mailto:a@example.org")), false},
        {QUrl(QStringLiteral("javascript:void window.open('x')")), false},
        {QUrl(QStringLiteral("data:text/html,<p>x</p>")), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(window->HandleNavigation(c.url), c.loads) << c.url.toString().toStdString();
    // Of the eight cases two load and two reach the opener. The other four, two local files plus
    // the javascript and data addresses, are dropped without either.
    EXPECT_EQ(f.opened.size(), 2); // the web and the mail address went outside
    // Pictures and style sheets only from inside the folder.
    EXPECT_FALSE(window->Browser()->loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(outside.fileName())).isValid());
    // A page inside the folder still yields data, which shows that the refusal above is not a
    // blanket one.
    EXPECT_TRUE(window->Browser()->loadResource(QTextDocument::HtmlResource, QUrl::fromLocalFile(folder + QStringLiteral("two.html"))).isValid());
}

TEST(HelpWindow, HistoryButtonsFollowAfterHalfASecond)
{
    HelpFixture f;
    TFrmHelp* window = ShowHelpWindow(0);
    EXPECT_EQ(Title(window), QStringLiteral("Start"));
    EXPECT_FALSE(window->BackAction()->isEnabled());
    // Clicking the link to the second page.
    Q_EMIT window->Browser()->anchorClicked(QUrl(QStringLiteral("two.html")));
    // The signal calls its slots directly, so the new page is already loaded when the emit
    // returns.
    EXPECT_EQ(Title(window), QStringLiteral("Two"));
    // The browser's own history changes at once; only the toolbar actions lag behind it. The
    // checks that follow depend on this difference.
    EXPECT_TRUE(window->Browser()->isBackwardAvailable());
    EXPECT_FALSE(window->BackAction()->isEnabled()) << "enabled at once";
    // qWait keeps the event loop running, so a timer that was set too short would fire here and be
    // noticed.
    QTest::qWait(300);
    EXPECT_FALSE(window->BackAction()->isEnabled()) << "enabled before 500 ms";
    ASSERT_TRUE(WaitFor([&] { return window->BackAction()->isEnabled(); })) << "window->BackAction()->isEnabled()";
    EXPECT_FALSE(window->ForwardAction()->isEnabled());
    // A negative step goes back one page. That leaves a newer page in the history, so Forward is
    // enabled next, again after the delay.
    window->btnNavigationClick(-1);
    EXPECT_EQ(Title(window), QStringLiteral("Start"));
    ASSERT_TRUE(WaitFor([&] { return window->ForwardAction()->isEnabled(); })) << "window->ForwardAction()->isEnabled()";
    // An external link leaves the window on its topic.
    Q_EMIT window->Browser()->anchorClicked(QUrl(QStringLiteral("https://example.org/")));
    EXPECT_EQ(Title(window), QStringLiteral("Start"));
    // One entry, the external link: the earlier click on two.html was handled in the window and
    // never reached the opener.
    EXPECT_EQ(f.opened.size(), 1);
}

TEST(HelpWindow, ContextsOpenTwiceExtractsOnceAndMissingFile)
{
    HelpFixture f;
    TFrmHelp* window = ShowHelpWindow(42);
    EXPECT_EQ(Title(window), QStringLiteral("Two"));
    // 4711 is not in the sitemap, so the window falls back to the start page instead of staying on
    // "Two".
    window->ShowContext(4711);
    EXPECT_EQ(Title(window), QStringLiteral("Start"));
    const QString folder = HelpReader()->TempFolder();
    HelpCommand(QStringLiteral("SHOW"), 42);
    // SHOW replaces the window, so the old pointer serves for comparison only and must not be
    // dereferenced from here on.
    EXPECT_NE(FrmHelp(), window);
    EXPECT_EQ(HelpReader()->TempFolder(), folder);
    EXPECT_EQ(Title(FrmHelp()), QStringLiteral("Two"));

    // As just checked, SHOW over an open window keeps the extracted help. Closing first makes the
    // next SHOW start from the new path.
    HelpCommand(QStringLiteral("CLOSE"), 0);
    SetHelpFilePath(f.dir.filePath(QStringLiteral("missing.qdoc")));
    HelpCommand(QStringLiteral("SHOW"), 0);
    ASSERT_NE(FrmHelp(), nullptr);
    // An ASSERT, because first() on the next line needs a non-empty list.
    ASSERT_EQ(f.prompts.messages.size(), 1);
    EXPECT_TRUE(f.prompts.messages.first().contains(QStringLiteral("missing.qdoc")));
    EXPECT_TRUE(FrmHelp()->Browser()->document()->isEmpty());

    // A help file that is refused opens the window empty too.
    HelpCommand(QStringLiteral("CLOSE"), 0);
    QFile bad(f.dir.filePath(QStringLiteral("bad.qdoc")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a zip");
    bad.close();
    SetHelpFilePath(bad.fileName());
    HelpCommand(QStringLiteral("SHOW"), 0);
    // One message for each help file that failed: the missing one, then this one.
    EXPECT_EQ(f.prompts.messages.size(), 2);
    // The reader object exists even after a failed open, so callers have to ask IsOpen() and not
    // just test the pointer.
    EXPECT_FALSE(HelpReader()->IsOpen());
}

// The lookup climbs from the widget through its parents and the nearest context wins: leaf first
// gets 390 from form, then 391 once inner has its own. With none on the way up the result is 0.
TEST(HelpWindow, FocusedWidgetGivesTheContext)
{
    QWidget form;
    SetHelpContext(&form, 390);
    auto* inner = new QWidget(&form);
    auto* leaf = new QWidget(inner);
    EXPECT_EQ(HelpContextOf(leaf), 390);
    SetHelpContext(inner, 391);
    EXPECT_EQ(HelpContextOf(leaf), 391);
    QWidget other;
    EXPECT_EQ(HelpContextOf(&other), 0);
}

TEST(HelpWindow, OurHelpFile)
{
    // Every context the program uses resolves, every page loads, every link
    // and picture inside it resolves (anchors included).
    TQuipdoc reader;
    ASSERT_TRUE(reader.OpenZipFile(BuiltHelpFile()));
    // This is the folder the built file was extracted to, so the checks below see what is shipped
    // in the archive.
    const QString kHelpSource = reader.TempFolder();
    QStringList shown;
    reader.OnShowHelp = [&](TQuipdoc&, const QString& url) { shown << url; };
    EXPECT_EQ(reader.DefaultPage(), QStringLiteral("index.html"));
    for (int context : {60, 90, 130, 300, 320, 390, 391, 392, 393, 481, 482, 820, 920, 940, 950, 960})
        EXPECT_TRUE(reader.ShowHelpContext(context)) << context;
    // A reference from a folder: the file exists and, with a fragment, the
    // page names that anchor.
    auto resolves = [](const QString& folder, const QString& reference) {
        // For "a.html#top" this takes "a.html", and the anchor below becomes "top". A reference
        // without a fragment gives an empty anchor and needs only the file.
        const QString path = folder + QLatin1Char('/') + reference.section(QLatin1Char('#'), 0, 0);
        if (!QFileInfo(path).isFile())
            return false;
        const QString anchor = reference.section(QLatin1Char('#'), 1);
        if (anchor.isEmpty())
            return true;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QString html = QString::fromUtf8(file.readAll());
        // A plain text search: the anchor may sit on any element, but its attribute must be
        // written in lower case with double quotes.
        return html.contains(QStringLiteral("name=\"%1\"").arg(anchor)) ||
               html.contains(QStringLiteral("id=\"%1\"").arg(anchor));
    };
    QDirIterator pages(kHelpSource, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    const QRegularExpression reference(QStringLiteral("(href|src)=\"([^\"]*)\""));
    while (pages.hasNext()) {
        const QString page = pages.next();
        // Links are relative to the page that holds them, so pages in subfolders are resolved from
        // their own folder and not from the root.
        const QString folder = QFileInfo(page).absolutePath();
        ++count;
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        EXPECT_FALSE(html.contains(QStringLiteral("<script"), Qt::CaseInsensitive)) << page.toStdString();
        QTextBrowser browser;
        browser.setSource(QUrl::fromLocalFile(page));
        EXPECT_FALSE(browser.document()->isEmpty()) << page.toStdString();
        for (auto it = reference.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            QString target = match.captured(2);
            // A link within the page has no file part. Putting the page's name in front, "#top" in
            // a.html becoming "a.html#top", lets resolves() look for the anchor in that same page.
            if (target.startsWith(QLatin1Char('#')))
                target = QFileInfo(page).fileName() + target;
            // A colon would mean a scheme such as https or mailto, so the help may hold relative
            // links only.
            EXPECT_FALSE(target.contains(QLatin1Char(':'))) << target.toStdString();
            EXPECT_TRUE(resolves(folder, target)) << page.toStdString() << " -> " << target.toStdString();
            if (match.captured(1) == QLatin1String("src"))
                EXPECT_FALSE(QImage(folder + QLatin1Char('/') + target).isNull()) << target.toStdString();
        }
    }
    // Without a lower bound the loop would pass unnoticed if the iterator found no pages.
    EXPECT_GE(count, 17);
    for (int t = 0; t < reader.TopicCount(); ++t)
        EXPECT_TRUE(resolves(kHelpSource, reader.TopicAddress(t))) << reader.TopicAddress(t).toStdString();
}

// The help says what the program does with a dropped file: the main window
// opens it as a new document (DocumentTabs.DropsOnTheTabAreaOpenAcceptedFiles);
// nothing dropped is inserted into the open picture.
TEST(HelpWindow, OurHelpSaysADroppedFileOpensAsANewDocument)
{
    TQuipdoc reader;
    ASSERT_TRUE(reader.OpenZipFile(BuiltHelpFile()));
    QFile page(reader.TempFolder() + QStringLiteral("/inserting.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // Collapsing white space lets the phrases match even where the HTML source breaks a line
    // inside them. Tags stay in the text, so markup within a phrase would break the match.
    const QString text = QString::fromUtf8(page.readAll()).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("dropped onto the window opens as a new document"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("drop picture files onto the canvas"))) << text.toStdString();
}

TEST(HelpWindow, F1InTheMainWindowShowsTheFocusedPartsTopic)
{
    // Declared before the window fixture and so destroyed after it: the help services outlive the
    // main window.
    HelpFixture f;
    TWindowFixture fixture;
    TfrmMAIN& w = fixture.Shown(800, 600);
    // The document tabs' topic is 42 in this help; 320 is unknown to it, so
    // map the tools pane to 42 for the test.
    QWidget* pane = w.centralWidget();
    SetHelpContext(pane, 42);
    auto* focus = new QWidget(pane);
    focus->setFocusPolicy(Qt::StrongFocus);
    focus->show();
    w.activateWindow();
    focus->setFocus();
    // The window system activates a window asynchronously, and the focus counts only in an active
    // window, so the key must wait for it.
    ASSERT_TRUE(WaitFor([&] { return focus->hasFocus(); })) << "focus->hasFocus()";
    // The key goes to the main window, yet the topic comes from the focused child, which finds 42
    // on its parent pane.
    QTest::keyClick(&w, Qt::Key_F1);
    ASSERT_NE(FrmHelp(), nullptr);
    EXPECT_EQ(Title(FrmHelp()), QStringLiteral("Two"));
    // Taken now because closing the main window also ends the help, after which the folder could
    // not be asked for.
    const QString folder = HelpReader()->TempFolder();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The main window takes the help and its folder with it.
    fixture.window.reset();
    EXPECT_EQ(FrmHelp(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(folder));
    SetHelpServices(nullptr, &f.prompts);
}
