/*
 * Edits a text object in place by putting an HTML editor where the object's own panel was. The
 * constructor loads the panel's styles and markup into the editor, swaps the two and selects all
 * text. Changes from typing or from Command pass through EditorChanged, which reports them and
 * refits the frame to the content, while CaretMoved does the same for caret moves. ApplyChanges
 * and CancelEdit both give the panel back first, and only ApplyChanges writes frame and markup to
 * the object, between two undo records. GetCaretTextFormat and ApplyTextFormat share one format
 * record in which empty or negative fields mean "leave as it is".
 */
#include "editing/KRVTextEditor.h"

#include "editing/KRVHtmlEditor.h"
#include "editing/KRVSelection.h"
#include "editing/SelectionAction.h"
#include "editing/UndoStepType.h"
#include "model/KRVTable.h"
#include "model/KRVTextShape.h"
#include "model/ValueHelpers.h"
#include "platform/PointerRouting.h"
#include "platform/Selection.h"
#include "platform/richtext/HtStyle.h"

namespace {

// Gives the number the format record uses: 0 left, 1 centre, 2 right, 3 justified. ApplyTextFormat
// maps them back. An alignment outside these cases returns the caller's own value, so the field
// stays as it was.
int32_t AlignOf(THAlign a, int32_t unchanged)
{
    switch (a) {
    case thLeft:
    case thStart:
    case thInherit:
        return 0;
    case thCenter:
        return 1;
    case thRight:
        return 2;
    case thJustify:
        return 3;
    default:
        return unchanged;
    }
}

} // namespace

TKRVTextEditor::TKRVTextEditor(TKRVSelection* selection)
    : TKRVTextFrameEditor(selection, false, QStringLiteral("The rich-text editor edits text objects only"))
{
    THtPanel* panel = textObj_->HtPanel();
    const double s = EditorRatio(Width(), textObj_->Width());

    htmlEditor_ = new TKRVHtmlEditor(this);
    SetContent(htmlEditor_);
    htmlEditor_->SetParent(sizer_);
    htmlEditor_->SetStyles(panel->Styles() + QStringLiteral("\ntd,th {resize: horizontal}"));
    htmlEditor_->SetHTML(panel->HTML());

    // The HTML editor stands in for the object's panel until the edit ends.
    htmlEditor_->SetOrgHtPanel(panel);
    textObj_->SetHtPanel(htmlEditor_);

    htmlEditor_->SetScale(QPointF(s, s));
    htmlEditor_->SetPosition(QPointF(0, 0));
    // The width is set in unscaled units because the scale is applied on top: with a sizer 600
    // wide and a scale of 2 the editor is 300 wide, and its lines wrap as at the object's own
    // size.
    htmlEditor_->SetWidth(float(EditorRatio(sizer_->Width(), s)));
    htmlEditor_->SetHeight(htmlEditor_->ContentHeight());

    htmlEditor_->SetBackgroundColor(0x50FFFFFFu);
    htmlEditor_->SetShowScrollBars(false);
    htmlEditor_->SetScrollingDirections(0);
    table_ = dynamic_cast<TKRVTable*>(textObj_) != nullptr;
    htmlEditor_->SetTableObject(table_);
    htmlEditor_->SetWantTabs(table_);
    htmlEditor_->SetPreserveStyleOnNewBlock(true);

    htmlEditor_->OnCaretMoved = [this](THtmlEditor*) { CaretMoved(); };
    // While Command runs it reports the change itself at its end, so the editor's own notices are
    // held back and one command does not count twice.
    htmlEditor_->OnChange = [this](THtmlEditor* e) {
        if (!inCommand_)
            EditorChanged(e);
    };
    // Fits only when a fit is pending. FitEditorToContent clears the flag, so one arming gives one
    // fit, not one at each layout.
    htmlEditor_->OnContentBounds = [this](THtmlEditor*, QRectF&) {
        if (contentBoundsArmed_)
            FitEditorToContent();
    };
    htmlEditor_->OnMouseUp = [this](THtmlEditor*, const TPointerEvent& e) { MenuMouseUp(*htmlEditor_, e); };
    htmlEditor_->OnEscape = [this] { selection_->EndEdit(false); };
    htmlEditor_->OnTableRestored = [this] { contentBoundsArmed_ = true; };

    htmlEditor_->DoActivateForm();
    // Going through Command keeps a change notice raised by the selecting out of EditorChanged,
    // and still announces the text format for the whole text.
    Command(TKRVEditorCommand::editSelectAll, 0);
    AdjustSizeAndPosition();
    // The first layout fits the box (and so counts as a change).
    if (contentBoundsArmed_)
        FitEditorToContent();
}

TKRVTextEditor::~TKRVTextEditor() { MarkDestroying(); }

float TKRVTextEditor::AutoFrameHeight() const { return htmlEditor_->ContentHeight(); }

void TKRVTextEditor::EditorChanged(TComponent* sender)
{
    TKRVCustomInplaceEditor::EditorChanged(sender);
    RaiseAction(saTextFormatChanged);
    // With a fit pending, the size is left to the content bounds event; otherwise it is fitted
    // here at once.
    if (!contentBoundsArmed_)
        FitEditorToContent();
}

void TKRVTextEditor::CaretMoved()
{
    RaiseAction(saTextFormatChanged);
    if (!contentBoundsArmed_)
        FitEditorToContent();
}

// Widens a table's editor when its content needs more room, then sets the height. The width never
// shrinks here, and other text keeps its width and only changes height.
void TKRVTextEditor::FitEditorToContent()
{
    if (table_ && !updatingSize_) {
        const float need = htmlEditor_->FittingWidth();
        // The half unit of tolerance keeps rounding differences from widening the table again and
        // again.
        if (need > htmlEditor_->Width() + 0.5f) {
            // The flag keeps a nested call, set off by the two width changes, from widening again.
            // It is down before SizerTrack runs, when the editor already has the needed width.
            updatingSize_ = true;
            sizer_->SetWidth(need * ContentScale());
            htmlEditor_->SetWidth(need);
            updatingSize_ = false;
            SizerTrack();
        }
    }
    float height = htmlEditor_->ContentHeight();
    // Nearly empty content still gets a usable box: a content height of 3 becomes 40, and the
    // editor is then 41 high.
    if (height < 10)
        height = 40;
    // The editor is kept one unit higher than its content, so the comparison includes that unit:
    // content of 57 gives an editor of 58, and the next call with 57 finds nothing to do.
    const bool changed = !SameValue(htmlEditor_->Height(), height + 1);
    // Cleared before the early return and before the resize, so the pending fit is used up even
    // when the height already matches, and bounds events from the resize do not start another.
    contentBoundsArmed_ = false;
    if (!changed)
        return;
    htmlEditor_->SetHeight(height + 1);
    PlaceFrame(height, height);
}

bool TKRVTextEditor::CanExecute(TKRVEditorCommand, intptr_t) { return true; }

void TKRVTextEditor::Command(TKRVEditorCommand command, intptr_t)
{
    bool changes = true;
    {
        // Clears the flag also when a command throws, as copy or paste may; otherwise later typing
        // would no longer reach EditorChanged.
        struct TScope {
            bool& flag;
            ~TScope() { flag = false; }
        } scope{inCommand_};
        inCommand_ = true;
        switch (command) {
        case TKRVEditorCommand::editCut:
            try {
                htmlEditor_->CutSelectiontoClipboard();
            } catch (...) {
                // The edit stays open and counts as changed.
            }
            break;
        case TKRVEditorCommand::editCopy:
            htmlEditor_->CopySelectiontoClipboard();
            changes = false;
            break;
        case TKRVEditorCommand::editPaste:
            htmlEditor_->PastefromClipboard();
            break;
        case TKRVEditorCommand::editDelete:
            // As with cut, a failed deletion does not leave the command, and it is still reported
            // as a change below.
            try {
                htmlEditor_->DeleteSelection(true, false, true);
            } catch (...) {
            }
            break;
        case TKRVEditorCommand::editSelectAll:
            htmlEditor_->SelectAllText();
            RaiseAction(saTextFormatChanged);
            changes = false;
            break;
        case TKRVEditorCommand::editUndo:
            htmlEditor_->Undo();
            break;
        case TKRVEditorCommand::editRedo:
            htmlEditor_->Redo();
            break;
        default:
            changes = false;
            break;
        }
    }
    if (changes)
        EditorChanged(htmlEditor_);
}

// Puts the object's own panel back and forgets it, so a second call does nothing. FinishEdit can
// therefore call it again after ApplyChanges or CancelEdit.
void TKRVTextEditor::RestorePanel()
{
    if (THtPanel* panel = htmlEditor_->OrgHtPanel()) {
        textObj_->SetHtPanel(panel);
        htmlEditor_->SetOrgHtPanel(nullptr);
    }
}

bool TKRVTextEditor::ApplyChanges()
{
    RestorePanel();
    const std::vector<TKRVObject*> list{textObj_};
    // The before-record comes after the panel is back and before the frame is applied, so it holds
    // the object with its old frame and text.
    selection_->WriteUndo(uEdited, list, true, false);
    ApplyFrameToObject();
    // Markup nobody changed is written back as it was set.
    textObj_->SetHTML(htmlEditor_->HTML());
    selection_->WriteUndo(uEdited, list, false, false);
    return true;
}

void TKRVTextEditor::CancelEdit() { RestorePanel(); }

void TKRVTextEditor::FinishEdit()
{
    RestorePanel();
    htmlEditor_->ResetFocus();
    TKRVCustomInplaceEditor::FinishEdit();
    if (textObj_->HasPanel())
        textObj_->HtPanel()->SetVisible(true);
}

// --- text formats -------------------------------------------------------------------

bool TKRVTextEditor::IsAllSelected() const
{
    const TDocSelection& sel = htmlEditor_->Selection();
    if (sel.IsEmpty())
        return false;
    // Compares positions, not nodes: with text from 3 to 20, a selection from 2 to 20 counts as
    // all and one from 4 to 20 does not.
    const auto [a, b] = sel.Range();
    THtDocument* doc = htmlEditor_->Doc();
    int first = -1, last = -1;
    for (THtNode* n = doc->Body(); n; n = n->NextElement())
        if (n->IsText() || n->IsLineBreak()) {
            const auto [f, l] = doc->RangeOf(n);
            // Nodes without a position in the document are passed over.
            if (f < 0)
                continue;
            if (first < 0)
                first = f;
            last = l;
        }
    if (first < 0)
        return true; // no text at all
    return a <= first && b >= last;
}

void TKRVTextEditor::GetCaretTextFormat(TKRVTextFormat& format) const
{
    if (THtNode* block = htmlEditor_->CurrentBlock()) {
        format.LineStyle = block->Path();
        format.Align = AlignOf(block->Style().TextAlign, format.Align);
    }
    if (const TBaseElementStyle* style = htmlEditor_->CurrentStyle()) {
        format.FontName = FirstFontFamily(style->FontFamily);
        format.FontSize = style->FontSize();
        const TTextStyle ts = style->TextStyle();
        format.bold = ts & tsBold ? 1 : 0;
        format.italic = ts & tsItalic ? 1 : 0;
        format.underline = ts & tsUnderline ? 1 : 0;
        // Widened through uint32_t so that the value cannot turn negative, which ApplyTextFormat
        // would take for "no colour": 0xFF000000 becomes 4278190080.
        format.Color = int64_t(uint32_t(style->TextColor));
    }
}

void TKRVTextEditor::ApplyTextFormat(const TKRVTextFormat& format)
{
    TKRVHtmlEditor* ed = htmlEditor_;
    if (ed->Selection().CellMode()) {
        // Each selected cell gets the format through the model's rebuild of its content.
        const std::vector<TTableCell*> cells = ed->Selection().SelectedCells();
        ed->DocChanged(cells.empty() ? nullptr : cells.front(), THtmlEditor::eopOther);
        for (TTableCell* cell : cells) {
            QString inner;
            for (int i = 0; i < cell->ChildCount(); ++i)
                inner += textObj_->SetTextFormatAll(cell->Child(i), format);
            // A cell whose rebuilt content is blank keeps what it has.
            if (!inner.trimmed().isEmpty())
                cell->SetInnerHTML(inner);
        }
        ed->Recalc();
        // The cells themselves survive, as only their inner markup is replaced, so the same ones
        // can be selected again.
        ed->SelectTableCells(std::vector<THtNode*>(cells.begin(), cells.end()));
        EditorChanged(ed);
        return;
    }
    if (!format.LineStyle.isEmpty()) {
        THtNode* block = ed->CurrentBlock();
        // The document, a table and its cells are structure, not paragraphs: giving them another
        // tag would break the table, so the line style is skipped there.
        if (block && !block->IsDocument() && block->Tag() != u"table" && block->Tag() != u"td"
            && block->Tag() != u"th") {
            if (QStringLiteral("ol,ul").contains(format.LineStyle))
                ed->SetListStyle(format.LineStyle);
            else
                ed->SetBlockTag(format.LineStyle);
        }
    }
    if (format.Align >= 0)
        ed->SetAlignment(format.Align == 1 ? thCenter : format.Align == 2 ? thRight : format.Align == 3 ? thJustify : thLeft);
    if (!format.FontName.isEmpty())
        ed->SetFontFamily(format.FontName);
    if (format.FontSize > 0)
        ed->SetFontSize(format.FontSize);
    // Bold, italic and underline have three states: negative leaves the text alone, 1 switches on,
    // and other values switch off.
    if (format.bold >= 0)
        ed->SetBold(format.bold == 1);
    if (format.italic >= 0)
        ed->SetItalic(format.italic == 1);
    if (format.underline >= 0)
        ed->SetUnderline(format.underline == 1);
    if (format.Color >= 0)
        ed->SetTextColor(TAlphaColor(uint32_t(format.Color)));
}
