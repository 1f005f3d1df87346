#pragma once
// Pieces of sharing a picture with its step descriptions: the step glyphs
// and the RTF text encoding. (The share command itself waits for the
// document tabs.)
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
