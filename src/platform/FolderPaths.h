#pragma once
// Whether a path lies inside a folder, decided on whole path components:
// "/a/pics-private/x.png" is not inside "/a/pics" although its text begins
// with it. Both paths are taken as they are given (make them canonical
// first where links must not lead out).
#include <QString>

// True when Path names something below Folder (never Folder itself); false
// for an empty path or folder, for a path on another root and for one that
// climbs out with "..".
bool LiesBelowFolder(const QString& folder, const QString& path);
