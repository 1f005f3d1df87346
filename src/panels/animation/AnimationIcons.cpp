/*
 * Paints the icons with vector calls on a grid of 16 units derived from the box width, so one
 * routine serves different sizes. PaintAnimationIcon picks the drawing by index and leaves the
 * painter's state as it found it, with Arrow and Pointer as shared shapes. AnimationPixmap runs it
 * on a transparent pixmap, and AnimationIcon gathers several such pixmaps into one QIcon.
 */
#include "panels/animation/AnimationIcons.h"

#include "panels/animation/AnimationList.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cmath>

namespace {
// The ink colour is the default pen of an icon; the accent marks the part that stands for the
// change.
const QColor kInk(0x37, 0x47, 0x5a);
const QColor kAccent(0x1e, 0x88, 0xe5);

// An arrow from a to b with a head at b.
void Arrow(QPainter& p, QPointF a, QPointF b, qreal head)
{
    p.drawLine(a, b);
    // The line runs backwards from the tip, so its angle points along the shaft and the two head
    // corners lie 30 degrees to either side of it.
    const QLineF line(b, a);
    const qreal angle = qDegreesToRadians(line.angle());
    // QLineF counts angles with y upwards while the painter's y grows downwards, hence the negated
    // sine. An arrow from (0,0) to (10,0) with head 3 has angle 180 and gets corners near (7.4,
    // 1.5) and (7.4, -1.5).
    const QPointF l = b + QPointF(std::cos(angle + M_PI / 6) * head, -std::sin(angle + M_PI / 6) * head);
    const QPointF r = b + QPointF(std::cos(angle - M_PI / 6) * head, -std::sin(angle - M_PI / 6) * head);
    QPainterPath path(b);
    path.lineTo(l);
    path.lineTo(r);
    path.closeSubpath();
    p.save();
    // The head is filled in the pen's colour; save and restore keep that brush from filling shapes
    // the caller draws next.
    p.setBrush(p.pen().color());
    p.drawPath(path);
    p.restore();
}

void Pointer(QPainter& p, const QRectF& r)
{
    // A mouse pointer in the lower right quarter.
    const qreal s = r.width() / 2;
    // The tip sits at the centre of r, and all other points are fractions of half its width.
    const QPointF o = r.center();
    QPainterPath path(o);
    path.lineTo(o + QPointF(0, s * 0.9));
    path.lineTo(o + QPointF(s * 0.25, s * 0.65));
    path.lineTo(o + QPointF(s * 0.45, s * 0.98));
    path.lineTo(o + QPointF(s * 0.58, s * 0.9));
    path.lineTo(o + QPointF(s * 0.4, s * 0.58));
    path.lineTo(o + QPointF(s * 0.72, s * 0.58));
    path.closeSubpath();
    p.save();
    p.setBrush(Qt::white);
    // The outline never gets thinner than 1, so the white pointer still stands out in small icons.
    p.setPen(QPen(Qt::black, qMax(1.0, s / 10)));
    p.drawPath(path);
    p.restore();
}
} // namespace

void PaintAnimationIcon(QPainter& p, const QRectF& box, int index)
{
    if (index < 0 || index >= AniIconCount)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The unit comes from the width alone, so the box is expected to be square.
    const qreal u = box.width() / 16; // drawn on a 16 x 16 grid
    // One unit of margin leaves room for the pen: a box of 32 gives u = 2 and a drawing area 28
    // wide.
    const QRectF r = box.adjusted(u, u, -u, -u);
    QPen pen(kInk, 1.4 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF c = r.center();
    const qreal w = r.width();
    switch (index) {
    case aiMove:
        p.setPen(QPen(kAccent, 1.4 * u, Qt::SolidLine, Qt::RoundCap));
        Arrow(p, c, c + QPointF(w / 2, 0), 3 * u);
        Arrow(p, c, c - QPointF(w / 2, 0), 3 * u);
        Arrow(p, c, c + QPointF(0, w / 2), 3 * u);
        Arrow(p, c, c - QPointF(0, w / 2), 3 * u);
        break;
    case aiRotate: {
        p.setPen(QPen(kAccent, 1.6 * u, Qt::SolidLine, Qt::RoundCap));
        const QRectF ring = r.adjusted(w * 0.12, w * 0.12, -w * 0.12, -w * 0.12);
        // Qt measures arcs in sixteenths of a degree, counterclockwise from the right. This one
        // starts at the top and runs 270 degrees clockwise, so it ends at the left edge.
        p.drawArc(ring, 90 * 16, -270 * 16);
        const QPointF end(ring.left(), ring.center().y());
        // The shaft is just 0.7 units long, so little more than the head shows. It points up, the
        // way a clockwise turn passes the left side.
        Arrow(p, end + QPointF(0, 0.5 * u), end - QPointF(0, 0.2 * u), 3.2 * u);
        break;
    }
    case aiScale:
        // The small square uses the default ink pen and so has to come before the accent pens; the
        // dashed frame is the enlarged size.
        p.drawRect(QRectF(r.left(), r.bottom() - w * 0.45, w * 0.45, w * 0.45));
        p.setPen(QPen(kAccent, 1.4 * u, Qt::DashLine));
        p.drawRect(r);
        p.setPen(QPen(kAccent, 1.4 * u, Qt::SolidLine, Qt::RoundCap));
        Arrow(p, QPointF(r.left() + w * 0.5, r.bottom() - w * 0.5), QPointF(r.right() - u, r.top() + u), 3 * u);
        break;
    case aiOpacity: {
        p.setPen(Qt::NoPen);
        // Both discs are partly transparent, with alpha 60 and 200, so their overlap stays
        // visible.
        p.setBrush(QColor(0x37, 0x47, 0x5a, 60));
        p.drawEllipse(QRectF(r.left(), r.top(), w * 0.62, w * 0.62));
        p.setBrush(QColor(0x1e, 0x88, 0xe5, 200));
        p.drawEllipse(QRectF(r.right() - w * 0.62, r.bottom() - w * 0.62, w * 0.62, w * 0.62));
        break;
    }
    case aiFill: {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor(0xff, 0xd5, 0x4f));
        g.setColorAt(1, QColor(0xef, 0x53, 0x50));
        p.setBrush(g);
        p.drawRoundedRect(r, 2 * u, 2 * u);
        break;
    }
    case aiOutline:
        p.setPen(QPen(QColor(0xef, 0x53, 0x50), 2.2 * u));
        // This pen is wider than the others and is inset by one more unit to stay within the area.
        p.drawRoundedRect(r.adjusted(u, u, -u, -u), 2 * u, 2 * u);
        break;
    case aiText: {
        QFont f = p.font();
        // A font's pixel size has to be above zero, which a tiny box would otherwise miss.
        f.setPixelSize(qMax(1, int(w * 0.95)));
        f.setBold(true);
        p.setFont(f);
        p.setPen(kAccent);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("A"));
        p.setPen(QPen(QColor(0xef, 0x53, 0x50), 1.6 * u));
        p.drawLine(QPointF(r.left() + u, r.bottom()), QPointF(r.right() - u, r.bottom()));
        break;
    }
    case aiShow:
    case aiHide: {
        QPainterPath eye;
        eye.moveTo(r.left(), c.y());
        // A quadratic curve reaches half way to its control point. That point lies 0.65 w from the
        // centre line, so the lid rises about 0.33 w.
        eye.quadTo(c.x(), r.top() - w * 0.15, r.right(), c.y());
        eye.quadTo(c.x(), r.bottom() + w * 0.15, r.left(), c.y());
        p.drawPath(eye);
        p.setBrush(kAccent);
        p.drawEllipse(c, w * 0.16, w * 0.16);
        if (index == aiHide) {
            p.setPen(QPen(QColor(0xef, 0x53, 0x50), 1.8 * u, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(r.topLeft() + QPointF(u, u), r.bottomRight() - QPointF(u, u));
        }
        break;
    }
    case aiMouseOver:
        p.setPen(QPen(kAccent, 1.2 * u, Qt::DashLine));
        p.drawRect(r.adjusted(0, 0, -w * 0.3, -w * 0.3));
        // Drawn last, so the pointer covers the dashed frame.
        Pointer(p, r);
        break;
    case aiClick:
        p.setPen(QPen(kAccent, 1.2 * u, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 5; ++i) {
            // The angles are 135, 180, 225, 270 and 315 degrees. With y downwards these rays run
            // from lower left over the top to upper right, leaving the lower right free for the
            // pointer.
            const qreal a = qDegreesToRadians(180.0 + i * 45.0 - 45);
            const QPointF d(std::cos(a), std::sin(a));
            p.drawLine(c + d * w * 0.2, c + d * w * 0.42);
        }
        Pointer(p, r);
        break;
    case aiAdd:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x43, 0xa0, 0x47));
        p.drawEllipse(r);
        p.setPen(QPen(Qt::white, 1.8 * u, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(c.x(), r.top() + w * 0.25), QPointF(c.x(), r.bottom() - w * 0.25));
        p.drawLine(QPointF(r.left() + w * 0.25, c.y()), QPointF(r.right() - w * 0.25, c.y()));
        break;
    case aiRepeat: {
        const QRectF small(r.right() - w * 0.5, r.bottom() - w * 0.5, w * 0.5, w * 0.5);
        p.setPen(QPen(kAccent, 1.2 * u));
        // Runs from 30 to 330 degrees, leaving a gap of 60 degrees on the right.
        p.drawArc(small, 30 * 16, 300 * 16);
        break;
    }
    case aiPlay: {
        QPainterPath tri;
        tri.moveTo(r.left() + w * 0.2, r.top() + w * 0.1);
        tri.lineTo(r.right() - w * 0.1, c.y());
        tri.lineTo(r.left() + w * 0.2, r.bottom() - w * 0.1);
        tri.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x43, 0xa0, 0x47));
        p.drawPath(tri);
        break;
    }
    case aiStop:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe5, 0x39, 0x35));
        p.drawRect(r.adjusted(w * 0.15, w * 0.15, -w * 0.15, -w * 0.15));
        break;
    case aiDelete:
        p.setPen(QPen(QColor(0xe5, 0x39, 0x35), 2 * u, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(r.topLeft() + QPointF(w * 0.15, w * 0.15), r.bottomRight() - QPointF(w * 0.15, w * 0.15));
        p.drawLine(r.topRight() + QPointF(-w * 0.15, w * 0.15), r.bottomLeft() + QPointF(w * 0.15, -w * 0.15));
        break;
    default:
        break;
    }
    p.restore();
}

QPixmap AnimationPixmap(int index, int size, qreal devicePixelRatio)
{
    // The pixmap is made in device pixels and painted in logical ones: size 16 at ratio 2 gives 32
    // x 32 pixels, while the drawing code still sees a box of 16. The ratio must be set before the
    // painter is opened.
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap has undefined content, so it is cleared before anything is painted.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    PaintAnimationIcon(p, QRectF(0, 0, size, size), index);
    return pm;
}

QIcon AnimationIcon(int index)
{
    QIcon icon;
    // Several sizes are drawn afresh so that QIcon can choose a close one instead of scaling a
    // single picture.
    for (int size : {16, 19, 24, 32})
        icon.addPixmap(AnimationPixmap(index, size));
    return icon;
}
