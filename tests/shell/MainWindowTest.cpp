/*
 * Drives a real main window and checks what the user sees and what reaches the settings: commands,
 * pane widths, window state, start arguments, looks and a failing screenshot tool. Settings a test
 * depends on are filled in before Make or Shown builds the window, which takes its starting state
 * from them. Commands are then run by triggering actions looked up by name, and results are read
 * from widgets, settings, signal spies and scripted prompts. The theme belongs to the whole
 * application, so the tests that turn it dark switch back to Auto at the end.
 */
#include "EventWaits.h"
#include "ShellTestSupport.h"
#include "TestSupport.h"

#include "shell/MainToolbar.h"
#include "shell/ToolsPane.h"

#include "model/KRVCanvas.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QRadioButton>
#include <QSplitterHandle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>
#include <set>

TEST(MainWindow, EveryCommandExistsDisabledUntilConnectedAndNoShortcutTwice)
{
    TWindowFixture f;
    TfrmMAIN& w = f.Make();
    const TMainActions& a = w.Actions();
    // A sample of the command table with shortcuts.
    const std::pair<const char*, const char*> keys[] = {
        {"actNew", "Ctrl+N"},          {"actOpen", "Ctrl+O"},          {"actSave", "Ctrl+S"},
        {"actSaveAs", "Ctrl+Shift+S"}, {"actClose", "Ctrl+W"},         {"actCloseNoSave", "Ctrl+Shift+W"},
        {"actCopy", "Ctrl+C"},         {"actCopyImage", "Ctrl+Shift+C"}, {"actCut", "Ctrl+X"},
        {"actPaste", "Ctrl+V"},        {"actPasteNew", "Ctrl+Shift+V"}, {"actSelectAll", "Ctrl+A"},
        {"actUndo", "Ctrl+Z"},         {"actRedo", "Ctrl+Shift+Z"},    {"actAutosize", "Ctrl+R"},
        {"actFind", "Ctrl+F"},         {"actFormatTextBold", "Ctrl+B"}, {"actFormatTextItalic", "Ctrl+I"},
        {"actFormatTextUnderline", "Ctrl+U"}, {"actGroupObjects", "Ctrl+Shift+G"},
        {"actUngroupObjects", "Ctrl+Shift+U"}, {"actMoveObjectFront", "Ctrl+Shift+F"},
        {"actMoveObjectBack", "Ctrl+Shift+B"}, {"actZoomIn", "Ctrl+="}, {"actZoomOut", "Ctrl+-"},
        {"actZoom100", "Ctrl+0"},      {"actZoomFit", "Ctrl+1"},       {"actHelp", "F1"},
        {"mnuFileExit", "Ctrl+Q"}};
    for (const auto& [name, key] : keys) {
        QAction* action = a[name];
        ASSERT_TRUE(action) << name;
        EXPECT_TRUE(action->shortcuts().contains(QKeySequence(QString::fromLatin1(key)))) << name;
    }
    // An action can hold several shortcuts. These second keys are checked apart from the table,
    // which names one key for each command.
    EXPECT_TRUE(a["actZoomIn"]->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl++"))));
    EXPECT_TRUE(a["actHelp"]->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+?"))));
    EXPECT_TRUE(a["actRedo"]->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Y"))));

    // Holds the shortcuts met so far as text. Inserting one that is already there returns false in
    // second, so a key shared by two actions fails, and so does one listed twice on the same
    // action.
    std::set<QString> seen;
    for (const auto& [name, action] : a.All()) {
        EXPECT_FALSE(action->text().isEmpty()) << qPrintable(name);
        for (const QKeySequence& k : action->shortcuts())
            EXPECT_TRUE(seen.insert(k.toString()).second) << qPrintable(k.toString()) << " twice";
    }
    // Commands of later work stay disabled; what this window handles works.
    for (const char* name : {"actUndo", "actPaste", "actZoomIn", "btnShare",
                             "mnuFilePreferences", "mnuHelpAbout"})
        EXPECT_FALSE(a[name]->isEnabled()) << name;
    for (const char* name : {"mnuFileExit", "mnuFileCapture", "mnuViewUIDark", "mnuViewToolbarIconText", "actHelp"})
        EXPECT_TRUE(a[name]->isEnabled()) << name;
    EXPECT_EQ(a["mnuFileCapture"]->text(), QStringLiteral("Start Screenshot Tool"));
    // The view's context menu holds the Edit menu's own actions.
    EXPECT_EQ(a.ViewContextMenu()->actions(), a.Menu(QStringLiteral("mnuEdit"))->actions());
    EXPECT_EQ(w.Toolbar()->Items().size(), 13);
    // Indices start at 0, so this is the eleventh of the thirteen items.
    EXPECT_EQ(w.Toolbar()->Items()[10], a["actAnimate"]);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Pictova"));
    EXPECT_EQ(DefaultCanvasCSS().size(), 7);
    EXPECT_EQ(DefaultCanvasCSS()[1], QStringLiteral("body { margin:0; padding:0 }"));
    EXPECT_EQ(DefaultCanvasCSS()[6], QStringLiteral("li { line-height: 1.2em }"));
}

TEST(MainWindow, ToolsPaneWidthFromSettingsFoldsAndRestoresAt205)
{
    TWindowFixture f;
    // A stored width of 0 does not mean a folded pane: the window starts with 205.
    f.settings.SetToolsPanelWidth(0);
    TfrmMAIN& w = f.Shown(1000, 600);
    TToolsPane* pane = w.ToolsPane();
    EXPECT_EQ(pane->PaneWidth(), 205);
    // The pane shows while a document is open.
    EXPECT_TRUE(pane->Pane()->isHidden());
    // Triggering a disabled action does nothing, so this also relies on actNew being enabled in a
    // window without documents.
    w.Actions()["actNew"]->trigger();
    ASSERT_FALSE(pane->Pane()->isHidden());
    EXPECT_EQ(pane->PaneWidth(), 205);

    // Presses in the middle of the splitter handle, moves by dx and releases there. Positions are
    // relative to the handle; a positive dx goes right and narrows the pane, a negative one widens
    // it.
    auto drag = [pane](int dx) {
        QSplitterHandle* handle = pane->handle(1);
        const QPoint start = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        QTest::mouseMove(handle, start + QPoint(dx, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(dx, 0));
    };
    // Dragging the handle right, past the pane's width, folds the pane away;
    // dragging it back out brings it back at 205.
    drag(180);
    // A drag of 180 would leave 205 - 180 = 25 pixels; the pane folds to 0 instead of staying as a
    // sliver.
    EXPECT_EQ(pane->PaneWidth(), 0);
    drag(-150);
    // The way back is only 150 pixels, yet the pane returns at its full 205, not at 150.
    EXPECT_EQ(pane->PaneWidth(), 205);

    TWindowFixture g;
    g.settings.SetToolsPanelWidth(300);
    EXPECT_EQ(g.Shown(1000, 600).ToolsPane()->PaneWidth(), 300);

    // A width beyond the window leaves the document tabs their least width.
    TWindowFixture h;
    // The largest int is the extreme case: adding anything to it before it is limited would
    // overflow.
    h.settings.SetToolsPanelWidth(std::numeric_limits<int>::max());
    TfrmMAIN& wide = h.Shown(700, 600);
    // The tabs keep 200 pixels and the handle its own width. With a handle of 5, for example, the
    // pane may take at most 700 - 200 - 5 = 495.
    EXPECT_LE(wide.ToolsPane()->PaneWidth(), 700 - 200 - wide.ToolsPane()->handleWidth());
    EXPECT_GE(wide.ToolsPane()->Tabs()->width(), 200);
}

TEST(MainWindow, StoredMaximisedAppliesOnFirstShowOnly)
{
    TWindowFixture f;
    // Entered before the window is built. The entry asks for a maximised window, but that takes
    // effect in show, not in Make.
    f.settings.Windows() << QStringLiteral("frmMAIN=20,30,620,530,1");
    TfrmMAIN& w = f.Make();
    EXPECT_FALSE(w.isMaximized());
    w.show();
    EXPECT_TRUE(w.isMaximized());
    // Maximised on the display of its normal place: that place is kept, so
    // un-maximising after the next start brings back the normal size.
    f.settings.StoreWindow(w);
    // Comparing the whole list also shows that storing replaces the window's entry rather than
    // adding a second one.
    EXPECT_EQ(f.settings.Windows(), QStringList{QStringLiteral("frmMAIN=20,30,620,530,1")});
    // Leaves the maximised state by hand; hiding and showing again must not bring the stored state
    // back.
    w.showNormal();
    w.hide();
    w.show();
    EXPECT_FALSE(w.isMaximized());
}

TEST(MainWindow, FirstShowOpensAcceptedArgumentsInOrder)
{
    TWindowFixture f;
    // The upper-case ending of b.PNG shows that the case of a file's extension does not matter.
    const QString a = f.dir.filePath(QStringLiteral("a.pictx")), b = f.dir.filePath(QStringLiteral("b.PNG"));
    // Creates three empty files. Since c.txt exists too, only its type can be the reason for
    // passing it over.
    for (const QString& name : {a, b, f.dir.filePath(QStringLiteral("c.txt"))}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Of the five arguments two are opened: c.txt has the wrong type, gone.svg does not exist, and
    // relative.pictx is neither a full path nor created here. Naming b before a shows that the
    // given order is kept, not sorted.
    TfrmMAIN& w = f.Make({b, f.dir.filePath(QStringLiteral("c.txt")), f.dir.filePath(QStringLiteral("gone.svg")),
                          QStringLiteral("relative.pictx"), a});
    // The spy must be in place before show, because the signals are sent during that call; the
    // count is checked straight after it without running the event loop.
    QSignalSpy opened(&w, &TfrmMAIN::openRequested);
    w.show();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0][0].toString(), b);
    EXPECT_EQ(opened[1][0].toString(), a);
    // A second show must not open the files again, so the count stays at 2.
    w.hide();
    w.show();
    EXPECT_EQ(opened.size(), 2);
}

TEST(MainWindow, ThemeAndToolbarTextMenus)
{
    TWindowFixture f;
    f.settings.SetToolbarIconsText(false);
    TfrmMAIN& w = f.Make();
    EXPECT_EQ(w.Toolbar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_TRUE(w.Actions()["mnuViewUIAuto"]->isChecked());
    // One trigger has to change both the stored setting and the live toolbar.
    w.Actions()["mnuViewToolbarIconText"]->trigger();
    EXPECT_TRUE(f.settings.ToolbarIconsText());
    EXPECT_EQ(w.Toolbar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    w.Actions()["mnuViewUIDark"]->trigger();
    EXPECT_EQ(f.settings.UserTheme(), TSystemThemeKind::Dark);
    // Lightness runs from 0 to 255, so 128 is the middle: the window colour has to be in the dark
    // half here and in the light half after going back to Auto.
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 128);
    w.Actions()["mnuViewUIAuto"]->trigger();
    EXPECT_EQ(f.settings.UserTheme(), TSystemThemeKind::Unspecified);
    EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 128);
}

// In the dark look a radio button's rim and the current tab stand out: their
// colours come from the palette (Fusion's own rim is the box's colour on a
// dark window, its current tab barely lighter than the others).
TEST(MainWindow, TheDarkLookShowsRadioRimsAndTheCurrentTab)
{
    TWindowFixture f;
    TfrmMAIN& w = f.Shown(900, 600);
    w.Actions()["mnuViewUIDark"]->trigger();
    ASSERT_LT(QApplication::palette().color(QPalette::Window).lightness(), 128);
    {
        // The box lives in a block of its own, so it and its children are gone before the theme is
        // switched back.
        QWidget box;
        auto* radio = new QRadioButton(QStringLiteral("Save SVG"), &box);
        box.resize(200, 40);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        // The style needs the button's rectangle and state to work out where the indicator sits,
        // and initFrom copies them from the widget.
        QStyleOptionButton option;
        option.initFrom(radio);
        const QRect indicator = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
        const QImage shot = radio->grab().toImage();
        const int window = QApplication::palette().color(QPalette::Window).lightness();
        // Keeps the largest lightness difference between a pixel of the indicator and the window
        // colour. A thin rim is enough to raise it, however plain the centre is: with a window at
        // 50, a single rim pixel at 95 gives 45 and passes. Widget coordinates serve as image
        // coordinates, which needs a device pixel ratio of 1.
        int contrast = 0;
        for (int y = indicator.top(); y <= indicator.bottom(); ++y)
            for (int x = indicator.left(); x <= indicator.right(); ++x)
                contrast = std::max(contrast, std::abs(shot.pixelColor(x, y).lightness() - window));
        EXPECT_GT(contrast, 40) << "the rim of an unchecked radio button";

        // The tab bar is on the stack although it has a parent. Declared after the box, it is
        // destroyed first and leaves the box's list of children, so it is not deleted twice.
        QTabBar tabs(&box);
        tabs.addTab(QStringLiteral("first.pictx"));
        tabs.addTab(QStringLiteral("second.pictx"));
        tabs.setCurrentIndex(1);
        tabs.resize(tabs.sizeHint());
        // A child added to a parent that is already visible stays hidden until it is shown itself.
        tabs.show();
        const QImage bar = tabs.grab().toImage();
        const QColor highlight = QApplication::palette().color(QPalette::Highlight);
        // Counts the pixels that match the highlight colour exactly; blended edge pixels do not
        // count.
        auto highlighted = [&](const QRect& r) {
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    n += bar.pixelColor(x, y) == highlight ? 1 : 0;
            return n;
        };
        // More pixels than the tab is wide means more than a single full line: a tab 90 wide needs
        // at least 91. The other tab must have none.
        EXPECT_GT(highlighted(tabs.tabRect(1)), tabs.tabRect(1).width()) << "the current tab is marked";
        EXPECT_EQ(highlighted(tabs.tabRect(0)), 0);
    }
    w.Actions()["mnuViewUIAuto"]->trigger();
}

// A screenshot tool that cannot start: the error is shown and the window is
// left as it was, never minimised (a window manager carries a minimise out
// later than the failure, which left the window iconic behind the message).
TEST(MainWindow, AScreenshotToolThatCannotStartLeavesTheWindowAsItWas)
{
    // Each round builds a fresh window, once in its normal size and once maximised, since either
    // state has to survive the failure.
    for (const bool maximised : {false, true}) {
        TWindowFixture f;
        f.settings.SetScreenshotCommand(QStringLiteral("/nonexistent/screenshot-tool --area"));
        TfrmMAIN& w = f.Shown(900, 600);
        if (maximised) {
            w.showMaximized();
            // The window system may carry out the maximise later, so the test waits for it before
            // it starts watching.
            ASSERT_TRUE(WaitFor([&] { return w.isMaximized(); })) << "w.isMaximized()";
        }
        // Records even a brief minimise, which the check of the final state would miss. The cast
        // to QWidget holds because the filter is installed on the window alone, and returning
        // false lets each event go on to it.
        struct StateWatch : QObject {
            bool minimised = false;
            bool eventFilter(QObject* o, QEvent* e) override
            {
                if (e->type() == QEvent::WindowStateChange && static_cast<QWidget*>(o)->isMinimized())
                    minimised = true;
                return false;
            }
        } watch;
        w.installEventFilter(&watch);
        w.Actions()["mnuFileCapture"]->trigger();
        // Exactly one message appears, and it names the setting the user has to correct.
        ASSERT_EQ(f.prompts->messages.size(), 1);
        EXPECT_TRUE(f.prompts->messages[0].contains(QStringLiteral("ScreenshotCommand")));
        // Delivers state changes still in the queue, so a late minimise is seen before the checks.
        QCoreApplication::processEvents();
        EXPECT_FALSE(watch.minimised) << "asked to minimise for a tool that never ran";
        EXPECT_FALSE(w.isMinimized());
        EXPECT_EQ(w.isMaximized(), maximised);
        w.removeEventFilter(&watch);
    }
}
