/*
 * Translates link addresses, targets and cursor codes into the indexes the object panel works
 * with, and back for targets and cursors; a value outside the known ones gets a fallback instead
 * of an error.
 */
#include "panels/objectformat/LinkValues.h"

namespace {
constexpr int32_t kCursors[] = {0, -21, -20, 3, 4, 5};
}

int LinkKindFromHref(const QString& href)
{
    if (href.isEmpty())
        return 0;
    if (href.startsWith(QLatin1Char('#')))
        return 1;
    if (href.left(11).compare(QLatin1String("javascript:"), Qt::CaseInsensitive) == 0)
        return 2;
    return 3;
}

int TargetIndexFromTarget(const QString& target)
{
    if (target.isEmpty())
        return 0;
    const QString t = target.toLower();
    if (t == QLatin1String("_top"))
        return 1;
    if (t == QLatin1String("_blank"))
        return 2;
    if (t == QLatin1String("_lightbox"))
        return 3;
    return 255;
}

QString TargetFromTargetIndex(int index)
{
    switch (index) {
    case 1:
        return QStringLiteral("_top");
    case 2:
        return QStringLiteral("_blank");
    case 3:
        return QStringLiteral("_lightbox");
    default:
        return QString();
    }
}

int CursorIndexFromCursor(int32_t cursor)
{
    for (int i = 0; i < 6; ++i)
        if (kCursors[i] == cursor)
            return i;
    return -1;
}

int32_t CursorFromCursorIndex(int index)
{
    // The round trip holds for listed codes only: code 7 gives index -1, which comes back here as
    // 0, the default cursor.
    return index >= 0 && index < 6 ? kCursors[index] : 0;
}
