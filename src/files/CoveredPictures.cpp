// Pictures with the blur and pixelate regions that cover them burnt in.
#include "files/CoveredPictures.h"

#include "files/KRVExporter.h"
#include "model/KRVCalloutShape.h"
#include "model/KRVCanvas.h"
#include "model/KRVCustomImage.h"
#include "model/KRVCustomShape.h"
#include "model/ImageEffects.h"
#include "model/PictureHelpers.h"
#include "platform/BitmapCodec.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <vector>

namespace {

// Shown with all of its parents, and not wholly transparent.
bool Drawn(const TControl& control)
{
    for (const TControl* c = &control; c; c = c->ParentControl())
        if (!c->Visible())
            return false;
    return control.AbsoluteOpacity() > 0;
}

// The regions drawn after holder (later in the paint order of the tree:
// above it, or inside it) that overlap it, in paint order.
std::vector<TKRVCustomShape*> CoveringRegions(const TKRVObject& holder)
{
    std::vector<TKRVCustomShape*> regions;
    TKRVCanvas* canvas = holder.Base();
    if (!canvas)
        return regions;
    const QRectF area = holder.AbsoluteRect();
    bool passed = false;
    // Paint order is the tree's pre-order: an object, then its children.
    auto walk = [&](auto&& self, const TControl& parent) -> void {
        for (TControl* c : parent.Controls()) {
            if (c == &holder) {
                passed = true;
            } else if (passed) {
                auto* shape = dynamic_cast<TKRVCustomShape*>(c);
                if (shape && shape->HidesWhatLiesBelow() && shape->AbsoluteRect().intersects(area) && Drawn(*shape))
                    regions.push_back(shape);
            }
            self(self, *c);
        }
    };
    walk(walk, *canvas);
    return regions;
}

// The rectangle over which a shape's picture brush is stretched, in local
// coordinates: the bounds of the path its fill paints (the outline's path
// spans the whole rectangle, a callout's the outline with its pointers).
QRectF FillBounds(const TKRVCustomShape& shape)
{
    if (auto* callout = dynamic_cast<const TKRVCalloutShape*>(&shape); callout && callout->Shape())
        return callout->Current().GetBounds();
    return shape.LocalRect();
}

// Maps the pixels of a picture of size onto bounds.
QTransform StretchOnto(const QSizeF& size, const QRectF& bounds)
{
    if (size.isEmpty())
        return QTransform();
    return QTransform::fromScale(bounds.width() / size.width(), bounds.height() / size.height())
           * QTransform::fromTranslate(bounds.left(), bounds.top());
}

// The picture encoded again, in the format of the bytes it came from when
// that can be written, otherwise as PNG.
QByteArray Encode(const QImage& image, const QByteArray& original)
{
    QString type = TKRVExporter::PictureFileType(original);
    if (type.isEmpty() || !BitmapCodec::CanEncode(type))
        type = QStringLiteral("png");
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    SaveBitmapToStream(TBitmap(image), encoded, QStringLiteral("picture.") + type);
    return encoded.data();
}

// The displayed bitmap's pixels in the picture object's local coordinates:
// stretched over the rectangle inside the border.
QTransform DisplayedToLocal(const TKRVCustomImage& picture)
{
    const double bw = picture.BorderWidth();
    const QRectF inside(QPointF(bw / 2, bw / 2), QPointF(picture.Width() - bw / 2, picture.Height() - bw / 2));
    return StretchOnto(QSizeF(picture.Bitmap().Width(), picture.Bitmap().Height()), inside);
}

bool HidesPixels(const TKRVImageEffect& e)
{
    using K = TKRVImageEffect::TEffectKind;
    return (e.EffectKind == K::Blur || e.EffectKind == K::Pixelate) && WidthLTRB(e.EffectBounds) > 0
           && HeightLTRB(e.EffectBounds) > 0;
}

bool HasHidingEffects(const TKRVCustomImage& picture)
{
    return std::any_of(picture.ImageEffects().begin(), picture.ImageEffects().end(),
                       [](const auto& e) { return e && HidesPixels(*e); });
}

// The picture's own blur and pixelate regions burnt into its stored pixels:
// inside each region's outline, the pixels of the picture with its effects
// applied. The effects stay with the picture.
bool BurnOwnHidingEffects(const TKRVCustomImage& picture, QImage& stored)
{
    if (!HasHidingEffects(picture))
        return false;
    TBitmap processed(stored);
    ApplyImageEffects(processed, picture.ImageEffects(), false);
    if (stored.format() != QImage::Format_ARGB32_Premultiplied)
        stored = stored.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&stored);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const auto& e : picture.ImageEffects()) {
        if (!e || !HidesPixels(*e))
            continue;
        TPathData outline;
        BuildEffectRegionPath(outline, e->ShapeType, RectFFromLTRB(e->EffectBounds));
        painter.save();
        painter.setClipPath(outline.ToPainterPath());
        painter.drawImage(QPointF(0, 0), processed.Image());
        painter.restore();
    }
    return true;
}

} // namespace

bool IsCoveredByRegion(const TKRVObject& holder) { return !CoveringRegions(holder).empty(); }

bool BurnCoveringRegions(const TKRVObject& holder, QImage& image, const QTransform& pixelToLocal)
{
    if (image.isNull() || !pixelToLocal.isInvertible())
        return false;
    const std::vector<TKRVCustomShape*> regions = CoveringRegions(holder);
    if (regions.empty())
        return false;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QTransform holderToPixel = holder.AbsoluteMatrix().inverted() * pixelToLocal.inverted();
    const QPainterPath imageArea = [&] {
        QPainterPath p;
        p.addRect(QRectF(image.rect()));
        return p;
    }();
    bool reached = false;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The treated pixels replace what lies below, alpha included: nothing
    // of the clear picture shows through a partly transparent one.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (TKRVCustomShape* region : regions) {
        region->UpdateFillEffect();
        const QImage& treated = region->Fill().Bitmap().Image();
        const QTransform toPixel = region->AbsoluteMatrix() * holderToPixel;
        const QPainterPath area = toPixel.map(region->FillArea());
        if (!area.intersects(imageArea))
            continue;
        reached = true;
        painter.save();
        painter.setTransform(toPixel);
        painter.setClipPath(region->FillArea());
        if (treated.isNull())
            painter.fillRect(FillBounds(*region), Qt::transparent);
        else
            painter.drawImage(FillBounds(*region), treated);
        painter.restore();
    }
    return reached;
}

std::optional<TBitmap> CoveredDisplayedBitmap(const TKRVCustomImage& picture)
{
    if (picture.Bitmap().IsEmpty() || !IsCoveredByRegion(picture))
        return std::nullopt;
    QImage image = picture.Bitmap().Image();
    if (!BurnCoveringRegions(picture, image, DisplayedToLocal(picture)))
        return std::nullopt;
    return TBitmap(image);
}

std::optional<QByteArray> CoveredPictureData(const TKRVCustomImage& picture)
{
    const QByteArray* data = picture.ImageData();
    if (!data || picture.Bitmap().IsEmpty() || (!HasHidingEffects(picture) && !IsCoveredByRegion(picture)))
        return std::nullopt;
    QImage stored;
    if (!BitmapCodec::Decode(*data, stored) || stored.isNull())
        return std::nullopt;
    const bool ownEffects = BurnOwnHidingEffects(picture, stored);
    // The stored picture's pixels as the displayed bitmap is made of them:
    // cut to the crop rectangle (edges rounded, as the crop is made), then
    // warped by the skew, then stretched inside the border.
    QTransform toLocal;
    QSizeF shown(stored.width(), stored.height());
    const QRectF clip = picture.ImageCliprect();
    if (!RectIsEmpty(clip)) {
        auto edge = [](double v, double limit) { return RoundEven(std::clamp(v, 0.0, limit)); };
        const QRect crop(QPoint(edge(clip.left(), stored.width()), edge(clip.top(), stored.height())),
                         QPoint(edge(clip.right(), stored.width()) - 1, edge(clip.bottom(), stored.height()) - 1));
        if (!crop.isEmpty()) {
            toLocal = QTransform::fromTranslate(-crop.left(), -crop.top());
            shown = crop.size();
        }
    }
    if (!picture.SkewZero()) {
        const double w = shown.width(), h = shown.height();
        const QPointF tl = picture.SkewTopLeft(), tr = picture.SkewTopRight(), br = picture.SkewBottomRight(),
                      bl = picture.SkewBottomLeft();
        const QPolygonF square({QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)});
        const QPolygonF quad({QPointF(w * tl.x() / 100, h * tl.y() / 100), QPointF(w - w * tr.x() / 100, h * tr.y() / 100),
                              QPointF(w - w * br.x() / 100, h - h * br.y() / 100),
                              QPointF(w * bl.x() / 100, h - h * bl.y() / 100)});
        QTransform warp;
        if (QTransform::quadToQuad(square, quad, warp))
            toLocal *= warp;
    }
    toLocal *= DisplayedToLocal(picture);
    if (!BurnCoveringRegions(picture, stored, toLocal) && !ownEffects)
        return std::nullopt;
    return Encode(stored, *data);
}

std::optional<QByteArray> CoveredFillData(const TKRVCustomShape& shape)
{
    const QByteArray& data = shape.FillImageData();
    const TBitmap& shown = shape.Fill().Bitmap();
    if (data.isEmpty() || shown.IsEmpty() || !IsCoveredByRegion(shape))
        return std::nullopt;
    QImage stored;
    if (!BitmapCodec::Decode(data, stored) || stored.isNull())
        return std::nullopt;
    // The brush shows the stored picture's centre at the brush picture's
    // proportions, stretched over the fill.
    const QRectF source = FitSizeCentred(QSizeF(shown.Width(), shown.Height()), QRectF(stored.rect()));
    if (source.isEmpty())
        return std::nullopt;
    const QTransform toLocal = QTransform::fromTranslate(-source.left(), -source.top())
                               * StretchOnto(source.size(), FillBounds(shape));
    if (!BurnCoveringRegions(shape, stored, toLocal))
        return std::nullopt;
    return Encode(stored, data);
}

std::optional<TBitmap> CoveredEffectFill(const TKRVCustomShape& shape)
{
    const TBitmap& shown = shape.Fill().Bitmap();
    if (!shape.HasFillEffect() || shown.IsEmpty() || !IsCoveredByRegion(shape))
        return std::nullopt;
    QImage image = shown.Image();
    if (!BurnCoveringRegions(shape, image, StretchOnto(QSizeF(shown.Width(), shown.Height()), FillBounds(shape))))
        return std::nullopt;
    return TBitmap(image);
}
