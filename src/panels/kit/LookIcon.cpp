/*
 * Wraps a drawing function in a QIcon whose engine runs it again for each paint. Requests for a
 * pixmap go through scaledPixmap to paint, which scales the designed square to the target and
 * takes the ink from the application's current palette. The engine caches no picture, so a changed
 * palette shows as soon as the icon is painted again.
 */
#include "panels/kit/LookIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace {

class TLookIconEngine : public QIconEngine {
public:
    TLookIconEngine(int side, TLookIconDraw draw) : side_(side), draw_(std::move(draw)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPalette::ColorGroup group = mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
        const QColor ink = QApplication::palette().color(group, QPalette::WindowText);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        // A side of 16 in a 32 x 24 rect gives factors of 2 and 1.5: the picture fills the rect
        // and is stretched when that is not square.
        painter->scale(rect.width() / double(side_), rect.height() / double(side_));
        draw_(*painter, ink, state);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pixmap(size * scale);
        pixmap.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the pixmap is changed and returned.
            QPainter p(&pixmap);
            paint(&p, QRect(QPoint(0, 0), pixmap.size()), mode, state);
        }
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new TLookIconEngine(side_, draw_); }

private:
    int side_;
    TLookIconDraw draw_;
};

} // namespace

QIcon LookIcon(int designedSide, TLookIconDraw draw)
{
    // QIcon takes ownership of the engine. A side below 1 becomes 1, since paint divides by it.
    return QIcon(new TLookIconEngine(std::max(1, designedSide), std::move(draw)));
}
