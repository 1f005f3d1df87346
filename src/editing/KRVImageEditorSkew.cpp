// The picture editor's point handles (skew corners and the magnifier
// centre) and the perspective preview of the skew mode.
#include "editing/ImageEditorGeometry.h"
#include "editing/KRVImageEditor.h"
#include "model/ImageEffects.h"
#include "platform/Canvas.h"
#include "platform/PointerRouting.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

// The role picks the wiring. A skew handle hands each drag step to TrackSkewPoint, which may
// rewrite x and y, while the magnifier centre gets no such callback and is reported on release.
TKRVImageEditorSelectionPoint::TKRVImageEditorSelectionPoint(TKRVImageEditor* editor, TKRVSelectionRole role,
                                                             int corner)
    : TSelectionPoint(editor), editor_(editor), role_(role), corner_(corner)
{
    SetGripSize(5);
    SetCursor(crSizeAll);
    if (role == TKRVSelectionRole::SkewSelection) {
        OnChangeTrack = [this](TSelectionPoint&, float& x, float& y) { editor_->TrackSkewPoint(this, x, y); };
    } else {
        // The magnifier centre goes anywhere, also outside its region.
        SetParentBounds(false);
    }
}

void TKRVImageEditorSelectionPoint::PointerUp(const TPointerEvent& e)
{
    // Read before the base handler runs, since that may clear the pressed state.
    const bool wasPressed = Pressed();
    TSelectionPoint::PointerUp(e);
    if (e.Button != Qt::LeftButton || !wasPressed)
        return;
    // A handle with a corner below 0 takes the magnifier branch, whatever its role.
    if (role_ == TKRVSelectionRole::SkewSelection && corner_ >= 0)
        editor_->SkewPointReleased();
    else
        editor_->MagnifierCenterChanged(this);
}

void TKRVImageEditor::PlaceSkewHandles()
{
    // The stored offsets are the lasting state and the centres follow from them and the frame, so
    // this has to run again whenever the frame changes.
    const QRectF r = clipSelection_->BoundsRect();
    for (auto* p : skewPoints_)
        p->SetCentre(SkewHandlePosition(p->Corner(), r, p->PointValue()));
}

void TKRVImageEditor::SetSkewPoints(const std::array<QPointF, 4>& offsets)
{
    // Stored first, because PlaceSkewHandles and UpdateSkew both read the offsets back from the
    // handles.
    for (int i = 0; i < 4; ++i)
        skewPoints_[size_t(i)]->SetPointValue(offsets[size_t(i)]);
    PlaceSkewHandles();
    UpdateSkew();
    Repaint();
}

void TKRVImageEditor::TrackSkewPoint(TKRVImageEditorSelectionPoint* point, float& x, float& y)
{
    SetAnyChanges(true);
    const QRectF r = clipSelection_->BoundsRect();
    std::array<QPointF, 4> positions, offsets;
    for (size_t i = 0; i < 4; ++i) {
        positions[i] = skewPoints_[i]->Centre();
        offsets[i] = skewPoints_[i]->PointValue();
    }
    // The constrained point goes back through x and y as well as into the offset, so the handle
    // and its stored value agree.
    const QPointF p = ConstrainSkewPoint(point->Corner(), QPointF(x, y), r, positions, offsets);
    point->SetPointValue(SkewHandleOffset(point->Corner(), r, p));
    x = float(p.x());
    y = float(p.y());
    // The bitmap is not rebuilt during the drag. The dashed outline follows the handles, and
    // SkewPointReleased renews the preview.
    Repaint();
}

void TKRVImageEditor::SkewPointReleased()
{
    EditorChanged(this);
    UpdateSkew();
    Repaint();
}

void TKRVImageEditor::UpdateSkew()
{
    // Dropped before the checks, so an early return leaves no stale preview and PaintSkew draws
    // the plain picture.
    skewBitmap_.reset();
    if (mode_ != TImageEditMode::Skew || editBitmap_.IsEmpty())
        return;
    const QRectF frame = clipSelection_->BoundsRect();
    // The crop in picture pixels (the frame never leaves the box).
    const auto pixels = [](double v, int limit) { return std::isfinite(v) ? int(std::clamp(std::nearbyint(v), 0.0, double(limit))) : 0; };
    // Dividing by the display scale gives picture pixels: a left edge at 50 with a scale of 0.5 is
    // pixel 100. A scale of 0 gives a non-finite value, which counts as 0.
    const int x0 = pixels(frame.left() / Sx(), editBitmap_.Width());
    const int y0 = pixels(frame.top() / Sy(), editBitmap_.Height());
    const int w = pixels(frame.width() / Sx(), editBitmap_.Width());
    const int h = pixels(frame.height() / Sy(), editBitmap_.Height());
    if (w <= 0 || h <= 0)
        return;
    auto bitmap = std::make_unique<TBitmap>(w, h);
    const QRectF part(x0, y0, w, h);
    QPainter painter(&bitmap->Image());
    {
        // The canvas has a block of its own, so it is gone before painter.end().
        TCanvas canvas(&painter);
        if (!clipShape_.IsEmpty()) {
            TPathData outline(clipShape_);
            const QRectF b = outline.GetBounds();
            if (b.width() > 0 && b.height() > 0) {
                // The shape is moved to the origin before it is scaled, or the scaling would
                // stretch its offset too. Bounds from 10 to 60 become 0 to 50, and a crop 200 wide
                // then scales them by 4.
                outline.Translate(-b.left(), -b.top());
                outline.Scale(w / b.width(), h / b.height());
                canvas.SetClipPath(outline);
            }
        }
        canvas.DrawBitmap(editBitmap_, part, QRectF(0, 0, w, h), 1);
    }
    // Painting has to end before ApplySkew works on the same image.
    painter.end();
    bitmap->Changed();
    const auto value = [this](int i) { return skewPoints_[size_t(i)]->PointValue(); };
    ApplySkew(*bitmap, value(0), value(1), value(2), value(3));
    skewBitmap_ = std::move(bitmap);
}

void TKRVImageEditor::PaintSkew(TCanvas& canvas)
{
    const QRectF frame = clipSelection_->BoundsRect();
    {
        // The saved state confines the clip to this block, so the outline below is drawn
        // unclipped.
        TCanvasSaveState state(canvas);
        if (!skewBitmap_) {
            // Without a preview the whole picture is drawn over the control, and the clip leaves
            // just the part inside the frame.
            if (!frame.isEmpty())
                canvas.IntersectClipRect(frame);
            if (!editBitmap_.IsEmpty())
                canvas.DrawBitmap(editBitmap_, QRectF(0, 0, editBitmap_.Width(), editBitmap_.Height()), LocalRect(), 1);
        } else {
            canvas.DrawBitmap(*skewBitmap_, QRectF(0, 0, skewBitmap_->Width(), skewBitmap_->Height()), frame, 1);
        }
    }
    TPathData polygon;
    polygon.MoveTo(skewPoints_[0]->Centre());
    for (size_t i = 1; i < 4; ++i)
        polygon.LineTo(skewPoints_[i]->Centre());
    polygon.ClosePath();
    canvas.Stroke().SetKind(TBrushKind::Solid);
    canvas.Stroke().SetColor(0xFF1072C5);
    canvas.Stroke().SetThickness(1);
    canvas.Stroke().SetDash(TStrokeDash::Dash);
    canvas.DrawPath(polygon, 1);
}
