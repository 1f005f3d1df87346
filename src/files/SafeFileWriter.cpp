#include "files/SafeFileWriter.h"

#include "platform/ResourceStrings.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

bool WriteFileSafely(const QString& fileName, const std::function<bool(QIODevice&)>& write, QString* error)
{
    // QSaveFile writes into a temporary file beside the target, syncs it and
    // renames it on commit; destroyed without a commit it removes that file.
    QSaveFile file(fileName);
    auto fail = [&](const QString& reason) {
        file.cancelWriting();
        if (error)
            *error = reason;
        return false;
    };
    if (!file.open(QIODevice::WriteOnly)) {
        // The system's word for a missing folder names no folder.
        const QFileInfo target(fileName);
        if (!target.absoluteDir().exists())
            return fail(ResStr("crFolderMissing").arg(QDir::toNativeSeparators(target.absolutePath())));
        return fail(file.errorString());
    }
    if (!write(file))
        return fail(file.error() != QFileDevice::NoError ? file.errorString()
                                                         : QStringLiteral("Writing \"%1\" failed").arg(fileName));
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool WriteFileSafely(const QString& fileName, const QByteArray& data, QString* error)
{
    return WriteFileSafely(
        fileName, [&](QIODevice& device) { return device.write(data) == data.size(); }, error);
}
