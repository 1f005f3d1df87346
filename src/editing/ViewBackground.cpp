/*
 * Draws the canvas's background picture, or its tile picture in tile mode, into the layer's
 * rectangle at the canvas's background opacity. Paint picks the bitmap and leaves the geometry to
 * VisiblePart, which cuts both rectangles when a deep zoom makes the layer far larger than the
 * view.
 */
#include "editing/ViewBackground.h"

#include "model/KRVCanvas.h"
#include "platform/Canvas.h"

TCanvasBackgroundLayer::TCanvasBackgroundLayer(TKRVCanvas* canvas) : canvas_(canvas)
{
    SetHitTest(false);
}

bool TCanvasBackgroundLayer::VisiblePart(const QSizeF& pictureSize, const QRectF& localRect,
                                         const QTransform& localToView, const QSizeF& viewport, QRectF& source,
                                         QRectF& destination)
{
    if (pictureSize.isEmpty() || RectIsEmpty(localRect))
        return false;
    source = QRectF(QPointF(0, 0), pictureSize);
    destination = localRect;
    const QRectF shown = localToView.mapRect(localRect);
    // Without a known viewport there is nothing to cut against, so the full picture goes to the
    // full rectangle.
    if (viewport.isEmpty()
        || (shown.width() <= 3 * viewport.width() && shown.height() <= 3 * viewport.height()))
        return true;
    bool invertible = false;
    const QTransform viewToLocal = localToView.inverted(&invertible);
    if (!invertible)
        return false;
    // For a view of 800 by 600 the window spans -800 to 2400 and -600 to 1800. Under a rotation
    // mapRect gives the enclosing box, so the cut errs on the large side.
    const QRectF window(-viewport.width(), -viewport.height(), 4 * viewport.width(), 4 * viewport.height());
    destination = viewToLocal.mapRect(window).intersected(localRect);
    if (RectIsEmpty(destination))
        return false;
    // Picture pixels per local unit: 1000 pixels over a width of 500 give 2, so a cut 200 wide
    // that starts 100 in reads pixels 200 to 600.
    const double kx = pictureSize.width() / localRect.width();
    const double ky = pictureSize.height() / localRect.height();
    source = QRectF((destination.left() - localRect.left()) * kx, (destination.top() - localRect.top()) * ky,
                    destination.width() * kx, destination.height() * ky);
    return true;
}

void TCanvasBackgroundLayer::Paint(TCanvas& canvas)
{
    // The negated comparison also turns away a NaN width.
    if (!(Width() > 0) || !canvas_)
        return;
    const TBitmap* bitmap = canvas_->BackgroundMode() == TKRVCanvas::TBackgroundMode::Tile
                                ? canvas_->TileBackgroundImage()
                                : &canvas_->BackgroundImage();
    if (!bitmap || !(bitmap->Width() > 0) || bitmap->IsEmpty())
        return;
    QRectF src, dst;
    if (!VisiblePart(QSizeF(bitmap->Width(), bitmap->Height()), LocalRect(), AbsoluteMatrix(), viewport_, src, dst))
        return;
    canvas.DrawBitmap(*bitmap, src, dst, canvas_->BackgroundOpacity(), false);
}
