#include "model/ImageEffects.h"

#include "platform/Canvas.h"
#include "platform/PathData.h"
#include "platform/filters/BoxBlur.h"
#include "platform/filters/ColorFilters.h"
#include "platform/filters/GaussianBlur.h"
#include "platform/filters/Magnify.h"
#include "platform/filters/PerspectiveWarp.h"
#include "platform/filters/Pixelate.h"
#include "platform/filters/SketchFilters.h"

#include <QPainter>
#include <optional>

using TEffectKind = TKRVImageEffect::TEffectKind;

namespace {

constexpr TAlphaColor EditOutlineGrey = 0xFF888888;
// What shows through a magnifier where its source lies outside the picture.
constexpr uint8_t MagnifierOutsideAlpha = 180;

// A canvas drawing into a picture; false when painting cannot begin.
class TImageScene {
public:
    explicit TImageScene(QImage& image)
    {
        if (!image.isNull() && painter_.begin(&image))
            canvas_.emplace(&painter_);
    }
    explicit operator bool() const { return canvas_.has_value(); }
    TCanvas& Canvas() { return *canvas_; }

private:
    QPainter painter_;
    std::optional<TCanvas> canvas_; // destroyed before the painter ends
};

// The region an effect works on, as a plain QRect: none when it has no area
// or lies wholly outside the picture; cut to the picture grown by its own
// size on every side, which keeps work pictures bounded whatever a file says.
std::optional<QRect> EffectRegion(const QRect& ltrb, const QSize& picture)
{
    int64_t l = ltrb.left(), t = ltrb.top(), r = ltrb.right(), b = ltrb.bottom();
    const int64_t w = picture.width(), h = picture.height();
    if (r <= l || b <= t || r <= 0 || b <= 0 || l >= w || t >= h)
        return std::nullopt;
    l = std::max(l, -w);
    t = std::max(t, -h);
    r = std::min(r, 2 * w);
    b = std::min(b, 2 * h);
    return QRect(int(l), int(t), int(r - l), int(b - t));
}

// Rounds halves to even after limiting v to +-limit.
int RoundLimited(double v, double limit)
{
    if (!std::isfinite(v))
        return 0;
    return RoundEven(std::clamp(v, -limit, limit));
}

void SetAlpha(QImage& image, uint8_t alpha, bool allPixels)
{
    const QRgb black = qRgba(0, 0, 0, alpha); // premultiplied black is black
    if (allPixels) {
        image.fill(black);
        return;
    }
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) == 0)
                line[x] = black;
    }
}

// Fills the outline with the picture stretched over the outline's bounds.
void FillWithPicture(TCanvas& c, const TPathData& outline, const QImage& picture)
{
    c.Fill().SetKind(TBrushKind::Bitmap);
    c.Fill().SetWrapMode(TWrapMode::TileStretch);
    c.Fill().SetBitmap(TBitmap(picture));
    c.FillPath(outline, 1.0f);
}

// The region's own outline, or with editMark the dotted grey editing
// outline for a region without one. The outline is moved by half the
// thickness and shrunk towards the origin so that it stays on the picture.
void StrokeRegionOutline(TCanvas& c, const TPathData& outline, const TKRVImageEffect& e, bool editMark,
                         const QSize& picture)
{
    TStrokeBrush stroke(TBrushKind::Solid, e.OutlineColor);
    if (e.OutlineWidth > 0) {
        stroke.SetThickness(float(std::min<int64_t>(e.OutlineWidth, std::max(picture.width(), picture.height()))));
    } else if (editMark) {
        stroke.SetColor(EditOutlineGrey);
        stroke.SetThickness(2);
        stroke.SetDash(TStrokeDash::Dot);
    } else {
        return;
    }
    const double t = stroke.Thickness();
    TPathData moved(outline);
    moved.Translate(t / 2, t / 2);
    moved.Scale(1 - t / picture.width(), 1 - t / picture.height());
    c.Stroke().Assign(stroke);
    c.DrawPath(moved, 1.0f);
}

void RunRegionFilter(QImage& work, const TKRVImageEffect& e)
{
    const float v1 = float(e.Value1);
    switch (e.EffectKind) {
    case TEffectKind::Blur:
        Filters::Blur(work, Filters::BlurRadiusFromAmount(v1 / 10));
        break;
    case TEffectKind::Pixelate: {
        // Value1 is the block size in pixels; below one pixel the blocks are
        // single pixels and the region stays as it is.
        const int count = e.Value1 >= 1 ? std::max(1, RoundEven(double(work.width()) / e.Value1)) : work.width();
        Filters::Pixelate(work, work.rect(), Filters::PixelateBlockSize(work.width(), count));
        break;
    }
    case TEffectKind::Invert: Filters::Invert(work); break;
    case TEffectKind::Sharpen: Filters::Sharpen(work, v1 / 50); break;
    case TEffectKind::Sepia: Filters::Sepia(work, v1 / 100); break;
    case TEffectKind::Paper: Filters::PaperSketch(work, v1 / 10); break;
    case TEffectKind::Pencil: Filters::PencilSketch(work, v1 / 10); break;
    case TEffectKind::Cartoon: Filters::Toon(work, 10 - v1 / 10); break;
    default: break;
    }
}

// The magnifier's strength; one (no magnification) for values that would
// give none or a negative one.
double Magnification(const TKRVImageEffect& e)
{
    const double m = e.Value1 / 10.0 + 1.0;
    return m > 0 ? m : 1.0;
}

// Marks where a magnifier takes its picture from, with a line to the lens,
// unless the mark overlaps the lens.
void DrawMagnifierSource(TCanvas& c, const QImage& image, const TPathData& outline, const QRect& region,
                         const QRect& source, const TKRVImageEffect& e, double m)
{
    TPathData marker(outline);
    marker.Scale(1 / m, 1 / m);
    const QPointF sourceCentre = QRectF(source).center();
    const QPointF markerCentre = marker.GetBounds().center();
    marker.Translate(sourceCentre.x() - markerCentre.x(), sourceCentre.y() - markerCentre.y());
    const QRectF bounds = marker.GetBounds();
    const QRectF lens(region);
    auto inLens = [&lens](const QPointF& p) {
        return p.x() >= lens.left() && p.x() < lens.right() && p.y() >= lens.top() && p.y() < lens.bottom();
    };
    if (inLens(bounds.topLeft()) || inLens(bounds.bottomRight()))
        return;
    // The picture under the mark, taken before the line crosses it.
    const QImage under = image.copy(QRect(QPoint(RoundEven(bounds.left()), RoundEven(bounds.top())),
                                          QPoint(RoundEven(bounds.right()) - 1, RoundEven(bounds.bottom()) - 1)));
    TStrokeBrush stroke(TBrushKind::Solid, e.OutlineColor);
    stroke.SetThickness(float(e.OutlineWidth / m));
    c.Stroke().Assign(stroke);
    c.DrawLine(sourceCentre, lens.center(), 1.0f);
    FillWithPicture(c, marker, under);
    const double t = stroke.Thickness();
    marker.Translate(t / 2, t / 2);
    c.Stroke().Assign(stroke);
    c.DrawPath(marker, 1.0f);
}

void ApplyRegionEffect(QImage& image, const TKRVImageEffect& e, bool showOutlines)
{
    const std::optional<QRect> region = EffectRegion(e.EffectBounds, image.size());
    if (!region)
        return;
    TPathData outline;
    BuildEffectRegionPath(outline, e.ShapeType, QRectF(*region));
    if (e.EffectKind == TEffectKind::Paint) {
        const TAlphaColor colour = e.Value2 != 0 ? TAlphaColor(e.Value2)
                                                 : SampleBitmapPixel(TBitmap(image), region->topLeft());
        TImageScene scene(image);
        if (!scene)
            return;
        TCanvas& c = scene.Canvas();
        c.Fill().SetKind(TBrushKind::Solid);
        c.Fill().SetColor(colour);
        c.FillPath(outline, e.Value1 / 100.0f);
        StrokeRegionOutline(c, outline, e, showOutlines, image.size());
        return;
    }
    QImage work;
    QRect source;
    double m = 1;
    if (e.EffectKind == TEffectKind::Magnify) {
        m = Magnification(e);
        const double limitX = 4.0 * image.width(), limitY = 4.0 * image.height();
        source = region->translated(RoundLimited(e.Value2 / 10000.0 * region->width(), limitX),
                                    RoundLimited(e.Value3 / 10000.0 * region->height(), limitY));
        work = image.copy(source); // what lies outside the picture comes transparent
        SetAlpha(work, MagnifierOutsideAlpha, false);
        Filters::MagnifyCentre(work, float(m));
    } else {
        work = image.copy(*region);
        RunRegionFilter(work, e);
    }
    if (work.isNull())
        return;
    TImageScene scene(image);
    if (!scene)
        return;
    TCanvas& c = scene.Canvas();
    if (e.EffectKind == TEffectKind::Magnify && e.OutlineWidth > 0)
        DrawMagnifierSource(c, image, outline, *region, source, e, m);
    FillWithPicture(c, outline, work);
    StrokeRegionOutline(c, outline, e, showOutlines, image.size());
}

// Tints the whole picture and shows every highlight region as it was.
void ApplyHighlights(QImage& image, const TKRVImageEffectList& effects, const TKRVImageEffect& last)
{
    const QImage before = image.copy();
    TImageScene scene(image);
    if (!scene)
        return;
    TCanvas& c = scene.Canvas();
    c.Fill().SetKind(TBrushKind::Solid);
    c.Fill().SetColor(TAlphaColor(last.Value2));
    c.FillRect(QRectF(image.rect()), 0, 0, 0, last.Value1 / 100.0f);
    for (const auto& e : effects) {
        if (!e || e->EffectKind != TEffectKind::Highlight)
            continue;
        const std::optional<QRect> region = EffectRegion(e->EffectBounds, image.size());
        if (!region)
            continue;
        TPathData outline;
        BuildEffectRegionPath(outline, e->ShapeType, QRectF(*region));
        FillWithPicture(c, outline, before.copy(*region));
        StrokeRegionOutline(c, outline, *e, false, image.size());
    }
}

} // namespace

void ApplyImageEffects(TBitmap& bitmap, const TKRVImageEffectList& effects, bool showOutlines)
{
    if (effects.empty() || bitmap.IsEmpty())
        return;
    QImage& image = bitmap.Image();
    const TKRVImageEffect* highlight = nullptr;
    for (const auto& e : effects) {
        if (!e)
            continue;
        switch (e->EffectKind) {
        case TEffectKind::Highlight:
            highlight = e.get();
            break;
        case TEffectKind::Contrast:
            Filters::AdjustContrast(image, e->Value1 / 100.0f, e->Value2 / 100.0f + 1.0f);
            break;
        case TEffectKind::Saturation:
            Filters::AdjustSaturation(image, e->Value1 / 100.0f);
            break;
        default:
            ApplyRegionEffect(image, *e, showOutlines);
            break;
        }
    }
    if (highlight)
        ApplyHighlights(image, effects, *highlight);
    bitmap.Changed();
}

QRegion ImageEffectsReach(const TKRVImageEffectList& effects, const QSize& picture, bool showOutlines)
{
    const QRect all(QPoint(0, 0), picture);
    QRegion reach;
    for (const auto& e : effects) {
        if (!e)
            continue;
        switch (e->EffectKind) {
        case TEffectKind::Highlight:
        case TEffectKind::Contrast:
        case TEffectKind::Saturation:
            return all;
        case TEffectKind::Magnify:
            if (e->OutlineWidth > 0)
                return all; // the source mark and its line to the lens
            break;
        default:
            break;
        }
        const std::optional<QRect> region = EffectRegion(e->EffectBounds, picture);
        if (!region)
            continue;
        // The outline is drawn moved by half its thickness and shrunk towards
        // the origin by the thickness over the picture's size; a region
        // reaches two picture sizes out, so for an outline thinner than a
        // quarter of the picture this shifts it by less than three
        // thicknesses, and the stroke with its corners adds less than one:
        // four thicknesses and two pixels for smoothing cover it. A thicker
        // outline may land anywhere.
        const int64_t thickness = e->OutlineWidth > 0 ? e->OutlineWidth : (showOutlines ? 2 : 0);
        const int64_t margin = 4 * thickness + 2;
        if (4 * thickness >= std::min(picture.width(), picture.height()))
            return all;
        reach += region->adjusted(-int(margin), -int(margin), int(margin), int(margin)).intersected(all);
    }
    return reach;
}

void ApplySkew(TBitmap& bitmap, const QPointF& topLeft, const QPointF& topRight, const QPointF& bottomRight,
               const QPointF& bottomLeft)
{
    auto zero = [](const QPointF& p) { return SameValue(float(p.x()), 0) && SameValue(float(p.y()), 0); };
    if ((zero(topLeft) && zero(topRight) && zero(bottomRight) && zero(bottomLeft)) || bitmap.IsEmpty())
        return;
    const double w = bitmap.Width(), h = bitmap.Height();
    Filters::PerspectiveWarp(bitmap.Image(), QPointF(w * topLeft.x() / 100, h * topLeft.y() / 100),
                             QPointF(w - w * topRight.x() / 100, h * topRight.y() / 100),
                             QPointF(w - w * bottomRight.x() / 100, h - h * bottomRight.y() / 100),
                             QPointF(w * bottomLeft.x() / 100, h - h * bottomLeft.y() / 100));
    bitmap.Changed();
}

void BuildEffectRegionPath(TPathData& path, TKRVImageEffect::TShapeType shapeType, const QRectF& bounds)
{
    const float w = float(bounds.width()), h = float(bounds.height());
    switch (shapeType) {
    case TKRVImageEffect::TShapeType::Rectangle:
        path.AddRectangle(bounds, 0, 0);
        break;
    case TKRVImageEffect::TShapeType::RoundRect: {
        const float r = std::min(w / 10, h / 10);
        path.AddRectangle(bounds, r, r, AllCorners, TCornerType::Round);
        break;
    }
    case TKRVImageEffect::TShapeType::Oval: {
        const float r = std::min(w / 2, h / 2);
        path.AddRectangle(bounds, r, r, AllCorners, TCornerType::Round);
        break;
    }
    case TKRVImageEffect::TShapeType::Ellipse:
        path.AddEllipse(bounds);
        break;
    }
}

TAlphaColor SampleBitmapPixel(const TBitmap& bitmap, const QPoint& point)
{
    if (bitmap.IsEmpty())
        return TAlphaColors::Black;
    const QImage& image = bitmap.Image();
    const int x = std::clamp(point.x(), 0, image.width() - 1), y = std::clamp(point.y(), 0, image.height() - 1);
    return TAlphaColor(qUnpremultiply(image.pixel(x, y)));
}

void SetBitmapAlpha(TBitmap& bitmap, uint8_t alpha, bool allPixels)
{
    if (bitmap.IsEmpty())
        return;
    SetAlpha(bitmap.Image(), alpha, allPixels);
    bitmap.Changed();
}
