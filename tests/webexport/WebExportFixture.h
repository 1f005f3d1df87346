#pragma once
// A document for the web export tests (two slides, objects added by class),
// a player resource folder made of the program's skin and icons and the stub
// player scripts of tests/webexport/player, and helpers to read what an
// export wrote.
#include "TestSupport.h"
#include "files/SafeFileWriter.h"
#include "model/KRVAudio.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVImage.h"
#include "model/KRVShape.h"
#include "model/KRVText.h"
#include "model/ShapeControls.h"
#include "webexport/KRVWebExporter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace WebExportTest {

// tests/webexport and the repository root of the source tree.
inline QString TestsDir() { return QDir::cleanPath(QStringLiteral(PICTOVA_TESTS_DIR "/webexport")); }
inline QString RepoDir() { return QDir::cleanPath(QStringLiteral(PICTOVA_SOURCE_DIR)); }

inline void CopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& info : QDir(from).entryInfoList(QDir::Files))
        QFile::copy(info.filePath(), QDir(to).filePath(info.fileName()));
}

// A resource folder: Skins and Icons of the program, Scripts of the stub player.
class TResourceFolder {
public:
    TResourceFolder()
    {
        CopyFolder(RepoDir() + QStringLiteral("/resources/player/Skins"), Path(QStringLiteral("Skins")));
        CopyFolder(RepoDir() + QStringLiteral("/resources/player/Icons"), Path(QStringLiteral("Icons")));
        CopyFolder(TestsDir() + QStringLiteral("/player"), Path(QStringLiteral("Scripts")));
    }
    QString Root() const { return dir_.path(); }
    QString Path(const QString& sub) const { return dir_.filePath(sub); }

private:
    QTemporaryDir dir_;
};

inline QByteArray PngBytes(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

class TWebDoc {
public:
    TWebDoc(int slides = 2)
    {
        canvas.SetSize(800, 600);
        for (int i = 0; i < slides; ++i) {
            auto* s = new TKRVFrame(&canvas);
            s->SetParent(&canvas);
            s->SetName(QStringLiteral("Slide%1").arg(i + 1));
            s->SetBoundsRect(QRectF(i * 800, 0, 800, 600));
            s->SetIsFrame(true);
            canvas.AddFrame(s);
            slide.push_back(s);
        }
    }

    template <class T> T* Add(const QString& name, const QRectF& bounds, TKRVObject* parent = nullptr)
    {
        auto* o = new T(&canvas);
        o->SetParent(parent ? parent : slide.at(0));
        o->SetName(name);
        o->SetBoundsRect(bounds);
        return o;
    }

    TKRVShape* AddRect(const QString& name, const QRectF& r, TAlphaColor fill = 0xFF0000FF, TKRVObject* parent = nullptr)
    {
        auto* shape = Add<TKRVShape>(name, r, parent);
        shape->SetShape(new TRectangle(shape));
        shape->Fill().SetKind(TBrushKind::Solid);
        shape->SetFillType(TFillType::Color);
        shape->SetFillColor(fill);
        shape->Stroke().SetKind(TBrushKind::None);
        return shape;
    }

    TKRVImage* AddPicture(const QString& name, const QByteArray& data, const QString& fileName, const QRectF& r)
    {
        auto* p = Add<TKRVImage>(name, r);
        EXPECT_TRUE(p->LoadFromData(data, fileName)) << p->LoadError().toStdString();
        p->SetBoundsRect(r);
        return p;
    }

    TKRVAudio* AddAudio(const QString& name, const QByteArray& data, const QString& fileName, const QRectF& r)
    {
        auto* a = Add<TKRVAudio>(name, r);
        QBuffer b;
        b.setData(data);
        b.open(QIODevice::ReadOnly);
        a->LoadFromStream(b, fileName);
        a->SetBoundsRect(r);
        return a;
    }

    // The page written by SaveToStream alone, as text (without the BOM).
    QString Page(TKRVWebExporter& exporter)
    {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        EXPECT_TRUE(exporter.SaveToStream(out)) << exporter.Notifications().join('\n').toStdString();
        bytes = out.data();
        return QString::fromUtf8(bytes.mid(3));
    }

    TKRVCanvas canvas;
    std::vector<TKRVFrame*> slide;
    QByteArray bytes;
};

inline QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below Root, as paths relative to it, sorted.
inline QStringList FilesBelow(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(QDir(root).relativeFilePath(it.next()));
    out.sort();
    return out;
}

// Runs Debian's python3 (with html5lib and PIL) on a script of this folder.
inline int RunPython(const QStringList& arguments, QString& output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!p.waitForStarted(10000) || !p.waitForFinished(120000)) {
        output = QStringLiteral("python3 did not run: ") + p.errorString();
        return -1;
    }
    output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace WebExportTest
