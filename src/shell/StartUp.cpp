/*
 * Brings the program up in the order its parts depend on one another: the instance check, then
 * settings, language, services, window and last the ways to quit. When a running program took the
 * files over, the constructor stops after the first step, so settings and window stay empty and
 * Exec answers 0. Otherwise Exec calls Show and enters the event loop. The destructor takes the
 * parts that refer to others down first.
 */
#include "shell/StartUp.h"

#include "shell/Appearance.h"
#include "shell/LanguageModules.h"
#include "shell/MainWindow.h"
#include "shell/ShellServices.h"
#include "shell/SignalQuit.h"
#include "shell/SingleInstance.h"
#include "shell/Userdata.h"
#include "shell/WindowsOnScreen.h"

#include <QApplication>
#include <QFileInfo>
#include <QSessionManager>
#include <QTimer>
#include <cstdio>
#include <optional>

namespace {

// The files of the command line, absolute; "/minimize" is no file.
QStringList FileArguments(const QStringList& arguments)
{
    // mid(1) skips the program's name; an empty list simply gives no files.
    QStringList files;
    for (const QString& a : arguments.mid(1))
        if (a.compare(QLatin1String("/minimize"), Qt::CaseInsensitive) != 0)
            files << QFileInfo(a).absoluteFilePath();
    return files;
}

} // namespace

// Members in the order they are built; they go in reverse: the window
// before the services and settings it refers to.
struct TStartUp::TParts {
    TSingleInstance instance;
    bool handedOver = false;
    std::optional<TUserdata> settings;
    bool loaded = false;
    TLanguageModules languages;
    TShellServices services;
    TWindowsOnScreen windowsOnScreen;
    std::unique_ptr<TfrmMAIN> window;
    std::unique_ptr<TSignalQuit> signalQuit;
    bool shown = false;
};

TStartUp::TStartUp(QApplication& app, const TInstallServices& install, const TStartOptions& options)
    : app_(app), parts_(std::make_unique<TParts>())
{
    QApplication::setApplicationName(QStringLiteral("Pictova"));
    QApplication::setOrganizationDomain(QStringLiteral("mavrenlabs.com"));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.mavrenlabs.pictova"));
    const QStringList files =
        FileArguments(options.arguments.isEmpty() ? QApplication::arguments() : options.arguments);

    TParts& p = *parts_;
    // Failed does not end the start: the program goes on like a first one, only without listening
    // for later starts.
    switch (p.instance.Start(files)) {
    case TSingleInstance::TStart::HandedOver:
        p.handedOver = true;
        return;
    case TSingleInstance::TStart::Failed:
        std::fprintf(stderr, "Pictova: the running program could not be reached; starting another one.\n");
        break;
    case TSingleInstance::TStart::Primary:
        break;
    }

    // Settings first, so that the stored language is in place before any
    // text of the window exists.
    p.settings.emplace(QApplication::applicationFilePath(), GetSystemThemeKind() == TSystemThemeKind::Dark);
    // Has to come before the window is built, so that code reached from there can call Userdata().
    SetUserdata(&*p.settings);
    // A failed load is not fatal: the defaults stay in force, and Show has the error reported once
    // there is a window.
    p.loaded = p.settings->Load();
    p.languages.Install(p.settings->UILanguage());

    if (install)
        install(p.services);
    p.window = std::make_unique<TfrmMAIN>(*p.settings, p.services, files);
    TfrmMAIN* window = p.window.get();
    QObject::connect(&p.instance, &TSingleInstance::requestReceived, window, &TfrmMAIN::HandleInstanceRequest);
    p.signalQuit = std::make_unique<TSignalQuit>();
    QObject::connect(p.signalQuit.get(), &TSignalQuit::quitRequested, window, &TfrmMAIN::RequestQuit);
    // The session manager needs its answer before the signal returns, so a queued call would come
    // too late.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, window, &TfrmMAIN::CommitData, Qt::DirectConnection);
    // Queued, so that the paint event under way is finished before the loop is told to end.
    if (options.quitAtFirstPaint)
        QObject::connect(window, &TfrmMAIN::firstPainted, &app, &QCoreApplication::quit, Qt::QueuedConnection);
}

TStartUp::~TStartUp()
{
    if (!parts_)
        return;
    // The signal handlers go first, so no quit request can reach a window being torn down. The
    // global settings pointer is cleared only after the window is gone, while the settings object
    // itself lives until parts_ is destroyed.
    parts_->signalQuit.reset();
    parts_->window.reset();
    if (parts_->settings)
        SetUserdata(nullptr);
}

bool TStartUp::HandedOver() const { return parts_->handedOver; }

TfrmMAIN* TStartUp::Window() const { return parts_->window.get(); }

// Call it only when HandedOver is false; otherwise the optional is empty and must not be
// dereferenced.
TUserdata& TStartUp::Settings() const { return *parts_->settings; }

void TStartUp::Show()
{
    TParts& p = *parts_;
    if (!p.window || p.shown)
        return;
    p.shown = true;
    p.window->show();
    // Posted with the window as context: it runs once the event loop turns, after show, and is
    // dropped if the window goes first.
    if (!p.loaded)
        QTimer::singleShot(0, p.window.get(), &TfrmMAIN::ReportSettingsError);
}

int TStartUp::Exec()
{
    if (parts_->handedOver)
        return 0;
    Show();
    return app_.exec();
}
