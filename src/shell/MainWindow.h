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
#include <vector>

class TLanguageModules;
// Document tabs.
class QIODevice;
class QTabWidget;
class TfrmVIEW;
class TRecentFiles;
class TMainToolbar;
// Commands and control state.
class TControlState;
class TMainCommands;
class TViewSelection;
class TModalGate;
class TScreenshotTool;
class TToolsPane;
class TUserdata;
class TViewMenuHandlers;
struct TShellServices;
class QSessionManager;
// Colour picker.
class TFMXColorSelection;
// Sharing.
class TShareCommand;
class TShareTempFolder;
// Object insertion.
class TObjectInsertion;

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

    // --- document tabs (DocumentTabs*.cpp) ---------------------------------
    // One view per tab; view i belongs to tab i.
    const std::vector<TfrmVIEW*>& Views() const { return viewList_; }
    // The view at a position, null outside the list.
    TfrmVIEW* GetView(int index) const;
    // The view of the selected tab; null without tabs.
    TfrmVIEW* CurrentView() const;
    int IndexOfView(const TfrmVIEW* view) const;
    QTabWidget* Tabs() const;
    // True while a view is being removed (the side panels leave it alone).
    bool CurrentViewClosing() const { return currentViewClosing_; }
    // "Untitled" with the default save extension.
    QString UntitledFileName() const;
    // Builds and wires one view (not yet in a tab); emits viewCreated.
    TfrmVIEW* CreateView(const QString& fileName, int width, int height, uint32_t backgroundColor);
    // The only way a document is created: a new one (empty FileName, or a
    // picture in Stream) or one read from a file. A document that cannot be
    // read leaves no tab. Answers whether the content was read.
    bool CreateViewFromFile(const QString& fileName, QIODevice* stream, const QString& placeholderName,
                            bool addToMRU, int dpi);
    bool OpenFile(const QString& fileName);
    // Selects the tab that shows the file, or opens it.
    void OpenParamFile(const QString& fileName);
    // Saves a view (asking for a name when needed); false when cancelled or
    // when writing failed (the file, the view's name and state stay).
    bool SaveView(TfrmVIEW* view, bool saveAs, const QString& fileName = QString());
    // Asks to save a modified view; false keeps it open.
    bool ConfirmCloseView(TfrmVIEW* view);
    bool CloseView(int index);
    void CloseViewNoSave(int index);
    // The quit's closing step: every tab from the last to the first.
    bool CloseAllViews();
    // A file a drop or a request may open as a document.
    bool IsAcceptedFile(const QString& fileName) const;
    void UpdateCaption();
    // "*" on the current tab while its document is modified.
    void UpdateModifiedMark();
    TRecentFiles& RecentFiles() const { return *recentFiles_; }
    void AddRecentFile(const QString& fileName, bool addToTop);

Q_SIGNALS:
    // A new view, before its document is read: commands wire its selection,
    // zoom and key events here.
    void viewCreated(TfrmVIEW* view);
    // The controls should follow the current view (UpdateControls with this
    // scope); emitted after a tab change, open, save and close.
    void controlsRefreshWanted(int scope);
    // Tabs were added, removed or switched (the find window follows).
    void viewListChanged();
    // Saving a document whose settings ask for it fits the current view's
    // canvas to its content first (the canvas autosize command connects).
    void canvasAutosizeWanted();
    // --- end of document tabs ------------------------------------------------

public:
    // --- commands and control state (MainCommands*.cpp, ControlState.cpp) ---
    TMainCommands& Commands() const { return *commands_; }
    TControlState& Controls() const { return *controls_; }
    // The one refresh of commands, toolbar items, status line and side
    // panels for the current view. Scope 0 (moved), 1 (changed: the
    // selection's commands and the side panel too), 2 (text); a selection
    // reporting its own change also refreshes the text-format controls.
    void UpdateControls(int scope, const TViewSelection* fromSelection = nullptr);
    // True while the window sets its own controls: their handlers do nothing.
    bool IsUpdatingControls() const;
    void SetUpdatingControls(bool on);
    // The current view's zoom in percent (100 without a view); setting it
    // zooms the view in 0.2 s.
    int Zoom() const;
    void SetZoom(int percent);
    // --- end of commands and control state ----------------------------------

    // --- sharing (Sharing*.cpp, MainCommandsShare.cpp) -------------------------
    // The share command (the toolbar's Share): the share dialog, then ShareAs.
    void ShareClick();
    // Produces the format (TShareFormat) of the current document and delivers
    // it to the target (TShareTarget); see TShareCommand::ShareAs.
    bool ShareAs(int format, int target, bool scaleImage, bool numberingTable, bool openFile);
    TShareCommand& Sharing();
    // The run's private folder (0700) of temporary files: shares without a
    // file of their own and the views' browser previews; removed with the
    // window, that is at exit.
    TShareTempFolder& TempFolder();
    // --- end of sharing ----------------------------------------------------------
    // --- picture insertion (PictureInsertion*.cpp) -----------------------------
    // The picture in data (named fileName; ".svg" makes an SVG picture) into
    // the current view: a new object (one uAdd step), or with replace in
    // place of the first selected object's picture (one uChanged step). With
    // resizePrompt a very large bitmap is offered for resizing first. Data
    // that cannot be decoded is reported and changes nothing. Answers whether
    // a picture went in; false without a view.
    bool InsertImage(const QByteArray& data, const QString& name, bool replace, bool resizePrompt);
    // Asks for a picture file and inserts it as InsertImage does.
    bool InsertPictureFromFile(bool replace, bool resizePrompt);
    // --- end of picture insertion ------------------------------------------------

public:
    // --- object insertion (ObjectInsertion*.cpp, MainCommandsInsert.cpp) ---
    // A text box in the current slide: text is HTML, or plain text (already
    // escaped) whose line breaks become <br/>. Immediate adds it at once (one
    // uAdd step; startEdit then opens its editor), otherwise insert mode
    // lets the user place it. Nothing without a view.
    void InsertText(const QString& text, bool html, bool immediate, bool startEdit);
    // Gallery templates, favourites, curved text, tables and web frames.
    TObjectInsertion& Insertion();
    // --- end of object insertion ----------------------------------------------

    // --- clipboard (Clipboard*.cpp, MainCommandsClipboard.cpp) ---
    // Inserts the clipboard's picture, or replaces the selected picture with
    // it ("Replace Picture from Clipboard"); false when nothing was inserted.
    bool PasteImageFromClipboard(bool replace);

private:
    // New offers the clipboard's picture first; true when the user chose to
    // open it and it was opened.
    bool OfferClipboardOnNew();

public:
    // --- end of clipboard ---

Q_SIGNALS:
    // A file to open in a tab (the tabs' code connects to it).
    void openRequested(const QString& path);
    // The window was painted for the first time.
    void firstPainted();

public:
    // --- colour picker (ColorPicker*.cpp) -------------------------------------
    // The one colour picker popup of the window, shared by the side panels.
    TFMXColorSelection* ColorSelection() const { return colorSelection_; }
    // Any picker's custom row changed: the settings take it, and the shared
    // picker too when the row came from another picker.
    void CustomColorsChanged(TFMXColorSelection* sender);

private:
    void SetUpColorSelection();
    TFMXColorSelection* colorSelection_ = nullptr; // a child of the window
    // --- end of colour picker -------------------------------------------------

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

    // --- commands and control state (MainCommands*.cpp, ControlState.cpp) ---
    void SetUpCommands();
    std::unique_ptr<TControlState> controls_;
    std::unique_ptr<TMainCommands> commands_;
    // --- end of commands and control state ----------------------------------

    // --- sharing (SharingCommand.cpp) ----------------------------------------
    TShareCommand* sharing_ = nullptr; // a child of the window, made on first use
    std::unique_ptr<TShareTempFolder> tempFolder_;
    // --- end of sharing ----------------------------------------------------------

    // --- object insertion (ObjectInsertion*.cpp) --------------------------------
    TObjectInsertion* insertion_ = nullptr; // a child of the window
    // --- end of object insertion ----------------------------------------------

    // --- document tabs (DocumentTabs*.cpp) ---------------------------------
    void SetUpDocumentTabs();
    void ConnectDocumentCommands();
    void AddViewTab(TfrmVIEW* view);
    void TabChanged();
    void ViewDrawingChanged(TfrmVIEW* view);
    bool DragFilesOver(QObject* watched, QEvent* event);
    void OpenDialog();
    void NewDocument();
    std::vector<TfrmVIEW*> viewList_;
    bool currentViewClosing_ = false;
    std::unique_ptr<TRecentFiles> recentFiles_;
    // Destroyed before the members above: the views, freed later with the
    // widgets, no longer reach the window.
    struct TViewsRelease {
        TfrmMAIN* window;
        ~TViewsRelease();
    };
    TViewsRelease viewsRelease_{this};
    // --- end of document tabs ------------------------------------------------
};
