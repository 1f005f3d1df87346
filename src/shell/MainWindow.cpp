#include "shell/MainWindow.h"

#include "shell/ControlState.h"
#include "shell/ColorPicker.h"
#include "shell/FieldUndoKeys.h"
#include "shell/MainCommands.h"

#include "shell/HelpWindow.h"
#include "shell/Helpers.h"
#include "shell/LanguageModules.h"
#include "shell/MainToolbar.h"
#include "shell/ModalGate.h"
#include "shell/OpenParam.h"
#include "shell/ProductInfo.h"
#include "shell/RecentFiles.h"
#include "shell/ScreenshotTool.h"
#include "shell/ShellServices.h"
#include "shell/Sharing.h"
#include "shell/ToolsPane.h"
#include "shell/Userdata.h"
#include "shell/ViewMenuHandlers.h"

#include "model/KRVCanvas.h"
#include "model/KRVTextShape.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDBusConnection>
#include <QMenu>
#include <QMenuBar>
#include <QSessionManager>
#include <QStatusBar>
#include <QTimer>

TfrmMAIN::TfrmMAIN(TUserdata& settings, TShellServices& services, const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), settings_(settings), services_(services), arguments_(arguments),
      closeQuestion_(
          settings, [this] { StoreState(); }, [this](const QString& message) { services_.Prompts().Error(this, message); })
{
    setObjectName(QStringLiteral("frmMAIN"));
    setWindowTitle(QStringLiteral("Pictova"));
    setMinimumSize(500, 500);
    resize(960, 512);
    move(50, 50);

    // The style sheet every new canvas starts with; text shapes add nothing
    // of their own.
    QStringList css;
    for (const char* rule : kDefaultCanvasCSS)
        css << QString::fromLatin1(rule);
    DefaultCanvasCSS() = css;
    DefaultTextShapeCSS().clear();

    actions_ = std::make_unique<TMainActions>(*this, *menuBar());
    toolbar_ = new TMainToolbar(*actions_, this);
    addToolBar(Qt::TopToolBarArea, toolbar_);
    toolsPane_ = new TToolsPane(actions_->ZoomMenu(), this);
    setCentralWidget(toolsPane_);
    toolsPane_->installEventFilter(this);
    // Undo and Redo reach the document from the panels' fields too.
    new TFieldUndoKeys(toolsPane_->Pane(), this);
    gate_ = new TModalGate(this);
    screenshot_ = new TScreenshotTool(QDBusConnection::sessionBus(), this);
    viewMenu_ = std::make_unique<TViewMenuHandlers>(*this);

    viewMenu_->ApplyTheme();
    viewMenu_->ApplyToolbarTextMode();
    viewMenu_->DetectLanguage();
    settings_.RestoreWindow(*this);
    if (settings_.ToolsPanelWidth() > 0)
        toolsPane_->SetPaneWidth(settings_.ToolsPanelWidth());
    SetUpColorSelection(); // the colour picker with the stored custom colours
    if (services_.gallery)
        services_.gallery->Create(*this); // reads the gallery and the favourites
    ConnectCommands();
    SetUpDocumentTabs();
    SetUpCommands();
}

TfrmMAIN::~TfrmMAIN()
{
    // The help window and the extracted help go with the main window.
    HelpCommand(QStringLiteral("CLOSE"), 0);
    SetHelpServices(nullptr, nullptr);
}

void TfrmMAIN::ConnectCommands()
{
    const TMainActions& a = *actions_;
    auto enable = [&](const char* name, auto handler) {
        QAction* action = a[name];
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, handler);
    };
    enable("mnuFileCapture", [this] { StartScreenshotTool(); });
    enable("mnuFileExit", [this] { close(); });
    enable("mnuHelpPictovaWeb", [] { OpenWebAddress(QString::fromLatin1(kHomePageAddress)); });
    // Help at the context of the focused control (the document tabs: 320).
    SetHelpServices(&settings_, &services_.Prompts());
    SetHelpContext(toolsPane_, 320);
    enable("actHelp", [this] {
        const int context = HelpContextOf(QApplication::focusWidget());
        commands_->CloseFind();
        ShowHelpWindow(context);
    });
    for (const char* name : {"mnuViewUIAuto", "mnuViewUILight", "mnuViewUIDark"}) {
        QAction* action = a[name];
        enable(name, [this, action] { viewMenu_->ThemeChosen(action->data().toInt()); });
    }
    enable("mnuViewToolbarIconText", [this](bool checked) { viewMenu_->ToolbarTextChosen(checked); });
    for (const char* name : {"mnuViewUILangEN", "mnuViewUILangDE", "mnuViewUILangFR"}) {
        QAction* action = a[name];
        connect(action, &QAction::triggered, this, [this, action] { viewMenu_->LanguageChosen(action->data().toInt()); });
    }
    if (services_.Offers(TShellDialog::About))
        for (const char* name : {"mnuHelpAbout", "mnuHelpLike"}) {
            QAction* action = a[name];
            enable(name, [this, action] { services_.dialogs->RunAbout(this, action->data().toInt()); });
        }

    connect(screenshot_, &TScreenshotTool::pictureTaken, this, [this](const QString& file) { OpenParam(file); });
    connect(screenshot_, &TScreenshotTool::finished, this, [this] {
        RestoreFromMinimised();
        raise();
        activateWindow();
    });
    connect(screenshot_, &TScreenshotTool::failed, this, [this](const QString& message) {
        RestoreFromMinimised();
        services_.Prompts().Error(this, message);
    });
}

bool TfrmMAIN::OpenParam(const QString& path)
{
    if (!IsOpenablePath(path))
        return false;
    Q_EMIT openRequested(path);
    return true;
}

void TfrmMAIN::HandleInstanceRequest(const QStringList& paths)
{
    gate_->Run([this, paths] {
        RestoreFromMinimised();
        raise();
        activateWindow();
        for (const QString& p : paths)
            OpenParam(p);
    });
}

void TfrmMAIN::RequestQuit()
{
    gate_->Run([this] { close(); });
}

void TfrmMAIN::CommitData(QSessionManager& manager)
{
    if (closeAnswered_)
        return;
    if (closeQuestion_.Run()) {
        closeAnswered_ = true;
        QTimer::singleShot(0, this, [this] { close(); });
    } else {
        manager.cancel();
    }
}

void TfrmMAIN::StartScreenshotTool()
{
    // The window makes way once the tool runs. A tool that cannot start
    // fails at once, before a window manager would have carried out a
    // minimise asked for earlier: the window would stay iconic behind the
    // error. So it is asked for only after a successful start.
    if (screenshot_->Start(settings_.ScreenshotCommand()))
        showMinimized();
}

void TfrmMAIN::RestoreFromMinimised()
{
    // Back to the state before the minimise (a maximised window stays so).
    if (windowState() & Qt::WindowMinimized)
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
}

void TfrmMAIN::ReportSettingsError()
{
    QString message;
    if (settings_.TakeErrorToReport(message))
        services_.Prompts().Error(this, message);
}

void TfrmMAIN::StoreState()
{
    // The find window closes with the main window; its placement is stored
    // with the others.
    commands_->CloseFind();
    settings_.StoreWindow(*this);
    // Panels never created (the window never shown) have nothing to store.
    if (services_.panes && !firstShowing_) {
        settings_.SetQuickFormatHeight(services_.panes->QuickFormatHeight());
        settings_.SetAniDetailsHeight(services_.panes->AniDetailsHeight());
        settings_.SetColorTheme(services_.panes->ColorTheme());
    }
    settings_.SetToolsPanelWidth(toolsPane_->PaneWidth());
    // The colour picker's custom row.
    settings_.SetCustomColors(colorSelection_->GetCustomColors());
}

void TfrmMAIN::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (firstShowing_) {
        firstShowing_ = false;
        if (services_.panes)
            services_.panes->Create(toolsPane_->PanelArea(), this);
        UpdateControls(1);
        // What the gallery could not read, once the window is there.
        if (services_.gallery)
            QTimer::singleShot(0, this, [this] {
                for (const QString& message : services_.gallery->TakeLoadErrors())
                    services_.Prompts().Error(this, message);
            });
        for (const QString& argument : arguments_)
            OpenParam(argument);
    }
    if (property(TUserdata::MaximizeOnShowProperty).toBool()) {
        setProperty(TUserdata::MaximizeOnShowProperty, false);
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void TfrmMAIN::closeEvent(QCloseEvent* event)
{
    if (closeAnswered_ || closeQuestion_.Run()) {
        closeAnswered_ = true;
        event->accept();
    } else {
        event->ignore();
    }
}

bool TfrmMAIN::eventFilter(QObject* watched, QEvent* event)
{
    if (!painted_ && watched == toolsPane_ && event->type() == QEvent::Paint) {
        painted_ = true;
        QMetaObject::invokeMethod(this, &TfrmMAIN::firstPainted, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}
