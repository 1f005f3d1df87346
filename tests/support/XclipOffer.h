#pragma once
// Another program offers data on the X11 clipboard: xclip serves the bytes
// of one type in the background until another owner takes the clipboard.
// The offer counts only once this process sees it: the owner change reached
// Qt (its dataChanged) and the clipboard yields exactly the offered bytes of
// that type. Until then the clipboard may still show the previous owner's
// data, or xclip may have lost the race for the selection ("Cannot set X11
// selection owner"), in which case the offer is made again. Bounded; for
// tests run under an X server.
#include <QByteArray>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

// True once the clipboard offers Data as Type; Error says why not.
inline bool OfferWithXclip(const QString& type, const QByteArray& data, QString& error, int attempts = 3,
                           int waitMs = 5000)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("offer"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        error = QStringLiteral("cannot write the offer: ") + file.errorString();
        return false;
    }
    file.close();
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (int attempt = 0; attempt < attempts; ++attempt) {
        bool changed = false;
        const QMetaObject::Connection watch =
            QObject::connect(clipboard, &QClipboard::dataChanged, [&changed] { changed = true; });
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                              QStringLiteral("-t"), type, QStringLiteral("-i"), path});
        if (!xclip.waitForFinished(10000) || xclip.exitStatus() != QProcess::NormalExit) {
            QObject::disconnect(watch);
            error = QStringLiteral("xclip did not run: ") + xclip.errorString();
            return false;
        }
        error = QString::fromUtf8(xclip.readAllStandardError());
        auto offered = [&] {
            const QMimeData* mime = clipboard->mimeData();
            return changed && mime && mime->hasFormat(type) && mime->data(type) == data;
        };
        QElapsedTimer timer;
        timer.start();
        while (!offered() && timer.elapsed() < waitMs)
            QTest::qWait(20);
        QObject::disconnect(watch);
        if (offered())
            return true;
    }
    error = QStringLiteral("the clipboard never offered the data of ") + type + QStringLiteral(" (xclip: ") + error
            + QLatin1Char(')');
    return false;
}
