#pragma once
// The main window: toolbar, menus, document tabs and the tools pane, its
// start-up order, first show and the close question. Commands live in the
// handlers that connect to TMainActions; this class only holds the parts
// together.
#include "shell/CloseQuestion.h"
#include "shell/MainActions.h"

#include <QMainWindow>
#include <QStringList>
#include <memory>

class TLanguageModules;
class TMainToolbar;
class TModalGate;
class TScreenshotTool;
class TToolsPane;
class TUserdata;
class TViewMenuHandlers;
struct TShellServices;
class QSessionManager;

class TfrmMAIN : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* kDefaultCanvasCSS[] = {
        "a { color:#0070C0 }",
        "body { margin:0; padding:0 }",
        "p { line-height:1.2em; margin:0; padding:0 }",
        "h1,h2,h3 { line-height:1.2em; margin:0 0 0.5em 0; padding:0 }",
        "ul { margin-top:0; margin-bottom:0 }",
        "ol { margin-top:0; margin-bottom:0 }",
        "li { line-height: 1.2em }",
    };

    // Settings must be loaded (and the language module installed) before;
    // Arguments are the files of the command line, opened at the first show.
    TfrmMAIN(TUserdata& settings, TShellServices& services, const QStringList& arguments,
             QWidget* parent = nullptr);
    ~TfrmMAIN() override;

    TUserdata& Settings() const { return settings_; }
    TShellServices& Services() const { return services_; }
    const TMainActions& Actions() const { return *actions_; }
    TMainToolbar* Toolbar() const { return toolbar_; }
    TToolsPane* ToolsPane() const { return toolsPane_; }
    TCloseQuestion& CloseQuestion() { return closeQuestion_; }
    TViewMenuHandlers& ViewMenu() const { return *viewMenu_; }

    // Opens one file of a request (command line, second start, screenshot):
    // ignored unless it is an existing file of a type the program reads.
    // Answers whether it was handed on (openRequested).
    bool OpenParam(const QString& path);
    // Files a second start handed over (empty: only raise the window). Waits
    // while a modal dialog is open.
    void HandleInstanceRequest(const QStringList& paths);
    // A quit from outside (SIGTERM, SIGINT): the normal close, after any
    // modal dialog has closed.
    void RequestQuit();
    // The session manager asks to save before logging out; a cancelled close
    // cancels the logout.
    void CommitData(QSessionManager& manager);

    void StartScreenshotTool();
    // Reports a settings file that could not be read or written (once a run).
    void ReportSettingsError();

Q_SIGNALS:
    // A file to open in a tab (the tabs' code connects to it).
    void openRequested(const QString& path);
    // The window was painted for the first time.
    void firstPainted();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StoreState();
    void ConnectCommands();

    TUserdata& settings_;
    TShellServices& services_;
    QStringList arguments_;
    bool firstShowing_ = true;
    bool painted_ = false;
    bool closeAnswered_ = false;
    std::unique_ptr<TMainActions> actions_;
    TMainToolbar* toolbar_ = nullptr;
    TToolsPane* toolsPane_ = nullptr;
    TModalGate* gate_ = nullptr;
    TScreenshotTool* screenshot_ = nullptr;
    std::unique_ptr<TViewMenuHandlers> viewMenu_;
    TCloseQuestion closeQuestion_;
};
