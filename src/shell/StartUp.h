#pragma once
// The program's start: one instance per user, the settings and the language
// before any text exists, the main window, the quit roads, the event loop.
#include <QStringList>
#include <functional>
#include <memory>

class QApplication;
class TfrmMAIN;
class TUserdata;
struct TShellServices;

struct TStartOptions {
    // Ends the event loop at the main window's first paint (start-up timing).
    bool quitAtFirstPaint = false;
    // The command line, the program's name first; empty: the application's.
    QStringList arguments;
};

// Installs the panels' implementations of the shell's services.
using TInstallServices = std::function<void(TShellServices&)>;

// The started program: constructing it does everything up to the main
// window (built, not yet shown); Exec shows it and runs the event loop.
// The program's entry and the tests of the whole program share it, so a
// test drives the very window a user gets.
class TStartUp {
public:
    TStartUp(QApplication& app, const TInstallServices& install, const TStartOptions& options = {});
    ~TStartUp();
    TStartUp(const TStartUp&) = delete;
    TStartUp& operator=(const TStartUp&) = delete;

    // True when a second start handed its files to the running program:
    // there is no window then, and Exec answers 0 at once.
    bool HandedOver() const;
    // The main window; null when handed over.
    TfrmMAIN* Window() const;
    TUserdata& Settings() const;
    // Shows the main window (once); a settings file that could not be read
    // is reported right after.
    void Show();
    // Shows the window and runs the event loop; answers the exit code.
    int Exec();

private:
    struct TParts;
    QApplication& app_;
    std::unique_ptr<TParts> parts_;
};
