#pragma once
// Where windows go on the screens. Every top-level window and dialog opens
// inside the available geometry of its screen, its frame included; a
// restored placement is fitted the same way. The application-wide filter
// (TWindowsOnScreen) brings each window there as it shows, after Qt placed
// it (a dialog centred over its parent).
#include <QDeadlineTimer>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <vector>

class QScreen;
class QWidget;
class QWindow;

// The screen under the centre of Rect, else the one holding most of it,
// else the primary screen.
QScreen* ScreenOf(const QRect& rect);
// A window's inside (Geometry) moved, and shrunk but not below Minimum, so
// that it lies inside Area with its Frame around it.
QRect FitWindowInto(const QRect& geometry, const QMargins& frame, const QRect& area, const QSize& minimum = QSize());
// The frame the window system puts around a window: its own once it has
// one, before that the frame of a shown window (the same window manager
// draws them all).
QMargins WindowFrameOf(const QWidget& window);
// The room to leave around a window's inside when fitting it: its frame,
// and at a fractional scale factor one pixel more on each side.
QMargins RoomForFrame(const QWidget& window);
// The widest a window can be: the widest available geometry of the screens
// (Qt's largest widget size without screens).
int WidestWindow();
// Moves and shrinks a top-level window into the available geometry of its
// screen (nothing for a maximised or full-screen one); a window (not a
// dialog) whose least size the area cannot hold gets the area's size as its
// least. Whether the window counts as moved by the program stays as it was.
void KeepOnScreen(QWidget& window);

// Installed on the application, it keeps each window, dialog and tool
// window on its screen when it shows (popups place themselves): when its
// window of the window system shows, after the widget's show handlers placed
// it and before the window system maps it. A window shown before any frame
// was known is fitted again once the window manager has framed it (looked
// at on its expose, move and resize events and every 50 ms for 5 s).
class TWindowsOnScreen : public QObject {
public:
    TWindowsOnScreen();
    ~TWindowsOnScreen() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Fits the windows waiting for their frame that have one now (Handle's
    // alone unless null).
    void FitFramed(const QWindow* handle);

    struct TUnframed {
        QPointer<QWindow> handle;
        QPointer<QWidget> widget;
        QDeadlineTimer until;
    };
    std::vector<TUnframed> unframed_;
    QTimer framedCheck_;
};
