/*
 * Paints a link area's editing marks, a dark fill under a dashed outline, and leaves the canvas
 * untouched when such marks are not wanted.
 */
#include "model/KRVLink.h"

#include "model/KRVCanvas.h"
#include "platform/Canvas.h"

void TKRVLink::DrawObject(TCanvas& canvas)
{
    if (!EditingMarksWanted(canvas))
        return;
    TCanvasSaveState state(canvas);
    canvas.Fill().SetKind(TBrushKind::Solid);
    canvas.Fill().SetColor(0xFF080808);
    TStrokeBrush outline(TBrushKind::Solid, AbsoluteEnabled() ? 0xFF1E83FF : 0xFF080808);
    outline.SetDash(TStrokeDash::Dash);
    outline.SetThickness(1);
    canvas.Stroke().Assign(outline);
    // Half a pixel inwards on each side, the outline 1 pixel thick stays within the area.
    const QRectF r = InflateRect(LocalRect(), -0.5, -0.5);
    if (linkShape_ == TLinkShape::lsRectangle) {
        canvas.FillRect(r, 0, 0, 0, 0.5f);
        canvas.DrawRect(r, 0, 0, 0, 0.5f);
    } else {
        // Barely visible: an ellipse covers its whole rectangle for clicks.
        canvas.FillEllipse(r, 0.02f);
        canvas.DrawEllipse(r, 0.02f);
    }
}
