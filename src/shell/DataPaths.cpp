/*
 * Gives the data folder from a function-local override when one is set, and otherwise works it out
 * from the executable's place.
 */
#include "shell/DataPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& OverrideFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString DataFolder()
{
    if (!OverrideFolder().isEmpty())
        return OverrideFolder();
    // cleanPath resolves the "..": "/opt/p/bin" gives "/opt/p/share/pictova".
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/pictova"));
}

void SetDataFolder(const QString& folder) { OverrideFolder() = folder; }
