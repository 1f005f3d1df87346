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
#include "editing/KRVCustomInplaceEditor.h"

class TKRVMemoEditor;
class TKRVTextShape;
class TMemo;
class TSelection;

class TKRVPlainTextEditor : public TKRVCustomInplaceEditor {
public:
    explicit TKRVPlainTextEditor(TKRVSelection* selection);
    ~TKRVPlainTextEditor() override;
    QString ClassName() const override { return QStringLiteral("TKRVPlainTextEditor"); }

    TKRVMemoEditor* Editor() const { return memo_; }
    TSelection* Sizer() const { return sizer_; }

    void EditorChanged(TComponent* sender) override;
    void AdjustSizeAndPosition() override;
    bool CanExecute(TKRVEditorCommand command, intptr_t data) override;
    void Command(TKRVEditorCommand command, intptr_t data) override;
    bool ApplyChanges() override;
    void CancelEdit() override;
    void FinishEdit() override;

private:
    // The memo as high as its text (40 for none), the frame around it placed
    // by the object's vertical alignment.
    void FitMemoToContent();
    // The frame moved or resized: the buttons follow it; counts as a change.
    void SizerTrack();
    // The frame's width was dragged: kept inside the object (fixed boxes),
    // the memo takes its width.
    void SizerResized();
    void PlaceButtonsAtSizer();
    void EditorMouseUp(TMemo& memo, const TPointerEvent& e);
    // The memo's scale: the canvas zoom at which the editor covers the object.
    float MemoScale() const;

    TKRVTextShape* textObj_ = nullptr;
    TKRVMemoEditor* memo_ = nullptr;
    TSelection* sizer_ = nullptr;
    bool updatingSize_ = false;
    // A command runs: the memo's own change report is left to the command.
    bool inCommand_ = false;
    bool inEditorChanged_ = false;
};

// The memo's text as the object stores it: every line break (CR LF, CR, LF,
// U+2028, U+2029) one blank.
QString JoinMemoLines(const QString& text);
// The text without the blanks and control characters at either end.
QString TrimBlanksAndControls(const QString& text);
