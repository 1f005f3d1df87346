// The snap step of a handle drag: with Shift held a box handle, a line end or
// a callout pointer snaps to the helper points of the slide (edge handles of
// an unrotated frame, with a guide line through the match), then to the
// slide's edges and to the grid.
#include "editing/KRVSelection.h"

#include "model/KRVCanvas.h"
#include "model/KRVObject.h"

#include <cmath>

namespace {
TSnapHandle SnapKind(THandlePos pos)
{
    if (pos >= hpTopLeft && pos <= hpLeft)
        return TSnapHandle(int(TSnapHandle::TopLeft) + (pos - hpTopLeft));
    if (pos == hpStartPoint)
        return TSnapHandle::StartPoint;
    if (pos == hpEndPoint)
        return TSnapHandle::EndPoint;
    if (pos >= hpPointerPoint0 && pos <= hpPointerPoint9)
        return TSnapHandle::PointerPoint;
    return TSnapHandle::Other;
}

// Half the length by which a guide line reaches beyond the frame on each side.
constexpr float GuideOverhang = 500;
} // namespace

void TKRVSelection::SnapHandleStep(THandlePos pos, float& x, float& y)
{
    const TSnapHandle kind = SnapKind(pos);
    TKRVCanvas* canvas = Base();
    if (!(handleShiftState_ & ssShift) || kind == TSnapHandle::Other || !canvas || objects_.empty()) {
        HideGuideLines();
        return;
    }
    THandleSnapInput in;
    in.Handle = kind;
    in.Point = canvas->AbsoluteToLocal(LocalToAbsolute(QPointF(x, y)));
    in.Zoom = Zoom();
    in.SelectionRotated = std::fabs(RotationAngle()) > 0.0001f;
    in.Options = canvas->SnapOptions();
    in.GridSize = canvas->SnapGridSize();
    in.HelperPoints = &HelperPoints();
    TKRVObject* first = objects_.front();
    if (TKRVObject* slide = first->GetParentFrame(); slide && slide != first) {
        in.OnSlide = true;
        in.SlideRect = (slide->AbsoluteMatrix() * canvas->AbsoluteMatrix().inverted()).mapRect(slide->LocalRect());
    }
    const THandleSnapResult r = SnapHandle(in);
    const QPointF local = AbsoluteToLocal(canvas->LocalToAbsolute(r.Point));
    x = float(local.x());
    y = float(local.y());

    TGuideLine* v = HelperLineV();
    TGuideLine* h = HelperLineH();
    if (r.VerticalMatch) {
        v->SetRotationAngle(0);
        v->SetSize(TGuideLine::StrokeThickness, Height() + 2 * GuideOverhang);
        v->SetPosition(QPointF(x, -GuideOverhang));
        v->SetVisible(true);
    } else {
        v->SetVisible(false);
    }
    if (r.HorizontalMatch) {
        h->SetRotationAngle(0);
        h->SetSize(Width() + 2 * GuideOverhang, TGuideLine::StrokeThickness);
        h->SetPosition(QPointF(-GuideOverhang, y));
        h->SetVisible(true);
    } else {
        h->SetVisible(false);
    }
}
