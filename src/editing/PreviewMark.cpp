/*
 * Paints a translucent red mark that fills the control's local rectangle and follows its absolute
 * opacity. A band is a faint box with a solid outline and returns early; the other two shapes
 * share one radial gradient and differ only in the outline it fills.
 */
#include "editing/PreviewMark.h"

#include "platform/Canvas.h"
#include "platform/PathData.h"

void TPreviewMark::Paint(TCanvas& canvas)
{
    const QRectF r = LocalRect();
    const float opacity = AbsoluteOpacity();
    if (shape_ == TShape::Band) {
        canvas.Fill().SetKind(TBrushKind::Solid);
        canvas.Fill().SetColor(0x22FF0000);
        canvas.FillRect(r, 0, 0, AllCorners, opacity);
        canvas.Stroke().SetKind(TBrushKind::Solid);
        canvas.Stroke().SetColor(0xFFFF0000);
        canvas.Stroke().SetThickness(1);
        canvas.Stroke().SetDash(TStrokeDash::Solid);
        canvas.DrawRect(r, 0, 0, AllCorners, opacity);
        return;
    }
    canvas.Fill().SetKind(TBrushKind::Gradient);
    canvas.Fill().Gradient().SetStyle(TGradientStyle::Radial);
    // Both ends are the same red, so only the alpha changes across the mark.
    canvas.Fill().Gradient().SetPoints({{0xAAFF0000, 0}, {0x00FF0000, 1}});
    if (shape_ == TShape::Disc) {
        canvas.FillEllipse(r, opacity);
    } else {
        // The right half: from the top round to the bottom.
        TPathData half;
        half.MoveTo(QPointF(r.center().x(), r.top()));
        // With radii of half the rectangle's sides, the arc from top middle to bottom middle is
        // half the ellipse; closing adds the straight edge.
        half.ArcTo(QPointF(r.width() / 2, r.height() / 2), 0, false, true, QPointF(r.center().x(), r.bottom()));
        half.ClosePath();
        canvas.FillPath(half, opacity);
    }
}
