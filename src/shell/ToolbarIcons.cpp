/*
 * Draws the toolbar's icons as outlines on a grid of 64 by 64 units. ToolbarIcon looks the name up
 * in a table of drawing functions and has Render run the one it finds once for each pixmap size.
 * Render sets up scale, pen and brush beforehand, so a drawing function holds only geometry and
 * takes its colour from the painter it is given.
 */
#include "shell/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <functional>
#include <map>

namespace {

using TDraw = std::function<void(QPainter&)>;

void Arrow(QPainter& p, bool mirrored)
{
    // A curved arrow turning back (undo) or forward (redo) on a 64 grid.
    p.save();
    // Mirrors about the middle of the grid: x becomes 64 - x, so the arrow's tip moves from 16 to
    // 48. The save and restore around it keep the flip from reaching later drawing with the same
    // painter.
    if (mirrored) {
        p.translate(64, 0);
        p.scale(-1, 1);
    }
    QPainterPath curve;
    curve.moveTo(18, 26);
    curve.lineTo(40, 26);
    // Both control points lie at x = 54, but the curve itself reaches only 40 + 0.75 * 14 = 50.5,
    // well inside the grid.
    curve.cubicTo(54, 26, 54, 50, 40, 50);
    curve.lineTo(26, 50);
    p.drawPath(curve);
    p.drawPolyline(QPolygonF({QPointF(28, 14), QPointF(16, 26), QPointF(28, 38)}));
    p.restore();
}

const std::map<QString, TDraw>& Drawings()
{
    // Built at the first call and kept, so the iterators and references that ToolbarIcon uses stay
    // valid.
    static const std::map<QString, TDraw> drawings = {
        {QStringLiteral("undo"), [](QPainter& p) { Arrow(p, false); }},
        {QStringLiteral("redo"), [](QPainter& p) { Arrow(p, true); }},
        {QStringLiteral("select"),
         [](QPainter& p) {
             p.drawPolygon(QPolygonF({QPointF(20, 10), QPointF(20, 48), QPointF(29, 39), QPointF(36, 54),
                                      QPointF(42, 51), QPointF(35, 37), QPointF(47, 37)}));
         }},
        {QStringLiteral("favorites"),
         [](QPainter& p) {
             QPolygonF star;
             for (int i = 0; i < 10; ++i) {
                 // Ten corners, 36 degrees apart, alternate between radius 22 and 10. The first
                 // angle is -90 degrees, which points up because y grows downwards: i = 0 gives
                 // (32, 12), and i = 1 gives about (37.9, 25.9).
                 const double r = i % 2 ? 10 : 22, a = M_PI / 5 * i - M_PI / 2;
                 star << QPointF(32 + r * std::cos(a), 34 + r * std::sin(a));
             }
             p.drawPolygon(star);
         }},
        {QStringLiteral("shape"),
         [](QPainter& p) {
             p.drawRect(QRectF(10, 24, 26, 26));
             p.drawEllipse(QRectF(28, 12, 26, 26));
         }},
        {QStringLiteral("text"),
         [](QPainter& p) {
             p.drawLine(QPointF(16, 14), QPointF(48, 14));
             p.drawLine(QPointF(32, 14), QPointF(32, 52));
             p.drawLine(QPointF(24, 52), QPointF(40, 52));
         }},
        {QStringLiteral("picture"),
         [](QPainter& p) {
             p.drawRoundedRect(QRectF(8, 14, 48, 38), 4, 4);
             p.drawPolyline(QPolygonF({QPointF(12, 46), QPointF(26, 30), QPointF(36, 40), QPointF(42, 34),
                                       QPointF(52, 46)}));
             p.drawEllipse(QRectF(40, 20, 7, 7));
         }},
        {QStringLiteral("more"),
         [](QPainter& p) {
             // The brush is empty, so these are rings: a pen of width 4 on radius 3.5 covers 1.5
             // to 5.5 units from the centre.
             for (int x : {16, 32, 48})
                 p.drawEllipse(QPointF(x, 32), 3.5, 3.5);
         }},
        {QStringLiteral("animate"),
         [](QPainter& p) {
             p.drawEllipse(QRectF(30, 20, 24, 24));
             p.drawLine(QPointF(8, 26), QPointF(24, 26));
             p.drawLine(QPointF(12, 32), QPointF(24, 32));
             p.drawLine(QPointF(8, 38), QPointF(24, 38));
         }},
        {QStringLiteral("format"),
         [](QPainter& p) {
             p.drawRoundedRect(QRectF(12, 10, 40, 16), 3, 3);
             p.drawPolyline(QPolygonF({QPointF(52, 18), QPointF(56, 18), QPointF(56, 34), QPointF(32, 34),
                                       QPointF(32, 40)}));
             p.drawRect(QRectF(28, 40, 8, 16));
         }},
        {QStringLiteral("share"),
         [](QPainter& p) {
             p.drawPolyline(QPolygonF({QPointF(22, 26), QPointF(14, 26), QPointF(14, 54), QPointF(50, 54),
                                       QPointF(50, 26), QPointF(42, 26)}));
             p.drawLine(QPointF(32, 8), QPointF(32, 40));
             p.drawPolyline(QPolygonF({QPointF(22, 18), QPointF(32, 8), QPointF(42, 18)}));
         }},
    };
    return drawings;
}

QPixmap Render(const TDraw& draw, bool dark, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 64.0, side / 64.0);
    p.setPen(QPen(dark ? QColor(0xE6, 0xE6, 0xE6) : QColor(0x3C, 0x3C, 0x3C), 4, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    draw(p);
    return pixmap;
}

} // namespace

QIcon ToolbarIcon(const QString& name, bool dark)
{
    auto it = Drawings().find(name);
    // An unknown name is no error; the caller gets a null icon.
    if (it == Drawings().end())
        return QIcon();
    QIcon icon;
    // Each size is drawn afresh rather than scaled from a larger one, which keeps the lines crisp.
    // QIcon picks among these pixmaps, so a further size needs only another number here.
    for (int side : {16, 24, 32, 48, 64})
        icon.addPixmap(Render(it->second, dark, side));
    return icon;
}
