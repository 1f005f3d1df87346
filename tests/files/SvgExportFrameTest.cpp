// The SVG exporter's document frame: root, title, desc, defs, style, body
// and scripts around the body; the toggle map; saving to a file; helpers.
#include "../browser/BrowserHarness.h"
#include "SvgTestExporter.h"
#include "files/SvgStyleSheet.h"

#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVShape.h"
#include "platform/Bitmap.h"
#include "platform/PathData.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

// Only the owner is passed and no parent is set. The tests then reach the new frame as frame index
// 0 of the canvas, so a second call on the same canvas would change which indexes count as out of
// range in the file test.
TKRVFrame* AddSlide(TKRVCanvas& canvas, const QRectF& r)
{
    auto* f = new TKRVFrame(&canvas);
    f->SetBoundsRect(r);
    f->SetIsFrame(true);
    return f;
}

// The parent is a parameter because the toggle map test nests one shape in another. The name
// matters beyond looks: the exporter writes it as the element's id, and toggle scripts address the
// shape by it.
TKRVShape* AddShape(TKRVCanvas& canvas, TFmxObject* parent, const QString& name, const QRectF& r)
{
    auto* s = new TKRVShape(&canvas);
    s->SetParent(parent);
    s->SetName(name);
    s->SetBoundsRect(r);
    return s;
}

// An empty trigger, the default, leaves the choice of trigger to the exporter: a Click item then
// toggles on its own object, while a Hover item yields no script at all.
TKRVAnimationItem* AddItem(TKRVObject* obj, TAnimationScope scope, TAnimationKind kind, const QString& trigger = {})
{
    auto* item = new TKRVAnimationItem;
    item->Scope = scope;
    item->Kind = kind;
    item->Trigger = trigger;
    // The tests match this duration literally: it is the 0.5 after the first comma in expected
    // values such as "--zto-ani:I,0.5,0,0,0,;". Changing it here breaks those comparisons.
    item->Duration = 0.5f;
    obj->AddAnimationItem(item);
    return item;
}

// Saves frame 0 into memory. Without the byte order mark the output begins directly with the svg
// element, with no XML declaration or banner before it, and the root tests rely on that when they
// compare from the first character.
QByteArray Export(TSvgTestExporter& exporter, bool bom = false)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(exporter.SaveToSVG(out, 0, bom));
    return out.data();
}

QString Text(const QByteArray& bytes) { return QString::fromUtf8(bytes); }

// Writes the bytes into a file of the folder and checks them with xmllint.
void ExpectWellFormed(const QTemporaryDir& dir, const QByteArray& svg, const QString& name = QStringLiteral("t.svg"))
{
    // The default name is reused, so a second call in one test overwrites the first file. Each
    // call also leaves its file in the folder, which matters to a test that lists the folder's
    // contents.
    const QString path = dir.filePath(name);
    QFile f(path);
    // ASSERT_TRUE returns from this helper only; the calling test records the failure and carries
    // on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(svg);
    // Closing flushes the buffered bytes to disk. Without it xmllint, which opens the file by its
    // path, could read a truncated document.
    f.close();
    QString error;
    EXPECT_TRUE(BrowserHarness::XmlLint(path, error)) << error.toStdString();
}

// Gives every test a fresh 400 by 300 slide, an exporter and a temporary folder. The order of the
// members is part of the setup: slide and exporter both take the canvas in their initialisers, so
// the canvas has to be declared first, and it is destroyed after the exporter.
class SvgFrame : public ::testing::Test {
protected:
    TKRVCanvas canvas;
    TKRVFrame* slide = AddSlide(canvas, QRectF(0, 0, 400, 300));
    TSvgTestExporter exporter{&canvas};
    QTemporaryDir dir;
};

} // namespace

// Checks that the constructor rejects both a component that isn't a canvas and a null owner with
// the same exception type, then checks the settings an exporter has right after construction on a
// real canvas.
TEST(SvgExporter, OwnerMustBeACanvas)
{
    TComponent owner;
    try {
        TKRVExporter exporter(&owner);
        // Reached only if the constructor returns normally. FAIL also leaves the test, so the
        // later checks don't run on a broken premise.
        FAIL() << "no exception";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Instance of \"TKRVExporter\" not created"));
    }
    EXPECT_THROW(TKRVExporter(nullptr), EInvalidOperation);

    TKRVCanvas canvas;
    // Set before the exporter is built, so the checks below hold whether it copies the settings in
    // its constructor or reads them from the canvas later.
    canvas.Config().ExportShadows = true;
    canvas.Config().MaxImageSize = 1234;
    TKRVExporter exporter(&canvas);
    EXPECT_EQ(exporter.Canvas(), &canvas);
    EXPECT_TRUE(exporter.ExportShadows());
    EXPECT_TRUE(exporter.ExportKRVAttributes());
    EXPECT_FALSE(exporter.CompactXML());
    EXPECT_FLOAT_EQ(exporter.SVGMaxImgSizeMultiplicator(), 2.0f);
}

// Pins the whole frame of a saved document with the byte order mark on: the exact opening bytes,
// the exact root element, and then the order of the parts inside it.
TEST_F(SvgFrame, DocumentInOrderWithBomDeclarationAndBanner)
{
    // A colour of 0 has no alpha, so no background is written and the root expected below carries
    // no style attribute.
    canvas.SetBackgroundColor(0);
    canvas.Config().MetaTitle = QStringLiteral(" A ");
    canvas.Config().MetaDescription = QStringLiteral("a<b");
    canvas.CSS() = QStringList{QStringLiteral("p { margin:0 }")};
    auto* shape = AddShape(canvas, slide, QStringLiteral("s1"), QRectF(10, 20, 100, 50));
    // This click item is what brings the toggle function into the file. Without a toggle no script
    // element is written, and the last two parts of the expected order would be missing.
    AddItem(shape, TAnimationScope::Click, TAnimationKind::Opacity);

    const QByteArray svg = Export(exporter, true);
    ASSERT_TRUE(svg.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n<!--"));
    // Skips the three bytes of the byte order mark, so that positions in the text count from the
    // XML declaration.
    const QString text = Text(svg.mid(3));
    // The 4 steps over the comment opener itself, which contains "--" and would otherwise make the
    // check on the banner's text fail.
    const qsizetype bannerStart = text.indexOf(QLatin1String("<!--")) + 4;
    const qsizetype bannerEnd = text.indexOf(QLatin1String("-->"));
    EXPECT_FALSE(text.mid(bannerStart, bannerEnd - bannerStart).contains(QLatin1String("--")))
        << "XML forbids -- inside comments";
    EXPECT_TRUE(text.mid(0, bannerEnd).contains(QLatin1String("Pictova")));
    EXPECT_TRUE(text.mid(bannerEnd).startsWith(QLatin1String("-->\r\n<svg width=\"400\" height=\"300\" viewBox=\"0 0 400 300\" role=\"img\" "
                                                                "xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                                                                "xmlns:zto=\"urn:x-pictova:zto\" version=\"1.1\">\r\n")));
    // title, desc, defs (none here), style, body, script, end of root.
    const QStringList order = {QStringLiteral("\t<title> A </title>\r\n"), QStringLiteral("\t<desc>a&lt;b</desc>\r\n"),
                               QStringLiteral("\t<style><![CDATA[\r\n\t\t/* zto-document-css */\r\n\t\tp { margin:0 }\r\n"),
                               QStringLiteral("\t<g id=\"s1\""), QStringLiteral("\t<script><![CDATA[\r\n\tfunction ztoToggleClass("),
                               QStringLiteral("\t]]></script>\r\n</svg>")};
    // Each search starts where the previous part was found, so a part that exists only earlier in
    // the file counts as missing. A missing part gives -1, which fails the check, and the maximum
    // keeps the old position: with at = 500 and found = -1 the next search still starts at 500.
    qsizetype at = 0;
    for (const QString& part : order) {
        const qsizetype found = text.indexOf(part, at);
        EXPECT_GE(found, at) << part.toStdString();
        at = std::max(at, found);
    }
    EXPECT_TRUE(text.endsWith(QLatin1String("</svg>")));
    ExpectWellFormed(dir, svg);
}

// Runs a table of settings through the root element. The expected text covers the size, the style
// and the full-width form; the title must be left out when it is empty or only blanks.
TEST_F(SvgFrame, RootAndTitleEdgeCases)
{
    struct TCase {
        const char* what;
        float width;
        TAlphaColor background;
        bool autosize, attributes, fullWidth;
        const char* title;
        const char* root;       // the root start, up to the namespaces
        bool titleWritten;
    };
    // The colours show that alpha decides only whether a background is written: 0x00FFFFFF gives
    // none, while the half-transparent 0x80102030 gives the plain "#102030". Autosize is editing
    // data, so it disappears in the case that has autosize on but attributes off.
    const TCase cases[] = {
        {"halves to even down", 100.5f, 0, false, true, false, "", "<svg width=\"100\" height=\"300\" viewBox=\"0 0 100 300\" role=\"img\"", false},
        {"halves to even up", 101.5f, 0, false, true, false, "   ", "<svg width=\"102\" height=\"300\" viewBox=\"0 0 102 300\" role=\"img\"", false},
        {"autosize alone", 400, 0x00FFFFFF, true, true, false, "x", "<svg width=\"400\" height=\"300\" viewBox=\"0 0 400 300\" style=\"--zto-autosize:true\" role=\"img\"", true},
        {"white and autosize", 400, 0xFFFFFFFF, true, true, false, "x", "<svg width=\"400\" height=\"300\" viewBox=\"0 0 400 300\" style=\"background-color:#FFFFFF;--zto-autosize:true\" role=\"img\"", true},
        {"no editing data", 400, 0x80102030, true, false, false, "x", "<svg width=\"400\" height=\"300\" viewBox=\"0 0 400 300\" style=\"background-color:#102030\" role=\"img\"", true},
        {"full width", 400, 0, false, true, true, "x", "<svg width=\"100%\" viewBox=\"0 0 400 300\" role=\"img\"", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Canvas and exporter are shared by all cases, so each round sets every property the table
        // varies. A property left out here would carry over from the case before.
        slide->SetSize(c.width, 300);
        canvas.SetBackgroundColor(c.background);
        canvas.Config().AutosizeOnSave = c.autosize;
        canvas.Config().MetaTitle = QString::fromUtf8(c.title);
        exporter.SetExportKRVAttributes(c.attributes);
        exporter.SetExportSVGFullWidth(c.fullWidth);
        const QByteArray svg = Export(exporter);
        ExpectWellFormed(dir, svg);
        const QString text = Text(svg);
        // Adding " xmlns=" right after the expected root makes the comparison strict at its end
        // too: an extra attribute after role would fail, not just a wrong or missing one before
        // it.
        EXPECT_TRUE(text.startsWith(QLatin1String(c.root) + QLatin1String(" xmlns="))) << text.left(200).toStdString();
        EXPECT_EQ(text.contains(QLatin1String("xmlns:zto=")), c.attributes);
        EXPECT_EQ(text.contains(QLatin1String("<title>")), c.titleWritten);
        // No toggles and no initsvg: no script and no onload.
        EXPECT_FALSE(text.contains(QLatin1String("<script")));
        EXPECT_FALSE(text.contains(QLatin1String("onload=")));
    }
}

// In compact mode no tab, carriage return or line feed may appear anywhere in the file. The slide
// therefore includes the parts that are normally spread over lines: a style sheet of two lines and
// a hover item.
TEST_F(SvgFrame, CompactXmlWritesOneLine)
{
    exporter.SetCompactXML(true);
    // Asking for a deeper indent in compact mode has no visible effect: the indent stays an empty
    // string.
    exporter.IndentMore();
    EXPECT_EQ(exporter.XMLIndent(), QString());
    canvas.CSS() = QStringList{QStringLiteral("a{}"), QStringLiteral("b{}")};
    auto* shape = AddShape(canvas, slide, QStringLiteral("s1"), QRectF(0, 0, 10, 10));
    AddItem(shape, TAnimationScope::Hover, TAnimationKind::ScaleBy);
    const QByteArray svg = Export(exporter);
    EXPECT_FALSE(svg.contains('\t'));
    EXPECT_FALSE(svg.contains('\n'));
    EXPECT_FALSE(svg.contains('\r'));
    ExpectWellFormed(dir, svg);

    exporter.SetCompactXML(false);
    exporter.IndentMore();
    exporter.IndentMore();
    exporter.IndentLess();
    // Two steps in and one step out leave one tab. The step made earlier in compact mode must have
    // left nothing behind, or there would be two tabs here.
    EXPECT_EQ(exporter.XMLIndent(), QStringLiteral("\t"));
}

// A style sheet is the document's own text: "<", "&" and "]]>" must not
// break the file, and it must read back as written.
TEST_F(SvgFrame, StyleSheetInCDataReadsBackEqual)
{
    // The second line holds "]]>", which ends a CDATA section and so can't appear whole inside
    // one. The third has the same sequence with extra brackets in front, which a split made at the
    // wrong bracket would get wrong.
    const QStringList css = {QStringLiteral("p::after { content: \"a < b && c\" }"),
                             QStringLiteral("q::before { content: \"]]>\" }"), QStringLiteral("/* ]]]]> */")};
    canvas.CSS() = css;
    // The literal is split after \x01 because a hex escape takes every hex digit that follows, and
    // the "c" of "char" is one. The control character, the lone surrogate and 0xFFFE are all
    // outside the characters XML 1.0 allows.
    canvas.Config().MetaTitle = QStringLiteral("bad\x01" "char") + QChar(0xD800) + QChar(0xFFFE);
    const QByteArray svg = Export(exporter, true);
    ExpectWellFormed(dir, svg);

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(svg.constData(), size_t(svg.size())));
    const pugi::xml_node style = doc.child("svg").child("style");
    // A sheet containing "]]>" can't fit in one CDATA section, so the parser may return several
    // sibling nodes. Their values are joined before DocumentStyleSheet extracts the document's own
    // lines, which sit beside the exporter's marker comment in the same element.
    QString read;
    for (pugi::xml_node part : style.children())
        read += QString::fromUtf8(part.value());
    EXPECT_EQ(DocumentStyleSheet(read), css);
    // Characters XML does not allow are dropped, the rest stays.
    EXPECT_STREQ(doc.child("svg").child("title").text().get(), "badchar");
}

// Seven items must come down to two map entries, "btn.onhover" and "b.onclick". The map is checked
// first on its own and then through the attribute it becomes in the exported file.
TEST_F(SvgFrame, ToggleMapOrderAndDuplicates)
{
    auto* btn = AddShape(canvas, slide, QStringLiteral("btn"), QRectF(0, 0, 10, 10));
    auto* a = AddShape(canvas, slide, QStringLiteral("a"), QRectF(0, 0, 10, 10));
    auto* group = AddShape(canvas, slide, QStringLiteral("g"), QRectF(0, 0, 10, 10));
    // Placed inside the group rather than on the slide, so the map is only complete if the
    // collection goes below the slide's direct children.
    auto* b = AddShape(canvas, group, QStringLiteral("b"), QRectF(0, 0, 10, 10));
    AddItem(a, TAnimationScope::Hover, TAnimationKind::ScaleBy, QStringLiteral("btn"));
    AddItem(a, TAnimationScope::Hover, TAnimationKind::Opacity, QStringLiteral("btn")); // same script: once
    AddItem(b, TAnimationScope::Hover, TAnimationKind::Opacity, QStringLiteral("btn"));
    AddItem(b, TAnimationScope::Hover, TAnimationKind::Opacity, QStringLiteral("*"));  // nothing
    AddItem(b, TAnimationScope::Hover, TAnimationKind::Opacity);                         // nothing
    AddItem(b, TAnimationScope::Click, TAnimationKind::Opacity);                         // own name
    AddItem(btn, TAnimationScope::FrameIn, TAnimationKind::FadeIn, QStringLiteral("x")); // nothing

    TSvgToggleMap map;
    exporter.CollectToggleScripts(slide, map);
    ASSERT_EQ(map.Entries().size(), 2);
    EXPECT_EQ(map.Entries()[0].first, QStringLiteral("btn.onhover"));
    // The key was stored as "btn.onhover" and is looked up as "BTN.onhover", so the lookup ignores
    // case. The value holds one call for each target, "a" before "b"; the second item on "a" would
    // produce the same call and adds nothing. The class is the trigger's name with the scope, here
    // "btn-hover".
    EXPECT_EQ(map.Value(QStringLiteral("BTN.onhover")),
              QStringLiteral("ztoToggleClass('a','btn-hover');ztoToggleClass('b','btn-hover');"));
    EXPECT_EQ(map.Value(QStringLiteral("b.onclick")), QStringLiteral("ztoToggleClass('b','b-click');"));

    const QByteArray svg = Export(exporter);
    ExpectWellFormed(dir, svg);
    const QString text = Text(svg);
    // The handler sits on the triggering shape, while the calls name the shapes that change. The
    // FrameIn item still appears in the list under its letter I, but its trigger "x" isn't
    // written.
    EXPECT_TRUE(text.contains(QLatin1String("<g id=\"btn\" class=\"ztoitem shape\" style=\"--zto-w:10;--zto-h:10;--zto-ani:I,0.5,0,0,0,;\" "
                                            "onmouseenter=\"ztoToggleClass('a','btn-hover');ztoToggleClass('b','btn-hover');\"")));
}

// Only object names, "*" or nothing reach scripts, selectors and the list:
// a quote in a trigger would otherwise break out of the attribute.
TEST_F(SvgFrame, BadTriggerIsLeftOutWithANotification)
{
    auto* a = AddShape(canvas, slide, QStringLiteral("a"), QRectF(0, 0, 10, 10));
    // Written unchanged, this trigger would close the string in the toggle call and append a call
    // of its own.
    AddItem(a, TAnimationScope::Click, TAnimationKind::Opacity, QStringLiteral("x');alert(1);('"));
    // The double quote in this one would end the XML attribute and start a new one.
    AddItem(a, TAnimationScope::Hover, TAnimationKind::Opacity, QStringLiteral("b\" onload=\"evil"));
    AddItem(a, TAnimationScope::Hover, TAnimationKind::Opacity, QStringLiteral("ok"));
    const QByteArray svg = Export(exporter);
    const QString text = Text(svg);
    EXPECT_FALSE(text.contains(QLatin1String("alert")));
    EXPECT_FALSE(text.contains(QLatin1String("evil")));
    // The valid trigger stands directly after the scope letter, so H and "ok" read as "Hok". Both
    // rejected items are missing from the list, and each adds one notification.
    EXPECT_TRUE(text.contains(QLatin1String("--zto-ani:Hok,0.5,0,0,0,opacity(0);")));
    EXPECT_EQ(exporter.Notifications().size(), 2);
    ExpectWellFormed(dir, svg);
}

// The path form returns false where the stream form throws. After each failed save the existing
// file must still hold its old bytes, which is why the first good save is kept in memory for
// comparison.
TEST_F(SvgFrame, FileFormReplacesOnlyOnSuccess)
{
    const QString path = dir.filePath(QStringLiteral("out.svg"));
    AddShape(canvas, slide, QStringLiteral("s1"), QRectF(0, 0, 10, 10));
    ASSERT_TRUE(exporter.SaveToSVG(path, 0));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();
    EXPECT_TRUE(good.startsWith("\xEF\xBB\xBF<?xml"));
    QString error;
    // The linter is called on the saved file directly. ExpectWellFormed would put a second file in
    // the folder and break the listing check further down.
    EXPECT_TRUE(BrowserHarness::XmlLint(path, error)) << error.toStdString();

    // A frame index outside the list, and a body writer that fails: False,
    // the file as it was and no temporary file beside it.
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    // There is one slide, so index 1 is the first invalid one. The sink must stay empty, which
    // means the index is checked before the first byte is written.
    EXPECT_THROW(exporter.SaveToSVG(sink, 1, false), std::out_of_range);
    EXPECT_TRUE(sink.data().isEmpty());
    // A stream that takes no bytes: the error passes out of the stream form.
    QByteArray fixed;
    // A buffer opened for reading refuses writes, which imitates a device that fails while the
    // document is being saved.
    QBuffer readOnly(&fixed);
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_THROW(exporter.SaveToSVG(readOnly, 0, true), std::runtime_error);
    EXPECT_FALSE(exporter.SaveToSVG(path, 1));
    EXPECT_FALSE(exporter.SaveToSVG(path, -1));
    exporter.failInBody = true;
    EXPECT_FALSE(exporter.SaveToSVG(path, 0));
    // The file is opened again after three failed saves, two with a wrong index and one in the
    // body, so a single comparison covers them all.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), good);
    // Hidden files are listed as well, because a leftover temporary file with a leading dot
    // wouldn't show up otherwise.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.svg")});

    // A folder that does not exist.
    exporter.failInBody = false;
    // The body failure is switched off first, so the missing folder is the only reason left for
    // this save to fail.
    EXPECT_FALSE(exporter.SaveToSVG(dir.filePath(QStringLiteral("missing/out.svg")), 0));
}

// The type comes from the extension alone, whatever its case. Only a dot in the last path part
// counts: "dir.x/a.JPEG" is a JPEG, but "dir.png/noextension" has no type. Unknown extensions such
// as bmp give an empty string rather than a general type.
TEST(SvgExporterHelpers, MimeTypes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a.mp3", "audio/mpeg"}, {"a.ogg", "audio/ogg"}, {"a.m4a", "audio/m4a"}, {"a.mp4", "video/mp4"},
        {"a.MPEG", "video/mpeg"}, {"a.mpg", "video/mpeg"}, {"a.mpe", "video/mpeg"}, {"a.qt", "video/quicktime"},
        {"a.MOV", "video/quicktime"}, {"a.webm", "video/webm"}, {"a.avi", "video/x-msvideo"},
        {"a.png", "image/png"}, {"a.jpg", "image/jpeg"}, {"dir.x/a.JPEG", "image/jpeg"}, {"a.gif", "image/gif"},
        {"a.svg", "image/svg+xml"}, {"a.ico", "image/vnd.microsoft.icon"}, {"a.json", "application/json"},
        {"a.bmp", ""}, {"noextension", ""}, {"dir.png/noextension", ""}, {"", ""},
    };
    for (const auto& [name, type] : cases)
        EXPECT_EQ(TKRVExporter::GetMimeType(QString::fromUtf8(name)), QString::fromUtf8(type)) << name;
}

// Empty data still gives a complete prefix with nothing after the comma. An attribute comes with
// its leading blank, so it can be appended to a tag as it is; its value is trimmed at both ends
// but keeps inner blanks, and one with nothing left after cleaning vanishes, name included.
TEST(SvgExporterHelpers, DataUriAndAttributes)
{
    EXPECT_EQ(TKRVExporter::StreamToDataURI(QByteArray("hello"), QStringLiteral("text/plain")),
              QStringLiteral("data:text/plain;base64,aGVsbG8="));
    EXPECT_EQ(TKRVExporter::StreamToDataURI(QByteArray(), QStringLiteral("image/png")),
              QStringLiteral("data:image/png;base64,"));
    EXPECT_EQ(TKRVExporter::FormatAttribute(QStringLiteral("class"), QStringLiteral(" \t a b \n")),
              QStringLiteral(" class=\"a b\""));
    EXPECT_EQ(TKRVExporter::FormatAttribute(QStringLiteral("class"), QStringLiteral(" \x01 ")), QString());
}

TEST(SvgExporterHelpers, ResourceEquality)
{
    const QByteArray empty1, empty2;
    QByteArray a(5000, 'x'), b(5000, 'x');
    // Same length and a difference only in the last of 5000 bytes, so comparing sizes or just a
    // first block wouldn't tell the two apart.
    b[4999] = 'y';
    const QByteArray c = a;
    EXPECT_TRUE(TKRVExporter::StreamsEqual(&empty1, &empty2));
    EXPECT_TRUE(TKRVExporter::StreamsEqual(&a, &a));
    EXPECT_TRUE(TKRVExporter::StreamsEqual(&a, &c));
    EXPECT_FALSE(TKRVExporter::StreamsEqual(&a, &b));
    EXPECT_FALSE(TKRVExporter::StreamsEqual(&a, &empty1));

    TBitmap red(4, 3), red2(4, 3), other(4, 3), none1, none2;
    red.Clear(0xFFFF0000);
    red2.Clear(0xFFFF0000);
    other.Clear(0xFF00FF00);
    // A resource is a pair of bytes and bitmap with the unused half null. Two separate bitmaps
    // count as equal when their pixels match, two bitmaps without a size are equal as well, and
    // bytes never equal a bitmap.
    EXPECT_TRUE(TKRVExporter::ResourcesEqual({nullptr, &red}, {nullptr, &red2}));
    EXPECT_FALSE(TKRVExporter::ResourcesEqual({nullptr, &red}, {nullptr, &other}));
    EXPECT_TRUE(TKRVExporter::ResourcesEqual({nullptr, &none1}, {nullptr, &none2}));
    EXPECT_FALSE(TKRVExporter::ResourcesEqual({nullptr, &red}, {nullptr, &none1}));
    EXPECT_FALSE(TKRVExporter::ResourcesEqual({&a, nullptr}, {nullptr, &red}));
    EXPECT_TRUE(TKRVExporter::ResourcesEqual({&a, nullptr}, {&c, nullptr}));
}

TEST(SvgExporterHelpers, PathTextAndFontFamilies)
{
    TPathData path;
    path.MoveTo(QPointF(0.125, 1));
    path.LineTo(QPointF(10.333, -2.5));
    path.CurveTo(QPointF(1, 2), QPointF(3, 4), QPointF(5.005, 6));
    path.ClosePath();
    // Coordinates are rounded to two decimals without trailing zeros. 0.125 becomes 0.13, where
    // rounding halves to even, as the root's size does, would give 0.12. Each segment ends in a
    // blank, including the closing Z.
    EXPECT_EQ(TKRVExporter::PathDataToSvgText(path), QStringLiteral("M0.13,1 L10.33,-2.5 C1,2 3,4 5.01,6 Z "));

    TKRVCanvas canvas;
    TKRVExporter exporter(&canvas);
    // Known fonts are found whatever their case and come back in their standard spelling with
    // fallbacks. Other names are quoted if they contain a blank, without doubling quotes already
    // there. Characters that could end the declaration or the attribute are removed first: "Two
    // Words;{" loses its last two and becomes 'Two Words'.
    const std::pair<const char*, const char*> fonts[] = {
        {"Arial", "Arial, Helvetica, sans-serif"},
        {"courier new", "Courier New, Courier, monospace"},
        {"Wingdings", "Wingdings, Tidbits"},
        {"My Font", "'My Font'"},
        {"'My Font'", "'My Font'"},
        {"Plain", "Plain"},
        {"Evil;} svg{x:\"<\\>", "'Evil svgx:'"},
        {"Two Words;{", "'Two Words'"},
    };
    for (const auto& [name, family] : fonts)
        EXPECT_EQ(exporter.CssFontFamily(QString::fromUtf8(name)), QString::fromUtf8(family)) << name;
}

TEST(SvgExporterHelpers, ScriptFunctionsAreOneLineEach)
{
    EXPECT_EQ(TKRVExporter::ScriptLine(TSvgScript::InitSvg),
              QStringLiteral("function initsvg(){if(document.location.href.substr(0,4).toLowerCase()!=\"http\"){const "
                             "c=document.getElementsByClassName(\"ztoitem ztohideoffline\");for(let "
                             "i=0;i<c.length;i++){c[i].style.display=\"none\";}}}"));
    for (TSvgScript s : {TSvgScript::ToggleClass, TSvgScript::InitSvg, TSvgScript::Lightbox}) {
        const QString line = TKRVExporter::ScriptLine(s);
        EXPECT_FALSE(line.contains(QLatin1Char('\n')));
        // Since a function is a single line, a "//" at its start would turn the whole function
        // into a comment.
        EXPECT_FALSE(line.startsWith(QLatin1String("//")));
    }
    EXPECT_TRUE(TKRVExporter::ScriptLine(TSvgScript::Lightbox).startsWith(QLatin1String("function ztoHighestZindex(t,e){")));

    TSvgDocumentParts parts;
    // AddScript reports whether it added the function. The repeated Lightbox returns false and
    // leaves the list alone, so three calls end with two scripts.
    EXPECT_TRUE(TKRVExporter::AddScript(parts, TSvgScript::Lightbox));
    EXPECT_FALSE(TKRVExporter::AddScript(parts, TSvgScript::Lightbox));
    EXPECT_TRUE(TKRVExporter::AddScript(parts, TSvgScript::InitSvg));
    EXPECT_EQ(parts.Scripts.size(), 2);
}
