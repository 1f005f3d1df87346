/*
 * Lays a sizing frame over a text object, keeps the frame, the edit control and the buttons in
 * step, and finally turns the frame back into the object's margins or box. The frame is measured
 * in the zoomed units of the editor and the object in its own, so lengths are converted by
 * ContentScale or EditorRatio. A drag arrives in SizerTrack and SizerResized, a new text height in
 * PlaceFrame, a new zoom in AdjustSizeAndPosition. These can set one another off, which
 * updatingSize_ stops. SizerResized does nothing until the subclass has called SetContent.
 */
#include "editing/KRVTextFrameEditor.h"

#include "editing/KRVSelection.h"
#include "model/KRVTextShape.h"
#include "platform/Selection.h"
#include "platform/richtext/HtPanel.h"

TKRVTextFrameEditor::TKRVTextFrameEditor(TKRVSelection* selection, bool panelHeight, const QString& notTextMessage)
    : TKRVCustomInplaceEditor(selection)
{
    // Checked before the panel is hidden, so an object that is refused keeps its display.
    textObj_ = dynamic_cast<TKRVTextShape*>(object_);
    if (!textObj_)
        throw EInvalidOperation(notTextMessage.isEmpty() ? QStringLiteral("A text editor edits text objects only")
                                                         : notTextMessage);
    THtPanel* panel = textObj_->HtPanel();
    panel->SetVisible(false);
    const double s = EditorRatio(Width(), textObj_->Width());
    const float bw = textObj_->BorderWidth();
    sizer_ = new TSelection(this);
    sizer_->SetParent(this);
    sizer_->SetGripSize(DpiF(5));
    sizer_->SetCursor(crSizeAll);
    sizer_->SetParentBounds(false);
    sizer_->SetMinSize(5);
    sizer_->SetBounds(bw, bw, sizer_->Width() - 2 * bw, sizer_->Height() - 2 * bw);
    if (panelHeight) {
        sizer_->SetBounds(float(panel->Position().x() * s), float(panel->Position().y() * s),
                          float(panel->Width() * s), float(panel->Height() * s));
    } else {
        sizer_->SetPosition(QPointF(panel->Position().x() * s, panel->Position().y() * s));
        sizer_->SetWidth(float(panel->Width() * s));
    }
    // Hooked up last, so that placing the frame above cannot reach the virtual EditorChanged while
    // the subclass is not constructed yet.
    sizer_->OnTrack = [this](TSelection&) { SizerTrack(); };
    sizer_->OnResize = [this](TSelection&) { SizerResized(); };
}

float TKRVTextFrameEditor::ContentScale() const
{
    return content_ ? float(content_->Scale().x()) : 1.f;
}

void TKRVTextFrameEditor::PlaceFrame(float textHeight, float frameHeight)
{
    if (updatingSize_)
        return;
    // SetHeight may set off SizerResized, and SizerTrack below may lead the subclass back here;
    // with the flag up both return at once.
    updatingSize_ = true;
    const float k = ContentScale();
    sizer_->SetHeight(frameHeight * k);
    if (!textObj_->AutoSize()) {
        // For an object 200 high with border 2 and text 50 high at zoom 2, y is 4 at the top, (200
        // - 50) / 2 * 2 = 150 in the middle and (200 - 2 - 50) * 2 = 296 at the bottom.
        const float bw = textObj_->BorderWidth();
        float y = bw * k;
        if (textObj_->VAlign() == TKRVTextShape::TVerticalAlign::vaMiddle)
            y = (textObj_->Height() - textHeight) / 2 * k;
        else if (textObj_->VAlign() == TKRVTextShape::TVerticalAlign::vaBottom)
            y = (textObj_->Height() - bw - textHeight) * k;
        sizer_->SetPosition(QPointF(sizer_->Position().x(), y));
    }
    SizerTrack();
    updatingSize_ = false;
}

void TKRVTextFrameEditor::PlaceButtonsAtFrame()
{
    buttons_[0]->SetPosition(QPointF(sizer_->Position().x() + sizer_->Width(), sizer_->Position().y()));
    buttons_[1]->SetPosition(buttons_[0]->Position() + QPointF(0, buttons_[0]->Height()));
}

void TKRVTextFrameEditor::SizerTrack()
{
    PlaceButtonsAtFrame();
    if (!reportingChange_)
        EditorChanged(sizer_);
}

void TKRVTextFrameEditor::SizerResized()
{
    if (updatingSize_ || !content_)
        return;
    updatingSize_ = true;
    const float k = ContentScale();
    const float b = textObj_->BorderWidth() * k;
    if (!textObj_->AutoSize()) {
        // With Width() 400 and b 4, a frame at -10 that is 420 wide moves to 4 and is cut to 392;
        // at zoom 2 the edit control becomes 196 wide.
        if (sizer_->Position().x() < b)
            sizer_->SetPosition(QPointF(b, sizer_->Position().y()));
        const float room = Width() - b - float(sizer_->Position().x());
        if (room < sizer_->Width())
            sizer_->SetWidth(room);
        content_->SetWidth(float(EditorRatio(sizer_->Width(), k)));
    } else {
        sizer_->SetPosition(QPointF(sizer_->Position().x(), b));
        // The width goes in before AutoFrameHeight is asked, since the text's height depends on
        // it.
        content_->SetWidth(float(EditorRatio(sizer_->Width(), k)));
        sizer_->SetHeight(AutoFrameHeight() * k);
    }
    updatingSize_ = false;
}

void TKRVTextFrameEditor::AdjustSizeAndPosition()
{
    updatingSize_ = true;
    const QSizeF old = Size();
    TKRVCustomInplaceEditor::AdjustSizeAndPosition();
    const double s = EditorRatio(Width(), textObj_->Width());
    if (content_)
        content_->SetScale(QPointF(s, s));
    // The frame grows with the editor: from 200 to 300 wide, a frame at 20 and 160 wide goes to 30
    // and 240.
    const double fx = EditorRatio(Width(), old.width());
    const double fy = EditorRatio(Height(), old.height());
    sizer_->SetBounds(float(sizer_->Position().x() * fx), float(sizer_->Position().y() * fy),
                      float(sizer_->Width() * fx), float(sizer_->Height() * fy));
    updatingSize_ = false;
    // Runs after the flag is down, or it would return at once, and after SetScale, whose zoom it
    // divides by.
    SizerResized();
    PlaceButtonsAtFrame();
}

void TKRVTextFrameEditor::ApplyFrameToObject()
{
    const double s = ContentScale();
    const double bw = textObj_->BorderWidth();
    const QRectF frame = sizer_->BoundsRect();
    if (!textObj_->AutoSize()) {
        // The frame's horizontal extent becomes the text's side margins.
        textObj_->SetMargins(QMarginsF(EditorRatio(frame.left(), s) - bw, 0,
                                       textObj_->Width() - bw - EditorRatio(frame.right(), s), 0));
    } else if (TControl* parent = textObj_->ParentControl()) {
        // The box takes the frame's place and size.
        const double sx = textObj_->Scale().x();
        // Taking the centre keeps the border even on both sides: a frame 200 wide at s 2 with sx
        // 1.5 and bw 2 puts the left edge 75 + 3 before the centre, and the new width of 104 * 1.5
        // is twice that 78.
        const QPointF centre = parent->AbsoluteToLocal(LocalToAbsolute(frame.center()));
        const QPointF half(EditorRatio(frame.width(), s) * sx / 2, EditorRatio(frame.height(), s) * sx / 2);
        textObj_->SetPosition(centre - half - QPointF(bw * sx, bw * sx));
        textObj_->SetSize(float(EditorRatio(frame.width(), s) + 2 * bw),
                          float(EditorRatio(frame.height(), s) + 2 * bw));
    }
}

void TKRVTextFrameEditor::MenuMouseUp(const TControl& content, const TPointerEvent& e)
{
    // The mask drops flags such as the keypad's, which would spoil the comparison with Ctrl alone.
    // Ctrl+Shift+left does not count, while a right release does with any modifiers.
    const Qt::KeyboardModifiers mods =
        e.Modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (e.Button == Qt::RightButton || (e.Button == Qt::LeftButton && mods == Qt::ControlModifier)) {
        const QPointF a = content.LocalToAbsolute(e.Local);
        RaiseAction(saTextEditorMenu, QPoint(RoundEven(a.x()), RoundEven(a.y())));
    }
}
