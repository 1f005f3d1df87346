#pragma once
// The area of a document view above its scroll bars: paints the view's
// control tree at the screen's pixel ratio and turns Qt's pointer, wheel and
// drop events into the view's gestures.
#include <QImage>
#include <QWidget>

class TfrmVIEW;

class TViewArea : public QWidget {
    Q_OBJECT
public:
    explicit TViewArea(TfrmVIEW* view);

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
    QImage buffer_;
    int wheelRest_ = 0;
};

// Local files named by the drag data (text/uri-list); remote addresses are
// left out and nothing is fetched.
QStringList LocalFilesOf(const class QMimeData* data);
