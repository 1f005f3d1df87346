/*
 * Paints the view into a buffer of device pixels and hands Qt's input on to the view.
 * RequestRepaint and a successful ScrollBy both set pending_, and paintEvent clears it; while it
 * is set ScrollBy refuses, because the buffer lags behind the tree. Mouse presses, moves and
 * releases go to the view's router, the wheel goes to CanvasMouseWheel, and drops go to the file
 * or object handlers. Mouse and wheel handlers store the position in lastMouse_ first and end in
 * AfterInput, which updates the cursor.
 */
#include "editing/ViewArea.h"

#include "editing/View.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWheelEvent>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
// One notch of a wheel in the units of angleDelta.
constexpr int WheelNotch = 120;
// A touchpad that reports only pixels: two units a pixel, a notch per 60 pixels.
constexpr int UnitsPerPixel = 2;
} // namespace

// Null data, data without URLs and data with only remote URLs all give an empty list; the drag
// handlers ask hasUrls to tell the last case apart.
QStringList LocalFilesOf(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

TViewArea::TViewArea(TfrmVIEW* view) : QWidget(view), view_(view)
{
    setMouseTracking(true);
    setAcceptDrops(true);
    // paintEvent covers the widget with the buffer, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A click here must not take the keyboard focus from the view, which handles the keys.
    setFocusPolicy(Qt::NoFocus);
}

void TViewArea::RequestRepaint()
{
    pending_ = true;
    update();
}

bool TViewArea::ScrollBy(int dx, int dy)
{
    const double ratio = devicePixelRatioF();
    const double ddx = dx * ratio, ddy = dy * ratio;
    // The buffer is shifted only if it matches the widget and the move is a whole number of device
    // pixels: at a ratio of 1.5, dx = 2 gives 3 and passes, while dx = 1 gives 1.5 and is refused.
    // A move as wide or as high as the buffer would leave nothing to keep.
    if (pending_ || !isVisible() || buffer_.isNull() || ratio != bufferRatio_ || ddx != std::round(ddx)
        || ddy != std::round(ddy) || std::abs(ddx) >= buffer_.width() || std::abs(ddy) >= buffer_.height()
        || buffer_.size() != QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))))
        return false;
    const int sx = int(ddx), sy = int(ddy);
    // Rows move in the order that never reads a row already written.
    const int w = buffer_.width(), h = buffer_.height();
    const qsizetype bpl = buffer_.bytesPerLine();
    uchar* bits = buffer_.bits();
    const int count = w - std::abs(sx);
    // Fills row y from row y - sy, four bytes a pixel. With a width of 100 and sx = 3, 97 pixels
    // go from column 0 to column 3; with sx = -3 they go from column 3 to column 0. The two spans
    // overlap when sy is 0, hence memmove.
    auto moveRow = [&](int y) {
        const uchar* from = bits + qsizetype(y - sy) * bpl + qsizetype(std::max(0, -sx)) * 4;
        uchar* to = bits + qsizetype(y) * bpl + qsizetype(std::max(0, sx)) * 4;
        std::memmove(to, from, size_t(count) * 4);
    };
    if (sy > 0)
        for (int y = h - 1; y >= sy; --y)
            moveRow(y);
    else
        for (int y = 0; y < h + sy; ++y)
            moveRow(y);
    // The exposed strip of the buffer still holds old pixels, so another ScrollBy must be refused
    // until the paint has run.
    pending_ = true;
    // The widget's own pixels move alike; Qt asks for what came into view.
    scroll(dx, dy);
    return true;
}

void TViewArea::paintEvent(QPaintEvent* e)
{
    const double ratio = devicePixelRatioF();
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (pixels.isEmpty())
        return;
    QRegion region = e->region();
    // A new buffer has undefined contents, so the whole area is rendered whatever region Qt asked
    // for.
    if (buffer_.size() != pixels || bufferRatio_ != ratio) {
        buffer_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        bufferRatio_ = ratio;
        region = rect();
    }
    // Must be 1 before the painter opens, because the clip below is given in device pixels; the
    // real ratio is put back afterwards for drawing to the widget.
    buffer_.setDevicePixelRatio(1);
    {
        // The tree is painted in device pixels with the ratio in the world
        // transform, so every cached picture is made at its shown resolution.
        QPainter p(&buffer_);
        if (region != QRegion(rect())) {
            // Only the asked region is rendered; its rectangles are widened to
            // whole device pixels.
            QRegion device;
            // At a ratio of 1.5, logical columns 1 to 2 cover 1.5 to 4.5 and become device columns
            // 1 to 4.
            for (const QRect& r : region)
                device += QRect(QPoint(int(std::floor(r.left() * ratio)), int(std::floor(r.top() * ratio))),
                                QPoint(int(std::ceil((r.right() + 1) * ratio)) - 1,
                                       int(std::ceil((r.bottom() + 1) * ratio)) - 1));
            p.setClipRegion(device);
        }
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.scale(ratio, ratio);
        view_->RenderView(p);
    }
    pending_ = false;
    buffer_.setDevicePixelRatio(ratio);
    QPainter w(this);
    w.drawImage(QPointF(0, 0), buffer_);
}

void TViewArea::AfterInput()
{
    view_->UpdateShownCursor();
}

void TViewArea::mousePressEvent(QMouseEvent* e)
{
    view_->lastMouse_ = e->position();
    view_->Router().Press(e->position(), e->button(), e->buttons(), e->modifiers(), false);
    AfterInput();
}

void TViewArea::mouseDoubleClickEvent(QMouseEvent* e)
{
    view_->lastMouse_ = e->position();
    // Qt sends a double click in place of the second press, so it is routed as a press with the
    // last flag set.
    view_->Router().Press(e->position(), e->button(), e->buttons(), e->modifiers(), true);
    AfterInput();
}

void TViewArea::mouseMoveEvent(QMouseEvent* e)
{
    view_->lastMouse_ = e->position();
    view_->Router().Move(e->position(), e->buttons(), e->modifiers());
    AfterInput();
}

void TViewArea::mouseReleaseEvent(QMouseEvent* e)
{
    view_->lastMouse_ = e->position();
    view_->Router().Release(e->position(), e->button(), e->buttons(), e->modifiers());
    AfterInput();
}

void TViewArea::leaveEvent(QEvent*)
{
    view_->Router().Leave();
    AfterInput();
}

void TViewArea::wheelEvent(QWheelEvent* e)
{
    view_->lastMouse_ = e->position();
    const QPoint angle = e->angleDelta();
    // A purely sideways turn counts as well, with its sign unchanged.
    int delta = angle.y() != 0 ? angle.y() : angle.x();
    if (delta == 0) {
        const QPoint pixels = e->pixelDelta();
        delta = (pixels.y() != 0 ? pixels.y() : pixels.x()) * UnitsPerPixel;
    }
    const TShiftState shift = ShiftStateFromQt(e->modifiers(), e->buttons());
    bool taken = false;
    // Even on a slippy canvas, a wheel that zooms or rotates goes by whole notches below.
    if (view_->SlippyCanvas() && ResolveGesture(TGesture::Wheel, shift) != TGestureOutcome::WheelZoom
        && ResolveGesture(TGesture::Wheel, shift) != TGestureOutcome::WheelRotate) {
        // The slippy pan follows the delta as it comes.
        taken = view_->CanvasMouseWheel(shift, delta, e->position());
    } else {
        // Steps fire once per notch, however the notch arrives.
        wheelRest_ += delta;
        // Accepted even when no step fires, so that part of a notch is not passed on to the parent
        // widget.
        taken = true;
        // Three deltas of 50 add up to 150: one step of 120 fires and 30 stays for the next event.
        // The rest keeps its sign, so turning back uses it up first.
        while (std::abs(wheelRest_) >= WheelNotch) {
            const int step = wheelRest_ > 0 ? WheelNotch : -WheelNotch;
            wheelRest_ -= step;
            view_->CanvasMouseWheel(shift, step, e->position());
        }
    }
    e->setAccepted(taken);
    AfterInput();
}

void TViewArea::dragEnterEvent(QDragEnterEvent* e)
{
    // Qt sends drag moves only after the enter was accepted, so both must give the same answer.
    dragMoveEvent(e);
}

void TViewArea::dragMoveEvent(QDragMoveEvent* e)
{
    const QStringList files = LocalFilesOf(e->mimeData());
    bool accept = false;
    // Data without URLs is an object drag that the callback decides on, and it is refused when no
    // callback is set. URLs that are all remote take the file branch with an empty list.
    if (files.isEmpty() && !e->mimeData()->hasUrls()) {
        if (view_->OnDragOverObject)
            view_->OnDragOverObject(view_, e->mimeData(), e->position(), accept);
    } else {
        accept = view_->CanDropFiles(files);
    }
    if (accept) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void TViewArea::dropEvent(QDropEvent* e)
{
    const QStringList files = LocalFilesOf(e->mimeData());
    // Splits as dragMoveEvent does, so a drop reaches the same side of the view that judged the
    // drag.
    if (files.isEmpty() && !e->mimeData()->hasUrls()) {
        if (view_->OnDragDropObject)
            view_->OnDragDropObject(view_, e->mimeData(), e->position());
    } else {
        view_->DropFiles(files, e->position());
    }
    e->setDropAction(Qt::CopyAction);
    e->accept();
    AfterInput();
}

void TViewArea::contextMenuEvent(QContextMenuEvent* e)
{
    // The right button raises the menu on release; the Menu key comes as a key.
    e->accept();
}
