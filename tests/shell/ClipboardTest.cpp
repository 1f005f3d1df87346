// The clipboard commands in one process (offscreen): what the clipboard's
// content is read as, pasting objects (offsets, slides, step numbers,
// triggers, one undo step), Cut after a failed copy, and what reaches the
// insertion routines.
#include "ClipboardTestSupport.h"
#include "CommandsSupport.h"

#include "shell/Clipboard.h"
#include "shell/ClipboardFormats.h"
#include "shell/ClipboardHtmlImage.h"
#include "shell/ClipboardObjects.h"

#include "files/KRVReader.h"
#include "model/AnimationItem.h"
#include "model/KRVStepCallout.h"
#include "model/KRVTextShape.h"

#include "model/KRVGroup.h"
#include "model/KRVImage.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <sys/stat.h>

using namespace ClipboardFormats;

namespace {

// Checks what the clipboard's content is read as and what the Copy, Cut and Paste actions do with
// it. The format helpers are called directly; the command tests put data on the application's
// clipboard, run an action by name on a real window, and look at the slide. In ClipboardFixture
// the text and picture insertion routines are replaced by a recorder, so such pastes end up in its
// list while pasted objects still reach the slide. The clipboard is shared by the whole process,
// so what one test leaves there would be seen by the next.
void Offer(QMimeData* mime) { QGuiApplication::clipboard()->setMimeData(mime); }

// Stores the bytes under the given type names exactly as passed. The caller owns the result until
// Offer hands it to the clipboard, which then takes ownership, so an object can be offered only
// once.
QMimeData* Mime(std::initializer_list<std::pair<const char*, QByteArray>> formats)
{
    auto* mime = new QMimeData;
    for (const auto& [type, data] : formats)
        mime->setData(QString::fromLatin1(type), data);
    return mime;
}

// Records what Paste hands to the insertion routines.
struct TInsertRecorder {
    // One call of an insertion routine. The data field is filled for pictures only and stays empty
    // for text and HTML.
    struct TCall {
        QString kind; // "text", "html" or "image"
        QString text; // the text, markup or picture name
        QByteArray data;
    };
    // Calls are added in the order they arrive and are not cleared by a paste; a test that pastes
    // several times clears the list itself.
    std::vector<TCall> calls;
    // Puts the recorder in place of both insertion callbacks. They capture this, so the recorder
    // has to stay at the same address while pastes can run.
    void Attach(TClipboardCommands& clipboard)
    {
        // Only the html flag is recorded, as the kind of the call; the last two flags are ignored.
        clipboard.insertText = [this](const QString& text, bool html, bool, bool) {
            calls.push_back({html ? QStringLiteral("html") : QStringLiteral("text"), text, {}});
        };
        clipboard.insertImage = [this](const QByteArray& data, const QString& name, bool, bool) {
            calls.push_back({QStringLiteral("image"), name, data});
            return true;
        };
    }
};

// The base fixture is built first, so the window and its commands exist when the recorder is
// attached. A test that needs the real insertion has to use TCommandsFixture instead.
struct ClipboardFixture : TCommandsFixture {
    TInsertRecorder recorder;
    ClipboardFixture() { recorder.Attach(Clipboard()); }
    // Empties the shared clipboard while the window still exists, since the base class is
    // destroyed after this body has run.
    ~ClipboardFixture() { QGuiApplication::clipboard()->clear(); }
    TClipboardCommands& Clipboard() const { return w->Commands().Clipboard(); }
    // Lists the direct children of the current slide that are model objects, in the order of
    // Controls(). Objects inside a group are not listed. The slide is the one of the current
    // document, so the result changes after NewDocument.
    std::vector<TKRVObject*> SlideObjects() const
    {
        std::vector<TKRVObject*> out;
        for (TControl* c : slide->Controls())
            if (auto* o = dynamic_cast<TKRVObject*>(c))
                out.push_back(o);
        return out;
    }
};

} // namespace

// ------------------------------------------------------------ formats

TEST(ClipboardFormats, DetectsPictureTypesByTheirFirstBytes)
{
    EXPECT_EQ(DetectImageFormat(QByteArray("GIF89a....")), ".gif");
    EXPECT_EQ(DetectImageFormat(QByteArray("\xFF\xD8\xFF\xE0..")), ".jpg");
    EXPECT_EQ(DetectImageFormat(Png(2, 2)), ".png");
    // Two bytes are too few for the GIF signature, and data that is not recognised counts as PNG.
    EXPECT_EQ(DetectImageFormat(QByteArray("GI")), ".png");
    QByteArray gif("GIF89a");
    QBuffer buffer(&gif);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(DetectImageFormat(buffer), ".gif");
    // The overload for a device reads the first bytes and goes back, so the caller can still load
    // the picture from its start.
    EXPECT_EQ(buffer.pos(), 0) << "rewound";
}

TEST(ClipboardFormats, RecognisesSvgInText)
{
    const QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>");
    const QString base64 = QString::fromLatin1(svg.toUtf8().toBase64());
    // Cases close to the limits come in pairs. In the padded text the svg tag begins at character
    // 561, or 301 without the leading blanks, so it is past 255 either way. In the data addresses
    // the type name comes after 5 characters of "data:" or 9 of "url(data:" and is accepted, but
    // after 20 characters it is not.
    const struct {
        QString text;
        bool isSvg;
    } cases[] = {
        {svg, true},
        {QStringLiteral("  <SVG width=\"1\"/>"), true},                          // first 5 characters, any case
        {QStringLiteral("<?xml version=\"1.0\"?>\n") + svg, true},                 // within 255 characters
        {QString(260, u' ') + QStringLiteral("x") + QString(300, u'a') + svg, false}, // beyond them
        {QStringLiteral("<svgx>"), false},
        {QStringLiteral("data:image/svg+xml;base64,") + base64, true},            // data address
        {QStringLiteral("url(data:image/svg+xml;base64,") + base64, true},        // named at position 10
        {QString(20, u'x') + QStringLiteral("image/svg+xml;base64,") + base64, false}, // named too late
        {QStringLiteral("data:image/svg+xml;base64,%%%"), false},                 // no Base64
        {QStringLiteral("data:image/svg+xml;base64,") + QString::fromLatin1(QByteArray("<p>hi</p>").toBase64()),
         false},
        {QStringLiteral("data:image/svg+xml;base64,") + QString::fromLatin1(QByteArray("\xC3\x28<svg ").toBase64()),
         false}, // not UTF-8
        {QStringLiteral("data:image/svg+xml,<svg/>"), false},                     // no "base64,"
    };
    for (const auto& c : cases) {
        QByteArray out;
        EXPECT_EQ(SvgFromText(c.text, &out), c.isSvg) << c.text.left(80).toStdString();
        if (c.isSvg) {
            // The mark is followed directly by "<", so leading blanks in the input are dropped
            // from the result.
            EXPECT_TRUE(out.startsWith("\xEF\xBB\xBF<")) << "UTF-8 with a byte-order mark";
            // The comparison is made in lower case because one input writes the tag as SVG and the
            // result may keep that.
            EXPECT_TRUE(out.toLower().contains("<svg ") || out.toLower().contains("<svg"));
        }
    }
}

TEST(ClipboardFormats, ReadsTheFileManagersListAndHtml)
{
    QTemporaryDir dir;
    // The blank in the name is percent-encoded in the address, so finding the file also shows that
    // the address is decoded.
    const QString png = dir.filePath(QStringLiteral("shot one.png"));
    QFile f(png);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Png(4, 4));
    f.close();
    const QByteArray url = QUrl::fromLocalFile(png).toEncoded();
    QMimeData gnome, uris, remote;
    // This format begins with a line naming the operation, here copy, and the addresses come after
    // it.
    gnome.setData(QStringLiteral("x-special/gnome-copied-files"), "copy\n" + url);
    // The comment line and the web address come before the local file, so both have to be passed
    // over to find it.
    uris.setData(QStringLiteral("text/uri-list"), "# a comment\r\nhttps://example.org/a.png\r\n" + url + "\r\n");
    remote.setData(QStringLiteral("text/uri-list"), "https://example.org/a.png\r\n");
    EXPECT_EQ(FirstListedFile(gnome), png);
    EXPECT_EQ(FirstListedFile(uris), png);
    EXPECT_EQ(FirstListedFile(remote), QString());
    // The second argument says whether the program's own documents are accepted besides pictures;
    // it makes the difference for the document below.
    EXPECT_TRUE(IsAcceptedFile(png, false));
    EXPECT_FALSE(IsAcceptedFile(dir.filePath(QStringLiteral("missing.png")), true));
    const QString fifo = dir.filePath(QStringLiteral("pipe.png"));
    // The pipe has a picture's extension, so only a check of the kind of file can refuse it.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    EXPECT_FALSE(IsAcceptedFile(fifo, true)) << "a pipe would block the reading";
    // Opening a pipe with no writer would normally wait; the read has to come back empty instead.
    EXPECT_TRUE(ReadRegularFile(fifo, 100).isEmpty());
    // The extension is in upper case to show that it is compared without regard to case.
    const QString doc = dir.filePath(QStringLiteral("d.PICTX"));
    // Creates an empty file: the temporary QFile closes it at the end of the statement.
    QFile(doc).open(QIODevice::WriteOnly);
    EXPECT_TRUE(IsAcceptedFile(doc, true));
    EXPECT_FALSE(IsAcceptedFile(doc, false)) << "New and Paste as New take pictures only";
    EXPECT_TRUE(IsDocumentFile(doc));

    // HTML text: byte-order mark, else meta charset, else UTF-8.
    const QString text = QStringLiteral("<p>Grüße</p>");
    QByteArray utf16("\xFF\xFE");
    // Appends the string's UTF-16 units as they lie in memory, two bytes each. That matches the FF
    // FE mark on a little-endian machine.
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    EXPECT_EQ(DecodeHtml(utf16), text);
    // The bytes FC and DF are ü and ß in this charset but not valid UTF-8, so the meta tag must be
    // honoured. The literal is split because the e would otherwise be read as part of the hex
    // escape.
    EXPECT_EQ(DecodeHtml("<meta charset=\"windows-1252\"><p>Gr\xFC\xDF" "e</p>"),
              QStringLiteral("<meta charset=\"windows-1252\"><p>Grüße</p>"));
    EXPECT_EQ(DecodeHtml("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">\xE4"),
              QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">ä"));
    EXPECT_EQ(DecodeHtml(text.toUtf8()), text);
    // Only the part between the two markers is kept, so the "a" and "z" around them go. Without
    // markers the whole text is the fragment.
    EXPECT_EQ(HtmlFragment(QStringLiteral("<html><body>a<!--StartFragment--><b>x</b><!--EndFragment-->z")),
              QStringLiteral("<b>x</b>"));
    EXPECT_EQ(HtmlFragment(QStringLiteral("<b>x</b>")), QStringLiteral("<b>x</b>"));
    // CR LF, LF and CR alone each give one break, so the pair must not be counted twice.
    EXPECT_EQ(PlainTextToHtml(QStringLiteral("a<b & 'c'\r\nd\ne\rf")),
              QStringLiteral("a&lt;b &amp; &apos;c&apos;<br/>d<br/>e<br/>f"));
}

TEST(ClipboardFormats, HtmlPictureProbeFetchesNothing)
{
    // A server that counts every connection: no request may reach it.
    QTcpServer server;
    // No port is given, so the system picks a free one, and the address below is built from it.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int requests = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        ++requests;
        // Drops the connection at once: counting it is enough, and no answer is ever sent.
        delete server.nextPendingConnection();
    });
    const QString remote = QStringLiteral("http://127.0.0.1:%1/a.png").arg(server.serverPort());
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("local.png"));
    // The local file and the data address hold pictures of different size and colour, so comparing
    // bytes shows which source was used.
    const QByteArray red = Png(5, 3, 0xFFFF0000);
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(red);
    f.close();
    // The file exists, so it can be refused for its extension only and not because it is missing.
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    QFile(text).open(QIODevice::WriteOnly);
    const QByteArray blue = Png(2, 2, 0xFF0000FF);
    const QString data = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(blue.toBase64());

    EXPECT_TRUE(FirstHtmlPicture(QStringLiteral("<img src='%1'><p>x</p>").arg(remote)).isEmpty());
    // The remote picture is skipped and the search goes on to the next img, which carries its data
    // in the address.
    EXPECT_EQ(FirstHtmlPicture(QStringLiteral("<img src='%1'><img src='%2'>").arg(remote, data)), blue);
    EXPECT_EQ(FirstHtmlPicture(QStringLiteral("<img src='%1'>").arg(QUrl::fromLocalFile(local).toString())), red);
    EXPECT_EQ(FirstHtmlPicture(QStringLiteral("<img src='%1'>").arg(local)), red);
    EXPECT_TRUE(FirstHtmlPicture(QStringLiteral("<img src='%1'>").arg(text)).isEmpty()) << "no picture extension";
    EXPECT_TRUE(FirstHtmlPicture(QStringLiteral("<img src='local.png'>")).isEmpty()) << "relative: no base";
    EXPECT_TRUE(FirstHtmlPicture(QStringLiteral("<img src='data:text/html;base64,PHA+'>")).isEmpty());
    EXPECT_TRUE(FirstHtmlPicture(QStringLiteral("<img src='data:image/png,rawbytes'>")).isEmpty());
    // New connections are reported through the event loop; without this call a request could have
    // been made and the counter would still be 0.
    QCoreApplication::processEvents();
    EXPECT_EQ(requests, 0);
}

// ------------------------------------------------------------ paste order

TEST(Clipboard, PasteTakesTheFirstFormatInItsOrder)
{
    ClipboardFixture fx;
    QTemporaryDir dir;
    // Writes a file into the temporary folder and returns its address in the encoded form a
    // uri-list holds. The QFile is closed on leaving the lambda, so the content is on disk before
    // the paste reads it.
    auto file = [&](const char* name, const QByteArray& content) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return QUrl::fromLocalFile(path).toEncoded();
    };
    const QByteArray picture = Png(30, 20);
    const QByteArray bigFile = file("big.png", picture);
    // Ten bytes under a picture's name: below the 21 bytes a listed file needs, so the paste falls
    // back to the text offered with it.
    const QByteArray tinyFile = file("tiny.png", "0123456789");
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    struct TCase {
        const char* what;
        QMimeData* mime;
        // The data is built for all cases up front, and a case's object belongs to the clipboard
        // once it has been offered.
        const char* kind; // of the one insertion expected, "" for none
        QString text;     // its text or picture name
    };
    // The cases follow the order of preference: picture, SVG, listed file, then text, with HTML
    // used when there is no text. Plain text reaches the routine already escaped, with "<" as
    // "&lt;" and line breaks as br tags, although its kind is "text" and not "html".
    const TCase cases[] = {
        {"picture before SVG and text",
         Mime({{"image/png", picture}, {"image/svg+xml", svg}, {"text/plain", "hello"}}), "image",
         QStringLiteral("image.png")},
        {"SVG type", Mime({{"image/svg+xml", svg}, {"text/plain", "hello"}}), "image", QStringLiteral("icon.svg")},
        {"SVG as text", Mime({{"text/plain", "<?xml version=\"1.0\"?>" + svg}}), "image", QStringLiteral("icon.svg")},
        {"listed picture file", Mime({{"text/uri-list", bigFile}, {"text/plain", "x"}}), "image",
         dir.filePath(QStringLiteral("big.png"))},
        {"under 21 bytes: the text", Mime({{"text/uri-list", tinyFile}, {"text/plain", "a <b> & c"}}), "text",
         QStringLiteral("a &lt;b&gt; &amp; c")},
        {"HTML without picture or text: the fragment",
         Mime({{"text/html", "<html><body><!--StartFragment--><b>bold</b><!--EndFragment--></body></html>"}}),
         "html", QStringLiteral("<b>bold</b>")},
        {"HTML with text: the text", Mime({{"text/html", "<b>bold</b>"}, {"text/plain", "bold"}}), "text",
         QStringLiteral("bold")},
        {"blank text and blank HTML: nothing", Mime({{"text/html", " \r\n "}, {"text/plain", "  \n"}}), "",
         QString()},
        {"plain text", Mime({{"text/plain", "line 1\nline 2"}}), "text", QStringLiteral("line 1<br/>line 2")},
    };
    for (const TCase& c : cases) {
        fx.recorder.calls.clear();
        Offer(c.mime);
        fx.view->setFocus();
        fx.Run("actPaste");
        // An empty kind marks content that must insert nothing; blanks and line breaks alone do
        // not count as text.
        if (*c.kind == 0) {
            EXPECT_TRUE(fx.recorder.calls.empty()) << c.what;
            continue;
        }
        // Exactly one call: the formats that come later in the order must not be inserted as well.
        ASSERT_EQ(fx.recorder.calls.size(), 1u) << c.what;
        EXPECT_EQ(fx.recorder.calls[0].kind, QLatin1String(c.kind)) << c.what;
        EXPECT_EQ(fx.recorder.calls[0].text, c.text) << c.what;
    }
    // Offered PNG bytes arrive as they are.
    Offer(Mime({{"image/png", picture}}));
    fx.recorder.calls.clear();
    fx.Run("actPaste");
    ASSERT_EQ(fx.recorder.calls.size(), 1u);
    // Equal bytes mean that the picture was not decoded and written again, which could lose its
    // metadata or change its compression.
    EXPECT_EQ(fx.recorder.calls[0].data, picture);
    // A picture without PNG bytes is written as PNG once.
    auto* image = new QMimeData;
    // This stores a decoded image and no PNG bytes, so the paste has to encode it. The check below
    // decodes the result and expects the same 7 by 5 pixels.
    image->setImageData(QImage::fromData(Png(7, 5)));
    Offer(image);
    fx.recorder.calls.clear();
    fx.Run("actPaste");
    ASSERT_EQ(fx.recorder.calls.size(), 1u);
    EXPECT_TRUE(fx.recorder.calls[0].data.startsWith("\x89PNG"));
    EXPECT_EQ(QImage::fromData(fx.recorder.calls[0].data).size(), QSize(7, 5));
}

TEST(Clipboard, PastedHtmlKeepsNoScriptHandlerOrFrame)
{
    ClipboardFixture fx;
    Offer(Mime({{"text/html",
                 "<p onclick=\"steal()\">Hi <a href=\"javascript:x()\">j</a> <a href=\"https://e.org\">w</a>"
                 " <a href=\"#top\">t</a></p><script>alert(1)</script><iframe src=\"https://e.org\"></iframe>"
                 "<object data=\"x.swf\"></object><embed src=\"y\"><form action=\"https://e.org\"><b>in form</b>"
                 "</form><img src=\"https://e.org/p.png\">"}}));
    fx.Run("actPaste");
    ASSERT_EQ(fx.recorder.calls.size(), 1u);
    const QString html = fx.recorder.calls[0].text;
    EXPECT_EQ(fx.recorder.calls[0].kind, "html");
    // The script goes together with its content, which is why "alert" must be missing too. The
    // name of a removed attribute or address scheme may not remain either, in any letter case.
    for (const char* gone : {"script", "onclick", "iframe", "object", "embed", "<form", "javascript", "img", "alert"})
        EXPECT_FALSE(html.contains(QLatin1String(gone), Qt::CaseInsensitive)) << gone << " in " << html.toStdString();
    // Removing the form keeps the text inside it, and links to a web address or to a place in the
    // page keep their target.
    for (const char* kept : {"Hi", "https://e.org", "#top", "in form"})
        EXPECT_TRUE(html.contains(QLatin1String(kept))) << kept << " in " << html.toStdString();
}

// ------------------------------------------------------------ objects

TEST(Clipboard, PastingTwicePutsBothCopiesTenUnitsFromTheOriginal)
{
    ClipboardFixture fx;
    TKRVShape* shape = fx.Shape(100, 50, 80, 40);
    fx.Select({shape});
    fx.Run("actCopy");
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime->hasFormat(QLatin1String(ObjectMimeType)));
    EXPECT_TRUE(mime->hasFormat(QLatin1String(ObjectMimeAlias)));
    // Without a picture or text beside the objects, a paste cannot take them for either of these.
    EXPECT_FALSE(mime->hasImage() || mime->hasText()) << "only the object format";
    fx.Run("actPaste");
    fx.view->setFocus();
    fx.Run("actPaste");
    const std::vector<TKRVObject*> objects = fx.SlideObjects();
    ASSERT_EQ(objects.size(), 3u);
    // Index 0 is the original and the copies follow it. Both stand at 100 + 10 and 50 + 10,
    // because the offset is measured from the copied position and does not add up to (120, 70).
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(objects[i]->Position(), QPointF(110, 60)) << i;
        EXPECT_NE(objects[i]->Name(), shape->Name());
        EXPECT_EQ(objects[i]->Parent(), fx.slide);
    }
    // The second paste replaces the selection, so only its own copy is selected.
    EXPECT_EQ(fx.Selection().Objects(), std::vector<TKRVObject*>{objects[2]});
    EXPECT_TRUE(fx.view->AnyChanges());
    // One undo step per paste: the second copy goes, the first stays.
    fx.Run("actUndo");
    // Of three objects two remain, the original and the first copy.
    EXPECT_EQ(fx.SlideObjects().size(), 2u);
}

TEST(Clipboard, APasteFromAnotherDocumentKeepsPositionsInTheFirstSlide)
{
    ClipboardFixture fx;
    TKRVShape* a = fx.Shape(100, 50, 80, 40);
    TKRVShape* b = fx.Shape(300, 200, 20, 20);
    fx.Select({a, b});
    fx.Run("actCopy");
    // NewDocument switches the fixture's view and slide to the new document, so the old view is
    // kept for comparison. The first document stays open, and a->Name() is read from it below.
    TfrmVIEW* first = fx.view;
    fx.NewDocument();
    ASSERT_NE(fx.view, first);
    fx.Run("actPaste");
    const std::vector<TKRVObject*> pasted = fx.SlideObjects();
    ASSERT_EQ(pasted.size(), 2u);
    // No offset here: in another document the copies would not cover their originals.
    EXPECT_EQ(pasted[0]->Position(), QPointF(100, 50));
    EXPECT_EQ(pasted[1]->Position(), QPointF(300, 200));
    EXPECT_EQ(pasted[0]->Parent(), fx.view->CNV()->Frames().front());
    EXPECT_EQ(pasted[0]->Name(), a->Name()) << "free names are kept";
    EXPECT_EQ(fx.Selection().ObjectCount(), 2);
    // Both came as one step.
    fx.Run("actUndo");
    EXPECT_TRUE(fx.SlideObjects().empty());
    // One undo took both objects away, and no further step is left from the paste.
    EXPECT_FALSE(fx.view->CanUndo());
}

TEST(Clipboard, PastedStepCalloutsContinueTheNumbering)
{
    ClipboardFixture fx;
    std::vector<TKRVStepCallout*> steps;
    for (int i = 1; i <= 3; ++i) {
        auto* s = new TKRVStepCallout(fx.view->CNV());
        s->SetParent(fx.slide);
        s->SetBounds(40.f * i, 10, 30, 30);
        // The number is part of the callout's HTML, so Value() below shows that the paste rewrote
        // that text.
        s->SetHTML(s->DefaultHTML(QString::number(i)));
        steps.push_back(s);
    }
    fx.Select({steps[0], steps[1]});
    fx.Run("actCopy");
    fx.Run("actPaste");
    ASSERT_EQ(fx.Selection().ObjectCount(), 2);
    // The slide already has 1, 2 and 3, so copies of 1 and 2 become 4 and 5 and keep their order.
    // The casts rely on the selection holding just these two callouts.
    EXPECT_EQ(static_cast<TKRVStepCallout*>(fx.Selection().Objects()[0])->Value(), 4);
    EXPECT_EQ(static_cast<TKRVStepCallout*>(fx.Selection().Objects()[1])->Value(), 5);
}

TEST(Clipboard, TriggersFollowTheObjectsPastedWithThem)
{
    ClipboardFixture fx;
    // Adds a fade-in with the given trigger; the scope is Click unless the caller names another.
    auto animate = [](TKRVObject* o, const QString& trigger, TAnimationScope scope = TAnimationScope::Click) {
        auto* item = new TKRVAnimationItem();
        item->Scope = scope;
        item->Kind = TAnimationKind::FadeIn;
        item->Trigger = trigger;
        o->AddAnimationItem(item);
    };
    TKRVShape* button = fx.Shape(0, 0, 10, 10);
    button->SetName(QStringLiteral("Button"));
    TKRVShape* target = fx.Shape(20, 0, 10, 10);
    target->SetName(QStringLiteral("Target"));
    TKRVShape* outside = fx.Shape(40, 0, 10, 10);
    outside->SetName(QStringLiteral("Outside"));
    // The target gets five animations: one triggered by an object copied with it, one by an object
    // left behind, one with "*", one without a trigger and one that runs with the slide.
    animate(target, QStringLiteral("button")); // names compare without case
    animate(target, QStringLiteral("Outside"), TAnimationScope::Hover);
    animate(target, QStringLiteral("*"), TAnimationScope::Hover);
    animate(target, QString());
    animate(target, QString(), TAnimationScope::FrameIn);
    fx.Select({button, target});
    fx.Run("actCopy");

    // Returns the triggers in the order of the animation stack; the lists are sorted before
    // comparing, so that order is not part of the check.
    auto triggers = [&](TKRVObject* pastedTarget) {
        QStringList list;
        for (const TKRVAnimationItem* item : pastedTarget->AnimationStack())
            list << item->Trigger;
        return list;
    };
    // Same document: Button is renamed, the trigger follows; Outside was not
    // pasted along and is cleared; slide animations go.
    fx.Run("actPaste");
    ASSERT_EQ(fx.Selection().ObjectCount(), 2);
    TKRVObject* newButton = fx.Selection().Objects()[0];
    TKRVObject* newTarget = fx.Selection().Objects()[1];
    // The original still holds the name Button in this document, so the copy needs a new one. If
    // the names were equal, the next check could not tell whether the trigger had followed.
    ASSERT_NE(newButton->Name(), QStringLiteral("Button"));
    // Four entries from five animations: the slide animation is gone, and the two empty strings
    // are the cleared Outside trigger and the one that was empty from the start.
    QStringList expected{newButton->Name(), QString(), QStringLiteral("*"), QString()};
    QStringList got = triggers(newTarget);
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
    // Another document: Button keeps its name and the trigger with it.
    fx.NewDocument();
    // The same clipboard content is pasted again, so the first paste must not have changed it. The
    // name Button is free here, while Outside is still not among the pasted objects and its
    // trigger is cleared again.
    fx.Run("actPaste");
    ASSERT_EQ(fx.Selection().ObjectCount(), 2);
    EXPECT_EQ(fx.Selection().Objects()[0]->Name(), QStringLiteral("Button"));
    got = triggers(fx.Selection().Objects()[1]);
    expected = QStringList{QStringLiteral("Button"), QString(), QStringLiteral("*"), QString()};
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
}

TEST(Clipboard, PreparesPastedObjectsForEditing)
{
    ClipboardFixture fx;
    auto* group = new TKRVGroup(fx.view->CNV());
    group->SetParent(fx.slide);
    group->SetBounds(10, 10, 100, 100);
    // Both children belong to the group and not to the slide, so they are copied along with it and
    // are not selected themselves.
    TKRVShape* visible = fx.Shape(0, 0, 10, 10, group);
    TKRVShape* hidden = fx.Shape(20, 20, 10, 10, group);
    // One child is hidden and locked, and the group is locked and clips its children. The copy has
    // to lose all of this, in the group as well as inside it.
    hidden->SetVisible(false);
    hidden->SetLocked(true);
    group->SetLocked(true);
    group->SetClipChildren(true);
    (void)visible;
    fx.Select({group});
    fx.Run("actCopy");
    fx.Run("actPaste");
    ASSERT_EQ(fx.Selection().ObjectCount(), 1);
    TKRVObject* pasted = fx.Selection().Objects()[0];
    EXPECT_FALSE(pasted->Locked());
    EXPECT_FALSE(pasted->ClipChildren());
    int children = 0;
    for (TControl* c : pasted->Controls())
        if (dynamic_cast<TKRVObject*>(c)) {
            ++children;
            EXPECT_TRUE(c->Visible());
            EXPECT_FALSE(c->Locked());
        }
    // The count makes sure the loop really met both children; with none, its checks would pass
    // without testing anything.
    EXPECT_EQ(children, 2);
}

TEST(Clipboard, APastedObjectNoLongerFollowsItsOldParentsSize)
{
    ClipboardFixture fx;
    // A shape that follows its slide's size, as a slide-filling backdrop does.
    TKRVShape* backdrop = fx.Shape(0, 0, 200, 100);
    backdrop->SetAlignParent(true);
    fx.Select({backdrop});
    fx.Run("actCopy");
    fx.Run("actPaste");
    ASSERT_EQ(fx.Selection().ObjectCount(), 1);
    TKRVObject* pasted = fx.Selection().Objects()[0];
    ASSERT_NE(pasted, backdrop);
    // Taken before the slide is resized, so any later change can only come from following the
    // slide.
    const QRectF placed = pasted->BoundsRect();

    auto* slide = dynamic_cast<TControl*>(fx.slide);
    ASSERT_NE(slide, nullptr);
    // The two factors differ, so the expected 200 x 2 = 400 and 100 x 3 = 300 also show that width
    // and height follow separately.
    slide->SetSize(slide->Width() * 2, slide->Height() * 3);
    EXPECT_EQ(pasted->BoundsRect(), placed);
    EXPECT_NEAR(backdrop->Width(), 400, 0.01) << "the original still follows its slide";
    EXPECT_NEAR(backdrop->Height(), 300, 0.01);
}

TEST(Clipboard, CutDeletesOnlyWhatReachedTheClipboard)
{
    ClipboardFixture fx;
    TKRVShape* shape = fx.Shape(10, 10, 50, 50);
    fx.Select({shape});
    // Kept so that the working callback can be put back for the second half of the test.
    const auto system = fx.Clipboard().setClipboard;
    // Reports failure and stores nothing; the data is freed with the pointer.
    fx.Clipboard().setClipboard = [](std::unique_ptr<QMimeData>) { return false; };
    fx.Run("actCut");
    EXPECT_EQ(fx.SlideObjects().size(), 1u) << "a failed copy deletes nothing";
    // The failed Cut must not leave an empty step in the history either.
    EXPECT_FALSE(fx.view->CanUndo());
    fx.Clipboard().setClipboard = system;
    fx.Select({shape});
    fx.Run("actCut");
    EXPECT_TRUE(fx.SlideObjects().empty());
    fx.Run("actPaste");
    ASSERT_EQ(fx.SlideObjects().size(), 1u);
    // The offset applies after a Cut as well: 10 + 10 in both directions, although the original is
    // gone.
    EXPECT_EQ(fx.SlideObjects()[0]->Position(), QPointF(20, 20));
}

TEST(Clipboard, CopyWithoutSelectionAndCopyAsImagePutAPicture)
{
    ClipboardFixture fx;
    TKRVShape* shape = fx.Shape(10, 10, 50, 30);
    // With nothing selected, Copy takes a picture of the whole slide, one pixel per unit, and
    // offers no objects.
    fx.Select({});
    fx.Run("actCopy");
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime->hasFormat(QStringLiteral("image/png")));
    EXPECT_FALSE(mime->hasFormat(QLatin1String(ObjectMimeType)));
    const QImage slidePicture = QImage::fromData(mime->data(QStringLiteral("image/png")));
    EXPECT_EQ(slidePicture.size(), QSize(int(fx.slide->Width()), int(fx.slide->Height())));
    fx.Select({shape});
    fx.Run("actCopyImage");
    // The data has to be asked for again: the earlier pointer belonged to content that the second
    // copy replaced.
    mime = QGuiApplication::clipboard()->mimeData();
    const QImage objectPicture = QImage::fromData(mime->data(QStringLiteral("image/png")));
    // The object is 50 wide; the range allows a small margin around it but would not fit a picture
    // of the whole slide.
    EXPECT_GE(objectPicture.width(), 50);
    EXPECT_LT(objectPicture.width(), 70);
    EXPECT_TRUE(mime->hasImage());
}

TEST(Clipboard, PasteAsNewImageFollowsTheClipboard)
{
    ClipboardFixture fx;
    QAction* pasteNew = fx.Action("actPasteNew");
    Offer(Mime({{"text/plain", "words"}}));
    // Here the action's state is updated by a direct call. After the next Offer only events are
    // processed, which shows that it also follows a change of the clipboard by itself.
    fx.w->Commands().UpdatePasteNew();
    EXPECT_FALSE(pasteNew->isEnabled());
    Offer(Mime({{"image/png", Png(64, 48)}}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(pasteNew->isEnabled());
    fx.view->SetAnyChanges(true); // a changed document keeps its tab
    const size_t before = fx.w->Views().size();
    pasteNew->trigger();
    ASSERT_EQ(fx.w->Views().size(), before + 1);
    TfrmVIEW* view = fx.w->CurrentView();
    EXPECT_TRUE(view->AnyChanges());
    // The new document's slide takes the width of the 64 by 48 picture.
    EXPECT_EQ(view->CNV()->Frames().front()->Width(), 64);
    QStringList pictures;
    for (TControl* c : view->CNV()->Frames().front()->Controls())
        if (auto* picture = dynamic_cast<TKRVImage*>(c))
            pictures << picture->Name();
    EXPECT_EQ(pictures, QStringList{QStringLiteral("Image1")});
    // Nothing usable: the message, no tab.
    Offer(Mime({{"text/plain", "words"}}));
    // Called directly because a disabled action ignores trigger(), and the message could then not
    // be tested.
    fx.Clipboard().PasteNew();
    EXPECT_EQ(fx.w->Views().size(), before + 1);
    ASSERT_FALSE(fx.prompts->messages.isEmpty());
    EXPECT_EQ(fx.prompts->messages.back(), QStringLiteral("Unsupported clipboard format!"));
    view->SetAnyChanges(false);
}

TEST(Clipboard, PlainTextWithMarkupCharactersShowsUnchanged)
{
    // The plain fixture has no recorder, so the real insertion runs and the text passes through
    // escaping and the HTML reader of the text box.
    TCommandsFixture fx;
    Offer(Mime({{"text/plain", "a < b & \"c\"\r\nnext <line>"}}));
    fx.Run("actPaste");
    TKRVTextShape* text = nullptr;
    // Takes the last text box on the slide and leaves text null if there is none, which the
    // assertion below reports.
    for (TControl* c : fx.slide->Controls())
        if (auto* t = dynamic_cast<TKRVTextShape*>(c))
            text = t;
    ASSERT_TRUE(text) << "a text box was inserted";
    const QString shown = text->GetPlainText(1000);
    EXPECT_TRUE(shown.contains(QStringLiteral("a < b & \"c\""))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("next <line>"))) << shown.toStdString();
    // An "&amp;" in the shown text would mean that it was escaped twice.
    EXPECT_FALSE(shown.contains(QStringLiteral("&amp;")));
    // This fixture is not the one that clears the clipboard when it is destroyed, so it is done by
    // hand.
    QGuiApplication::clipboard()->clear();
}
