#pragma once
// The handlers of the main window's commands that act on the current view:
// undo and redo, deleting, selecting, stacking, flipping, grouping and
// combining, alignment, centring and fitting, the canvas size, position and
// name, zoom, the format painter, the animation mode with its preview
// curtain, preferences, text formats and the keys the window handles itself.
// Each connects to its actions and enables them; commands whose operation
// is not offered stay disabled.
#include "editing/ModifierTable.h"
#include "shell/Clipboard.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QTimer>
#include <functional>

class QMenu;
class QProgressBar;
class QWidget;
class TfrmMAIN;
class TfrmVIEW;
class TKRVObject;
class TKRVSelection;
class TViewSelection;
struct TPositionResult;

// The drift of an object's position when it is resized while turned, so
// that the turned box stays where the unturned resize would leave it; zero
// without rotation. Sizes are the object's own (unscaled) units.
QPointF RotatedSizeOffset(const TKRVObject& object, float newWidth, float newHeight);
// An angle typed by the user brought into 0..360 (0 and 360 stay).
float NormalizedRotation(float angle);
// The class list with the "ztohideoffline" token added or removed.
QString WithHideOffline(const QString& classes, bool hide);

// Alignment tags: 1 top, 2 left, 3 right, 4 bottom, 5 horizontal centres,
// 6 vertical centres, 7 horizontal and 8 vertical sequence, 10 and 11 the
// sequences spaced equally. One uMove step; the first object stays.
void AlignSelection(TfrmVIEW& view, int tag);
// Moves the selection's centre onto the centre of its parent (one uMove step).
void CenterSelection(TfrmVIEW& view);
// Tags 9 fill the slide, 0 keep inside it, 1..4 its top, left, right, bottom edge.
void FitSelection(TfrmVIEW& view, int tag);
// Fits the canvas and the first slide to their objects.
void AutosizeCanvas(TfrmVIEW& view);
// Gives the canvas and the first slide the size of r, moving the slide's
// objects by minus r's top-left; one uCanvasSized step.
void ResizeCanvasToRect(TfrmVIEW& view, const QRectF& r);
// The factor from an object's own units to its slide's: its total scale
// over the slide's (for a slide, the slide that holds its parent); 1
// without such a slide. Sizes are shown and typed in slide units.
float ScaleToSlide(TKRVObject& object);
// Renames the element and every link and trigger that names it, as one
// uNameChanged step; the name must have passed CheckElementId. False (and
// nothing changed) when the canvas refuses the name.
bool RenameElement(TfrmVIEW& view, TKRVObject& object, const QString& newName);
// Applies what the position dialog returned; false (applying nothing) when
// the new name is refused, Message then says why.
bool ApplyPositionResult(TfrmVIEW& view, const TPositionResult& result, QString& message);
// Every direct document object of the current slide (the first in
// whole-canvas mode) becomes the selection.
void SelectAllOfSlide(TfrmVIEW& view);

class TMainCommands : public QObject {
    Q_OBJECT
public:
    explicit TMainCommands(TfrmMAIN& window);
    ~TMainCommands() override;

    // Whether this class (or the services behind it) runs the named command.
    bool Offers(const char* name) const { return offered_.contains(QString::fromLatin1(name)); }

    // Connects a new view's notifications, keys and gestures.
    void WireView(TfrmVIEW* view);
    // The keys of a view (its OnGlobalKeyDown), or of the window without one.
    void ViewKeyDown(TfrmVIEW* view, int& key, QString& keyChar, TShiftState shift);

    void UndoRedo(int direction);
    void ZoomTo(int tag);
    void ZoomSliderChanged(int value);
    // One pinch step: the change of the gesture's distance at a point of the view.
    void PinchStep(TfrmVIEW* view, double change, QPointF viewPoint);
    void PositionSize(bool nameChangeOnly);

    // Format painter: the button (or its Escape shortcut) and the end of the
    // double-click time.
    void FormatPainterClick();
    void FormatPainterTimer();
    // Ends a waiting or running painter (Escape).
    void EndFormatPainter();
    int FormatPainterClicks() const { return painterClicks_; }
    bool FormatPainterPending() const { return painterTimer_.isActive(); }

    // Animation mode and the preview curtain.
    void ToggleAnimationMode();
    void LeaveAnimationMode();
    void PrepareAnimating();
    void AnimationProgress(int elapsedMs);
    void AnimationFinished();
    void StopAnimating();
    QWidget* AnimationCurtain() const { return curtain_; }
    QProgressBar* AnimationProgressBar() const { return progress_; }

    // Notifications handed on by the control state; the picture editor's
    // menu (29) restacks its effect regions, the text editor's (30) is the
    // Edit menu, whose commands go to the open editor.
    void ContextMenuRequest(TfrmVIEW* view, QPoint data);
    void EditorContextMenu(TfrmVIEW* view, int action, QPoint data);
    // The find window: opened (or raised) on the current view, rebuilt
    // with the current view after the commands that change the elements,
    // and closed.
    void ShowFind();
    void RefreshFind();
    void CloseFind();

    // --- object insertion (MainCommandsInsert.cpp) ---
    // The insert commands by tag: 0 favourites and 1 shapes of the gallery,
    // 4 a picture file, 5 a text box, 6 a table, 7 curved text, 9 the text
    // menu, 10..13 web frames, 99 the more menu, -1 leaves insert mode.
    void InsertClick(int tag);
    QMenu* InsertTextMenu() const { return popInsertText_; }
    QMenu* InsertMoreMenu() const { return popInsertMore_; }
    // --- end of object insertion ---

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // --- sharing (MainCommandsShare.cpp) ---
    void ConnectShareCommands();
    // --- end of sharing ---
    void Connect(const char* name, std::function<void(int tag)> handler);
    // --- picture commands (PictureInsertionCommands.cpp) ---------------------------
    // The toolbar's Picture item, Replace Picture from File and Resize Picture.
    void ConnectPictureCommands();
    // --- end of picture commands ----------------------------------------------------
    TfrmVIEW* View() const;
    TKRVSelection* Selection() const;
    bool ExecuteIfEnabled(const char* name);
    void Refresh(int scope);
    void DeleteCommand();
    void SelectAllCommand();
    void RestackCommand(int tag);
    void FlipCommand(int tag);
    void CombineCommand(int tag);
    void PreferencesCommand();
    void InsertCopyAt(TfrmVIEW* view, TKRVObject* source, QPoint data);

    // --- clipboard (Clipboard*.cpp, MainCommandsClipboard.cpp) ---
public:
    TClipboardCommands& Clipboard() const { return *clipboard_; }
    // Paste as New Image follows what the clipboard holds.
    void UpdatePasteNew();

private:
    void ConnectClipboard();
    std::unique_ptr<TClipboardCommands> clipboard_;
    // --- end of clipboard ---
    // --- object insertion (MainCommandsInsert.cpp) ---
    void ConnectInsertCommands();
    void PopUpInsertMenu(QMenu* menu, const char* button);
    QMenu* popInsertText_ = nullptr;
    QMenu* popInsertMore_ = nullptr;
    // --- end of object insertion ---

    TfrmMAIN& window_;
    QSet<QString> offered_;
    QTimer painterTimer_;
    int painterClicks_ = 0;
    QWidget* curtain_ = nullptr;
    QProgressBar* progress_ = nullptr;
    double lastPinchDistance_ = 0;
};
