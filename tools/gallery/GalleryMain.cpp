// Writes the insert gallery's document and its step icons into a folder:
//   pictova-gallery <folder>
// gives <folder>/Pictova_Resources.pictx and <folder>/StepIcons/<name>.png.
// The same program gives the same bytes on every run: the archive's entry
// times are fixed, and nothing else depends on the time or the machine.
#include "GalleryDocument.h"

#include "files/GalleryFiles.h"
#include "files/KRVWriter.h"
#include "model/KRVCanvas.h"
#include "model/KRVObject.h"
#include "model/ObjectPreview.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kIconSide = 256;

quint16 Read16(const QByteArray& a, qsizetype at) { return quint16(uchar(a[at]) | uchar(a[at + 1]) << 8); }
quint32 Read32(const QByteArray& a, qsizetype at) { return quint32(Read16(a, at)) | quint32(Read16(a, at + 2)) << 16; }
void Write16(QByteArray& a, qsizetype at, quint16 v)
{
    a[at] = char(v & 0xFF);
    a[at + 1] = char(v >> 8);
}

// Sets every entry's time in the local headers and the central directory to
// 1 January 2000, 00:00. False when the archive is not as expected.
bool FixEntryTimes(QByteArray& zip)
{
    constexpr quint16 kTime = 0, kDate = (20 << 9) | (1 << 5) | 1;
    qsizetype at = 0;
    bool any = false;
    while (at + 46 <= zip.size()) {
        const quint32 signature = Read32(zip, at);
        if (signature == 0x04034b50) { // local header
            Write16(zip, at + 10, kTime);
            Write16(zip, at + 12, kDate);
            const quint32 packed = Read32(zip, at + 18);
            at += 30 + Read16(zip, at + 26) + Read16(zip, at + 28) + packed;
            any = true;
        } else if (signature == 0x02014b50) { // central directory entry
            Write16(zip, at + 12, kTime);
            Write16(zip, at + 14, kDate);
            at += 46 + Read16(zip, at + 28) + Read16(zip, at + 30) + Read16(zip, at + 32);
        } else {
            break;
        }
    }
    return any;
}

bool WriteFile(const QString& fileName, const QByteArray& data)
{
    QSaveFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

int Fail(const QString& message)
{
    std::fprintf(stderr, "pictova-gallery: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2)
        return Fail(QStringLiteral("usage: pictova-gallery <output folder>"));
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.filePath(GalleryStepIconFolder())))
        return Fail(QStringLiteral("cannot make the folder ") + out.path());

    TKRVCanvas canvas;
    BuildGalleryDocument(canvas);

    QByteArray document;
    {
        QBuffer buffer(&document);
        buffer.open(QIODevice::WriteOnly);
        TKRVWriter writer(&canvas);
        if (!writer.SaveToStream(buffer))
            return Fail(QStringLiteral("writing the document failed: ") + writer.ErrorString());
    }
    if (!FixEntryTimes(document))
        return Fail(QStringLiteral("the document is not a zip archive"));
    if (!WriteFile(out.filePath(GalleryDocumentName()), document))
        return Fail(QStringLiteral("cannot write Pictova_Resources.pictx"));

    // The step icons: the step templates by name, each on its own.
    std::vector<TKRVObject*> steps;
    for (TControl* c : canvas.Frames().front()->Controls())
        if (auto* o = dynamic_cast<TKRVObject*>(c); o && o->Name().startsWith(QLatin1String("STEP"), Qt::CaseInsensitive))
            steps.push_back(o);
    std::sort(steps.begin(), steps.end(),
              [](TKRVObject* a, TKRVObject* b) { return a->Name().compare(b->Name(), Qt::CaseInsensitive) < 0; });
    const QStringList names = GalleryStepIconNames();
    if (int(steps.size()) != names.size())
        return Fail(QStringLiteral("%1 step templates for %2 icons").arg(steps.size()).arg(names.size()));
    for (size_t i = 0; i < steps.size(); ++i) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!RenderObjectPreview(*steps[i], kIconSide).save(&buffer, "PNG"))
            return Fail(QStringLiteral("cannot encode the icon ") + names[int(i)]);
        if (!WriteFile(out.filePath(GalleryStepIconFolder() + QLatin1Char('/') + names[int(i)] + QStringLiteral(".png")), png))
            return Fail(QStringLiteral("cannot write the icon ") + names[int(i)]);
    }
    return 0;
}
