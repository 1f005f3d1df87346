#include "shell/WindowsOnScreen.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

QScreen* ScreenOf(const QRect& rect)
{
    if (QScreen* s = QGuiApplication::screenAt(rect.center()))
        return s;
    QScreen* best = QGuiApplication::primaryScreen();
    qint64 bestArea = 0;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect overlap = s->geometry().intersected(rect);
        const qint64 area = overlap.isEmpty() ? 0 : qint64(overlap.width()) * overlap.height();
        if (area > bestArea) {
            bestArea = area;
            best = s;
        }
    }
    return best;
}

QRect FitWindowInto(const QRect& geometry, const QMargins& frame, const QRect& area, const QSize& minimum)
{
    const QRect inside = area.marginsRemoved(frame);
    if (inside.isEmpty())
        return geometry;
    const int width = std::max(std::min(geometry.width(), inside.width()), minimum.width());
    const int height = std::max(std::min(geometry.height(), inside.height()), minimum.height());
    // What cannot fit starts at the area's left or top edge, so the title bar stays reachable.
    const int left = std::clamp(geometry.left(), inside.left(), std::max(inside.left(), inside.right() + 1 - width));
    const int top = std::clamp(geometry.top(), inside.top(), std::max(inside.top(), inside.bottom() + 1 - height));
    return QRect(left, top, width, height);
}

namespace {

QMargins OwnFrame(const QWidget& window)
{
    if (!window.testAttribute(Qt::WA_WState_Created) || !window.windowHandle())
        return QMargins();
    return window.windowHandle()->frameMargins();
}

} // namespace

QMargins WindowFrameOf(const QWidget& window)
{
    const QMargins own = OwnFrame(window);
    if (!own.isNull() || (window.windowFlags() & Qt::FramelessWindowHint))
        return own;
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other != &window && other->isVisible() && other->windowType() == Qt::Window)
            if (const QMargins m = OwnFrame(*other); !m.isNull())
                return m;
    return QMargins();
}

int WidestWindow()
{
    int widest = 0;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        for (QScreen* s : QGuiApplication::screens())
            widest = std::max(widest, s->availableGeometry().width());
    return widest > 0 ? widest : QWIDGETSIZE_MAX;
}

void KeepOnScreen(QWidget& window)
{
    if (!window.isWindow() || (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QMargins frame = WindowFrameOf(window);
    const QRect geometry = window.geometry();
    QScreen* screen = ScreenOf(geometry.marginsAdded(frame));
    if (!screen)
        return;
    const QRect fitted = FitWindowInto(geometry, frame, screen->availableGeometry(), window.minimumSize());
    if (fitted == geometry)
        return;
    // Wayland gives windows no say over their place: only the size counts.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        window.resize(fitted.size());
    else
        window.setGeometry(fitted);
}

TWindowsOnScreen::TWindowsOnScreen() { qApp->installEventFilter(this); }

TWindowsOnScreen::~TWindowsOnScreen()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool TWindowsOnScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The show event comes before the window system shows the window.
    if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow())
        return false;
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Tool:
        KeepOnScreen(*widget);
        break;
    default:
        break;
    }
    return false;
}
