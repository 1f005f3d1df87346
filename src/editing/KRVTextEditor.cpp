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

double Ratio(double a, double b) { return b != 0 ? a / b : 1.0; }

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

TKRVTextEditor::TKRVTextEditor(TKRVSelection* selection) : TKRVCustomInplaceEditor(selection)
{
    textObj_ = dynamic_cast<TKRVTextShape*>(object_);
    if (!textObj_)
        throw EInvalidOperation(QStringLiteral("The rich-text editor edits text objects only"));
    THtPanel* panel = textObj_->HtPanel();
    panel->SetVisible(false);
    const double s = Ratio(Width(), textObj_->Width());
    const float bw = textObj_->BorderWidth();

    sizer_ = new TSelection(this);
    sizer_->SetParent(this);
    sizer_->SetGripSize(DpiF(5));
    sizer_->SetCursor(crSizeAll);
    sizer_->SetParentBounds(false);
    sizer_->SetMinSize(5);
    sizer_->SetBounds(bw, bw, sizer_->Width() - 2 * bw, sizer_->Height() - 2 * bw);
    sizer_->SetPosition(QPointF(panel->Position().x() * s, panel->Position().y() * s));
    sizer_->SetWidth(float(panel->Width() * s));
    sizer_->OnTrack = [this](TSelection&) { SizerTrack(); };
    sizer_->OnResize = [this](TSelection&) { SizerResized(); };

    htmlEditor_ = new TKRVHtmlEditor(this);
    htmlEditor_->SetParent(sizer_);
    htmlEditor_->SetStyles(panel->Styles() + QStringLiteral("\ntd,th {resize: horizontal}"));
    htmlEditor_->SetHTML(panel->HTML());

    // The HTML editor stands in for the object's panel until the edit ends.
    htmlEditor_->SetOrgHtPanel(panel);
    textObj_->SetHtPanel(htmlEditor_);

    htmlEditor_->SetScale(QPointF(s, s));
    htmlEditor_->SetPosition(QPointF(0, 0));
    htmlEditor_->SetWidth(float(Ratio(sizer_->Width(), s)));
    htmlEditor_->SetHeight(htmlEditor_->ContentHeight());

    htmlEditor_->SetBackgroundColor(0x50FFFFFFu);
    htmlEditor_->SetShowScrollBars(false);
    htmlEditor_->SetScrollingDirections(0);
    const bool table = dynamic_cast<TKRVTable*>(textObj_) != nullptr;
    htmlEditor_->SetTableObject(table);
    htmlEditor_->SetWantTabs(table);
    htmlEditor_->SetPreserveStyleOnNewBlock(true);

    htmlEditor_->OnCaretMoved = [this](THtmlEditor*) { CaretMoved(); };
    htmlEditor_->OnChange = [this](THtmlEditor* e) {
        if (!inCommand_)
            EditorChanged(e);
    };
    htmlEditor_->OnContentBounds = [this](THtmlEditor*, QRectF&) {
        if (contentBoundsArmed_)
            FitEditorToContent();
    };
    htmlEditor_->OnMouseUp = [this](THtmlEditor*, const TPointerEvent& e) { EditorMouseUp(e); };
    htmlEditor_->OnEscape = [this] { selection_->EndEdit(false); };
    htmlEditor_->OnTableRestored = [this] { contentBoundsArmed_ = true; };

    htmlEditor_->DoActivateForm();
    Command(TKRVEditorCommand::editSelectAll, 0);
    AdjustSizeAndPosition();
    // The first layout fits the box (and so counts as a change).
    if (contentBoundsArmed_)
        FitEditorToContent();
}

TKRVTextEditor::~TKRVTextEditor() { MarkDestroying(); }

float TKRVTextEditor::EditorScale() const { return float(htmlEditor_->Scale().x()); }

void TKRVTextEditor::EditorChanged(TComponent* sender)
{
    TKRVCustomInplaceEditor::EditorChanged(sender);
    RaiseAction(saTextFormatChanged);
    if (!contentBoundsArmed_)
        FitEditorToContent();
}

void TKRVTextEditor::CaretMoved()
{
    RaiseAction(saTextFormatChanged);
    if (!contentBoundsArmed_)
        FitEditorToContent();
}

void TKRVTextEditor::FitEditorToContent()
{
    float height = htmlEditor_->ContentHeight();
    if (height < 10)
        height = 40;
    const bool changed = !SameValue(htmlEditor_->Height(), height + 1);
    contentBoundsArmed_ = false;
    if (!changed)
        return;
    htmlEditor_->SetHeight(height + 1);
    if (updatingSize_)
        return;
    updatingSize_ = true;
    const float k = EditorScale();
    sizer_->SetHeight(height * k);
    if (!textObj_->AutoSize()) {
        const float bw = textObj_->BorderWidth();
        float y = bw * k;
        switch (textObj_->VAlign()) {
        case TKRVTextShape::TVerticalAlign::vaTop:
            y = bw * k;
            break;
        case TKRVTextShape::TVerticalAlign::vaMiddle:
            y = (textObj_->Height() - height) / 2 * k;
            break;
        case TKRVTextShape::TVerticalAlign::vaBottom:
            y = (textObj_->Height() - bw - height) * k;
            break;
        }
        sizer_->SetPosition(QPointF(sizer_->Position().x(), y));
    }
    SizerTrack();
    updatingSize_ = false;
}

void TKRVTextEditor::SizerTrack()
{
    // The buttons stand at the frame's top right corner.
    buttons_[0]->SetPosition(QPointF(sizer_->Position().x() + sizer_->Width(), sizer_->Position().y()));
    buttons_[1]->SetPosition(buttons_[0]->Position() + QPointF(0, buttons_[0]->Height()));
    EditorChanged(sizer_);
}

void TKRVTextEditor::SizerResized()
{
    if (updatingSize_)
        return;
    updatingSize_ = true;
    const float k = EditorScale();
    const float b = textObj_->BorderWidth() * k;
    if (!textObj_->AutoSize()) {
        if (sizer_->Position().x() < b)
            sizer_->SetPosition(QPointF(b, sizer_->Position().y()));
        const float room = Width() - b - float(sizer_->Position().x());
        if (room < sizer_->Width())
            sizer_->SetWidth(room);
        htmlEditor_->SetWidth(float(Ratio(sizer_->Width(), k)));
    } else {
        sizer_->SetPosition(QPointF(sizer_->Position().x(), b));
        htmlEditor_->SetWidth(float(Ratio(sizer_->Width(), k)));
        sizer_->SetHeight(htmlEditor_->ContentHeight() * k);
    }
    updatingSize_ = false;
}

void TKRVTextEditor::AdjustSizeAndPosition()
{
    updatingSize_ = true;
    const QSizeF old = Size();
    TKRVCustomInplaceEditor::AdjustSizeAndPosition();
    const double s = Ratio(Width(), textObj_->Width());
    htmlEditor_->SetScale(QPointF(s, s));
    const double fx = Ratio(Width(), old.width());
    const double fy = Ratio(Height(), old.height());
    sizer_->SetBounds(float(sizer_->Position().x() * fx), float(sizer_->Position().y() * fy),
                      float(sizer_->Width() * fx), float(sizer_->Height() * fy));
    updatingSize_ = false;
    SizerResized();
    buttons_[0]->SetPosition(QPointF(sizer_->Position().x() + sizer_->Width(), sizer_->Position().y()));
    buttons_[1]->SetPosition(buttons_[0]->Position() + QPointF(0, buttons_[0]->Height()));
}

bool TKRVTextEditor::CanExecute(TKRVEditorCommand, intptr_t) { return true; }

void TKRVTextEditor::Command(TKRVEditorCommand command, intptr_t)
{
    bool changes = true;
    {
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

void TKRVTextEditor::EditorMouseUp(const TPointerEvent& e)
{
    const Qt::KeyboardModifiers mods =
        e.Modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (e.Button == Qt::RightButton || (e.Button == Qt::LeftButton && mods == Qt::ControlModifier)) {
        const QPointF a = htmlEditor_->LocalToAbsolute(e.Local);
        RaiseAction(saTextEditorMenu, QPoint(RoundEven(a.x()), RoundEven(a.y())));
    }
}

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
    selection_->WriteUndo(uEdited, list, true, false);
    const double s = EditorScale();
    const double bw = textObj_->BorderWidth();
    const QRectF frame = sizer_->BoundsRect();
    if (!textObj_->AutoSize()) {
        // The frame's horizontal extent becomes the text's side margins.
        textObj_->SetMargins(QMarginsF(Ratio(frame.left(), s) - bw, 0,
                                       textObj_->Width() - bw - Ratio(frame.right(), s), 0));
    } else if (TControl* parent = textObj_->ParentControl()) {
        // The box takes the frame's place and size.
        const double sx = textObj_->Scale().x();
        const QPointF centre = parent->AbsoluteToLocal(LocalToAbsolute(frame.center()));
        const QPointF half(Ratio(frame.width(), s) * sx / 2, Ratio(frame.height(), s) * sx / 2);
        textObj_->SetPosition(centre - half - QPointF(bw * sx, bw * sx));
        textObj_->SetSize(float(Ratio(frame.width(), s) + 2 * bw), float(Ratio(frame.height(), s) + 2 * bw));
    }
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
    const auto [a, b] = sel.Range();
    THtDocument* doc = htmlEditor_->Doc();
    int first = -1, last = -1;
    for (THtNode* n = doc->Body(); n; n = n->NextElement())
        if (n->IsText() || n->IsLineBreak()) {
            const auto [f, l] = doc->RangeOf(n);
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
            if (!inner.trimmed().isEmpty())
                cell->SetInnerHTML(inner);
        }
        ed->Recalc();
        ed->SelectTableCells(std::vector<THtNode*>(cells.begin(), cells.end()));
        EditorChanged(ed);
        return;
    }
    if (!format.LineStyle.isEmpty()) {
        THtNode* block = ed->CurrentBlock();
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
    if (format.bold >= 0)
        ed->SetBold(format.bold == 1);
    if (format.italic >= 0)
        ed->SetItalic(format.italic == 1);
    if (format.underline >= 0)
        ed->SetUnderline(format.underline == 1);
    if (format.Color >= 0)
        ed->SetTextColor(TAlphaColor(uint32_t(format.Color)));
}
