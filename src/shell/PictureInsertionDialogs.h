#pragma once
// The physical-resize dialog as the picture routines ask for it. The panels
// library supplies it (TShellServices::pictureResize); without one no
// picture is offered for resizing and the resize command stays disabled.
#include <QSizeF>
#include <optional>

class QWidget;
class TBitmap;

class PictureResizeDialog {
public:
    virtual ~PictureResizeDialog() = default;
    // Shows the picture with the size it will be shown at (suggested), with
    // the warning banner of a picture about to be inserted when asked.
    // Answers the size chosen with "Resize Image", nothing when the user
    // keeps the original.
    virtual std::optional<QSizeF> Run(QWidget* parent, const TBitmap& bitmap, const QSizeF& suggested,
                                      bool showWarning) = 0;
};
