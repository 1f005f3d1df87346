#pragma once
// What an open rich-text editor offers the text formats of the selection:
// whether its whole text is selected, the format at its caret, and applying
// a format to the text it has selected (the selection's GetTextFormat and
// SetTextFormat use these while only part of the text is selected).
#include "model/KRVTextFormat.h"

class TTextFormatEditor {
public:
    virtual ~TTextFormatEditor() = default;
    // False when its text selection is empty; true when the document has no
    // elements, or when the selection runs from the start of the first
    // element to the end of the last node.
    virtual bool IsAllSelected() const = 0;
    // The caret's block (line style as a tag path, alignment) and the
    // current text style (font, size, bold, italic, underline, colour).
    virtual void GetCaretTextFormat(TKRVTextFormat& format) const = 0;
    // Applies the fields that are set to the selected text (or cells).
    virtual void ApplyTextFormat(const TKRVTextFormat& format) = 0;
};
