#pragma once
// The selection layer of a document view: a transparent control of the
// view's canvas host that frames the selected objects, carries the handles
// that resize, turn and reshape them, shows the locked mark and the Edit
// button, and applies the geometric changes of a drag to the objects.
//
// The layer itself takes no pointer events; its handles and the Edit button
// do. Geometry is in host coordinates (canvas units times the zoom plus the
// canvas position); "selection-local" coordinates turn with the layer's
// RotationAngle about its centre.
#include "editing/ButtonImage.h"
#include "editing/SelectionAction.h"
#include "editing/ViewSelection.h"
#include "platform/SelectionPoint.h"

#include <QImage>
#include <memory>
#include <unordered_set>
#include <vector>

class TKRVBase;
class TKRVCustomInplaceEditor;
class TKRVGroup;
// For the insertion, format painter, text formats and preview block.
class TTextFormatEditor;
struct TKRVAnimationItem;
struct TKRVTextFormat;
class TKRVUndoStack;
// For the structure operations and combining shapes block (ShapeCombiner.h).
enum class TClipMode : uint16_t;

// The handle kinds; the order is part of the arithmetic (box handles are
// clockwise from the top-left corner, cursor angle = ordinal × 45 degrees,
// pointer index = ordinal − hpPointerPoint0).
enum THandlePos : int {
    hpTopLeft,
    hpTop,
    hpTopRight,
    hpRight,
    hpBottomRight,
    hpBottom,
    hpBottomLeft,
    hpLeft,
    hpRotate,
    hpXRadius,
    hpYRadius,
    hpStartPoint,
    hpMiddlePoint,
    hpEndPoint,
    hpAddPointer,
    hpPointerPoint0,
    hpPointerPoint9 = hpPointerPoint0 + 9,
    hpSpotlightCenter,
    hpSpotlightSize,
};
constexpr int HandlePosCount = hpSpotlightSize + 1;

enum class TSelectionType { None, SingleRect, SingleArrow, MultipleSameAnchestor, Multiple };

// A running animation preview as the selection layer sees it: the layer
// stops the enabled ones and restores every one when it goes away.
class TSelectionPreview {
public:
    virtual ~TSelectionPreview() = default;
    // False once the preview has finished.
    virtual bool Enabled() const = 0;
    virtual void Stop() = 0;
    // Puts the objects back as they were before the preview.
    virtual void Restore() = 0;
};

// One grip of the selection layer.
class TKRVSelectionPoint : public TSelectionPoint {
public:
    explicit TKRVSelectionPoint(THandlePos pos);
    QString ClassName() const override { return QStringLiteral("TKRVSelectionPoint"); }
    THandlePos HandlePos() const { return pos_; }
    void SetHandlePos(THandlePos pos)
    {
        pos_ = pos;
        Repaint();
    }
    // The fill of the grip as painted now.
    TAlphaColor FillColor() const;

protected:
    QRectF GripRect() const;
    void Paint(TCanvas& canvas) override;

private:
    THandlePos pos_;
};

// The square picture buttons of the layer (the locked mark and the Edit button).
using TSelectionButton = TButtonImage;

class TKRVSelection : public TViewSelection {
public:
    explicit TKRVSelection(TKRVCanvas* base);
    ~TKRVSelection() override;
    QString ClassName() const override { return QStringLiteral("TKRVSelection"); }

    // --- the selected objects -------------------------------------------------
    const std::vector<TKRVObject*>& Objects() const override { return objects_; }
    // Every selected object that is not a group, and every non-group object
    // inside a selected group at any depth.
    const std::vector<TKRVObject*>& SelectedObjects() const { return selectedObjects_; }
    // Toggles the object and answers its index after sorting, or -1 when it
    // was removed. The only selected object stays selected. singleObjectOnly
    // has no effect: callers clear the selection first.
    int AddOrRemoveObject(TKRVObject* obj, bool singleObjectOnly) override;
    // Ends editing, empties the selection and hides the layer; without
    // deselectObjects the container keeps its SelectedParent mark.
    void ClearSelection(bool deselectObjects) override;
    // True when at least two objects are selected and the object's direct
    // parent (not the canvas) is one of them.
    bool IsChildOfSelected(const TKRVObject* obj) const override;
    // The selected objects that lie inside no other selected object, in selection order.
    std::vector<TKRVObject*> GetSelectedObjectsNoChildren() const;
    // Marks obj as the container of the selection and clears the mark on every other node.
    void SelectParent(TKRVBase* obj);
    void HideSelector();
    void UpdateSelectionType();

    TSelectionType SelectionType() const { return selectionType_; }
    bool SelectionLocked() const override { return selectionLocked_; }
    bool SelectionClipped() const { return selectionClipped_; }
    bool SelectionStrictlyNested() const { return selectionStrictlyNested_; }
    bool SelectionIncludesFrame() const override { return selectionIncludesFrame_; }
    bool SelectionAllSameClass() const { return selectionAllSameClass_; }
    bool SelectionAllGraphicObjects() const { return selectionAllGraphicObjects_; }
    bool Magnetic() const override { return magnetic_; }
    bool ScaleLineWidth() const { return scaleLineWidth_; }
    void SetScaleLineWidth(bool v) { scaleLineWidth_ = v; }
    float AbsoluteRotationAngle() const;
    bool Moving() const { return DrawingDashRect() || MovingSelection() || SelectionModStarted(); }

    // --- frame and handles ------------------------------------------------------
    void DisplaySelection(TKRVSelectionChangedScope scope, bool selectionChanged) override;
    void UpdateButtons() override;
    void PlaceHandle(TKRVSelectionPoint* handle, THandlePos pos);
    const std::vector<TKRVSelectionPoint*>& Handles() const { return handles_; }
    TKRVSelectionPoint* FindHandle(THandlePos pos) const;
    TSelectionButton* Button(int index) const { return buttons_[index]; }
    // One drag step of a handle: x, y are its proposed centre in
    // selection-local coordinates and are set to where it finally is.
    void TrackHandle(TKRVSelectionPoint* handle, float& x, float& y);
    TShiftState HandleShiftState() const { return handleShiftState_; }
    // The cursor of a handle kind at the layer's present angles.
    TCursor HandleCursor(THandlePos pos) const;

    // --- geometry -------------------------------------------------------------------
    void MoveSelection(float newX, float newY) override;
    // Fits the objects into newRect (host coordinates) and answers the frame
    // they now occupy (canvas coordinates times the zoom). An object that
    // takes another size than asked (a text that sizes itself) keeps the
    // point opposite the dragged handle (the centre with aboutCentre) where
    // the asked box had it.
    QRectF ResizeSelection(const QRectF& newRect, THandlePos handlePos, bool aboutCentre = false);
    void ResizeSelection(const QRectF& r) override { ResizeSelection(r, hpBottomRight); }
    void RotateSelection(float newAngle) override;
    void MoveLinePoint(THandlePos handlePos, float newX, float newY);
    void MoveExtraPoint(THandlePos handlePos, float newX, float newY);
    // The drift of the opposite edge when a control turned about its centre
    // grows from the old to the new size.
    QPointF RotatedResizeOffset(float oldWidth, float newWidth, float oldHeight, float newHeight) const;

    // --- undo: forwarded to the view's undo log (KRVSelectionUndo.cpp) --------
    // Without a log (UndoStack() null) both do nothing. GroupUndo(n > 0)
    // opens a group bracket, GroupUndo(0) closes one; TUndoGroupGuard(
    // UndoStack()) does both around a scope, also when it is left by an
    // exception.
    void WriteUndo(TUndoStepType kind, const std::vector<TKRVObject*>& objects, bool before,
                   bool repeatLast) override;
    void GroupUndo(int steps);
    // The log the view owns; the layer only reaches it.
    TKRVUndoStack* UndoStack() const { return undoStack_; }
    void SetUndoStack(TKRVUndoStack* log) { undoStack_ = log; }
    // For the undo log: lets go of every selected object at once, before a
    // record frees objects (ends editing; nothing is displayed or reported).
    void ReleaseObjects();
    // For the undo log: the restored objects become the selection, in tree
    // order, each once.
    void SetRestoredObjects(std::vector<TKRVObject*> objects);

    // --- animation previews --------------------------------------------------------
    void AddPreview(std::unique_ptr<TSelectionPreview> preview) { previews_.push_back(std::move(preview)); }
    bool IsAnimating() const override { return !previews_.empty(); }

    // Raised when an in-place editor changed the drawing.
    void DoDrawingChanged();

protected:
    void Paint(TCanvas& canvas) override;
    void UpdateEnded() override;

private:
    void UpdateSelectionState();
    void RaiseSelectionChanged(TKRVSelectionChangedScope scope);
    void FreeHandles();
    bool HandleExists(THandlePos pos, bool allCanResize) const;
    void HandleChangeTrack(TKRVSelectionPoint* handle, float& x, float& y);
    void HandleMouseUp(TKRVSelectionPoint* handle, const TPointerEvent& e);
    void ResizeStep(THandlePos pos, float x, float y);
    void RotateStep(float x, float y);
    // Selection-local point in the coordinates of a control and back.
    QPointF ToControl(const TControl* c, const QPointF& p) const;
    QPointF FromControl(const TControl* c, const QPointF& p) const;
    // The canvas rectangle of an object as the frame counts it.
    static QRectF FrameRect(const TKRVObject* o, bool rotated);
    // UpdateSize on the group that holds the first changed object that has one.
    void UpdateGroupOf(const std::vector<TKRVObject*>& changed);
    std::vector<TKRVObject*> TopLevelObjects() const;
    float Zoom() const;

    std::vector<TKRVObject*> objects_;
    // The same objects, for constant-time membership tests.
    std::unordered_set<const TFmxObject*> objectSet_;
    std::vector<TKRVObject*> selectedObjects_;
    std::vector<TKRVSelectionPoint*> handles_;
    TSelectionButton* buttons_[2] = {};
    TShiftState handleShiftState_ = 0;
    TSelectionType selectionType_ = TSelectionType::None;
    bool selectionLocked_ = false;
    bool selectionClipped_ = false;
    bool selectionStrictlyNested_ = false;
    bool selectionAllSameClass_ = false;
    bool selectionAllGraphicObjects_ = false;
    bool selectionIncludesFrame_ = false;
    bool scaleLineWidth_ = true;
    bool magnetic_ = false;
    // ClearSelection(false) keeps the container's mark through the display.
    bool keepParentMark_ = false;
    std::vector<std::unique_ptr<TSelectionPreview>> previews_;
    // The view's undo log (not owned).
    TKRVUndoStack* undoStack_ = nullptr;

    // ===== in-place editing (KRVSelectionEdit.cpp) =====
public:
    // Exactly one object is selected and it is a text object, a picture or a
    // web frame.
    bool CanEdit() const override;
    // Opens the editor of the single selected object; (x, y) is an absolute
    // point where the text caret goes, (0, 0) for none. Raises 2, then 3 when
    // an editor opened (and 25 or 28); a web frame raises 32, a picture
    // without pixels 27, and neither opens anything.
    void StartEdit(float x, float y) override;
    // Raises 4 (accept, changes), applies the edit when it is accepted and
    // changed or cancels it, puts everything back at once and releases the
    // editor (freed after the current event), raises 5, and 21 after applied
    // changes. Without an editor it still resets the state and raises 5.
    void EndEdit(bool accept) override;
    bool IsEditing() const override { return isEditing_; }
    // The open editor is the rich-text editor.
    bool IsEditingHTML() const { return isEditingHTML_; }
    // The open editor, or null.
    TKRVCustomInplaceEditor* Editor() const { return editor_; }
    // A key that reached the layer while editing; what the editor raises is
    // swallowed and the key counts as not handled.
    void EditorKeyDown(int key, TShiftState shift, bool& handled) override;
    // The editor covers its object again after the view moved the canvas.
    void AdjustEditor() override;
    void SetEditorVisible(bool visible) override;
    // Asked first by StartEdit for an editor of the single selected object
    // (null: the built-in kinds decide); empty unless a test installs a
    // stand-in editor.
    using TEditorFactory = std::function<TKRVCustomInplaceEditor*(TKRVSelection& selection)>;
    static TEditorFactory& EditorFactory();

private:
    TKRVCustomInplaceEditor* editor_ = nullptr;
    bool isEditing_ = false;
    bool isEditingHTML_ = false;
    // ===== end of in-place editing =====

    // ===== structure operations and combining shapes =====
    // (KRVSelectionOperations.cpp, KRVSelectionCombine.cpp; the geometry of
    // combining is ShapeCombiner.h.) Each operation writes its undo step;
    // those that restack or move act on the top objects only (a selected
    // parent carries its children).
public:
    // Two or more objects and no slide among them.
    bool CanGroup() const;
    // Some selected object is a group.
    bool CanUngroup() const;
    // Judged in the parent of the first selected object: False when a top
    // object is already its topmost (bottommost) document object.
    bool CanMoveForwards() const;
    bool CanMoveBackwards() const;
    // Mirrors the top objects; several also swap their places in the frame.
    void FlipSelection(bool horz, bool vert);
    // The selected objects (at least two) go into a new group, which becomes the selection.
    void GroupSelection();
    // The selected groups give their objects to their parents and go; the
    // former children become the selection.
    void UngroupSelection(bool recursive = false);
    // One stacking step past the next document object, or to the top (bottom)
    // of the parent, keeping the objects' order among themselves.
    void MoveForwards(bool toTop);
    void MoveBackwards(bool toBottom);
    // Deletes the selected objects as one undo step. Deleting children of a
    // group ungroups it and groups what is left again under the group's name
    // (a lone child stays alone); other groups that lost children fit their
    // bounds again.
    void DeleteSelection();
    // Cuts each selected picture to its crop rectangle and clip outline for
    // good: the stored picture is encoded again in its own format (PNG with a
    // clip outline or when its format cannot be written; the name's extension
    // follows), effect regions keep their place on the picture. A picture
    // whose encoding fails stays as it was.
    void SelectionCropImagePermanent();
    // Two or more objects: the first a shape or a picture, the others shapes,
    // no callouts.
    bool CanCombineSelection() const;
    // Combines the outlines of the selected shapes into the first object (a
    // picture is cropped to the result, by intersection or difference only)
    // and deletes the others, as one undo step. Answers False, changing
    // nothing and writing no step, when the selection does not qualify or the
    // result is empty or cannot be computed.
    bool CombineSelection(TClipMode mode);

private:
    // Replaces the selected objects (the caller updates type and state).
    void SetObjectList(std::vector<TKRVObject*> objects);
    // Groups the selection; the new group is named groupName when that is
    // given (before its after-record, so that redo gives the same name).
    void GroupSelectionAs(const QString& groupName);
    // One step (or toEnd: all the way) forwards (direction 1) or backwards (-1).
    void Restack(int direction, bool toEnd);
    // ===== end of structure operations and combining shapes =====

    // ===== insertion, format painter, text formats and animation preview =====
    // (KRVSelectionInsert.cpp, KRVSelectionFormats.cpp, KRVSelectionPreview.cpp,
    // KRVSelectionHandleSnap.cpp)
public:
    // Insert mode: the object (already on the canvas) waits hidden while the
    // view has the user draw its rectangle; EndInsert places it (at least 30
    // units wide and, unless it is a line, high) and selects it as one uAdd
    // step, or frees it. Either way action 6 reports the end.
    void StartInsert(TKRVObject* obj);
    void EndInsert(bool inserted) override;
    bool IsInserting() const override { return isInserting_; }
    // The object waiting to be placed, or the format painter's source; null
    // once that object has left the canvas or been freed (deleted, cut, its
    // insertion undone), which also ends the painter.
    TKRVObject* ObjectToInsert() const override { return LiveObjectToInsert(); }

    // The format painter: the source's look goes onto the next object
    // clicked (multiple: onto every object clicked until it is ended).
    void StartFormatPaint(TKRVObject* source, bool multiple);
    void EndFormatPaint() override;
    // With sticky only the repeated-use painter counts.
    bool IsFormatPainting(bool sticky) const override;

    // Whether the text operations act on whole texts: true unless a rich-text
    // editor is open with only part of its text selected.
    bool GetIsAllSelected() const;
    // The text format of the selected text objects: a field on which they
    // differ reads "*" (strings) or -1 (numbers). ClearInline stays.
    void GetTextFormat(TKRVTextFormat& format) const;
    // Applies the fields that are set to obj, or to every selected text
    // object; an open editor is closed for it and opened again.
    void SetTextFormat(const TKRVTextFormat& format, TKRVObject* obj);

    // Animation preview: an entry plays an object's first slide item, or an
    // item on its Target. False when it stopped a running preview or found
    // nothing to play.
    struct TPreviewEntry {
        TKRVObject* Object = nullptr;
        TKRVAnimationItem* Item = nullptr;
    };
    bool AnimateSelection(const std::vector<TPreviewEntry>& list);
    void AnimateSelection(const std::vector<TKRVObject*>& objects) override;
    // Stops every running preview animation, then ends the preview once.
    void StopAnimations();
    // Seconds from the start to the end of the running preview.
    float TotalAnimationPlayTime() const { return totalAnimationPlayTime_; }
    const std::vector<std::unique_ptr<TSelectionPreview>>& Previews() const { return previews_; }

private:
    // The rich-text editor's side of the text formats; null while none is open.
    TTextFormatEditor* RichTextFormatEditor() const;
    // Frees the previews and shows the selection once no animation runs.
    void PreviewFinished();
    // The snap step of a handle drag with Shift held (KRVSelectionHandleSnap.cpp):
    // moves x, y (selection-local) and shows or hides the guide lines.
    void SnapHandleStep(THandlePos pos, float& x, float& y);

    // objectToInsert_ when an object with its address and serial still lies
    // in the canvas's tree, else null (the pointer itself is never read).
    TKRVObject* LiveObjectToInsert() const;

    bool isInserting_ = false;
    TKRVObject* objectToInsert_ = nullptr;
    uint64_t objectToInsertSerial_ = 0;
    // The waiting object's opacity in percent, given back when it is placed.
    int insertOpacityPercent_ = 100;
    // -1 off, 0 one use, 1 repeated use.
    int formatPainting_ = -1;
    float totalAnimationPlayTime_ = 0;
    bool stoppingPreviews_ = false;
    // ===== end of insertion, format painter, text formats and animation preview =====
};

// Tree order: the index path of an object (its index among its parent's
// children, then its parent's, up to the canvas), outermost first.
std::vector<int> ObjectIndexPath(const TKRVObject* obj);
// Negative, 0 or positive as path a sorts before, with or after path b
// (indexes compared as numbers; a parent's path sorts before its children's).
int CompareIndexPaths(const std::vector<int>& a, const std::vector<int>& b);
// Sorts objects in tree order, each path computed once.
void SortInTreeOrder(std::vector<TKRVObject*>& objects);
