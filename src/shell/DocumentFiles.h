#pragma once
// Small rules about document files that the tabs, the save dialog and the
// open dialog share.
#include <QString>

class TKRVCanvas;

// What a save writes and what the document holds that a picture loses.
struct TSaveFileKind {
    bool isDocument = false;     // ".pictx" or ".zentro", any letter case
    bool isSvg = false;          // ".svg"
    bool isBitmap = false;       // anything else: a picture
    bool hasLinks = false;       // an object other than a link object carries a link address
    bool hasPictureMods = false; // a picture carries effects or a skew
};
TSaveFileKind ClassifySaveFile(const QString& fileName, const TKRVCanvas* canvas = nullptr);

// Whether two names denote the same file: compared as canonical paths (links
// followed), with letter case, since Linux file systems tell case apart.
// Names of files that do not exist compare as clean absolute paths.
bool SameFilePath(const QString& a, const QString& b);

// A filter of the form "Description|*.a;*.b|Other|*.c" as QFileDialog takes
// it: "Description (*.a *.b);;Other (*.c)", the patterns in lower case.
QString FileDialogFilter(const QString& filter);

// The folder part of a path with its trailing "/"; empty without one.
QString FolderWithSeparator(const QString& path);
