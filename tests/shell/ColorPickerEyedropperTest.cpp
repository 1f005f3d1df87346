// The eyedropper of the colour picker: dragged from the popup and released
// over the owner window, it picks the colour shown there. The same scenario
// runs in the offscreen test run and once more on a real X server, where the
// screen is read through the X11 window system: the test starts itself again
// under a virtual X server (xvfb-run) and passes when that run does.
#include "shell/ColorPicker.h"

#include "shell/ColorPickerParts.h"

#include "XvfbRun.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {
// A window showing a red rectangle on white.
class TRedWindow : public QWidget {
public:
    static constexpr QRect kRed{400, 20, 180, 180};

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.fillRect(kRed, QColor(255, 0, 0));
    }
};

// Presses the eyedropper, moves and releases at a global point.
void DropEyedropper(TEyedropperButton* eyedropper, const QPoint& target)
{
    const QPoint start(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(start), QPointF(eyedropper->mapToGlobal(start)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(eyedropper, &press);
    EXPECT_EQ(QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor,
              Qt::CrossCursor)
        << "the cross while the eyedropper is dragged";
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(eyedropper->mapFromGlobal(target)), QPointF(target),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(eyedropper, &release);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

void PickRedFromTheOwnerWindow()
{
    auto owner = std::make_unique<TRedWindow>();
    owner->setGeometry(40, 40, 600, 400);
    auto* button = new QPushButton(QStringLiteral("Colour"), owner.get());
    button->setGeometry(10, 10, 60, 24);
    auto* picker = new TFMXColorSelection(owner.get());
    owner->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.get()));
    QTest::qWait(100);

    std::vector<TAlphaColor> picked;
    picker->ColorDropdown(button, 0x800000FF, true, [&](TAlphaColor c) { picked.push_back(c); });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
    TEyedropperButton* eyedropper = picker->Eyedropper();
    ASSERT_TRUE(eyedropper->isVisible()) << "the picker has an owner to sample";
    ASSERT_FALSE(picker->frameGeometry().contains(owner->mapToGlobal(TRedWindow::kRed.center())));
    // The screen itself can be read here (the eyedropper's first way).
    EXPECT_FALSE(
        owner->screen()->grabWindow(owner->winId(), TRedWindow::kRed.x(), TRedWindow::kRed.y(), 1, 1).isNull());

    // Released over the popup itself or outside the owner: nothing.
    DropEyedropper(eyedropper, picker->mapToGlobal(QPoint(5, 5)));
    DropEyedropper(eyedropper, owner->mapToGlobal(QPoint(-30, 10)));
    EXPECT_TRUE(picked.empty());

    // Over the red rectangle: red, made opaque.
    DropEyedropper(eyedropper, owner->mapToGlobal(TRedWindow::kRed.center()));
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked.back(), 0xFFFF0000u);
    EXPECT_EQ(picker->RedBox()->value(), 255);
    EXPECT_EQ(picker->GreenBox()->value(), 0);
    // And the white beside it.
    DropEyedropper(eyedropper, owner->mapToGlobal(QPoint(590, 380)));
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(picked.back(), 0xFFFFFFFFu);

    // A picker without an owner has no eyedropper.
    TFMXColorSelection lone(nullptr);
    lone.ColorDropdown(button, 0xFF000000, false, nullptr);
    EXPECT_FALSE(lone.Eyedropper()->isVisible());
    lone.close();
    picker->close();
}
} // namespace

TEST(ColorPickerEyedropper, PicksRedFromAWindowShowingARedRectangle)
{
    PickRedFromTheOwnerWindow();
}

TEST(ColorPickerX11, EyedropperReadsTheScreenOfARealXServer)
{
    if (RunningOnX11())
        PickRedFromTheOwnerWindow();
    else
        RunUnderXvfb(QStringLiteral("ColorPickerX11.*"));
}
