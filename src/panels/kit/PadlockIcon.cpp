#include "panels/kit/PadlockIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap Padlock(bool closed)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x3A, 0x3F, 0x45);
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
    p.setBrush(ink);
    p.drawEllipse(QRectF(14, 18, 4, 4));
    p.drawRect(QRectF(15, 20, 2, 5));
    return pixmap;
}

} // namespace

QIcon PadlockIcon()
{
    QIcon icon;
    icon.addPixmap(Padlock(false), QIcon::Normal, QIcon::Off);
    icon.addPixmap(Padlock(true), QIcon::Normal, QIcon::On);
    return icon;
}
