#pragma once
// Where windows go on the screens. Every top-level window and dialog opens
// inside the available geometry of its screen, its frame included; a
// restored placement is fitted the same way. The application-wide filter
// (TWindowsOnScreen) brings each window there as it shows.
#include <QMargins>
#include <QObject>
#include <QRect>

class QScreen;
class QWidget;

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
// The widest a window can be: the widest available geometry of the screens
// (Qt's largest widget size without screens).
int WidestWindow();
// Moves and shrinks a top-level window into the available geometry of its
// screen (nothing for a maximised or full-screen one).
void KeepOnScreen(QWidget& window);

// Installed on the application, it keeps each window, dialog and tool
// window on its screen when it shows (popups place themselves).
class TWindowsOnScreen : public QObject {
public:
    TWindowsOnScreen();
    ~TWindowsOnScreen() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
