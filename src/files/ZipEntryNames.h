#pragma once
// Names of the entries of a document container.
#include <QString>

// The folder of the container that holds pictures and media, as entry names
// begin with it.
inline constexpr char ImagesFolder[] = "images/";

// Reduces a name taken from document data (a picture or medium name) to a
// plain file name that can serve as the last part of an entry name: only the
// part after the last "/" or "\" is kept, a drive prefix ("C:"), colons and
// control characters are dropped and runs of dots become one dot, so the name
// never holds "..". A name that comes out empty or as "." becomes "image".
QString PlainEntryName(const QString& name);

// True when "images/" followed by the name stays inside that folder: the name
// is not empty, not "." or "..", and has no "/", "\", ":" or control
// character. The reader refuses other names.
bool IsSafeImageName(const QString& name);

// The entry name of a picture or medium: "images/" followed by the name.
QString ImageEntryName(const QString& name);
