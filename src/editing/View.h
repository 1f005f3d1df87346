#pragma once
// The document view of one tab: a widget that shows one canvas at a zoom, a
// scroll position and a rotation, with two scroll bars and the corner square
// between them. The area above the bars paints our own control tree
//   View > CanvasHost > CNVBackground, CNV (the document), Selector
// through TControl::PaintTree; pointer input is routed through the same tree.
//
// Coordinates are logical pixels; the painter draws at the screen's device
// pixel ratio, so pictures cached while painting are made for zoom x ratio.
// The canvas point p shows at View centre + rotate(p x zoom - centre x zoom).
#include "editing/ModifierTable.h"
#include "editing/ViewSelection.h"
#include "platform/Cursor.h"
#include "platform/PointerRouting.h"

#include <QFile>
#include <QImage>
#include <QPoint>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <array>
#include <exception>
#include <functional>
#include <memory>

class QMimeData;
class QScrollBar;
class TKRVCanvas;
class TKeyboardFocus;
class TKRVObject;
class TKRVUndoStack;
class TViewAnimation;
class TViewArea;
class TCanvasBackgroundLayer;
class TPictureCache;

// Where the view's errors and messages go; replaceable (tests collect them
// instead of showing a modal box).
using TViewMessageFunction = std::function<void(QWidget* parent, const QString& text)>;
TViewMessageFunction& ViewMessageFunction();
void ShowViewMessage(QWidget* parent, const QString& text);

class TfrmVIEW : public QWidget {
    Q_OBJECT
public:
    // Makes the selection layer of a new view; the default makes a TKRVSelection.
    using TSelectionFactory = std::function<TViewSelection*(TKRVCanvas* canvas)>;
    static TSelectionFactory& SelectionFactory();

    explicit TfrmVIEW(int screenDpi = 96, QWidget* parent = nullptr);
    // A view whose canvas has the given size (set silently).
    TfrmVIEW(int width, int height, int screenDpi, QWidget* parent = nullptr);
    ~TfrmVIEW() override;

    // --- the control tree ---------------------------------------------------
    TControl* View() const { return view_.get(); }
    TControl* CanvasHost() const { return canvasHost_; }
    TControl* CNVBackground() const;
    TKRVCanvas* CNV() const { return cnv_; }
    TViewSelection* Selector() const { return selector_; }
    QScrollBar* HScroll() const { return hScroll_; }
    QScrollBar* VScroll() const { return vScroll_; }
    QWidget* BottomRightFill() const { return corner_; }
    QWidget* ViewArea() const;
    TPointerRouter& Router() { return *router_; }

    // --- view position ------------------------------------------------------
    float GetZoom() const;
    QPointF GetCenter() const;
    float GetRotation() const;
    QPointF CanvasScale() const;
    // The one operation that moves the view; animate is a duration in
    // seconds, 0 = at once.
    void SetCanvas(float newZoom, float newRotation, QPointF newCenterAt, float animate);
    void SetZoom(float value, float animate);
    // One zoom step about a point given as its distance from the view centre
    // in canvas units.
    void ChangeZoom(bool increase, QPointF offset, float animate);
    void SetCenter(QPointF canvasCenter, float animate);
    void SetRotation(float value, float animate);
    // Shows the selection (the Selector), one object, or the whole canvas
    // (anything else, null included).
    void IntoView(TControl* object, bool changeScale, bool changeRotation, bool changeCenter, bool animate);
    bool IsInView(TControl* object) const;
    float FitZoom(float w, float h, float margin) const;
    void StopAnimations();
    float CanvasMinZoom() const { return canvasMinZoom_; }

    // --- scroll bars, background and slides ------------------------------------
    void UpdateScrollbars();
    void ScrollChange();
    void UpdateBackground();
    void UpdateBackgroundSize();
    void EnableFrames(TControl* base);
    int FrameIndex() const { return frameIndex_; }
    void SetFrameIndex(int value);
    bool FrameIndexFixed() const { return frameIndexFixed_; }
    void SetFrameIndexFixed(bool v) { frameIndexFixed_ = v; }
    // The current slide, or null in whole-canvas mode.
    TKRVObject* CurrentFrame() const;
    // Largest side of the tiled background picture.
    static constexpr int MaxBitmapSize = 8192;

    // --- properties ---------------------------------------------------------
    int ScreenDPI() const;
    void SetScreenDPI(int value);
    bool SlippyCanvas() const { return slippyCanvas_; }
    void SetSlippyCanvas(bool value);
    bool MouseRotate() const { return mouseRotate_; }
    void SetMouseRotate(bool v) { mouseRotate_ = v; }
    bool AutoZoom() const { return autoZoom_; }
    void SetAutoZoom(bool v) { autoZoom_ = v; }
    // 0 none, 1 light checker, 2 dark checker.
    int CheckeredBackground() const { return checkered_; }
    void SetCheckeredBackground(int value);
    QString Filename() const { return filename_; }
    void SetFilename(const QString& path);
    QFile* Filestream() const { return fileStream_.get(); }
    void SetFilestream(std::unique_ptr<QFile> stream);
    bool FileReadonly() const { return fileReadonly_; }
    void SetFileReadonly(bool v) { fileReadonly_ = v; }
    bool AnyChanges() const { return anyChanges_; }
    void SetAnyChanges(bool value);
    // Making a new object in the view: an object that still waits in insert
    // mode goes first (the new one replaces it), and while the guard lives
    // drawing changes of the canvas do not mark the document modified. An
    // object for insert mode joins the document only when the user places
    // it; one added at once is marked by its insertion (SetAnyChanges).
    class TMakingObjectToInsert {
    public:
        explicit TMakingObjectToInsert(TfrmVIEW& view);
        ~TMakingObjectToInsert() { --view_.makingObjectToInsert_; }
        TMakingObjectToInsert(const TMakingObjectToInsert&) = delete;
        TMakingObjectToInsert& operator=(const TMakingObjectToInsert&) = delete;

    private:
        TfrmVIEW& view_;
    };
    bool Animating() const { return animating_; }
    void SetAnimating(bool v) { animating_ = v; }
    QStringList& TemporaryFiles() { return temporaryFiles_; }
    // Sets the canvas size, keeping its position; a silent change leaves
    // AnyChanges as it was.
    void SetSize(float width, float height, bool silent);

    // --- input --------------------------------------------------------------
    // The topmost selectable, unlocked object under the point (View
    // coordinates) among parent's descendants.
    TKRVObject* FindObject(TControl* parent, QPointF absolute) const;
    void ViewSetCursor(TCursor cursor);
    TCursor CurrentCursor() const { return currentCursor_; }
    // The cursor the area shows now.
    TCursor ShownCursor() const;
    void DoSelectionAction(TComponent* sender, uint16_t action, QPoint data);
    void SelectionDelayedUpdate();
    // Keys handed over by the host (or reaching the view itself).
    void FormKeyDown(int& key, QString& keyChar, TShiftState shift);
    void FormKeyUp(int& key, QString& keyChar, TShiftState shift);
    // Wheel in 120 units a notch at a point of the View; answers whether it was taken.
    bool CanvasMouseWheel(TShiftState shift, int wheelDelta, QPointF mouse);
    // Drops of local files at a point of the View.
    bool CanDropFiles(const QStringList& files);
    void DropFiles(const QStringList& files, QPointF point);
    // Renders the area (backdrop and control tree) with the painter, whose
    // transform maps View coordinates to its device.
    void RenderView(QPainter& painter);

    // The checker tile of the backdrop: 612 x 350, 42 x 24 squares.
    static QImage CheckerTile(bool dark);

    // --- events toward the host --------------------------------------------------
    std::function<bool(TfrmVIEW* sender, const QString& fileName)> OnDragOverFile;
    std::function<bool(TfrmVIEW* sender, const QString& fileName)> OnDragDropFile;
    std::function<void(TfrmVIEW* sender, const QMimeData* data, QPointF point, bool& accept)> OnDragOverObject;
    std::function<void(TfrmVIEW* sender, const QMimeData* data, QPointF point)> OnDragDropObject;
    std::function<void(TfrmVIEW* sender, int& key, QString& keyChar, TShiftState shift)> OnGlobalKeyDown;

    // --- undo (ViewUndo.cpp) ------------------------------------------------------
    // The view's one undo log, over a fresh file of the user's temporary
    // folder that goes with the view; the selection layer reaches it. Null
    // when the layer keeps no log (a stand-in layer) or no file could be made
    // (reported once).
    TKRVUndoStack* UndoStack() const { return undoStack_.get(); }
    bool CanUndo() const;
    bool CanRedo() const;
    // Take back or repeat the last step (with its whole group) and mark the
    // document changed; nothing when there is no such step.
    void Undo();
    void Redo();

    // --- keyboard focus in the control tree (ViewFocus.cpp) ------------------------
    // The focused control (the text of an open in-place editor) gets the keys
    // and the input method before the view's own key path; the window's
    // shortcuts leave it the keys it takes.
    TKeyboardFocus& Focus() const { return *focus_; }

    // --- picture cache (ViewPictureCache.cpp) ------------------------------------
    // The finished pictures of the document's objects that the view's paints
    // blit (platform/PictureCache.h); its budget is configurable.
    TPictureCache& PictureCache() const { return *pictureCache_; }
    // --- end of picture cache ------------------------------------------------------

Q_SIGNALS:
    // CanUndo or CanRedo may have changed (undo log).
    void undoStateChanged();
    void canvasZoomChanged();
    void drawingChanged();
    void selectionChanged(int scope);
    void selectionAction(int action, QPoint data);
    void canvasMessage(const QString& text);
    // Every pointer press (the host gives the canvas the keyboard focus).
    void activated();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Keyboard focus in the control tree (ViewFocus.cpp).
    bool event(QEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    friend class TViewArea;
    void Build(int screenDpi);
    void Layout();
    void StartAnimation(TViewAnimation* a, float stopValue, float duration);
    void CanvasAnimationFinish(TViewAnimation* a);
    void CanvasAnimationProcess();
    void ScheduleUpdateEffects(int timeout);
    void UpdateEffectsTimerTimer();
    void UpdateFramesTimerTimer();
    void CanvasResize();
    void CanvasAutosize(const QRectF& oldRect, const QRectF& newRect);
    void HandleDrawingChanged(TComponent* sender);
    // Whether sender is the object that waits in insert mode, or a part of it.
    bool WaitsToBePlaced(const TComponent* sender) const;
    QRectF ScrollContentRect() const;
    QRectF ScrollRangeRect(const QRectF& content) const;
    void SetScrollBar(QScrollBar* bar, double max, double viewport, double value);
    void RaiseZoomChanged();
    void UpdateShownCursor();
    void ContextMenuAt(QPointF point);

    // Pointer gestures (ViewInput.cpp).
    void CanvasMouseDown(TControl& sender, const TPointerEvent& e);
    void CanvasMouseMove(TControl& sender, const TPointerEvent& e);
    void CanvasMouseUp(TControl& sender, const TPointerEvent& e);
    void MouseDownLeft(TControl& sender, const TPointerEvent& e, TShiftState shift);
    void MouseDoubleClick(TKRVObject* o, const TPointerEvent& e, TShiftState shift);
    void MoveInsertRect(const QPointF& p, TShiftState shift);
    void MoveSelectionStep(QPointF p, TShiftState shift);
    void HoverCursor(const QPointF& a);
    void StartDashRect(const QPointF& p);
    void SelectObjectsInMarquee(TControl* parent, const QRectF& band);
    void EndDashRect();
    // Runs a handler so that no exception leaves it into Qt's event loop.
    template <class F> void Guarded(F&& f);
    // Makes the tree's keyboard focus and follows its changes (ViewFocus.cpp).
    void CreateKeyboardFocus();
    // Makes the undo log of a new view (ViewUndo.cpp).
    void CreateUndoLog();

    std::unique_ptr<TControl> view_;
    TControl* canvasHost_ = nullptr;
    TCanvasBackgroundLayer* cnvBackground_ = nullptr;
    TKRVCanvas* cnv_ = nullptr;
    TViewSelection* selector_ = nullptr;
    std::unique_ptr<TPointerRouter> router_;
    std::unique_ptr<TKeyboardFocus> focus_;
    TViewArea* area_ = nullptr;
    QScrollBar* hScroll_ = nullptr;
    QScrollBar* vScroll_ = nullptr;
    QWidget* corner_ = nullptr;
    QTimer updateEffectsTimer_;
    QTimer updateFramesTimer_;
    std::array<TViewAnimation*, 9> animations_{};
    TViewAnimation* hostRotationAnimation_ = nullptr;
    TViewAnimation* scaleXAnimation_ = nullptr;
    TViewAnimation* scaleYAnimation_ = nullptr;
    TViewAnimation* posXAnimation_ = nullptr;
    TViewAnimation* posYAnimation_ = nullptr;
    TViewAnimation* bgScaleXAnimation_ = nullptr;
    TViewAnimation* bgScaleYAnimation_ = nullptr;
    TViewAnimation* bgPosXAnimation_ = nullptr;
    TViewAnimation* bgPosYAnimation_ = nullptr;

    bool slippyCanvas_ = false;
    bool mouseRotate_ = true;
    bool canvasMoving_ = false;
    QPointF canvasMovePosStart_;
    bool anyChanges_ = false;
    int makingObjectToInsert_ = 0;
    bool isUpdating_ = false;
    bool animating_ = false;
    bool destroying_ = false;
    QString filename_;
    std::unique_ptr<QFile> fileStream_;
    bool fileReadonly_ = false;
    TCursor currentCursor_ = crDefault;
    int frameIndex_ = -1;
    bool frameIndexFixed_ = false;
    float canvasMinZoom_ = 0.1f;
    bool autoZoom_ = false;
    QStringList temporaryFiles_;
    int checkered_ = 0;
    QPointF lastMouse_;
    double lastRatio_ = 1;
    // Goes before the control tree it refers to.
    std::unique_ptr<TKRVUndoStack> undoStack_;

    // --- picture cache (ViewPictureCache.cpp) ------------------------------------
    void CreatePictureCache();
    // While the zoom or rotation moves, pictures are drawn transformed; they
    // are made again `settleMs` after the last change (0: now, -1: when the
    // animation ends and calls again).
    void SettlePictures(int settleMs);
    std::unique_ptr<TPictureCache> pictureCache_;
    QTimer pictureSettleTimer_;

    // Pans (ViewScroll.cpp): while the view only moves, the tree's repaint
    // requests are held; at the end the area scrolls what it shows and
    // paints the new strip and the selection, or repaints everything when
    // anything else changed.
    class TScrollHold {
    public:
        TScrollHold(TfrmVIEW& view, bool onlyMoves);
        ~TScrollHold();
        TScrollHold(const TScrollHold&) = delete;
        TScrollHold& operator=(const TScrollHold&) = delete;

    private:
        TfrmVIEW& view_;
        bool candidate_ = false;
        int exceptions_ = 0;
        QTransform canvasMatrix_;
        QRectF selection_;
        quint64 content_ = 0;
    };
    void RepaintRequested();
    // The change counters of what a pan leaves alone.
    quint64 ContentVersion() const;
    QRectF SelectionArea() const;
    int scrollDepth_ = 0;
    bool repaintHeld_ = false;
    // --- end of picture cache ------------------------------------------------------
};

template <class F> void TfrmVIEW::Guarded(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        ShowViewMessage(this, QString::fromUtf8(e.what()));
    } catch (...) {
        ShowViewMessage(this, QStringLiteral("Unknown error"));
    }
}
