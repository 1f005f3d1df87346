// Painting of document objects: their own drawing, the editing marks drawn
// over them and the shared painting steps of the object classes.
#include "model/KRVCanvas.h"
#include "model/KRVObject.h"
#include "model/PictureHelpers.h"
#include "platform/Canvas.h"
#include "platform/PathData.h"

#include <algorithm>

namespace {
constexpr TAlphaColor MarkBlue = 0xFF1E83FF;

// Fits a picture of size s into r keeping its proportions, centred.
QRectF FitInto(const QSizeF& s, const QRectF& r)
{
    // An empty size would mean a division by zero below; the result is then an empty rectangle at
    // the centre.
    if (s.isEmpty() || r.isEmpty())
        return QRectF(r.center(), QSizeF(0, 0));
    // The smaller ratio wins, so both sides fit: 100 by 50 in a square of 80 gives 0.8, a picture
    // of 80 by 40 with 20 free above and below.
    const double k = std::min(r.width() / s.width(), r.height() / s.height());
    const QSizeF fitted(s.width() * k, s.height() * k);
    return QRectF(QPointF(r.center().x() - fitted.width() / 2, r.center().y() - fitted.height() / 2), fitted);
}
} // namespace

void TKRVObject::Paint(TCanvas& canvas)
{
    const bool preview = IsPreviewPaint(canvas);
    // A hidden object is left out of renders but still drawn on screen, where PaintChildren puts a
    // mark over it so that it can be edited.
    if (!(!display_ && preview))
        DrawObject(canvas);
    if (canvas.Context().PaintingToOther || preview)
        return;
    if (SelectedParent()) {
        const double s = AbsoluteScale().x();
        if (s == 0)
            return;
        TCanvasSaveState state(canvas);
        TStrokeBrush band(TBrushKind::Solid, 0xFF00FF00);
        // Dividing by the absolute scale keeps the band 8 units wide on screen. The rectangle is
        // inset by half of that, so the band's outer edge meets the object's edge: at scale 2 the
        // band is 4 wide and the inset 2.
        band.SetThickness(float(8 / s));
        canvas.Stroke().Assign(band);
        canvas.DrawRect(InflateRect(LocalRect(), -4 / s, -4 / s), 4, 4, AllCorners, 0.4f);
    }
}

void TKRVObject::PaintChildren(TCanvas& canvas)
{
    // The cheap tests come first, so an object without marks goes straight to the base painting.
    const bool wanted = (IsFrame() || !animationStack_.empty() || !display_) && EditingMarksWanted(canvas);
    if (!wanted) {
        TKRVBase::PaintChildren(canvas);
        return;
    }
    {
        // The inner scope restores the canvas before the marks are drawn, so settings left by
        // children do not affect them. The marks come after the children to lie on top.
        TCanvasSaveState state(canvas);
        TKRVBase::PaintChildren(canvas);
    }
    if (!display_) {
        const QImage& mark = HiddenObjectMarkBitmap().Image();
        // An eighth is cut from each side: an object 160 wide leaves 120 for the mark.
        const QRectF inner = LocalRect().adjusted(Width() / 8, Height() / 8, -Width() / 8, -Height() / 8);
        canvas.DrawBitmap(mark, QRectF(QPointF(0, 0), mark.size()), FitInto(mark.size(), inner), 0.5f);
    }
    if (IsFrame())
        PaintFrametag(canvas);
    // Badges are hidden while the object is animating.
    if (!animationStack_.empty() && !animating_)
        PaintAnimationBadges(canvas);
}

void TKRVObject::PaintFrametag(TCanvas& canvas)
{
    TKRVCanvas* document = Base();
    // A number tells nothing when there is a single slide, so the tag appears from two slides on.
    if (!document || document->Frames().size() < 2)
        return;
    const float z = MarkScale();
    TCanvasSaveState state(canvas);
    // MarkScale keeps the tag at a steady screen size, but it is never larger than the object
    // itself.
    const QRectF tag(0, 0, std::min(Width(), 23 * z), std::min(Height(), 23 * z));
    canvas.Fill().SetKind(TBrushKind::Solid);
    canvas.Fill().SetColor(MarkBlue);
    canvas.FillEllipse(tag, AbsoluteEnabled() ? Opacity() : DisabledOpacity());
    canvas.Fill().SetColor(0xFFFFFFFF);
    canvas.Font() = TCanvasFont{QStringLiteral("Lucida Grande"), float(std::min(0.7 * tag.height(), 16.0) * z), false, false};
    canvas.FillText(tag.translated(0, -z), QString::number(document->FrameIndexOf(this) + 1), false, AbsoluteOpacity(),
                     TTextAlign::Center, TTextAlign::Center);
}

QRectF TKRVObject::AnimationBadgeRect(float z) const
{
    // Sits in the top right corner and shrinks with a small object: with z 1 and a width of 100 it
    // starts at 77, with a width of 10 it spans the full width.
    const double w = std::min<double>(Width(), 23 * z), h = std::min<double>(Height(), 16 * z);
    return QRectF(Width() - w, 0, w, h);
}

void TKRVObject::PaintAnimationBadges(TCanvas& canvas)
{
    const float z = MarkScale();
    const QRectF badge = AnimationBadgeRect(z);
    TCanvasSaveState state(canvas);
    for (TKRVAnimationItem* item : animationStack_) {
        // Items of other scopes have no place in the slide sequence and get no badge.
        if (item->Scope != TAnimationScope::FrameIn && item->Scope != TAnimationScope::FrameOut)
            continue;
        TStrokeBrush stroke(TBrushKind::Solid, 0xFF000000);
        stroke.SetThickness(0.5f);
        canvas.Stroke().Assign(stroke);
        canvas.Fill().SetKind(TBrushKind::Solid);
        canvas.Fill().SetColor(item->Scope == TAnimationScope::FrameIn ? 0xFFF7960E : 0xFF7AF676);
        canvas.FillRect(badge, 0, 0, AllCorners, AbsoluteOpacity());
        canvas.DrawRect(badge, 0, 0, AllCorners, AbsoluteOpacity());
        // Index counts from 0, the badge from 1. A plus marks an animation that starts with the
        // previous one: index 2 shows as +3. Index 0 has nothing before it and stays plain.
        QString text = QString::number(item->Index + 1);
        if (item->Index > 0 && item->StartWithPrev)
            text.prepend(QLatin1Char('+'));
        canvas.Fill().SetColor(0xFF000000);
        canvas.Font() = TCanvasFont{QStringLiteral("Lucida Grande"), float(std::min(0.75 * badge.height(), 12.0) * z), false, false};
        canvas.FillText(badge.translated(0, -z), text, false, AbsoluteOpacity(), TTextAlign::Center,
                         TTextAlign::Center);
    }
}

// A render is recognised either by the canvas context or by the document's own flag; the second is
// not asked when the object has no canvas.
bool TKRVObject::IsPreviewPaint(const TCanvas& canvas) const
{
    const TKRVCanvas* document = Base();
    return canvas.Context().Preview || (document && document->PaintingPreview());
}

bool TKRVObject::EditingMarksWanted(const TCanvas& canvas) const
{
    return !canvas.Context().PaintingToOther && !IsPreviewPaint(canvas);
}

// ------------------------------------------------------ shared paint steps

void TKRVObject::DrawStrokeRect(TCanvas& canvas, const TStrokeBrush* stroke, const QRectF& r) const
{
    if (!stroke || stroke->Kind() == TBrushKind::None)
        return;
    canvas.Stroke().Assign(*stroke);
    canvas.DrawRect(r, 0, 0, 0, AbsoluteOpacity(), TCornerType::InnerLine);
}

void TKRVObject::DrawStrokePath(TCanvas& canvas, const TStrokeBrush* stroke, const TPathData& path) const
{
    if (!stroke || stroke->Kind() == TBrushKind::None)
        return;
    canvas.Stroke().Assign(*stroke);
    canvas.DrawPath(path, AbsoluteOpacity());
}

void TKRVObject::DrawFillRect(TCanvas& canvas, const TBrush* fill, const QRectF& r) const
{
    if (!fill || fill->Kind() == TBrushKind::None)
        return;
    // Switches the outline off for the fill and leaves it off. Drawing the outline afterwards
    // still works, because DrawStrokeRect and DrawStrokePath assign their whole brush again.
    canvas.Stroke().SetKind(TBrushKind::None);
    canvas.Stroke().SetThickness(0);
    canvas.Fill().Assign(*fill);
    canvas.FillRect(r, 0, 0, 0, AbsoluteOpacity(), TCornerType::InnerLine);
}

void TKRVObject::DrawFillPath(TCanvas& canvas, const TBrush* fill, const TPathData& path) const
{
    if (!fill || fill->Kind() == TBrushKind::None)
        return;
    canvas.Stroke().SetKind(TBrushKind::None);
    canvas.Stroke().SetThickness(0);
    // Assigned to the canvas's own brush, so the object's fill stays untouched; opacity is passed
    // with the drawing call instead of being mixed into the colour.
    canvas.Fill().Assign(*fill);
    canvas.FillPath(path, AbsoluteOpacity());
}
