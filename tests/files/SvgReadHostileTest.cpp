// Picture references of an SVG file that the reader must not follow: only
// a relative path inside the SVG file's folder that holds a picture is
// loaded; everything else is reported and loads nothing.
#include "PictureBytes.h"
#include "SvgRead.h"
#include "TestSupport.h"
#include "files/SvgReading.h"
#include "model/KRVCustomShape.h"
#include "model/KRVImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QTemporaryDir>

namespace {

// The file is closed, and so flushed, when the local QFile goes out of scope, so the reader finds
// the full content once this returns. WriteOnly truncates, which lets a loop reuse one SVG path. A
// failed ASSERT leaves just this helper, not the calling test; the test is marked failed but runs
// on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An editable SVG with one picture object and one shape with a picture fill
// that both refer to Source.
QString PictureSvg(const QString& source)
{
    // Escaping keeps a quote, ampersand or angle bracket in Source from ending the xlink:href
    // attribute, so the reader gets the reference exactly as the test lists it. The single arg()
    // call fills both %1 places, hence each SVG holds the same reference twice and a refused one
    // is expected to give two errors.
    const QString escaped = source.toHtmlEscaped();
    return EditableSvg(
        QStringLiteral("<g id=\"pic\" class=\"ztoitem image\"><use width=\"4\" height=\"4\" xlink:href=\"#image:1\"/></g>"
                       "<g id=\"fill\" class=\"ztoitem shape\"><rect fill=\"url(#fill:pattern)\"/></g>"),
        QStringLiteral("<symbol id=\"image:1\"><image xlink:href=\"%1\"/></symbol>"
                       "<pattern id=\"fill:pattern\"><image xlink:href=\"%1\"/></pattern>")
            .arg(escaped));
}

// A listening socket on 127.0.0.1 that only counts who connects to it.
class TRecordingServer {
public:
    TRecordingServer()
    {
        // The zeroed sockaddr_in leaves the port at 0, so the system picks a free one and
        // getsockname() reads it back. If one of the four calls fails, the constructor returns
        // early with port_ still 0, which is how a test can tell that the server is not listening.
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd_, 8) != 0
            || getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        // Without non-blocking mode the accept() loop in Connections() would hang as soon as no
        // client is waiting.
        fcntl(fd_, F_SETFL, O_NONBLOCK);
        port_ = ntohs(address.sin_port);
    }
    ~TRecordingServer()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    int Port() const { return port_; }
    // The connections accepted so far.
    int Connections()
    {
        // Takes waiting clients until accept() returns a negative value for an empty queue, and
        // adds them to the running total. The system completes connections for a listening socket
        // by itself, up to the backlog, so calling this once at the end of a test still finds
        // earlier ones.
        for (int client; (client = accept(fd_, nullptr, nullptr)) >= 0;) {
            close(client);
            ++connections_;
        }
        return connections_;
    }

private:
    int fd_ = -1;
    int port_ = 0;
    int connections_ = 0;
};

} // namespace

// Builds a folder "doc" with the SVG and its pictures, and a real picture x.png one level above
// it. Because x.png exists and is a valid PNG, a reference to it that loads nothing shows that the
// place was refused, not that the file was missing or broken.
TEST(SvgReadHostile, OnlyPicturesInsideTheFolderLoad)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.path() + QStringLiteral("/doc");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/pics")));
    const QByteArray png = Png(4, 4, 0xFF00FF00);
    WriteFile(root.path() + QStringLiteral("/x.png"), png);
    WriteFile(folder + QStringLiteral("/pics/a.png"), png);
    WriteFile(folder + QStringLiteral("/text.png"), "not a picture at all");
    // This link lies inside the folder while its target lies outside, so a check of the written
    // path alone would accept it.
    ASSERT_TRUE(QFile::link(root.path() + QStringLiteral("/x.png"), folder + QStringLiteral("/link.png")));

    TRecordingServer server;
    ASSERT_GT(server.Port(), 0);
    const QString http = QStringLiteral("http://127.0.0.1:%1/x.png").arg(server.Port());

    // The list mixes reasons for refusal: absolute paths, ways up and out of the folder, URLs, a
    // link that leads outside, a file that is not a picture, a backslash path, a placeholder path,
    // a missing file and a data URI. For example "pics/../../x.png" starts in an allowed subfolder
    // but ends at the x.png above "doc".
    const QString hostile[] = {QStringLiteral("/etc/passwd"),        QStringLiteral("../x.png"),
                               QStringLiteral("pics/../../x.png"),   QStringLiteral("file://") + root.path() + QStringLiteral("/x.png"),
                               http,                                  QStringLiteral("link.png"),
                               QStringLiteral("text.png"),            QStringLiteral("pics\\a.png"),
                               QStringLiteral("%PICS%/a.png"),        QStringLiteral("pics/missing.png"),
                               QStringLiteral("data:image/png;base64,bm90IGEgcGljdHVyZQ==")};
    for (const QString& source : hostile) {
        const QString svgFile = folder + QStringLiteral("/hostile.svg");
        WriteFile(svgFile, PictureSvg(source).toUtf8());
        TSvgReadCanvas read;
        // Loading must succeed although the picture is refused: a bad reference costs the picture,
        // not the document, and both objects must still exist afterwards.
        ASSERT_TRUE(read.reader->LoadFromSVG(svgFile)) << qPrintable(source);
        auto* pic = read.Object<TKRVCustomImage>("pic");
        auto* fill = read.Object<TKRVCustomShape>("fill");
        ASSERT_TRUE(pic && fill) << qPrintable(source);
        EXPECT_TRUE(pic->Bitmap().IsEmpty()) << qPrintable(source);
        EXPECT_TRUE(!pic->ImageData() || pic->ImageData()->isEmpty()) << qPrintable(source);
        EXPECT_NE(fill->FillType(), TFillType::Bitmap) << qPrintable(source);
        EXPECT_TRUE(fill->FillImageData().isEmpty()) << qPrintable(source);
        // One error is expected for each object that uses the reference. This has to be an ASSERT
        // because the next lines index the list; they also fix the order, "pic" before "fill", as
        // the objects stand in the SVG.
        ASSERT_EQ(read.errors.size(), 2) << qPrintable(source);
        EXPECT_TRUE(read.errors[0].contains(QLatin1String("pic"))) << qPrintable(read.errors[0]);
        EXPECT_TRUE(read.errors[1].contains(QLatin1String("fill"))) << qPrintable(read.errors[1]);
    }

    // The picture inside the folder loads, under its file name.
    const QString svgFile = folder + QStringLiteral("/good.svg");
    WriteFile(svgFile, PictureSvg(QStringLiteral("pics/a.png")).toUtf8());
    TSvgReadCanvas read;
    ASSERT_TRUE(read.reader->LoadFromSVG(svgFile));
    EXPECT_TRUE(read.errors.isEmpty()) << qPrintable(read.errors.join(u'\n'));
    EXPECT_EQ(read.Object<TKRVCustomImage>("pic")->Bitmap().Width(), 4);
    EXPECT_EQ(read.Object<TKRVCustomShape>("fill")->FillType(), TFillType::Bitmap);
    EXPECT_EQ(read.Object<TKRVCustomShape>("fill")->FillImageName(), QStringLiteral("a.png"));

    // Runs events that are already queued before counting, so that a request put off to the event
    // loop gets a chance to show up as a connection.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.Connections(), 0);
}

// The sibling's path "/pics-private" starts with the same characters as "/pics". A test for
// "inside" that compares plain string prefixes without the separator would let it pass.
TEST(SvgReadHostile, ASiblingFolderWhoseNameBeginsLikeTheSvgFolderIsOutside)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.path() + QStringLiteral("/pics");
    const QString sibling = root.path() + QStringLiteral("/pics-private");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(sibling));
    const QByteArray png = Png(4, 4, 0xFF00FF00);
    WriteFile(sibling + QStringLiteral("/secret.png"), png);
    WriteFile(root.path() + QStringLiteral("/parent.png"), png);
    // Links inside the SVG's folder that lead into the sibling and into the parent.
    ASSERT_TRUE(QFile::link(sibling + QStringLiteral("/secret.png"), folder + QStringLiteral("/secret.png")));
    // Here the folder itself is the link, so "private/secret.png" has an ordinary last part and
    // the way out lies in the middle of the path.
    ASSERT_TRUE(QFile::link(sibling, folder + QStringLiteral("/private")));
    ASSERT_TRUE(QFile::link(root.path() + QStringLiteral("/parent.png"), folder + QStringLiteral("/parent.png")));
    const QString svgFile = folder + QStringLiteral("/show.svg");
    for (const QString& source : {QStringLiteral("secret.png"), QStringLiteral("private/secret.png"),
                                  QStringLiteral("parent.png"), QStringLiteral("../pics-private/secret.png")}) {
        SCOPED_TRACE(source.toStdString());
        QString reason;
        // Each source is tried twice: directly on the path function, which must return an empty
        // path and fill in the reason, and then through the whole reader. In the first round
        // show.svg has not been written yet, so the path function has to manage with the name of
        // the SVG file alone.
        EXPECT_TRUE(SafePicturePath(svgFile, source, reason).isEmpty());
        EXPECT_FALSE(reason.isEmpty());
        WriteFile(svgFile, PictureSvg(source).toUtf8());
        TSvgReadCanvas read;
        ASSERT_TRUE(read.reader->LoadFromSVG(svgFile));
        EXPECT_TRUE(read.Object<TKRVCustomImage>("pic")->Bitmap().IsEmpty());
        EXPECT_EQ(read.errors.size(), 2);
    }
    // The same picture inside the folder loads.
    WriteFile(folder + QStringLiteral("/own.png"), png);
    QString reason;
    // The accepted result is the canonical path, with links resolved. The expected value is made
    // canonical too, since the temporary folder may itself be reached through a link.
    EXPECT_EQ(SafePicturePath(svgFile, QStringLiteral("own.png"), reason),
              QFileInfo(folder + QStringLiteral("/own.png")).canonicalFilePath())
        << reason.toStdString();
}

TEST(SvgReadHostile, PathRules)
{
    // A path that begins with the %PICS% placeholder comes back unchanged, backslash included,
    // while an ordinary relative path is joined to the folder of the SVG: "pics/a.png" beside
    // "/d/f.svg" gives "/d/pics/a.png".
    EXPECT_EQ(ResolveRelativePath(QStringLiteral("/d/f.svg"), QStringLiteral("%PICS%\\a.png")),
              QStringLiteral("%PICS%\\a.png"));
    EXPECT_EQ(ResolveRelativePath(QStringLiteral("/d/f.svg"), QStringLiteral("pics/a.png")),
              QStringLiteral("/d/pics/a.png"));
    QString reason;
    // Without an SVG file name there is no folder to be inside of, so even a plain "a.png" is
    // refused with a reason.
    EXPECT_TRUE(SafePicturePath(QString(), QStringLiteral("a.png"), reason).isEmpty());
    EXPECT_FALSE(reason.isEmpty());
}

TEST(SvgReadHostile, DataUriNames)
{
    const QByteArray png = Png(3, 2, 0xFFFF0000);
    const QString uri = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    TSvgReadCanvas read;
    // The SVG is read from text, so no folder is involved and the pictures have to come out of the
    // data URIs. The first object gets a PNG made here, the second a URI of type image/svg+xml.
    ASSERT_TRUE(read.ReadText(EditableSvg(
        QStringLiteral("<g id=\"pic\" class=\"ztoitem image\"><use width=\"3\" height=\"2\" xlink:href=\"#image:2\"/></g>"
                       "<g id=\"svgdata\" class=\"ztoitem image\"><use width=\"3\" height=\"2\" xlink:href=\"#image:3\"/></g>"),
        QStringLiteral("<symbol id=\"image:2\"><image xlink:href=\"%1\"/></symbol>"
                       "<symbol id=\"image:3\"><image xlink:href=\"data:image/svg+xml;base64,PHN2Zy8+\"/></symbol>")
            .arg(uri))));
    auto* pic = read.Object<TKRVCustomImage>("pic");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->Bitmap().Width(), 3);
    // A data URI carries no file name, so the name is made from the symbol's id and the picture
    // type: "image:2" with a PNG becomes "image2.png".
    EXPECT_EQ(pic->ImageName(), QStringLiteral("image2.png"));
    // An SVG data URI must leave a plain picture object without a bitmap.
    EXPECT_TRUE(read.Object<TKRVCustomImage>("svgdata")->Bitmap().IsEmpty());
}
