/*
 * Exports a view to an SVG file in that view's own folder and hands it to the browser. A missing
 * folder or canvas, or a failed export, ends the run with an empty string before the browser is
 * called.
 */
#include "shell/BrowserPreview.h"

#include "shell/Helpers.h"
#include "shell/Sharing.h"

#include "editing/View.h"
#include "files/KRVExporter.h"
#include "model/KRVCanvas.h"

namespace {
// The view's own folder inside the run's folder: a name given once per view.
QString ViewFolder(TfrmVIEW& view, TShareTempFolder& folder)
{
    static constexpr const char* kProperty = "previewFolderName";
    static int nextFolder = 0;
    // The name is stored on the view as a property, so a second preview finds the same folder; the
    // counter keeps views apart.
    QString name = view.property(kProperty).toString();
    if (name.isEmpty()) {
        name = QStringLiteral("preview-%1").arg(++nextFolder);
        view.setProperty(kProperty, name);
    }
    return folder.SubFolder(name);
}
} // namespace

QString PreviewInWebBrowser(TfrmVIEW& view, TShareTempFolder& folder)
{
    const QString dir = ViewFolder(view, folder);
    if (dir.isEmpty() || !view.CNV())
        return {};
    const QString fileName = dir + QLatin1Char('/') + QString::fromLatin1(kAnimationPreviewFileName);
    TKRVExporter exporter(view.CNV());
    exporter.SetExportHtmlPlaintext(false);
    exporter.SetExportImagesBase64(true);
    exporter.SetExportShadows(true);
    exporter.SetSVGMaxImgSizeMultiplicator(2.0f);
    exporter.SetExportKRVAttributes(true);
    if (!exporter.SaveToSVG(fileName, 0))
        return {};
    // A repeated preview has the same path and must not be listed twice.
    if (!view.TemporaryFiles().contains(fileName))
        view.TemporaryFiles().append(fileName);
    OpenInWebBrowser(fileName);
    return fileName;
}
