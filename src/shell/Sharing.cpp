/*
 * Turns step texts into glyph codes or escaped text for RTF and HTML, and manages the temporary
 * folder that shared files are written to. StepNumberGlyph falls back on RtfEncodeText or
 * XMLEscape when a text has no glyph. TShareTempFolder creates its folder on the first CreateFile
 * or SubFolder, keeps the path in path_, and removes the folder with its content when destroyed;
 * an empty path_ means that none was made.
 */
#include "shell/Sharing.h"

#include "files/XmlHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUuid>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString Code(int code, TGlyphMode mode)
{
    // The "?" is what an RTF reader without Unicode shows. The codes passed in stay below 0x8000,
    // so they need no signed form.
    return mode == TGlyphMode::Rtf ? QStringLiteral("\\u%1?").arg(code) : QStringLiteral("&#%1;").arg(code);
}

// The signed 16-bit value RTF's \u control word takes.
int RtfUnit(char16_t unit) { return unit >= 0x8000 ? int(unit) - 65536 : int(unit); }
} // namespace

QString StepNumberGlyph(const QString& stepText, TGlyphMode mode)
{
    bool isNumber = false;
    const int number = stepText.toInt(&isNumber);
    // Two separate Unicode runs: 1 gives 10102 and 10 gives 10111, while 11 gives 9451 and 20
    // gives 9460. 0, 21 and above are written as text.
    if (isNumber && number >= 1 && number <= 10)
        return Code(number + 10101, mode);
    if (isNumber && number >= 11 && number <= 20)
        return Code(number + 9440, mode);
    // Only a single letter has a glyph: "DE" is written as text.
    if (stepText.size() == 1) {
        const QChar c = stepText.at(0);
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            // These capitals lie above U+FFFF, so RTF needs two signed surrogates. For "A" p is 1:
            // HTML gets 127312 (U+1F150), RTF -10180 (0xD83C) and -8880 (0xDD50).
            const int p = c.unicode() - 'A' + 1;
            if (mode == TGlyphMode::Rtf)
                return QStringLiteral("\\u-10180?\\u-%1?").arg(8881 - p);
            return QStringLiteral("&#%1;").arg(127311 + p);
        }
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            return Code(c.unicode() - 'a' + 1 + 9423, mode);
    }
    return mode == TGlyphMode::Rtf ? RtfEncodeText(stepText) : XMLEscape(stepText);
}

QString RtfEncodeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 128) {
            if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
                out += QLatin1Char('\\');
            out += c;
        } else {
            out += QStringLiteral("{\\u%1}").arg(RtfUnit(unit));
        }
    }
    return out;
}

QString MakeShareFileName(const QString& extension, const QDateTime& now)
{
    const QLocale c = QLocale::c();
    return QStringLiteral("Pict-%1-%2%3")
        .arg(c.toString(now, QStringLiteral("yyyyMMdd")), c.toString(now, QStringLiteral("HHmmss")), extension);
}

TShareTempFolder::TShareTempFolder() = default;

TShareTempFolder::~TShareTempFolder()
{
    if (!path_.isEmpty())
        QDir(path_).removeRecursively();
}

bool TShareTempFolder::EnsureFolder()
{
    if (!path_.isEmpty())
        return true;
    const QString path = QDir::tempPath() + QStringLiteral("/pictova-share-") + QUuid::createUuid().toString(QUuid::Id128);
    // mkdir fails on a name that exists, so an existing folder is never adopted. path_ is set only
    // after success, and a later call tries again with a new name.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0)
        return false;
    path_ = path;
    return true;
}

QString TShareTempFolder::CreateFile(const QString& extension, const QDateTime& now)
{
    if (!EnsureFolder())
        return {};
    // Made without the extension so that the counter goes in front of it: "-2.png", not ".png-2".
    const QString name = MakeShareFileName(QString(), now);
    for (int n = 1; n < 10000; ++n) {
        const QString file = path_ + QLatin1Char('/') + name + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + extension;
        // O_EXCL makes testing and taking the name one step. The empty file stays as the
        // reservation, and the caller opens it again by its path.
        const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return file;
        }
        // Only a taken name is worth another number; any other error would meet the next name too.
        if (errno != EEXIST)
            return {};
    }
    return {};
}

QString TShareTempFolder::SubFolder(const QString& name)
{
    // A slash or a leading dot, as in "..", could lead out of the folder or hide the new one.
    if (!EnsureFolder() || name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return {};
    const QString path = path_ + QLatin1Char('/') + name;
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat st {};
    // EEXIST may stand for a file or a link. lstat does not follow links, so only a real directory
    // owned by this user passes.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return {};
    return path;
}

void TShareTempFolder::Remove(const QString& fileName)
{
    // Only files lying directly in the folder match; one in a subfolder has another parent path
    // and is left alone.
    if (!path_.isEmpty() && QFileInfo(fileName).absolutePath() == path_)
        QFile::remove(fileName);
}
