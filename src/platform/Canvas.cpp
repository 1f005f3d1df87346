/*
 * Draws figures, text and images through a borrowed QPainter, turning the canvas's brushes into Qt
 * brushes on the way. Fills pass through FillShape and outlines through StrokeShape, which first
 * makes an area of the line with StrokeArea; both end in PaintArea, which fills the area or draws
 * a picture clipped to it. Brush, stroke and font are kept in the canvas but matrix and clip in
 * the painter, so a save or restore has to handle both sides together. A thread-local minimum
 * width is read when an outline is drawn.
 */
#include "platform/Canvas.h"

#include "platform/Bitmap.h"
#include "platform/PathData.h"
#include "platform/StrokeWidthFloor.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Sets the painter's opacity to its own times `opacity` for one drawing call.
class TOpacityScope {
public:
    TOpacityScope(QPainter* painter, float opacity)
        : painter_(painter), old_(painter->opacity())
    {
        // A non-finite opacity counts as 0 and hides the drawing. Other values are clamped to
        // 0..1, so a call can fade the painter's opacity but not raise it: 0.5 on a painter
        // already at 0.5 gives 0.25.
        const double o = std::isfinite(opacity) ? std::clamp(double(opacity), 0.0, 1.0) : 0.0;
        painter_->setOpacity(old_ * o);
    }
    ~TOpacityScope() { painter_->setOpacity(old_); }
    bool Visible() const { return painter_->opacity() > 0; }

private:
    QPainter* painter_;
    double old_;
};

// Maps the unit square onto the bounds; an extent of 0 counts as 1 so that
// the mapping stays invertible (a horizontal line still gets its gradient
// along its length).
QTransform UnitSquareTo(const QRectF& bounds)
{
    const double w = bounds.width() > 0 ? bounds.width() : 1.0;
    const double h = bounds.height() > 0 ? bounds.height() : 1.0;
    // Qt applies the left factor first: scale, then move. With bounds at (10, 20) sized 100 by 50,
    // the point (0.5, 1) becomes (50, 50) and then (60, 70).
    return QTransform::fromScale(w, h) * QTransform::fromTranslate(bounds.left(), bounds.top());
}

QBrush GradientBrush(const TGradient& gradient, const QRectF& bounds)
{
    std::vector<TGradientPoint> points = gradient.Points();
    if (points.empty())
        return Qt::NoBrush;
    if (points.size() == 1)
        return QBrush(QColor::fromRgba(points.front().Color));
    // The sort is stable so that points sharing an offset keep their given order, which decides
    // the colour on each side of a hard edge.
    std::stable_sort(points.begin(), points.end(),
                     [](const TGradientPoint& a, const TGradientPoint& b) { return a.Offset < b.Offset; });
    QGradientStops stops;
    for (const TGradientPoint& p : points) {
        const double offset = std::isfinite(p.Offset) ? std::clamp(double(p.Offset), 0.0, 1.0) : 0.0;
        stops.append({offset, QColor::fromRgba(p.Color)});
    }
    // Qt keeps one stop per offset; two points at one offset make a hard
    // edge, so spread equal offsets minimally, keeping them within 0..1.
    constexpr double spread = 1e-6;
    // Offsets 0.5 and 0.5 become 0.5 and 0.500001; each stop is compared with its already moved
    // neighbour, so a longer run keeps climbing in steps.
    for (qsizetype i = 1; i < stops.size(); ++i)
        stops[i].first = std::max(stops[i].first, stops[i - 1].first + spread);
    // The climb can pass 1 at the end: offsets 1 and 1 are now 1 and 1.000001. The last goes back
    // to 1 and the one before it to 0.999999; the walk stops at the first stop already in order.
    if (stops.back().first > 1) {
        stops.back().first = 1;
        for (qsizetype i = stops.size() - 2; i >= 0 && stops[i].first >= stops[i + 1].first; --i)
            stops[i].first = stops[i + 1].first - spread;
    }
    QBrush brush;
    if (gradient.Style() == TGradientStyle::Radial) {
        // Centre and radius are in unit-square terms, so the transform set below makes the circle
        // an ellipse when the bounds are not square.
        QRadialGradient g(gradient.RadialCenter(), gradient.RadialRadius());
        g.setStops(stops);
        brush = QBrush(g);
    } else {
        QLinearGradient g(gradient.StartPosition(), gradient.StopPosition());
        g.setStops(stops);
        brush = QBrush(g);
    }
    brush.setTransform(UnitSquareTo(bounds));
    return brush;
}

QBrush BitmapBrush(const TBitmap& bitmap, TWrapMode wrap, const QRectF& bounds)
{
    if (bitmap.IsEmpty())
        return Qt::NoBrush;
    QBrush brush(bitmap.Image());
    QTransform t = QTransform::fromTranslate(bounds.left(), bounds.top());
    // Scales one whole bitmap to the bounds, before the move to their corner: 50 by 20 pixels over
    // 100 by 60 gives factors 2 and 3. Bounds without extent keep the bitmap's own size.
    if (wrap == TWrapMode::TileStretch && bounds.width() > 0 && bounds.height() > 0)
        t = QTransform::fromScale(bounds.width() / bitmap.Width(), bounds.height() / bitmap.Height()) * t;
    brush.setTransform(t);
    return brush;
}

// Bitmaps shown once (stretched or at their own size) are drawn as pictures
// clipped to the figure: a repeating texture would blend their edges with the
// opposite ones when smoothed.
bool DrawsAsPicture(const TBrush& brush)
{
    return brush.Kind() == TBrushKind::Bitmap && brush.WrapMode() != TWrapMode::Tile;
}

} // namespace

struct TCanvas::TSavedState {
    TBrush Fill;
    TStrokeBrush Stroke;
    TCanvasFont Font;
};

TCanvas::TCanvas(QPainter* painter, const TPaintContext& context)
    : painter_(painter), context_(context), fill_(std::make_unique<TBrush>(TBrushKind::Solid, TAlphaColors::Black)),
      stroke_(std::make_unique<TStrokeBrush>(TBrushKind::Solid, TAlphaColors::Black))
{
    if (!painter_ || !painter_->isActive())
        throw std::invalid_argument("TCanvas needs an active painter");
    painter_->save();
    painter_->setRenderHint(QPainter::Antialiasing, true);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
    base_ = painter_->worldTransform();
}

TCanvas::~TCanvas()
{
    // Each pass undoes one painter save, so the final restore below meets the save made in the
    // constructor.
    while (!saved_.empty())
        RestoreState();
    painter_->restore();
}

// ---- state ------------------------------------------------------------------

void TCanvas::SaveState()
{
    auto state = std::make_unique<TSavedState>();
    state->Fill.Assign(*fill_);
    state->Stroke.Assign(*stroke_);
    state->Font = font_;
    saved_.push_back(std::move(state));
    painter_->save();
}

void TCanvas::RestoreState()
{
    if (saved_.empty())
        return;
    const std::unique_ptr<TSavedState> state = std::move(saved_.back());
    saved_.pop_back();
    // Assigned into the existing brush objects rather than replacing them, so references handed
    // out by Fill and Stroke stay valid.
    fill_->Assign(state->Fill);
    stroke_->Assign(state->Stroke);
    font_ = state->Font;
    painter_->restore();
}

QTransform TCanvas::Matrix() const
{
    bool invertible = false;
    const QTransform inverse = base_.inverted(&invertible);
    // The world matrix is the canvas matrix times the base, so the inverse base takes the base out
    // again: a base scaling by 2 and a world scaling by 6 give 3. Without an inverse the world
    // matrix is returned.
    return invertible ? painter_->worldTransform() * inverse : painter_->worldTransform();
}

void TCanvas::SetMatrix(const QTransform& m)
{
    painter_->setWorldTransform(m * base_);
}

void TCanvas::MultiplyMatrix(const QTransform& m)
{
    painter_->setWorldTransform(m, true);
}

void TCanvas::IntersectClipRect(const QRectF& r)
{
    painter_->setClipRect(r, Qt::IntersectClip);
}

void TCanvas::SetClipPath(const TPathData& path)
{
    painter_->setClipPath(path.ToPainterPath(), Qt::IntersectClip);
}

// ---- brushes ----------------------------------------------------------------

QBrush TCanvas::ToQBrush(const TBrush& brush, const QRectF& bounds)
{
    switch (brush.Kind()) {
    case TBrushKind::None:
        return Qt::NoBrush;
    case TBrushKind::Solid:
        return QBrush(QColor::fromRgba(brush.Color()));
    case TBrushKind::Gradient:
        return GradientBrush(brush.Gradient(), bounds);
    // An empty bitmap yields NoBrush here, which makes FillShape and StrokeShape stop before
    // PaintArea asks for the image.
    case TBrushKind::Bitmap:
        return BitmapBrush(brush.Bitmap(), brush.WrapMode(), bounds);
    }
    return Qt::NoBrush;
}

QPainterPath TCanvas::StrokeArea(const TStrokeBrush& stroke, const QPainterPath& shape)
{
    const double width = stroke.Thickness();
    if (!stroke.IsVisible() || !(width > 0) || shape.isEmpty())
        return {};
    // The stroker, not a QPen: Qt draws pens thinner than a device pixel as
    // hairlines whose dashes keep the length of a 1-pixel pen.
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    const bool round = stroke.Cap() == TStrokeCap::Round;
    stroker.setCapStyle(round ? Qt::RoundCap : Qt::FlatCap);
    switch (stroke.Join()) {
    case TStrokeJoin::Miter:
        stroker.setJoinStyle(Qt::MiterJoin);
        stroker.setMiterLimit(4);
        break;
    case TStrokeJoin::Round:
        stroker.setJoinStyle(Qt::RoundJoin);
        break;
    case TStrokeJoin::Bevel:
        stroker.setJoinStyle(Qt::BevelJoin);
        break;
    }
    const std::vector<float> pattern = stroke.DashArray();
    if (!pattern.empty()) {
        double period = 0;
        for (float v : pattern)
            period += v;
        if (!(period > 0))
            return {}; // nothing but empty dashes
        QList<qreal> dashes;
        double offset = stroke.DashOffset();
        for (size_t i = 0; i + 1 < pattern.size(); i += 2) {
            double dash = pattern[i];
            double gap = pattern[i + 1];
            if (round) {
                // Round caps reach half the thickness beyond each end of a
                // dash: draw it shorter by that much so that it covers its own
                // length. Qt draws no cap on an empty dash, hence the minimum.
                const double shorter = std::max(dash - 1.0, 0.001);
                // The gap takes up what the dash gives away, so the period is unchanged: dash 3
                // and gap 1 become 2 and 2. The lower bound matters when both are 0, where the sum
                // would be -0.001.
                gap = std::max(gap + dash - shorter, 0.0);
                dash = shorter;
            }
            dashes << dash << gap;
        }
        if (round) {
            // ... and half the thickness later, so that the dash with its caps
            // begins where the pattern says.
            offset = std::fmod(offset - 0.5, period);
            // fmod keeps the sign of its first argument. Offset 0 with period 4 gives -0.5, moved
            // up to 3.5: the line starts in the last half unit of the gap, and the dash's cap
            // reaches back to 0.
            if (offset < 0)
                offset += period;
        }
        stroker.setDashPattern(dashes);
        stroker.setDashOffset(offset);
    }
    return stroker.createStroke(shape);
}

// ---- figures ----------------------------------------------------------------

void TCanvas::FillShape(const QPainterPath& shape, const QRectF& bounds, float opacity)
{
    if (!fill_->IsVisible())
        return;
    const QBrush brush = ToQBrush(*fill_, bounds);
    if (brush.style() == Qt::NoBrush)
        return;
    PaintArea(shape, brush, *fill_, bounds, opacity);
}

// Gets the brush in both forms: the Qt brush for plain filling, the canvas brush to tell whether a
// picture is drawn instead and from which image.
void TCanvas::PaintArea(const QPainterPath& area, const QBrush& qtBrush, const TBrush& brush, const QRectF& bounds,
                        float opacity)
{
    TOpacityScope scope(painter_, opacity);
    if (!scope.Visible())
        return;
    if (!DrawsAsPicture(brush)) {
        painter_->fillPath(area, qtBrush);
        return;
    }
    const QImage& image = brush.Bitmap().Image();
    const QRectF target = brush.WrapMode() == TWrapMode::TileStretch
        ? bounds
        : QRectF(bounds.topLeft(), QSizeF(image.width(), image.height()));
    // Confines the added clip to this picture. The scoped opacity is saved along with it, so it is
    // the scope's destructor that brings the original back.
    painter_->save();
    painter_->setClipPath(area, Qt::IntersectClip);
    painter_->drawImage(target, image);
    painter_->restore();
}

void TCanvas::StrokeShape(const QPainterPath& shape, const QRectF& bounds, float opacity)
{
    if (!stroke_->IsVisible())
        return;
    const QBrush brush = ToQBrush(*stroke_, bounds);
    if (brush.style() == Qt::NoBrush)
        return;
    const TStrokeBrush* stroke = stroke_.get();
    TStrokeBrush widened;
    if (const double floor = TStrokeWidthFloor::Current(); floor > 0) {
        // The stroke's width on the device: thickness times the matrix's
        // mean scale (a dash pattern is in widths and widens with it).
        const double scale = std::sqrt(std::fabs(painter_->worldTransform().determinant()));
        // A zero scale would divide by zero, and a stroke of zero thickness must stay unpainted,
        // so neither is widened.
        if (scale > 0 && stroke->Thickness() > 0 && stroke->Thickness() * scale < floor) {
            widened.Assign(*stroke);
            // With floor 1, scale 0.25 and thickness 2, the device width would be 0.5; the
            // thickness becomes 4, which is 1 on the device.
            widened.SetThickness(float(floor / scale));
            stroke = &widened;
        }
    }
    const QPainterPath area = StrokeArea(*stroke, shape);
    if (area.isEmpty())
        return;
    PaintArea(area, brush, *stroke, bounds, opacity);
}

void TCanvas::FillRect(const QRectF& r, float xRadius, float yRadius, TCorners corners, float opacity,
                       TCornerType cornerType)
{
    TPathData path;
    path.AddRectangle(r, xRadius, yRadius, corners, cornerType);
    FillShape(path.ToPainterPath(), r, opacity);
}

void TCanvas::DrawRect(const QRectF& r, float xRadius, float yRadius, TCorners corners, float opacity,
                       TCornerType cornerType)
{
    TPathData path;
    path.AddRectangle(r, xRadius, yRadius, corners, cornerType);
    StrokeShape(path.ToPainterPath(), r, opacity);
}

void TCanvas::FillEllipse(const QRectF& r, float opacity)
{
    QPainterPath shape;
    shape.addEllipse(r);
    FillShape(shape, r, opacity);
}

void TCanvas::DrawEllipse(const QRectF& r, float opacity)
{
    QPainterPath shape;
    shape.addEllipse(r);
    StrokeShape(shape, r, opacity);
}

void TCanvas::FillPath(const TPathData& path, float opacity)
{
    FillShape(path.ToPainterPath(), path.GetBounds(), opacity);
}

void TCanvas::DrawPath(const TPathData& path, float opacity)
{
    StrokeShape(path.ToPainterPath(), path.GetBounds(), opacity);
}

void TCanvas::DrawLine(const QPointF& a, const QPointF& b, float opacity)
{
    QPainterPath shape(a);
    shape.lineTo(b);
    // Normalized because b may lie left of or above a, and UnitSquareTo takes a negative extent as
    // 1. From (50, 10) to (10, 10) the bounds start at x 10, 40 wide and 0 high.
    StrokeShape(shape, QRectF(a, b).normalized(), opacity);
}

bool TCanvas::PtInPath(const QPointF& p, const TPathData& path) const
{
    return path.ToPainterPath().contains(p);
}

// ---- text -------------------------------------------------------------------

QFont TCanvas::QtFont() const
{
    QFont font;
    if (!font_.Family.isEmpty())
        font.setFamilies({font_.Family});
    // Sizes are in pixels, also fractional ones: go through points at the
    // device's own resolution so that Qt arrives at the same pixel size.
    const QPaintDevice* device = painter_->device();
    const int dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96;
    const double size = std::isfinite(font_.Size) && font_.Size > 0 ? font_.Size : 1.0;
    // 12 pixels at 96 dpi are 9 points, which Qt turns back into 12 pixels on the same device.
    font.setPointSizeF(size * 72.0 / dpi);
    font.setBold(font_.Bold);
    font.setItalic(font_.Italic);
    return font;
}

void TCanvas::FillText(const QRectF& r, const QString& text, bool wordWrap, float opacity, TTextAlign hAlign,
                       TTextAlign vAlign)
{
    if (text.isEmpty() || !fill_->IsVisible())
        return;
    const QBrush brush = ToQBrush(*fill_, r);
    if (brush.style() == Qt::NoBrush)
        return;
    TOpacityScope scope(painter_, opacity);
    if (!scope.Visible())
        return;
    Qt::Alignment align;
    align |= hAlign == TTextAlign::Leading ? Qt::AlignLeft
        : hAlign == TTextAlign::Trailing   ? Qt::AlignRight
                                           : Qt::AlignHCenter;
    align |= vAlign == TTextAlign::Leading ? Qt::AlignTop
        : vAlign == TTextAlign::Trailing   ? Qt::AlignBottom
                                           : Qt::AlignVCenter;
    QTextOption option(align);
    option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    painter_->setFont(QtFont());
    // Qt paints text with the pen, so the fill brush goes in as the pen's brush.
    painter_->setPen(QPen(brush, 1));
    painter_->drawText(r, text, option);
}

float TCanvas::TextWidth(const QString& text) const
{
    // Measured against the painter's own device, whose resolution QtFont used for the point size;
    // another device could give widths that differ from FillText's.
    const QFontMetricsF metrics(QtFont(), painter_->device());
    double width = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        width = std::max(width, metrics.horizontalAdvance(line));
    return float(width);
}

float TCanvas::TextHeight(const QString& text) const
{
    const QFontMetricsF metrics(QtFont(), painter_->device());
    const qsizetype lines = text.count(QLatin1Char('\n')) + 1;
    // Leading is added between lines but not after the last: three lines take one height plus two
    // line spacings. Empty text counts as one line.
    return float(metrics.height() + double(lines - 1) * metrics.lineSpacing());
}

// ---- bitmaps ----------------------------------------------------------------

void TCanvas::DrawBitmap(const QImage& image, const QRectF& src, const QRectF& dst, float opacity, bool highSpeed)
{
    if (image.isNull() || src.isEmpty() || dst.isEmpty())
        return;
    TOpacityScope scope(painter_, opacity);
    if (!scope.Visible())
        return;
    const bool smooth = painter_->testRenderHint(QPainter::SmoothPixmapTransform);
    // The hint is switched for this one image and then put back, as brushes and later pictures
    // rely on the smoothing set in the constructor.
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, !highSpeed);
    painter_->drawImage(dst, image, src);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

void TCanvas::DrawBitmap(const TBitmap& bitmap, const QRectF& src, const QRectF& dst, float opacity, bool highSpeed)
{
    DrawBitmap(bitmap.Image(), src, dst, opacity, highSpeed);
}

// ---- stroke width floor ---------------------------------------------------

namespace {
// One value per thread, so a floor set while drawing on one thread does not touch another; 0 means
// no floor.
thread_local double strokeWidthFloor = 0;
} // namespace

TStrokeWidthFloor::TStrokeWidthFloor(double devicePixels) : previous_(strokeWidthFloor)
{
    // Zero, negative and NaN values all turn the floor off, so an inner scope can also suspend an
    // outer one.
    strokeWidthFloor = devicePixels > 0 ? devicePixels : 0;
}

// Nested scopes have to end in the reverse order of their start, on the same thread, or a stale
// value is put back.
TStrokeWidthFloor::~TStrokeWidthFloor() { strokeWidthFloor = previous_; }

double TStrokeWidthFloor::Current() { return strokeWidthFloor; }
