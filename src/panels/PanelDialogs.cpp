/*
 * Runs the panels' dialogs on behalf of the shell and turns their outcome into plain results. Most
 * are modal and live on the stack: they are filled from the request, run with exec, and read only
 * after the user has answered. The find window is the exception, a single modeless window held by
 * a guarded pointer between calls. The message prompts wrap the standard Qt boxes, and
 * InstallPanelServices puts all these objects into the shell's service table.
 */
#include "panels/PanelDialogs.h"

#include "panels/AboutDialog.h"
#include "panels/ClipboardImageDialog.h"
#include "panels/ConfirmCloseDialog.h"
#include "panels/PanelServices.h"
#include "panels/PreferencesDialog.h"
#include "panels/ResizeImageDialog.h"
#include "panels/SaveDialog.h"
#include "panels/ShareDialog.h"
#include "panels/dialogs/WebFrameDialog.h"
#include "panels/find/FindWindow.h"
#include "panels/find/PositionDialog.h"
#include "panels/kit/FormatPanesHost.h"
#include "panels/gallery/FrmPopup.h"
#include "shell/DocumentFiles.h"
#include "shell/Userdata.h"

#include "shell/ShellServices.h"
#include <QFileDialog>
#include <algorithm>

#include <QMessageBox>

bool TPanelDialogs::Offers(TShellDialog dialog) const
{
    switch (dialog) {
    case TShellDialog::Preferences:
    case TShellDialog::About:
    case TShellDialog::ConfirmClose:
    case TShellDialog::SaveAs:
    case TShellDialog::Find:
    case TShellDialog::InsertWebFrame:
    case TShellDialog::Position:
        return true;
    default:
        return false;
    }
    return false;
}

// The settings are written only after the dialog is accepted; a cancel leaves them as they were.
bool TPanelDialogs::RunPreferences(QWidget* parent, TUserdata& settings)
{
    TFrmPreferences dialog(parent);
    dialog.Init(settings);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.Save(settings);
    return true;
}

void TPanelDialogs::RunAbout(QWidget* parent, int tab)
{
    TFrmAbout dialog(parent);
    dialog.ShowTab(tab);
    dialog.exec();
}

TConfirmCloseResult TPanelDialogs::RunConfirmClose(QWidget* parent, const TConfirmCloseRequest& request)
{
    TFrmConfirmClose dialog(parent);
    dialog.Init(request.fileName, request.canvas, request.allViewsClosing);
    const int answer = dialog.exec();
    TConfirmCloseResult result;
    // Codes other than Save and DontSave count as Cancel, including the 0 of a plain reject, so an
    // unexpected way out does not discard changes.
    result.answer = answer == int(TConfirmCloseAnswer::Save)       ? TConfirmCloseAnswer::Save
                    : answer == int(TConfirmCloseAnswer::DontSave) ? TConfirmCloseAnswer::DontSave
                                                                   : TConfirmCloseAnswer::Cancel;
    // Cancel is not carried over to the other tabs, even with the box ticked.
    result.applyToAll = result.answer != TConfirmCloseAnswer::Cancel && dialog.ApplyToAll();
    return result;
}

QString TPanelDialogs::RunSaveAs(QWidget* parent, TUserdata& settings, const TSaveAsRequest& request)
{
    // Declared before the dialog that is handed it, so it is destroyed after it.
    TMessagePrompts prompts;
    TFrmSaveAs dialog(settings, prompts, request.ownFile, parent);
    dialog.Init(request.fileName, request.hasImageMod, request.hasLinks, request.width, request.height);
    // A null string tells the caller that no name was chosen.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.NewFilename();
}

// --- clipboard picture of New ---
TUseClipboardImageResult TPanelDialogs::RunUseClipboardImage(QWidget* parent, const QByteArray& picture)
{
    TFrmUseClipboardImage dialog(parent);
    TUseClipboardImageResult result;
    // An undecodable picture returns the result as constructed, without opening the dialog; shown
    // is set only past this point.
    if (!dialog.Init(picture))
        return result;
    result.shown = true;
    result.open = dialog.exec() == QDialog::Accepted;
    // Read after either answer, so the user can turn the check off while choosing a blank drawing.
    result.keepChecking = dialog.KeepChecking();
    return result;
}
// --- end of clipboard picture ---

// --- position dialog ---
TPositionResult TPanelDialogs::RunPosition(QWidget* parent, TfrmVIEW* view, bool nameChangeOnly)
{
    TFrmPosition dialog(parent);
    dialog.Init(view, nameChangeOnly);
    // Cancelling gives a default-constructed result, not what was entered in the dialog.
    if (dialog.exec() != QDialog::Accepted)
        return TPositionResult();
    return dialog.Result();
}
// --- end of position dialog ---

// --- web frame dialog ---
TWebFrameResult TPanelDialogs::RunWebFrame(QWidget* parent, const TWebFrameRequest& request)
{
    // Stand in when the request brings no settings or prompts of its own. They are declared before
    // the dialog, so they outlive it.
    TUserdata ownSettings;
    TMessagePrompts ownPrompts;
    TFrmInsertWebframe dialog(request.settings ? *request.settings : ownSettings,
                              request.prompts ? *request.prompts : static_cast<UserPrompts&>(ownPrompts), parent);
    // The clamp keeps the number within 0 to 3 before it becomes a TWebContent: 7 turns into 3 and
    // -1 into 0.
    dialog.Init(request.view, TWebContent(std::clamp(request.contentType, 0, 3)));
    if (dialog.exec() != QDialog::Accepted)
        return TWebFrameResult();
    return dialog.Result();
}
// --- end of web frame dialog ---

// --- find window ---
void TPanelDialogs::ShowFind(QWidget* parent, TUserdata& settings, UserPrompts& prompts, TfrmVIEW* view)
{
    // The window is made and given its view once; later calls only bring it forward and leave
    // view, settings and prompts alone. RefreshFind is the way to hand it another view. find_ is a
    // QPointer, so it turns null when the window is deleted and the next call makes a new one.
    if (!find_) {
        find_ = new TFrmFind(parent, settings, prompts);
        find_->Init(view);
    }
    find_->show();
    find_->raise();
    find_->activateWindow();
}

TFrmFind* TPanelDialogs::FindWindow() const { return find_; }

void TPanelDialogs::RefreshFind(TfrmVIEW* view)
{
    if (find_)
        find_->Init(view);
}

void TPanelDialogs::CloseFind()
{
    if (TFrmFind* window = find_) {
        // Cleared before closing, so code that runs during close already finds no window here and
        // cannot close it a second time.
        find_ = nullptr;
        window->close(); // frees itself
    }
}
// --- end of find window ---

void TMessagePrompts::Inform(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, QStringLiteral("Pictova"), text);
}

void TMessagePrompts::Error(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, QStringLiteral("Pictova"), text);
}

bool TMessagePrompts::Confirm(QWidget* parent, const QString& text)
{
    // Yes is the default button; No or Escape gives false.
    return QMessageBox::question(parent, QStringLiteral("Pictova"), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes)
        == QMessageBox::Yes;
}
// --- open-file question (picture insertion) ---
QString TMessagePrompts::AskOpenFile(QWidget* parent, const QString& caption, const QString& folder,
                                     const QString& filter)
{
    // Blocks until the user answers; a cancelled dialog returns a null string.
    return QFileDialog::getOpenFileName(parent, caption, folder, FileDialogFilter(filter));
}
// --- end of open-file question ---

void InstallPanelServices(TShellServices& services)
{
    // The table takes ownership of these objects, and an assignment releases whatever the field
    // held before.
    services.pictureResize = std::make_unique<TResizeImagePrompt>(); // picture insertion
    services.dialogs = std::make_unique<TPanelDialogs>();
    services.prompts = std::make_unique<TMessagePrompts>();
    services.sharing = std::make_unique<TPanelSharingDialogs>(); // sharing
    services.panes = std::make_unique<TFormatPanesHost>();       // side panels
    services.gallery = std::make_unique<TFrmPopup>();              // insert gallery
}
