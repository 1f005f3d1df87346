#pragma once
// Caret stops in a text: grapheme clusters (a letter with its accents, a flag,
// an emoji sequence) by Unicode's extended grapheme cluster rules, from a
// table made of Unicode's data (scripts/make-grapheme-table.py; Qt 6.4's
// QTextBoundaryFinder keeps only legacy clusters), and words by
// QTextBoundaryFinder. Offsets count UTF-16 units from 0 to the text's length.
#include <QString>
#include <utility>

// The next and previous grapheme cluster boundary; the text's length (or 0)
// at its end (or start).
int HtNextGrapheme(const QString& text, int offset);
int HtPrevGrapheme(const QString& text, int offset);
// The start of the next word (the text's length when none follows) and of the
// word before the offset (0 when none).
int HtNextWordStart(const QString& text, int offset);
int HtPrevWordStart(const QString& text, int offset);
// The word around an offset (start, end); an empty range between words.
std::pair<int, int> HtWordAt(const QString& text, int offset);
