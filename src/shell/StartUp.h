#pragma once
// The program's start: one instance per user, the settings and the language
// before any text exists, the main window, the quit roads, the event loop.
#include <functional>

class QApplication;
struct TShellServices;

struct TStartOptions {
    // Ends the event loop at the main window's first paint (start-up timing).
    bool quitAtFirstPaint = false;
};

// Installs the panels' implementations of the shell's services.
using TInstallServices = std::function<void(TShellServices&)>;

// Runs Pictova in App and answers the exit code: 0 also when a second start
// handed its files to the running program.
int RunPictova(QApplication& app, const TInstallServices& install, const TStartOptions& options = {});
