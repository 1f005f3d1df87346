#pragma once
// Which paths an open request (command line, second start, screenshot) may
// open: existing regular files with an extension the program reads.
#include <QString>

// The extensions read: ".pictx", ".zentro", ".svg" and the pictures.
bool HasDocumentExtension(const QString& path);
// An absolute path of an existing regular file with such an extension.
bool IsOpenablePath(const QString& path);
