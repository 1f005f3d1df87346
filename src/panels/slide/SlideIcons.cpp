/*
 * Paints small square pixmaps in code and wraps them in icons. Both kinds of picture start from
 * the same transparent square and use its pixel coordinates directly, so the numbers in the
 * drawing code fit only the present kSize. The padlock is drawn twice to give one icon two states,
 * while a group picture takes its tile colour and then its strokes from the name passed in.
 */
#include "panels/slide/SlideIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
constexpr int kSize = 32;

QPixmap Blank()
{
    QPixmap pixmap(kSize, kSize);
    // A new QPixmap has undefined content, so the fill must come before any drawing.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap Padlock(bool closed)
{
    QPixmap pixmap = Blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x50, 0x50, 0x50);
    p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The shackle: closed both legs reach into the body; open it is lifted
    // and its right leg stands free.
    QPainterPath shackle;
    const double lift = closed ? 0 : 5;
    shackle.moveTo(9, 15);
    shackle.lineTo(9, 10 - lift);
    // Qt counts angles counter-clockwise from three o'clock: starting at 180 and sweeping -180
    // goes from the left leg over the top to x = 23.
    shackle.arcTo(QRectF(9, 3 - lift, 14, 14), 180, -180);
    // Closed, the leg ends at y = 15, inside the body whose top is 14; open, it ends at 11 - 5 =
    // 6, well above it.
    shackle.lineTo(23, closed ? 15 : 11 - lift);
    p.drawPath(shackle);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRoundedRect(QRectF(5, 14, 22, 15), 3, 3);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(14, 18, 4, 4));
    p.drawRect(QRectF(15, 21, 2, 4));
    return pixmap;
}

QPixmap Group(const QString& name)
{
    QPixmap pixmap = Blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QColor colour(0x70, 0x70, 0x70);
    if (name == QLatin1String("instagram"))
        colour = QColor(0xC1, 0x35, 0x84);
    else if (name == QLatin1String("pinterest"))
        colour = QColor(0xE6, 0x00, 0x23);
    else if (name == QLatin1String("tiktok"))
        colour = QColor(0x10, 0x10, 0x10);
    else if (name == QLatin1String("facebook"))
        colour = QColor(0x18, 0x77, 0xF2);
    else if (name == QLatin1String("linkedin"))
        colour = QColor(0x0A, 0x66, 0xC2);
    else if (name == QLatin1String("x"))
        colour = QColor(0x20, 0x20, 0x20);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(3, 3, 26, 26), 6, 6);
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (name == QLatin1String("instagram")) {
        p.drawRoundedRect(QRectF(8, 8, 16, 16), 5, 5);
        p.drawEllipse(QRectF(12, 12, 8, 8));
    } else if (name == QLatin1String("pinterest")) {
        p.drawEllipse(QRectF(9, 7, 14, 14));
        p.drawLine(QPointF(14, 14), QPointF(11, 26));
    } else if (name == QLatin1String("tiktok")) {
        p.drawEllipse(QRectF(8, 16, 8, 8));
        p.drawLine(QPointF(16, 20), QPointF(16, 7));
        // drawArc takes sixteenths of a degree. This quarter turn runs from (16, 8), on the stem,
        // down to (20, 12).
        p.drawArc(QRectF(16, 4, 8, 8), 180 * 16, 90 * 16);
    } else if (name == QLatin1String("facebook")) {
        p.drawLine(QPointF(18, 27), QPointF(18, 12));
        p.drawArc(QRectF(18, 7, 8, 8), 90 * 16, 90 * 16);
        p.drawLine(QPointF(13, 17), QPointF(23, 17));
    } else if (name == QLatin1String("linkedin")) {
        p.drawLine(QPointF(10, 14), QPointF(10, 24));
        // With the round cap a point becomes a dot as wide as the pen.
        p.drawPoint(QPointF(10, 9));
        p.drawLine(QPointF(15, 14), QPointF(15, 24));
        p.drawArc(QRectF(15, 14, 8, 8), 0, 180 * 16);
        p.drawLine(QPointF(23, 18), QPointF(23, 24));
    } else if (name == QLatin1String("x")) {
        p.drawLine(QPointF(9, 8), QPointF(23, 24));
        p.drawLine(QPointF(23, 8), QPointF(9, 24));
    }
    return pixmap;
}
} // namespace

QIcon PadlockIcon()
{
    QIcon icon;
    icon.addPixmap(Padlock(false), QIcon::Normal, QIcon::Off);
    // The On state is what a checkable button shows while checked, so one icon serves both
    // positions.
    icon.addPixmap(Padlock(true), QIcon::Normal, QIcon::On);
    return icon;
}

QIcon SizeGroupIcon(const QString& name) { return QIcon(Group(name)); }
