#include "model/KRVFrame.h"

#include "model/KRVCanvas.h"
#include "platform/Canvas.h"

#include <algorithm>

TKRVFrame::TKRVFrame(TComponent* owner) : TKRVGraphicObject(owner, QStringLiteral("TKRVFrame"))
{
    Stroke().SetKind(TBrushKind::None);
}

void TKRVFrame::DrawObject(TCanvas& canvas)
{
    if (!EditingMarksWanted(canvas))
        return;
    TCanvasSaveState state(canvas);
    const float z = MarkScale();
    const float thickness = std::max(2.0f, 2 * z);
    TStrokeBrush outline(TBrushKind::Solid, AbsoluteEnabled() ? 0xFF1E83FF : 0xFF080808);
    outline.SetDash(TStrokeDash::DashDot);
    outline.SetThickness(thickness);
    canvas.Fill().SetKind(TBrushKind::None);
    canvas.Stroke().Assign(outline);
    canvas.DrawRect(InflateRect(LocalRect(), -thickness / 2, -thickness / 2), 0, 0, 0, 0.5f);
}
