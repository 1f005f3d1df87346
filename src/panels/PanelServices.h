#pragma once
// The panels' implementations of the shell's services, installed by the
// program at start-up.
struct TShellServices;

void InstallPanelServices(TShellServices& services);
