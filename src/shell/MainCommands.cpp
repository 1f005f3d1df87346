// Connecting the commands, and the commands on the selection: undo and redo,
// delete, select all, stacking, flipping, grouping, combining, position and
// name, preferences, text formats, the keys the window handles itself and
// the context menu of a view.
#include "shell/MainCommands.h"

#include "shell/ControlState.h"
#include "shell/Helpers.h"
#include "shell/MainActions.h"
#include "shell/MainWindow.h"
#include "shell/ObjectInsertion.h"
#include "shell/ShellServices.h"
#include "shell/ToolsPane.h"
#include "shell/Userdata.h"

#include "editing/KRVCustomInplaceEditor.h"
#include "editing/KRVSelection.h"
#include "editing/SelectionKeys.h"
#include "editing/ShapeCombiner.h"
#include "editing/View.h"
#include "files/KRVReader.h"
#include "files/KRVWriter.h"
#include "model/KRVCanvas.h"
#include "model/KRVObject.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QNativeGestureEvent>
#include <QPinchGesture>
#include <QSlider>
#include <cmath>

namespace {

// Sends a command to the open in-place editor; false without one.
bool ToEditor(TKRVSelection* selection, TKRVEditorCommand command, intptr_t data = 0)
{
    // True means only that an open editor was given the command, not that the command changed
    // anything. Callers use it to stop before they touch the objects themselves.
    if (!selection || !selection->IsEditing() || !selection->Editor())
        return false;
    selection->Editor()->Command(command, data);
    return true;
}

} // namespace

TMainCommands::TMainCommands(TfrmMAIN& window) : QObject(&window), window_(window)
{
    // Single shot: the timer fires once, 300 ms after its latest start. While it runs, Escape in
    // ViewKeyDown already counts as ending the format painter.
    painterTimer_.setSingleShot(true);
    painterTimer_.setInterval(300);
    connect(&painterTimer_, &QTimer::timeout, this, [this] { FormatPainterTimer(); });

    // Undo and redo share a handler and differ by the tag from the command table, -1 and 1.
    Connect("actUndo", [this](int tag) { UndoRedo(tag); });
    Connect("actRedo", [this](int tag) { UndoRedo(tag); });
    Connect("actSelectDelete", [this](int) { DeleteCommand(); });
    Connect("actSelectAll", [this](int) { SelectAllCommand(); });
    for (const char* name : {"actMoveObjectFront", "actMoveObjectForwards", "actMoveObjectBackwards", "actMoveObjectBack"})
        Connect(name, [this](int tag) { RestackCommand(tag); });
    // Commands that take the current view, when there is one.
    auto onView = [this](void (*step)(TfrmVIEW&, int)) {
        // Only the function pointer is captured; the view is looked up when the command runs, so
        // it acts on the tab current at that time and does nothing without one.
        return [this, step](int tag) {
            if (TfrmVIEW* view = View())
                step(*view, tag);
        };
    };
    for (const char* name : {"mnuEditArrangeFitFillClient", "mnuEditArrangeFitMove", "mnuEditArrangeFitFillTop",
                             "mnuEditArrangeFitFillLeft", "mnuEditArrangeFitFillRight", "mnuEditArrangeFitFillBottom"})
        Connect(name, onView(FitSelection));
    Connect("actCenterObjects", onView([](TfrmVIEW& view, int) { CenterSelection(view); }));
    for (const char* name : {"actAlignTop", "actAlignLeft", "actAlignRight", "actAlignBottom", "actAlignCenterHorz",
                             "actAlignCenterVert", "actAlignSeqHorz", "actAlignSeqVert", "actAlignSeqHorzSpace",
                             "actAlignSeqVertSpace"})
        Connect(name, onView(AlignSelection));
    Connect("actAutosize", onView([](TfrmVIEW& view, int) { AutosizeCanvas(view); }));
    // Where the dialog is not offered, the command is not connected here and its name does not
    // enter offered_ through this call.
    if (window_.Services().Offers(TShellDialog::Position))
        Connect("actPositionSize", [this](int) { PositionSize(false); });
    // The find window follows the tabs and closes with the last view.
    if (window_.Services().Offers(TShellDialog::Find)) {
        Connect("actFind", [this](int) { ShowFind(); });
        // The list of views has already changed when this runs, so an empty list means that the
        // last view has gone.
        connect(&window_, &TfrmMAIN::viewListChanged, this, [this] {
            if (window_.Views().empty())
                CloseFind();
            else
                RefreshFind();
        });
    }
    Connect("actGroupObjects", [this](int) {
        if (TKRVSelection* s = Selection())
            s->GroupSelection();
        RefreshFind();
    });
    Connect("actUngroupObjects", [this](int) {
        // CanUngroup guards the call, since the command may be triggered with a selection that
        // holds nothing to ungroup.
        if (TKRVSelection* s = Selection(); s && s->CanUngroup())
            s->UngroupSelection(false);
        RefreshFind();
    });
    Connect("actFlipHorz", [this](int tag) { FlipCommand(tag); });
    Connect("actFlipVert", [this](int tag) { FlipCommand(tag); });
    for (const char* name :
         {"mnuEditCombineIntersect", "actShapesCombineUnion", "mnuEditCombineDifference", "actShapesCombineXOR"})
        Connect(name, [this](int tag) { CombineCommand(tag); });
    // One handler serves the menu and the zoom button, told apart by tag alone: actZoom100 and
    // popZoom100 both pass 100, actZoomFit and popZoomFit both pass 0, and actZoomIn and
    // actZoomOut pass 1 and -1.
    for (const char* name : {"actZoomIn", "actZoomOut", "actZoom100", "actZoomFit", "popZoom400", "MenuItem3",
                             "popZoom100", "popZoom50", "popZoom33", "popZoomFit"})
        Connect(name, [this](int tag) { ZoomTo(tag); });
    connect(window_.ToolsPane()->ZoomSlider(), &QSlider::valueChanged, this, [this](int v) { ZoomSliderChanged(v); });
    if (window_.Services().panes)
        for (const char* name : {"actFormatTextBold", "actFormatTextItalic", "actFormatTextUnderline"})
            Connect(name, [this](int tag) {
                // The panes are fetched again at each click instead of being captured, so the
                // handler holds no pointer that could outlive them.
                if (FormatPanes* panes = window_.Services().panes.get())
                    panes->ToggleTextFormat(tag);
            });
    Connect("actFormatPainter", [this](int) { FormatPainterClick(); });
    Connect("actAnimate", [this](int) { ToggleAnimationMode(); });
    if (window_.Services().Offers(TShellDialog::Preferences))
        Connect("mnuFilePreferences", [this](int) { PreferencesCommand(); });
    ConnectShareCommands(); // the share command (MainCommandsShare.cpp)
    ConnectPictureCommands(); // the picture commands (PictureInsertionCommands.cpp)
    // Insert commands, favourites and default styles (MainCommandsInsert.cpp).
    ConnectInsertCommands();

    // Opening a menu ends a preview (help itself closes the find window).
    for (const char* name : {"mnuFile", "mnuEdit", "mnuView", "mnuHelp"})
        if (QMenu* menu = window_.Actions().Menu(QString::fromLatin1(name)))
            connect(menu, &QMenu::aboutToShow, this, [this] { StopAnimating(); });
    connect(window_.Actions().ViewContextMenu(), &QMenu::aboutToShow, this, [this] { StopAnimating(); });
    // The zoom button's menu ticks "Fit" while the view fits its slide by itself.
    connect(window_.Actions().ZoomMenu(), &QMenu::aboutToShow, this, [this] {
        // The tick needs an enabled command and a current view that zooms by itself. setChecked
        // does not emit triggered, so showing the state does not run the zoom handler.
        QAction* fit = window_.Actions()["actZoomFit"];
        TUpdatingControls updating(window_.Controls());
        fit->setChecked(fit->isEnabled() && View() && View()->AutoZoom());
    });
    // Lets eventFilter see key presses that arrive at the window itself; views get the same filter
    // in WireView.
    window_.installEventFilter(this);
    // Copy, cut, paste and their neighbours (MainCommandsClipboard.cpp).
    ConnectClipboard();
}

TMainCommands::~TMainCommands() = default;

// Ties a command to its handler: a trigger reads the tag from the action's data, runs the handler
// and then refreshes the controls, even if the handler found nothing to do. Handlers therefore
// need no Refresh(1) of their own.
void TMainCommands::Connect(const char* name, std::function<void(int tag)> handler)
{
    // An unknown name is ignored without a message, so a misspelt one shows up only as a command
    // that does nothing.
    QAction* action = window_.Actions()[name];
    if (!action)
        return;
    offered_.insert(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, [this, action, handler] {
        // A trigger that arrives while the controls are being updated is dropped, because it
        // reflects the program setting a state and not a user's choice.
        if (window_.IsUpdatingControls())
            return;
        handler(action->data().toInt());
        Refresh(1);
    });
}

TfrmVIEW* TMainCommands::View() const { return window_.CurrentView(); }

// Null both without a view and when the view's selector is not a TKRVSelection. A non-null result
// therefore also proves that View() is not null, which the commands below rely on.
TKRVSelection* TMainCommands::Selection() const
{
    TfrmVIEW* view = View();
    return view ? dynamic_cast<TKRVSelection*>(view->Selector()) : nullptr;
}

void TMainCommands::Refresh(int scope) { window_.UpdateControls(scope); }

// True says that the action was triggered, not that its handler changed anything. Going through
// the action keeps keys under the same enabled state as the menus.
bool TMainCommands::ExecuteIfEnabled(const char* name)
{
    QAction* action = window_.Actions()[name];
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

void TMainCommands::ShowFind()
{
    // View() may be null here, so the dialog service has to accept a call without a view.
    if (window_.Services().Offers(TShellDialog::Find))
        window_.Services().dialogs->ShowFind(&window_, window_.Settings(), window_.Services().Prompts(), View());
}

void TMainCommands::RefreshFind()
{
    if (window_.Services().Offers(TShellDialog::Find))
        window_.Services().dialogs->RefreshFind(View());
}

void TMainCommands::CloseFind()
{
    if (window_.Services().Offers(TShellDialog::Find))
        window_.Services().dialogs->CloseFind();
}

// ------------------------------------------------------------ views and keys

void TMainCommands::WireView(TfrmVIEW* view)
{
    // To be called once per view, as a second call would connect these lambdas again and handle
    // every signal twice. Selection signals from a view in the background are ignored, since the
    // controls show the current view.
    connect(view, &TfrmVIEW::selectionChanged, this, [this, view](int scope) {
        if (view == View())
            window_.UpdateControls(scope, view->Selector());
    });
    connect(view, &TfrmVIEW::selectionAction, this, [this, view](int action, QPoint data) {
        if (view == View())
            window_.Controls().ViewAction(view, action, data);
    });
    // Unlike the others, this signal is passed on for background views too, together with the view
    // it came from.
    connect(view, &TfrmVIEW::canvasZoomChanged, this, [this, view] { window_.Controls().UpdateZoomControls(view); });
    connect(view, &TfrmVIEW::undoStateChanged, this, [this, view] {
        if (view == View())
            window_.UpdateControls(0);
    });
    // key and keyChar are references, so ViewKeyDown can tell the view that a key is used up by
    // clearing them.
    view->OnGlobalKeyDown = [this](TfrmVIEW* sender, int& key, QString& keyChar, TShiftState shift) {
        ViewKeyDown(sender, key, keyChar, shift);
    };
    // Qt delivers pinch gestures only to widgets that grabbed them. Both the view and its inner
    // area grab and are filtered, because either may be the widget that receives the event.
    view->grabGesture(Qt::PinchGesture);
    view->installEventFilter(this);
    if (QWidget* area = view->ViewArea()) {
        area->grabGesture(Qt::PinchGesture);
        area->installEventFilter(this);
    }
}

// Handles a key for the current view and sets it to 0 once consumed. The help key is dealt with
// before the view is checked, so a null view, as eventFilter passes it, still gets help and ends a
// preview but reaches no selection command.
void TMainCommands::ViewKeyDown(TfrmVIEW* view, int& key, QString& keyChar, TShiftState shift)
{
    StopAnimating();
    // Help also on Ctrl+Shift+Minus, which arrives as the underscore.
    if ((key == Qt::Key_Minus || key == Qt::Key_Underscore) && (shift & ssCtrl) && (shift & ssShift)) {
        ExecuteIfEnabled("actHelp");
        key = 0;
        keyChar.clear();
        return;
    }
    if (!view || view != View())
        return;
    TViewSelection& selection = *view->Selector();
    // Only the modifier bits are kept, so the comparisons below mean exactly these keys:
    // Ctrl+Insert copies, while Ctrl+Shift+Insert matches neither branch.
    const TShiftState mods = shift & ssKeys;
    bool handled = false;
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // If the command is disabled this stays false, and the key is still offered to
        // HandleSelectionKey below.
        handled = ExecuteIfEnabled("actSelectDelete");
        break;
    case Qt::Key_Insert:
        if (mods == ssCtrl)
            handled = ExecuteIfEnabled("actCopy");
        else if (mods == ssShift)
            handled = ExecuteIfEnabled("actPaste");
        break;
    case Qt::Key_Escape:
        if (mods == 0) {
            // Escape ends one thing per press, in this order: the format painter, then an open
            // editor, then a move in progress. With a painter active during an edit, the first
            // press leaves the editor open.
            if (selection.IsFormatPainting(false) || painterTimer_.isActive()) {
                // The painter's shortcut, should the key reach the view.
                EndFormatPainter();
                handled = true;
            } else if (selection.IsEditing()) {
                selection.EndEdit(false);
                handled = true;
            } else if (auto* full = dynamic_cast<TKRVSelection*>(&selection); full && full->Moving()) {
                selection.ClearSelection(true);
                handled = true;
            }
        }
        break;
    case Qt::Key_F2:
        if (mods == 0 && !selection.IsEditing() && selection.CanEdit()) {
            selection.StartEdit(0, 0);
            handled = true;
        }
        break;
    default:
        break;
    }
    // Keys without a case above, and those whose case did not apply, get a second chance here.
    if (!handled)
        handled = HandleSelectionKey(selection, key, shift);
    if (handled) {
        key = 0;
        keyChar.clear();
    }
}

// ------------------------------------------------------------ selection commands

void TMainCommands::UndoRedo(int direction)
{
    TfrmVIEW* view = View();
    if (!view || direction == 0)
        return;
    TKRVSelection* selection = Selection();
    // An open editor takes the step first, so undo while editing does not also undo the view's
    // last change. The empty statement is deliberate: the other branches run only without an
    // editor.
    if (ToEditor(selection, direction < 0 ? TKRVEditorCommand::editUndo : TKRVEditorCommand::editRedo))
        ;
    else if (direction < 0)
        view->Undo();
    else
        view->Redo();
    window_.UpdateControls(0);
}

void TMainCommands::DeleteCommand()
{
    TKRVSelection* selection = Selection();
    // With an editor open the deletion belongs to its content, and the selected object itself must
    // stay.
    if (!selection || ToEditor(selection, TKRVEditorCommand::editDelete))
        return;
    if (!selection->IsEmpty()) {
        selection->DeleteSelection();
        RefreshFind();
    }
}

void TMainCommands::SelectAllCommand()
{
    TfrmVIEW* view = View();
    // Without a focused widget in the window nothing is selected.
    if (!view || !window_.focusWidget())
        return;
    if (ToEditor(Selection(), TKRVEditorCommand::editSelectAll))
        return;
    SelectAllOfSlide(*view);
}

void TMainCommands::RestackCommand(int tag)
{
    TfrmVIEW* view = View();
    TKRVSelection* selection = Selection();
    // The order matters: an open editor receives the tag before the lock is checked, so the lock
    // only stops restacking of the objects themselves.
    if (!selection || ToEditor(selection, TKRVEditorCommand::editMove, tag) || selection->SelectionLocked())
        return;
    // The sign gives the direction and a size of 2 the whole way: tag 2 calls MoveForwards(true),
    // 1 calls MoveForwards(false), and -2 calls MoveBackwards(true).
    if (tag < 0)
        selection->MoveBackwards(tag == -2);
    else
        selection->MoveForwards(tag == 2);
    view->SetAnyChanges(true);
    RefreshFind();
}

void TMainCommands::FlipCommand(int tag)
{
    TfrmVIEW* view = View();
    TKRVSelection* selection = Selection();
    if (!selection || selection->SelectionLocked())
        return;
    // Tag 1 passes (true, false) for horizontal and tag 2 passes (false, true) for vertical;
    // another tag would flip neither way.
    selection->FlipSelection(tag == 1, tag == 2);
    view->SetAnyChanges(true);
    RefreshFind();
}

void TMainCommands::CombineCommand(int tag)
{
    TfrmVIEW* view = View();
    TKRVSelection* selection = Selection();
    if (!selection || !selection->CanCombineSelection())
        return;
    // Declared after the check so that it exists only while there is work, and destroyed on
    // leaving the method.
    TBusyCursor busy;
    // The tag is cast directly, so the table's numbers must keep agreeing with TClipMode: 0 for
    // Intersect, 1 for Union, 2 for Difference and 3 for Exclusive Or.
    selection->CombineSelection(TClipMode(tag));
    view->SetAnyChanges(true);
    RefreshFind();
}

void TMainCommands::PositionSize(bool nameChangeOnly)
{
    TfrmVIEW* view = View();
    if (!view || view->Selector()->IsEmpty() || !window_.Services().Offers(TShellDialog::Position))
        return;
    const TPositionResult result = window_.Services().dialogs->RunPosition(&window_, view, nameChangeOnly);
    // Another view may have become current while the dialog was open; the result is then dropped
    // rather than applied to a view no longer shown. Only the pointers are compared, so the old
    // view is not touched.
    if (!result.accepted || View() != view)
        return;
    QString message;
    if (!ApplyPositionResult(*view, result, message))
        window_.Services().Prompts().Error(&window_, message);
    // Runs after a refused result as well, so the controls show the values that really apply.
    window_.UpdateControls(1);
}

void TMainCommands::PreferencesCommand()
{
    // The dialogs service is used without a check here; the constructor connects this command only
    // if it offers the preferences dialog.
    if (!window_.Services().dialogs->RunPreferences(&window_, window_.Settings()))
        return;
    const TUserdata& settings = window_.Settings();
    // The settings are pushed into every open view, as the views in the background would otherwise
    // keep the old ones.
    for (TfrmVIEW* view : window_.Views()) {
        view->SetSlippyCanvas(settings.SlippyCanvas());
        view->CNV()->SetSnapOptions(settings.SnapOptions());
        view->CNV()->SetSnapGridSize(settings.SnapGridSize());
    }
    window_.activateWindow();
}

// ------------------------------------------------------------ context menus

void TMainCommands::ContextMenuRequest(TfrmVIEW* view, QPoint data)
{
    if (!view)
        return;
    TViewSelection& selection = *view->Selector();
    // Asks for the keys held down right now; the modifiers of the last event handled could be out
    // of date.
    const bool shift = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
    // Shift replaces the menu by a copy only for exactly one selected object that is not a frame;
    // otherwise the menu opens as usual.
    if (shift && selection.ObjectCount() == 1 && !selection.Objects().front()->IsFrame()) {
        InsertCopyAt(view, selection.Objects().front(), data);
        return;
    }
    // The point is relative to the inner area when there is one, so the same widget has to convert
    // it to screen coordinates.
    QWidget* area = view->ViewArea() ? view->ViewArea() : view;
    window_.Actions().ViewContextMenu()->popup(area->mapToGlobal(data));
}

void TMainCommands::EditorContextMenu(TfrmVIEW* view, int action, QPoint data)
{
    if (!view)
        return;
    QWidget* area = view->ViewArea() ? view->ViewArea() : view;
    const QPoint at = area->mapToGlobal(data);
    if (action == saTextEditorMenu) {
        // The Edit menu's commands reach the open text editor.
        window_.Actions().ViewContextMenu()->popup(at);
        return;
    }
    // The picture editor's menu restacks its effect regions.
    auto* menu = new QMenu(&window_);
    menu->setObjectName(QStringLiteral("popViewImage"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    TKRVSelection* selection = Selection();
    const std::pair<const char*, int> items[] = {
        {QT_TRANSLATE_NOOP("TfrmMAIN", "Bring to Front"), 2},
        {QT_TRANSLATE_NOOP("TfrmMAIN", "Bring Forward"), 1},
        {QT_TRANSLATE_NOOP("TfrmMAIN", "Send Backwards"), -1},
        {QT_TRANSLATE_NOOP("TfrmMAIN", "Send to Back"), -2},
    };
    for (const auto& [text, tag] : items) {
        QAction* item = menu->addAction(QCoreApplication::translate("TfrmMAIN", text));
        item->setData(tag);
        // Decided once, when the menu is built: without an editor the items are shown but greyed
        // out.
        item->setEnabled(selection && selection->Editor()
                         && selection->Editor()->CanExecute(TKRVEditorCommand::editMove, tag));
        // The selection is fetched again at the click, so a change made while the menu was open
        // leads to no stale pointer. These items bypass Connect, so no Refresh(1) follows.
        connect(item, &QAction::triggered, this, [this, tag = tag] {
            ToEditor(Selection(), TKRVEditorCommand::editMove, tag);
        });
    }
    menu->popup(at);
}

void TMainCommands::InsertCopyAt(TfrmVIEW* view, TKRVObject* source, QPoint data)
{
    // --- object insertion: a copy of the object as a favourite, at once, at the point ---
    window_.Insertion().InsertShape(source, true, true, false, view->View()->LocalToAbsolute(QPointF(data)));
    // --- end of object insertion ---
}

// ------------------------------------------------------------ pinch

bool TMainCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto* e = static_cast<QNativeGestureEvent*>(event);
        TfrmVIEW* view = View();
        if (view && e->gestureType() == Qt::ZoomNativeGesture) {
            // Touchpad zoom: the value is the change since the last event.
            auto* widget = qobject_cast<QWidget*>(watched);
            // The event's position is relative to the widget that received it, while PinchStep is
            // given a point in the view's coordinates.
            const QPointF at = widget ? widget->mapTo(view, e->position()) : e->position();
            PinchStep(view, e->value(), at);
            return true;
        }
    } else if (event->type() == QEvent::Gesture) {
        auto* e = static_cast<QGestureEvent*>(event);
        auto* pinch = static_cast<QPinchGesture*>(e->gesture(Qt::PinchGesture));
        TfrmVIEW* view = View();
        if (pinch && view) {
            // The total factor counts from the start of the gesture, so a step is the difference
            // from the last value: factors 1.0, 1.1 and 1.25 give steps of 0.1 and 0.15.
            const double distance = pinch->totalScaleFactor();
            if (pinch->state() == Qt::GestureUpdated) {
                auto* widget = qobject_cast<QWidget*>(watched);
                // The pinch centre is in screen coordinates, so it goes through the widget first
                // and then to the view.
                const QPointF center = widget ? widget->mapFromGlobal(pinch->centerPoint()) : pinch->centerPoint();
                PinchStep(view, distance - lastPinchDistance_, widget ? widget->mapTo(view, center) : center);
            }
            // Stored in every state, not just on updates, so that the start of a new pinch
            // replaces the final value of the previous one and the first step does not jump.
            lastPinchDistance_ = distance;
            e->accept(pinch);
            return true;
        }
    } else if (watched == &window_ && event->type() == QEvent::KeyPress) {
        // Keys no view took: a preview stops, help stays reachable.
        auto* e = static_cast<QKeyEvent*>(event);
        // Local copies, because ViewKeyDown changes its arguments; a key of 0 afterwards means
        // that it was used and the event ends here.
        int key = e->key();
        QString text = e->text();
        ViewKeyDown(nullptr, key, text, ShiftStateFromQt(e->modifiers()));
        if (key == 0)
            return true;
    }
    return QObject::eventFilter(watched, event);
}
