// The web frame dialog: the address rules, the dialog driven as a user
// does, loading against a local stand-in of the services (a python3 server
// started by the fixture, whose request log shows what was asked), and a
// frame inserted and opened again through the main window.
#include "../shell/ShellTestSupport.h"

#include "panels/PanelDialogs.h"
#include "panels/dialogs/WebFetch.h"
#include "panels/dialogs/WebFrameAddress.h"
#include "panels/dialogs/WebFrameDialog.h"

#include "shell/ObjectInsertion.h"

#include "editing/KRVSelection.h"
#include "model/KRVWebFrame.h"
#include "platform/ResourceStrings.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>

namespace {

// Encodes a one-coloured picture in memory. Different sizes and colours give different bytes, so a
// test can tell by comparing bytes which picture was delivered.
QByteArray Jpeg(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Has no return value because ASSERT_TRUE leaves the function with a plain return. The file is
// closed, and with that written out, when it goes out of scope.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Answers the file question with a path set by the test, so no file chooser opens.
class TFilePrompts : public TScriptedPrompts {
public:
    QString file;
    QString AskOpenFile(QWidget*, const QString&, const QString&, const QString&) override { return file; }
};

// The stand-in server on a free port; the endpoints point at it while it runs.
struct TServer {
    QTemporaryDir dir;
    QProcess process;
    QString base;
    // Two distinct pictures: a test that expects alt shows that the poster came from another
    // address than the usual one. The width of 320 is also what the inserted frame is later
    // expected to have.
    QByteArray poster = Jpeg(320, 180, Qt::red);
    QByteArray alt = Jpeg(200, 100, Qt::blue);
    // This and the timeout are copied when the members are initialised, before the constructor's
    // body replaces the shared endpoints. The destructor puts both back.
    TWebFrameEndpoints saved = WebFrameEndpoints();
    int savedTimeout = TWebFetch::TimeoutMs();

    TServer()
    {
        // The pictures are written before the server starts, so they are in place whenever it is
        // asked for them.
        WriteFile(dir.filePath(QStringLiteral("poster.jpg")), poster);
        WriteFile(dir.filePath(QStringLiteral("alt.jpg")), alt);
        process.setProgram(QStringLiteral("python3"));
        process.setArguments({QStringLiteral(PICTOVA_PANELS_TESTS "/webframe_server.py"), dir.path(), LogFile()});
        process.start();
        EXPECT_TRUE(process.waitForStarted(10000)) << "python3 did not start";
        // The server reports its port as the first line of its output. The loop waits for that
        // line in steps of 100 ms and gives up after 20 seconds, or at once when the process has
        // ended.
        QDeadlineTimer deadline(20000);
        while (!process.canReadLine() && !deadline.hasExpired() && process.state() == QProcess::Running)
            process.waitForReadyRead(100);
        // An empty or unreadable line converts to 0, so the check for a port above 0 also catches
        // a server that printed nothing usable.
        const int port = process.readLine().trimmed().toInt();
        EXPECT_GT(port, 0) << "the stand-in server did not start: " << process.readAllStandardError().toStdString();
        base = QStringLiteral("http://127.0.0.1:%1").arg(port);
        // All three endpoints lead to the same server, which tells the services apart by the path
        // of the request.
        WebFrameEndpoints() = {base, base, base};
    }
    ~TServer()
    {
        // The endpoints and the timeout are shared by the whole process, so they are restored even
        // if a test left early through a failed ASSERT.
        WebFrameEndpoints() = saved;
        TWebFetch::TimeoutMs() = savedTimeout;
        process.kill();
        // Waits for the end of the process before the members are destroyed; the folder with the
        // log is removed after the process object, since it is declared first.
        process.waitForFinished(5000);
    }
    // Called from the constructor too, which works because it needs nothing but dir, the first
    // member.
    QString LogFile() const { return dir.filePath(QStringLiteral("requests.log")); }
    QStringList Log() const
    {
        QFile file(LogFile());
        // A log that does not exist counts as no requests. That is the state after ClearLog until
        // something is asked for.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Decoded, so that the lines do not depend on which characters are escaped.
        QStringList lines;
        // Splitting at line ends leaves an empty piece after the last line, which is skipped so
        // that the list compares equal to the expected requests.
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                lines << QUrl::fromPercentEncoding(line);
        return lines;
    }
    void ClearLog() const { QFile::remove(LogFile()); }
};

// The dialog receives the settings and prompts when it is constructed, so these have to be
// declared before it.
struct TDialogFixture {
    TUserdata settings;
    TFilePrompts prompts;
    TFrmInsertWebframe dialog{settings, prompts};
    // Without a view the dialog stands alone and starts empty. With a view, the frame selected in
    // it supplies the values.
    void Open(TWebContent kind, TfrmVIEW* view = nullptr)
    {
        dialog.Init(view, kind);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    // Types an address and leaves the field, as a user does.
    void TypeUrl(const QString& url)
    {
        // The old text is selected first, so that typing replaces it. Moving the focus to the
        // title is what makes the dialog rewrite the address, and the pending events are handled
        // before the caller reads the result.
        dialog.Url()->setFocus();
        dialog.Url()->selectAll();
        QTest::keyClicks(dialog.Url(), url);
        dialog.Title()->setFocus();
        QApplication::processEvents();
    }
};

} // namespace

TEST(WebFrameAddress, VideoIdsStartTimesAndEmbedAddresses)
{
    using K = TWebContent;
    // An empty id means that the address names no video of that kind, and 0 seconds means no start
    // time.
    struct TCase {
        K kind;
        const char* url;
        const char* id;
        int seconds;
    };
    // The parameter's name may be in either letter case, so "T=12" gives 12, but its value has to
    // be a plain number: "1m30s" gives 0 for YouTube. Ids with dots or slashes are refused, also
    // when the dots are written as %2e. For Vimeo, a number of 21 digits is refused as well. The
    // last two rows give valid video addresses to kinds that have no ids.
    const TCase cases[] = {
        {K::Youtube, "https://youtu.be/ABC?t=30", "ABC", 30},
        {K::Youtube, "https://www.youtube.com/embed/XyZ?autoplay=1&start=90", "XyZ", 90},
        {K::Youtube, "https://www.youtube.com/watch?feature=share&v=AbC_d-9&T=12", "AbC_d-9", 12},
        {K::Youtube, "https://www.youtube.com/live/Live1?si=x", "Live1", 0},
        {K::Youtube, "https://www.youtube.com/watch?v=q&t=1m30s", "q", 0},
        {K::Youtube, "https://www.youtube.com/watch?v=../x", "", 0},
        {K::Youtube, "https://youtu.be/a/b", "", 0},
        {K::Youtube, "https://youtu.be/%2e%2e", "", 0},
        {K::Youtube, "https://example.com/video", "", 0},
        {K::Vimeo, "https://vimeo.com/video/123456?h=x", "123456", 0},
        {K::Vimeo, "https://vimeo.com/123456#t=45s", "123456", 45},
        {K::Vimeo, "https://player.vimeo.com/video/42?autoplay=1&#t=45s", "42", 45},
        {K::Vimeo, "https://vimeo.com/../x", "", 0},
        {K::Vimeo, "https://vimeo.com/123456789012345678901", "", 0},
        {K::Zentro, "https://youtu.be/ABC?t=30", "", 0},
        {K::Custom, "https://vimeo.com/1", "", 0},
    };
    for (const TCase& c : cases) {
        const QString url = QString::fromLatin1(c.url);
        EXPECT_EQ(ExtractID(c.kind, url), QString::fromLatin1(c.id)) << c.url;
        EXPECT_EQ(ExtractTime(c.kind, url), c.seconds) << c.url;
    }
    // The seconds come from the argument and not from the address: "t=30" is in the text, but 0 is
    // passed, so no start appears in the result.
    EXPECT_EQ(EmbedAddress(K::Youtube, QStringLiteral("https://youtu.be/ABC?t=30"), 0),
              QStringLiteral("https://www.youtube.com/embed/ABC?autoplay=1"));
    const QString withStart = QStringLiteral("https://www.youtube.com/embed/XyZ?autoplay=1&start=90");
    // An address that already has the embed form passes through unchanged. The dialog may
    // therefore apply the rule again each time the field is left.
    EXPECT_EQ(EmbedAddress(K::Youtube, withStart, 90), withStart);
    EXPECT_EQ(EmbedAddress(K::Vimeo, QStringLiteral("https://vimeo.com/123456#t=45s"), 45),
              QStringLiteral("https://player.vimeo.com/video/123456?autoplay=1&#t=45s"));
    // Where no id is found, or the kind has none, the text is returned as it was and the seconds
    // are ignored.
    EXPECT_EQ(EmbedAddress(K::Youtube, QStringLiteral("not a video"), 5), QStringLiteral("not a video"));
    EXPECT_EQ(EmbedAddress(K::Custom, QStringLiteral("https://a.b/c"), 5), QStringLiteral("https://a.b/c"));

    // The query is dropped and the page's name without its extension becomes a folder:
    // "demo.html?x=1" leads to "demo/preview.jpg".
    EXPECT_EQ(PresentationPreviewAddress(QStringLiteral("https://h.example/site/demo.html?x=1")),
              QStringLiteral("https://h.example/site/demo/preview.jpg"));
    EXPECT_EQ(PresentationPosterKey(QStringLiteral("https://h.example/site/demo.html?x=1")), QStringLiteral("demo"));
    // With no page name in the address a fixed word takes its place. In the next case the blank
    // and the dollar sign are dropped, so "a b$c" becomes "abc".
    EXPECT_EQ(PresentationPosterKey(QStringLiteral("https://h.example/")), QStringLiteral("presentation"));
    EXPECT_EQ(PresentationPosterKey(QStringLiteral("https://h.example/a b$c.html")), QStringLiteral("abc"));
    // A custom frame keeps the plain file name, while the other kinds put their own prefix before
    // it.
    EXPECT_EQ(PosterName(K::Custom, QStringLiteral("shot"), QStringLiteral(".png")), QStringLiteral("shot.png"));
    EXPECT_EQ(PosterName(K::Youtube, QStringLiteral("shot"), QStringLiteral(".png")),
              QStringLiteral("youtube$postershot.png"));

    // A frame with the embed address and the kind's class reopens as its kind.
    for (K kind : {K::Youtube, K::Vimeo}) {
        // Nothing but the address is set on this frame, so its kind has to be recognised from the
        // address alone.
        TKRVWebFrame frame;
        frame.SetHref(EmbedAddress(kind, kind == K::Youtube ? QStringLiteral("https://youtu.be/Q1")
                                                            : QStringLiteral("https://vimeo.com/7"),
                                   0));
        EXPECT_EQ(int(frame.GetContentType()), int(kind));
    }
}

TEST(WebFrameDialog, AddressFieldButtonsAndTitles)
{
    TDialogFixture f;
    f.Open(TWebContent::Youtube);
    EXPECT_EQ(f.dialog.windowTitle(), ResStr("crInsertWebframe").arg(ResStr("crWebContentYoutube")));
    EXPECT_TRUE(f.dialog.StartTime()->isVisible());
    f.TypeUrl(QStringLiteral("https://youtu.be/ABC?t=30"));
    // The short address is rewritten when the field is left. The typed "t=30" does not appear as a
    // start; the start is taken from the time field, as the step with 0:02:05 shows.
    EXPECT_EQ(f.dialog.Url()->text(), QStringLiteral("https://www.youtube.com/embed/ABC?autoplay=1"));
    EXPECT_TRUE(f.dialog.LoadButton()->isEnabled());
    EXPECT_FALSE(f.dialog.OkButton()->isEnabled()); // no poster yet
    f.TypeUrl(QStringLiteral("https://youtu.be/../x"));
    // "../x" yields no id, so there is nothing to load.
    EXPECT_FALSE(f.dialog.LoadButton()->isEnabled());
    f.TypeUrl(QStringLiteral("https://youtu.be/ABC"));
    f.dialog.StartTime()->setTime(QTime(0, 2, 5));
    // 0:02:05 is 2 * 60 + 5 = 125 seconds. Changing the time rewrites the address at once, without
    // leaving the field.
    EXPECT_EQ(f.dialog.Url()->text(), QStringLiteral("https://www.youtube.com/embed/ABC?autoplay=1&start=125"));

    TDialogFixture custom;
    // A custom frame has no service behind it: there is no start time and nothing to load, and OK
    // stays disabled until a poster is chosen.
    custom.Open(TWebContent::Custom);
    EXPECT_FALSE(custom.dialog.StartTime()->isVisible());
    EXPECT_FALSE(custom.dialog.LoadButton()->isEnabled());
    EXPECT_FALSE(custom.dialog.OkButton()->isEnabled());
    EXPECT_TRUE(custom.dialog.PreviewInfo()->isVisible());
}

TEST(WebFrameDialog, PostersFromAFileOrTheClipboard)
{
    QTemporaryDir dir;
    const QString shot = dir.filePath(QStringLiteral("shot.png"));
    QImage(40, 30, QImage::Format_RGB32).save(shot);
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    // The name and the first bytes look like a PNG, so the refusal has to come from the attempt to
    // decode it.
    WriteFile(broken, "\x89PNG not really");

    TDialogFixture custom;
    custom.Open(TWebContent::Custom);
    custom.prompts.file = shot;
    QTest::mouseClick(custom.dialog.FileButton(), Qt::LeftButton);
    // The poster takes the name of the chosen file, and with a poster present OK becomes available
    // and the hint disappears.
    EXPECT_EQ(custom.dialog.PosterImage(), QStringLiteral("shot.png"));
    EXPECT_TRUE(custom.dialog.OkButton()->isEnabled());
    EXPECT_FALSE(custom.dialog.PreviewInfo()->isVisible());
    EXPECT_EQ(custom.settings.LastPictureFolder(), dir.path());
    // Bytes that do not decode are refused; the poster stays.
    const QByteArray before = custom.dialog.PosterStream();
    custom.prompts.file = broken;
    QTest::mouseClick(custom.dialog.FileButton(), Qt::LeftButton);
    // The value call returns an empty string if there is no message, so a missing one fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(custom.prompts.messages.value(0), ResStr("crOpenFailed").arg(broken));
    EXPECT_EQ(custom.dialog.PosterImage(), QStringLiteral("shot.png"));
    EXPECT_EQ(custom.dialog.PosterStream(), before);

    TDialogFixture video;
    video.Open(TWebContent::Youtube);
    video.prompts.file = shot;
    QTest::mouseClick(video.dialog.FileButton(), Qt::LeftButton);
    // The same file as for the custom frame, now with the prefix of the video kind.
    EXPECT_EQ(video.dialog.PosterImage(), QStringLiteral("youtube$postershot.png"));

    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QGuiApplication::clipboard()->setImage(picture);
    video.dialog.activateWindow();
    QTest::qWait(1);
    video.dialog.hide();
    video.dialog.show(); // the button follows the clipboard when shown or activated
    ASSERT_TRUE(video.dialog.PasteButton()->isEnabled());
    QTest::mouseClick(video.dialog.PasteButton(), Qt::LeftButton);
    // A pasted picture has no file name, so a fixed one follows the prefix.
    EXPECT_EQ(video.dialog.PosterImage(), QStringLiteral("youtube$posterclipboard.jpg"));
    // JPEG data starts with these two bytes, which shows that the picture was encoded as its name
    // says.
    EXPECT_TRUE(video.dialog.PosterStream().startsWith("\xff\xd8"));
    // The clipboard is shared with later tests, which would otherwise find the paste button
    // enabled.
    QGuiApplication::clipboard()->clear();
}

TEST(WebFrameDialog, LoadsTitlesAndPostersFromTheServices)
{
    TServer server;
    ASSERT_FALSE(server.base.isEmpty());
    // An empty list of requests means that the log is not compared for this case, not that no
    // request is expected.
    struct TCase {
        TWebContent kind;
        QString url;
        QString title;      // expected title ("" keeps the old one)
        QByteArray poster;  // expected poster bytes (empty: none)
        QString posterName;
        QStringList requests;
    };
    // A presentation is fetched from its own address and not from a service, so its case has to
    // name the server directly.
    const QString b = server.base;
    // The first case shows the full course: one request for the description of the video, then one
    // for its poster. "AltOnly" and "Redirected" receive the second picture, but the poster's name
    // still follows the id. Cases with an empty poster end without one, and "Nothing" shows that
    // the title is taken even then.
    const QList<TCase> cases = {
        {TWebContent::Youtube, QStringLiteral("https://youtu.be/Good_Id-1"), QStringLiteral("Video Good_Id-1"),
         server.poster, QStringLiteral("youtube$posterGood_Id-1.jpg"),
         {QStringLiteral("GET /oembed?url=https://www.youtube.com/watch?v=Good_Id-1&format=xml"),
          QStringLiteral("GET /vi/Good_Id-1/0.jpg")}},
        {TWebContent::Youtube, QStringLiteral("https://youtu.be/NoThumbUrl"), QStringLiteral("Video NoThumbUrl"),
         server.poster, QStringLiteral("youtube$posterNoThumbUrl.jpg"), {}},
        {TWebContent::Youtube, QStringLiteral("https://youtu.be/AltOnly"), QStringLiteral("Video AltOnly"),
         server.alt, QStringLiteral("youtube$posterAltOnly.jpg"), {}},
        {TWebContent::Youtube, QStringLiteral("https://youtu.be/Nothing"), QStringLiteral("Video Nothing"), {}, {},
         {}},
        {TWebContent::Youtube, QStringLiteral("https://youtu.be/Redirected"), QStringLiteral("Video Redirected"),
         server.alt, QStringLiteral("youtube$posterRedirected.jpg"), {}},
        {TWebContent::Youtube, QStringLiteral("https://youtu.be/FileThumb"), QString(), {}, {}, {}},
        {TWebContent::Youtube, QStringLiteral("https://youtu.be/ToFile"), QString(), {}, {}, {}},
        {TWebContent::Youtube, QStringLiteral("https://youtu.be/Loop"), QString(), {}, {}, {}},
        {TWebContent::Youtube, QStringLiteral("https://youtu.be/Big"), QString(), {}, {}, {}},
        {TWebContent::Youtube, QStringLiteral("https://youtu.be/HtmlPoster"), QString(), {}, {}, {}},
        {TWebContent::Youtube, QStringLiteral("https://youtu.be/Page404"), QString(), {}, {}, {}},
        {TWebContent::Vimeo, QStringLiteral("https://vimeo.com/123456"), QStringLiteral("Vimeo 123456"),
         server.poster, QStringLiteral("vimeo$poster123456.jpg"),
         {QStringLiteral("GET /api/v2/video/123456.xml"), QStringLiteral("GET /thumb/poster.jpg")}},
        {TWebContent::Zentro, b + QStringLiteral("/site/demo.html?x=1"), QString(), server.poster,
         QStringLiteral("zentrofile$posterdemo.jpg"), {QStringLiteral("GET /site/demo/preview.jpg")}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        // The log is emptied so that it holds the requests of this case alone; the dialog is new
        // for each case as well, so no title or poster carries over.
        server.ClearLog();
        TDialogFixture f;
        f.Open(c.kind);
        f.TypeUrl(c.url);
        ASSERT_TRUE(f.dialog.LoadButton()->isEnabled());
        // The checks follow directly, because the click returns after the loading is finished.
        QTest::mouseClick(f.dialog.LoadButton(), Qt::LeftButton);
        // A poster that cannot be had is no error for the user: the cases without one also have to
        // pass with no message.
        EXPECT_TRUE(f.prompts.messages.isEmpty()) << f.prompts.messages.join(QLatin1Char('|')).toStdString();
        if (!c.title.isEmpty()) {
            EXPECT_EQ(f.dialog.Title()->text(), c.title);
        }
        EXPECT_EQ(f.dialog.PosterStream(), c.poster);
        EXPECT_EQ(f.dialog.PosterImage(), c.posterName);
        // OK and the hint are opposites here: one depends on a poster being there, the other on
        // its absence.
        EXPECT_EQ(f.dialog.OkButton()->isEnabled(), !c.poster.isEmpty());
        EXPECT_EQ(f.dialog.PreviewInfo()->isVisible(), c.poster.isEmpty());
        const QStringList log = server.Log();
        if (!c.requests.isEmpty()) {
            // Compares the order too: the description has to be asked for before the poster.
            EXPECT_EQ(log, c.requests);
        }
        // Redirect loops stop; nothing but the server was asked for.
        EXPECT_LE(log.size(), 8);
        for (const QString& line : log)
            EXPECT_FALSE(line.contains(QLatin1String("hostname"))) << line.toStdString();
    }
}

TEST(WebFrameDialog, ReportsServiceErrorsAndTimeoutsAndKeepsItsValues)
{
    TServer server;
    ASSERT_FALSE(server.base.isEmpty());
    TDialogFixture f;
    f.Open(TWebContent::Youtube);
    f.TypeUrl(QStringLiteral("https://youtu.be/Good_Id-1"));
    QTest::mouseClick(f.dialog.LoadButton(), Qt::LeftButton);
    // The rest of the test checks that failures leave the loaded values alone, so there has to be
    // something loaded first.
    ASSERT_FALSE(f.dialog.PosterStream().isEmpty());
    const QByteArray poster = f.dialog.PosterStream();

    f.TypeUrl(QStringLiteral("https://youtu.be/MISSING"));
    // Read after the field was left, so it holds the embed form; that address, and not the typed
    // one, is expected in the message.
    const QString typed = f.dialog.Url()->text();
    QTest::mouseClick(f.dialog.LoadButton(), Qt::LeftButton);
    EXPECT_EQ(f.prompts.messages.value(0), ResStr("crCannotLoad404").arg(404).arg(typed));
    EXPECT_TRUE(f.prompts.messages.value(0).contains(QLatin1String("404")));
    // After the failure the title and the poster are still those of the video loaded before.
    EXPECT_EQ(f.dialog.Title()->text(), QStringLiteral("Video Good_Id-1"));
    EXPECT_EQ(f.dialog.PosterStream(), poster);

    f.prompts.messages.clear();
    f.TypeUrl(QStringLiteral("https://youtu.be/NOTXML"));
    QTest::mouseClick(f.dialog.LoadButton(), Qt::LeftButton);
    // Compares the beginning alone, as details of the failure may follow.
    EXPECT_TRUE(f.prompts.messages.value(0).startsWith(ResStr("crCannotLoadOembed")));
    EXPECT_EQ(f.dialog.PosterStream(), poster);

    // Shortened just for the slow answer, so the loads before it had the normal time. The server
    // fixture restores the value.
    TWebFetch::TimeoutMs() = 1000;
    f.prompts.messages.clear();
    f.TypeUrl(QStringLiteral("https://youtu.be/SLOW"));
    QTest::mouseClick(f.dialog.LoadButton(), Qt::LeftButton);
    EXPECT_TRUE(f.prompts.messages.value(0).startsWith(ResStr("crCannotLoadOembed")));
    EXPECT_EQ(f.dialog.PosterStream(), poster);
    // The dialog and its Load button have to be usable again after the timeout, so that the user
    // can try once more.
    EXPECT_TRUE(f.dialog.isEnabled());
    EXPECT_TRUE(f.dialog.LoadButton()->isEnabled());

    // A presentation at a file address is reported, not requested.
    server.ClearLog();
    TDialogFixture z;
    z.Open(TWebContent::Zentro);
    z.TypeUrl(QStringLiteral("file:///etc/demo.html"));
    QTest::mouseClick(z.dialog.LoadButton(), Qt::LeftButton);
    EXPECT_TRUE(z.prompts.messages.value(0).startsWith(ResStr("crCannotLoadOembed")));
    // The message names the derived address of the preview picture, not the address that was
    // typed.
    EXPECT_TRUE(z.prompts.messages.value(0).contains(QLatin1String("file:///etc/demo/preview.jpg")));
    EXPECT_TRUE(server.Log().isEmpty());
}

TEST(WebFrameDialog, InsertedFromTheMoreMenuAndOpenedAgainAsItsKind)
{
    TServer server;
    ASSERT_FALSE(server.base.isEmpty());
    TWindowFixture fx;
    // Gives the main window the real dialogs in place of the fixture's own, before the window is
    // shown.
    fx.services.dialogs = std::make_unique<TPanelDialogs>();
    TfrmMAIN& w = fx.Shown(1000, 700);
    TKRVObject* slide = nullptr;
    TfrmVIEW* view = TWindowFixture::NewEmptyDocument(w, slide);
    ASSERT_TRUE(view);
    QAction* youtube = w.findChild<QAction*>(QStringLiteral("popInsertMoreWebframeYoutube"));
    ASSERT_TRUE(youtube);
    EXPECT_TRUE(youtube->isEnabled());

    // The dialog, once it is up: an address, Load, OK.
    QStringList titles;
    // Queues the answer to a modal dialog, so it has to be called before the action that opens the
    // dialog. The address is captured by value, because the timer fires after this call has
    // returned. With an empty address the dialog is confirmed as it opened.
    auto answer = [&](const QString& url) {
        QTimer::singleShot(0, [&titles, url] {
            auto* d = qobject_cast<TFrmInsertWebframe*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            titles << d->windowTitle();
            if (!url.isEmpty()) {
                // Setting the text does not move the focus, so the steps that leaving the field
                // and pressing Load would cause are called directly.
                d->Url()->setText(url);
                d->UrlLeft();
                d->LoadClicked();
            }
            QTest::mouseClick(d->OkButton(), Qt::LeftButton);
        });
    };
    // The "&t=5" follows the id without a question mark. The id ends at the ampersand, and the
    // resulting address has no start time.
    answer(QStringLiteral("https://youtu.be/Good_Id-1&t=5"));
    youtube->trigger();
    // The inserted frame is the sole selected object, which is how the test gets hold of it.
    ASSERT_EQ(view->Selector()->ObjectCount(), 1);
    auto* frame = dynamic_cast<TKRVWebFrame*>(view->Selector()->Objects().front());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Href(), QStringLiteral("https://www.youtube.com/embed/Good_Id-1?autoplay=1"));
    EXPECT_EQ(frame->HrefTitle(), QStringLiteral("Video Good_Id-1"));
    // A new video frame has the play button switched on, so its class stands beside that of the
    // kind.
    EXPECT_EQ(frame->HtmlClasses(), QStringLiteral("youtube playbutton"));
    EXPECT_EQ(frame->ImageName(), QStringLiteral("youtube$posterGood_Id-1.jpg"));
    EXPECT_EQ(frame->GetContentType(), TKRVWebFrame::TContentType::Youtube);
    // The width of the poster that the server delivered, 320 by 180.
    EXPECT_EQ(frame->Width(), 320);

    answer(QString());
    // Opens the same frame again and confirms without a change. The second title has to be the one
    // for editing, and the address has to come out as it went in.
    w.Insertion().EditWebFrame(frame);
    EXPECT_EQ(titles.value(1), ResStr("crEditWebframe").arg(ResStr("crWebContentYoutube")));
    EXPECT_EQ(frame->Href(), QStringLiteral("https://www.youtube.com/embed/Good_Id-1?autoplay=1"));
    // Marks the document as unchanged before the fixture is destroyed.
    view->SetAnyChanges(false);
}

TEST(WebFrameDialog, OpensAnExistingFrameWithItsStartTimeAndPlayButton)
{
    TWindowFixture fx;
    TfrmMAIN& w = fx.Shown(800, 600);
    TKRVObject* slide = nullptr;
    TfrmVIEW* view = TWindowFixture::NewEmptyDocument(w, slide);
    ASSERT_TRUE(view);
    auto* frame = new TKRVWebFrame(view->CNV());
    frame->SetParent(slide);
    frame->SetName(QStringLiteral("Video1"));
    frame->SetHref(QStringLiteral("https://www.youtube.com/embed/XyZ?autoplay=1&start=90"));
    // Written with capitals, while the dialog itself writes "playbutton"; the box has to be
    // checked all the same.
    frame->SetHtmlClasses(QStringLiteral("youtube PlayButton"));
    // The dialog is given the view and not the frame, so it finds the frame through the selection.
    view->Selector()->AddOrRemoveObject(frame, false);
    TDialogFixture f;
    f.Open(TWebContent::Youtube, view);
    // "start=90" becomes one minute and thirty seconds in the time field.
    EXPECT_EQ(f.dialog.StartTime()->time(), QTime(0, 1, 30));
    EXPECT_TRUE(f.dialog.PlayButton()->isChecked());
    f.dialog.UrlLeft();
    // Leaving the field builds the address anew from the id and the time field, and the start of
    // 90 survives that round trip.
    EXPECT_EQ(f.dialog.Url()->text(), QStringLiteral("https://www.youtube.com/embed/XyZ?autoplay=1&start=90"));

    // The same frame is still selected, so changing it is enough for the second dialog to open
    // with the new values.
    frame->SetHref(QStringLiteral("https://vimeo.com/123456#t=45s"));
    frame->SetHtmlClasses(QStringLiteral("vimeo"));
    TDialogFixture v;
    v.Open(TWebContent::Vimeo, view);
    // For Vimeo the time stands in the fragment, "#t=45s", and not in the query.
    EXPECT_EQ(v.dialog.StartTime()->time(), QTime(0, 0, 45));
    EXPECT_FALSE(v.dialog.PlayButton()->isChecked());
    v.dialog.UrlLeft();
    // Leaving the field turns the page address into the player's form, with the time kept in the
    // fragment.
    EXPECT_EQ(v.dialog.Url()->text(), QStringLiteral("https://player.vimeo.com/video/123456?autoplay=1&#t=45s"));
    view->SetAnyChanges(false);
}
