/*
 * Shows the program's help in a single window around one shared reader. ShowHelpWindow makes the
 * window or reuses it; the constructor connects itself to the reader, opens the help file and asks
 * for the default page. The reader answers through OnShowHelp, which leads to QuipdocShowHelp,
 * while clicked links arrive from the browser. Both pass HandleNavigation, which sends web and
 * mail addresses to the system and lets only pages of the help folder load. SetHelpServices should
 * be called before the first window, as the constructor already uses the settings and prompts.
 */
#include "shell/HelpWindow.h"

#include "platform/FolderPaths.h"
#include "platform/ResourceStrings.h"
#include "shell/DataPaths.h"
#include "shell/HelpReader.h"
#include "shell/Helpers.h"
#include "shell/UserPrompts.h"
#include "shell/Userdata.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>

namespace {
// Made by the first window and kept when it closes, so the next window finds the same help still
// unpacked.
std::unique_ptr<TQuipdoc> gReader;
QString gHelpFilePath;
TUserdata* gSettings = nullptr;
UserPrompts* gPrompts = nullptr;
// Turns null by itself when the window is deleted, which happens on closing or along with its
// parent.
QPointer<TFrmHelp> gFrmHelp;

void ShowError(QWidget* parent, const QString& text)
{
    if (gPrompts)
        gPrompts->Error(parent, text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// The canonical folder of the open help with a trailing "/", or empty.
QString HelpFolder()
{
    // A web help has no local path, so no folder either, and InsideHelpFolder then refuses every
    // file.
    if (!gReader || !gReader->IsOpen() || gReader->LocalPath().isEmpty())
        return {};
    const QString folder = QFileInfo(gReader->LocalPath()).canonicalFilePath();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/');
}

// True when a local file lies inside the help's folder (links resolved).
bool InsideHelpFolder(const QString& path)
{
    const QString folder = HelpFolder();
    if (folder.isEmpty())
        return false;
    // Empty for a file that does not exist, so a broken link is refused here as well.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && LiesBelowFolder(folder, canonical);
}
} // namespace

TQuipdoc* HelpReader() { return gReader.get(); }

QWidget* HelpWindowParent()
{
    // A window of its own, but owned by an open modal dialog so that the
    // dialog's modality does not block it.
    return QApplication::activeModalWidget();
}

QString HelpFilePath()
{
    return gHelpFilePath.isEmpty() ? DataFolder() + QStringLiteral("/Pictova.qdoc") : gHelpFilePath;
}

void SetHelpFilePath(const QString& path) { gHelpFilePath = path; }

void SetHelpServices(TUserdata* settings, UserPrompts* prompts)
{
    // Plain pointers that are not owned: both objects must outlive their use here, or be reset to
    // null.
    gSettings = settings;
    gPrompts = prompts;
}

QString HelpFormatSite()
{
    // Keeps the scheme and host of the schema address and drops its path.
    const QUrl schema(QString::fromLatin1(TQuipdoc::kSchemaUri));
    return schema.scheme() + QStringLiteral("://") + schema.host() + QLatin1Char('/');
}

TFrmHelp* FrmHelp() { return gFrmHelp.data(); }
void SetFrmHelp(TFrmHelp* window) { gFrmHelp = window; }

THelpBrowser::THelpBrowser(QWidget* parent)
    : QTextBrowser(parent)
{
    // With link opening off a click only emits anchorClicked, so the window decides what is
    // loaded.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QVariant THelpBrowser::loadResource(int type, const QUrl& name)
{
    QUrl url = name;
    if (url.isRelative())
        url = source().resolved(url);
    // Checked again although HandleNavigation did so: images and style sheets of a page, and the
    // pages reached by Back and Forward, come here without passing it.
    if (!url.isLocalFile() || !InsideHelpFolder(url.toLocalFile()))
        return {};
    if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource ||
        type == QTextDocument::ImageResource || type == QTextDocument::MarkdownResource) {
        QFile file(url.toLocalFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray data = file.readAll();
        if (type == QTextDocument::ImageResource)
            return data;
        // Text is decoded as UTF-8 here, so that the browser need not guess the encoding.
        return QString::fromUtf8(data);
    }
    return {};
}

TFrmHelp::TFrmHelp(QWidget* parent)
    : QMainWindow(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmHelp"));
    setWindowTitle(tr("Pictova Help"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The size for a first start; stored settings replace it below.
    resize(862, 576);
    if (gSettings)
        gSettings->RestoreWindow(*this);
    // The restored state may be maximized; the help window opens at normal size regardless.
    setWindowState(windowState() & ~Qt::WindowMaximized);

    auto* toolbar = addToolBar(tr("Navigation"));
    toolbar->setObjectName(QStringLiteral("MacToolbar"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    back_ = toolbar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), tr("Back"));
    forward_ = toolbar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), tr("Forward"));
    back_->setEnabled(false);
    forward_->setEnabled(false);
    auto* spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    about_ = toolbar->addAction(style()->standardIcon(QStyle::SP_MessageBoxInformation), tr("About"));
    connect(back_, &QAction::triggered, this, [this] { btnNavigationClick(-1); });
    connect(forward_, &QAction::triggered, this, [this] { btnNavigationClick(1); });
    connect(about_, &QAction::triggered, this, &TFrmHelp::btnQuipdocClick);

    historyUpdateTimer_ = new QTimer(this);
    // Each start begins the 500 ms anew, so several navigations in a row cause one update of the
    // buttons after the last.
    historyUpdateTimer_->setInterval(500);
    historyUpdateTimer_->setSingleShot(true);
    connect(historyUpdateTimer_, &QTimer::timeout, this, &TFrmHelp::HistoryUpdateTimerTimer);

    // The About popup.
    popInfoQuipdoc_ = new QFrame(this, Qt::Popup);
    popInfoQuipdoc_->setObjectName(QStringLiteral("popInfoQuipdoc"));
    popInfoQuipdoc_->setFrameShape(QFrame::StyledPanel);
    auto* popLayout = new QVBoxLayout(popInfoQuipdoc_);
    auto* label1 = new QLabel(tr("This help is a Quipdoc help file, written for Pictova."), popInfoQuipdoc_);
    auto* label2 = new QLabel(tr("Quipdoc is an open protocol for cross-platform application help. It works with all "
                                 "platforms and most documentation authoring tools."),
                              popInfoQuipdoc_);
    // The "#" only makes the label emit linkActivated; the address opened comes from Label3Click.
    auto* label3 = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(tr("Learn more about Quipdoc")), popInfoQuipdoc_);
    for (QLabel* label : {label1, label2})
        label->setWordWrap(true);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->setCursor(Qt::PointingHandCursor);
    label3->setToolTip(HelpFormatSite());
    label3->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(label3, &QLabel::linkActivated, this, [this] { Label3Click(); });
    popLayout->addWidget(label1);
    popLayout->addWidget(label2);
    popLayout->addWidget(label3);
    popInfoQuipdoc_->setFixedWidth(320);

    if (!gReader)
        gReader = std::make_unique<TQuipdoc>();

    browser_ = new THelpBrowser(this);
    browser_->setObjectName(QStringLiteral("FWebBrowser"));
    setCentralWidget(browser_);
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        const QUrl url = link.isRelative() ? browser_->source().resolved(link) : link;
        if (HandleNavigation(url))
            browser_->setSource(url);
    });

    // Connected after browser_ exists and before the help is opened, because ShowHelpDefaultPage
    // below calls it at once. The reader can outlive the window, hence the guarded pointer.
    gReader->OnShowHelp = [window = QPointer<TFrmHelp>(this)](TQuipdoc&, const QString& url) {
        if (window)
            window->QuipdocShowHelp(url);
    };

    const QString path = HelpFilePath();
    bool shown = false;
    try {
        shown = QFileInfo(path).isFile() && gReader->OpenZipFile(path) && gReader->ShowHelpDefaultPage();
    } catch (const std::exception&) {
        shown = false;
    }
    if (!shown) {
        // A closed reader makes ShowContext return early. The window itself stays open, without a
        // page.
        gReader->Close();
        ShowError(this, ResStr("crHelpfileNotFound").arg(path));
    }
}

TFrmHelp::~TFrmHelp()
{
    if (gReader && gReader->OnShowHelp) {
        // The next window connects its own handler; this one is gone.
        gReader->OnShowHelp = nullptr;
    }
}

void TFrmHelp::ShowContext(int helpContext)
{
    if (!gReader || !gReader->IsOpen())
        return;
    try {
        // A context the help does not know leads to the default page.
        if (!gReader->ShowHelpContext(helpContext))
            gReader->ShowHelpDefaultPage();
    } catch (const std::exception&) {
    }
}

void TFrmHelp::Store()
{
    if (gSettings)
        gSettings->StoreWindow(*this);
}

bool TFrmHelp::HandleNavigation(const QUrl& url)
{
    // Started for every outcome, before the page changes; by the time it fires the browser's
    // history is normally up to date.
    historyUpdateTimer_->start();
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
        OpenURL(url.toString(QUrl::FullyEncoded));
        return false;
    }
    // An anchor in the page shown.
    if (url.isRelative() && url.path().isEmpty() && url.hasFragment())
        return true;
    // Of the remaining addresses only files inside the help folder may load; other schemes fall
    // through to false.
    if (url.isLocalFile())
        return InsideHelpFolder(url.toLocalFile());
    return false;
}

void TFrmHelp::QuipdocShowHelp(const QString& url)
{
    // Called from inside the reader, so a failure is stopped here and does not pass back through
    // it.
    try {
        const QUrl address(url);
        if (HandleNavigation(address))
            browser_->setSource(address);
    } catch (...) {
    }
}

void TFrmHelp::HistoryUpdateTimerTimer()
{
    historyUpdateTimer_->stop();
    back_->setEnabled(browser_->isBackwardAvailable());
    forward_->setEnabled(browser_->isForwardAvailable());
}

void TFrmHelp::btnNavigationClick(int tag)
{
    // Asks the browser again because the buttons can lag behind its history by the timer's half
    // second.
    if (tag == -1 && browser_->isBackwardAvailable())
        browser_->backward();
    else if (tag == 1 && browser_->isForwardAvailable())
        browser_->forward();
    historyUpdateTimer_->start();
}

void TFrmHelp::btnQuipdocClick()
{
    // The size must be settled before the position is worked out from it. With a page area 862
    // wide and the popup 320, its left edge lies 431 - 160 = 271 from that of the area.
    popInfoQuipdoc_->adjustSize();
    QWidget* anchor = centralWidget();
    const QPoint centre = anchor->mapToGlobal(QPoint(anchor->width() / 2, 0));
    popInfoQuipdoc_->move(centre.x() - popInfoQuipdoc_->width() / 2, centre.y());
    popInfoQuipdoc_->show();
}

void TFrmHelp::Label3Click()
{
    popInfoQuipdoc_->hide();
    OpenURL(HelpFormatSite());
}

void TFrmHelp::closeEvent(QCloseEvent* event)
{
    // Stored while the window still has its position; it is deleted after closing.
    Store();
    QMainWindow::closeEvent(event);
}

TFrmHelp* ShowHelpWindow(int context)
{
    // The parent is chosen only when the window is made; a window already open keeps the one it
    // has.
    if (!gFrmHelp)
        gFrmHelp = new TFrmHelp(HelpWindowParent());
    // Without a context a new window shows the default page and an open one stays on its current
    // page.
    if (context > 0)
        gFrmHelp->ShowContext(context);
    gFrmHelp->show();
    gFrmHelp->raise();
    gFrmHelp->activateWindow();
    return gFrmHelp;
}
