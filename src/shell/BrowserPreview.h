#pragma once
// The animation preview in the web browser: the first slide of a view's
// document written as SVG with its animations and opened in the browser.
#include <QString>

class TfrmVIEW;
class TShareTempFolder;

// The preview file's name; each preview of a view replaces the last.
inline constexpr const char* kAnimationPreviewFileName = "pictova-animation-preview-(temp-file-will-be-deleted).svg";

// Writes the preview of the view into a private folder of its own inside
// folder, lists the file once among the view's temporary files (deleted when
// the view closes) and opens it in the web browser. Answers the file, or
// empty when it could not be written (nothing is opened then).
QString PreviewInWebBrowser(TfrmVIEW& view, TShareTempFolder& folder);
