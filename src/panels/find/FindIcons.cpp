/*
 * Sorts an element into a picture kind by its runtime type and paints the pictures with QPainter,
 * so no image files are loaded. FindIconOf yields the enum value, and FindIconImage uses that
 * value as an index into an array that it fills on its first call by running Draw for each value.
 * Callers get a reference into that array, which lives until the program ends. The enum,
 * kFindIconCount and the switch in Draw have to stay in step.
 */
#include "panels/find/FindIcons.h"

#include "model/KRVCalloutShape.h"
#include "model/KRVCurvedText.h"
#include "model/KRVCustomImage.h"
#include "model/KRVLine.h"
#include "model/KRVStepCallout.h"
#include "model/KRVSvgImage.h"
#include "model/KRVText.h"
#include "model/KRVWebFrame.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <array>

TFindIcon FindIconOf(const TKRVObject& object)
{
    const TKRVObject* o = &object;
    // dynamic_cast also succeeds for classes derived from the one named, so moving a test can
    // change the picture of an element that matches two of them.
    if (dynamic_cast<const TKRVStepCallout*>(o))
        return TFindIcon::Step;
    if (dynamic_cast<const TKRVCalloutShape*>(o))
        return TFindIcon::Callout;
    if (dynamic_cast<const TKRVLine*>(o))
        return TFindIcon::Line;
    if (dynamic_cast<const TKRVWebFrame*>(o))
        return TFindIcon::WebFrame;
    if (dynamic_cast<const TKRVCustomImage*>(o) || dynamic_cast<const TKRVSvgImage*>(o))
        return TFindIcon::Picture;
    if (dynamic_cast<const TKRVCurvedText*>(o) || dynamic_cast<const TKRVText*>(o))
        return TFindIcon::Text;
    return TFindIcon::Shape;
}

namespace {

const QColor kBlue(0x3E, 0x78, 0xB3);
const QColor kGrey(0x80, 0x86, 0x8C);

QImage Draw(TFindIcon icon)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without this fill the background would show garbage
    // instead of being transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen outline(QColor(0x20, 0x3A, 0x55), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (icon) {
    case TFindIcon::Shape: {
        QPolygonF hexagon;
        for (int i = 0; i < 6; ++i) {
            const double a = qDegreesToRadians(60.0 * i);
            // The corners lie 60 degrees apart on a circle of radius 27 around the centre: i = 0
            // gives (59, 32), i = 1 about (45.5, 55.4). Half the 3 pixel pen adds 1.5, so the
            // outline ends at about 60.5, inside the 64 pixels.
            hexagon << QPointF(32 + 27 * std::cos(a), 32 + 27 * std::sin(a));
        }
        p.setPen(outline);
        p.setBrush(kBlue);
        p.drawPolygon(hexagon);
        break;
    }
    case TFindIcon::Callout: {
        QPainterPath bubble;
        bubble.addEllipse(QRectF(5, 6, 54, 38));
        QPainterPath tail;
        tail.moveTo(18, 36);
        tail.lineTo(10, 60);
        tail.lineTo(32, 42);
        tail.closeSubpath();
        p.setPen(outline);
        p.setBrush(QColor(0xF2, 0xC1, 0x2E));
        // Uniting the two paths drops the edges where they overlap, so no outline runs between
        // bubble and tail.
        p.drawPath(bubble.united(tail));
        break;
    }
    case TFindIcon::Step: {
        p.setPen(Qt::NoPen);
        p.setBrush(kGrey);
        p.drawEllipse(QRectF(6, 6, 52, 52));
        QFont font;
        font.setPixelSize(36);
        font.setBold(true);
        p.setFont(font);
        // The disc needed no pen, but drawText paints with the pen, so it is set again.
        p.setPen(Qt::white);
        p.drawText(QRectF(6, 6, 52, 52), Qt::AlignCenter, QStringLiteral("1"));
        break;
    }
    case TFindIcon::Line: {
        p.setPen(QPen(QColor(0xD0, 0x30, 0x30), 5, Qt::SolidLine, Qt::RoundCap));
        // The shaft stops short of the tip at (58, 6), so its round cap stays hidden under the
        // head.
        p.drawLine(QPointF(8, 56), QPointF(46, 18));
        QPolygonF head;
        head << QPointF(58, 6) << QPointF(34, 16) << QPointF(48, 30);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xD0, 0x30, 0x30));
        p.drawPolygon(head);
        break;
    }
    case TFindIcon::Picture: {
        p.setPen(QPen(kGrey.darker(130), 3));
        p.setBrush(QColor(0xD8, 0xDB, 0xDE));
        p.drawRoundedRect(QRectF(5, 10, 54, 44), 4, 4);
        QPolygonF hills;
        hills << QPointF(8, 51) << QPointF(24, 30) << QPointF(36, 42) << QPointF(44, 34) << QPointF(56, 51);
        p.setPen(Qt::NoPen);
        p.setBrush(kGrey);
        p.drawPolygon(hills);
        p.drawEllipse(QRectF(40, 16, 10, 10));
        break;
    }
    case TFindIcon::Text: {
        QFont font(QStringLiteral("Serif"));
        font.setPixelSize(54);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(0x20, 0x3A, 0x55));
        p.drawText(QRectF(0, 0, 64, 64), Qt::AlignCenter, QStringLiteral("T"));
        break;
    }
    case TFindIcon::WebFrame: {
        p.setPen(outline);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(4, 8, 56, 48), 5, 5);
        p.setBrush(kBlue);
        p.drawRect(QRectF(4, 8, 56, 10));
        QPolygonF play;
        play << QPointF(26, 26) << QPointF(26, 48) << QPointF(44, 37);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE5, 0x2D, 0x27));
        p.drawPolygon(play);
        break;
    }
    }
    return image;
}

} // namespace

const QImage& FindIconImage(TFindIcon icon)
{
    // A local static is built once, even when threads race for it. Draw paints text, so the first
    // call needs a running QGuiApplication.
    static const std::array<QImage, kFindIconCount> images = [] {
        std::array<QImage, kFindIconCount> all;
        for (int i = 0; i < kFindIconCount; ++i)
            all[size_t(i)] = Draw(TFindIcon(i));
        return all;
    }();
    return images[size_t(icon)];
}
