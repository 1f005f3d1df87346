/*
 * Searches clipboard HTML for a picture that can be had locally. The parsed tree is walked from
 * its root, and the source of an img element is tried first as a data address, then as a local
 * file. Both helpers answer with empty bytes for a source that is not theirs or cannot be read,
 * which lets the walk simply go on to the next element. Bytes that were found must still declare
 * an acceptable picture size before they are returned.
 */
#include "shell/ClipboardHtmlImage.h"

#include "shell/ClipboardFormats.h"

#include "platform/BitmapCodec.h"
#include "platform/richtext/HtNode.h"
#include "platform/richtext/HtParser.h"

#include <QFileInfo>
#include <QUrl>

namespace {

// "data:image/png;base64,...": the picture's bytes, else empty.
QByteArray DataUriPicture(const QString& source)
{
    static const QLatin1String types[] = {QLatin1String("image/png"), QLatin1String("image/jpeg"),
                                          QLatin1String("image/jpg"), QLatin1String("image/gif"),
                                          QLatin1String("image/bmp"), QLatin1String("image/webp"),
                                          QLatin1String("image/tiff")};
    const qsizetype comma = source.indexOf(u',');
    if (comma < 0 || !source.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return QByteArray();
    // Base64 grows the bytes by a third.
    if (source.size() - comma > ClipboardFormats::MaxPictureFileBytes / 3 * 4 + 4)
        return QByteArray();
    // Skips the 5 characters of "data:". For "data:image/png;base64,AAAA" the comma is at 21 and
    // the header is "image/png;base64". The type must come first and "base64" last; parameters
    // between them are ignored.
    const QStringList header = source.mid(5, comma - 5).split(u';');
    if (header.size() < 2 || header.back().trimmed().compare(QLatin1String("base64"), Qt::CaseInsensitive) != 0)
        return QByteArray();
    const QString type = header.front().trimmed();
    bool picture = false;
    for (const QLatin1String& t : types)
        picture = picture || type.compare(t, Qt::CaseInsensitive) == 0;
    if (!picture)
        return QByteArray();
    // Characters outside Latin-1 turn into "?", which the strict decoding below rejects. Blanks
    // and line breaks are taken out first, because a wrapped payload would otherwise fail there as
    // well.
    QByteArray base64 = source.mid(comma + 1).toLatin1();
    base64.replace(' ', QByteArray()).replace('\n', QByteArray()).replace('\r', QByteArray()).replace('\t', QByteArray());
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

// An absolute local path ("file:" address or plain path) of a regular
// picture file; its bytes, else empty.
QByteArray LocalFilePicture(const QString& source)
{
    QString path;
    if (source.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(source);
        if (!url.isValid() || !url.isLocalFile())
            return QByteArray();
        path = url.toLocalFile();
    } else if (source.startsWith(u'/')) {
        path = source;
    } else {
        return QByteArray();
    }
    // A "file:" address can still carry a relative path, which would depend on the working
    // directory, so it is refused here.
    if (!QFileInfo(path).isAbsolute() || !ClipboardFormats::IsAcceptedFile(path, false))
        return QByteArray();
    return ClipboardFormats::ReadRegularFile(path, ClipboardFormats::MaxPictureFileBytes);
}

// Judges by the size the header declares, without decoding pixels; data that breaks off later
// still passes.
bool ReadsAsPicture(const QByteArray& bytes)
{
    const QSize size = BitmapCodec::DeclaredSize(bytes);
    return size.isValid() && !size.isEmpty() && BitmapCodec::CheckDeclaredSize(size).isEmpty();
}

} // namespace

QByteArray FirstHtmlPicture(const QString& html)
{
    THtParseOptions options;
    options.Untrusted = true;
    const std::unique_ptr<THtNode> doc = THtParser::ParseDocument(html, options);
    for (const THtNode* n = doc.get(); n; n = n->NextElement()) {
        if (!n->IsElement() || n->Tag() != u"img")
            continue;
        const QString source = n->GetAttribute(u"src").trimmed();
        QByteArray bytes = DataUriPicture(source);
        if (bytes.isEmpty())
            bytes = LocalFilePicture(source);
        // A picture that fails this test does not end the search; a later img element may still
        // supply one.
        if (!bytes.isEmpty() && ReadsAsPicture(bytes))
            return bytes;
    }
    return QByteArray();
}
