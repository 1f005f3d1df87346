/*
 * Reduces a name to a plain last path component, tests whether a name is one, and puts the images
 * folder before it.
 */
#include "files/ZipEntryNames.h"

namespace {

bool IsControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

bool IsAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

} // namespace

QString PlainEntryName(const QString& name)
{
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    QString base = name.mid(slash + 1);
    // A drive prefix can remain without any slash: "C:photo.png" becomes "photo.png".
    if (base.size() >= 2 && IsAsciiLetter(base[0]) && base[1] == u':')
        base.remove(0, 2);

    QString result;
    result.reserve(base.size());
    for (QChar c : std::as_const(base)) {
        if (IsControl(c) || c == u':')
            continue;
        // Comparing with the result, not the source, also joins dots that had a dropped character
        // between them. A name of dots alone shrinks to "." and becomes "image" below.
        if (c == u'.' && result.endsWith(u'.'))
            continue;
        result.append(c);
    }
    if (result.isEmpty() || result == u".")
        return QStringLiteral("image");
    return result;
}

bool IsSafeImageName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (QChar c : name) {
        if (IsControl(c) || c == u'/' || c == u'\\' || c == u':')
            return false;
    }
    return true;
}

QString ImageEntryName(const QString& name) { return QLatin1StringView(ImagesFolder) + name; }
