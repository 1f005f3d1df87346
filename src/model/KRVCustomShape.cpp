// Custom shapes: the outline, painting, hit testing, the inner text
// rectangle, copying, flipping and resizing. The fill lives in
// KRVShapeFill.cpp.
#include "model/KRVCustomShape.h"

#include "model/KRVCanvas.h"
#include "model/KRVMarker.h"
#include "model/PictureHelpers.h"
#include "model/ValueHelpers.h"
#include "model/KRVText.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <array>

namespace {

bool StrokeVisible(const TStrokeBrush& s) { return s.Kind() != TBrushKind::None; }

} // namespace

TKRVCustomShape::TKRVCustomShape(TComponent* owner, const QString& className) : TKRVGraphicObject(owner, className)
{
    fill_.IsStored = true;
    // Every change of the brush asks for a repaint unless a TQuietFill lives. The counter lets
    // such scopes nest: repaints resume when the last one ends.
    fill_.OnChanged = [this] {
        if (quietFill_ == 0)
            Repaint();
    };
    Stroke().SetCap(TStrokeCap::Flat);
    Stroke().SetJoin(TStrokeJoin::Miter);
    // The qualified name picks this class's version; virtual dispatch does not reach a derived
    // override during construction anyway.
    TKRVCustomShape::SetFillGradientDirection(0);
}

TKRVCustomShape::~TKRVCustomShape()
{
    // The order matters: the brush's callback goes first, so that nothing done to the fill during
    // teardown asks a dying object to repaint. The registry entry goes while fillImageData_, which
    // it points at, still exists.
    MarkDestroying();
    fill_.OnChanged = nullptr;
    shape_.reset();
    UnregisterFillData();
}

// ------------------------------------------------------------------ outline

void TKRVCustomShape::SetShape(TShape* shape)
{
    // Resetting a unique_ptr to the pointer it already holds would delete the shape and keep a
    // dangling pointer.
    if (shape == shape_.get())
        return;
    shape_.reset(shape);
    if (shape_)
        shape_->SetBounds(0, 0, Width(), Height());
    Repaint();
}

TShape* TKRVCustomShape::AddShape(TShape* shape, bool)
{
    SetShape(shape);
    return shape;
}

// A shape of any other class, or null, adds nothing to the path.
void TKRVCustomShape::AddShapeOutline(TPathData& path, TShape* shape, const QRectF& r)
{
    if (auto* rect = dynamic_cast<TRectangle*>(shape)) {
        path.AddRectangle(r, rect->XRadius(), rect->YRadius(), AllCorners, TCornerType::Round);
    } else if (dynamic_cast<TEllipse*>(shape)) {
        path.AddEllipse(r);
    } else if (auto* p = dynamic_cast<TPath*>(shape)) {
        // This rewrites the points stored in the shape itself. Callers that must leave the shape
        // untouched, such as PaintRect, work on a copy instead.
        p->Data().FitToRect(r);
        path.AddPath(p->Data());
    }
}

std::unique_ptr<TPathData> TKRVCustomShape::PathDataFromShape(TShape* shape, bool addCornerPoints) const
{
    auto path = std::make_unique<TPathData>();
    const QRectF local = LocalRect();
    QRectF r = local;
    const TStrokeBrush& stroke = Stroke();
    // A stroke is centred on its path, so the outline moves inwards by half the thickness to keep
    // the whole line within the object. At 100 x 50 with a stroke of 4 it runs from (2, 2) to (98,
    // 48).
    if (StrokeVisible(stroke) && !RectIsEmpty(r))
        r = InflateRect(r, -stroke.Thickness() / 2.0, -stroke.Thickness() / 2.0);
    if (r.right() < 0)
        r.setRight(1);
    if (r.bottom() < 0)
        r.setBottom(1);
    // The test looks at the object's own rectangle, not the inset one. Without an area there is
    // nothing to fit a shape into, so a plain rectangle stands in for it.
    if (RectIsEmpty(local)) {
        path->AddRectangle(r, 0, 0);
        return path;
    }
    // These two points make a later FitToRect scale the object's whole rectangle rather than the
    // tight box of the outline. Hit testing and InnerTextRect rely on this to keep the outline's
    // place within the object.
    if (addCornerPoints) {
        path->MoveTo(QPointF(0, 0));
        path->MoveTo(QPointF(Width(), Height()));
    }
    AddShapeOutline(*path, shape, r);
    return path;
}

std::unique_ptr<TPathData> TKRVCustomShape::PathDataCombined() const
{
    if (!shape_)
        return nullptr;
    return PathDataFromShape(shape_.get(), true);
}

QPainterPath TKRVCustomShape::FillArea() const
{
    if (!shape_) {
        QPainterPath area;
        area.addRect(LocalRect());
        return area;
    }
    return PathDataFromShape(shape_.get(), true)->ToPainterPath();
}

double TKRVCustomShape::CalculatePathLength()
{
    if (!shape_)
        return 0;
    return PathLength(*PathDataFromShape(shape_.get(), true));
}

// ----------------------------------------------------------------- painting

void TKRVCustomShape::DrawObject(TCanvas& canvas)
{
    // Must come before the fill is used, since an effect fill that is out of date gets its new
    // picture here.
    UpdateFillEffect();
    const TKRVFillBrush* fill = GetFill();
    const TStrokeBrush* stroke = GetStroke();
    if (!shape_) {
        DrawFillRect(canvas, fill, LocalRect());
        if (StrokeVisible(*stroke))
            DrawStrokeRect(canvas, stroke, InflateRect(LocalRect(), -stroke->Thickness() / 2.0,
                                                        -stroke->Thickness() / 2.0));
    } else if (fill->IsVisible() || StrokeVisible(*stroke)) {
        DrawShapeOutline(canvas);
    } else if (EditingMarksWanted(canvas)) {
        // With neither fill nor stroke the shape would be invisible, so the editor gets a dashed
        // mark to find it by.
        DrawEmptyShapePlaceholder(canvas);
    }
}

void TKRVCustomShape::DrawShapeOutline(TCanvas& canvas)
{
    const std::unique_ptr<TPathData> path = PathDataFromShape(shape_.get(), true);
    DrawFillPath(canvas, GetFill(), *path);
    DrawStrokePath(canvas, GetStroke(), *path);
}

void TKRVCustomShape::DrawEmptyShapePlaceholder(TCanvas& canvas) const
{
    TCanvasSaveState state(canvas);
    TStrokeBrush mark(TBrushKind::Solid, 0xFF1E83FF);
    mark.SetThickness(2);
    mark.SetDash(TStrokeDash::Dash);
    canvas.Stroke().Assign(mark);
    // The inset of 1 is half the mark's thickness of 2, which keeps the dashes inside the object.
    canvas.DrawRect(InflateRect(LocalRect(), -1, -1), 0, 0, AllCorners, 0.3f * Opacity());
}

QRectF TKRVCustomShape::PaintRect(float rotationAngle, bool includeEffects) const
{
    TPathData path;
    if (!shape_) {
        path.AddRectangle(LocalRect(), 0, 0);
    } else if (auto* p = dynamic_cast<const TPath*>(shape_.get())) {
        // FitToRect changes points in place, and measuring must not alter the shape, hence the
        // copy.
        TPathData copy(p->Data());
        copy.FitToRect(shape_->LocalRect());
        path.AddPath(copy);
    } else {
        AddShapeOutline(path, shape_.get(), shape_->LocalRect());
    }
    QRectF r = RotatedPathBounds(std::move(path), RectCenter(LocalRect()), rotationAngle);
    if (includeEffects)
        r = ShadowRect(r);
    // The outline measured above is not inset for the stroke, so half a thickness on each side is
    // enough room for the line.
    const float half = Stroke().Thickness() / 2;
    r = InflateRect(r, half, half);
    // Children answer in this object's local coordinates. They are therefore joined before the
    // final move by Position, which takes the whole result into the parent's coordinates.
    for (TControl* c : Controls())
        if (auto* o = dynamic_cast<TKRVObject*>(c))
            r = UnionRect(r, o->PaintRect(o->RotationAngle(), includeEffects));
    return r.translated(Position());
}

// -------------------------------------------------------------- hit testing

bool TKRVCustomShape::PointInObjectLocal(float x, float y) const
{
    bool hit = TKRVGraphicObject::PointInObjectLocal(x, y);
    if (PointInFrametag(x, y))
        return true;
    // With no inner shape, or nothing visible to aim at, the base class's answer stands, so an
    // invisible shape can still be picked. A miss there is final too.
    if (!hit || !shape_ || (GetFillType() == TFillType::None && !StrokeVisible(Stroke())))
        return hit;
    const QPointF p(x, y);
    std::unique_ptr<TPathData> outline = PathDataFromShape(shape_.get(), true);
    outline->FitToRect(LocalRect());
    hit = outline->ToPainterPath().contains(p);
    // An unfilled closed outline is hit on a ring along its border only.
    if (hit && GetFillType() == TFillType::None && !outline->IsEmpty()
        && outline->Points().back().Kind == TPathPointKind::Close) {
        // The ring is 6 units plus the stroke wide. For a 100 x 100 rectangle with a stroke of 2
        // the inset is 8, so (4, 50) hits while (50, 50) falls through to what lies behind. If the
        // inset leaves no inner rectangle, the whole inside stays hittable.
        const double inset = 6 + Stroke().Thickness();
        const QRectF inner = InflateRect(LocalRect(), -inset, -inset);
        if (!RectIsEmpty(inner)) {
            outline->FitToRect(inner);
            hit = !outline->ToPainterPath().contains(p);
        }
    }
    return hit;
}

// ------------------------------------------------------- inner text rectangle

QRectF TKRVCustomShape::InnerTextRect() const
{
    std::unique_ptr<TPathData> path = PathDataCombined();
    if (!path)
        return LocalRect();
    constexpr int N = 50;
    // The grid spans the object, not just the outline, so a grid step is a fiftieth of the width
    // or height.
    path->FitToRect(QRectF(0, 0, N, N));
    TTextRectCache& cache = textRectCache_;
    // The points compared are already normalised to the grid, so the size has to be compared as
    // well: the result is stored in object units.
    if (cache.Valid && cache.Size == Size() && cache.Outline == path->Points())
        return cache.Result;

    // outside[y][x] counts the cells outside the outline in (0..x-1, 0..y-1),
    // so every candidate is tested in constant time.
    const QPainterPath shape = path->ToPainterPath();
    // There are N + 1 sample points per axis, and one more row and column of zeros in front spares
    // the sums a special case at the edges.
    std::array<std::array<int, N + 2>, N + 2> outside{};
    for (int y = 0; y <= N; ++y)
        for (int x = 0; x <= N; ++x) {
            const int out = shape.contains(QPointF(x, y)) ? 0 : 1;
            // The sums above and to the left both contain the block diagonally before this point,
            // so it is subtracted once.
            outside[y + 1][x + 1] = out + outside[y][x + 1] + outside[y + 1][x] - outside[y][x];
        }
    // Takes the rectangle's count from four corner sums, with both ends included. Zero means that
    // no sample point in it lies outside the outline.
    auto allInside = [&](int x1, int y1, int x2, int y2) {
        return outside[y2 + 1][x2 + 1] - outside[y1][x2 + 1] - outside[y2 + 1][x1] + outside[y1][x1] == 0;
    };
    int best = 0, bx1 = 0, by1 = 0, bx2 = 0, by2 = 0;
    for (int x1 = 0; x1 <= N; ++x1)
        for (int y1 = 0; y1 <= N; ++y1)
            for (int x2 = N; x2 >= x1; --x2)
                for (int y2 = N; y2 >= y1; --y2) {
                    const int area = (x2 - x1) * (y2 - y1);
                    // The cheap area comparison runs first and spares most lookups. Being strict,
                    // it keeps the first of equally large rectangles and never accepts one without
                    // area.
                    if (area > best && allInside(x1, y1, x2, y2)) {
                        best = area;
                        bx1 = x1;
                        by1 = y1;
                        bx2 = x2;
                        by2 = y2;
                    }
                }
    const double w = Width(), h = Height();
    // Grid steps become object units: columns 10 to 40 of an object 200 wide give 40 to 160.
    QRectF result = RectFromLTRB(bx1 / double(N) * w, by1 / double(N) * h, bx2 / double(N) * w, by2 / double(N) * h);
    // This also covers a search that found nothing, whose width is 0.
    if (result.width() < w / 5)
        result = LocalRect();
    cache = {true, path->Points(), Size(), result};
    return result;
}

// ------------------------------------------------------ copy, flip and size

void TKRVCustomShape::CopyFrom(TKRVObject* source, TCopyAttributes attributes)
{
    if (!source || source == this)
        return;
    TKRVGraphicObject::CopyFrom(source, attributes);
    auto* src = dynamic_cast<TKRVCustomShape*>(source);
    // Text boxes on either side take part only in what the base class copies.
    if (!src || IsTextBox(src) || IsTextBox(this))
        return;
    bool copied = false;
    if ((attributes & CopyFill) && !dynamic_cast<TKRVMarker*>(src)) {
        // The type is set first because the brush and the fields copied after it must have the
        // last word. The fields are written directly, so no setter derives one colour from
        // another.
        if (GetFillType() != src->GetFillType())
            SetFillType(src->GetFillType());
        AssignFill(*src->GetFill());
        fillDefault_ = src->fillDefault_;
        fillColor_ = src->fillColor_;
        fillColor2_ = src->fillColor2_;
        fillGradientDirection_ = src->fillGradientDirection_;
        // Loading gives this object its own copy of the file data and registers it, rather than
        // sharing the source's registration.
        if (fillType_ == TFillType::Bitmap && !src->fillImageData_.isEmpty())
            LoadFillBitmapFromData(src->fillImageData_, src->fillImageName_);
        copied = true;
    }
    if ((attributes & CopyShape) && src->Shape()) {
        // The shape is built anew because each object owns and deletes its own. A source shape of
        // an unknown class becomes an empty path.
        TShape* shape;
        if (auto* r = dynamic_cast<TRectangle*>(src->Shape())) {
            auto* rect = new TRectangle(this);
            rect->SetXRadius(r->XRadius());
            rect->SetYRadius(r->YRadius());
            shape = rect;
        } else if (dynamic_cast<TEllipse*>(src->Shape())) {
            shape = new TEllipse(this);
        } else {
            auto* path = new TPath(this);
            if (auto* p = dynamic_cast<TPath*>(src->Shape()))
                path->Data().SetData(p->Data().Data());
            shape = path;
        }
        AddShape(shape);
        copied = true;
    }
    if (copied)
        Changed(this);
}

void TKRVCustomShape::Flip(bool horz, bool vert, bool changeRotation)
{
    // Mirroring about the origin turns x from 0..10 into -10..0. The next FitToRect brings the
    // path back into place, so no offset is needed here.
    if (auto* p = dynamic_cast<TPath*>(shape_.get()))
        p->Data().Scale(horz ? -1 : 1, vert ? -1 : 1);
    if (fillType_ == TFillType::Bitmap && !fillImageData_.isEmpty()) {
        // The stored data and the shown picture turn together, or not at all
        // when the data's name has no encoder.
        if (BitmapCodec::CanEncode(fillImageName_)) {
            // The base class is called at the end of Flip, so the brush need not ask for repaints
            // of half-turned states.
            TQuietFill quiet(*this);
            FlipImageData(fill_.Bitmap(), fillImageData_, fillImageName_, horz, vert);
        }
    } else if (HasFillEffect()) {
        TQuietFill quiet(*this);
        if (horz)
            fill_.Bitmap().FlipHorizontal();
        if (vert)
            fill_.Bitmap().FlipVertical();
    }
    TKRVGraphicObject::Flip(horz, vert, changeRotation);
}

bool TKRVCustomShape::DoSetSize(float newWidth, float newHeight)
{
    // The smallest size leaves room for the border on both sides: with a border of 3 neither side
    // goes below 6.
    const float minSize = 2 * GetBorderWidth();
    newWidth = std::max(newWidth, minSize);
    newHeight = std::max(newHeight, minSize);
    const float oldW = Width(), oldH = Height();
    const bool changed = TKRVGraphicObject::DoSetSize(newWidth, newHeight);
    if (shape_) {
        // The inner shape scales with the object; from no size at all it
        // takes the whole rectangle.
        const QRectF b = shape_->BoundsRect();
        // The factors use the size the base class really set, not the one asked for, and the old
        // size had to be read before that call. Going from 100 to 250 wide gives 2.5. A zero old
        // size is never divided by.
        const double kx = oldW > 0 ? Width() / oldW : 0, ky = oldH > 0 ? Height() / oldH : 0;
        const double x = oldW > 0 ? b.x() * kx : 0, w = oldW > 0 ? b.width() * kx : Width();
        const double y = oldH > 0 ? b.y() * ky : 0, h = oldH > 0 ? b.height() * ky : Height();
        shape_->SetBounds(float(x), float(y), float(w), float(h));
    }
    // An effect picture rendered for the old size no longer fits, so the next paint renders it
    // anew.
    fillEffectNeedsUpdate_ = HasFillEffect();
    return changed;
}

void TKRVCustomShape::Changed(TComponent* sender)
{
    if (HasFillEffect())
        fillEffectNeedsUpdate_ = true;
    TKRVGraphicObject::Changed(sender);
}

void TKRVCustomShape::StyleChanged(const TKRVCanvasColorScheme& newStyle)
{
    // Only a fill still marked as default follows the colour scheme; one chosen for the object
    // survives a change of style.
    if (fillDefault_) {
        const TAlphaColor c = newStyle.GetStyleset(ClassName()).FillColor;
        fillColor_ = c;
        fillColor2_ = c;
        fill_.SetColor(c);
    }
    TKRVGraphicObject::StyleChanged(newStyle);
}
