/*
 * Draws a black snapping guide in a control that starts hidden and lets the pointer through.
 */
#include "editing/GuideLine.h"

#include "platform/Canvas.h"

TGuideLine::TGuideLine(TKind kind) : kind_(kind)
{
    SetHitTest(false);
    SetVisible(false);
    if (kind_ == TKind::Vertical)
        SetSize(StrokeThickness, 1);
    else
        SetSize(1, StrokeThickness);
}

void TGuideLine::Paint(TCanvas& canvas)
{
    canvas.Stroke().SetKind(TBrushKind::Solid);
    canvas.Stroke().SetColor(TAlphaColors::Black);
    canvas.Stroke().SetThickness(StrokeThickness);
    // A stroke is centred on its line, so an inset of half the thickness keeps it inside the
    // control.
    const float h = StrokeThickness / 2;
    if (kind_ == TKind::Vertical)
        canvas.DrawLine(QPointF(h, 0), QPointF(h, Height()), AbsoluteOpacity());
    else
        canvas.DrawLine(QPointF(0, h), QPointF(Width(), h), AbsoluteOpacity());
}
