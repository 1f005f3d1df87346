#pragma once
// A canvas with one 800 x 600 slide, objects added to it by class, and the
// slide exported as SVG text, for the tests of the object writer.
#include "TestSupport.h"
#include "files/KRVExporter.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>

class TSvgSlide {
public:
    TSvgSlide()
    {
        canvas.SetSize(800, 600);
        slide = new TKRVFrame(&canvas);
        slide->SetName(QStringLiteral("Slide1"));
        slide->SetBoundsRect(QRectF(0, 0, 800, 600));
        slide->SetIsFrame(true);
    }

    // A new object of class T, named, placed and parented into `parent`
    // (the slide when null).
    template <class T> T* Add(const QString& name, const QRectF& bounds, TKRVObject* parent = nullptr)
    {
        auto* o = new T(&canvas);
        o->SetParent(parent ? parent : slide);
        o->SetName(name);
        o->SetBoundsRect(bounds);
        return o;
    }

    // The slide as SVG text, with the settings of the Save command unless
    // `configure` changes them.
    QString Export(const std::function<void(TKRVExporter&)>& configure = {})
    {
        TKRVExporter exporter(&canvas);
        exporter.SetExportShadows(true);
        exporter.SetExportImagesBase64(true);
        exporter.SetSVGMaxImgSizeMultiplicator(4);
        if (configure)
            configure(exporter);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        EXPECT_TRUE(exporter.SaveToSVG(out, 0, false));
        notifications = exporter.Notifications();
        bytes = out.data();
        return QString::fromUtf8(bytes);
    }

    TKRVCanvas canvas;
    TKRVFrame* slide = nullptr;
    QStringList notifications;
    QByteArray bytes; // of the last export
};

// The start line of the group of the object named `name`, without its
// indentation; empty when there is none.
inline QString GroupLine(const QString& svg, const QString& name)
{
    const QString start = QStringLiteral("<g id=\"%1\"").arg(name);
    for (const QString& line : svg.split(QStringLiteral("\r\n")))
        if (line.trimmed().startsWith(start))
            return line.trimmed();
    return QString();
}

// The lines written inside the group of the object named `name` (its own
// primitives and its children), without indentation.
inline QStringList GroupBody(const QString& svg, const QString& name)
{
    const QStringList lines = svg.split(QStringLiteral("\r\n"));
    QStringList out;
    int depth = -1;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (depth < 0) {
            if (line.startsWith(QStringLiteral("<g id=\"%1\"").arg(name)))
                depth = 0;
            continue;
        }
        if (line == QLatin1String("</g>") && depth == 0)
            break;
        depth += int(line.count(QLatin1String("<g ")) - line.count(QLatin1String("</g>")));
        out.append(line);
    }
    return out;
}

// The text of the first match of `pattern`'s first capture; empty without one.
inline QString Capture(const QString& text, const QString& pattern)
{
    const QRegularExpressionMatch m = QRegularExpression(pattern).match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Runs xmllint --noout on the bytes; 0 when they are well-formed.
inline int XmlLint(const QByteArray& bytes)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
        ADD_FAILURE() << "xmllint is not installed";
        return -1;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.svg"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    file.write(bytes);
    file.close();
    QProcess p;
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    if (!p.waitForFinished(60000))
        return -1;
    if (p.exitCode() != 0)
        ADD_FAILURE() << p.readAllStandardError().toStdString();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}
