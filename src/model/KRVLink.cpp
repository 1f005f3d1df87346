#include "model/KRVLink.h"

#include "model/KRVCanvas.h"
#include "platform/Canvas.h"

void TKRVLink::DrawObject(TCanvas& ACanvas)
{
    if (!EditingMarksWanted(ACanvas))
        return;
    TCanvasSaveState state(ACanvas);
    ACanvas.Fill().SetKind(TBrushKind::Solid);
    ACanvas.Fill().SetColor(0xFF080808);
    TStrokeBrush outline(TBrushKind::Solid, AbsoluteEnabled() ? 0xFF1E83FF : 0xFF080808);
    outline.SetDash(TStrokeDash::Dash);
    outline.SetThickness(1);
    ACanvas.Stroke().Assign(outline);
    const QRectF r = InflateRect(LocalRect(), -0.5, -0.5);
    if (linkShape_ == TLinkShape::lsRectangle) {
        ACanvas.FillRect(r, 0, 0, 0, 0.5f);
        ACanvas.DrawRect(r, 0, 0, 0, 0.5f);
    } else {
        // Barely visible: an ellipse covers its whole rectangle for clicks.
        ACanvas.FillEllipse(r, 0.02f);
        ACanvas.DrawEllipse(r, 0.02f);
    }
}
