#pragma once
// The layer of the view that draws the document's background picture, placed
// and scaled by the view (parallax against the canvas).
#include "platform/Control.h"

class TKRVCanvas;

class TCanvasBackgroundLayer : public TControl {
public:
    explicit TCanvasBackgroundLayer(TKRVCanvas* canvas);
    QString ClassName() const override { return QStringLiteral("TCanvasBackgroundLayer"); }
    // The area around which deep zooms are drawn (the View's size).
    void SetViewportSize(const QSizeF& s) { viewport_ = s; }

    // The part of the picture to draw and where, for a destination that may
    // be far larger than the view: a destination more than three times the
    // view's width or height is cut to the window from (-W, -H) to (3W, 3H)
    // around the view, and the source in the same proportion. Answers False
    // when nothing is to be drawn.
    static bool VisiblePart(const QSizeF& pictureSize, const QRectF& localRect, const QTransform& localToView,
                            const QSizeF& viewport, QRectF& source, QRectF& destination);

protected:
    void Paint(TCanvas& canvas) override;

private:
    TKRVCanvas* canvas_;
    QSizeF viewport_;
};
