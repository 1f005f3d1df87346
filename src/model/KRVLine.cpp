/*
 * Keeps a line's cached paths in step with its size, stroke and caps, and answers drawing, hit
 * testing and bounds from them. Changes go through UpdatePath, which rebuilds the paths and renews
 * the effects; const readers call EnsurePaths, which only fills a cache that is still empty. A
 * plain field setter therefore leaves stale paths behind until UpdatePath or Changed runs. Once
 * destruction has begun, nothing is rebuilt.
 */
#include "model/KRVLine.h"

#include "model/KRVCanvas.h"
#include "model/ValueHelpers.h"
#include "platform/Canvas.h"

#include <QTransform>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace {
// R united with the bounds of each path that is not empty, moved by offset.
QRectF UniteBounds(QRectF R, std::initializer_list<const TPathData*> paths, QPointF offset = QPointF(0, 0))
{
    for (const TPathData* p : paths)
        if (!p->IsEmpty())
            R = UnionRect(R, p->GetBounds().translated(offset));
    return R;
}
} // namespace

TKRVLine::TKRVLine(TComponent* owner) : TKRVGraphicObject(owner, QStringLiteral("TKRVLine"))
{
    TKRVOutlineBrush& s = Stroke();
    s.SetKind(TBrushKind::Solid);
    s.SetThickness(1);
    s.SetCap(TStrokeCap::Flat);
    SetHeight(2);
}

// The mark makes UpdatePath and EnsurePaths do nothing if the base destructors still cause a call
// to them.
TKRVLine::~TKRVLine() { MarkDestroying(); }

// ------------------------------------------------------------------ paths

void TKRVLine::UpdatePath()
{
    if (IsDestroying())
        return;
    BuildPaths();
    UpdateEffects();
}

void TKRVLine::EnsurePaths() const
{
    // An empty line path is the sign that nothing has been built yet. The effects are not renewed
    // here, because this runs inside const readers.
    if (pathLine_.IsEmpty() && !IsDestroying())
        BuildPaths();
}

// ------------------------------------------------------------------- size

bool TKRVLine::DoSetSize(float newWidth, float)
{
    if (calculatingRect_)
        return false;
    // The requested height is dropped: a line stays 2 pixels high. The paths are rebuilt even when
    // the base reports no change.
    const bool changed = TKRVGraphicObject::DoSetSize(newWidth, 2);
    UpdatePath();
    return changed;
}

void TKRVLine::HandleSizeChanged()
{
    // During loading the rebuild is left out here; paths still empty are built on first use.
    if (!IsLoading())
        UpdatePath();
    TKRVGraphicObject::HandleSizeChanged();
}

float TKRVLine::GetMinWidth() const
{
    float w = TKRVGraphicObject::GetMinWidth();
    const float t = Stroke().Thickness();
    // Each cap adds its size's ordinal times the thickness: a large cap (2) on a stroke 3 thick
    // adds 6, a small one (0) adds nothing.
    for (size_t i = 0; i < 2; ++i)
        if (caps_[i] != TLineCap::lcNone)
            w += float(int(capSizes_[i])) * t;
    return w;
}

// ------------------------------------------------------- drawing and areas

void TKRVLine::DrawObject(TCanvas& canvas)
{
    if (IsDestroying())
        return;
    // UpdatePath rather than EnsurePaths, so that the effects are renewed along with the paths.
    if (pathLine_.IsEmpty())
        UpdatePath();
    // The caps are filled with the stroke's brush, which gives them the colour of the line.
    const TStrokeBrush* stroke = &Stroke();
    for (const TPathData* caps : {&pathCaps0_, &pathCaps1_})
        if (!caps->IsEmpty())
            DrawFillPath(canvas, stroke, *caps);
    DrawStrokePath(canvas, stroke, pathLine_);
}

bool TKRVLine::PointInObjectLocal(float x, float y) const
{
    EnsurePaths();
    const QPointF p(x, y);
    for (const TPathData* path : {&pathHittest_, &pathCaps0_, &pathCaps1_})
        if (!path->IsEmpty() && path->ToPainterPath().contains(p))
            return true;
    return false;
}

QRectF TKRVLine::HitTestBounds() const
{
    EnsurePaths();
    // A null r means no path has been met yet; the first bounds replace it, so the origin is not
    // pulled into the union.
    QRectF r;
    for (const TPathData* path : {&pathHittest_, &pathCaps0_, &pathCaps1_})
        if (!path->IsEmpty())
            r = r.isNull() ? path->GetBounds() : UnionRect(r, path->GetBounds());
    return r;
}

QRectF TKRVLine::PaintRect(float rotationAngle, bool includeEffects) const
{
    EnsurePaths();
    TPathData path(pathLine_);
    // The caps join the line before the turn, so the bounds are those of the whole turned figure
    // and not of a turned rectangle.
    for (const TPathData* caps : {&pathCaps0_, &pathCaps1_})
        if (!caps->IsEmpty())
            path.AddPath(*caps);
    QRectF r = RotatedPathBounds(std::move(path), RectCenter(LocalRect()), rotationAngle);
    if (includeEffects)
        r = ShadowRect(r);
    const double half = Stroke().Thickness() / 2.0;
    return InflateRect(r, half, half).translated(Position());
}

QRectF TKRVLine::UpdateRect() const
{
    EnsurePaths();
    const double m = std::fabs(middleOffset_);
    QRectF r = UniteBounds(InflateRect(LocalRect(), 0, m), {&pathHittest_, &pathCaps0_, &pathCaps1_});
    const double grow = 100.0 + Stroke().Thickness();
    return LocalMatrix().mapRect(InflateRect(r, grow, grow));
}

QRectF TKRVLine::ShadowContentRect(const QRectF& R) const
{
    // The paths are local; R may also be the rectangle in the parent's
    // coordinates, so they are placed relative to its top-left corner.
    EnsurePaths();
    return UniteBounds(R, {&pathLine_, &pathCaps0_, &pathCaps1_}, R.topLeft());
}

QRectF TKRVLine::AnimationBadgeRect(float z) const
{
    // Centred along the line with its top at the middle offset: for a width of 100 and z = 1 it
    // starts at x = 38.5.
    return QRectF((Width() - 23.0 * z) / 2, middleOffset_, 23.0 * z, 16.0 * z);
}

double TKRVLine::CalculatePathLength()
{
    EnsurePaths();
    TPathData copy(pathLine_);
    return PathLength(copy);
}

// ------------------------------------------------------------------ changes

void TKRVLine::Changed(TComponent* sender)
{
    TKRVGraphicObject::Changed(sender);
    // Inside an update or while loading, the paths keep their old state.
    if (!IsUpdating() && !IsLoading())
        UpdatePath();
}

void TKRVLine::StyleChanged(const TKRVCanvasColorScheme& newStyle)
{
    // The theme may change the thickness, which sizes the caps.
    TKRVGraphicObject::StyleChanged(newStyle);
    UpdatePath();
}

void TKRVLine::CopyFrom(TKRVObject* source, TCopyAttributes attributes)
{
    if (!source || source == this)
        return;
    TKRVGraphicObject::CopyFrom(source, attributes);
    if (attributes & CopyShape)
        if (auto* line = dynamic_cast<TKRVLine*>(source)) {
            lineStyle_ = line->lineStyle_;
            caps_ = line->caps_;
        }
    // A copied stroke can change the thickness, which sizes the caps.
    UpdatePath();
    // The base version is called directly, since this class's own Changed would build the paths a
    // second time.
    TKRVGraphicObject::Changed(this);
}

void TKRVLine::Flip(bool horz, bool vert, bool changeRotation)
{
    // Cap and size are swapped together, so each figure keeps its size at the other end.
    if (horz) {
        std::swap(caps_[0], caps_[1]);
        std::swap(capSizes_[0], capSizes_[1]);
    }
    // Flipping both ways leaves the angle alone: swapped ends and a negated bend already equal a
    // half turn.
    if (vert)
        middleOffset_ = -middleOffset_;
    // Mirroring a turned line also mirrors its direction: with the caps
    // swapped (horizontal) or the bend turned over (vertical), the mirror
    // image runs at the negated angle.
    if (changeRotation && horz != vert && RotationAngle() != 0)
        SetRotationAngle(-RotationAngle());
    UpdatePath();
    TKRVGraphicObject::Changed(this);
}
