#include "model/ObjectPreview.h"

#include "model/KRVObject.h"
#include "platform/Canvas.h"

#include <QPainter>
#include <algorithm>

QImage RenderObjectPreview(TKRVObject& object, int side)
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
    TCanvas canvas(&painter, context);
    canvas.SetMatrix(place);
    object.PaintPicture(canvas);
    return picture;
}
