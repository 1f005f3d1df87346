#pragma once
// The in-place editor of a rich text object (text, shape, callout, table):
// the program's HTML editor (TKRVHtmlEditor) in a sizing frame laid over the
// object. While it edits, the object's display panel is hidden and the HTML
// editor stands in for it (TKRVTextShape::SetHtPanel), so the panels read
// and change the live text. The frame sets the text's width (its left and
// right margins, or the box of an auto-sized object); the height follows the
// text. Applying writes the HTML (untouched markup stays byte for byte) and
// the margins or box with one uEdited undo step. Undo and Redo while editing
// are steps of the editor's own history. The frame itself is the shared
// one of TKRVTextFrameEditor.
#include "editing/KRVTextFrameEditor.h"
#include "editing/TextFormatEditor.h"

class TKRVHtmlEditor;
class THtPanel;

class TKRVTextEditor : public TKRVTextFrameEditor, public TTextFormatEditor {
public:
    explicit TKRVTextEditor(TKRVSelection* selection);
    ~TKRVTextEditor() override;
    QString ClassName() const override { return QStringLiteral("TKRVTextEditor"); }

    TKRVHtmlEditor* HtmlEditor() const { return htmlEditor_; }

    void EditorChanged(TComponent* sender) override;
    bool CanExecute(TKRVEditorCommand command, intptr_t data) override;
    void Command(TKRVEditorCommand command, intptr_t data) override;
    bool ApplyChanges() override;
    void CancelEdit() override;
    void FinishEdit() override;

    // --- the text formats of the selection -------------------------------------
    // False when the text selection is empty; true when the document has no
    // text, or when the selection covers all of it.
    bool IsAllSelected() const override;
    // The caret's block (line style as a tag path, alignment) and the current
    // text style (font, size, bold, italic, underline, colour).
    void GetCaretTextFormat(TKRVTextFormat& format) const override;
    // Applies the fields that are set to the selected text, or to the
    // selected cells.
    void ApplyTextFormat(const TKRVTextFormat& format) override;

protected:
    // The content height of the HTML editor.
    float AutoFrameHeight() const override;

private:
    // The HTML editor as high as its content plus one (40 for content under
    // 10), the frame around it placed by the object's vertical alignment.
    // A table's editor first widens where its content stands out, as the
    // table does when it gets the markup (TKRVTable::Changed).
    void FitEditorToContent();
    void CaretMoved();
    // Gives the object its own display panel back.
    void RestorePanel();

    TKRVHtmlEditor* htmlEditor_ = nullptr;
    // The content-bounds handler runs once (the first layout) and again after
    // the table of a table object was put back; otherwise changes fit directly.
    bool contentBoundsArmed_ = true;
    bool inCommand_ = false;
    bool table_ = false;
};
