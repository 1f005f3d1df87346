#include "shell/WindowsOnScreen.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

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

// A window's frame once the window system shows it (asked before, the
// window system answers none and may keep that answer).
QMargins OwnFrame(const QWidget& window)
{
    if (!window.testAttribute(Qt::WA_WState_Created) || !window.windowHandle() || !window.windowHandle()->isExposed())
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

QMargins RoomForFrame(const QWidget& window)
{
    const QMargins frame = WindowFrameOf(window);
    // Qt rounds the frame and the screen's edges to whole logical pixels,
    // either way: at a fractional scale factor one pixel more on each side
    // keeps every device pixel of the frame on the screen.
    const qreal ratio = window.devicePixelRatioF();
    return ratio == std::floor(ratio) ? frame : frame + QMargins(1, 1, 1, 1);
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
    const QMargins frame = RoomForFrame(window);
    const QRect geometry = window.geometry();
    QScreen* screen = ScreenOf(geometry.marginsAdded(frame));
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // A window's least size is lowered to what the area holds (a dialog
    // keeps the least size of its layout, a fixed size stays).
    const QSize inside = area.marginsRemoved(frame).size();
    const QSize least = window.minimumSize().boundedTo(inside);
    if (window.windowType() == Qt::Window && !inside.isEmpty() && least != window.minimumSize()
        && window.minimumSize() != window.maximumSize())
        window.setMinimumSize(least);
    const QRect fitted = FitWindowInto(geometry, frame, area, window.minimumSize());
    if (fitted == geometry)
        return;
    // Fitting is no place of the program's own: a dialog that Qt centred
    // over its parent is centred again when it shows again.
    const bool moved = window.testAttribute(Qt::WA_Moved);
    // Wayland gives windows no say over their place: only the size counts.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        window.resize(fitted.size());
    else
        window.setGeometry(fitted);
    window.setAttribute(Qt::WA_Moved, moved);
}

namespace {

// The widget of a window of the window system, when it is a window, dialog
// or tool window (popups place themselves).
QWidget* KeptWidgetOf(const QWindow* handle)
{
    const Qt::WindowType type = handle->type();
    if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool)
        return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == handle)
            return w;
    return nullptr;
}

} // namespace

TWindowsOnScreen::TWindowsOnScreen()
{
    // The window manager frames a window after it is mapped, and Qt tells
    // of no frame that comes: windows shown before any frame was known are
    // looked at for a while.
    framedCheck_.setInterval(50);
    connect(&framedCheck_, &QTimer::timeout, this, [this] { FitFramed(nullptr); });
    qApp->installEventFilter(this);
}

TWindowsOnScreen::~TWindowsOnScreen()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void TWindowsOnScreen::FitFramed(const QWindow* handle)
{
    std::vector<QPointer<QWidget>> framed;
    for (auto it = unframed_.begin(); it != unframed_.end();) {
        if (!it->handle || !it->widget || !it->handle->isVisible() || it->until.hasExpired()) {
            it = unframed_.erase(it);
        } else if ((!handle || it->handle == handle) && it->handle->isExposed()
                   && !it->handle->frameMargins().isNull()) {
            framed.push_back(it->widget);
            it = unframed_.erase(it);
        } else {
            ++it;
        }
    }
    if (unframed_.empty())
        framedCheck_.stop();
    // Fitting sends events that come back here: the list is settled first.
    for (const QPointer<QWidget>& widget : framed)
        if (widget)
            KeepOnScreen(*widget);
}

bool TWindowsOnScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWindowType())
        return false;
    auto* handle = static_cast<QWindow*>(watched);
    switch (event->type()) {
    case QEvent::Show:
        // A widget's window shows after the widget's own show handlers (Qt
        // centres a dialog over its parent there) and before the window
        // system maps it: the place is fitted then. A filter on the widget's
        // show would come first, and a dialog it moved would no longer be
        // centred.
        if (!event->spontaneous())
            if (QWidget* widget = KeptWidgetOf(handle)) {
                KeepOnScreen(*widget);
                // Before the window manager framed the first window, no frame
                // is known: fitted again once it is (for five seconds, after
                // which a window without a frame is taken to have none).
                if (WindowFrameOf(*widget).isNull() && !(widget->windowFlags() & Qt::FramelessWindowHint)) {
                    unframed_.push_back({handle, widget, QDeadlineTimer(5000)});
                    framedCheck_.start();
                }
            }
        break;
    case QEvent::Expose:
    case QEvent::Move:
    case QEvent::Resize:
        if (!unframed_.empty())
            FitFramed(handle);
        break;
    default:
        break;
    }
    return false;
}
