/*
 * Hands the panels' service installer to the shell's start and answers its exit code.
 */
#include "app/Pictova.h"

#include "panels/PanelServices.h"

TPictova::TPictova(QApplication& app, const TStartOptions& options) : TStartUp(app, InstallPanelServices, options) {}

int RunPictova(QApplication& app, const TStartOptions& options)
{
    TPictova pictova(app, options);
    return pictova.Exec();
}
