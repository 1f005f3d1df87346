// Pictures: drawing the displayed bitmap with its border, or the placeholder
// of an empty picture.
#include "model/KRVCanvas.h"
#include "model/KRVCustomImage.h"
#include "model/PictureHelpers.h"
#include "platform/Canvas.h"
#include "platform/ResourceStrings.h"

#include <QCoreApplication>
#include <cmath>

namespace {

QString PlaceholderText() { return ResStr("crImagePlaceholderText"); }

} // namespace

// Scales a size to the largest fit that keeps its aspect ratio and centres it in the target. A 200
// x 100 picture in a 100 x 100 square gets k = min(0.5, 1) = 0.5, so it becomes 100 x 50 with its
// top at y = 25.
QRectF FitSizeCentred(const QSizeF& size, const QRectF& into)
{
    // Written as a negated "greater than zero" so that NaN sizes end here too, before the
    // divisions below. The answer is then an empty rectangle at the target's centre.
    if (!(size.width() > 0 && size.height() > 0) || !(into.width() > 0 && into.height() > 0))
        return QRectF(into.center(), QSizeF(0, 0));
    const double k = std::min(into.width() / size.width(), into.height() / size.height());
    const QSizeF fitted(size.width() * k, size.height() * k);
    return QRectF(QPointF(into.center().x() - fitted.width() / 2, into.center().y() - fitted.height() / 2), fitted);
}

void TKRVCustomImage::DrawPlaceholder(TCanvas& canvas)
{
    TCanvasSaveState state(canvas);
    const QRectF local = LocalRect();
    const TBitmap& placeholder = ImagePlaceholderBitmap();
    const QRectF fitted = FitSizeCentred(QSizeF(placeholder.Width(), placeholder.Height()), local);
    canvas.DrawBitmap(placeholder, QRectF(0, 0, placeholder.Width(), placeholder.Height()), fitted,
                       AbsoluteOpacity() / 2);
    DrawStrokeRect(canvas, &Stroke(), local);
    if (!EditingMarksWanted(canvas))
        return;
    // The text height follows the fitted picture: 4.8 percent of the distance from the local
    // origin to its bottom right corner. With that corner at (300, 400) the distance is 500 and
    // the font size 24.
    canvas.Font() = TCanvasFont{QStringLiteral("Lucida Grande"),
                                 float(0.048 * std::hypot(fitted.right(), fitted.bottom())), false, false};
    canvas.Fill().SetKind(TBrushKind::Solid);
    canvas.Fill().SetColor(TAlphaColors::Black);
    canvas.FillText(fitted, PlaceholderText(), true, AbsoluteOpacity(), TTextAlign::Center, TTextAlign::Center);
}

void TKRVCustomImage::DrawObject(TCanvas& canvas)
{
    if (bitmap_.IsEmpty()) {
        DrawPlaceholder(canvas);
        return;
    }
    TCanvasSaveState state(canvas);
    const float bw = GetBorderWidth();
    // The picture ends under the middle of the border, so no gap shows between the two. An object
    // 100 wide with a border of 4 shows it from 2 to 98.
    const QRectF D = RectFromLTRB(bw / 2, bw / 2, Width() - bw / 2, Height() - bw / 2);
    canvas.DrawBitmap(bitmap_, QRectF(0, 0, bitmap_.Width(), bitmap_.Height()), D, AbsoluteOpacity());
    if (std::unique_ptr<TPathData> outline = GetImagePath()) {
        // The outline is in the object's local coordinates: its rectangle
        // maps onto the border rectangle, so a skewed border follows the
        // moved corners.
        const QRectF local = LocalRect();
        // An object without width or height would divide by zero here, so its outline stays as it
        // is. Qt applies the left factor of a matrix product first: scale, then move.
        if (local.width() > 0 && local.height() > 0)
            outline->ApplyMatrix(QTransform::fromScale(D.width() / local.width(), D.height() / local.height())
                                 * QTransform::fromTranslate(D.left(), D.top()));
        DrawStrokePath(canvas, &Stroke(), *outline);
        return;
    }
    const float t = Stroke().Thickness();
    DrawStrokeRect(canvas, &Stroke(), RectFromLTRB(t / 2, t / 2, Width() - t / 2, Height() - t / 2));
}
