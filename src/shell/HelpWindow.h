#pragma once
// The help window: the topics of the help file in a QTextBrowser, a toolbar
// with Back, Forward and About. Only the help's own files and in-page
// anchors load inside it; web and mail addresses open outside.
#include <QMainWindow>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

class QAction;
class QFrame;
class QTimer;
class TQuipdoc;
class TUserdata;
class UserPrompts;

// The one help reader of the run, made by the first help window; null
// before that.
TQuipdoc* HelpReader();
// The parent of a new help window: the open modal dialog, or none.
QWidget* HelpWindowParent();
// The help file: "<data folder>/Pictova.qdoc" unless a test set another.
QString HelpFilePath();
void SetHelpFilePath(const QString& path);
// Where help windows keep their placement and show their messages; the main
// window registers its own. Without them the placement is not kept and
// messages go to the standard error.
void SetHelpServices(TUserdata* settings, UserPrompts* prompts);

// The web site of the help format, the host of its schema.
QString HelpFormatSite();

// The browser of the help window: it loads pictures and style sheets only
// from inside the help's folder.
class THelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit THelpBrowser(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
};

class TFrmHelp : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmHelp(QWidget* parent = nullptr);
    ~TFrmHelp() override;

    // Shows the topic of a context, or the default page when the help does
    // not know it; nothing when the help is not open.
    void ShowContext(int helpContext);
    // Stores the placement.
    void Store();

    // Decides for an address whether the window loads it: in-page anchors
    // and files inside the help's folder load; http, https and mailto open
    // outside (OpenURL); everything else is refused. Every call starts the
    // history timer.
    bool HandleNavigation(const QUrl& url);
    // The reader's address handler: navigates when the filter allows it.
    void QuipdocShowHelp(const QString& url);

    THelpBrowser* Browser() const { return browser_; }
    QAction* BackAction() const { return back_; }
    QAction* ForwardAction() const { return forward_; }
    QAction* AboutAction() const { return about_; }
    QTimer* HistoryUpdateTimer() const { return historyUpdateTimer_; }
    QFrame* AboutPopup() const { return popInfoQuipdoc_; }
    void btnNavigationClick(int tag);
    void btnQuipdocClick();
    void Label3Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void HistoryUpdateTimerTimer();

    THelpBrowser* browser_ = nullptr;
    QAction* back_ = nullptr;
    QAction* forward_ = nullptr;
    QAction* about_ = nullptr;
    QTimer* historyUpdateTimer_ = nullptr;
    QFrame* popInfoQuipdoc_ = nullptr;
};

// The help window that is open, or null.
TFrmHelp* FrmHelp();
void SetFrmHelp(TFrmHelp* window);
// The main window's help command: shows the open help window or a new one,
// and the topic of a positive context.
TFrmHelp* ShowHelpWindow(int context);
