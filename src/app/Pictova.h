#pragma once
// The program as it ships: the shell's start with the panels' services
// (dialogs, side panels, gallery, messages) installed. The entry point and
// the tests of the whole program both start Pictova through this.
#include "shell/StartUp.h"

class TPictova : public TStartUp {
public:
    explicit TPictova(QApplication& app, const TStartOptions& options = {});
};

// Runs Pictova in App and answers the exit code: 0 also when a second start
// handed its files to the running program.
int RunPictova(QApplication& app, const TStartOptions& options = {});
