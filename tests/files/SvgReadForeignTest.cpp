// SVG files of other programs open as one SVG picture on a new slide, drawn
// by the SVG renderer: units, view boxes, missing sizes, editor entities,
// entity bombs, scripts and external references.
#include "SvgRead.h"
#include "TestSupport.h"
#include "files/KRVExporter.h"
#include "model/KRVSvgImage.h"

#include <QBuffer>
#include <QFile>

namespace {

// The macro must expand to a string literal, since it is joined with the text after it at compile
// time.
QString Fixture(const char* name)
{
    return QStringLiteral(PICTOVA_FILES_FIXTURES "/svg/") + QLatin1String(name);
}

// Null unless the canvas has exactly one frame holding exactly one child, and that child is an SVG
// picture. One check for null thus covers the whole structure of an import.
TKRVSvgImage* OnlyPicture(const TSvgReadCanvas& read)
{
    if (read.canvas.Frames().size() != 1)
        return nullptr;
    const auto& children = read.canvas.Frames().front()->Controls();
    return children.size() == 1 ? dynamic_cast<TKRVSvgImage*>(children.front()) : nullptr;
}

} // namespace

TEST(SvgReadForeign, SizesFollowTheRenderer)
{
    struct TCase {
        const char* File;
        double Width, Height;
        const char* Name; // from the file's name, or the kind's first name
    };
    // Lengths convert at 96 pixels to the inch, so 50 mm is 50 * 96 / 25.4, about 188.98. Names
    // drop the extension and the hyphen.
    const TCase cases[] = {
        {"mm-viewbox.svg", 50 * 96 / 25.4, 25 * 96 / 25.4, "mmviewbox"},
        {"pt-noviewbox.svg", 96, 48, "ptnoviewbox"},
        {"inch-cm.svg", 96, 96, "inchcm"},
        {"percent-size.svg", 300, 150, "percentsize"},
        {"editor-entities.svg", 120, 80, "editorentities"},
        {"tiny.svg", 800, 800, "SvgImage1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        TSvgReadCanvas read;
        ASSERT_TRUE(read.reader->LoadFromSVG(Fixture(c.File))) << qPrintable(read.reader->ErrorString());
        // ReadDrops is a set of bits, so the flag is tested with a mask and other bits may be set
        // too.
        EXPECT_TRUE(read.reader->ReadDrops() & TKRVReader::ForeignSVG);
        TKRVSvgImage* picture = OnlyPicture(read);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Name(), QLatin1String(c.Name));
        EXPECT_NEAR(picture->Width(), c.Width, 0.5);
        EXPECT_NEAR(picture->Height(), c.Height, 0.5);
        EXPECT_TRUE(picture->Magnetic());
        TKRVObject* slide = read.canvas.Frames().front();
        // The new slide is centred on the origin: a picture of 96 by 48 puts its corner at (-48,
        // -24). The tolerance of half a pixel allows for sizes rounded to whole pixels.
        EXPECT_NEAR(slide->Position().x(), -c.Width / 2, 0.5);
        EXPECT_NEAR(slide->Position().y(), -c.Height / 2, 0.5);
        EXPECT_NEAR(read.canvas.Width(), c.Width, 0.5);
        EXPECT_EQ(read.canvas.FrameAlign(), TKRVFrameAlign::fmGrid);
        // A bitmap with content shows that the picture was really rendered, not merely given a
        // size.
        ASSERT_NE(picture->Bitmap(), nullptr);
        EXPECT_FALSE(picture->Bitmap()->IsEmpty());
    }
}

TEST(SvgReadForeign, ObjectNamedAfterTheFile)
{
    TSvgReadCanvas read;
    ASSERT_TRUE(read.reader->LoadFromSVG(Fixture("mm-viewbox.svg")));
    TKRVSvgImage* picture = OnlyPicture(read);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Name(), QStringLiteral("mmviewbox"));
}

TEST(SvgReadForeign, EntityBombFailsAndLeavesTheCanvas)
{
    TSvgReadCanvas read;
    // Nested entities multiply with each level when expanded. The load must fail with a reason and
    // must not leave a half-built slide behind.
    EXPECT_FALSE(read.reader->LoadFromSVG(Fixture("entity-bomb.svg")));
    EXPECT_FALSE(read.reader->ErrorString().isEmpty());
    EXPECT_TRUE(read.canvas.Frames().empty());
}

TEST(SvgReadForeign, ScriptsStayOutOfTheExport)
{
    TSvgReadCanvas read;
    ASSERT_TRUE(read.reader->LoadFromSVG(Fixture("script.svg")));
    // Without this check the test would also pass when nothing was imported, as an empty export
    // has no script either.
    ASSERT_NE(OnlyPicture(read), nullptr);
    TKRVExporter exporter(&read.canvas);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(exporter.SaveToSVG(out, 0, false));
    const QString svg = QString::fromUtf8(out.data());
    // On failure the message shows just the first 4000 characters of the export.
    EXPECT_FALSE(svg.contains(QLatin1String("alert("))) << qPrintable(svg.left(4000));
}

TEST(SvgReadForeign, ExternalReferencesAreNotFetched)
{
    TSvgReadCanvas read;
    ASSERT_TRUE(read.reader->LoadFromSVG(Fixture("external-ref.svg")));
    TKRVSvgImage* picture = OnlyPicture(read);
    ASSERT_NE(picture, nullptr);
    // Nothing was drawn from outside: the picture is fully transparent.
    const QImage image = picture->SVGImage()->Bitmap().Image();
    bool drawn = false;
    // Both loops also test the flag, so the scan ends at the first pixel whose alpha is not zero.
    for (int y = 0; y < image.height() && !drawn; ++y)
        for (int x = 0; x < image.width() && !drawn; ++x)
            drawn = qAlpha(image.pixel(x, y)) != 0;
    EXPECT_FALSE(drawn);
}

TEST(SvgReadForeign, TheStreamFormImportsAndTheTextFormDoesNot)
{
    QFile file(Fixture("pt-noviewbox.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Both forms get the same bytes, so a different outcome can come only from the way they are
    // read.
    const QByteArray bytes = file.readAll();
    {
        TSvgReadCanvas read;
        QBuffer buffer;
        // QBuffer ignores setData while it is open, so the data goes in first.
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        // A buffer has no file name, so one is passed beside it.
        EXPECT_TRUE(read.reader->LoadFromSVG(buffer, QStringLiteral("pt.svg")));
        EXPECT_NE(OnlyPicture(read), nullptr);
    }
    {
        TSvgReadCanvas read;
        EXPECT_FALSE(read.ReadText(QString::fromUtf8(bytes)));
        EXPECT_TRUE(read.canvas.Frames().empty());
    }
}

// Files that are not well-formed XML are refused with the parser's reason,
// editable or not, and add nothing; well-formed UTF-8 of every length reads.
TEST(SvgReadForeign, TextThatIsNotWellFormedXmlIsRefused)
{
    // The two base documents are well-formed, and the cases below break one thing at a time. The
    // "@" in the foreign one marks the place for the bytes under test.
    const QByteArray editable = EditableSvg(QStringLiteral("<text x=\"1\">A</text>")).toUtf8();
    const QByteArray foreign("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\"><rect "
                             "width=\"5\" height=\"5\" id=\"@\"/></svg>");
    // The replacements work on copies, as replace changes the array in place. C3 opens a two-byte
    // sequence, but "(" cannot continue it. C0 AF spells "/" in two bytes where one is enough, ED
    // A0 80 would be U+D800, and F4 90 80 80 would be U+110000, one past the limit. E2 82 lacks
    // its third byte. The case that loads holds U+00E9, U+20AC and U+1F600.
    const struct {
        const char* Why;
        QByteArray Bytes;
        bool Loads;
    } cases[] = {
        {"a second root after an editable SVG", editable + "<svg/>", false},
        {"a second root after a foreign SVG", foreign + "\n<g/>", false},
        {"a byte that starts nothing", QByteArray(foreign).replace("@", "a\xC3(b"), false},
        {"a lone continuation byte", QByteArray(foreign).replace("@", "\x80"), false},
        {"an overlong form", QByteArray(foreign).replace("@", "\xC0\xAF"), false},
        {"a surrogate", QByteArray(foreign).replace("@", "\xED\xA0\x80"), false},
        {"above U+10FFFF", QByteArray(foreign).replace("@", "\xF4\x90\x80\x80"), false},
        {"a sequence cut off", QByteArray(foreign).replace("@", "\xE2\x82"), false},
        {"a bad byte in an editable SVG", QByteArray(editable).replace(">A<", ">\xFF<"), false},
        {"two, three and four bytes", QByteArray(foreign).replace("@", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), true},
        {"comments after the root", foreign + "<!-- end -->\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        TSvgReadCanvas read;
        QBuffer buffer;
        buffer.setData(c.Bytes);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(read.reader->LoadFromSVG(buffer, QStringLiteral("bad.svg")), c.Loads);
        // The checks below concern refused input, so cases that load end here.
        if (c.Loads)
            continue;
        // The offset and the reason differ from case to case, so just the fixed beginning is
        // compared.
        EXPECT_TRUE(read.reader->ErrorString().startsWith(QLatin1String("XML error at offset")))
            << qPrintable(read.reader->ErrorString());
        EXPECT_TRUE(read.canvas.Frames().empty());
    }
}
