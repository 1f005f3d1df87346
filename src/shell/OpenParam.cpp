/*
 * Decides whether a path may be opened, from its form, its suffix in any letter case and the file
 * on disk.
 */
#include "shell/OpenParam.h"

#include <QFileInfo>

bool HasDocumentExtension(const QString& path)
{
    static const char* const kExtensions[] = {"pictx", "zentro", "svg", "png", "jpg",  "jpeg",
                                              "gif",   "bmp",    "tif", "tiff", "webp"};
    const QString suffix = QFileInfo(path).suffix();
    for (const char* e : kExtensions)
        if (suffix.compare(QLatin1String(e), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool IsOpenablePath(const QString& path)
{
    // A relative path is refused even when it would resolve to a file.
    const QFileInfo info(path);
    return info.isAbsolute() && info.isFile() && HasDocumentExtension(path);
}
