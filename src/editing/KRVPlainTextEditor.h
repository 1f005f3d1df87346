#pragma once
// The in-place editor of a plain text object (one text in one format): a
// memo in the object's format inside a sizing frame laid over the object.
// The frame sets the text's width (its left and right margins, or the box of
// an auto-sized object) and follows the text's height. The object is not
// touched until the edit is applied; its own text display is hidden
// meanwhile.
//
// Applying joins the memo's lines with one blank each (whatever the line
// break) and writes the text with one uEdited undo step. Undo and Redo while
// editing are steps of the memo's own history.
#include "editing/KRVTextFrameEditor.h"

class TKRVMemoEditor;
class TMemo;

class TKRVPlainTextEditor : public TKRVTextFrameEditor {
public:
    explicit TKRVPlainTextEditor(TKRVSelection* selection);
    ~TKRVPlainTextEditor() override;
    QString ClassName() const override { return QStringLiteral("TKRVPlainTextEditor"); }

    TKRVMemoEditor* Editor() const { return memo_; }

    void EditorChanged(TComponent* sender) override;
    bool CanExecute(TKRVEditorCommand command, intptr_t data) override;
    void Command(TKRVEditorCommand command, intptr_t data) override;
    bool ApplyChanges() override;
    void CancelEdit() override;
    void FinishEdit() override;

protected:
    float AutoFrameHeight() const override;

private:
    // The memo as high as its text (40 for none), the frame around it.
    void FitMemoToContent();

    TKRVMemoEditor* memo_ = nullptr;
    // A command runs: the memo's own change report is left to the command.
    bool inCommand_ = false;
};

// The memo's text as the object stores it: every line break (CR LF, CR, LF,
// U+2028, U+2029) one blank.
QString JoinMemoLines(const QString& text);
// The text without the blanks and control characters at either end.
QString TrimBlanksAndControls(const QString& text);
