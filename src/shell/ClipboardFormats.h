#pragma once
// What the clipboard commands read and write, without the commands: the
// type names, recognising pictures and SVG, the file list of a file manager,
// the HTML of the clipboard and plain text made ready for a text box.
#include <QByteArray>
#include <QString>

class QIODevice;
class QMimeData;

namespace ClipboardFormats {

// The program's object format (selected objects as an object-list
// container) travels under both names; a paste reads either.
inline constexpr char ObjectMimeType[] = "mavrenlabs.zentrofile.object";
inline constexpr char ObjectMimeAlias[] = "application/x-mavrenlabs.zentrofile.object";
inline constexpr char SvgMimeType[] = "image/svg+xml";
inline constexpr char PngMimeType[] = "image/png";
inline constexpr char HtmlMimeType[] = "text/html";
inline constexpr char UriListMimeType[] = "text/uri-list";
inline constexpr char GnomeFilesMimeType[] = "x-special/gnome-copied-files";
// What GetClipboardFileName answers for HTML without a file list.
inline constexpr char HtmlFormatName[] = "HTML Format";

// Files read from the clipboard's list or from its HTML: larger ones are
// not taken (a picture of 150 megapixels compresses far below this).
constexpr qint64 MaxPictureFileBytes = 256LL * 1024 * 1024;
// Object data, SVG and HTML beyond this are not read.
constexpr qint64 MaxPayloadBytes = 256LL * 1024 * 1024;

// The object data of either name; empty when there is none (or too much).
QByteArray ObjectData(const QMimeData& mime);
bool HasObjectData(const QMimeData& mime);
// Both names carrying the same data.
void SetObjectData(QMimeData& mime, const QByteArray& data);

// ".gif", ".jpg" or ".png" by the first three bytes (".png" for 3 bytes or
// fewer); the device is rewound when it was read.
QString DetectImageFormat(QIODevice& stream);
QString DetectImageFormat(const QByteArray& data);

// A raster picture is offered (any readable image type but SVG, or a
// picture of this process).
bool HasPicture(const QMimeData& mime);
// The offered picture as PNG: offered PNG bytes as they are when their
// header reads as a picture we may decode; otherwise the offered picture
// encoded once with the fast PNG writer. Empty without a picture.
QByteArray PicturePng(const QMimeData& mime);

// SVG in clipboard text: the trimmed text starts with "<svg " (any case) or
// holds "<svg " within its first 255 characters; or it names
// "image/svg+xml" at a position from 1 to 19 and carries Base64 after
// "base64,", which decodes to UTF-8 text starting with "<svg ". With svg
// given, the SVG is written there as UTF-8 after a byte-order mark.
bool SvgFromText(const QString& text, QByteArray* svg);

// The first local file of the file manager's list (x-special/gnome-copied-
// files, else text/uri-list); empty when neither names one.
QString FirstListedFile(const QMimeData& mime);
// A regular file whose lower-case extension is in the list: with checkAll
// the documents, SVG and pictures Paste takes, else the pictures only.
bool IsAcceptedFile(const QString& path, bool checkAll);
// The document kinds Paste opens in a tab instead of inserting.
bool IsDocumentFile(const QString& path);
// The content of a regular file of at most maxBytes; empty otherwise.
QByteArray ReadRegularFile(const QString& path, qint64 maxBytes);

// HTML bytes as text: by their byte-order mark, else the charset of a meta
// element near the start, else UTF-8.
QString DecodeHtml(const QByteArray& bytes);
// The part between "<!--StartFragment-->" and "<!--EndFragment-->" where
// those markers are found; the whole text otherwise.
QString HtmlFragment(const QString& html);

// Plain text for a text box: escaped for HTML, each CR LF, LF and CR a
// "<br/>".
QString PlainTextToHtml(const QString& text);

} // namespace ClipboardFormats
