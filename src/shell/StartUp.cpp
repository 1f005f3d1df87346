#include "shell/StartUp.h"

#include "shell/Appearance.h"
#include "shell/LanguageModules.h"
#include "shell/MainWindow.h"
#include "shell/ShellServices.h"
#include "shell/SignalQuit.h"
#include "shell/SingleInstance.h"
#include "shell/Userdata.h"

#include <QApplication>
#include <QFileInfo>
#include <QSessionManager>
#include <QTimer>
#include <cstdio>

namespace {

// The files of the command line, absolute; "/minimize" is no file.
QStringList FileArguments(const QStringList& arguments)
{
    QStringList files;
    for (const QString& a : arguments.mid(1))
        if (a.compare(QLatin1String("/minimize"), Qt::CaseInsensitive) != 0)
            files << QFileInfo(a).absoluteFilePath();
    return files;
}

} // namespace

int RunPictova(QApplication& app, const TInstallServices& install, const TStartOptions& options)
{
    QApplication::setApplicationName(QStringLiteral("Pictova"));
    QApplication::setOrganizationDomain(QStringLiteral("mavrenlabs.com"));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.mavrenlabs.pictova"));
    const QStringList files = FileArguments(QApplication::arguments());

    TSingleInstance instance;
    switch (instance.Start(files)) {
    case TSingleInstance::TStart::HandedOver:
        return 0;
    case TSingleInstance::TStart::Failed:
        std::fprintf(stderr, "Pictova: the running program could not be reached; starting another one.\n");
        break;
    case TSingleInstance::TStart::Primary:
        break;
    }

    // Settings first, so that the stored language is in place before any
    // text of the window exists.
    TUserdata settings(QApplication::applicationFilePath(), GetSystemThemeKind() == TSystemThemeKind::Dark);
    SetUserdata(&settings);
    const bool loaded = settings.Load();
    TLanguageModules languages;
    languages.Install(settings.UILanguage());

    TShellServices services;
    if (install)
        install(services);
    int result = 0;
    {
        TfrmMAIN window(settings, services, files);
        QObject::connect(&instance, &TSingleInstance::requestReceived, &window, &TfrmMAIN::HandleInstanceRequest);
        TSignalQuit signalQuit;
        QObject::connect(&signalQuit, &TSignalQuit::quitRequested, &window, &TfrmMAIN::RequestQuit);
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, &TfrmMAIN::CommitData,
                         Qt::DirectConnection);
        if (options.quitAtFirstPaint)
            QObject::connect(&window, &TfrmMAIN::firstPainted, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        window.show();
        if (!loaded)
            QTimer::singleShot(0, &window, &TfrmMAIN::ReportSettingsError);
        result = app.exec();
    }
    SetUserdata(nullptr);
    return result;
}
