// The document reader and writer: containers in both forms, object
// elements of slides, groups and links, names, slide lists, progress,
// damaged and foreign containers, and the files' acceptance by common tools.
#include "TestSupport.h"
#include "files/KRVReader.h"
#include "files/KRVWriter.h"
#include "files/ObjectXml.h"
#include "files/ZipReader.h"
#include "files/ZipWriter.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVGroup.h"
#include "model/KRVLink.h"
#include "model/KRVShadowEffect.h"
#include "platform/BitmapCodec.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "PictureBytes.h"
#include <iostream>
#include <memory>

namespace {

using TMethod = TZipWriter::TMethod;

// An object whose drawing fails, to make renders and saves fail.
class TFailingObject : public TKRVGraphicObject {
public:
    // The object passes for a plain link by its class name, so the difference to a normal link
    // that matters here is the exception thrown while drawing.
    explicit TFailingObject(TComponent* owner) : TKRVGraphicObject(owner, QStringLiteral("TKRVLink")) {}
    QString ClassName() const override { return QStringLiteral("TKRVLink"); }
    void DrawObject(TCanvas&) override { throw std::runtime_error("cannot draw"); }
};

// The seed makes the bytes the same in each run, so offsets found in them stay valid. Random bytes
// hardly compress, which the tests use where a picture entry has to keep its size or be found in
// the raw container.
QByteArray Noise(qsizetype size, uint32_t seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (char& c : bytes)
        c = char(random.generate());
    return bytes;
}

// Makes a frame with the canvas as owner and marks it as a slide, after which the tests find it in
// Frames(). The bounds are set before the mark. The returned pointer is not for the caller to
// delete.
TKRVFrame* AddSlide(TKRVCanvas& canvas, const QRectF& r)
{
    auto* f = new TKRVFrame(&canvas);
    f->SetBoundsRect(r);
    f->SetIsFrame(true);
    return f;
}

// The owner is the canvas at any depth, while the parent decides the place in the tree. The bounds
// are set after the parent and are relative to it.
template <class T> T* AddObject(TKRVCanvas& canvas, TFmxObject* parent, const QRectF& r)
{
    auto* o = new T(&canvas);
    o->SetParent(parent);
    o->SetBoundsRect(r);
    return o;
}

// Three slides; the second holds a scaled, turned group with a link and a
// nested group, the objects carry every common attribute.
void BuildSample(TKRVCanvas& canvas)
{
    canvas.SetSize(1200, 700);
    TKRVFrame* s1 = AddSlide(canvas, QRectF(0, 0, 400, 300));
    // Without a transition the multiplier is stored as 0.
    s1->SetFrameTransition(TKRVObject::TTransitionType::ttNone);
    s1->SetFrameAnimationMultiplier(0);
    s1->SetFrameTitleRaw(QStringLiteral("Intro & <start>"));
    s1->SetFrameNotes(QStringLiteral("line one\nline two"));
    TKRVFrame* s2 = AddSlide(canvas, QRectF(420, 0, 400, 300));
    // The fractions in this sample, such as 0.5, 2.25 and 12.5, are exact in binary and short in
    // decimal, so they come back from the XML text without a rounding difference.
    s2->SetFrameAnimationMultiplier(0.5f);
    s2->SetFrameShowMultiplier(2.25f);
    s2->SetFramePosition(TKRVObject::TKRVFramePosition::FillWindow);
    s2->SetFrameTransition(TKRVObject::TTransitionType::ttZoomOut);
    // Slides get running names, so this points back to the first slide, and "#Frame3" in the link
    // below points to the third.
    s2->SetFrameNext(QStringLiteral("Frame1"));
    AddSlide(canvas, QRectF(840, 0, 300, 300))->SetOpacity(0.75f);

    auto* g = AddObject<TKRVGroup>(canvas, s2, QRectF(10, 20, 200, 100));
    // The scale of 1.5 and the turn of 30 degrees are also what the object list test expects as
    // parent geometry when it copies a child of this group.
    g->SetScale(QPointF(1.5, 1.5));
    g->SetRotationAngle(30);
    g->SetLocked(true);
    g->SetMagnetic(true);
    g->SetHtmlClasses(QStringLiteral("hero dark"));
    g->SetObjectType(QStringLiteral("callout-set"));
    g->DataAttributes() = {QStringLiteral("role=main"), QStringLiteral("level=2")};
    // The shadow has to be switched on before its values are set, because ShadowEffect() can be
    // null for an object without one, as the check in Describe shows.
    g->SetShadow(true);
    g->ShadowEffect()->SetShadowColor(0x80102030);
    g->ShadowEffect()->SetDistance(4.5f);
    g->ShadowEffect()->SetSoftness(0.25f);
    g->ShadowEffect()->SetDirection(135);
    g->ShadowEffect()->SetOpacity(0.5f);
    // The theme's line, with a width of its own.
    g->SetStrokeDefault(true);
    g->SetStrokeColorDefault(true);
    g->Stroke().SetKind(TBrushKind::Solid);
    g->Stroke().SetThickness(3);

    auto* link = AddObject<TKRVLink>(canvas, g, QRectF(5, 5, 50, 40));
    link->SetHref(QStringLiteral("#Frame3"));
    link->SetHrefTarget(QStringLiteral("_blank"));
    link->SetHrefTitle(QStringLiteral("Go \"there\""));
    link->SetHrefCursor(-20);
    link->SetHrefResumeAutoplay(true);
    // Visible and Display are separate attributes, and both are turned off here so that neither
    // can stand in for the other after loading.
    link->SetVisible(false);
    link->SetDisplay(false);
    link->SetAlignParent(true);
    link->Stroke().SetKind(TBrushKind::Solid);
    link->Stroke().SetDash(TStrokeDash::DashDot);
    link->Stroke().SetColor(0xFF336699);
    link->Stroke().SetThickness(2.5f);
    // The two items set different fields between them: this one a trigger, a text value, an
    // interpolation and the repeat flag, the next one three numbers, delay, pause and two other
    // flags. They are handed to the link and not deleted here.
    auto* hover = new TKRVAnimationItem;
    hover->Index = 2;
    hover->Scope = TAnimationScope::Hover;
    hover->Kind = TAnimationKind::FillColor;
    hover->Trigger = QStringLiteral("Group1");
    hover->Value1 = 3;
    hover->Value4 = QStringLiteral("#FF0000");
    hover->Duration = 0.5f;
    hover->Interpolation = TInterpolationType::Bounce;
    hover->RepeatAni = true;
    link->AddAnimationItem(hover);
    auto* in = new TKRVAnimationItem;
    in->Scope = TAnimationScope::FrameIn;
    in->Kind = TAnimationKind::MoveBy;
    in->Value1 = 12.5f;
    in->Value2 = -4;
    in->Value3 = 7;
    in->Delay = 1.25f;
    in->Pause = 2;
    in->ExtraFrame = true;
    in->StartWithPrev = true;
    link->AddAnimationItem(in);

    // This makes the tree four levels deep below the canvas: slide, group, inner group, link. A
    // reader that handles only one level of nested objects would lose the last link.
    auto* inner = AddObject<TKRVGroup>(canvas, g, QRectF(60, 10, 100, 80));
    inner->SetClipChildren(true);
    AddObject<TKRVLink>(canvas, inner, QRectF(0, 0, 20, 20))->SetOpacity(0.5f);
    // A link on the canvas, outside every slide.
    AddObject<TKRVLink>(canvas, &canvas, QRectF(-50, 400, 30, 30));
}

// Three decimals hide tiny float differences, so that a round trip is compared by its meaningful
// digits.
QString Num(double v) { return QString::number(v, 'f', 3); }

// Everything the container keeps of an object tree, one line per object.
void Describe(const TFmxObject* parent, int depth, QStringList& out)
{
    for (const TFmxObject* c : parent->Children()) {
        // Children that are no TKRVObject are left out together with whatever lies below them.
        const auto* o = dynamic_cast<const TKRVObject*>(c);
        if (!o)
            continue;
        // The indentation is part of the compared text, so an object that ends up under another
        // parent gives a different line even if its own values are right.
        QStringList f{QString(depth * 2, u' ') + o->ClassName(), o->Name(), Num(o->Position().x()),
                      Num(o->Position().y()), Num(o->Width()), Num(o->Height()), Num(o->Scale().x()),
                      Num(o->Scale().y()), Num(o->RotationAngle()), Num(o->Opacity())};
        // The flags form a string of six digits in the order visible, locked, clip, align,
        // magnetic, display. The sample link has 0 in the first and last place and 1 in the
        // fourth.
        f << QString::number(o->Visible()) + QString::number(o->Locked()) + QString::number(o->ClipChildren())
                 + QString::number(o->AlignParent()) + QString::number(o->Magnetic()) + QString::number(o->Display());
        f << o->ObjectType() << o->HtmlClasses() << o->DataAttributes().join(u'|') << o->FrameTitleRaw() << o->Href()
          << o->HrefTarget() << o->HrefTitle() << QString::number(o->HrefCursor())
          << QString::number(o->HrefResumeAutoplay());
        // Slide values are listed only for slides. An object that loses its slide state therefore
        // also loses these fields and the "slide" mark, and the comparison fails.
        if (o->IsFrame())
            f << QStringLiteral("slide") << Num(o->FrameAnimationMultiplier()) << Num(o->FrameShowMultiplier())
              << QString::number(int(o->FramePosition())) << QString::number(int(o->FrameTransition()))
              << o->FrameNext() << o->FrameNotes();
        const TKRVOutlineBrush& s = o->Stroke();
        f << QStringLiteral("stroke %1 %2 %3 %4 %5%6%7")
                 .arg(int(s.Kind()))
                 .arg(int(s.Dash()))
                 .arg(s.Color(), 8, 16)
                 .arg(Num(s.Thickness()))
                 .arg(o->StrokeDefault())
                 .arg(o->StrokeColorDefault())
                 .arg(o->StrokeWidthDefault());
        if (const TKRVShadowEffect* e = o->ShadowEffect())
            f << QStringLiteral("shadow %1 %2 %3 %4 %5")
                     .arg(e->ShadowColor(), 8, 16)
                     .arg(Num(e->Distance()), Num(e->Softness()), Num(e->Direction()), Num(e->Opacity()));
        // Trigger and Value4 must not contain a percent sign followed by a digit in the samples,
        // because the later arg calls would take it for a place to fill.
        for (const TKRVAnimationItem* a : o->AnimationStack())
            f << QStringLiteral("ani %1 %2 %3 %4 %5 %6 %7 %8 %9")
                     .arg(a->Index)
                     .arg(int(a->Scope))
                     .arg(int(a->Kind))
                     .arg(a->Trigger, Num(a->Value1), Num(a->Value2))
                     .arg(a->Value3)
                     .arg(a->Value4)
                     .arg(QStringLiteral("%1 %2 %3 %4 %5%6%7%8")
                              .arg(Num(a->Duration), Num(a->Delay), Num(a->Pause))
                              .arg(int(a->Interpolation))
                              .arg(a->RepeatAni)
                              .arg(a->ReverseAni)
                              .arg(a->StartWithPrev)
                              .arg(a->ExtraFrame));
        // The parent's line comes before those of its children, so the list follows the order of
        // the tree and also shows a changed order among siblings.
        out << f.join(u';');
        Describe(o, depth + 1, out);
    }
}

QStringList Describe(const TKRVCanvas& canvas)
{
    QStringList out;
    Describe(&canvas, 0, out);
    // The slide list is written apart from the tree, because the order of slides can differ from
    // the order of the children. Templates follow under their own heading, so an object that moves
    // between canvas and templates is noticed.
    for (const TKRVObject* f : canvas.Frames())
        out << QStringLiteral("frame ") + f->Name();
    out << QStringLiteral("templates");
    Describe(canvas.Templates(), 1, out);
    return out;
}

// Without a list the whole document is saved, with a list only the given objects. A failed save is
// reported here, but the function still returns the bytes written so far, so the calling test goes
// on.
QByteArray Save(TKRVCanvas& canvas, const std::vector<TKRVObject*>* list = nullptr)
{
    TKRVWriter writer(&canvas);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(writer.SaveToStream(buffer, list)) << writer.ErrorString().toStdString();
    return buffer.data();
}

// Returns the reader's result instead of checking it, so tests can expect either outcome. The
// bytes are taken by value because QBuffer needs an array it may change.
bool Load(TKRVCanvas& canvas, QByteArray bytes, QString* error = nullptr,
          TKRVReader::TReadProps props = TKRVReader::AllFrames | TKRVReader::Animations | TKRVReader::Background)
{
    TKRVReader reader(&canvas);
    reader.SetReadProps(props);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const bool ok = reader.LoadFromStream(buffer);
    // The message is copied after a successful load too, so a caller's string never keeps a text
    // from before.
    if (error)
        *error = reader.ErrorString();
    return ok;
}

QStringList EntryNames(const QByteArray& zip)
{
    TZipReader r;
    EXPECT_TRUE(r.Open(zip));
    return r.EntryNames();
}

// Extracts one entry and reports a failed one by name. The data is returned even then, so
// comparisons made by the caller may fail as well.
QByteArray Entry(const QByteArray& zip, const QString& name)
{
    TZipReader r;
    EXPECT_TRUE(r.Open(zip));
    const TZipExtract x = r.Extract(name);
    EXPECT_TRUE(x.Ok()) << name.toStdString();
    return x.Data;
}

// A container of the given XML and picture entries.
QByteArray Container(const QByteArray& xml, const QList<std::pair<QString, QByteArray>>& images = {})
{
    // Builds containers the writer itself would not make, such as broken XML or a foreign root.
    // The XML entry comes first, and the pictures follow uncompressed under "images/".
    TZipWriter zip;
    EXPECT_TRUE(zip.AddEntry(QStringLiteral("image.xml"), xml, TMethod::Deflated));
    for (const auto& [name, bytes] : images)
        EXPECT_TRUE(zip.AddEntry(QStringLiteral("images/") + name, bytes, TMethod::Stored));
    return zip.Finish();
}

// Runs a command-line tool of the test set-up; a missing one fails the test.
int RunTool(const QString& program, const QStringList& args, QByteArray* output = nullptr, const QString& dir = {})
{
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        ADD_FAILURE() << program.toStdString() << " is not installed";
        return -1;
    }
    // The program is started directly and not through a shell, so the arguments, including whole
    // scripts, need no quoting.
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(program, args);
    // The limit is two minutes. When it runs out, the QProcess is destroyed on return, which ends
    // the program.
    if (!p.waitForFinished(120000)) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return -1;
    }
    if (output)
        *output = p.readAllStandardOutput();
    // A crash gives -1 and so cannot be taken for success. For any code other than 0 the tool's
    // own error text goes to the test output, since the caller sees only the number.
    const int code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    if (code != 0)
        std::cerr << p.readAllStandardError().toStdString();
    return code;
}

} // namespace

TEST(ReaderWriter, DocumentRoundTripKeepsTheTreeAndEveryCommonAttribute)
{
    TKRVCanvas canvas;
    BuildSample(canvas);
    // Templates have their own root apart from the canvas children, so the sample needs a group
    // there to show that this branch is saved and loaded too.
    auto* t = new TKRVGroup(&canvas);
    t->SetParent(canvas.Templates());
    t->SetBounds(0, 0, 300, 200);
    AddObject<TKRVLink>(canvas, t, QRectF(1, 2, 3, 4));
    // The description is taken before saving, so a save that changed the canvas on its way would
    // show as a difference after loading.
    const QStringList expected = Describe(canvas);

    const QByteArray zip = Save(canvas);
    TKRVCanvas loaded;
    QString error;
    ASSERT_TRUE(Load(loaded, zip, &error)) << error.toStdString();
    EXPECT_EQ(Describe(loaded), expected);
    EXPECT_EQ(loaded.Width(), 1200);
    // Saved again, the document gives the same XML.
    EXPECT_EQ(Entry(Save(loaded), "image.xml"), Entry(zip, "image.xml"));

    // Loading into a used canvas replaces everything, templates included.
    ASSERT_TRUE(Load(loaded, zip));
    // If the second load only added to the canvas, the objects would appear twice and the lines
    // would no longer match.
    EXPECT_EQ(Describe(loaded), expected);
}

TEST(ReaderWriter, ContainerEntriesAndPreviews)
{
    TKRVCanvas canvas;
    BuildSample(canvas);
    canvas.SetBackgroundImageName(QStringLiteral("back.jpg"));
    canvas.BackgroundImageData() = Png(8, 8, 0xFF00FF00);
    // A folder is no part of an entry name; then the same name ignoring case, other bytes.
    canvas.SetBackgroundAudioName(QStringLiteral("../sounds/Back.JPG"));
    canvas.BackgroundAudioData() = Noise(100, 1);
    const QByteArray zip = Save(canvas);
    // The first slide's preview has no number, and the others count from 2. The background picture
    // takes its name first, so the audio entry, equal but for case, gets a 2 before its extension.
    EXPECT_EQ(EntryNames(zip), QStringList({"image.xml", "preview.png", "preview2.png", "preview3.png",
                                            "images/back.jpg", "images/Back2.JPG"}));
    // Previews show each slide at its size.
    QImage preview;
    ASSERT_TRUE(BitmapCodec::Decode(Entry(zip, "preview3.png"), preview));
    EXPECT_EQ(preview.size(), QSize(300, 300));

    // The third slide has an opacity of 0.75, yet its preview must be fully opaque white at this
    // point.
    EXPECT_EQ(preview.pixel(5, 5), 0xFFFFFFFF);

    // Without slides: one preview of the whole canvas, here with a
    // transparent background. An object list: no preview.
    TKRVCanvas plain;
    plain.SetSize(64, 48);
    plain.SetBackgroundColor(0);
    auto* link = AddObject<TKRVLink>(plain, &plain, QRectF(0, 0, 10, 10));
    const QByteArray plainZip = Save(plain);
    EXPECT_EQ(EntryNames(plainZip), QStringList({"image.xml", "preview.png"}));
    ASSERT_TRUE(BitmapCodec::Decode(Entry(plainZip, "preview.png"), preview));
    EXPECT_EQ(preview.size(), QSize(64, 48));
    // The point (5, 5) lies inside the 10 x 10 link. Alpha 0 there shows both that the background
    // stayed transparent and that the link paints no fill of its own.
    EXPECT_EQ(qAlpha(preview.pixel(5, 5)), 0);
    const std::vector<TKRVObject*> list{link};
    EXPECT_EQ(EntryNames(Save(plain, &list)), QStringList({"image.xml"}));
}

TEST(ReaderWriter, WrittenFilesPassZipToolsAndXmllint)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.pictx"));
    TKRVCanvas canvas;
    BuildSample(canvas);
    // XML 1.0 does not allow the control characters 01 and 1F even in escaped form, so they have
    // to be dropped. The last character lies outside the 16-bit range and takes two QString units,
    // which must stay together.
    canvas.Config().MetaTitle = QStringLiteral("Ctrl\x01 chars \x1f and <tags> & \"quotes\" \u00e4\U0001F600");
    // The text "]]>" would end a CDATA section early, and the script below holds "<" and "&&",
    // which are not allowed as plain XML text. Both have to come back unchanged.
    canvas.CSS() << QStringLiteral("p::after { content: \"]]>\" }");
    canvas.CustomScripts() = {QStringLiteral("if (a < b && c) { go(); }")};
    canvas.SetBackgroundImageName(QStringLiteral("big.bin"));
    canvas.BackgroundImageData() = Noise(1'500'000, 2);
    TKRVWriter writer(&canvas);
    ASSERT_TRUE(writer.SaveToFile(path)) << writer.ErrorString().toStdString();

    EXPECT_EQ(RunTool("unzip", {"-tqq", path}), 0);
    // The lookup by compression type raises an error for any method other than the two named, so
    // an unexpected one gives a non-zero exit code. The printed list also fixes the order of the
    // entries.
    const char* script = R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
for i in z.infolist():
    print(i.filename, {zipfile.ZIP_DEFLATED: 'deflated', zipfile.ZIP_STORED: 'stored'}[i.compress_type])
)";
    QByteArray listing;
    ASSERT_EQ(RunTool("python3", {"-c", script, path}, &listing), 0);
    EXPECT_EQ(QString::fromUtf8(listing), QStringLiteral("image.xml deflated\npreview.png deflated\n"
                                                         "preview2.png deflated\npreview3.png deflated\n"
                                                         "images/big.bin stored\n"));

    // The block closes the file before xmllint runs, since bytes still held in the QFile's buffer
    // would be missing for the other program.
    const QString xmlPath = dir.filePath(QStringLiteral("image.xml"));
    {
        QFile xml(xmlPath);
        ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
        TZipReader zip;
        ASSERT_TRUE(zip.OpenFile(path));
        xml.write(zip.Extract(QStringLiteral("image.xml")).Data);
    }
    EXPECT_EQ(RunTool("xmllint", {"--noout", xmlPath}), 0);

    TKRVCanvas loaded;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(Load(loaded, file.readAll()));
    // Only the two control characters are gone. The spaces on either side of the second one
    // remain, hence the two spaces before "and".
    EXPECT_EQ(loaded.Config().MetaTitle, QStringLiteral("Ctrl chars  and <tags> & \"quotes\" \u00e4\U0001F600"));
    EXPECT_EQ(loaded.CSS(), canvas.CSS());
    EXPECT_EQ(loaded.CustomScripts(), canvas.CustomScripts());
    // The arrays are compared inside EXPECT_TRUE, so a failure does not print 1.5 million bytes.
    EXPECT_TRUE(loaded.BackgroundImageData() == canvas.BackgroundImageData());
}

TEST(ReaderWriter, ReadsContainersMadeByOtherTools)
{
    QTemporaryDir dir;
    QDir d(dir.path());
    ASSERT_TRUE(d.mkpath(QStringLiteral("src/images")));
    const QByteArray tune = Noise(1'300'000, 3); // over 1 MiB
    const QByteArray back = Png(4, 4, 0xFF0000FF);
    // The names in the XML differ in case from those of the files, and the main entry is
    // "IMAGE.XML". The load succeeds only if entries are found without regard to case.
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<canvas version=\"200\" width=\"320\" height=\"200\" "
                           "background-image=\"back.png\" background-audio=\"TUNE.MP3\">"
                           "<objects><frame id=\"Intro\" width=\"320\" height=\"200\"/></objects>"
                           "<frames><frame id=\"Intro\" index=\"0\"/></frames></canvas>\n";
    // The ASSERT ends only this lambda. A file that could not be written shows up again when the
    // tools below look for it.
    const auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile f(d.filePath(QStringLiteral("src/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    put(QStringLiteral("IMAGE.XML"), xml);
    put(QStringLiteral("images/Back.PNG"), back);
    put(QStringLiteral("images/tune.mp3"), tune);
    put(QStringLiteral("images/empty.wav"), QByteArray());
    const QString src = d.filePath(QStringLiteral("src"));
    const QStringList files{"IMAGE.XML", "images/Back.PNG", "images/tune.mp3", "images/empty.wav"};

    QByteArray streamed, python;
    // The tools run inside the source folder, so the entry names are relative, such as
    // "images/tune.mp3".
    ASSERT_EQ(RunTool("zip", QStringList{"-q", d.filePath("infozip.zip")} + files, nullptr, src), 0);
    // With "-" the archive goes to a pipe, where the tool cannot go back to fill in sizes. They
    // then follow the entry's data, and a reader has to take them from there or from the central
    // directory.
    ASSERT_EQ(RunTool("zip", QStringList{"-q", "-"} + files, &streamed, src), 0);
    // Writing to standard output again rules out going back, and opening an entry for writing
    // gives no size beforehand. This covers the same layout from a second, independent writer.
    const char* script = R"(
import sys, zipfile
with zipfile.ZipFile(sys.stdout.buffer, 'w', zipfile.ZIP_DEFLATED) as z:
    for name in sys.argv[1:]:
        with open(name, 'rb') as f, z.open(name, 'w') as e:
            e.write(f.read())
)";
    ASSERT_EQ(RunTool("python3", QStringList{"-c", script} + files, &python, src), 0);
    QFile infozip(d.filePath(QStringLiteral("infozip.zip")));
    ASSERT_TRUE(infozip.open(QIODevice::ReadOnly));

    // The three archives differ in layout but hold the same files, so the same expectations apply
    // to each.
    for (const QByteArray& zip : {infozip.readAll(), streamed, python}) {
        TKRVCanvas canvas;
        QString error;
        ASSERT_TRUE(Load(canvas, zip, &error)) << error.toStdString();
        EXPECT_EQ(canvas.Width(), 320);
        ASSERT_EQ(canvas.Frames().size(), 1u);
        EXPECT_EQ(canvas.Frames()[0]->Name(), QStringLiteral("Intro"));
        EXPECT_EQ(canvas.BackgroundImageName(), QStringLiteral("back.jpg"));
        EXPECT_TRUE(canvas.BackgroundImageData() == back);
        EXPECT_EQ(canvas.BackgroundImage().Width(), 4);
        EXPECT_TRUE(canvas.BackgroundAudioData() == tune);
    }
}

TEST(ReaderWriter, DamagedOrForeignDataFailsAndLeavesTheCanvas)
{
    TKRVCanvas source;
    BuildSample(source);
    source.SetBackgroundImageName(QStringLiteral("pic.png"));
    // The readable prefix lets the test find the picture in the raw container further down. That
    // works because the bytes stand there uncompressed.
    source.BackgroundImageData() = QByteArray("PICTURE-") + Noise(3000, 4);
    const QByteArray good = Save(source);

    TKRVCanvas canvas;
    // One slide and a title are enough to notice a load that clears the canvas or changes its
    // settings before it knows that the data is good.
    AddSlide(canvas, QRectF(0, 0, 50, 50));
    canvas.Config().MetaTitle = QStringLiteral("kept");
    const QStringList before = Describe(canvas);
    // Each kind of damage must fail with a message and leave tree and title as they were. The same
    // canvas is used for all of these calls, so a change made by one would also show in the next.
    const auto expectUntouched = [&](const QByteArray& data, const char* what) {
        SCOPED_TRACE(what);
        QString error;
        EXPECT_FALSE(Load(canvas, data, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(Describe(canvas), before);
        EXPECT_EQ(canvas.Config().MetaTitle, QStringLiteral("kept"));
    };

    // One flipped byte inside the deflated "image.xml".
    QByteArray flipped = good;
    // A local header has 30 fixed bytes, followed by the name and an extra field, whose lengths
    // stand at offsets 26 and 28. Only the low bytes are read, which is enough for "image.xml": 9
    // bytes of name and no extra field would put the data at 39.
    const qsizetype dataStart = 30 + qsizetype(uint8_t(good[26])) + qsizetype(uint8_t(good[28]));
    flipped[dataStart + 200] = char(flipped[dataStart + 200] ^ 0x04);
    expectUntouched(flipped, "flipped byte");
    // A wrong CRC-32 in the headers.
    QByteArray wrongCrc = good;
    // The checksum stands at offset 14 of the local header and 16 of the central one. Both get the
    // same wrong byte, so the headers agree with each other and the error shows only against the
    // data.
    wrongCrc[14] = char(wrongCrc[14] ^ 0xFF);
    wrongCrc[wrongCrc.indexOf("PK\x01\x02") + 16] = char(wrongCrc[14]);
    expectUntouched(wrongCrc, "wrong crc");
    // Cutting the file in half removes the central directory at its end, where a ZIP reader
    // normally starts.
    expectUntouched(good.left(good.size() / 2), "truncated");
    expectUntouched(QByteArray("not a zip at all"), "no zip");
    expectUntouched(Container("<canvas><objects>"), "xml syntax");
    expectUntouched(Container("<svg><objects/></svg>"), "other root");
    {
        TZipWriter other;
        other.AddEntry(QStringLiteral("readme.txt"), "hello", TMethod::Deflated);
        expectUntouched(other.Finish(), "no image.xml");
    }
    // "image.xml" declaring more than an entry may hold.
    QByteArray huge = good;
    // 600 MiB, or 629145600 bytes. The uncompressed size stands at offset 22 of the local header
    // and 24 of the central one, and both are changed so that they agree.
    const uint32_t size = 600u << 20;
    for (qsizetype at : {qsizetype(22), huge.indexOf("PK\x01\x02") + 24})
        for (int i = 0; i < 4; ++i)
            huge[at + i] = char(size >> (8 * i));
    // The reader is used directly here because the message has to say "too large". A failure for
    // another reason, such as a checksum, would not be enough.
    TKRVReader reader(&canvas);
    QBuffer buffer(&huge);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_FALSE(reader.LoadFromStream(buffer));
    EXPECT_TRUE(reader.ErrorString().contains(QLatin1String("too large"))) << reader.ErrorString().toStdString();
    EXPECT_EQ(Describe(canvas), before);

    // A damaged picture entry is used with the bytes read.
    QByteArray badPicture = good;
    // 50 bytes past the start of the prefix lies well inside the noise, so the prefix stays whole
    // and the length of the entry does not change.
    const qsizetype at = badPicture.indexOf("PICTURE-") + 50;
    badPicture[at] = char(badPicture[at] ^ 0x10);
    // This load succeeds and replaces the canvas, so it has to stay the last step. A damaged
    // picture is tolerated, unlike a damaged "image.xml": the size matches and the bytes differ.
    ASSERT_TRUE(Load(canvas, badPicture));
    EXPECT_EQ(canvas.BackgroundImageData().size(), source.BackgroundImageData().size());
    EXPECT_NE(canvas.BackgroundImageData(), source.BackgroundImageData());
}

TEST(ReaderWriter, OversizedPictureEntryFailsTheLoadWithAMessage)
{
    const QByteArray xml = "<canvas background-image=\"big.png\"><objects/></canvas>";
    QByteArray zip = Container(xml, {{QStringLiteral("big.png"), Noise(1000, 5)}});
    // The search starts at 4 to pass the header of "image.xml" at the start of the file, so it
    // finds the picture's local header. The last central header belongs to the picture too,
    // because it was added second.
    const qsizetype local = zip.indexOf("PK\x03\x04", 4);
    const qsizetype central = zip.lastIndexOf("PK\x01\x02");
    // 700 MiB are declared for an entry of 1000 bytes. While a picture with damaged bytes is still
    // used, one with such a declared size must stop the load.
    const uint32_t size = 700u << 20;
    for (qsizetype at : {local + 22, central + 24})
        for (int i = 0; i < 4; ++i)
            zip[at + i] = char(size >> (8 * i));
    TKRVCanvas canvas;
    QString error;
    EXPECT_FALSE(Load(canvas, zip, &error));
    EXPECT_TRUE(error.contains(QLatin1String("too large"))) << error.toStdString();
}

TEST(ReaderWriter, ObjectListCarriesIdentitiesAndParentGeometry)
{
    TKRVCanvas canvas;
    BuildSample(canvas);
    TKRVObject* slide2 = canvas.Frames()[1];
    // The first child of the second slide is the scaled and turned group from BuildSample, and the
    // last child of the canvas is the link outside the slides.
    auto* group = dynamic_cast<TKRVGroup*>(slide2->Controls().front());
    ASSERT_TRUE(group);
    auto* top = dynamic_cast<TKRVObject*>(canvas.Controls().back());

    // From the canvas: no parent id, neutral parent values; slides keep being slides.
    const std::vector<TKRVObject*> fromCanvas{slide2, top};
    const QByteArray copied = Save(canvas, &fromCanvas);
    const QByteArray xml = Entry(copied, "image.xml");
    EXPECT_FALSE(xml.contains("parentid="));
    EXPECT_TRUE(xml.contains("parentscale=\"1.0000\" parentx=\"0.0000\" parenty=\"0.0000\" parentrotation=\"0.0000\""));
    EXPECT_FALSE(xml.contains("<config"));

    // The results start with values that differ from the expected ones, so a value the reader does
    // not fill in makes the test fail.
    bool sameView = false;
    int64_t parentID = -1, objectID = -1;
    float scale = -1, rotation = 7;
    QPointF offset(-1, -1);
    std::vector<TKRVObject*> pasted;
    {
        TKRVReader reader(&canvas);
        QBuffer buffer;
        buffer.setData(copied);
        buffer.open(QIODevice::ReadOnly);
        ASSERT_TRUE(reader.LoadFromStream(buffer, sameView, parentID, objectID, scale, rotation, offset, &pasted));
        // The data was copied from this very canvas, which the reader recognises by the stored
        // identity. A parent identity of 0 stands for the canvas itself.
        EXPECT_TRUE(sameView);
        EXPECT_EQ(parentID, 0);
        // The object identity belongs to the first object of the list.
        EXPECT_EQ(objectID, RuntimeIdentity(slide2));
        EXPECT_EQ(scale, 1);
        EXPECT_EQ(rotation, 0);
        EXPECT_EQ(offset, QPointF(0, 0));
        // Taken names were changed and recorded.
        ASSERT_EQ(pasted.size(), 2u);
        // Frame1 to Frame3 are taken, so the pasted slide becomes Frame4. The name conversion lets
        // a caller find the new object by its old name, and a name that was not read comes back
        // unchanged.
        EXPECT_EQ(pasted[0]->Name(), QStringLiteral("Frame4"));
        EXPECT_EQ(reader.ConvertedName(slide2->Name()), QStringLiteral("Frame4"));
        EXPECT_EQ(reader.ConvertedName(QStringLiteral("Unknown")), QStringLiteral("Unknown"));
        EXPECT_TRUE(pasted[0]->IsFrame());
        EXPECT_EQ(canvas.Frames().back(), pasted[0]);
        EXPECT_EQ(pasted[1]->ClassName(), QStringLiteral("TKRVLink"));
    }

    // From inside the turned, scaled group, pasted into another canvas.
    const std::vector<TKRVObject*> fromGroup{dynamic_cast<TKRVObject*>(group->Controls().front())};
    const QByteArray inner = Save(canvas, &fromGroup);
    // The target is another canvas, so sameView, still true from the first paste, has to be set
    // back to false by the reader.
    TKRVCanvas other;
    {
        TKRVReader reader(&other);
        QBuffer buffer;
        buffer.setData(inner);
        buffer.open(QIODevice::ReadOnly);
        pasted.clear();
        ASSERT_TRUE(reader.LoadFromStream(buffer, sameView, parentID, objectID, scale, rotation, offset, &pasted));
        EXPECT_FALSE(sameView);
        EXPECT_EQ(parentID, RuntimeIdentity(group));
        EXPECT_NE(parentID, RuntimeIdentity(slide2));
        EXPECT_TRUE(Near(scale, group->TotalScale()));
        EXPECT_TRUE(Near(rotation, 30));
        const QPointF c = group->TotalCenterpoint();
        // The offset is the top left corner of the group as scaled but not turned around its
        // centre. For 200 x 100 at scale 1.5, that is the centre minus (150, 75).
        EXPECT_TRUE(Near(offset, c - QPointF(group->Width() / 2 * scale, group->Height() / 2 * scale), 1e-3));
        ASSERT_EQ(pasted.size(), 1u);
        // Both animations of the link travel with the copied object.
        EXPECT_EQ(pasted[0]->AnimationStack().size(), 2u);
    }

    // An empty list writes nothing.
    const std::vector<TKRVObject*> none;
    TKRVWriter writer(&canvas);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // An empty list is an error and not an empty document, and the output must stay at 0 bytes. A
    // null list, by contrast, means the whole canvas.
    EXPECT_FALSE(writer.SaveToStream(out, &none));
    EXPECT_EQ(out.size(), 0);
}

TEST(ReaderWriter, PasteIntoAParentObjectListsTheNewChildren)
{
    TKRVCanvas canvas;
    auto* target = AddObject<TKRVGroup>(canvas, &canvas, QRectF(0, 0, 100, 100));
    // The target already has a child, so the test can tell adding from replacing: one old child
    // and two new ones give 3 at the end.
    AddObject<TKRVLink>(canvas, target, QRectF(0, 0, 10, 10));
    auto* a = AddObject<TKRVLink>(canvas, &canvas, QRectF(5, 5, 10, 10));
    auto* b = AddObject<TKRVGroup>(canvas, &canvas, QRectF(5, 5, 10, 10));
    const std::vector<TKRVObject*> list{a, b};
    const QByteArray data = Save(canvas, &list);

    TKRVReader reader(&canvas);
    reader.SetParentObject(target);
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    bool sameView;
    int64_t parentID, objectID;
    float scale, rotation = 0;
    QPointF offset;
    std::vector<TKRVObject*> pasted;
    ASSERT_TRUE(reader.LoadFromStream(buffer, sameView, parentID, objectID, scale, rotation, offset, &pasted));
    ASSERT_EQ(pasted.size(), 2u);
    // The objects were copied from the canvas, but the parent object set on the reader decides
    // where they go. The returned list holds the two new objects in the order of the copied list,
    // without the child that was there before.
    EXPECT_EQ(pasted[0]->Parent(), target);
    EXPECT_EQ(pasted[1]->ClassName(), QStringLiteral("TKRVGroup"));
    EXPECT_EQ(target->ChildrenCount(), 3);
}

TEST(ReaderWriter, NamesAndTheSlideList)
{
    // Duplicate and unusable ids, an element without id, an unknown element,
    // and a slide list naming a group and the renamed slide.
    const QByteArray xml = R"(<canvas version="200">
<objects>
  <frame id="Main" x="0" y="0" width="100" height="100"/>
  <link id="Main" x="1"/>
  <link id="not a name" x="2"/>
  <link x="3"/>
  <widget id="Gadget"/>
  <link id="AfterGroup"/>
  <group id="Lone" x="40" y="50" width="60" height="70" scale="2" rotation="10">
    <objects><link id="Inside" width="5" height="5"/></objects>
  </group>
  <link id="Top"/>
</objects>
<frames><frame id="Main"/><frame id="Lone"/><frame id="Missing"/><frame id="Lone"/></frames>
</canvas>)";
    TKRVCanvas canvas;
    TKRVReader reader(&canvas);
    QByteArray zip = Container(xml);
    QBuffer buffer(&zip);
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(reader.LoadFromStream(buffer)) << reader.ErrorString().toStdString();

    QStringList names;
    for (TControl* c : canvas.Controls())
        names << c->Name();
    // The second "Main" becomes "Main1", and the unusable id gives the default name "Link1". The
    // link without an id is called "link" after its element. "Gadget" is missing because its
    // element is unknown, and "Frame1" stands where "Lone" was.
    EXPECT_EQ(names, QStringList({"Main", "Main1", "Link1", "link", "AfterGroup", "Frame1", "Top"}));
    // The pairs follow the order of the file, with "Inside" right after its group. Unchanged names
    // are recorded too, and so is "Gadget", although no object was made for it.
    const TKRVReader::TNameConversionList expected{
        {"Main", "Main"},     {"Main", "Main1"},           {"not a name", "Link1"}, {"link", "link"},
        {"Gadget", "Gadget"}, {"AfterGroup", "AfterGroup"}, {"Lone", "Lone"},        {"Inside", "Inside"},
        {"Top", "Top"}};
    EXPECT_EQ(reader.ObjectNameConversionList(), expected);

    // The group became the child of a new slide in its place.
    ASSERT_EQ(canvas.Frames().size(), 2u);
    EXPECT_EQ(canvas.Frames()[0]->Name(), QStringLiteral("Main"));
    TKRVObject* wrapper = canvas.Frames()[1];
    EXPECT_EQ(wrapper->ClassName(), QStringLiteral("TKRVFrame"));
    // The slide takes over position, size, scale and rotation, and the group inside is set to
    // neutral values. The contents keep their place that way, since the two geometries would
    // otherwise be applied one after the other.
    EXPECT_EQ(wrapper->Index(), 5);
    EXPECT_EQ(wrapper->Position(), QPointF(40, 50));
    EXPECT_EQ(wrapper->Size(), QSizeF(60, 70));
    EXPECT_EQ(wrapper->Scale(), QPointF(2, 2));
    EXPECT_EQ(wrapper->RotationAngle(), 10);
    auto* lone = dynamic_cast<TKRVObject*>(canvas.FindComponent(QStringLiteral("Lone")));
    ASSERT_TRUE(lone);
    EXPECT_EQ(lone->Parent(), wrapper);
    EXPECT_EQ(lone->Position(), QPointF(0, 0));
    EXPECT_EQ(lone->Scale(), QPointF(1, 1));
    EXPECT_EQ(lone->RotationAngle(), 0);
    EXPECT_FALSE(lone->IsFrame());
}

TEST(ReaderWriter, ReadPropsDropSlidesAndAnimations)
{
    TKRVCanvas source;
    BuildSample(source);
    const QByteArray zip = Save(source);
    // Drops is what the reader reports as left out, to be compared with ReadDrops(). It is empty
    // only if the settings let the whole sample through.
    struct TCase {
        TKRVReader::TReadProps Props;
        size_t Slides;
        size_t Children;
        size_t LinkAnimations;
        TKRVReader::TReadProps Drops;
    };
    // The sample has three slides and one loose link on the canvas, which makes 4 children.
    // Without AllFrames one slide and the link remain, and with NoFrames only the link.
    const TCase cases[] = {
        {TKRVReader::AllFrames | TKRVReader::Animations, 3, 4, 2, {}},
        {TKRVReader::Animations, 1, 2, 0, TKRVReader::AllFrames},
        {TKRVReader::AllFrames, 3, 4, 0, TKRVReader::Animations},
        {TKRVReader::AllFrames | TKRVReader::NoFrames, 0, 1, 0, TKRVReader::AllFrames | TKRVReader::NoFrames},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Props));
        TKRVCanvas canvas;
        TKRVReader reader(&canvas);
        reader.SetReadProps(c.Props);
        QBuffer buffer;
        buffer.setData(zip);
        buffer.open(QIODevice::ReadOnly);
        ASSERT_TRUE(reader.LoadFromStream(buffer));
        EXPECT_EQ(canvas.Frames().size(), c.Slides);
        EXPECT_EQ(size_t(canvas.ChildrenCount()), c.Children);
        EXPECT_EQ(reader.ReadDrops(), c.Drops);
        // The link lies in the second slide and can be missing when slides are dropped. Its
        // animation count is checked only if it was read.
        if (auto* link = dynamic_cast<TKRVObject*>(canvas.FindComponent(QStringLiteral("Link1")))) {
            EXPECT_EQ(link->AnimationStack().size(), c.LinkAnimations);
        }
    }
}

TEST(ReaderWriter, SizesScaleAndDeepNesting)
{
    QByteArray xml = R"(<canvas><objects>
  <link id="Long" width="400" height="12000"/>
  <link id="Broken" width="1e30" height="5000000"/>
  <link id="Zero" width="0" height="0" scale="2"/>
  <link id="ZeroNoScale" width="0" height="30" scale="0"/>
  <group id="Deep0"><objects>)";
    // Deeper than the reader follows: one message, the rest is read.
    for (int i = 1; i < MaxObjectNesting + 5; ++i)
        xml += "<group id=\"Deep" + QByteArray::number(i) + "\"><objects>";
    // Deep0 and the groups added by the loop make MaxObjectNesting + 5 open groups, so the same
    // number has to be closed before the link "After" can stand at the top level.
    for (int i = 0; i < MaxObjectNesting + 5; ++i)
        xml += "</objects></group>";
    xml += R"(<link id="After"/></objects></canvas>)";

    TKRVCanvas canvas;
    TKRVReader reader(&canvas);
    QStringList messages;
    reader.OnReadError = [&](TComponent*, const QString& m) { messages << m; };
    QByteArray zip = Container(xml);
    QBuffer buffer(&zip);
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(reader.LoadFromStream(buffer));
    // Gives null for a missing object. The size checks below use the result directly and so rely
    // on the object having been read.
    const auto object = [&](const char* name) { return dynamic_cast<TKRVObject*>(canvas.FindComponent(name)); };
    EXPECT_EQ(object("Long")->Size(), QSizeF(400, 12000));
    // A width of 1e30 and a height of 5000000 are both refused, and the object gets 200 x 200
    // instead. The tall "Long" object shows that 12000 is still accepted.
    EXPECT_EQ(object("Broken")->Size(), QSizeF(200, 200));
    EXPECT_EQ(object("Zero")->Size(), QSizeF(50, 50));
    EXPECT_EQ(object("ZeroNoScale")->Width(), 1); // the smallest size; no division by a scale of 0
    // Five groups lie beyond the limit, but only the outermost of them is reported, because its
    // whole content is skipped with it. Deep0 up to MaxObjectNesting - 1 are still read, as the
    // last check shows.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Error while reading object: Deep%1\r\n\r\nThe objects are nested too deeply")
                               .arg(MaxObjectNesting));
    EXPECT_TRUE(object("After"));
    EXPECT_TRUE(object(QByteArray("Deep" + QByteArray::number(MaxObjectNesting - 1)).constData()));
}

TEST(ReaderWriter, ProgressValuesAndStopping)
{
    TKRVCanvas source;
    for (int i = 0; i < 3; ++i)
        AddObject<TKRVLink>(source, &source, QRectF(i, 0, 5, 5));
    for (int i = 0; i < 2; ++i)
        AddObject<TKRVLink>(source, source.Templates(), QRectF(i, 0, 5, 5));
    const QByteArray zip = Save(source);

    // Loads the saved document and records each progress value. Setting go to false at stopAt asks
    // the reader to stop, and -1 lets it run to the end because that value is never reported.
    const auto load = [&](TKRVCanvas& canvas, int stopAt, QList<int>& seen) {
        TKRVReader reader(&canvas, [&](TComponent* sender, int progress, bool& go) {
            EXPECT_TRUE(dynamic_cast<TKRVReader*>(sender));
            seen << progress;
            if (progress == stopAt)
                go = false;
        });
        QBuffer buffer;
        buffer.setData(zip);
        buffer.open(QIODevice::ReadOnly);
        return reader.LoadFromStream(buffer);
    };
    TKRVCanvas canvas;
    QList<int> seen;
    ASSERT_TRUE(load(canvas, -1, seen));
    // The values fit three objects at 10, 45 and 80 and two templates at 80 and 100, with 0 and 10
    // before them and a closing 100. Equal neighbours are therefore expected and not repeated
    // calls to remove.
    EXPECT_EQ(seen, QList<int>({0, 10, 10, 45, 80, 80, 100, 100}));

    // Stopped before anything: the canvas is untouched.
    TKRVCanvas kept;
    AddObject<TKRVLink>(kept, &kept, QRectF(0, 0, 5, 5));
    seen.clear();
    EXPECT_FALSE(load(kept, 0, seen));
    EXPECT_EQ(kept.ChildrenCount(), 1);
    EXPECT_EQ(seen, QList<int>({0}));
    // Stopped before the second object: what was read stays.
    seen.clear();
    EXPECT_FALSE(load(kept, 45, seen));
    // The count is 1 again, but this is now the first link of the loaded document. The stop at 45
    // came after the old content was replaced.
    EXPECT_EQ(kept.ChildrenCount(), 1);
    EXPECT_EQ(seen, QList<int>({0, 10, 10, 45}));
}

TEST(ReaderWriter, SaveToFileNeverDestroysAGoodFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.pictx"));
    TKRVCanvas canvas;
    BuildSample(canvas);
    TKRVWriter good(&canvas);
    ASSERT_TRUE(good.SaveToFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    // The file is closed before the next save, since some systems do not let an open file be
    // replaced. The same QFile is opened again below and then reads from the start.
    file.close();

    // A slide that cannot be drawn makes the preview fail.
    auto* failing = new TFailingObject(&canvas);
    // The object hangs in the first slide, so drawing that slide's preview throws in the middle of
    // the save.
    failing->SetParent(canvas.Frames()[0]);
    failing->SetBounds(0, 0, 10, 10);
    TKRVWriter bad(&canvas);
    EXPECT_FALSE(bad.SaveToFile(path));
    // The exception must not leave SaveToFile. It becomes a false result, and its text becomes the
    // error message.
    EXPECT_EQ(bad.ErrorString(), QStringLiteral("cannot draw"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // Besides the unchanged content, the folder must hold no other file, so a temporary file from
    // the failed save would be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"doc.pictx"}));
    EXPECT_FALSE(bad.SaveToFile(dir.filePath(QStringLiteral("missing/doc.pictx"))));

    QBuffer picture;
    picture.open(QIODevice::WriteOnly);
    // Slide 0 holds the failing object, so the picture export has to report the same failure by
    // its result instead of throwing.
    EXPECT_FALSE(bad.SaveToBitmap(picture, QStringLiteral("slide.png"), 0));
}

TEST(ReaderWriter, SaveToBitmapRendersSlidesCanvasAndObjects)
{
    TKRVCanvas canvas;
    BuildSample(canvas);
    TKRVWriter writer(&canvas);
    struct TCase {
        int Frame;
        const char* Name;
        QSize Size;
    };
    // Frame counts from 0: index 1 is the second slide with 400 x 300 and index 2 the third with
    // 300 x 300. The extension of the name chooses the picture format, which the first bytes of
    // the output confirm.
    for (const TCase& c : {TCase{1, "slide.png", QSize(400, 300)}, TCase{2, "slide.jpg", QSize(300, 300)}}) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        ASSERT_TRUE(writer.SaveToBitmap(out, QLatin1String(c.Name), c.Frame));
        QImage image;
        ASSERT_TRUE(BitmapCodec::Decode(out.data(), image));
        EXPECT_EQ(image.size(), c.Size);
        EXPECT_EQ(out.data().startsWith("\x89PNG"), QByteArray(c.Name).endsWith("png"));
    }
    QBuffer whole;
    whole.open(QIODevice::WriteOnly);
    // An index past the last slide is no error. The whole canvas is drawn instead.
    ASSERT_TRUE(writer.SaveToBitmap(whole, QStringLiteral("all.png"), 99));
    QBuffer objects;
    objects.open(QIODevice::WriteOnly);
    const std::vector<TKRVObject*> list{canvas.Frames()[0]};
    // Given a list of objects, the output is PNG whatever the name says, here even with a .jpg
    // extension.
    ASSERT_TRUE(writer.SaveToBitmap(objects, QStringLiteral("ignored.jpg"), list));
    EXPECT_TRUE(objects.data().startsWith("\x89PNG"));
}

TEST(ReaderWriter, ConstructionNeedsACanvasOwnerAndIdentitiesAreRunTimeValues)
{
    TComponent notCanvas;
    // The exception is caught by hand because its message is checked as well. The line after the
    // constructor is reached only if nothing was thrown.
    try {
        TKRVReader reader(&notCanvas);
        ADD_FAILURE() << "no exception";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Instance of \"TKRVReader\" not created"));
    }
    EXPECT_THROW(TKRVWriter(nullptr), EInvalidOperation);
    // A constructor that throws must not leave the half-made reader registered with its owner.
    EXPECT_EQ(notCanvas.ComponentCount(), 0);

    TKRVCanvas a, b;
    const int64_t ia = RuntimeIdentity(&a);
    EXPECT_GT(ia, 0);
    // Asking twice must give the same value for the same object, and null gives 0, which the
    // reader also uses for "no parent".
    EXPECT_EQ(RuntimeIdentity(&a), ia);
    EXPECT_NE(RuntimeIdentity(&b), ia);
    EXPECT_EQ(RuntimeIdentity(nullptr), 0);
    // Small numbers, such as another process counting from 1, never match.
    EXPECT_GT(ia, int64_t(1) << 20);

    // A canvas made where a closed one lay is another canvas: data copied
    // from the closed document must not pass for its own.
    alignas(TKRVCanvas) unsigned char place[sizeof(TKRVCanvas)];
    // Both canvases are built in the same storage, so they have the same address for certain. The
    // first is destroyed by hand before the second is made, and an identity taken from the address
    // alone would be equal for both.
    auto* first = new (place) TKRVCanvas;
    const int64_t closed = RuntimeIdentity(first);
    first->~TKRVCanvas();
    auto* second = new (place) TKRVCanvas;
    EXPECT_NE(RuntimeIdentity(second), closed);
    second->~TKRVCanvas();
}
