/*
 * Turns raw clipboard content (a QMimeData) into things a paste can use: object bytes, a raster
 * picture as PNG, SVG text, a local file path, or HTML as text. The functions keep no state
 * between calls apart from two constant tables built on first use, and they report failure by an
 * empty or false result, also where the picture encoder throws. Payloads fetched by type name go
 * through one helper with a size cap, so an absent format and an oversized one look the same to
 * the caller. File paths are a separate route: a path is found in the list, judged by file type
 * and extension, and then read up to a limit.
 */
#include "shell/ClipboardFormats.h"

#include "files/XmlHelpers.h"
#include "platform/BitmapCodec.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QRegularExpression>
#include <QStringConverter>
#include <QStringDecoder>
#include <QUrl>

namespace ClipboardFormats {

namespace {

// An empty result covers three cases that callers cannot tell apart: format not offered, offered
// without bytes, or larger than MaxPayloadBytes. The size is known once the data has been fetched,
// so the cap bounds what is passed on.
QByteArray CappedData(const QMimeData& mime, const char* type)
{
    const QString format = QString::fromLatin1(type);
    if (!mime.hasFormat(format))
        return QByteArray();
    QByteArray data = mime.data(format);
    if (data.size() > MaxPayloadBytes)
        return QByteArray();
    return data;
}

// The list must begin and end with a dot and have one between its entries. The suffix is wrapped
// the same way, so "A.JPG" looks for ".jpg." and matches, while a file ending in ".jp" looks for
// ".jp." and does not.
bool ExtensionIn(const QString& path, QLatin1String list)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return !suffix.isEmpty() && QString(list).contains(QLatin1Char('.') + suffix + QLatin1Char('.'));
}

bool StartsWithSvg(const QString& text) { return text.startsWith(QLatin1String("<svg "), Qt::CaseInsensitive); }

} // namespace

// The second name is tried when the first gives nothing, which includes a first payload over the
// cap.
QByteArray ObjectData(const QMimeData& mime)
{
    QByteArray data = CappedData(mime, ObjectMimeType);
    if (data.isEmpty())
        data = CappedData(mime, ObjectMimeAlias);
    return data;
}

// Looks at the type names without fetching the data, so true does not promise that ObjectData
// returns bytes.
bool HasObjectData(const QMimeData& mime)
{
    return mime.hasFormat(QString::fromLatin1(ObjectMimeType)) || mime.hasFormat(QString::fromLatin1(ObjectMimeAlias));
}

void SetObjectData(QMimeData& mime, const QByteArray& data)
{
    mime.setData(QString::fromLatin1(ObjectMimeType), data);
    mime.setData(QString::fromLatin1(ObjectMimeAlias), data);
}

QString DetectImageFormat(QIODevice& stream)
{
    if (stream.size() <= 3)
        return QStringLiteral(".png");
    stream.seek(0);
    const QString format = DetectImageFormat(stream.read(3));
    stream.seek(0);
    return format;
}

// ".png" is also the answer for unrecognised bytes, so it does not prove that the data is a PNG.
QString DetectImageFormat(const QByteArray& data)
{
    if (data.size() < 3)
        return QStringLiteral(".png");
    if (data.startsWith("GIF"))
        return QStringLiteral(".gif");
    // Plain char may be signed, and a byte of 0xFF would then compare as -1; the casts make the
    // comparison work on 0 to 255.
    if (uchar(data[0]) == 0xFF && uchar(data[1]) == 0xD8 && uchar(data[2]) == 0xFF)
        return QStringLiteral(".jpg");
    return QStringLiteral(".png");
}

bool HasPicture(const QMimeData& mime)
{
    // The format list of Qt's image plugins is built on the first call and reused afterwards.
    static const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    for (const QString& format : mime.formats()) {
        if (format == QLatin1String("application/x-qt-image"))
            return true;
        // SVG has a road of its own (it stays a vector picture).
        if (format.startsWith(QLatin1String("image/")) && format != QLatin1String(SvgMimeType)
            && readable.contains(format.toLatin1()))
            return true;
    }
    return false;
}

QByteArray PicturePng(const QMimeData& mime)
{
    QByteArray png = CappedData(mime, PngMimeType);
    if (!png.isEmpty()) {
        // Taken as they are when their header reads: the picture insertion
        // decodes them and reports data that breaks off later.
        const QSize size = BitmapCodec::DeclaredSize(png);
        if (size.isValid() && !size.isEmpty() && BitmapCodec::CheckDeclaredSize(size).isEmpty())
            return png;
    }
    // Also reached when PNG bytes were offered but their header was unfit; the picture Qt can
    // decode from the offer is then encoded afresh.
    if (!HasPicture(mime))
        return QByteArray();
    const QImage image = qvariant_cast<QImage>(mime.imageData());
    if (image.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    try {
        BitmapCodec::EncodePngFast(image, buffer);
    } catch (const EBitmapSavingFailed&) {
        // The buffer may already hold part of a PNG here, so an empty array is returned in place
        // of bytes.
        return QByteArray();
    }
    return bytes;
}

// When the answer is false, svg is left untouched. A null svg turns the call into a mere test.
bool SvgFromText(const QString& clipboardText, QByteArray* svg)
{
    QString text = clipboardText.trimmed();
    bool isSvg = StartsWithSvg(text) || text.left(255).contains(QLatin1String("<svg "));
    if (!isSvg) {
        // A data address: "data:image/svg+xml;base64,...".
        const qsizetype at = text.indexOf(QLatin1String(SvgMimeType));
        // In "data:image/svg+xml;base64,PHN2" the type is found at 5 and "base64," at 19, so the
        // payload starts at 19 + 7 = 26. The bound of 19 on the type's position keeps text that
        // mentions it further on from being taken for a data address.
        const qsizetype base64 = text.indexOf(QLatin1String("base64,"));
        if (at >= 0 && at < 19 && base64 >= 0) {
            const auto decoded = QByteArray::fromBase64Encoding(text.mid(base64 + 7).trimmed().toLatin1(),
                                                                QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return false;
            // Stateless makes a character cut off at the end count as an error instead of being
            // held back for a next call, so truncated UTF-8 is refused.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString decodedText = utf8.decode(*decoded);
            if (utf8.hasError())
                return false;
            text = decodedText.trimmed();
            isSvg = StartsWithSvg(text);
        }
    }
    if (isSvg && svg)
        *svg = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    return isSvg;
}

// The GNOME list is searched to its end before the URI list. Remote addresses are skipped, so a
// list holding nothing local falls through to the next type.
QString FirstListedFile(const QMimeData& mime)
{
    // GNOME's list starts with the operation ("copy" or "cut"); the URI
    // list may hold comments. Both separate their lines by CR LF or LF.
    for (const char* type : {GnomeFilesMimeType, UriListMimeType}) {
        const QByteArray data = CappedData(mime, type);
        if (data.isEmpty())
            continue;
        const QList<QByteArray> lines = data.split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            // The operation line is recognised by having no colon, which a URI has after its
            // scheme; a list that starts directly with a URI keeps its first entry. Comparing the
            // pointers is enough, because the loop runs over these same arrays.
            if (type == GnomeFilesMimeType && i == 0 && !line.contains(':'))
                continue;
            const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
            if (url.isValid() && url.isLocalFile())
                return url.toLocalFile();
        }
    }
    return QString();
}

bool IsAcceptedFile(const QString& path, bool checkAll)
{
    const QFileInfo info(path);
    // Only regular files: a pipe or a device would block the reading.
    if (path.isEmpty() || !info.exists() || !info.isFile())
        return false;
    return ExtensionIn(path, checkAll ? QLatin1String(".svg.pictx.zentro.png.gif.jpg.jpeg.bmp.tif.tiff.webp.")
                                      : QLatin1String(".png.gif.jpg.jpeg.bmp.tif.tiff.webp."));
}

bool IsDocumentFile(const QString& path) { return ExtensionIn(path, QLatin1String(".pictx.zentro.")); }

QByteArray ReadRegularFile(const QString& path, qint64 maxBytes)
{
    if (!QFileInfo(path).isFile())
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxBytes)
        return QByteArray();
    // Asks for one byte beyond the limit: a file that grew after the size check then shows up as
    // too large instead of being cut off silently.
    QByteArray data = file.read(maxBytes + 1);
    return data.size() > maxBytes ? QByteArray() : data;
}

QString DecodeHtml(const QByteArray& bytes)
{
    // Only a byte-order mark decides here (no first character is expected).
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom, QStringDecoder::Flag::Stateless);
        return decoder.decode(bytes);
    }
    // The meta charset, as a browser looks for it near the start.
    static const QRegularExpression meta(
        QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9._:-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    // Latin-1 maps each byte to one character, so the pattern can run before the real encoding is
    // known.
    const QRegularExpressionMatch match = meta.match(QString::fromLatin1(bytes.left(4096)));
    if (match.hasMatch()) {
        const QByteArray name = match.captured(1).toLatin1().toLower();
        // A charset name Qt does not know gives an invalid decoder; apart from the names listed
        // below, such text ends up read as UTF-8.
        QStringDecoder decoder(name.constData(), QStringDecoder::Flag::Stateless);
        if (decoder.isValid())
            return decoder.decode(bytes);
        // Without a converter for the Windows code page, Latin-1 differs
        // from it only in 0x80 to 0x9F.
        if (name == "windows-1252" || name == "cp1252" || name == "us-ascii" || name == "ascii")
            return QString::fromLatin1(bytes);
    }
    return QString::fromUtf8(bytes);
}

QString HtmlFragment(const QString& html)
{
    QString fragment = html;
    const QLatin1String start("<!--StartFragment-->");
    const qsizetype begin = fragment.indexOf(start);
    if (begin >= 0)
        fragment.remove(0, begin + start.size());
    // Searched after the head was removed, so an end marker standing before the start marker is
    // not found. Either marker may be missing; that side of the text then stays whole.
    const qsizetype end = fragment.indexOf(QLatin1String("<!--EndFragment-->"));
    if (end >= 0)
        fragment.truncate(end);
    return fragment;
}

QString PlainTextToHtml(const QString& text)
{
    // Escaping comes first, or the inserted "<br/>" would be escaped too. CR LF is folded before a
    // lone CR, or it would give two breaks: "a\r\nb\rc" becomes "a<br/>b<br/>c".
    QString html = XMLEscape(text);
    html.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    html.replace(u'\r', u'\n');
    html.replace(QLatin1String("\n"), QLatin1String("<br/>"));
    return html;
}

} // namespace ClipboardFormats
