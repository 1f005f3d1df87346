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
// a / b, or 1 where b is 0.
double Ratio(double a, double b)
{
    return b != 0 ? a / b : 1.0;
}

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
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|[\r\n\u2028\u2029]"));
    QString joined = text;
    joined.replace(lineBreak, QStringLiteral(" "));
    return joined;
}

QString TrimBlanksAndControls(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) <= u' ')
        ++start;
    while (end > start && text.at(end - 1) <= u' ')
        --end;
    return text.mid(start, end - start);
}

TKRVPlainTextEditor::TKRVPlainTextEditor(TKRVSelection* selection) : TKRVCustomInplaceEditor(selection)
{
    textObj_ = dynamic_cast<TKRVTextShape*>(object_);
    if (!textObj_)
        throw EInvalidOperation(QStringLiteral("The plain-text editor edits text objects only"));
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
    sizer_->SetBounds(float(panel->Position().x() * s), float(panel->Position().y() * s), float(panel->Width() * s),
                      float(panel->Height() * s));
    sizer_->OnTrack = [this](TSelection&) { SizerTrack(); };
    sizer_->OnResize = [this](TSelection&) { SizerResized(); };

    memo_ = new TKRVMemoEditor(this);
    memo_->SetParent(sizer_);
    memo_->SetText(TrimBlanksAndControls(textObj_->GetPlainText(0)));

    TKRVTextFormat format;
    InitTextFormat(format);
    textObj_->GetPlainTextFormat(format, nullptr);
    memo_->SetTextAlign(AlignmentOf(format.Align));
    memo_->SetFontFamilies(HtMapFontFamilies(format.FontName));
    if (format.FontSize > 0)
        memo_->SetFontSize(float(format.FontSize));
    memo_->SetFontStyle(format.bold > 0, format.italic > 0, format.underline > 0);
    if (format.Color >= 0)
        memo_->SetFontColor(QColor::fromRgba(QRgb(uint32_t(format.Color))));
    memo_->SetWordWrap(true);

    memo_->SetScale(QPointF(s, s));
    memo_->SetPosition(QPointF(0, 0));
    memo_->SetWidth(float(sizer_->Width() / s));
    memo_->SetHeight(float((memo_->ContentHeight() + 8) * s));

    memo_->OnChange = [this](TMemo& m) {
        if (!inCommand_)
            EditorChanged(&m);
    };
    memo_->OnMouseUp = [this](TMemo& m, const TPointerEvent& e) { EditorMouseUp(m, e); };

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

float TKRVPlainTextEditor::MemoScale() const
{
    return float(memo_->Scale().x());
}

void TKRVPlainTextEditor::EditorChanged(TComponent* sender)
{
    TKRVCustomInplaceEditor::EditorChanged(sender);
    RaiseAction(saTextFormatChanged);
    // The fitting's own change report would only repeat this one.
    const bool outer = !inEditorChanged_;
    inEditorChanged_ = true;
    FitMemoToContent();
    if (outer)
        inEditorChanged_ = false;
}

void TKRVPlainTextEditor::FitMemoToContent()
{
    float height = memo_->ContentHeight() + 8;
    if (height < 10)
        height = 40;
    memo_->SetHeight(height);
    if (updatingSize_)
        return;
    updatingSize_ = true;
    const float k = MemoScale();
    sizer_->SetHeight((height + 8) * k);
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

void TKRVPlainTextEditor::PlaceButtonsAtSizer()
{
    buttons_[0]->SetPosition(QPointF(sizer_->Position().x() + sizer_->Width(), sizer_->Position().y()));
    buttons_[1]->SetPosition(buttons_[0]->Position() + QPointF(0, buttons_[0]->Height()));
}

void TKRVPlainTextEditor::SizerTrack()
{
    PlaceButtonsAtSizer();
    if (!inEditorChanged_)
        EditorChanged(sizer_);
}

void TKRVPlainTextEditor::SizerResized()
{
    if (updatingSize_)
        return;
    updatingSize_ = true;
    const float k = MemoScale();
    const float b = textObj_->BorderWidth() * k;
    if (!textObj_->AutoSize()) {
        if (sizer_->Position().x() < b)
            sizer_->SetPosition(QPointF(b, sizer_->Position().y()));
        const float room = Width() - b - float(sizer_->Position().x());
        if (room < sizer_->Width())
            sizer_->SetWidth(room);
        memo_->SetWidth(float(Ratio(sizer_->Width(), k)));
    } else {
        sizer_->SetPosition(QPointF(sizer_->Position().x(), b));
        memo_->SetWidth(float(Ratio(sizer_->Width(), k)));
        sizer_->SetHeight(memo_->Height() * k);
    }
    updatingSize_ = false;
}

void TKRVPlainTextEditor::AdjustSizeAndPosition()
{
    updatingSize_ = true;
    const QSizeF old = Size();
    TKRVCustomInplaceEditor::AdjustSizeAndPosition();
    const double s = Ratio(Width(), textObj_->Width());
    memo_->SetScale(QPointF(s, s));
    const double fx = Ratio(Width(), old.width());
    const double fy = Ratio(Height(), old.height());
    sizer_->SetBounds(float(sizer_->Position().x() * fx), float(sizer_->Position().y() * fy),
                      float(sizer_->Width() * fx), float(sizer_->Height() * fy));
    updatingSize_ = false;
    SizerResized();
    PlaceButtonsAtSizer();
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
    if (changes)
        EditorChanged(memo_);
}

void TKRVPlainTextEditor::EditorMouseUp(TMemo& memo, const TPointerEvent& e)
{
    const Qt::KeyboardModifiers mods =
        e.Modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (e.Button == Qt::RightButton || (e.Button == Qt::LeftButton && mods == Qt::ControlModifier)) {
        const QPointF a = memo.LocalToAbsolute(e.Local);
        RaiseAction(saTextEditorMenu, QPoint(RoundEven(a.x()), RoundEven(a.y())));
    }
}

bool TKRVPlainTextEditor::ApplyChanges()
{
    const std::vector<TKRVObject*> list{textObj_};
    selection_->WriteUndo(uEdited, list, true, false);
    const double s = MemoScale();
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
