// The share command, offered once the share dialogs are installed.
#include "shell/MainCommands.h"

#include "shell/MainWindow.h"
#include "shell/ShellServices.h"

void TMainCommands::ConnectShareCommands()
{
    if (window_.Services().sharing)
        Connect("btnShare", [this](int) { window_.ShareClick(); });
}
