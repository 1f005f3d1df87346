#pragma once
// The area of a document view above its scroll bars: paints the view's
// control tree at the screen's pixel ratio and turns Qt's pointer, wheel and
// drop events into the view's gestures. What it shows is kept in a buffer of
// device pixels; a paint renders only the region Qt asks for, and a pan
// scrolls the buffer so that only the strip coming into view is rendered.
#include <QImage>
#include <QWidget>

class TfrmVIEW;

class TViewArea : public QWidget {
    Q_OBJECT
public:
    explicit TViewArea(TfrmVIEW* view);

    // The whole area is to be painted again (the control tree changed).
    void RequestRepaint();
    // Moves what is shown by whole logical pixels and asks only for the
    // strip that comes into view; answers False (and does nothing) when the
    // shown picture is not current, so the caller repaints everything.
    bool ScrollBy(int dx, int dy);
    // What the area shows now, in device pixels.
    const QImage& Shown() const { return buffer_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void AfterInput();
    TfrmVIEW* view_;
    // What the widget shows, in device pixels, at bufferRatio_.
    QImage buffer_;
    double bufferRatio_ = 0;
    // A paint was asked for and has not run yet.
    bool pending_ = false;
    int wheelRest_ = 0;
};

// Local files named by the drag data (text/uri-list); remote addresses are
// left out and nothing is fetched.
QStringList LocalFilesOf(const class QMimeData* data);
