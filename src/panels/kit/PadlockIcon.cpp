#include "panels/kit/PadlockIcon.h"

#include "panels/kit/LookIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The padlock in a 32 x 32 square: the shackle in the look's ink, the body
// grey when open and gold when closed, its keyhole dark on it.
void DrawPadlock(QPainter& p, const QColor& ink, bool closed)
{
    p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    shackle.moveTo(10, 15);
    shackle.lineTo(10, 10);
    shackle.arcTo(QRectF(10, 3, 12, 12), 180, -180);
    if (closed)
        shackle.lineTo(22, 15);
    else
        shackle.lineTo(22, 8);
    p.drawPath(shackle);
    p.setPen(Qt::NoPen);
    p.setBrush(closed ? QColor(0xF2, 0xB1, 0x2E) : QColor(0xB8, 0xBD, 0xC2));
    p.drawRoundedRect(QRectF(6, 14, 20, 15), 3, 3);
    p.setBrush(QColor(0x3A, 0x3F, 0x45));
    p.drawEllipse(QRectF(14, 18, 4, 4));
    p.drawRect(QRectF(15, 20, 2, 5));
}

} // namespace

QIcon PadlockIcon()
{
    return LookIcon(32, [](QPainter& p, const QColor& ink, QIcon::State state) {
        DrawPadlock(p, ink, state == QIcon::On);
    });
}
