/*
 * Edits one picture object in place: its crop, clip shape, effect regions and skew. The
 * constructor takes these settings into the editor's own fields, hides the picture and lays a box
 * over the whole picture, with the crop frame as a rectangle inside it. The mode decides which
 * handles show, and AdjustSizeAndPosition rescales them when the view moves. ApplyChanges writes
 * the fields to the object between two undo records, whereas CancelEdit only restores the
 * picture's visibility.
 */
#include "editing/KRVImageEditor.h"

#include "editing/ImageEditorGeometry.h"
#include "editing/KRVSelection.h"
#include "editing/SelectionAction.h"
#include "files/KRVReader.h"
#include "model/KRVCustomImage.h"

#include <QtMath>
#include <cmath>

namespace {
// The picture's rectangle on screen: the selection's rectangle less the inset
// at which the border draws it.
QRectF PictureRectOf(const TKRVSelection* selection, const TKRVCustomImage* picture)
{
    const QRectF s = selection->BoundsRect();
    const double zoom = picture->Width() > 0 ? s.width() / picture->Width() : 1;
    // Half the border's width lies inside the object's rectangle, here in screen units: an object
    // 100 wide shown 200 wide with a border of 10 gives zoom 2 and an inset of 10.
    const double inset = picture->BorderOutside() ? 0 : picture->BorderWidth() / 2 * zoom;
    return s.adjusted(inset, inset, -inset, -inset);
}

// A rectangle of the old box scaled into the new one.
QRectF Rescaled(const QRectF& r, const QSizeF& from, const QSizeF& to)
{
    if (from.width() <= 0 || from.height() <= 0)
        return r;
    const double fx = to.width() / from.width(), fy = to.height() / from.height();
    return QRectF(r.left() * fx, r.top() * fy, r.width() * fx, r.height() * fy);
}
QPointF Rescaled(const QPointF& p, const QSizeF& from, const QSizeF& to)
{
    if (from.width() <= 0 || from.height() <= 0)
        return p;
    return QPointF(p.x() * to.width() / from.width(), p.y() * to.height() / from.height());
}
} // namespace

TKRVImageEditor::TKRVImageEditor(TKRVSelection* selection) : TKRVCustomInplaceEditor(selection)
{
    TKRVCustomImage* picture = Picture();
    if (picture && picture->ImageData())
        decodedBitmap_.LoadFromStream(*picture->ImageData());
    if (picture) {
        selectedVisible_ = picture->Visible();
        picture->SetVisible(false);
        borderRadius_ = picture->ImageBorderRadius();
        clipShape_.Assign(picture->ImageClipShape());
        AssignImageEffects(imageEffects_, picture->ImageEffects());
    }

    const QSize bitmap = BitmapSize();
    const QRectF crop = picture ? picture->ImageCliprect() : QRectF();
    const QRectF box = picture ? PictureBoxRect(PictureRectOf(selection, picture), bitmap, crop) : BoundsRect();
    SetScale(QPointF(1, 1));
    SetBoundsRect(box);
    // In the box's own coordinates. Its centre is then turned into fractions for the rotation
    // centre: x 50 in a box 200 wide gives 0.25.
    const QRectF cropInBox = CropInBox(crop, bitmap, box.size());
    // The box turns about the crop's centre, which is the object's centre
    // (also when only a group around the object is turned).
    if (box.width() > 0 && box.height() > 0)
        SetRotationCenter(QPointF(cropInBox.center().x() / box.width(), cropInBox.center().y() / box.height()));
    PlaceEditButtons();

    UpdateImageEffects(false);

    clipSelection_ = new TKRVImageEditorSelection(this, TKRVSelectionRole::CropSelection);
    clipSelection_->SetBoundsRect(cropInBox);

    effectSelection_ = new TKRVImageEditorSelection(this, TKRVSelectionRole::EffectSelection);
    effectSelection_->SetBounds(20, 20, 100, 100);
    effectSelection_->SetVisible(false);

    for (int i = 0; i < 4; ++i) {
        auto* p = new TKRVImageEditorSelectionPoint(this, TKRVSelectionRole::SkewSelection, i);
        p->SetParent(this);
        p->SetVisible(false);
        p->SetPointValue(picture ? picture->GetSkewPoint(i) : QPointF());
        skewPoints_[size_t(i)] = p;
    }
    PlaceSkewHandles();
    mode_ = TImageEditMode::Crop;
    // EditorChanged ignores calls while this is true, so changes count from here on.
    updatingSize_ = false;
}

TKRVImageEditor::~TKRVImageEditor() = default;

// Opens in Skew mode if the picture is skewed, else in Effect mode if it has effects and a point
// is given, else in Crop mode. A point of exactly (0, 0) counts as not given.
TKRVImageEditor* TKRVImageEditor::Open(TKRVSelection* selection, const QPointF& absolutePoint)
{
    auto* editor = new TKRVImageEditor(selection);
    try {
        TKRVCustomImage* picture = editor->Picture();
        if (picture && !picture->SkewZero()) {
            editor->SetImageEditMode(TImageEditMode::Skew);
        } else if (picture && !picture->ImageEffects().empty() && !absolutePoint.isNull()) {
            editor->SetImageEditMode(TImageEditMode::Effect);
            // The point in pixels of the whole picture.
            editor->SelectEffectAtPos(editor->BoxToPixels(editor->AbsoluteToLocal(absolutePoint)));
        }
    } catch (...) {
        // The picture and the selection layer are hidden by now; both are put back before the
        // editor goes, and the error is passed on.
        editor->CancelEdit();
        editor->FinishEdit();
        delete editor;
        throw;
    }
    return editor;
}

TKRVCustomImage* TKRVImageEditor::Picture() const
{
    return dynamic_cast<TKRVCustomImage*>(SelectedObject());
}

// Box units per pixel of the bitmap: a box 300 wide over a bitmap 600 wide gives 0.5. Without a
// bitmap or a width it is 1, so BoxToPixels does not divide by zero.
double TKRVImageEditor::Sx() const
{
    return decodedBitmap_.Width() > 0 && Width() > 0 ? Width() / decodedBitmap_.Width() : 1;
}

double TKRVImageEditor::Sy() const
{
    return decodedBitmap_.Height() > 0 && Height() > 0 ? Height() / decodedBitmap_.Height() : 1;
}

QPointF TKRVImageEditor::BoxToPixels(const QPointF& p) const
{
    // By default nearbyint rounds halves to the even number, so 2.5 gives 2 and 3.5 gives 4.
    return QPointF(std::nearbyint(p.x() / Sx()), std::nearbyint(p.y() / Sy()));
}

int32_t TKRVImageEditor::PictureTag() const
{
    return int32_t(uint32_t(uint64_t(RuntimeIdentity(SelectedObject())) & 0xFFFFFFFFu));
}

void TKRVImageEditor::RaisePictureChanged()
{
    RaiseAction(saPictureEditorChanged);
}

// ------------------------------------------------------------------ modes

void TKRVImageEditor::SetImageEditMode(TImageEditMode mode)
{
    if (mode == mode_)
        return;
    mode_ = mode;
    // Selected regions last only while the mode is Effect; they are not remembered for a return to
    // it.
    if (mode != TImageEditMode::Effect)
        imageEffectsSelected_.clear();
    clipSelection_->SetVisible(mode == TImageEditMode::Crop);
    effectSelection_->SetVisible(mode == TImageEditMode::Effect && !imageEffectsSelected_.empty());
    for (auto* p : skewPoints_)
        p->SetVisible(mode == TImageEditMode::Skew);
    if (mode == TImageEditMode::Skew)
        PlaceSkewHandles();
    UpdateSkew();
    Repaint();
}

// ------------------------------------------------------------------- crop

void TKRVImageEditor::SetClipRect(const QRectF& rect)
{
    // Takes a rectangle in bitmap pixels. No crop puts the frame around the whole box, which
    // GetClipRect reads back as an empty rectangle.
    if (IsNoCrop(rect))
        clipSelection_->SetBoundsRect(LocalRect());
    else
        clipSelection_->SetBounds(rect.left() * Sx(), rect.top() * Sy(), rect.width() * Sx(), rect.height() * Sy());
}

QRectF TKRVImageEditor::GetClipRect() const
{
    const QRectF b = clipSelection_->BoundsRect();
    if (SamePictureRect(b, LocalRect()))
        return QRectF();
    return BoxToPicture(b, BitmapSize(), Size());
}

void TKRVImageEditor::ApplyCropShape(const TPathData* path)
{
    if (mode_ != TImageEditMode::Crop)
        return;
    // Null removes the shape and also widens the crop frame to the whole box; a new shape leaves
    // the frame alone.
    if (!path) {
        clipShape_.Clear();
        clipSelection_->SetBoundsRect(LocalRect());
    } else {
        clipShape_.Assign(*path);
    }
    Repaint();
    EditorChanged(this);
}

// ---------------------------------------------------------------- protocol

void TKRVImageEditor::EditorChanged(TComponent* sender)
{
    // AdjustSizeAndPosition moves the handles itself, and a mere zoom must not mark the edit as
    // changed.
    if (updatingSize_)
        return;
    TKRVCustomInplaceEditor::EditorChanged(sender);
    Selection()->DoDrawingChanged();
}

void TKRVImageEditor::AdjustSizeAndPosition()
{
    updatingSize_ = true;
    // The destructor of this local clears the flag and repaints on every way out, exceptions
    // included.
    struct TDone {
        TKRVImageEditor* e;
        ~TDone()
        {
            e->updatingSize_ = false;
            e->Repaint();
        }
    } done{this};
    Selection()->SetVisible(false);
    // Read before the box is resized: frames and points are scaled by new size over old, so a
    // frame at 50 in a box 200 wide moves to 100 when the box becomes 400 wide. Crop changes not
    // yet applied thus survive a zoom.
    const QSizeF old = Size();
    SetScale(QPointF(1, 1));
    // The picture's stored crop is used, not the frame being edited, since the box follows the
    // object as it still is.
    if (TKRVCustomImage* picture = Picture())
        SetBoundsRect(PictureBoxRect(PictureRectOf(Selection(), picture), BitmapSize(), picture->ImageCliprect()));
    else
        SetBoundsRect(Selection()->BoundsRect());
    PlaceEditButtons();
    const QSizeF now = Size();
    clipSelection_->SetBoundsRect(Rescaled(clipSelection_->BoundsRect(), old, now));
    effectSelection_->SetBoundsRect(Rescaled(effectSelection_->BoundsRect(), old, now));
    TKRVImageEditorSelectionPoint* centre = effectSelection_->CenterPoint();
    centre->SetCentre(Rescaled(centre->Centre(), old, now));
    for (auto* p : skewPoints_)
        p->SetCentre(Rescaled(p->Centre(), old, now));
}

QPointF TKRVImageEditor::CurrentSize()
{
    // In units of the box, so the value changes with the zoom.
    return QPointF(clipSelection_->Width(), clipSelection_->Height());
}

bool TKRVImageEditor::ApplyChanges()
{
    TKRVCustomImage* picture = Picture();
    if (!picture)
        return false;
    // Comes before the first undo record, so that the hiding done for the edit is not part of it.
    picture->SetVisible(selectedVisible_);
    const std::vector<TKRVObject*> objects = Selection()->Objects();
    Selection()->WriteUndo(uChanged, objects, true, false);

    const QRectF newCrop = GetClipRect();
    // Read before SetImageCliprect overwrites it, because the new size follows from both crops.
    const QRectF oldCrop = picture->ImageCliprect();
    const QSizeF size = AppliedPictureSize(picture->Size(), picture->BorderWidth(), picture->BorderOutside(),
                                           BitmapSize(), oldCrop, newCrop);
    // The crop's centre on the canvas becomes the object's centre.
    QPointF centre = clipSelection_->LocalToAbsolute(clipSelection_->LocalRect().center());
    if (TControl* parent = picture->ParentControl())
        centre = parent->AbsoluteToLocal(centre);

    picture->BeginUpdate();
    if (!picture->ImageEffects().empty() || !imageEffects_.empty()) {
        // The regions are moved to the picture, not copied, so the editor's list can be applied
        // only once.
        picture->ClearImageEffects(false);
        for (auto& e : imageEffects_)
            picture->ImageEffects().push_back(std::move(e));
        imageEffects_.clear();
        imageEffectsSelected_.clear();
    }
    picture->SetImageCliprect(newCrop);
    // Half the scaled size is taken off the centre: centre 100, width 80 and scale 0.5 give a left
    // edge of 80.
    const QPointF scale = picture->Scale();
    picture->SetBounds(centre.x() - size.width() * scale.x() / 2, centre.y() - size.height() * scale.y() / 2,
                       size.width(), size.height());
    picture->SetImageBorderRadius(borderRadius_);
    picture->SetImageClipShape(&clipShape_);
    for (int i = 0; i < 4; ++i)
        picture->SetSkewPoint(i, skewPoints_[size_t(i)]->PointValue());
    // Rebuilt once, after crop, size, shape and skew are all set and still inside the update
    // bracket.
    picture->RebuildBitmap();
    picture->EndUpdate();
    picture->Changed(this);

    Selection()->WriteUndo(uChanged, objects, false, false);
    return true;
}

void TKRVImageEditor::CancelEdit()
{
    if (TKRVCustomImage* picture = Picture())
        picture->SetVisible(selectedVisible_);
}

bool TKRVImageEditor::CanExecute(TKRVEditorCommand command, intptr_t data)
{
    switch (command) {
    case TKRVEditorCommand::editCut:
    case TKRVEditorCommand::editCopy:
    case TKRVEditorCommand::editDelete:
        return mode_ == TImageEditMode::Effect;
    case TKRVEditorCommand::editPaste:
    case TKRVEditorCommand::editSelectAll:
    case TKRVEditorCommand::editUndo:
    case TKRVEditorCommand::editRedo:
        return true;
    case TKRVEditorCommand::editMove:
        return mode_ == TImageEditMode::Effect && CanRestackRegions(imageEffects_, imageEffectsSelected_, int(data));
    default:
        return false;
    }
}

void TKRVImageEditor::Command(TKRVEditorCommand command, intptr_t data)
{
    switch (command) {
    case TKRVEditorCommand::editCut:
        CopySelection();
        DeleteSelection();
        break;
    case TKRVEditorCommand::editCopy:
        CopySelection();
        break;
    case TKRVEditorCommand::editPaste:
        PasteSelection();
        break;
    case TKRVEditorCommand::editDelete:
        DeleteSelection();
        break;
    case TKRVEditorCommand::editSelectAll:
        SelectAll();
        break;
    case TKRVEditorCommand::editUndo:
        UndoSelection();
        break;
    case TKRVEditorCommand::editRedo:
        RedoSelection();
        break;
    case TKRVEditorCommand::editMove:
        MoveSelection(int(data));
        break;
    case TKRVEditorCommand::editApplyShape:
        // Data 0 becomes a null path, which clears the shape.
        ApplyCropShape(EditorPathOf(data));
        break;
    default:
        break;
    }
}

// Undo does not go back one step here: it drops the whole edit.
void TKRVImageEditor::UndoSelection()
{
    // Ends the edit and frees this editor: nothing may follow.
    Selection()->EndEdit(false);
}

// -------------------------------------------------------------------- keys

void TKRVImageEditor::EditorKeyDown(int& key, TShiftState shift, bool& handled)
{
    // Set at the start, so keys that do nothing here count as handled too.
    handled = true;
    const TShiftState keys = shift & ssKeys;
    // Exactly Ctrl: with Shift or Alt added, the Ctrl letters below do not apply.
    const bool command = keys == ssCtrl;
    auto boxOrigin = [this] {
        const QPointF p = LocalToAbsolute(QPointF(0, 0));
        return QPoint(qRound(p.x()), qRound(p.y()));
    };
    // Qt's letter key codes equal the capitals, so 'c' (99) becomes 67, which is Key_C. The key is
    // a reference, so the caller sees the change.
    if (key >= 'a' && key <= 'z')
        key -= 'a' - 'A';
    switch (key) {
    case Qt::Key_Escape:
        // Frees this editor.
        Selection()->EndEdit(false);
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        DeleteSelection();
        return;
    case Qt::Key_Menu:
        if (!(keys & ssAlt))
            RaiseAction(saPictureEditorMenu, boxOrigin());
        return;
    case Qt::Key_F10:
        if (keys & ssShift)
            RaiseAction(saPictureEditorMenu, boxOrigin());
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // A key without a step still ends here. The two-argument MoveSelection shifts the regions,
        // whereas the one-argument form behind editMove changes their order.
        if (const auto step = RegionArrowStep(key, keys & ssShift, keys & ssCtrl)) {
            if (step->Size)
                SizeSelection(step->Dx, step->Dy);
            else
                MoveSelection(step->Dx, step->Dy);
        }
        return;
    default:
        break;
    }
    if (command) {
        switch (key) {
        case Qt::Key_X:
            Command(TKRVEditorCommand::editCopy, 0);
            Command(TKRVEditorCommand::editDelete, 0);
            return;
        case Qt::Key_A:
            Command(TKRVEditorCommand::editSelectAll, 0);
            return;
        case Qt::Key_C:
            Command(TKRVEditorCommand::editCopy, 0);
            return;
        case Qt::Key_V:
            Command(TKRVEditorCommand::editPaste, 0);
            return;
        case Qt::Key_Z:
            // Frees this editor.
            Command(TKRVEditorCommand::editUndo, 0);
            return;
        case Qt::Key_Y:
            Command(TKRVEditorCommand::editRedo, 0);
            return;
        default:
            return;
        }
    }
    // Needs exactly Ctrl and Alt; the direction travels as the data of editMove, -1 for B and 1
    // for F.
    if (keys == (ssCtrl | ssAlt)) {
        if (key == Qt::Key_B)
            Command(TKRVEditorCommand::editMove, -1);
        else if (key == Qt::Key_F)
            Command(TKRVEditorCommand::editMove, 1);
    }
}

void TKRVImageEditor::RequestContextMenu(const QPointF& boxPoint)
{
    // Box coordinates become absolute ones, rounded to whole numbers as for the Menu key.
    const QPointF p = LocalToAbsolute(boxPoint);
    RaiseAction(saPictureEditorMenu, QPoint(qRound(p.x()), qRound(p.y())));
}
