/*
 * Brings the main window's actions, panes, zoom controls and status text in line with the current
 * view. UpdateControls is the main path: it reads the view into a small record, enables actions
 * from it, and for scope 1 also refreshes the selection's actions and the format pane. ViewAction
 * takes a view's notifications and hands each to the commands, the panes or the insertion code.
 * Changes made to checkable actions and the zoom slider run inside a TUpdatingControls scope. The
 * status label places itself over its parent by watching that parent's events.
 */
#include "shell/ControlState.h"

#include "shell/MainActions.h"
#include "shell/MainCommands.h"
#include "shell/MainToolbar.h"
#include "shell/MainWindow.h"
#include "shell/ObjectInsertion.h"
#include "shell/ShellServices.h"
#include "shell/ToolsPane.h"
#include "shell/Userdata.h"

#include "editing/KRVSelection.h"
#include "editing/View.h"
#include "files/XmlHelpers.h"
#include "model/KRVCanvas.h"
#include "model/KRVImage.h"
#include "model/KRVSpotlight.h"
#include "model/KRVWebFrame.h"
#include "platform/ResourceStrings.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <cmath>

namespace {

// The view's zoom limits at the ends of the slider.
constexpr double kMaxZoom = 10;
constexpr double kMinZoom = 0.02;

QString Text(const char* text) { return QCoreApplication::translate("TfrmMAIN", text); }

// Null without a view, and also when the selector is not a TKRVSelection. Callers must expect null
// even if a view exists.
const TKRVSelection* FullSelection(const TfrmVIEW* view)
{
    return view ? dynamic_cast<const TKRVSelection*>(view->Selector()) : nullptr;
}

} // namespace

// ------------------------------------------------------------ pure parts

TControlInputs ReadControlInputs(const TfrmVIEW* view, const QString& favoritesFile)
{
    TControlInputs in;
    if (!view)
        return in;
    in.hasView = true;
    const TViewSelection* selection = view->Selector();
    in.count = selection->ObjectCount();
    const TKRVSelection* full = FullSelection(view);
    // A full selection must also have selected objects; for another kind of selector the count
    // alone decides.
    in.hasSel = in.count > 0 && (!full || !full->SelectedObjects().empty());
    in.hasFrame = view->FrameIndex() >= 0;
    in.locked = selection->SelectionLocked();
    // The empty check matters: without it, a view with an empty file name would match a missing
    // favourites path and count as the favourites document.
    in.isFavoritesDoc = !favoritesFile.isEmpty() && view->Filename().compare(favoritesFile, Qt::CaseSensitive) == 0;
    return in;
}

// Several objects give just their count, none gives an empty text, and a single one gives title,
// position, size and rotation. Pictures add their bitmap size and spotlights their spotlight size,
// so both types are tested before the general text.
QString SelectionStatusText(const TViewSelection& selection)
{
    const int count = selection.ObjectCount();
    if (count > 1)
        return ResStr("crMultiSelection").arg(count);
    if (count != 1)
        return QString();
    const TKRVObject* o = selection.Objects().front();
    const QString title = o->FrameTitle();
    const QString rotation = FormatDecimal(1, o->RotationAngle());
    const QPointF p = o->Position();
    if (const auto* picture = dynamic_cast<const TKRVImage*>(o)) {
        // Picture geometry is rounded to whole numbers before formatting. With the default
        // rounding mode nearbyint takes halves to the even number, so 12.5 becomes 12.
        auto whole = [](double v) { return FormatPixels(1, float(std::nearbyint(v))); };
        return ResStr("crSingleSelectionImage")
            .arg(title, whole(p.x()), whole(p.y()), whole(o->Width()), whole(o->Height()))
            .arg(picture->Bitmap().Width())
            .arg(picture->Bitmap().Height())
            .arg(rotation);
    }
    const QString x = FormatPixels(1, float(p.x())), y = FormatPixels(1, float(p.y()));
    const QString w = FormatPixels(1, o->Width()), h = FormatPixels(1, o->Height());
    if (const auto* spotlight = dynamic_cast<const TKRVSpotlight*>(o))
        return ResStr("crSingleSelectionSpotlight")
            .arg(title, x, y, w, h, rotation)
            .arg(qint64(std::nearbyint(spotlight->SpotlightSize().x())))
            .arg(qint64(std::nearbyint(spotlight->SpotlightSize().y())));
    return ResStr("crSingleSelection").arg(title, x, y, w, h, rotation);
}

// Maps the slider in two straight pieces that meet at 100 %. Position 50 gives 1 + 50 * 9 / 100 =
// 5.5, and -50 gives 1 - 50 * 0.98 / 100 = 0.51; the ends at 100 and -100 give 10 and 0.02.
double ZoomFromSlider(double position)
{
    if (std::nearbyint(position) == 0)
        return 1;
    if (position > 0)
        return 1 + position * (kMaxZoom - 1) / 100;
    return 1 + position * (1 - kMinZoom) / 100;
}

// The inverse of ZoomFromSlider: 5.5 gives 4.5 / 0.09 = 50, and 0.51 gives 0.49 / -0.0098 = -50. A
// zoom that reads as 100 %, such as 1.004, goes to the exact middle. Change both functions
// together.
double SliderFromZoom(double zoom)
{
    if (std::nearbyint(zoom * 100) == 100)
        return 0;
    if (zoom > 1)
        return (zoom - 1) / ((kMaxZoom - 1) / 100);
    return (1 - zoom) / ((1 - kMinZoom) / -100);
}

QString ZoomButtonText(double zoom)
{
    // A zoom of 1.5 reads 150% and then a space and an arrow. UpdateZoomControls cuts exactly
    // these two last characters for its tooltip, so the ending must keep its length.
    return QString::asprintf("%d%%", int(std::nearbyint(zoom * 100))) + QStringLiteral(" \u25BC");
}

// ------------------------------------------------------------ status label

TStatusLabel::TStatusLabel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("lbStatus"));
    // The label covers part of the tab area, so clicks have to pass through to what lies below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    setWindowOpacity(0.8);
    // The label is placed by hand and follows its parent's size through this filter. The parent
    // must not be null.
    parent->installEventFilter(this);
    Place();
}

void TStatusLabel::SetText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    // Place also raises the label, so a new text shows above widgets that were added or raised
    // since.
    Place();
    update();
}

void TStatusLabel::SetDark(bool dark)
{
    if (dark == dark_)
        return;
    dark_ = dark;
    update();
}

QRect TStatusLabel::BackingRect() const
{
    if (text_.isEmpty())
        return QRect();
    const QFontMetrics metrics(font());
    // Four pixels of margin on each side: a text 100 wide gets a backing of 108, cut at the
    // label's own width.
    return QRect(0, 0, std::min(width(), metrics.horizontalAdvance(text_) + 8), height());
}

void TStatusLabel::paintEvent(QPaintEvent*)
{
    if (text_.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath backing;
    backing.addRoundedRect(QRectF(BackingRect()), 3, 3);
    // Only the backing is half transparent; the opacity goes back to 1 before the text is drawn.
    painter.setOpacity(0.5);
    painter.fillPath(backing, dark_ ? Qt::black : Qt::white);
    painter.setOpacity(1);
    painter.setPen(dark_ ? Qt::white : Qt::black);
    painter.drawText(BackingRect().adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, text_);
}

bool TStatusLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        Place();
    // The base class does not consume the event, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void TStatusLabel::Place()
{
    // Over the bottom-left corner of the tab area, above a horizontal scroll bar.
    QWidget* area = parentWidget();
    const int h = QFontMetrics(font()).height() + 2;
    const int bottomMargin = 20;
    // With an area 600 high and a label height of 17, the top is 600 - 17 - 20 = 563. The limits
    // keep the position and width from going negative in a tiny area.
    setGeometry(4, std::max(0, area->height() - h - bottomMargin), std::max(0, area->width() - 8), h);
    raise();
}

// ------------------------------------------------------------ the refresh

TControlState::TControlState(TfrmMAIN& window) : window_(window)
{
    // The tab widget is the label's parent and deletes it along with its other children.
    status_ = new TStatusLabel(window.ToolsPane()->Tabs());
}

void TControlState::SetUpdatingControls(bool on)
{
    // A counter rather than a flag, so brackets can nest: the state ends with the outermost one.
    // Extra calls with false stop at 0.
    updatingCounter_ = on ? updatingCounter_ + 1 : std::max(0, updatingCounter_ - 1);
}

void TControlState::SetEnabled(const char* name, bool enabled)
{
    // A name without an action is skipped.
    if (QAction* action = window_.Actions()[name])
        action->setEnabled(enabled);
}

// Scope 1 is the full refresh; scope 2 limits itself to the actions that don't depend on the
// selection, the text format controls and the status text. Other values leave the text format out
// as well. fromSelection is not read, it just tells whether a selection caused the call.
void TControlState::UpdateControls(int scope, const TViewSelection* fromSelection)
{
    TfrmVIEW* view = window_.CurrentView();
    InsertGallery* gallery = window_.Services().gallery.get();
    // Without a gallery the favourites path is empty, and then no document counts as the
    // favourites.
    const TControlInputs in = ReadControlInputs(view, gallery ? gallery->FavFile() : QString());
    {
        // The inner block ends the updating state before the panes are refreshed.
        TUpdatingControls updating(*this);
        EnableAlways(in, view);
        if (scope == 1)
            EnableForSelection(in, view);
    }
    if ((scope == 1 || scope == 2) && fromSelection)
        UpdateTextFormatControls();
    if (scope == 1)
        UpdateFormatPanels();
    status_->SetDark(window_.Settings().CurrentThemeDarkmode());
    status_->SetText(in.hasView ? SelectionStatusText(*view->Selector()) : QString());
}

// Sets the actions that are refreshed for every scope. The view may be null, so each use of it
// stands behind in.hasView.
void TControlState::EnableAlways(const TControlInputs& in, const TfrmVIEW* view)
{
    const TMainActions& a = window_.Actions();
    InsertGallery* gallery = window_.Services().gallery.get(); // object insertion
    TMainCommands& commands = window_.Commands();
    SetEnabled("actUndo", in.hasView && view->CanUndo());
    SetEnabled("actRedo", in.hasView && view->CanRedo());
    // An untitled document can be saved even without changes.
    SetEnabled("actSave", in.hasView && (view->AnyChanges() || view->Filename() == window_.UntitledFileName()));
    SetEnabled("actSaveAs", in.hasView);
    SetEnabled("actAutosize", in.hasView);
    const bool painting = in.hasView && view->Selector()->IsFormatPainting(false);
    // While painting, the action stays enabled whatever is selected. Otherwise it needs exactly
    // one object that can serve as the source; the count is tested first because front() needs an
    // element.
    SetEnabled("actFormatPainter", in.hasView
                                       && (painting || (in.count == 1 && view->Selector()->Objects().front()->CanCopyFrom())));
    // A painter that is still pending is highlighted as well, although the view is not painting
    // yet.
    HighlightFormatPainter(painting || commands.FormatPainterPending());
    for (const char* name : {"actZoom100", "actZoomFit", "actZoomIn", "actZoomOut"})
        SetEnabled(name, in.hasView);
    for (const char* name : {"popZoom400", "MenuItem3", "popZoom100", "popZoom50", "popZoom33", "popZoomFit"})
        SetEnabled(name, in.hasView);
    window_.ToolsPane()->ZoomButton()->setEnabled(in.hasView);
    window_.ToolsPane()->ZoomSlider()->setEnabled(in.hasView);
    // Without a view the zoom button and slider go back to 100 %.
    if (!in.hasView)
        UpdateZoomControls(nullptr);
    SetEnabled("actAnimate", in.hasView);
    // Preferences need no document.
    SetEnabled("mnuFilePreferences", commands.Offers("mnuFilePreferences"));
    // --- object insertion: each insert item once its command is connected
    // (the gallery's need the gallery, the more menu the web-frame dialog) ---
    for (const char* name : {"btnSelect", "btnInsertShape", "btnInsertText", "btnInsertImage", "btnInsertMore"})
        SetEnabled(name, in.hasView && commands.Offers(name));
    SetEnabled("btnInsertFav", in.hasView && commands.Offers("btnInsertFav") && !in.isFavoritesDoc);
    SetEnabled("btnShare", in.hasView && commands.Offers("btnShare"));
    // This one needs no open view, but at least one favourite, and it is off inside the favourites
    // document itself.
    if (QAction* manage = a["mnuFileManageFavorites"])
        manage->setEnabled(commands.Offers("mnuFileManageFavorites") && gallery && gallery->FavCount() >= 1
                           && !in.isFavoritesDoc);
    // --- end of object insertion ---
}

void TControlState::EnableForSelection(const TControlInputs& in, const TfrmVIEW* view)
{
    const TMainActions& a = window_.Actions();
    TMainCommands& commands = window_.Commands();
    const TKRVSelection* full = FullSelection(view);
    // Enables an action if its condition holds and the commands offer it. Actions set with plain
    // SetEnabled depend on their condition alone.
    auto offered = [&](const char* name, bool enabled) { SetEnabled(name, enabled && commands.Offers(name)); };

    offered("actPaste", in.hasView);
    // A frame is enough for these: with a frame index of 0 or more they stay on even if nothing is
    // selected.
    for (const char* name : {"actCopy", "actCopyImage", "actCut"})
        offered(name, in.hasView && (in.hasSel || in.hasFrame));
    SetEnabled("actSelectDelete", in.hasView && (in.hasSel || in.hasFrame));
    SetEnabled("actSelectAll", in.hasView && !view->CNV()->Controls().empty());
    offered("actFind", in.hasView);
    offered("actPositionSize", in.hasSel && !in.locked);
    SetEnabled("actCenterObjects", in.hasSel && !in.locked);
    offered("actAddToFavorites", in.hasSel && !in.isFavoritesDoc);
    offered("actSetAsDefault", in.hasSel && !in.isFavoritesDoc);
    for (const char* name : {"actFormatTextBold", "actFormatTextItalic", "actFormatTextUnderline"})
        offered(name, in.hasSel);
    SetEnabled("actClose", in.hasView);
    // Without a full selection, grouping, combining and changing the order are all off.
    SetEnabled("actGroupObjects", full && full->CanGroup());
    SetEnabled("actUngroupObjects", full && full->CanUngroup());
    if (QMenu* arrange = a.Menu(QStringLiteral("mnuEditArrange")))
        arrange->setEnabled(in.hasSel);
    if (QMenu* fit = a.Menu(QStringLiteral("mnuEditArrangeFit")))
        fit->setEnabled(in.hasSel);
    const bool combine = full && full->CanCombineSelection();
    if (QMenu* menu = a.Menu(QStringLiteral("mnuEditCombine")))
        menu->setEnabled(combine);
    for (const char* name : {"mnuEditCombineIntersect", "mnuEditCombineDifference"})
        SetEnabled(name, combine);
    for (const char* name : {"actShapesCombineUnion", "actShapesCombineXOR"})
        SetEnabled(name, combine && full->SelectionAllSameClass());
    // A locked selection keeps its place in the order. The move to the very front shares its
    // condition with the single step forwards, and likewise for the back.
    const bool forwards = full && !in.locked && full->CanMoveForwards();
    const bool backwards = full && !in.locked && full->CanMoveBackwards();
    SetEnabled("actMoveObjectFront", forwards);
    SetEnabled("actMoveObjectForwards", forwards);
    SetEnabled("actMoveObjectBackwards", backwards);
    SetEnabled("actMoveObjectBack", backwards);
    // Aligning needs at least two unlocked objects.
    const bool align = in.hasView && !in.locked && in.count > 1;
    for (const char* name : {"actAlignTop", "actAlignLeft", "actAlignRight", "actAlignBottom", "actAlignCenterHorz",
                             "actAlignCenterVert", "actAlignSeqHorz", "actAlignSeqVert"})
        SetEnabled(name, align);
    if (QMenu* menu = a.Menu(QStringLiteral("mnuEditAlign")))
        menu->setEnabled(align);
    // These two need a third object: with two selected, the other align actions are on and these
    // stay off.
    SetEnabled("actAlignSeqHorzSpace", align && in.count > 2);
    SetEnabled("actAlignSeqVertSpace", align && in.count > 2);
    for (const char* name : {"mnuEditArrangeFitFillClient", "mnuEditArrangeFitMove", "mnuEditArrangeFitFillTop",
                             "mnuEditArrangeFitFillLeft", "mnuEditArrangeFitFillRight", "mnuEditArrangeFitFillBottom"})
        SetEnabled(name, in.hasSel);
    // Exactly one unlocked picture; the count comes first, so front() is not called on an empty
    // list.
    const bool onePicture = in.hasView && !in.locked && in.count == 1
        && dynamic_cast<const TKRVImage*>(view->Selector()->Objects().front());
    for (const char* name : {"actImageModFile", "actImageModClipboard", "actImageModSize"})
        offered(name, onePicture);
    if (QMenu* picture = a.Menu(QStringLiteral("mnuEditPicture")))
        picture->menuAction()->setVisible(onePicture);
    SetEnabled("actFlipHorz", in.hasSel && !in.locked);
    SetEnabled("actFlipVert", in.hasSel && !in.locked);
}

void TControlState::UpdateTextFormatControls()
{
    if (FormatPanes* panes = window_.Services().panes.get())
        panes->Refresh();
}

void TControlState::UpdateFormatPanels()
{
    // A view that is being closed must not be handed to the panes.
    if (window_.CurrentViewClosing())
        return;
    FormatPanes* panes = window_.Services().panes.get();
    TfrmVIEW* view = window_.CurrentView();
    QWidget* pane = window_.ToolsPane()->Pane();
    if (!view) {
        if (panes)
            panes->Show(TFormatPaneKind::None, nullptr);
        // The pane is hidden even if there are no format panes to clear.
        window_.ToolsPane()->SetPaneShown(false);
        return;
    }
    // isHidden looks at the pane's own state, so a pane that is invisible just because its window
    // is not shown does not count as hidden.
    if (pane->isHidden())
        window_.ToolsPane()->SetPaneShown(true);
    if (!panes)
        return;
    const TViewSelection* selection = view->Selector();
    const bool editing = selection->IsEditing();
    const bool animate = window_.Actions()["actAnimate"]->isChecked();
    // An empty selection shows the slide pane. With animation on, the animation pane takes over
    // unless a selected object is being edited: editing a picture still shows the picture pane,
    // while a picture that is merely selected gives way to the animation pane.
    TFormatPaneKind kind = TFormatPaneKind::Slide;
    if (animate && (selection->IsEmpty() || !editing))
        kind = TFormatPaneKind::Animation;
    else if (!selection->IsEmpty())
        kind = editing && dynamic_cast<const TKRVImage*>(selection->Objects().front()) ? TFormatPaneKind::Picture
                                                                                      : TFormatPaneKind::Object;
    panes->Show(kind, view);
}

void TControlState::UpdateZoomControls(const TfrmVIEW* sender)
{
    // The zoom is shown relative to 96 dpi: a view zoom of 2 on a 192 dpi screen reads 100 %. A
    // null sender, or one that is not the current view, shows 100 % too.
    const double zoom = sender && sender == window_.CurrentView()
        ? double(sender->GetZoom()) * 96 / sender->ScreenDPI()
        : 1.0;
    QToolButton* button = window_.ToolsPane()->ZoomButton();
    button->setToolTip(Text(QT_TRANSLATE_NOOP("TfrmMAIN", "Zoom ")) + ZoomButtonText(zoom).chopped(2));
    button->setText(ZoomButtonText(zoom));
    TUpdatingControls updating(*this);
    // The slider takes whole steps: a zoom of 2 is 1 / 0.09 = 11.1 and goes to 11, while the
    // button still says 200%. Moving the slider raises its signal, hence the updating scope around
    // it.
    window_.ToolsPane()->ZoomSlider()->setValue(int(std::nearbyint(SliderFromZoom(zoom))));
}

// Records the state in the caller's member and brings the action's check mark in line. The action
// must exist, as it is used without a null test. An unchanged mark is left alone, and a changed
// one is set inside an updating scope because setChecked raises signals.
void TControlState::Highlight(const char* item, bool& state, bool on)
{
    state = on;
    QAction* action = window_.Actions()[item];
    if (action->isChecked() != on) {
        TUpdatingControls updating(*this);
        action->setChecked(on);
    }
}

void TControlState::HighlightFormatPainter(bool on)
{
    Highlight("actFormatPainter", painterHighlighted_, on);
    // Escape ends the painter while it is on, however it was started or ended
    // (the view ends it after one use or when its source is deleted).
    QAction* action = window_.Actions()["actFormatPainter"];
    // An empty sequence takes the shortcut away, which leaves Escape free for other uses while the
    // painter is off.
    const QKeySequence shortcut = on ? QKeySequence(Qt::Key_Escape) : QKeySequence();
    if (action->shortcut() != shortcut)
        action->setShortcut(shortcut);
}

void TControlState::HighlightAnimation(bool on) { Highlight("actAnimate", animationHighlighted_, on); }

// ------------------------------------------------------------ notifications

void TControlState::ViewAction(TfrmVIEW* view, int action, QPoint data)
{
    // What data means depends on the action: for the menus it is passed on as it came, and for the
    // animation progress its x holds the number.
    TMainCommands& commands = window_.Commands();
    switch (action) {
    case saContextMenu:
        commands.ContextMenuRequest(view, data);
        break;
    // Starting or ending an edit changes which pane fits, since UpdateFormatPanels chooses by
    // IsEditing.
    case saEditStarted:
    case saEditEnded:
        UpdateFormatPanels();
        break;
    case saObjectsChanged:
        commands.RefreshFind();
        break;
    case saBackgroundRestored:
        if (view)
            view->UpdateBackground();
        break;
    case saTextFormatChanged:
        UpdateTextFormatControls();
        break;
    case saAnimationFinished:
        commands.AnimationFinished();
        break;
    // --- object insertion: a web frame is edited in its dialog ---
    case saNoEditor:
        // The dialog opens if the web frame is the one selected object; other types and multiple
        // selections are ignored.
        if (view && view->Selector()->ObjectCount() == 1)
            if (auto* frame = dynamic_cast<TKRVWebFrame*>(view->Selector()->Objects().front()))
                window_.Insertion().EditWebFrame(frame);
        break;
    // --- end of object insertion ---
    // --- picture insertion: a picture without pixels asks for its file ---
    case saPictureEmpty:
        window_.InsertPictureFromFile(true, true);
        break;
    // --- end of picture insertion ---
    case saPictureEditorChanged:
        // The pane shown stays the same, so a refresh of its contents is enough and no new pane is
        // chosen.
        if (FormatPanes* panes = window_.Services().panes.get())
            panes->Refresh();
        break;
    case saPictureEditorMenu:
    case saTextEditorMenu:
        commands.EditorContextMenu(view, action, data);
        break;
    case saAnimationStarting:
        commands.PrepareAnimating();
        break;
    case saAnimationProgress:
        commands.AnimationProgress(data.x());
        break;
    default:
        break;
    }
}
