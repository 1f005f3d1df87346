// What the SVG reader takes from outside the file with care: picture paths
// (only inside the SVG file's own folder), data URIs (only pictures within
// the size cap) and the string literals of link scripts.
#include "files/SvgReading.h"
#include "platform/FolderPaths.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The largest picture taken from one reference.
constexpr qint64 MaxPictureBytes = qint64(512) * 1024 * 1024;

// Judges by the name alone, without opening the file. The suffix is what follows the last dot, so
// "a.b.PNG" passes and a name without a dot, whose suffix is empty, matches nothing.
bool HasPictureExtension(const QString& path)
{
    static const char* const extensions[] = {"png", "jpg", "jpeg", "gif", "bmp", "webp", "tif", "tiff", "ico"};
    const QString suffix = QFileInfo(path).suffix();
    for (const char* e : extensions)
        if (suffix.compare(QLatin1String(e), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A JavaScript string literal starting at Pos (a quote): its value, with
// Pos moved past the closing quote. False when there is no closed literal.
bool ReadStringLiteral(const QString& text, qsizetype& pos, QString& value)
{
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
    if (pos >= text.size() || (text[pos] != u'\'' && text[pos] != u'"'))
        return false;
    // The opening quote is remembered because only the same kind closes the literal: "it's" in
    // double quotes keeps its apostrophe.
    const QChar quote = text[pos++];
    value.clear();
    while (pos < text.size()) {
        const QChar c = text[pos++];
        if (c == quote)
            return true;
        if (c != u'\\') {
            value += c;
            continue;
        }
        // A backslash as the last character has nothing to escape, so the literal cannot be
        // closed.
        if (pos >= text.size())
            return false;
        const QChar e = text[pos++];
        switch (e.unicode()) {
        case 'n': value += u'\n'; break;
        case 'r': value += u'\r'; break;
        case 't': value += u'\t'; break;
        case 'b': value += u'\b'; break;
        case 'f': value += u'\f'; break;
        case 'v': value += u'\v'; break;
        case '0': value += QChar(0); break;
        case 'u':
        case 'x': {
            const int digits = e == u'u' ? 4 : 2;
            bool ok = false;
            const ushort code = text.mid(pos, digits).toUShort(&ok, 16);
            // mid() returns fewer characters near the end of the text, and those could still parse
            // as a number, so the length is checked as well. With \x41 the value gains "A" and pos
            // moves on by 2.
            if (!ok || pos + digits > text.size())
                return false;
            value += QChar(code);
            pos += digits;
            break;
        }
        // A backslash before a line break continues the literal on the next line and adds nothing
        // to the value.
        case '\n': break;
        // Any other escaped character stands for itself, which covers both quotes and the
        // backslash.
        default: value += e;
        }
    }
    return false;
}

// Skips white space, then takes exactly one c. On failure pos has still moved past the white
// space.
bool SkipPast(const QString& text, qsizetype& pos, QChar c)
{
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

QString ResolveRelativePath(const QString& baseFile, const QString& path)
{
    // The backslash is required too: "%20a.png" has none and is resolved like an ordinary relative
    // name.
    if ((path.startsWith(u'%') || path.startsWith(QLatin1String("<%"))) && path.contains(u'\\'))
        return path;
    // cleanPath works on the text only: "../p.png" against "/a/b/x.svg" gives "/a/p.png". Symbolic
    // links are not resolved here, so SafePicturePath does that itself.
    return QDir::cleanPath(QFileInfo(baseFile).absoluteDir().absoluteFilePath(path));
}

// Tests the text of the reference first and touches the file system only for what passes. An empty
// reason goes with a returned path, a filled one with an empty result.
QString SafePicturePath(const QString& baseFile, const QString& path, QString& reason)
{
    reason.clear();
    const auto refuse = [&](const QString& why) {
        // Both values go into one arg() call so that a "%2" inside the path is not taken for the
        // second place marker.
        reason = QStringLiteral("The picture reference \"%1\" is not loaded: %2").arg(path.left(200), why);
        return QString();
    };
    if (path.isEmpty())
        return refuse(QStringLiteral("it is empty"));
    if (baseFile.isEmpty())
        return refuse(QStringLiteral("the SVG was not read from a file"));
    if (QDir::isAbsolutePath(path) || path.startsWith(u'/') || path.startsWith(u'~'))
        return refuse(QStringLiteral("it is no relative path"));
    if (path.contains(u'\\') || path.contains(u'%'))
        return refuse(QStringLiteral("it holds a backslash or a placeholder"));
    // Besides "http:" and the like, this catches drive letters such as "C:a.png".
    if (path.contains(u':'))
        return refuse(QStringLiteral("it names a scheme"));
    // Whole path parts are compared, so a name like "a..b.png" is still accepted.
    for (const QString& part : path.split(u'/'))
        if (part == QLatin1String(".."))
            return refuse(QStringLiteral("it leaves the folder of the SVG file"));
    if (!HasPictureExtension(path))
        return refuse(QStringLiteral("it has no picture extension"));
    // Both sides are made canonical so that they compare alike even when the SVG's folder is
    // itself reached through a link. canonicalFilePath() is empty for a path that does not exist.
    const QString folder = QFileInfo(QFileInfo(baseFile).absolutePath()).canonicalFilePath();
    const QString target = QFileInfo(ResolveRelativePath(baseFile, path)).canonicalFilePath();
    if (folder.isEmpty() || target.isEmpty())
        return refuse(QStringLiteral("the file does not exist"));
    if (!LiesBelowFolder(folder, target))
        return refuse(QStringLiteral("it lies outside the folder of the SVG file"));
    // A folder may be named "x.png" and pass every test above.
    if (!QFileInfo(target).isFile())
        return refuse(QStringLiteral("it is no file"));
    if (QFileInfo(target).size() > MaxPictureBytes)
        return refuse(QStringLiteral("the file is too large"));
    return target;
}

bool DecodePictureDataUri(const QString& source, QByteArray& bytes, QString& extension, QString& reason)
{
    bytes.clear();
    extension.clear();
    // Expects source to start with "data:", whose 5 characters are skipped unchecked. The window
    // of 20 holds "image/jpeg;base64," (18) but not "image/svg+xml;base64," (21), which is
    // therefore refused below.
    const QString head = source.mid(5, 20).toLower();
    if (head.startsWith(QLatin1String("image/jpeg")))
        extension = QStringLiteral(".jpg");
    else if (head.startsWith(QLatin1String("image/png")))
        extension = QStringLiteral(".png");
    else if (head.startsWith(QLatin1String("image/gif")))
        extension = QStringLiteral(".gif");
    const qsizetype marker = head.indexOf(QLatin1String("base64,"));
    if (marker < 0) {
        reason = QStringLiteral("The picture data is no Base64 picture");
        return false;
    }
    // The 5 of "data:", the marker's place in head and the 7 of "base64,": for a PNG 5 + 10 + 7 =
    // 22.
    const qsizetype start = 5 + marker + 7;
    // Four Base64 characters give three bytes, so the size is estimated before anything is
    // decoded.
    if ((source.size() - start) / 4 * 3 > MaxPictureBytes) {
        reason = QStringLiteral("The picture data is too large");
        return false;
    }
    // Without the abort option invalid characters would be skipped silently. Characters outside
    // Latin-1 become "?", which is invalid too, so they also end in the error.
    const auto decoded = QByteArray::fromBase64Encoding(source.mid(start).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        reason = QStringLiteral("The picture data is damaged");
        return false;
    }
    bytes = *decoded;
    return true;
}

void ParseOnClick(const QString& onclick, QString& href, QString& target)
{
    href.clear();
    target.clear();
    QString v = onclick;
    // Removed here because the fallback at the end puts the prefix back, which would otherwise
    // double it.
    if (v.startsWith(QLatin1String("javascript:")))
        v.remove(0, 11);
    // Matches only at the very start of the script and leaves pos just behind the prefix, where
    // the first literal is expected.
    const auto literalCall = [&](const char* prefix, qsizetype& pos) {
        if (!v.startsWith(QLatin1String(prefix)))
            return false;
        pos = qsizetype(qstrlen(prefix));
        return true;
    };
    qsizetype pos = 0;
    QString first, second;
    // The writer's calls, followed by nothing or by the toggle calls only.
    const auto restIsToggles = [&](qsizetype at) {
        const QString rest = v.mid(at).trimmed();
        return rest.isEmpty() || rest.startsWith(QLatin1String("ztoToggleClass("));
    };
    if (literalCall("window.location.href=", pos)) {
        if (ReadStringLiteral(v, pos, first) && SkipPast(v, pos, u';') && restIsToggles(pos)) {
            href = first;
            return;
        }
    } else if (literalCall("window.open(", pos)) {
        // The whole call must match: "window.open('a.html','_blank');" gives "a.html" and
        // "_blank". Any mismatch leaves href and target empty and falls through to the general
        // case.
        if (ReadStringLiteral(v, pos, first) && SkipPast(v, pos, u',') && ReadStringLiteral(v, pos, second)
            && SkipPast(v, pos, u')') && SkipPast(v, pos, u';') && restIsToggles(pos)) {
            href = first;
            target = second;
            return;
        }
    } else if (literalCall("ztoShowLightbox(", pos)) {
        if (ReadStringLiteral(v, pos, first)) {
            // The size and title that follow are the writer's; the reader
            // takes the title from the group's own title.
            bool ok = SkipPast(v, pos, u',');
            // Passes two unquoted arguments: in "ztoShowLightbox('p.png',640,480,'T');" the rounds
            // step over 640 and 480, leaving pos at the title. The title is read only to confirm
            // the form.
            for (int number = 0; ok && number < 2; ++number) {
                while (pos < v.size() && v[pos] != u',')
                    ++pos;
                ok = SkipPast(v, pos, u',');
            }
            if (ok && ReadStringLiteral(v, pos, second) && SkipPast(v, pos, u')') && SkipPast(v, pos, u';')
                && restIsToggles(pos)) {
                href = first;
                target = QStringLiteral("_lightbox");
                return;
            }
        }
    }
    // Any other script: without the toggle calls the writer added.
    if (const qsizetype toggles = v.indexOf(QLatin1String("ztoToggleClass(")); toggles >= 0)
        v = v.left(toggles).trimmed();
    // A script of toggle calls alone is empty by now and yields no link, while
    // "f();ztoToggleClass(...)" becomes "javascript:f();".
    if (!v.isEmpty())
        href = QStringLiteral("javascript:") + v;
}
