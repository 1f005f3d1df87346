// Saving a view: the save dialog when the name or the kind of file asks for
// it, then the document writer, the SVG exporter or a picture, each written
// through a temporary file that replaces the target only when complete.
#include "shell/MainWindow.h"

#include "shell/DocumentFiles.h"
#include "shell/Helpers.h"
#include "shell/ShellServices.h"
#include "shell/Userdata.h"

#include "editing/View.h"
#include "editing/ViewSelection.h"
#include "files/KRVExporter.h"
#include "files/KRVWriter.h"
#include "files/SafeFileWriter.h"
#include "model/KRVCanvas.h"
#include "platform/ResourceStrings.h"

#include <QBuffer>
#include <QFileInfo>
#include <QTabWidget>
#include <cmath>
#include <exception>

namespace {

// Writes the canvas by the kind of file; False with Error set to the reason.
bool WriteDocument(TKRVCanvas* canvas, const QString& fileName, const TSaveFileKind& kind, QString& error)
{
    if (kind.isDocument) {
        TKRVWriter writer(canvas);
        const bool written = writer.SaveToFile(fileName);
        error = writer.ErrorString();
        return written;
    }
    if (kind.isSvg) {
        TKRVExporter exporter(canvas);
        exporter.SetExportHtmlPlaintext(false);
        exporter.SetExportImagesBase64(true);
        exporter.SetExportShadows(true);
        exporter.SetSVGMaxImgSizeMultiplicator(4.0f);
        exporter.SetExportKRVAttributes(true);
        exporter.SetCompactXML(false);
        const bool written = exporter.SaveToSVG(fileName, 0);
        error = exporter.ErrorString();
        return written;
    }
    QBuffer picture;
    picture.open(QIODevice::WriteOnly);
    TKRVWriter writer(canvas);
    if (!writer.SaveToBitmap(picture, fileName, 0)) {
        error = writer.ErrorString();
        return false;
    }
    return WriteFileSafely(fileName, picture.data(), &error);
}

} // namespace

bool TfrmMAIN::SaveView(TfrmVIEW* view, bool saveAs, const QString& fileName)
{
    if (!view || IndexOfView(view) < 0)
        return false;
    // Autosize works on the current view: the one being saved.
    if (view != CurrentView())
        Tabs()->setCurrentIndex(IndexOfView(view));
    if (view->Selector()->IsEditing())
        view->Selector()->EndEdit(true);
    TKRVCanvas* canvas = view->CNV();
    QString name = fileName.isEmpty() ? view->Filename() : fileName;
    TSaveFileKind kind = ClassifySaveFile(name, canvas);
    if (kind.isBitmap || (kind.isSvg && kind.hasPictureMods))
        saveAs = true;

    const bool askName = name.compare(UntitledFileName(), Qt::CaseInsensitive) == 0
                         || !name.contains(QLatin1Char('/')) || name != view->Filename() || saveAs;
    if (askName) {
        if (!services_.Offers(TShellDialog::SaveAs))
            return false;
        TSaveAsRequest request;
        request.fileName = name;
        if (view->Filename().contains(QLatin1Char('/')))
            request.ownFile = view->Filename();
        request.hasImageMod = kind.hasPictureMods;
        request.hasLinks = kind.hasLinks;
        request.width = int(std::nearbyint(canvas->Width()));
        request.height = int(std::nearbyint(canvas->Height()));
        const QString chosen = services_.dialogs->RunSaveAs(this, settings_, request);
        activateWindow();
        if (chosen.isEmpty() || IndexOfView(view) < 0)
            return false;
        name = chosen;
        settings_.SetLastSaveFolder(FolderWithSeparator(name));
        kind = ClassifySaveFile(name, canvas);
    }

    if (canvas->Config().AutosizeOnSave && (view->AnyChanges() || name != view->Filename()))
        Q_EMIT canvasAutosizeWanted();

    bool written = false;
    QString reason;
    {
        TBusyCursor busy;
        try {
            written = WriteDocument(canvas, name, kind, reason);
        } catch (const std::exception& e) {
            written = false;
            reason = QString::fromUtf8(e.what());
        }
    }
    if (!written) {
        // The old file, the view's name and its modified state stay.
        services_.Prompts().Error(this, WithReason(ResStr("crSaveFailed").arg(name), reason));
        return false;
    }

    const int index = IndexOfView(view);
    QString tabText = QFileInfo(name).fileName();
    Tabs()->setTabText(index, tabText);
    Tabs()->setTabToolTip(index, name);
    view->SetFilename(name);
    view->SetAnyChanges(false);
    if (view == CurrentView())
        Q_EMIT controlsRefreshWanted(1);
    AddRecentFile(name, true);
    UpdateModifiedMark();
    UpdateCaption();
    return true;
}
