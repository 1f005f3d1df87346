// Wiring the clipboard commands: Copy, Cut, Paste, Paste as New Image and
// Copy as Image, the picture replaced from the clipboard, Paste as New
// Image following the clipboard, and New's offer of the clipboard's picture.
#include "shell/Clipboard.h"
#include "shell/MainActions.h"
#include "shell/MainCommands.h"
#include "shell/MainWindow.h"
#include "shell/ShellServices.h"
#include "shell/Userdata.h"

#include "editing/View.h"
#include "platform/ResourceStrings.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

void TMainCommands::ConnectClipboard()
{
    clipboard_ = std::make_unique<TClipboardCommands>(window_);
    Connect("actCopy", [this](int) { clipboard_->Copy(); });
    Connect("actCut", [this](int) { clipboard_->Cut(); });
    Connect("actPaste", [this](int) { clipboard_->Paste(); });
    Connect("actCopyImage", [this](int) { clipboard_->CopyImage(); });
    Connect("actPasteNew", [this](int) { clipboard_->PasteNew(); });
    Connect("actImageModClipboard", [this](int) { clipboard_->PasteImageFromClipboard(true); });
    // Paste as New Image is judged when a menu that holds it opens, and when
    // the clipboard changes, so that its shortcut follows the clipboard too.
    if (QMenu* edit = window_.Actions().Menu(QStringLiteral("mnuEdit")))
        connect(edit, &QMenu::aboutToShow, this, [this] { UpdatePasteNew(); });
    connect(window_.Actions().ViewContextMenu(), &QMenu::aboutToShow, this, [this] { UpdatePasteNew(); });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdatePasteNew(); });
    UpdatePasteNew();
}

void TMainCommands::UpdatePasteNew()
{
    if (QAction* action = window_.Actions()["actPasteNew"])
        action->setEnabled(clipboard_->CanPasteNew());
}

bool TfrmMAIN::PasteImageFromClipboard(bool replace) { return Commands().Clipboard().PasteImageFromClipboard(replace); }

bool TfrmMAIN::OfferClipboardOnNew()
{
    if (!settings_.CheckClipboardOnNew() || !services_.dialogs)
        return false;
    QByteArray picture = Commands().Clipboard().PictureForNew();
    if (picture.isEmpty())
        return false;
    const TUseClipboardImageResult answer = services_.dialogs->RunUseClipboardImage(this, picture);
    if (!answer.shown)
        return false;
    if (!answer.keepChecking)
        settings_.SetCheckClipboardOnNew(false);
    if (!answer.open)
        return false;
    QBuffer buffer(&picture);
    buffer.open(QIODevice::ReadOnly);
    if (!CreateViewFromFile(QString(), &buffer, ResStr("crNewImage"), false, 96))
        return false;
    if (TfrmVIEW* view = CurrentView())
        view->SetAnyChanges(true);
    UpdateModifiedMark();
    UpdateControls(1);
    return true;
}
