/*
 * Edits a text object in a memo laid over it and writes the result back when the edit is applied.
 * The constructor copies the text and format into the memo and then hooks up its change report.
 * Typing reaches EditorChanged through the memo's OnChange, whereas Command holds that report back
 * with inCommand_ and sends one of its own afterwards. EditorChanged refits the memo and the frame
 * to the text. ApplyChanges is the step that writes frame and text to the object, and CancelEdit
 * therefore has nothing to restore.
 */
#include "editing/KRVPlainTextEditor.h"

#include "editing/KRVMemoEditor.h"
#include "editing/KRVSelection.h"
#include "model/KRVTextShape.h"
#include "platform/Selection.h"
#include "platform/richtext/HtFonts.h"
#include "platform/richtext/HtPanel.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {
Qt::Alignment AlignmentOf(int32_t align)
{
    switch (align) {
    case 1:
        return Qt::AlignHCenter;
    case 2:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}
} // namespace

QString JoinMemoLines(const QString& text)
{
    // CR LF stands first in the pattern so that the pair gives one blank: "a\r\nb" becomes "a b",
    // not "a  b".
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|[\r\n\u2028\u2029]"));
    QString joined = text;
    joined.replace(lineBreak, QStringLiteral(" "));
    return joined;
}

QString TrimBlanksAndControls(const QString& text)
{
    // Cuts code units up to U+0020, so a no-break space stays. In a text of nothing but blanks
    // start meets end, and the result is empty.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) <= u' ')
        ++start;
    while (end > start && text.at(end - 1) <= u' ')
        --end;
    return text.mid(start, end - start);
}

TKRVPlainTextEditor::TKRVPlainTextEditor(TKRVSelection* selection) : TKRVTextFrameEditor(selection)
{
    const double s = EditorRatio(Width(), textObj_->Width());
    memo_ = new TKRVMemoEditor(this);
    memo_->SetParent(sizer_);
    memo_->SetText(TrimBlanksAndControls(textObj_->GetPlainText(0)));

    TKRVTextFormat format;
    InitTextFormat(format);
    textObj_->GetPlainTextFormat(format, nullptr);
    memo_->SetTextAlign(AlignmentOf(format.Align));
    memo_->SetFontFamilies(HtMapFontFamilies(format.FontName));
    // A size of 0 or less, like a negative colour below, leaves the memo's own setting.
    if (format.FontSize > 0)
        memo_->SetFontSize(float(format.FontSize));
    memo_->SetFontStyle(format.bold > 0, format.italic > 0, format.underline > 0);
    if (format.Color >= 0)
        memo_->SetFontColor(QColor::fromRgba(QRgb(uint32_t(format.Color))));
    memo_->SetWordWrap(true);

    memo_->SetScale(QPointF(s, s));
    memo_->SetPosition(QPointF(0, 0));
    // The memo is scaled by s, so its width is given in unscaled units: a sizer 300 wide at 1.5
    // makes it 200.
    memo_->SetWidth(float(sizer_->Width() / s));
    // Measured after text, font, wrapping and width are set, as the content height depends on
    // them.
    memo_->SetHeight(float((memo_->ContentHeight() + 8) * s));
    SetContent(memo_);

    // Hooked up after the text was filled in, so the filling does not count as an edit.
    memo_->OnChange = [this](TMemo& m) {
        if (!inCommand_)
            EditorChanged(&m);
    };
    memo_->OnMouseUp = [this](TMemo& m, const TPointerEvent& e) { MenuMouseUp(m, e); };

    memo_->SetVisible(true);
    memo_->SetFocus();
    Command(TKRVEditorCommand::editSelectAll, 0);
    AdjustSizeAndPosition();
    FitMemoToContent();
}

TKRVPlainTextEditor::~TKRVPlainTextEditor()
{
    MarkDestroying();
}

float TKRVPlainTextEditor::AutoFrameHeight() const
{
    return memo_->Height();
}

void TKRVPlainTextEditor::EditorChanged(TComponent* sender)
{
    TKRVCustomInplaceEditor::EditorChanged(sender);
    RaiseAction(saTextFormatChanged);
    // The fitting's own change report would only repeat this one.
    const bool outer = !reportingChange_;
    // A nested call finds the flag already set and leaves the reset to the outermost one.
    reportingChange_ = true;
    FitMemoToContent();
    if (outer)
        reportingChange_ = false;
}

void TKRVPlainTextEditor::FitMemoToContent()
{
    float height = memo_->ContentHeight() + 8;
    // Less than 2 units of content, as in an empty memo, gives a height of 40. A content of 17
    // gives a memo of 25 and passes 33 as the frame's height.
    if (height < 10)
        height = 40;
    memo_->SetHeight(height);
    PlaceFrame(height, height + 8);
}

bool TKRVPlainTextEditor::CanExecute(TKRVEditorCommand, intptr_t)
{
    return true;
}

void TKRVPlainTextEditor::Command(TKRVEditorCommand command, intptr_t)
{
    // The command reports its change itself, once.
    bool changes = true;
    {
        // The destructor clears inCommand_ even when a memo call throws, and does so before
        // EditorChanged runs below.
        struct TCommandScope {
            bool& flag;
            ~TCommandScope() { flag = false; }
        } scope{inCommand_};
        inCommand_ = true;
        switch (command) {
        case TKRVEditorCommand::editCut:
            memo_->CutToClipboard();
            break;
        case TKRVEditorCommand::editCopy:
            memo_->CopyToClipboard();
            changes = false;
            break;
        case TKRVEditorCommand::editPaste:
            memo_->PasteFromClipboard();
            break;
        case TKRVEditorCommand::editDelete:
            memo_->DeleteSelection();
            break;
        case TKRVEditorCommand::editSelectAll:
            memo_->SelectAll();
            changes = false;
            break;
        case TKRVEditorCommand::editUndo:
            memo_->Undo();
            break;
        case TKRVEditorCommand::editRedo:
            memo_->Redo();
            break;
        default:
            changes = false;
            break;
        }
    }
    // Cut, paste, delete, undo and redo are reported even when they found nothing to change.
    if (changes)
        EditorChanged(memo_);
}

bool TKRVPlainTextEditor::ApplyChanges()
{
    const std::vector<TKRVObject*> list{textObj_};
    // The two WriteUndo calls enclose the frame change as well as the text change, so a new change
    // to the object belongs between them.
    selection_->WriteUndo(uEdited, list, true, false);
    ApplyFrameToObject();
    textObj_->SetPlainText(JoinMemoLines(memo_->RawText()));
    // Takes the new text as the object's (its short plain text too) and
    // notifies the change.
    textObj_->SetHTML(textObj_->HTML());
    selection_->WriteUndo(uEdited, list, false, false);
    return true;
}

void TKRVPlainTextEditor::CancelEdit()
{
    // The object was not touched while editing.
}

void TKRVPlainTextEditor::FinishEdit()
{
    TKRVCustomInplaceEditor::FinishEdit();
    if (textObj_->HasPanel())
        textObj_->HtPanel()->SetVisible(true);
}
