// What the writer writes and reports: a writer used for several saves, a
// picture without data, and data attributes that XML cannot hold.
#include "TestSupport.h"
#include "files/KRVReader.h"
#include "files/KRVWriter.h"
#include "files/ZipReader.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVImage.h"
#include "model/KRVSvgImage.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include "PictureBytes.h"

namespace {

// The slide's bounds are set before it is made a frame. The name is left to the caller, as only
// some tests need one.
TKRVFrame* AddSlide(TKRVCanvas& canvas)
{
    auto* f = new TKRVFrame(&canvas);
    f->SetBoundsRect(QRectF(0, 0, 200, 100));
    f->SetIsFrame(true);
    return f;
}

// Takes the writer by reference, because what it carries from one save to the next is what some
// tests are about. The buffer is new for each save, so the bytes returned belong to that save
// alone.
QByteArray SaveWith(TKRVWriter& writer)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(writer.SaveToStream(buffer)) << writer.ErrorString().toStdString();
    return buffer.data();
}

QStringList EntryNames(const QByteArray& zip)
{
    TZipReader r;
    EXPECT_TRUE(r.Open(zip));
    return r.EntryNames();
}

// Gives the document XML as raw bytes, so a test can look for the exact spelling of an attribute
// and not just for what the reader makes of it.
QByteArray Xml(const QByteArray& zip)
{
    TZipReader r;
    EXPECT_TRUE(r.Open(zip));
    return r.Extract(QStringLiteral("image.xml")).Data;
}

} // namespace

TEST(WriterFaults, AReusedWriterForgetsThePicturesOfItsLastSave)
{
    TKRVCanvas canvas;
    TKRVFrame* slide = AddSlide(canvas);
    auto* image = new TKRVImage(&canvas);
    image->SetParent(slide);
    ASSERT_TRUE(image->LoadFromData(Png(8, 8, 0xFFFF0000), QStringLiteral("secret.png")));
    TKRVWriter writer(&canvas);
    // Shows that the picture was written the first time; without it the check after the second
    // save would prove nothing.
    EXPECT_TRUE(EntryNames(SaveWith(writer)).contains(QStringLiteral("images/secret.png")));

    // Deleting the image takes it off the canvas. A picture entry in the second save could then
    // only come from what the writer remembered.
    delete image;
    const QByteArray second = SaveWith(writer);
    for (const QString& name : EntryNames(second))
        EXPECT_FALSE(name.startsWith(QLatin1String("images/"))) << name.toStdString();
    // Looks at the writer's own list as well, since a leftover there would not have to show up in
    // the file.
    EXPECT_EQ(writer.ImageEntries().Count(), 0);
}

TEST(WriterFaults, PicturesWithoutDataWriteNoEntryAndOpenWithoutAReport)
{
    TKRVCanvas canvas;
    TKRVFrame* slide = AddSlide(canvas);
    // Neither this image nor the SVG image is ever given data, which covers both picture classes.
    auto* image = new TKRVImage(&canvas);
    image->SetParent(slide);
    image->SetName(QStringLiteral("Placeholder"));
    auto* svg = new TKRVSvgImage(&canvas);
    svg->SetParent(slide);
    TKRVWriter writer(&canvas);
    const QByteArray saved = SaveWith(writer);
    for (const QString& name : EntryNames(saved))
        EXPECT_FALSE(name.startsWith(QLatin1String("images/"))) << name.toStdString();
    // Without an entry there must be no src either: it would point to a picture that the file does
    // not hold.
    EXPECT_FALSE(Xml(saved).contains("src=")) << Xml(saved).toStdString();

    TKRVCanvas loaded;
    TKRVReader reader(&loaded);
    QStringList errors;
    reader.OnReadError = [&errors](TComponent*, const QString& message) { errors << message; };
    // QBuffer cannot work on the const array, so the reader gets a copy.
    QByteArray bytes = saved;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(reader.LoadFromStream(buffer)) << reader.ErrorString().toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // The object itself survives the round trip with its name; it is just without a picture.
    EXPECT_TRUE(loaded.FindComponent(QStringLiteral("Placeholder")));
}

TEST(WriterFaults, DataAttributesXmlCannotHoldAreReported)
{
    TKRVCanvas canvas;
    TKRVFrame* slide = AddSlide(canvas);
    slide->SetName(QStringLiteral("Main"));
    // Besides one good pair the list has a name with a blank, a name used twice and a name with
    // angle brackets. XML allows neither of those characters in an attribute name, nor the same
    // attribute twice in one element.
    slide->DataAttributes() = QStringList{QStringLiteral("good=1"), QStringLiteral("bad name=2"),
                                          QStringLiteral("good=3"), QStringLiteral("<x>=4")};
    TKRVWriter writer(&canvas);
    const QByteArray saved = SaveWith(writer);
    // Of the two values for "good" the first one is written; the later one goes into the report.
    EXPECT_TRUE(Xml(saved).contains("data-good=\"1\""));
    const QStringList report = writer.Report();
    // The report follows the order of the list, which the indexes below rely on. The size is
    // asserted because they would otherwise reach past its end.
    ASSERT_EQ(report.size(), 3) << report.join(u'\n').toStdString();
    // Both the attribute and the object that has it are named, as a name like this could occur on
    // many objects.
    EXPECT_TRUE(report[0].contains(QLatin1String("bad name")) && report[0].contains(QLatin1String("Main")))
        << report[0].toStdString();
    EXPECT_TRUE(report[1].contains(QLatin1String("good"))) << report[1].toStdString();
    EXPECT_TRUE(report[2].contains(QLatin1String("<x>"))) << report[2].toStdString();

    // Each save starts a new report.
    slide->DataAttributes() = QStringList{QStringLiteral("good=1")};
    SaveWith(writer);
    EXPECT_TRUE(writer.Report().isEmpty());
}
