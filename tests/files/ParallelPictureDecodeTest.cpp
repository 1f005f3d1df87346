// Pictures are decoded on worker threads while a document or an editable SVG
// is read: the pixels, the kept bytes and names, and the reports of pictures
// that fail must be those of decoding each picture on its own.
#include "SvgRead.h"
#include "files/KRVReader.h"
#include "files/PictureDecodeQueue.h"
#include "files/ZipWriter.h"
#include "model/KRVCanvas.h"
#include "model/KRVCursor.h"
#include "model/KRVImage.h"
#include "model/PictureHelpers.h"
#include "platform/BitmapCodec.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A picture of noise with a gradient alpha, encoded in the format named.
QByteArray NoisePicture(int w, int h, const char* format, quint32 seed)
{
    // A fixed seed gives the same pixels in every run, and a different seed per picture makes any
    // exchange of two results visible.
    QRandomGenerator random(seed);
    QImage image(w, h, QImage::Format_ARGB32);
    // Alpha falls from 255 at the left edge towards 55 at the right. With a width of 100 the last
    // column has 255 - 198 = 57, so no pixel is fully transparent.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(int(random.bounded(256)), int(random.bounded(256)), int(random.bounded(256)),
                                       255 - (x * 200 / w)));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BitmapCodec::Encode(image, buffer, QString::fromLatin1(format));
    return buffer.data();
}

// An empty name puts the bytes into the element as Base64; any other name is used both for the src
// attribute and for the entry under "images/". The ids must be unique, as the objects are found by
// them.
struct TPictureCase {
    const char* id;
    const char* element; // "image" or "cursor"
    QString name;        // entry name; empty for a "data" child
    QByteArray bytes;
};

// A document of one slide holding the pictures, the last one inside a group.
QByteArray Document(const QList<TPictureCase>& cases, int version)
{
    QByteArray objects;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const TPictureCase& c = cases[i];
        // The XML is put together without escaping, so ids and names must not contain quotes,
        // ampersands or angle brackets.
        QByteArray element = QByteArray("<") + c.element + " id=\"" + c.id + "\" x=\"0\" y=\"0\" width=\"50\" height=\"40\"";
        if (c.name.isEmpty())
            element += "><data>" + c.bytes.toBase64() + "</data></" + c.element + ">";
        else
            element += " src=\"" + c.name.toUtf8() + "\"/>";
        // The group adds one more level of nesting, so the pictures read ahead must also be
        // matched to objects deeper in the tree.
        if (i + 1 == cases.size())
            element = R"(<group id="G" x="0" y="0" width="60" height="60"><objects>)" + element + "</objects></group>";
        objects += element;
    }
    const QByteArray xml = "<canvas version=\"" + QByteArray::number(version)
        + R"("><objects><frame id="S" x="0" y="0" width="400" height="300"><objects>)" + objects
        + R"(</objects></frame></objects><frames><frame id="S"/></frames></canvas>)";
    TZipWriter zip;
    EXPECT_TRUE(zip.AddEntry(QStringLiteral("image.xml"), xml, TZipWriter::TMethod::Deflated));
    for (const TPictureCase& c : cases)
        if (!c.name.isEmpty())
            EXPECT_TRUE(zip.AddEntry(QStringLiteral("images/") + c.name, c.bytes, TZipWriter::TMethod::Stored));
    return zip.Finish();
}

} // namespace

TEST(ParallelPictureDecode, DocumentPicturesEqualSerialDecoding)
{
    // The sizes differ from picture to picture and the last is by far the largest, so the jobs
    // need not finish in the order they were started. "Broken" begins with a PNG signature and
    // fails only after it.
    const QList<TPictureCase> cases{
        {"P1", "image", QStringLiteral("one.png"), NoisePicture(97, 61, "png", 1)},
        {"P2", "image", QStringLiteral("two.jpg"), NoisePicture(120, 80, "jpg", 2)},
        {"P3", "image", QStringLiteral("three.gif"), NoisePicture(33, 47, "gif", 3)},
        {"P4", "cursor", QStringLiteral("four.png"), NoisePicture(16, 24, "png", 4)},
        {"P5", "image", QStringLiteral("five.webp"), NoisePicture(40, 30, "webp", 5)},
        {"Broken", "image", QStringLiteral("broken.png"), QByteArray("\x89PNG\r\n\x1a\n this is no picture")},
        {"P6", "image", QString(), NoisePicture(21, 13, "png", 6)},
        {"P7", "image", QStringLiteral("seven.png"), NoisePicture(300, 200, "png", 7)},
    };
    // Version 102 stored JPEG and GIF as given: they are encoded again, on
    // the worker threads too.
    for (const int version : {200, 102}) {
        SCOPED_TRACE(version);
        TKRVCanvas canvas;
        TKRVReader reader(&canvas);
        QStringList errors;
        reader.OnReadError = [&errors](TComponent*, const QString& message) { errors << message; };
        QByteArray bytes = Document(cases, version);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // A picture that cannot be decoded must not make the whole read fail.
        ASSERT_TRUE(reader.LoadFromStream(buffer)) << reader.ErrorString().toStdString();
        // The pictures decoded ahead belong to a single read; none may be left over once it has
        // ended.
        EXPECT_EQ(reader.PicturesAhead(), nullptr);

        TKRVCanvas serialCanvas;
        for (const TPictureCase& c : cases) {
            SCOPED_TRACE(c.id);
            auto* read = dynamic_cast<TKRVCustomImage*>(canvas.FindComponent(QLatin1String(c.id)));
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->ClassName(), QLatin1String(qstrcmp(c.element, "cursor") == 0 ? "TKRVCursor" : "TKRVImage"));
            // The same picture loaded on this thread by itself.
            QByteArray source = c.bytes;
            // Repeats the reader's rule to know which bytes to expect: with version 102 it holds
            // for "two.jpg" and "three.gif", with version 200 for none.
            const bool reencoded = version <= 102 && (c.name.endsWith(QLatin1String(".jpg")) || c.name.endsWith(QLatin1String(".gif")));
            if (reencoded) {
                QImage decoded;
                ASSERT_TRUE(BitmapCodec::Decode(c.bytes, decoded));
                QBuffer again;
                again.open(QIODevice::WriteOnly);
                // The expected bytes are made by decoding and encoding once, with the entry name
                // passed along. The later comparison is by bytes, so it needs an encoder that
                // gives the same output for the same pixels.
                SaveBitmapToStream(TBitmap(decoded), again, c.name);
                source = again.data();
            }
            // Cursors are compared with a plain image too, since only the picture data common to
            // both classes is looked at.
            TKRVImage serial(&serialCanvas);
            const bool loaded = serial.LoadFromData(source, c.name);
            EXPECT_EQ(read->Bitmap().IsEmpty(), !loaded);
            if (!loaded) {
                // The read is over by now, so all reports have been collected. The text must end
                // with the message of the serial load, whichever thread found the failure.
                ASSERT_EQ(errors.size(), 1);
                EXPECT_TRUE(errors[0].contains(QLatin1String(c.id)));
                EXPECT_TRUE(errors[0].endsWith(serial.LoadError())) << errors[0].toStdString();
                continue;
            }
            EXPECT_EQ(read->Bitmap().Image(), serial.Bitmap().Image());
            EXPECT_EQ(read->ImageName(), serial.ImageName());
            ASSERT_TRUE(read->ImageData());
            EXPECT_EQ(*read->ImageData(), *serial.ImageData());
        }
        // Checked again outside the loop, because the count inside it is tested only for a picture
        // that fails to load.
        EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    }
}

TEST(ParallelPictureDecode, SvgPicturesEqualSerialDecoding)
{
    const QList<QByteArray> pictures{NoisePicture(64, 48, "png", 11), NoisePicture(80, 50, "jpg", 12),
                                     NoisePicture(30, 20, "gif", 13), QByteArray("not a picture")};
    QString body;
    QString defs;
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        // The last picture claims to be a PNG, so its content and not its type is what makes it
        // fail.
        const QString type = i == 1 ? QStringLiteral("jpeg") : i == 2 ? QStringLiteral("gif") : QStringLiteral("png");
        defs += QStringLiteral("<symbol id=\"image:%1\"><image xlink:href=\"data:image/%2;base64,%3\"/></symbol>")
                    .arg(i)
                    .arg(type, QString::fromLatin1(pictures[i].toBase64()));
        body += QStringLiteral("<g id=\"pic%1\" class=\"ztoitem image\"><use xlink:href=\"#image:%1\"/></g>").arg(i);
    }
    // A symbol used twice gives both objects the same picture.
    body += QStringLiteral("<g id=\"again\" class=\"ztoitem image\"><use xlink:href=\"#image:0\"/></g>");
    TSvgReadCanvas read;
    ASSERT_TRUE(read.ReadText(EditableSvg(body, defs)));

    TKRVCanvas serialCanvas;
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(i);
        auto* pic = read.Object<TKRVCustomImage>(QStringLiteral("pic%1").arg(i));
        ASSERT_NE(pic, nullptr);
        TKRVImage serial(&serialCanvas);
        if (!serial.LoadFromData(pictures[i], QStringLiteral("x"))) {
            EXPECT_TRUE(pic->Bitmap().IsEmpty());
            continue;
        }
        EXPECT_EQ(pic->Bitmap().Image(), serial.Bitmap().Image());
        EXPECT_EQ(*pic->ImageData(), pictures[i]);
        // The name comes from the symbol's id and the type of its data: "image:1" with "jpeg"
        // gives "image1.jpg".
        EXPECT_EQ(pic->ImageName(), QStringLiteral("image%1%2").arg(i).arg(i == 1 ? ".jpg" : i == 2 ? ".gif" : ".png"));
    }
    // Both objects point to symbol 0, so its decoded picture has to serve more than one object.
    EXPECT_EQ(read.Object<TKRVCustomImage>(QStringLiteral("again"))->Bitmap().Image(),
              read.Object<TKRVCustomImage>(QStringLiteral("pic0"))->Bitmap().Image());
    // The broken picture reports as before: refused before it is loaded.
    ASSERT_EQ(read.errors.size(), 1) << read.errors.join(u'\n').toStdString();
    EXPECT_TRUE(read.errors[0].contains(QLatin1String("pic3")));
    EXPECT_TRUE(read.errors[0].contains(QLatin1String("cannot be decoded"))) << read.errors[0].toStdString();
}

TEST(ParallelPictureDecode, QueueAnswersEachJobAndPassesOnWhatItThrew)
{
    // Only the addresses are used, as keys of the jobs. The array is declared outside the block so
    // that they stay valid for both queues.
    int keys[40];
    {
        TPictureDecodeQueue queue;
        // Each job captures its number by value, since it may run after the loop has moved on.
        for (int i = 0; i < 40; ++i)
            queue.Add(&keys[i], [i] {
                if (i == 7)
                    throw std::runtime_error("job 7 failed");
                TDecodedPicture result;
                result.bytes = QByteArray::number(i);
                return result;
            });
        // A key that was never added gives an empty answer instead of waiting for a job that will
        // not come.
        EXPECT_FALSE(queue.Take(&queue).has_value());
        // Results are taken from the last job to the first, so the answer must be found by key and
        // not by order of adding.
        for (int i = 39; i >= 0; --i) {
            // What a job throws is kept and comes out of Take on the calling thread; the other 39
            // jobs are not affected.
            if (i == 7)
                EXPECT_THROW(queue.Take(&keys[i]), std::runtime_error);
            else
                EXPECT_EQ(queue.Take(&keys[i])->bytes, QByteArray::number(i));
        }
        // This key was already taken in the loop: taking a result leaves it in the queue.
        EXPECT_EQ(queue.Take(&keys[3])->bytes, "3");
    }
    // A queue that goes with jobs not taken (a read that stopped) waits for
    // the running ones and drops the rest.
    TPictureDecodeQueue queue;
    // Nothing is taken here and nothing is compared. The test passes when the queue's destructor
    // returns at the end of the function.
    for (int i = 0; i < 40; ++i)
        queue.Add(&keys[i], [] {
            TDecodedPicture result;
            // Encoding and decoding 200 by 200 pixels of noise takes long enough that jobs can
            // still be running or waiting when the queue is destroyed.
            result.decoded = TKRVCustomImage::DecodeData(NoisePicture(200, 200, "png", 9), QStringLiteral("a.png"));
            return result;
        });
}
