// Windows and dialogs open inside the available geometry of their screen:
// the fitting rule, and the application filter on windows as they show.
#include "shell/WindowsOnScreen.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

TEST(WindowsOnScreen, FitsTheInsideAndItsFrameIntoTheArea)
{
    const QRect area(0, 30, 1000, 770); // a panel above
    const QMargins frame(4, 28, 4, 4);
    const struct {
        const char* what;
        QRect geometry;
        QSize minimum;
        QRect fitted;
    } cases[] = {
        {"inside", QRect(100, 100, 400, 300), {}, QRect(100, 100, 400, 300)},
        {"title bar above the top", QRect(100, 0, 400, 300), {}, QRect(100, 58, 400, 300)},
        {"off the right", QRect(900, 100, 400, 300), {}, QRect(596, 100, 400, 300)},
        {"taller than the area", QRect(10, 40, 400, 1080), {}, QRect(10, 58, 400, 738)},
        {"larger than the area", QRect(50, 50, 1920, 1080), {}, QRect(4, 58, 992, 738)},
        {"far off", QRect(-100000, -100000, 300, 200), {}, QRect(4, 58, 300, 200)},
        {"a minimum beyond the area", QRect(300, 300, 1200, 900), QSize(1100, 500), QRect(4, 58, 1100, 738)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitWindowInto(c.geometry, frame, area, c.minimum), c.fitted) << c.what;
}

TEST(WindowsOnScreen, WindowsAndDialogsShowInsideTheirScreen)
{
    TWindowsOnScreen filter;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A window whose least size the screen cannot hold gets a least size
    // that it holds.
    QWidget window;
    window.setMinimumSize(screen.width() + 100, 100);
    window.setGeometry(screen.right() - 100, screen.top() - 50, screen.width() + 300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(screen.contains(window.frameGeometry()));
    EXPECT_LE(window.minimumWidth(), screen.width());

    // A dialog is fitted where Qt placed it: centred over its window.
    QDialog dialog(&window);
    dialog.resize(screen.width() / 2, screen.height() * 2);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(screen.contains(dialog.frameGeometry()));
    EXPECT_NEAR(dialog.frameGeometry().center().x(), window.frameGeometry().center().x(), 1);
    dialog.hide();

    // A window kept where its program puts it when that is inside.
    QWidget tool(&window, Qt::Tool);
    tool.setGeometry(screen.left() + 40, screen.top() + 40, 200, 100);
    tool.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool));
    EXPECT_EQ(tool.geometry(), QRect(screen.left() + 40, screen.top() + 40, 200, 100));
}
