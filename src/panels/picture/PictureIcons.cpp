/*
 * Paints the picture panel's icons with QPainter at run time. An icon function starts from a
 * transparent square pixmap and paints on it; except for the plus sign, a switch on the mode, kind
 * or tag picks what is drawn, often over the same landscape. PaintSkewPreview works on the
 * caller's painter instead and also serves the skew mode's icon. Nothing is cached, so a call
 * paints anew. QPixmap needs a QGuiApplication, so the icons can't be made during static
 * initialisation.
 */
#include "panels/picture/PictureIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QTransform>

namespace {
using K = TKRVImageEffect::TEffectKind;

const QColor kInk(0x44, 0x55, 0x66);
const QColor kAccent(0x1E, 0x88, 0xE5);

QPixmap Blank(int size)
{
    QPixmap pixmap(size, size);
    // A new QPixmap has undefined content; without the fill the unpainted parts of an icon would
    // show it.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPen Pen(const QColor& c, double w) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// The little landscape every picture icon shows: sky, sun and a hill.
void Landscape(QPainter& p, const QRectF& r)
{
    // Callers go on painting with the pen and brush they set before the call, so the clip, pen and
    // brush changed here have to be undone at the end. ShapePicture draws its last frame with such
    // a pen.
    p.save();
    p.setClipRect(r);
    p.fillRect(r, QColor(0xBB, 0xDE, 0xFB));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xC1, 0x07));
    // The sun is sized from the width alone. At width 40, s is 5 and the sun 8 across, with its
    // top 5 below the upper edge; in a rectangle less than 13 high it would stick out at the
    // bottom, where the clip cuts it.
    const double s = r.width() / 8;
    p.drawEllipse(QRectF(r.right() - 3 * s, r.top() + s, 1.6 * s, 1.6 * s));
    p.setBrush(QColor(0x43, 0xA0, 0x47));
    QPainterPath hill;
    hill.moveTo(r.left(), r.bottom());
    hill.lineTo(r.left(), r.top() + r.height() * 0.7);
    hill.quadTo(QPointF(r.left() + r.width() * 0.35, r.top() + r.height() * 0.35),
                QPointF(r.right(), r.top() + r.height() * 0.75));
    hill.lineTo(r.right(), r.bottom());
    p.drawPath(hill);
    p.restore();
}

QPixmap ModePicture(int mode)
{
    QPixmap pixmap = Blank(64);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(12, 16, 40, 30);
    switch (mode) {
    case 0: {
        Landscape(p, r);
        p.fillRect(QRectF(r.left(), r.top(), r.width(), 6), QColor(255, 255, 255, 150));
        p.fillRect(QRectF(r.left(), r.bottom() - 6, r.width(), 6), QColor(255, 255, 255, 150));
        p.setPen(Pen(kInk, 3));
        p.drawPolyline(QPolygonF({QPointF(8, 16), QPointF(8, 52), QPointF(44, 52)}));
        p.drawPolyline(QPolygonF({QPointF(20, 10), QPointF(56, 10), QPointF(56, 46)}));
        break;
    }
    case 1: {
        Landscape(p, r);
        p.setPen(Pen(kInk, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        p.setPen(Pen(kAccent, 3));
        p.drawLine(QPointF(26, 50), QPointF(48, 28));
        p.setPen(Pen(QColor(0xFF, 0xB3, 0x00), 2));
        for (const QPointF& c : {QPointF(50, 22), QPointF(54, 30), QPointF(44, 22)}) {
            p.drawLine(c - QPointF(2.5, 0), c + QPointF(2.5, 0));
            p.drawLine(c - QPointF(0, 2.5), c + QPointF(0, 2.5));
        }
        break;
    }
    default: {
        // The right corners are inset by 15 per cent of the height 40, that is 6, so they land at
        // y 18 and 46. The handles below have these results written in, so a change to the insets
        // or the rectangle must move them too.
        PaintSkewPreview(p, QRectF(10, 12, 44, 40), {QPointF(0, 0), QPointF(0, 15), QPointF(0, 15), QPointF(0, 0)});
        p.setPen(Pen(kInk, 1.5));
        p.setBrush(Qt::white);
        for (const QPointF& c : {QPointF(10, 12), QPointF(54, 18), QPointF(54, 46), QPointF(10, 52)})
            p.drawEllipse(c, 3, 3);
        break;
    }
    }
    return pixmap;
}

// The cases paint over the region and may leave pen, brush and composition mode changed; the lines
// after the switch set again what the frame needs. A kind without a case shows the plain landscape
// in its frame.
QPixmap KindPicture(K kind)
{
    QPixmap pixmap = Blank(32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(4, 6, 24, 20);
    Landscape(p, r);
    p.setPen(Qt::NoPen);
    const QRectF region(10, 10, 14, 12);
    switch (kind) {
    case K::Paint:
        p.fillRect(region, QColor(0x30, 0x30, 0x30));
        break;
    case K::Highlight:
        p.fillRect(r, QColor(0, 0, 0, 110));
        // Paints the whole landscape again, shrunk to the region, over the dark veil; it is not
        // the part of the picture that lies beneath.
        Landscape(p, region);
        break;
    case K::Blur:
        // The three veils are nested, so the white grows from about 27 per cent at the region's
        // rim (70 of 255) to about 62 per cent in the middle, where they overlap.
        for (int i = 0; i < 3; ++i)
            p.fillRect(region.adjusted(i, i, -i, -i), QColor(255, 255, 255, 70));
        break;
    case K::Pixelate:
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                p.fillRect(QRectF(region.left() + x * 3.5, region.top() + y * 4, 3.5, 4),
                           (x + y) % 2 ? QColor(0x43, 0xA0, 0x47) : QColor(0x90, 0xCA, 0xF9));
        break;
    case K::Magnify:
        p.setPen(Pen(kInk, 2));
        p.setBrush(QColor(255, 255, 255, 120));
        p.drawEllipse(QRectF(9, 9, 13, 13));
        p.drawLine(QPointF(20, 20), QPointF(27, 27));
        break;
    case K::Invert:
        // XOR with white flips the bits of each colour channel, so the sky's BB DE FB becomes 44
        // 21 04.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(region, Qt::white);
        break;
    case K::Sharpen:
        p.setPen(Pen(kInk, 1.5));
        p.drawPolyline(QPolygonF({QPointF(10, 22), QPointF(14, 12), QPointF(18, 22), QPointF(22, 12)}));
        break;
    case K::Sepia:
        p.fillRect(region, QColor(0x70, 0x42, 0x14, 150));
        break;
    case K::Paper:
        p.fillRect(region, QColor(0xF5, 0xF0, 0xE1));
        p.setPen(Pen(QColor(0xB0, 0xA0, 0x80), 1));
        p.drawLine(QPointF(12, 14), QPointF(22, 14));
        p.drawLine(QPointF(12, 18), QPointF(20, 18));
        break;
    case K::Pencil:
        p.fillRect(region, Qt::white);
        p.setPen(Pen(QColor(0x55, 0x55, 0x55), 1));
        p.drawLine(QPointF(11, 20), QPointF(17, 12));
        p.drawLine(QPointF(15, 21), QPointF(23, 13));
        break;
    case K::Cartoon:
        p.setBrush(QColor(0xFF, 0x70, 0x43));
        // The pen is still NoPen from before the switch, so the two halves meet at x 17 without an
        // outline.
        p.drawRect(QRectF(10, 10, 7, 12));
        p.setBrush(QColor(0x29, 0x79, 0xFF));
        p.drawRect(QRectF(17, 10, 7, 12));
        break;
    default:
        break;
    }
    // Without this, the frame after the Invert case would be XORed with the picture too.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(Pen(kInk, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    return pixmap;
}

QPixmap ShapePicture(int tag)
{
    QPixmap pixmap = Blank(32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Pen(kInk, 2));
    p.setBrush(QColor(0x90, 0xCA, 0xF9));
    const QRectF r(5, 8, 22, 16);
    switch (tag) {
    case 0:
        p.drawRect(r);
        break;
    case 1:
        p.drawRoundedRect(r, 5, 5);
        break;
    case 2:
        // A radius of 8 is half the height of 16, so the ends become half circles.
        p.drawRoundedRect(r, 8, 8);
        break;
    case 3:
        p.drawEllipse(r);
        break;
    default:
        Landscape(p, QRectF(3, 5, 26, 22));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(3, 5, 26, 22));
        break;
    }
    return pixmap;
}
} // namespace

QIcon ImageModeIcon(int mode) { return QIcon(ModePicture(mode)); }
QIcon EffectKindIcon(TKRVImageEffect::TEffectKind kind) { return QIcon(KindPicture(kind)); }
QIcon EffectShapeIcon(int tag) { return QIcon(ShapePicture(tag)); }

QIcon AddEffectIcon()
{
    QPixmap pixmap = Blank(32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x43, 0xA0, 0x47));
    p.drawEllipse(QRectF(4, 4, 24, 24));
    p.setPen(Pen(Qt::white, 3));
    p.drawLine(QPointF(16, 10), QPointF(16, 22));
    p.drawLine(QPointF(10, 16), QPointF(22, 16));
    return QIcon(pixmap);
}

void PaintSkewPreview(QPainter& painter, const QRectF& into, const std::array<QPointF, 4>& corners)
{
    const double w = into.width(), h = into.height();
    // Moves a corner inward from its side of the rectangle: in a width of 50 starting at 0, an x
    // inset of 20 puts a left corner at 10 and a right one at 40.
    auto at = [&](double fx, double fy, const QPointF& inset) {
        return QPointF(into.left() + fx * w + (fx == 0 ? 1 : -1) * inset.x() / 100 * w,
                       into.top() + fy * h + (fy == 0 ? 1 : -1) * inset.y() / 100 * h);
    };
    const QPolygonF quad({at(0, 0, corners[0]), at(1, 0, corners[1]), at(1, 1, corners[2]), at(0, 1, corners[3])});
    QTransform warp;
    // Insets for which no mapping exists leave the painter untouched and draw nothing.
    if (!QTransform::quadToQuad(QPolygonF({into.topLeft(), into.topRight(), into.bottomRight(), into.bottomLeft()}), quad, warp))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Combining with the present transform keeps the caller's own offset or scale; replacing it
    // would put the preview elsewhere.
    painter.setTransform(warp, true);
    Landscape(painter, into);
    painter.setPen(Pen(kInk, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(into);
    painter.restore();
}
