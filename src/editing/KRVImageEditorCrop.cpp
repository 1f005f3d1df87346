// The picture editor's frames (crop and region), the pointer on its box and
// its painting.
#include "editing/ImageEditorGeometry.h"
#include "editing/KRVImageEditor.h"
#include "editing/KRVSelection.h"
#include "platform/Canvas.h"
#include "platform/PointerRouting.h"
#include "platform/ResourceStrings.h"

#include <cmath>

namespace {
// Turns pointer input on the crop frame, the region frame and the picture box into edits, and
// paints the box. A press on a frame or one of its grips stores the starting point and bounds, and
// the release compares them and reports a real change through EffectFrameChanged. A drag inside
// the crop frame instead moves box and frame against each other. A press on the box itself starts
// a click or a rubber band, which PointerUp turns from box units into picture pixels to select
// regions. Painting lays a faint whole picture first and the cropped or skewed one over it.
constexpr float EditorGripSize = 5;
}

// ------------------------------------------------------------------- frames

TKRVImageEditorSelection::TKRVImageEditorSelection(TKRVImageEditor* editor, TKRVSelectionRole role)
    : TSelection(editor), editor_(editor), role_(role)
{
    SetParent(editor);
    SetGripSize(EditorGripSize);
    SetCursor(crSizeAll);
    SetParentBounds(true);
    SetMinSize(RegionFrameMinSize);
    OnChange = [editor](TSelection&) { editor->EditorChanged(editor); };
    // The grips are controls of their own: a drag of one starts and ends a
    // change of the frame as a drag inside it does.
    for (int i = 0; i < 4; ++i) {
        TSelectionPoint* grip = Grip(i);
        grip->OnMouseDown = [this](TSelectionPoint& g, const TPointerEvent& e) {
            // The event is in the grip's coordinates; mapping it to the frame's gives StartDrag
            // and EndDrag points that can be compared.
            if (e.Button == Qt::LeftButton)
                StartDrag(g.LocalMatrix().map(e.Local), e.Modifiers);
        };
        grip->OnMouseMove = [this](TSelectionPoint&, const TPointerEvent& e) {
            SetProportional(e.Modifiers & Qt::ShiftModifier);
        };
        // The handler already on the grip is kept and runs before EndDrag, so EndDrag reads the
        // bounds after it has done its work.
        auto released = grip->OnMouseUp;
        grip->OnMouseUp = [this, released](TSelectionPoint& g, const TPointerEvent& e) {
            if (e.Button != Qt::LeftButton)
                return;
            if (released)
                released(g, e);
            EndDrag(g.LocalMatrix().map(e.Local));
        };
    }
    OnTrack = [this](TSelection&) {
        if (pressed_)
            PlaceCenterPoint();
    };
    // Corner -1 marks a handle that is no skew corner. Its parent is the frame, so its centre is
    // in frame coordinates.
    centerPoint_ = new TKRVImageEditorSelectionPoint(editor, role, -1);
    centerPoint_->SetParent(this);
    centerPoint_->SetGripSize(EditorGripSize);
    centerPoint_->SetVisible(false);
}

void TKRVImageEditorSelection::SetBandLook(bool band)
{
    SetHitTest(!band);
    for (int i = 0; i < 4; ++i)
        Grip(i)->SetVisible(!band);
}

void TKRVImageEditorSelection::PlaceCenterPoint()
{
    // The value is a percentage of the frame size, so the handle keeps its relative place while
    // the frame is sized. With (25, -10) in a frame of 200 by 100 it lands at (150, 40).
    const QPointF v = centerPoint_->PointValue();
    centerPoint_->SetCentre(LocalRect().center() + QPointF(v.x() / 100 * Width(), v.y() / 100 * Height()));
}

void TKRVImageEditorSelection::StartDrag(const QPointF& framePoint, Qt::KeyboardModifiers modifiers)
{
    pressed_ = true;
    myDownPos_ = framePoint;
    myOldRect_ = BoundsRect();
    SetProportional(modifiers & Qt::ShiftModifier);
}

void TKRVImageEditorSelection::EndDrag(const QPointF& framePoint)
{
    pressed_ = false;
    SetProportional(false);
    const QRectF now = BoundsRect();
    if (myOldRect_.isEmpty() || now.isEmpty())
        return;
    // A click without movement reports nothing. The point alone can't tell: it is relative to the
    // frame, so it stays the same when the frame moves along with the pointer.
    const bool back = SamePictureValue(framePoint.x(), myDownPos_.x()) && SamePictureValue(framePoint.y(), myDownPos_.y());
    if (back && SamePictureRect(now, myOldRect_))
        return;
    editor_->EffectFrameChanged(myOldRect_, now);
}

namespace {
bool IsContextClick(const TPointerEvent& e)
{
    // Other modifier bits, such as the keypad's, are masked out first. Ctrl must be the sole key
    // of the three: Ctrl+Shift with the left button still starts a drag.
    const Qt::KeyboardModifiers keys = e.Modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    return e.Button == Qt::RightButton || (e.Button == Qt::LeftButton && keys == Qt::ControlModifier);
}
} // namespace

void TKRVImageEditorSelection::PointerDown(const TPointerEvent& e)
{
    if (e.Button == Qt::LeftButton && !IsContextClick(e)) {
        StartDrag(e.Local, e.Modifiers);
        TSelection::PointerDown(e);
        return;
    }
    // A Ctrl+left press does nothing here; its release is what asks for the menu.
    if (e.Button == Qt::RightButton)
        editor_->PointerDown({e.Absolute, LocalMatrix().map(e.Local), e.Button, e.Buttons, e.Modifiers, e.DoubleClick});
}

void TKRVImageEditorSelection::PointerMove(const TPointerEvent& e)
{
    SetProportional(e.Modifiers & Qt::ShiftModifier);
    if (role_ == TKRVSelectionRole::CropSelection) {
        if (pressed_ && (e.Buttons & Qt::LeftButton)) {
            myOldRect_ = BoundsRect();
            const QPointF d = CropPanDelta(BoundsRect(), editor_->Size(), myDownPos_, e.Local);
            editor_->PanBy(d);
            // PanBy shifts the box by -d and this shifts the frame inside it by d, so the frame
            // stands still on screen. Moving the stored point by -d as well keeps the next move
            // from counting this distance again.
            SetPosition(Position() + d);
            myDownPos_ -= d;
        }
        return;
    }
    TSelection::PointerMove(e);
}

void TKRVImageEditorSelection::PointerUp(const TPointerEvent& e)
{
    if (IsContextClick(e)) {
        pressed_ = false;
        editor_->PointerUp({e.Absolute, LocalMatrix().map(e.Local), e.Button, e.Buttons, e.Modifiers, e.DoubleClick});
        return;
    }
    if (e.Button != Qt::LeftButton)
        return;
    // The base class finishes first, so EndDrag sees the final bounds. Without a StartDrag before
    // it, the release reports no change.
    TSelection::PointerUp(e);
    if (pressed_)
        EndDrag(e.Local);
}

// ---------------------------------------------------------- pointer on the box

void TKRVImageEditor::PanBy(const QPointF& frameDelta)
{
    // The box moves the other way, turned as the box is, so the frame stays.
    const QTransform m = LocalMatrix();
    // Subtracting the mapped origin drops the matrix's translation and leaves its turn and scale.
    // With a quarter turn, a delta of (10, 0) becomes (0, 10), and the box's y falls by 10.
    SetPosition(Position() - (m.map(frameDelta) - m.map(QPointF(0, 0))));
}

void TKRVImageEditor::PointerDown(const TPointerEvent& e)
{
    mouseDownStart_ = e.Local;
    pressed_ = true;
}

void TKRVImageEditor::PointerMove(const TPointerEvent& e)
{
    if (mode_ != TImageEditMode::Effect || !pressed_ || !(e.Buttons & Qt::LeftButton))
        return;
    const QPointF d = e.Local - mouseDownStart_;
    // Passing the slop on one axis is enough to start a band. If the pointer comes back within it
    // later, the band stays as last drawn and the release still counts as a band.
    if (std::abs(d.x()) <= RegionClickSlop && std::abs(d.y()) <= RegionClickSlop)
        return;
    // Normalizing allows a drag up or to the left: from (50, 40) to (20, 60) gives a band at (20,
    // 40), 30 wide and 20 high.
    effectSelection_->SetBoundsRect(QRectF(mouseDownStart_, e.Local).normalized());
    effectSelection_->SetBandLook(true);
    effectSelection_->CenterPoint()->SetVisible(false);
    effectSelection_->SetVisible(true);
}

void TKRVImageEditor::PointerUp(const TPointerEvent& e)
{
    pressed_ = false;
    if (mode_ != TImageEditMode::Effect)
        return;
    const Qt::KeyboardModifiers keys = e.Modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (e.Button == Qt::RightButton || (e.Button == Qt::LeftButton && (keys & Qt::ControlModifier))) {
        RequestContextMenu(e.Local);
        return;
    }
    if (e.Button != Qt::LeftButton)
        return;
    // Shift keeps the earlier selection, and the hits below are added to it.
    if (!(keys & Qt::ShiftModifier))
        imageEffectsSelected_.clear();
    // A visible frame may just be the one around an earlier selection, and a hidden one may still
    // have the band look, so both tests are needed to know that a band was drawn.
    if (!effectSelection_->Visible() || !effectSelection_->IsBand()) {
        SelectEffectAtPos(BoxToPixels(e.Local));
    } else {
        const QRectF band = effectSelection_->BoundsRect();
        SelectEffectInRect(QRectF(BoxToPixels(band.topLeft()), BoxToPixels(band.bottomRight())));
    }
}

// ----------------------------------------------------------------- painting

void TKRVImageEditor::Paint(TCanvas& canvas)
{
    const QRectF box = LocalRect();
    const QRectF source(0, 0, editBitmap_.Width(), editBitmap_.Height());
    canvas.Fill().SetKind(TBrushKind::Solid);
    canvas.Fill().SetColor(0xFFFFFFFF);
    // White and picture at a tenth of full strength keep the cut-off parts faintly visible;
    // PaintCropped then draws the kept part at full strength.
    canvas.FillRect(box, 0, 0, AllCorners, 0.1f);
    if (!editBitmap_.IsEmpty())
        canvas.DrawBitmap(editBitmap_, source, box, 0.1f);

    if (mode_ == TImageEditMode::Skew) {
        PaintSkew(canvas);
    } else {
        PaintCropped(canvas);
        if (mode_ == TImageEditMode::Crop)
            PaintInfoBox(canvas);
    }
    canvas.Stroke().SetKind(TBrushKind::Solid);
    canvas.Stroke().SetColor(0xFF000000);
    canvas.Stroke().SetThickness(1);
    canvas.Stroke().SetDash(TStrokeDash::Solid);
    // The inset of half a unit keeps the line, one unit thick, inside the box.
    canvas.DrawRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 0, 0, AllCorners, 1);
}

void TKRVImageEditor::PaintCropped(TCanvas& canvas)
{
    if (editBitmap_.IsEmpty())
        return;
    // The clip set below must end with this method, since Paint still draws the info box and the
    // border.
    TCanvasSaveState state(canvas);
    const QRectF frame = clipSelection_->BoundsRect();
    if (!clipShape_.IsEmpty()) {
        // The outline fitted to the crop frame; the picture shows inside it.
        TPathData outline(clipShape_);
        const QRectF b = outline.GetBounds();
        if (b.width() > 0 && b.height() > 0 && !frame.isEmpty()) {
            // Going to the origin before scaling keeps the outline's own offset from being scaled
            // too. Bounds of 50 by 50 at (10, 10) in a frame of 200 by 100 are scaled by 4 and 2,
            // then moved to the frame's corner. A copy is changed, so clipShape_ keeps its units.
            outline.Translate(-b.left(), -b.top());
            outline.Scale(frame.width() / b.width(), frame.height() / b.height());
            outline.Translate(frame.left(), frame.top());
            canvas.SetClipPath(outline);
        } else if (!frame.isEmpty()) {
            // An outline without width or height can't be scaled, so the plain frame clips
            // instead.
            canvas.IntersectClipRect(frame);
        }
    } else if (!frame.isEmpty()) {
        canvas.IntersectClipRect(frame);
    }
    canvas.DrawBitmap(editBitmap_, QRectF(0, 0, editBitmap_.Width(), editBitmap_.Height()), LocalRect(), 1);
}

void TKRVImageEditor::PaintInfoBox(TCanvas& canvas)
{
    const QRectF frame = clipSelection_->BoundsRect();
    const QPointF m = frame.center();
    const QRectF info(m.x() - 80, m.y() - 40, 160, 80);
    // The box has a fixed size and shows when the frame is larger than it both ways. It grows
    // stronger with the frame: 320 by 160 gives f = 2 and opacity 0.5, and from f = 5 on it stays
    // at 0.8.
    const double f = std::min(frame.width() / info.width(), frame.height() / info.height());
    if (f <= 1)
        return;
    canvas.Fill().SetKind(TBrushKind::Solid);
    canvas.Fill().SetColor(0xFF000000);
    canvas.FillRect(info, 5, 5, AllCorners, float(1 - std::max(0.2, 1 / f)));
    canvas.Font().Family = QStringLiteral("Liberation Sans");
    canvas.Font().Size = 16;
    canvas.Font().Bold = true;
    canvas.Fill().SetColor(0xFFFFFFFF);
    canvas.FillText(info.adjusted(5, 5, -5, -5), ResStr("crKRVImageEditorInfoText"), true, 1);
}
