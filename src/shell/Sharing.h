#pragma once
// Pieces of sharing a picture with its step descriptions: the step glyphs
// and the RTF text encoding. (The share command itself waits for the
// document tabs.)
#include <QDateTime>
#include <QString>

enum class TGlyphMode { Rtf, Html };

// The glyph of a step callout's text: 1-10 and 11-20 as negative circled
// numbers, one capital letter as a negative circled capital, one small letter
// as a circled small letter; anything else as the text itself (RTF-encoded or
// XML-escaped).
QString StepNumberGlyph(const QString& stepText, TGlyphMode mode);

// ASCII stays ("\", "{" and "}" escaped); every other UTF-16 code unit is
// written as "{\uN}" with N signed, as RTF requires (N - 65536 from 0x8000).
QString RtfEncodeText(const QString& text);

// "Pict-yyyymmdd-HHmmss" followed by the extension (with its dot); the time
// is always six digits, whatever the locale.
QString MakeShareFileName(const QString& extension, const QDateTime& now = QDateTime::currentDateTime());

// The run's private folder (0700) for files shared from documents that have
// none. Files are created exclusively: "Pict-…​.ext", then "-2", "-3" … when
// the name is taken. The folder and what is left in it go with the object.
class TShareTempFolder {
public:
    TShareTempFolder();
    ~TShareTempFolder();
    TShareTempFolder(const TShareTempFolder&) = delete;
    TShareTempFolder& operator=(const TShareTempFolder&) = delete;

    QString Path() const { return path_; }
    // Creates a new, empty file for the extension and answers its path;
    // empty when the folder or the file cannot be made.
    QString CreateFile(const QString& extension, const QDateTime& now = QDateTime::currentDateTime());
    // Deletes one file made here (when its view closes).
    void Remove(const QString& fileName);
    // A private (0700) folder of that name inside this one, made when
    // missing; empty when it cannot be made or is no plain folder.
    QString SubFolder(const QString& name);

private:
    bool EnsureFolder();
    QString path_;
};
