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

QString Fixture(const char* name)
{
    return QStringLiteral(PICTOVA_FILES_FIXTURES "/svg/") + QLatin1String(name);
}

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
    };
    const TCase cases[] = {
        {"mm-viewbox.svg", 50 * 96 / 25.4, 25 * 96 / 25.4},
        {"pt-noviewbox.svg", 96, 48},
        {"inch-cm.svg", 96, 96},
        {"percent-size.svg", 300, 150},
        {"editor-entities.svg", 120, 80},
        {"tiny.svg", 800, 800},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        TSvgReadCanvas read;
        ASSERT_TRUE(read.reader->LoadFromSVG(Fixture(c.File))) << qPrintable(read.reader->ErrorString());
        EXPECT_TRUE(read.reader->ReadDrops() & TKRVReader::ForeignSVG);
        TKRVSvgImage* picture = OnlyPicture(read);
        ASSERT_NE(picture, nullptr);
        EXPECT_NEAR(picture->Width(), c.Width, 0.5);
        EXPECT_NEAR(picture->Height(), c.Height, 0.5);
        EXPECT_TRUE(picture->Magnetic());
        TKRVObject* slide = read.canvas.Frames().front();
        EXPECT_NEAR(slide->Position().x(), -c.Width / 2, 0.5);
        EXPECT_NEAR(slide->Position().y(), -c.Height / 2, 0.5);
        EXPECT_NEAR(read.canvas.Width(), c.Width, 0.5);
        EXPECT_EQ(read.canvas.FrameAlign(), TKRVFrameAlign::fmGrid);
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
    EXPECT_FALSE(read.reader->LoadFromSVG(Fixture("entity-bomb.svg")));
    EXPECT_FALSE(read.reader->ErrorString().isEmpty());
    EXPECT_TRUE(read.canvas.Frames().empty());
}

TEST(SvgReadForeign, ScriptsStayOutOfTheExport)
{
    TSvgReadCanvas read;
    ASSERT_TRUE(read.reader->LoadFromSVG(Fixture("script.svg")));
    ASSERT_NE(OnlyPicture(read), nullptr);
    TKRVExporter exporter(&read.canvas);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(exporter.SaveToSVG(out, 0, false));
    const QString svg = QString::fromUtf8(out.data());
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
    for (int y = 0; y < image.height() && !drawn; ++y)
        for (int x = 0; x < image.width() && !drawn; ++x)
            drawn = qAlpha(image.pixel(x, y)) != 0;
    EXPECT_FALSE(drawn);
}

TEST(SvgReadForeign, TheStreamFormImportsAndTheTextFormDoesNot)
{
    QFile file(Fixture("pt-noviewbox.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    {
        TSvgReadCanvas read;
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_TRUE(read.reader->LoadFromSVG(buffer, QStringLiteral("pt.svg")));
        EXPECT_NE(OnlyPicture(read), nullptr);
    }
    {
        TSvgReadCanvas read;
        EXPECT_FALSE(read.ReadText(QString::fromUtf8(bytes)));
        EXPECT_TRUE(read.canvas.Frames().empty());
    }
}
