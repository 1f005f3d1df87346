#pragma once
// Writing a file without ever leaving a half-written one in its place.
#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

// Writes FileName through a temporary file in the same folder: Write fills
// the temporary file; when it answers True the file is flushed to disk and
// renamed over FileName, otherwise (or when writing, flushing or renaming
// fails) the temporary file is removed and an existing FileName stays as it
// was. An exception thrown by Write passes on, and the temporary file is
// removed all the same. Error, when given, receives the reason of a failure.
bool WriteFileSafely(const QString& fileName, const std::function<bool(QIODevice&)>& write,
                     QString* error = nullptr);
bool WriteFileSafely(const QString& fileName, const QByteArray& data, QString* error = nullptr);
