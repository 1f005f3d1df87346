#include "model/ObjectPreview.h"

#include "model/KRVCustomShape.h"
#include "model/KRVObject.h"
#include "platform/Canvas.h"
#include "platform/PathData.h"
#include "platform/StrokeWidthFloor.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb kSampleField = 0xFFDDE4EC;
constexpr QRgb kSampleInk = 0xFF3A6EA5;

// What an effect region does, drawn into its outline (local coordinates of
// the region): a region shows what lies below it treated, and in a picture
// of its own nothing does. Blur is a soft spot, pixelate a mosaic of
// squares, magnify a lens with its handle; each on a light field, so that
// the three differ at a glance and show on a light or a dark background.
void PaintEffectSample(QPainter& painter, const TKRVCustomShape& region)
{
    const QRectF r(0, 0, region.Width(), region.Height());
    if (!(r.width() > 0 && r.height() > 0))
        return;
    painter.save();
    if (const std::unique_ptr<TPathData> outline = region.PathDataCombined())
        painter.setClipPath(outline->ToPainterPath(), Qt::IntersectClip);
    else
        painter.setClipRect(r, Qt::IntersectClip);
    painter.fillRect(r, QColor::fromRgba(kSampleField));
    const QColor ink = QColor::fromRgba(kSampleInk);
    const double m = std::min(r.width(), r.height());
    switch (region.FillType()) {
    case TFillType::EffectBlur: {
        QRadialGradient spot(r.center(), m * 0.48);
        spot.setColorAt(0, ink);
        spot.setColorAt(0.35, ink);
        QColor clear = ink;
        clear.setAlpha(0);
        spot.setColorAt(1, clear);
        painter.fillRect(r, spot);
        break;
    }
    case TFillType::EffectPixelate: {
        // Four columns, rows of the same square size, in three shades.
        const QColor shades[] = {ink, ink.lighter(150), QColor::fromRgba(0xFFFFFFFF)};
        const double cell = r.width() / 4;
        const int rows = std::max(1, int(std::ceil(r.height() / cell)));
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < 4; ++x)
                painter.fillRect(QRectF(x * cell, y * cell, cell, cell), shades[(x + 2 * y) % 3]);
        break;
    }
    case TFillType::EffectMagnify: {
        const double radius = m * 0.3;
        const QPointF centre(r.center().x() - radius * 0.35, r.center().y() - radius * 0.25);
        QPen pen(ink, m * 0.12, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(QColor::fromRgba(0xFFFFFFFF));
        painter.drawEllipse(centre, radius, radius);
        const double d = radius * 0.7071;
        pen.setWidthF(m * 0.16);
        painter.setPen(pen);
        painter.drawLine(centre + QPointF(d * 1.15, d * 1.15), centre + QPointF(d * 2.3, d * 2.3));
        break;
    }
    default:
        break;
    }
    painter.restore();
}

// The samples of every effect region of the object (itself and the objects
// in it), beneath the object's own painting.
void PaintEffectSamples(QPainter& painter, TKRVObject& object, TControl& control)
{
    if (!control.Visible())
        return;
    if (auto* region = dynamic_cast<TKRVCustomShape*>(&control); region && region->HasFillEffect()) {
        painter.save();
        painter.setWorldTransform(control.AbsoluteMatrix() * object.AbsoluteMatrix().inverted()
                                  * painter.worldTransform());
        PaintEffectSample(painter, *region);
        painter.restore();
    }
    for (TControl* child : control.Controls())
        PaintEffectSamples(painter, object, *child);
}

} // namespace

QImage RenderObjectPreview(TKRVObject& object, int side, int shownSide)
{
    if (side < 1)
        return QImage();
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // The painted area at angle 0, relative to the object's own top-left.
    const QRectF area = object.PaintRect(0, true).translated(-object.Position());
    if (!(area.width() > 0 && area.height() > 0))
        return picture;
    // Turned about the area's centre, as a picture of it would be.
    QTransform turn;
    turn.translate(area.center().x(), area.center().y());
    turn.rotate(object.RotationAngle());
    turn.translate(-area.center().x(), -area.center().y());
    const QRectF turned = turn.mapRect(area);
    const double scale = std::min(side / turned.width(), side / turned.height());
    const QPointF offset((side - turned.width() * scale) / 2, (side - turned.height() * scale) / 2);
    const QTransform place = turn * QTransform::fromTranslate(-turned.left(), -turned.top())
        * QTransform::fromScale(scale, scale) * QTransform::fromTranslate(offset.x(), offset.y());

    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    TPaintContext context;
    context.Preview = true;
    context.PaintingToOther = true;
    // One pixel of the picture as shown, in pixels of the picture.
    const TStrokeWidthFloor floor(shownSide > 0 && shownSide < side ? double(side) / shownSide : 0);
    TCanvas canvas(&painter, context);
    canvas.SetMatrix(place);
    PaintEffectSamples(painter, object, object);
    object.PaintPicture(canvas);
    return picture;
}
