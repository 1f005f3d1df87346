#pragma once
// What the shell gets from the panels library: the side panels, the insert
// gallery, the dialogs and the message boxes. The program installs the
// panels' implementations; without them the shell runs with an empty tools
// pane, no gallery, disabled dialog commands and messages on the standard
// error.
#include "shell/FormatPanes.h"
#include "shell/InsertGallery.h"
#include "shell/PictureInsertionDialogs.h"
#include "shell/SharingDialogs.h" // sharing
#include "shell/ShellDialogs.h"
#include "shell/UserPrompts.h"

#include <memory>

struct TShellServices {
    std::unique_ptr<FormatPanes> panes;
    std::unique_ptr<InsertGallery> gallery;
    std::unique_ptr<ShellDialogs> dialogs;
    std::unique_ptr<UserPrompts> prompts;
    // --- sharing: the share dialogs (none: the share command stays disabled) ---
    std::unique_ptr<SharingDialogs> sharing;
    // --- end of sharing ---
    // --- picture insertion: the physical-resize dialog (none: no offer) ---
    std::unique_ptr<PictureResizeDialog> pictureResize;
    // --- end of picture insertion ---

    // The prompts in use: the installed ones or the standard-error default.
    UserPrompts& Prompts();
    bool Offers(TShellDialog dialog) const { return dialogs && dialogs->Offers(dialog); }
};
