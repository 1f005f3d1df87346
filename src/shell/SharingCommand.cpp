// The share command and ShareAs: produce the chosen format of the current
// document into memory, then hand it to the clipboard, a chosen file or a
// temporary file of the run, open it or tell where it went.
#include "shell/SharingCommand.h"

#include "shell/DocumentFiles.h"
#include "shell/Helpers.h"
#include "shell/MainCommands.h"
#include "shell/MainWindow.h"
#include "shell/SharingDialogs.h"
#include "shell/SharingFormats.h"
#include "shell/SharingPasteboard.h"
#include "shell/ShellServices.h"
#include "shell/Userdata.h"

#include "editing/View.h"
#include "files/SafeFileWriter.h"
#include "model/KRVCanvas.h"
#include "platform/ResourceStrings.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <exception>

TShareCommand::TShareCommand(TfrmMAIN& window) : QObject(&window), window_(window) {}

void TShareCommand::ShareClick()
{
    // Without the dialogs or an open view there is nothing to ask or share.
    SharingDialogs* dialogs = window_.Services().sharing.get();
    if (!dialogs || !window_.CurrentView())
        return;
    TUserdata& settings = window_.Settings();
    const TShareChoice choice = dialogs->RunShare(&window_, settings);
    window_.activateWindow();
    // A negative target is the dialog's answer for no choice.
    if (choice.target < 0)
        return;
    // The three options are read after the dialog has closed, so changes it made to the settings
    // already apply.
    ShareAs(choice.format, choice.target, settings.ShareScaleImage(), settings.ShareNumberingTable(),
            settings.ShareOpen());
}

// Checks the format, produces the whole content in memory and passes it to Deliver. Answers false
// without a message when there is no view or the format lies outside 0 to kShareFormatCount - 1.
bool TShareCommand::ShareAs(int format, int target, bool scaleImage, bool numberingTable, bool openFile)
{
    TfrmVIEW* view = window_.CurrentView();
    if (!view || format < 0 || format >= kShareFormatCount)
        return false;
    const TShareFormatInfo& info = ShareFormatInfo(format);
    // The paste format goes to the clipboard only.
    if (!*info.extension)
        target = stClipboard;
    TKRVCanvas* canvas = view->CNV();
    // Comes before the content is produced, so that the shared picture has the adjusted canvas
    // size.
    if (canvas->Config().AutosizeOnSave && view->AnyChanges())
        AutosizeCanvas(*view);

    const QString outputName = WithFileExtension(view->Filename(), QLatin1String(info.extension));
    TShareOptions options;
    options.scaleImage = scaleImage;
    options.numberingTable = numberingTable;
    // Set from the corrected target: a format without an extension counts as clipboard even when a
    // file was asked for.
    options.forFile = target != stClipboard;
    if (format == sfQD)
        options.pasteFileName = SharePasteFileName(view->Filename(), window_.UntitledFileName());
    // With the content in memory, a failure while producing it leaves no half-written file behind.
    QBuffer content;
    content.open(QIODevice::WriteOnly);
    bool produced = false;
    {
        // The inner block ends the busy cursor before the error message can appear.
        TBusyCursor busy;
        try {
            produced = WriteShareContent(*canvas, format, options, content);
        } catch (const std::exception&) {
            // An exception counts as a plain failure, so both end in the same message.
            produced = false;
        }
    }
    if (!produced) {
        window_.Services().Prompts().Error(&window_,
                                           ResStr("crShareFailed").arg(QFileInfo(view->Filename()).fileName()));
        return false;
    }
    return Deliver(format, target, content.data(), outputName, openFile);
}

// Brings finished content to its target. Failures go through the failed lambda, which shows the
// message; a cancelled file question, missing dialogs or a closed view answer false silently.
bool TShareCommand::Deliver(int format, int target, const QByteArray& content, const QString& outputName,
                            bool openFile)
{
    TfrmVIEW* view = window_.CurrentView();
    const QString documentName = QFileInfo(view->Filename()).fileName();
    const QString extension = QLatin1String(ShareFormatInfo(format).extension);
    // Returns false itself, so it can close a condition or a return statement.
    auto failed = [&] {
        window_.Services().Prompts().Error(&window_, ResStr("crShareFailed").arg(documentName));
        return false;
    };
    QString fileName;
    try {
        // The clipboard case ends here: there is no file to put on the pasteboard, open or
        // announce.
        if (target == stClipboard)
            return PutShareOnClipboard(format, content) || failed();
        if (target == stTemporaryFile) {
            fileName = TempFolder().CreateFile(extension);
            QFile file(fileName);
            // The empty name is tested first, before anything is opened. Comparing the count and
            // flushing catch a short write, such as on a full disk, while it can still be
            // reported.
            if (fileName.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(content) != content.size()
                || !file.flush()) {
                // Takes away the reserved file, which may hold only part of the content.
                if (!fileName.isEmpty())
                    TempFolder().Remove(fileName);
                return failed();
            }
        } else {
            SharingDialogs* dialogs = window_.Services().sharing.get();
            if (!dialogs)
                return false;
            const QString chosen = dialogs->AskShareFile(
                &window_, window_.Settings().ShareFolder() + QFileInfo(outputName).fileName(), extension);
            // The question ran a modal loop: the view may have gone.
            if (chosen.isEmpty() || window_.IndexOfView(view) < 0)
                return false;
            // The dialog may return a name typed without the extension, so it is applied to the
            // answer again.
            fileName = WithFileExtension(chosen, extension);
            // Stored before writing, so the folder is remembered even when the write fails.
            window_.Settings().SetShareFolder(FolderWithSeparator(fileName));
            if (!WriteFileSafely(fileName, content))
                return failed();
        }
        PutFileOnPasteboard(fileName);
        // The view keeps the list of its temporary files, so that they can be deleted when it
        // closes.
        if (target == stTemporaryFile)
            view->TemporaryFiles().append(fileName);
    } catch (const std::exception&) {
        return failed();
    }

    if (openFile) {
        // SVG goes to the browser instead of the program registered for the file type.
        if (format == sfSVG)
            OpenInWebBrowser(fileName);
        else
            OpenURL(fileName);
    } else if (target == stTemporaryFile) {
        if (SharingDialogs* dialogs = window_.Services().sharing.get()) {
            // Both values are filled in by one arg call, so a "%2" inside the file name is not
            // taken for a placeholder.
            QString text = ResStr("crShareTempInfo").arg(fileName, documentName);
            // The resource text holds line breaks as a backslash and an "n"; they become real ones
            // here.
            text.replace(QLatin1String("\\n"), QLatin1String("\n"));
            dialogs->RunShareTempInfo(&window_, text, format);
        }
    }
    return true;
}

// --- the main window's side --------------------------------------------------

TShareCommand& TfrmMAIN::Sharing()
{
    // Made on first use. The constructor makes the window its QObject parent, which deletes it, so
    // no delete is needed.
    if (!sharing_)
        sharing_ = new TShareCommand(*this);
    return *sharing_;
}

TShareTempFolder& TfrmMAIN::TempFolder()
{
    // One folder object serves every share of this window; the folder on disk appears only with
    // the first file or subfolder.
    if (!tempFolder_)
        tempFolder_ = std::make_unique<TShareTempFolder>();
    return *tempFolder_;
}

TShareTempFolder& TShareCommand::TempFolder() { return window_.TempFolder(); }

void TfrmMAIN::ShareClick() { Sharing().ShareClick(); }

bool TfrmMAIN::ShareAs(int format, int target, bool scaleImage, bool numberingTable, bool openFile)
{
    return Sharing().ShareAs(format, target, scaleImage, numberingTable, openFile);
}
