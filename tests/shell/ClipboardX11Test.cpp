// The clipboard between programs: xclip, a program of its own, reads what
// Pictova copies and offers what Pictova pastes through Qt's xcb
// clipboard, and a second Pictova process copies what this one pastes. Run
// in the offscreen test run, the test starts this program again under a
// virtual X server (RunUnderXvfb), where the inner tests below run.
#include "EventWaits.h"
#include "ClipboardTestSupport.h"
#include "CommandsSupport.h"
#include "XclipOffer.h"
#include "XvfbRun.h"

#include "shell/Clipboard.h"
#include "shell/ClipboardFormats.h"

#include "files/KRVReader.h"
#include "files/KRVWriter.h"
#include "model/KRVCanvas.h"
#include "model/KRVImage.h"
#include "model/KRVText.h"

#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

using namespace ClipboardFormats;

namespace {

bool ClipboardHas(const QString& type)
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime && mime->hasFormat(type);
}

// xclip serves the data in the background until another owner takes the
// clipboard; answers once this process sees exactly that offer.
void XclipOffer(const char* type, const QByteArray& data)
{
    QString error;
    ASSERT_TRUE(OfferWithXclip(QString::fromLatin1(type), data, error)) << type << ": " << error.toStdString();
}

// What xclip reads of a type; this process answers meanwhile.
QByteArray XclipRead(const char* type)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                          QString::fromLatin1(type), QStringLiteral("-o")});
    EXPECT_TRUE(xclip.waitForStarted(10000)) << "xclip did not start";
    EXPECT_TRUE(WaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000));
    return xclip.readAllStandardOutput();
}

template <class T> std::vector<T*> SlideObjectsOf(TKRVObject* slide)
{
    std::vector<T*> out;
    for (TControl* c : slide->Controls())
        if (auto* o = dynamic_cast<T*>(c))
            out.push_back(o);
    return out;
}

struct X11Fixture : TCommandsFixture {
    ~X11Fixture()
    {
        // Taking the clipboard back ends any xclip still serving.
        QGuiApplication::clipboard()->clear();
    }
    void Paste()
    {
        view->setFocus();
        Run("actPaste");
    }
};

} // namespace

TEST(ClipboardX11, BetweenProgramsUnderXvfb)
{
    // The tests below run only there (their names keep them out of this run).
    qputenv("GTEST_ALSO_RUN_DISABLED_TESTS", "1");
    RunUnderXvfb(QStringLiteral("ClipboardX11Inner.*"), 4);
    qunsetenv("GTEST_ALSO_RUN_DISABLED_TESTS");
}

// ------------------------------------------------------------ under Xvfb

TEST(ClipboardX11Inner, DISABLED_CopyOffersBothObjectTypesThatXclipReads)
{
    X11Fixture fx;
    TKRVShape* first = fx.Shape(100, 50, 80, 40);
    TKRVShape* second = fx.Shape(300, 60, 20, 20);
    fx.Select({second, first});
    fx.Run("actCopy");
    const QByteArray targets = XclipRead("TARGETS");
    EXPECT_TRUE(targets.contains("mavrenlabs.zentrofile.object\n")) << targets.toStdString();
    EXPECT_TRUE(targets.contains("application/x-mavrenlabs.zentrofile.object")) << targets.toStdString();
    EXPECT_FALSE(targets.contains("image/png")) << "only the object format";
    for (const char* type : {ObjectMimeType, ObjectMimeAlias}) {
        const QByteArray data = XclipRead(type);
        ASSERT_FALSE(data.isEmpty()) << type;
        TKRVCanvas canvas;
        TKRVReader reader(&canvas);
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        bool sameView = true;
        int64_t parentId = 0, objectId = 0;
        float scale = 1, rotation = 0;
        QPointF offset;
        std::vector<TKRVObject*> objects;
        ASSERT_TRUE(reader.LoadFromStream(buffer, sameView, parentId, objectId, scale, rotation, offset, &objects));
        EXPECT_FALSE(sameView);
        ASSERT_EQ(objects.size(), 2u);
        EXPECT_EQ(objects[0]->Position(), QPointF(100, 50));
        EXPECT_EQ(objects[1]->Position(), QPointF(300, 60));
    }
}

TEST(ClipboardX11Inner, DISABLED_PastesPicturesAndFilesThatXclipOffers)
{
    X11Fixture fx;
    // A picture.
    XclipOffer("image/png", Png(120, 80));
    fx.Paste();
    std::vector<TKRVImage*> pictures = SlideObjectsOf<TKRVImage>(fx.slide);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->Bitmap().Width(), 120);

    // A picture file copied in a file manager.
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("copied.png"));
    QFile file(png);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Png(60, 40, 0xFFFF0000));
    file.close();
    XclipOffer(GnomeFilesMimeType, "copy\n" + QUrl::fromLocalFile(png).toEncoded());
    fx.Paste();
    pictures = SlideObjectsOf<TKRVImage>(fx.slide);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[1]->Bitmap().Width(), 60);

    // A document in a URI list opens in a tab of its own.
    const QString doc = dir.filePath(QStringLiteral("listed.pictx"));
    {
        TKRVCanvas canvas;
        canvas.SetSize(300, 200);
        TKRVWriter writer(&canvas);
        ASSERT_TRUE(writer.SaveToFile(doc));
    }
    const size_t tabs = fx.w->Views().size();
    XclipOffer(UriListMimeType, QUrl::fromLocalFile(doc).toEncoded() + "\r\n");
    fx.Paste();
    ASSERT_EQ(fx.w->Views().size(), tabs + 1);
    EXPECT_EQ(fx.w->CurrentView()->Filename(), doc);
}

TEST(ClipboardX11Inner, DISABLED_HtmlPicturesComeOnlyFromDataAndLocalFiles)
{
    X11Fixture fx;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost)) << "the counting server could not start";
    int requests = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        ++requests;
        delete server.nextPendingConnection();
    });
    const QByteArray remote = QStringLiteral("http://127.0.0.1:%1/p.png").arg(server.serverPort()).toUtf8();
    XclipOffer(HtmlMimeType, "<p>Seen <b>there</b><img src=\"" + remote + "\"></p>");
    fx.Paste();
    QTest::qWait(200);
    EXPECT_EQ(requests, 0);
    EXPECT_TRUE(SlideObjectsOf<TKRVImage>(fx.slide).empty());
    const std::vector<TKRVText*> texts = SlideObjectsOf<TKRVText>(fx.slide);
    ASSERT_EQ(texts.size(), 1u) << "the fragment became a text box";
    EXPECT_TRUE(texts[0]->HTML().contains(QLatin1String("<b>there</b>"))) << texts[0]->HTML().toStdString();
    EXPECT_FALSE(texts[0]->HTML().contains(QLatin1String("127.0.0.1")));

    XclipOffer(HtmlMimeType, "<img src=\"data:image/png;base64," + Png(33, 22).toBase64() + "\">");
    fx.Paste();
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("local.png"));
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Png(44, 11));
    file.close();
    XclipOffer(HtmlMimeType, "<img src=\"" + remote + "\"><img src=\"" + QUrl::fromLocalFile(local).toEncoded() + "\">");
    fx.Paste();
    const std::vector<TKRVImage*> pictures = SlideObjectsOf<TKRVImage>(fx.slide);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0]->Bitmap().Width(), 33);
    EXPECT_EQ(pictures[1]->Bitmap().Width(), 44);
    EXPECT_EQ(requests, 0);
}

// The other process of the test below: copies a shape at (100, 50) and
// serves the clipboard until another program takes it.
TEST(ClipboardX11Copier, DISABLED_CopyAndServe)
{
    X11Fixture fx;
    fx.Select({fx.Shape(100, 50, 80, 40)});
    fx.Run("actCopy");
    ASSERT_TRUE(QGuiApplication::clipboard()->ownsClipboard());
    std::printf("COPIED\n");
    std::fflush(stdout);
    EXPECT_TRUE(WaitFor([] { return !QGuiApplication::clipboard()->ownsClipboard(); }, 60000));
}

TEST(ClipboardX11Inner, DISABLED_ACopyInAnotherProcessPastesWithoutOffset)
{
    QProcess copier;
    copier.setProcessChannelMode(QProcess::MergedChannels);
    copier.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=ClipboardX11Copier.*")});
    ASSERT_TRUE(copier.waitForStarted(10000));
    QByteArray output;
    ASSERT_TRUE(WaitFor([&] { return (output += copier.readAll()).contains("COPIED"); }, 60000)) << output.toStdString();
    X11Fixture fx;
    ASSERT_TRUE(WaitFor([] { return ClipboardHas(QString::fromLatin1(ObjectMimeType)); }));
    fx.Paste();
    const std::vector<TKRVShape*> shapes = SlideObjectsOf<TKRVShape>(fx.slide);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0]->Position(), QPointF(100, 50)) << "another canvas: no offset";
    // Taking the clipboard ends the copier.
    QGuiApplication::clipboard()->setText(QStringLiteral("done"));
    ASSERT_TRUE(WaitFor([&] { return copier.state() == QProcess::NotRunning; }, 30000));
    output += copier.readAll();
    EXPECT_EQ(copier.exitCode(), 0) << output.toStdString();
}
