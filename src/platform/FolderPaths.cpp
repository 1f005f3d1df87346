/*
 * Decides containment from the relative path that leads from the cleaned folder to the cleaned
 * path.
 */
#include "platform/FolderPaths.h"

#include <QDir>

bool LiesBelowFolder(const QString& folder, const QString& path)
{
    if (folder.isEmpty() || path.isEmpty())
        return false;
    const QString relative = QDir(QDir::cleanPath(folder)).relativeFilePath(QDir::cleanPath(path));
    if (relative.isEmpty() || relative == QLatin1String(".") || QDir::isAbsolutePath(relative))
        return false;
    // Whole parts are compared, so a name like "..notes" still counts as inside.
    for (const QString& part : relative.split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return false;
    return true;
}
