// The fuzz entry point of the document reader. libFuzzer calls it with
// mutated inputs (make fuzz); the test build replays the committed corpus
// through the same function (tests/files/FuzzCorpusTest.cpp).
//
// An input that starts like a zip archive is read as a whole container. Any
// other input is taken as the text of "image.xml" and put into a container
// first, so that mutations reach the XML readers instead of dying in the
// archive's checksums.
//
// An input that holds "<svg" near its start is also read as an SVG file:
// the editable SVG back into objects, any other SVG as one SVG picture.
//
// What is checked besides "no crash, no leak, no undefined behaviour": a
// document that loaded must save, and what was saved must load again.
#include "files/KRVReader.h"
#include "files/KRVWriter.h"
#include "files/ZipWriter.h"
#include "model/KRVCanvas.h"
#include "model/KRVObject.h"

#include <QBuffer>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr TKRVReader::TReadProps kEverything =
    TKRVReader::AllFrames | TKRVReader::Animations | TKRVReader::Background;

QByteArray AsContainer(const QByteArray& input)
{
    if (input.startsWith("PK"))
        return input;
    TZipWriter zip;
    zip.AddEntry(QStringLiteral("image.xml"), input, TZipWriter::TMethod::Stored);
    return zip.Finish();
}

// Reads everything; per-object errors are expected and not printed.
void ReadEverythingQuietly(TKRVReader& reader)
{
    reader.SetReadProps(kEverything);
    reader.OnReadError = [](TComponent*, const QString&) {};
}

bool LoadDocument(TKRVCanvas& canvas, QByteArray bytes, QString* error = nullptr)
{
    TKRVReader reader(&canvas);
    ReadEverythingQuietly(reader);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const bool ok = reader.LoadFromStream(buffer);
    if (error)
        *error = reader.ErrorString();
    return ok;
}

[[noreturn]] void Fail(const char* what, const QString& why)
{
    std::fprintf(stderr, "document reader fuzz: %s: %s\n", what, why.toLocal8Bit().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    if (input.left(1024).contains("<svg")) {
        TKRVCanvas canvas;
        TKRVReader reader(&canvas);
        ReadEverythingQuietly(reader);
        QByteArray bytes = input;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        reader.LoadFromSVG(buffer, QString());
    }
    const QByteArray container = AsContainer(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (container.isEmpty())
        return 0;

    // The whole document, then its round trip through the writer.
    {
        TKRVCanvas canvas;
        if (LoadDocument(canvas, container)) {
            TKRVWriter writer(&canvas);
            QBuffer saved;
            saved.open(QIODevice::WriteOnly);
            if (!writer.SaveToStream(saved))
                Fail("a document that loaded did not save", writer.ErrorString());
            TKRVCanvas again;
            QString error;
            if (!LoadDocument(again, saved.data(), &error))
                Fail("a saved document did not load again", error);
        }
    }

    // The same data as an object list pasted into a canvas that holds objects.
    {
        TKRVCanvas canvas;
        canvas.SetSize(640, 480);
        TKRVObject::CreateObjectFromClassname(QStringLiteral("TKRVShape"), &canvas);
        TKRVReader reader(&canvas);
        ReadEverythingQuietly(reader);
        QByteArray bytes = container;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        bool sameView = false;
        int64_t parentID = 0;
        int64_t objectID = 0;
        float parentScale = 1;
        float parentRotation = 0;
        QPointF parentOffset;
        std::vector<TKRVObject*> pasted;
        reader.LoadFromStream(buffer, sameView, parentID, objectID, parentScale, parentRotation, parentOffset,
                              &pasted);
    }
    return 0;
}
