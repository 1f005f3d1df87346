#include "panels/PanelDialogs.h"

#include "panels/AboutDialog.h"
#include "panels/ClipboardImageDialog.h"
#include "panels/ConfirmCloseDialog.h"
#include "panels/PanelServices.h"
#include "panels/PreferencesDialog.h"
#include "panels/ResizeImageDialog.h"
#include "panels/SaveDialog.h"
#include "panels/ShareDialog.h"
#include "panels/dialogs/InsertTableDialog.h"
#include "panels/kit/FormatPanesHost.h"
#include "shell/DocumentFiles.h"

#include "shell/ShellServices.h"
#include <QFileDialog>

#include <QMessageBox>

bool TPanelDialogs::Offers(TShellDialog dialog) const
{
    switch (dialog) {
    case TShellDialog::Preferences:
    case TShellDialog::About:
    case TShellDialog::ConfirmClose:
    case TShellDialog::SaveAs:
        return true;
    case TShellDialog::Position: // the panels have no position dialog
        return false;
    case TShellDialog::InsertTable:
        return true;
    }
    return false;
}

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
    result.answer = answer == int(TConfirmCloseAnswer::Save)       ? TConfirmCloseAnswer::Save
                    : answer == int(TConfirmCloseAnswer::DontSave) ? TConfirmCloseAnswer::DontSave
                                                                   : TConfirmCloseAnswer::Cancel;
    result.applyToAll = result.answer != TConfirmCloseAnswer::Cancel && dialog.ApplyToAll();
    return result;
}

QString TPanelDialogs::RunSaveAs(QWidget* parent, TUserdata& settings, const TSaveAsRequest& request)
{
    TMessagePrompts prompts;
    TFrmSaveAs dialog(settings, prompts, request.ownFile, parent);
    dialog.Init(request.fileName, request.hasImageMod, request.hasLinks, request.width, request.height);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.NewFilename();
}

// --- clipboard picture of New ---
TUseClipboardImageResult TPanelDialogs::RunUseClipboardImage(QWidget* parent, const QByteArray& picture)
{
    TFrmUseClipboardImage dialog(parent);
    TUseClipboardImageResult result;
    if (!dialog.Init(picture))
        return result;
    result.shown = true;
    result.open = dialog.exec() == QDialog::Accepted;
    result.keepChecking = dialog.KeepChecking();
    return result;
}
// --- end of clipboard picture ---

// --- table dialog ---
TInsertTableResult TPanelDialogs::RunInsertTable(QWidget* parent)
{
    TFrmInsertTable dialog(parent);
    dialog.Init(nullptr);
    TInsertTableResult result;
    result.accepted = dialog.exec() == QDialog::Accepted;
    if (result.accepted) {
        result.rows = dialog.RowsText();
        result.columns = dialog.ColumnsText();
        result.padding = dialog.CellPaddingText();
    }
    return result;
}
// --- end of table dialog ---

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
    return QMessageBox::question(parent, QStringLiteral("Pictova"), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes)
        == QMessageBox::Yes;
}
// --- open-file question (picture insertion) ---
QString TMessagePrompts::AskOpenFile(QWidget* parent, const QString& caption, const QString& folder,
                                     const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, FileDialogFilter(filter));
}
// --- end of open-file question ---

void InstallPanelServices(TShellServices& services)
{
    services.pictureResize = std::make_unique<TResizeImagePrompt>(); // picture insertion
    services.dialogs = std::make_unique<TPanelDialogs>();
    services.prompts = std::make_unique<TMessagePrompts>();
    services.sharing = std::make_unique<TPanelSharingDialogs>(); // sharing
    services.panes = std::make_unique<TFormatPanesHost>();       // side panels
}
