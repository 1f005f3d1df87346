/*
 * Packs shared content into one QMimeData and replaces the clipboard with it. Where several types
 * are set they describe the same content, and the receiving program takes the one it knows.
 */
#include "shell/SharingPasteboard.h"

#include "shell/SharingFormats.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <memory>

namespace {
void SetClipboard(std::unique_ptr<QMimeData> data)
{
    // The clipboard takes the data over.
    QGuiApplication::clipboard()->setMimeData(data.release());
}
} // namespace

void PutFileOnPasteboard(const QString& path)
{
    auto data = std::make_unique<QMimeData>();
    const QUrl url = QUrl::fromLocalFile(path);
    data->setUrls({url});
    data->setData(QStringLiteral("x-special/gnome-copied-files"), "copy\n" + url.toEncoded());
    data->setText(path);
    SetClipboard(std::move(data));
}

void PutRtfOnPasteboard(const QByteArray& rtf)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("text/rtf"), rtf);
    data->setData(QStringLiteral("application/rtf"), rtf);
    SetClipboard(std::move(data));
}

bool PutShareOnClipboard(int format, const QByteArray& content)
{
    auto data = std::make_unique<QMimeData>();
    switch (format) {
    case sfPNG:
    case sfJPG:
    case sfBMP: {
        const QImage picture = QImage::fromData(content);
        // Leaving before SetClipboard keeps the clipboard's former content when decoding fails.
        if (picture.isNull())
            return false;
        data->setImageData(picture);
        break;
    }
    case sfSVG:
        data->setData(QStringLiteral("image/svg+xml"), content);
        break;
    case sfRTF:
        // The clipboard is already set by this call; going on to SetClipboard below would replace
        // the RTF with the empty data.
        PutRtfOnPasteboard(content);
        return true;
    default:
        data->setText(QString::fromUtf8(content));
        break;
    }
    SetClipboard(std::move(data));
    return true;
}
