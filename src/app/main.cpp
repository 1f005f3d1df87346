// Pictova's entry: the application object, then the start-up with the
// panels' dialogs and message boxes installed into the shell.
#include "panels/PanelServices.h"
#include "shell/StartUp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return RunPictova(app, InstallPanelServices);
}
