#pragma once
// The in-place editor of pictures: a box laid over the whole, uncropped
// picture of the edited object (the object is hidden meanwhile). Three modes:
//  - Crop: a frame chooses the visible part (dragging inside pans the
//    picture under it), optionally cut to a clip outline;
//  - Effect: the picture's effect regions are selected, moved, sized,
//    restacked, deleted, copied and pasted (KRVImageEditorEffects.cpp);
//  - Skew: four corner handles give the crop a perspective warp.
// Nothing reaches the object until the edit is accepted; ApplyChanges then
// writes crop, clip outline, corner radius, effects and skew in one undo
// step and resizes the object to the new crop at the scale it was shown.
//
// Files: KRVImageEditor.cpp (creation, layout, apply, keys, commands),
// KRVImageEditorCrop.cpp (frames, pan, painting), KRVImageEditorSkew.cpp
// (corner handles, perspective preview), KRVImageEditorEffects.cpp (regions,
// clipboard). Pure geometry: ImageEditorGeometry.h, EffectRegions.h.
#include "editing/EffectRegions.h"
#include "editing/ModifierTable.h"
#include "editing/KRVCustomInplaceEditor.h"
#include "platform/Bitmap.h"
#include "platform/PathData.h"
#include "platform/Selection.h"

#include <QRegion>

#include <array>
#include <memory>

class TKRVCustomImage;
class TKRVImageEditor;

enum class TImageEditMode { Crop, Effect, Skew };
enum class TKRVSelectionRole { CropSelection, EffectSelection, SkewSelection };

// The clipboard format of copied effect regions.
inline const char* const ImageEffectsMimeType = "mavrenlabs.zentrofile.object.imageeffects";

// A point handle of the editor: a skew corner (parent: the editor) or the
// magnifier centre of a region frame (parent: the frame).
class TKRVImageEditorSelectionPoint : public TSelectionPoint {
public:
    TKRVImageEditorSelectionPoint(TKRVImageEditor* editor, TKRVSelectionRole role, int corner);
    QString ClassName() const override { return QStringLiteral("TKRVImageEditorSelectionPoint"); }
    TKRVSelectionRole Role() const { return role_; }
    void SetRole(TKRVSelectionRole role) { role_ = role; }
    int Corner() const { return corner_; }
    // A skew corner: its inward offset in per cent of the crop frame; the
    // magnifier centre: its offset from the frame's centre in per cent.
    QPointF PointValue() const { return pointValue_; }
    void SetPointValue(const QPointF& v) { pointValue_ = v; }

    void PointerUp(const TPointerEvent& e) override;

private:
    TKRVImageEditor* editor_;
    TKRVSelectionRole role_;
    int corner_;
    QPointF pointValue_;
};

// The crop frame and the region frame.
class TKRVImageEditorSelection : public TSelection {
public:
    TKRVImageEditorSelection(TKRVImageEditor* editor, TKRVSelectionRole role);
    QString ClassName() const override { return QStringLiteral("TKRVImageEditorSelection"); }
    TKRVSelectionRole Role() const { return role_; }
    TKRVImageEditorSelectionPoint* CenterPoint() const { return centerPoint_; }
    // Shows or hides the grips, and with them the frame's hit test: a
    // rubber band is a frame without either.
    void SetBandLook(bool band);
    bool IsBand() const { return !HitTest(); }

    void PointerDown(const TPointerEvent& e) override;
    void PointerMove(const TPointerEvent& e) override;
    void PointerUp(const TPointerEvent& e) override;

private:
    void StartDrag(const QPointF& framePoint, Qt::KeyboardModifiers modifiers);
    void EndDrag(const QPointF& framePoint);
    void PlaceCenterPoint();

    TKRVImageEditor* editor_;
    TKRVSelectionRole role_;
    TKRVImageEditorSelectionPoint* centerPoint_;
    QRectF myOldRect_;
    QPointF myDownPos_;
    bool pressed_ = false;
};

class TKRVImageEditor : public TKRVCustomInplaceEditor {
public:
    explicit TKRVImageEditor(TKRVSelection* selection);
    ~TKRVImageEditor() override;
    QString ClassName() const override { return QStringLiteral("TKRVImageEditor"); }

    // Opens the editor on the selection's picture and picks the first mode:
    // Skew when the picture is skewed, else Effect (with the region under
    // the absolute point selected) when it has effects and a point is given,
    // else Crop.
    static TKRVImageEditor* Open(TKRVSelection* selection, const QPointF& absolutePoint);

    TKRVCustomImage* Picture() const;
    TImageEditMode ImageEditMode() const { return mode_; }
    void SetImageEditMode(TImageEditMode mode);
    const TBitmap& EditBitmap() const { return editBitmap_; }
    const TBitmap* SkewBitmap() const { return skewBitmap_.get(); }
    int BorderRadius() const { return borderRadius_; }
    void SetBorderRadius(int v) { borderRadius_ = v; }
    TKRVImageEditorSelection* ClipSelection() const { return clipSelection_; }
    TKRVImageEditorSelection* EffectSelection() const { return effectSelection_; }
    TKRVImageEditorSelectionPoint* SkewPoint(int corner) const { return skewPoints_[size_t(corner)]; }
    // Box units per picture pixel.
    double Sx() const;
    double Sy() const;
    // The picture tag of copied regions: the same for this picture for as
    // long as the program runs, different for every other picture.
    int32_t PictureTag() const;

    // --- crop -------------------------------------------------------------------
    // In picture pixels; the all-zero rectangle is the whole picture.
    void SetClipRect(const QRectF& rect);
    QRectF GetClipRect() const;
    TPathData& GetClipShape() { return clipShape_; }
    // Crop mode only: null clears the outline and shows the whole picture.
    void ApplyCropShape(const TPathData* path);

    // --- skew -------------------------------------------------------------------
    void SetSkewPoints(const std::array<QPointF, 4>& offsets);
    void UpdateSkew();

    // --- effect regions (KRVImageEditorEffects.cpp) -----------------------------
    const TKRVImageEffectList& ImageEffects() const { return imageEffects_; }
    TKRVImageEffectList& ImageEffects() { return imageEffects_; }
    const TEffectSelection& ImageEffectsSelected() const { return imageEffectsSelected_; }
    // Replaces the selected regions by those of selected that belong to this
    // editor's list (each once, in the given order) and fits the region frame
    // around them. A pick made outside the editor (the format panel's list):
    // unlike a pick in the editor it raises no saPictureEditorChanged, so the
    // picker is not asked to reload. Outside Effect mode nothing is selected.
    void SetImageEffectsSelected(const TEffectSelection& selected);
    bool UpdateImageEffects(bool reload);
    void SelectEffectAtPos(const QPointF& p);
    void SelectEffectInRect(const QRectF& r);
    void SelectAll();
    void DisplaySelection();
    void DeleteSelection();
    void CopySelection();
    void PasteSelection();
    void MoveSelection(int x, int y);
    void SizeSelection(int x, int y);
    void MoveSelection(int z);
    void UndoSelection();
    void RedoSelection() {}

    // --- the editor protocol ------------------------------------------------------
    void EditorChanged(TComponent* sender) override;
    void EditorKeyDown(int& key, TShiftState shift, bool& handled) override;
    void AdjustSizeAndPosition() override;
    bool CanExecute(TKRVEditorCommand command, intptr_t data) override;
    QPointF CurrentSize() override;
    void Command(TKRVEditorCommand command, intptr_t data) override;
    bool ApplyChanges() override;
    void CancelEdit() override;

    bool TakesPointer() const override { return true; }
    void PointerDown(const TPointerEvent& e) override;
    void PointerMove(const TPointerEvent& e) override;
    void PointerUp(const TPointerEvent& e) override;

    // --- for the frames and handles ------------------------------------------------
    // A frame was moved or sized (box coordinates).
    void EffectFrameChanged(const QRectF& oldRect, const QRectF& newRect);
    void MagnifierCenterChanged(TKRVImageEditorSelectionPoint* point);
    // One drag step of a skew corner: x, y (box coordinates) are set to where it may go.
    void TrackSkewPoint(TKRVImageEditorSelectionPoint* point, float& x, float& y);
    void SkewPointReleased();
    // The context menu at a point of the box (action 29 at its absolute place).
    void RequestContextMenu(const QPointF& boxPoint);
    // The frame keeps its place on screen while the picture moves under it.
    void PanBy(const QPointF& frameDelta);

protected:
    void Paint(TCanvas& canvas) override;

private:
    void PlaceSkewHandles();
    QSize BitmapSize() const { return QSize(decodedBitmap_.Width(), decodedBitmap_.Height()); }
    QPointF BoxToPixels(const QPointF& p) const;
    void RaisePictureChanged();
    void PaintCropped(TCanvas& canvas);
    void PaintInfoBox(TCanvas& canvas);
    void PaintSkew(TCanvas& canvas);

    TImageEditMode mode_ = TImageEditMode::Crop;
    bool selectedVisible_ = true;
    // The picture as decoded once for the edit; every render starts from it.
    TBitmap decodedBitmap_;
    TBitmap editBitmap_;
    // What the last render may have changed in editBitmap_, and the cache
    // keys of both pictures right after it: while neither picture changed
    // since, restoring that area from decodedBitmap_ restores the whole.
    QRegion editChanged_;
    qint64 editKey_ = 0;
    qint64 decodedKey_ = 0;
    std::unique_ptr<TBitmap> skewBitmap_;
    TKRVImageEffectList imageEffects_;
    TEffectSelection imageEffectsSelected_;
    int borderRadius_ = 0;
    TPathData clipShape_;
    TKRVImageEditorSelection* clipSelection_ = nullptr;
    TKRVImageEditorSelection* effectSelection_ = nullptr;
    std::array<TKRVImageEditorSelectionPoint*, 4> skewPoints_{};
    QPointF mouseDownStart_;
    bool pressed_ = false;
    bool updatingSize_ = false;
};
