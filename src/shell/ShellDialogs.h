#pragma once
// The modal dialogs the main window's commands open, each as one call that
// answers a plain result. The panels library supplies them; a command whose
// dialog is not offered stays disabled.
#include <QString>

class QWidget;
class TKRVCanvas;
class TUserdata;

enum class TShellDialog { Preferences, About, ConfirmClose };

// The answers of the close confirmation, as the modal results they were.
enum class TConfirmCloseAnswer { Save = 6, DontSave = 7, Cancel = 2 };

struct TConfirmCloseRequest {
    QString fileName;                 // the document's file name (bare or full)
    TKRVCanvas* canvas = nullptr;     // rendered as the preview; may be null
    bool allViewsClosing = false;     // offers "Apply to all tabs"
};

struct TConfirmCloseResult {
    TConfirmCloseAnswer answer = TConfirmCloseAnswer::Cancel;
    bool applyToAll = false;
};

class ShellDialogs {
public:
    virtual ~ShellDialogs() = default;
    virtual bool Offers(TShellDialog dialog) const = 0;
    // Shows the preferences; on "Save" writes them into Settings and answers true.
    virtual bool RunPreferences(QWidget* parent, TUserdata& settings) = 0;
    // Shows the about box on page Tab (0 about, 1 the "like" page).
    virtual void RunAbout(QWidget* parent, int tab) = 0;
    virtual TConfirmCloseResult RunConfirmClose(QWidget* parent, const TConfirmCloseRequest& request) = 0;
};
