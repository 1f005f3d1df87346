// The document tabs of the main window: the list of views in step with the
// tab widget, creating and wiring a view, closing tabs (one, or all of them
// when the program quits), the tab texts with the modified mark, the caption
// and the files dropped on the tab area.
#include "shell/MainWindow.h"

#include "shell/Appearance.h"
#include "shell/DocumentFiles.h"
#include "shell/OpenParam.h"
#include "shell/RecentFiles.h"
#include "shell/ShellServices.h"
#include "shell/ToolsPane.h"
#include "shell/Userdata.h"

#include "editing/View.h"
#include "editing/ViewSelection.h"
#include "model/KRVCanvas.h"
#include "platform/ResourceStrings.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <exception>

namespace {

// Watches another object's events through a function.
class TEventHook : public QObject {
public:
    TEventHook(QObject* parent, std::function<bool(QObject*, QEvent*)> hook) : QObject(parent), hook_(std::move(hook))
    {
    }

protected:
    // The function's answer is the filter's answer: true keeps the event from reaching the watched
    // object.
    bool eventFilter(QObject* watched, QEvent* event) override { return hook_(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> hook_;
};

QStringList LocalFiles(const QMimeData* data)
{
    QStringList files;
    // Null data gives an empty list, and addresses that are not local files are passed over.
    if (data)
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
    return files;
}

} // namespace

// ------------------------------------------------------------ set-up

void TfrmMAIN::SetUpDocumentTabs()
{
    QTabWidget* tabs = Tabs();
    // The tab texts: bold 13 pixels, the style's family and colour.
    QFont font = tabs->tabBar()->font();
    font.setPixelSize(13);
    font.setBold(true);
    tabs->tabBar()->setFont(font);
    // Without this the tab widget would get no drag events for the hook to see.
    tabs->setAcceptDrops(true);
    auto* dropHook = new TEventHook(this, [this](QObject* w, QEvent* e) { return DragFilesOver(w, e); });
    // TViewsRelease finds the hook by this name among the window's direct children, so name and
    // parent must stay as they are.
    dropHook->setObjectName(QStringLiteral("tabsDropHook"));
    tabs->installEventFilter(dropHook);
    connect(tabs, &QTabWidget::currentChanged, this, [this] { TabChanged(); });

    // The tab's context menu: close it, or close it without saving.
    tabs->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tabs->tabBar(), &QWidget::customContextMenuRequested, this, [this, tabs](const QPoint& pos) {
        const int index = tabs->tabBar()->tabAt(pos);
        TfrmVIEW* view = GetView(index);
        // A click beside the tabs gives index -1, for which GetView returns null.
        if (!view)
            return;
        QMenu popCloseView(this);
        popCloseView.setObjectName(QStringLiteral("popCloseView"));
        const QString closeKeys = Actions()["actClose"]->shortcut().toString(QKeySequence::NativeText);
        const QString quickKeys = Actions()["actCloseNoSave"]->shortcut().toString(QKeySequence::NativeText);
        // Qt shows what follows the tab character in the menu's shortcut column; the entry itself
        // gets no shortcut that could compete with the real action's.
        QAction* close = popCloseView.addAction(ResStr("crPictCloseView").arg(QFileInfo(view->Filename()).fileName())
                                                + QLatin1Char('\t') + closeKeys);
        close->setObjectName(QStringLiteral("mnuCloseView"));
        QAction* quick = popCloseView.addAction(ResStr("crPictCloseViewNoSave") + QLatin1Char('\t') + quickKeys);
        quick->setObjectName(QStringLiteral("mnuCloseViewNoSave"));
        QAction* chosen = popCloseView.exec(tabs->tabBar()->mapToGlobal(pos));
        // The menu ran its own event loop: the tab may have gone meanwhile.
        const int now = IndexOfView(view);
        if (!chosen || now < 0)
            return;
        if (chosen == quick)
            CloseViewNoSave(now);
        else
            CloseView(now);
        // Triggering the checked action unchecks it. This also happens when the user chose to
        // close but then cancelled the question.
        if (QAction* animate = Actions()["actAnimate"]; animate && animate->isChecked())
            animate->trigger();
    });

    recentFiles_ = std::make_unique<TRecentFiles>(*Actions().Menu(QStringLiteral("mnuFile")),
                                                  *Actions().Menu(QStringLiteral("mnuFileOpenRecent")),
                                                  *Actions()["mnuFileRecentClear"], settings_.MRU());
    recentFiles_->Build();
    connect(recentFiles_.get(), &TRecentFiles::openRequested, this, [this](const QString& path) {
        // A listed file may have been deleted or moved since it was opened, hence the test at the
        // time of the click.
        if (QFileInfo(path).isFile())
            OpenFile(path);
        else
            services_.Prompts().Error(this, ResStr("crFileNotFound").arg(path));
    });

    connect(this, &TfrmMAIN::openRequested, this, &TfrmMAIN::OpenParamFile);
    // CloseAllViews answers false as soon as one document refuses to close, and that answer goes
    // back to closeQuestion_.
    closeQuestion_.SetClosingStep([this] { return CloseAllViews(); });
    ConnectDocumentCommands();
}

void TfrmMAIN::ConnectDocumentCommands()
{
    const TMainActions& a = *actions_;
    // Enables a command and connects it in one step. The window is the connection's context, so
    // the handlers, which capture it, are dropped when it is destroyed.
    auto enable = [&](const char* name, auto handler) {
        QAction* action = a[name];
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, handler);
    };
    enable("actNew", [this] { NewDocument(); });
    enable("actOpen", [this] { OpenDialog(); });
    enable("actSave", [this] { SaveView(CurrentView(), false); });
    enable("actSaveAs", [this] { SaveView(CurrentView(), true); });
    enable("actClose", [this] {
        if (CurrentView())
            CloseView(Tabs()->currentIndex());
    });
    enable("actCloseNoSave", [this] {
        if (CurrentView())
            CloseViewNoSave(Tabs()->currentIndex());
    });
}

// Cuts the views' signals to the window and removes the drop hook before the widgets go. It reads
// viewList_ and searches the window's children, so both must still exist when it runs.
TfrmMAIN::TViewsRelease::~TViewsRelease()
{
    for (TfrmVIEW* view : window->viewList_)
        QObject::disconnect(view, nullptr, window, nullptr);
    // The tab widget hears events while the widgets go; the window is no
    // longer there to answer them.
    delete window->findChild<QObject*>(QStringLiteral("tabsDropHook"), Qt::FindDirectChildrenOnly);
}

// ------------------------------------------------------------ the view list

QTabWidget* TfrmMAIN::Tabs() const { return toolsPane_->Tabs(); }

// Takes a tab index, which works because viewList_ keeps the order of the tabs. An index outside
// the list, such as the -1 of an empty tab widget, gives null.
TfrmVIEW* TfrmMAIN::GetView(int index) const
{
    return index >= 0 && index < int(viewList_.size()) ? viewList_[size_t(index)] : nullptr;
}

TfrmVIEW* TfrmMAIN::CurrentView() const { return GetView(Tabs()->currentIndex()); }

// Compares addresses and never looks into the view, so it can be asked about one that may have
// gone during a modal loop; -1 then says that it is no longer listed.
int TfrmMAIN::IndexOfView(const TfrmVIEW* view) const
{
    for (size_t i = 0; i < viewList_.size(); ++i)
        if (viewList_[i] == view)
            return int(i);
    return -1;
}

QString TfrmMAIN::UntitledFileName() const
{
    QString name = ResStr("crUntitledFile");
    const QString ext = settings_.DefaultSaveExt();
    // The setting must bring its own dot, as it is appended unchanged: "A.x" with ".svg" becomes
    // "A.svg". An empty setting leaves the resource's name alone.
    if (!ext.isEmpty())
        name = QFileInfo(name).completeBaseName() + ext;
    return name;
}

bool TfrmMAIN::IsAcceptedFile(const QString& fileName) const { return HasDocumentExtension(fileName); }

// Makes a view with the user's settings and connects it to the window, but gives it neither a list
// entry nor a tab. The view is constructed without a parent; AddViewTab is the step that hands it
// to the tab widget.
TfrmVIEW* TfrmMAIN::CreateView(const QString& fileName, int width, int height, uint32_t backgroundColor)
{
    // A new document ends the animation mode.
    if (QAction* animate = Actions()["actAnimate"]; animate && animate->isChecked())
        animate->trigger();

    auto* view = new TfrmVIEW(width, height, 96);
    view->SetScreenDPI(96);
    view->SetFrameIndexFixed(true);
    view->SetCheckeredBackground(CheckerForLook(settings_.CurrentThemeDarkmode()));
    TKRVCanvas* canvas = view->CNV();
    canvas->SetBackgroundColor(backgroundColor);
    canvas->Config().MetaTitle.clear();
    canvas->Config().MetaDescription.clear();
    canvas->Config().AutosizeOnSave = settings_.CanvasAutosizeOnSave();
    canvas->SetSnapOptions(settings_.SnapOptions());
    canvas->SetSnapGridSize(settings_.SnapGridSize());
    view->SetSlippyCanvas(settings_.SlippyCanvas());
    view->SetMouseRotate(false);
    view->SetFilename(fileName);

    connect(view, &TfrmVIEW::activated, view, [view] { view->setFocus(); });
    // While a file is dragged over the view the name is merely tested; the drop then opens it
    // through the window, which may replace this very view.
    view->OnDragOverFile = [this](TfrmVIEW*, const QString& file) { return IsAcceptedFile(file); };
    view->OnDragDropFile = [this](TfrmVIEW*, const QString& file) { return OpenFile(file); };
    // Sent last, so listeners find the settings, file name and drop callbacks in place. The view
    // is not in viewList_ yet, and IndexOfView would give -1 for it.
    Q_EMIT viewCreated(view);
    return view;
}

void TfrmMAIN::AddViewTab(TfrmVIEW* view)
{
    // The list first: adding the first tab already reports a tab change.
    viewList_.push_back(view);
    QTabWidget* tabs = Tabs();
    // addTab appends just as push_back did, so the view has the same index in the list and in the
    // tab widget. The other methods rely on this match.
    const int index = tabs->addTab(view, QFileInfo(view->Filename()).fileName());
    tabs->setTabToolTip(index, view->Filename());
    tabs->setCurrentIndex(index);
    // The view takes its place in the tab area now, so that it can be
    // placed on its document.
    if (QWidget* stack = view->parentWidget())
        view->setGeometry(stack->rect());
}

// ------------------------------------------------------------ closing

bool TfrmMAIN::ConfirmCloseView(TfrmVIEW* view)
{
    // True means that the close may go on, which includes having no view; false keeps the tab
    // open.
    if (!view)
        return true;
    TViewSelection* selection = view->Selector();
    // A running edit or insertion is ended before AnyChanges is read, so that a change made by
    // ending it still counts for the question.
    if (selection->IsEditing())
        selection->EndEdit(true);
    if (selection->IsInserting())
        selection->EndInsert(false);
    if (!view->AnyChanges())
        return true;
    const bool quitting = closeQuestion_.AllViewsClosing();
    if (quitting) {
        // An earlier "apply to all" answer is reused here: 1 saves, 0 discards, and another value
        // falls through to the question.
        const int choice = closeQuestion_.AllViewsSaveChoice();
        // A save that returns false refuses the close, which in turn stops CloseAllViews.
        if (choice == 1)
            return SaveView(view, false);
        if (choice == 0)
            return true;
    }
    if (!services_.Offers(TShellDialog::ConfirmClose))
        return false; // no way to ask: nothing is lost
    // The user sees the document asked about.
    Tabs()->setCurrentIndex(IndexOfView(view));
    TConfirmCloseRequest request;
    request.fileName = view->Filename();
    request.canvas = view->CNV();
    // The list shrinks while quitting, so with three changed documents the first two questions
    // have this set and the last one does not, as nothing is left to apply an answer to.
    request.allViewsClosing = quitting && viewList_.size() > 1;
    const TConfirmCloseResult result = services_.dialogs->RunConfirmClose(this, request);
    switch (result.answer) {
    case TConfirmCloseAnswer::Save:
        // The choice is stored before saving, so it stays stored even if this save returns false.
        if (quitting && result.applyToAll)
            closeQuestion_.SetAllViewsSaveChoice(1);
        return SaveView(view, false);
    case TConfirmCloseAnswer::DontSave:
        if (quitting && result.applyToAll)
            closeQuestion_.SetAllViewsSaveChoice(0);
        return true;
    case TConfirmCloseAnswer::Cancel:
        break;
    }
    return false;
}

// Returns true once the view is out of the list, even if it was removed while the question was
// open, and false for a bad index or a refused close. Callers holding an index must look it up
// again afterwards, since later tabs move down by one.
bool TfrmMAIN::CloseView(int index)
{
    TfrmVIEW* view = GetView(index);
    if (!view || !ConfirmCloseView(view))
        return false;
    // The question ran a modal loop: find the view again.
    index = IndexOfView(view);
    if (index < 0)
        return true;
    // Done after the question, so that a refused close leaves the view its temporary files.
    for (const QString& file : view->TemporaryFiles())
        if (QFileInfo::exists(file))
            QFile::remove(file);
    view->StopAnimations();
    // Between the erase and removeTab the list is one shorter than the tabs, so an index could
    // name the wrong view. removeTab may also report a new current tab; the flag makes TabChanged
    // ignore that, and the refresh follows below.
    currentViewClosing_ = true;
    try {
        viewList_.erase(viewList_.begin() + index);
        Tabs()->removeTab(index);
        // removeTab takes the page out without deleting it, so the view has to be hidden and freed
        // here.
        view->hide();
        // The view lives on until its deferred deletion, and a late drawing change must not reach
        // the window.
        QObject::disconnect(view, &TfrmVIEW::drawingChanged, this, nullptr);
        // Freed once the event that closed it is over: a drop on the view
        // may be what replaces it.
        view->deleteLater();
    } catch (...) {
        // The flag has to be cleared on this way out too, or TabChanged would ignore later tab
        // changes.
        currentViewClosing_ = false;
        throw;
    }
    currentViewClosing_ = false;
    try {
        Q_EMIT controlsRefreshWanted(1);
        Q_EMIT viewListChanged();
        UpdateModifiedMark();
        UpdateCaption();
    } catch (const std::exception&) {
        // The tab is gone either way.
    }
    return true;
}

// ConfirmCloseView asks on the strength of AnyChanges, so clearing it first is what avoids the
// question. The remaining steps, such as removing temporary files, are those of a normal close.
void TfrmMAIN::CloseViewNoSave(int index)
{
    if (TfrmVIEW* view = GetView(index)) {
        view->SetAnyChanges(false);
        CloseView(index);
    }
}

bool TfrmMAIN::CloseAllViews()
{
    // Goes from the last tab to the first, so a removal does not shift the indexes still to come.
    // The size is tested again because a question's modal loop may have removed other tabs. After
    // a refusal the tabs closed so far stay closed.
    for (int i = int(viewList_.size()) - 1; i >= 0; --i)
        if (i < int(viewList_.size()) && !CloseView(i))
            return false;
    return true;
}

// ------------------------------------------------------------ state shown

void TfrmMAIN::TabChanged()
{
    // CloseView sends the same signals and updates itself once list and tabs agree again.
    if (currentViewClosing_)
        return;
    Q_EMIT controlsRefreshWanted(1);
    Q_EMIT viewListChanged();
    UpdateModifiedMark();
    UpdateCaption();
}

void TfrmMAIN::ViewDrawingChanged(TfrmVIEW* view)
{
    // A change in a background view is passed over; TabChanged brings its mark up to date when its
    // tab becomes current.
    if (view == CurrentView()) {
        Q_EMIT controlsRefreshWanted(0);
        UpdateModifiedMark();
    }
}

void TfrmMAIN::UpdateModifiedMark()
{
    TfrmVIEW* view = CurrentView();
    if (!view)
        return;
    QTabWidget* tabs = Tabs();
    const int index = tabs->currentIndex();
    QString text = tabs->tabText(index);
    // The tab text itself records whether the mark is shown. A changed "a.pictx" becomes
    // "a.pictx*", and when text and state already agree, nothing is touched.
    const bool marked = text.endsWith(QLatin1Char('*'));
    if (view->AnyChanges() == marked)
        return;
    if (marked)
        text.chop(1);
    else
        text += QLatin1Char('*');
    tabs->setTabText(index, text);
    // The caption repeats the tab text, so it has to follow the new mark.
    UpdateCaption();
}

void TfrmMAIN::UpdateCaption()
{
    QString caption = QStringLiteral("Pictova");
    const int index = Tabs()->currentIndex();
    // With a tab the caption reads like "a.pictx* - Pictova"; without one the index is -1 and the
    // program's name stands alone.
    if (index >= 0)
        caption = Tabs()->tabText(index) + QStringLiteral(" - ") + caption;
    setWindowTitle(caption);
}

// ------------------------------------------------------------ drops

bool TfrmMAIN::DragFilesOver(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        bool accepted = false;
        // One acceptable file is enough to allow the drag; the drop sorts out the others one by
        // one.
        for (const QString& file : LocalFiles(drag->mimeData()))
            accepted = accepted || IsAcceptedFile(file);
        if (accepted) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // The paths are copied out before the first OpenFile, so the loop does not depend on the
        // event's data while documents open.
        const QStringList files = LocalFiles(drop->mimeData());
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        for (const QString& file : files)
            if (IsAcceptedFile(file))
                OpenFile(file);
        return true;
    }
    default:
        // Events other than drags and drops go on to the tab widget as usual.
        return false;
    }
}
