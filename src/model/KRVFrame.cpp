#include "model/KRVFrame.h"

#include "model/KRVCanvas.h"
#include "platform/Canvas.h"
#include "platform/PictureCache.h"

#include <algorithm>

TKRVFrame::TKRVFrame(TComponent* owner) : TKRVGraphicObject(owner, QStringLiteral("TKRVFrame"))
{
    Stroke().SetKind(TBrushKind::None);
}

void TKRVFrame::DrawObject(TCanvas& canvas)
{
    if (!EditingMarksWanted(canvas))
        return;
    const bool enabled = AbsoluteEnabled();
    auto draw = [this, enabled](TCanvas& target) {
        TCanvasSaveState state(target);
        const float z = MarkScale();
        const float thickness = std::max(2.0f, 2 * z);
        TStrokeBrush outline(TBrushKind::Solid, enabled ? 0xFF1E83FF : 0xFF080808);
        outline.SetDash(TStrokeDash::DashDot);
        outline.SetThickness(thickness);
        target.Fill().SetKind(TBrushKind::None);
        target.Stroke().Assign(outline);
        target.DrawRect(InflateRect(LocalRect(), -thickness / 2, -thickness / 2), 0, 0, 0, 0.5f);
    };
    // The dashed outline of a whole slide is slow to fill (the rasteriser
    // walks its thousand dashes over the slide's whole height): the view
    // keeps it in tiles.
    if (TPictureCache* cache = canvas.Context().PictureCache;
        cache && cache->DrawSparse(*this, canvas, LocalRect(), enabled ? 1 : 0, draw))
        return;
    draw(canvas);
}
