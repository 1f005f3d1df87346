/*
 * Checks how the dark or light theme is found and how the screenshot tool runs, without touching
 * the user's own session. The portal tests start a private bus, put a scripted portal on it and
 * give the code under test a client connection of its own. Changing the script between calls
 * changes the portal's next answer, and signal spies record what the tool reports back. Two
 * further cases leave the portal out: one expects a failure that names the setting, the other runs
 * a real shell script as the configured command.
 */
#include "PrivateBus.h"
#include "TestSupport.h"

#include "shell/Appearance.h"
#include "shell/ScreenshotTool.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QStyle>
#include <QTest>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

TEST(Appearance, DarkFromTheFakePortalAndFromADarkPalette)
{
    // Declaration order matters: the host goes first at the end, stopping its thread while the
    // script and bus it uses still exist.
    TPrivateBus bus;
    ASSERT_TRUE(bus.IsRunning()) << "dbus-daemon did not start";
    TPortalScript script;
    TPortalHost host(bus, script);
    ASSERT_TRUE(host.IsRegistered());
    QDBusConnection client = bus.Connect(QStringLiteral("appearance-client"));

    const QPalette saved = QApplication::palette();
    QApplication::setPalette(QApplication::style()->standardPalette());
    const struct {
        uint scheme;
        TSystemThemeKind kind;
    } cases[] = {{1, TSystemThemeKind::Dark}, {2, TSystemThemeKind::Light}, {0, TSystemThemeKind::Light}};
    for (const auto& c : cases) {
        // The portal holds the script by reference, so the new value counts from the next call
        // without registering again.
        script.colorScheme = c.scheme;
        EXPECT_EQ(ReadPortalColorScheme(client), std::optional<uint32_t>(c.scheme));
        EXPECT_EQ(GetSystemThemeKind(client), c.kind) << c.scheme;
    }
    // No portal preference: the palette decides.
    QPalette dark;
    // The scheme is still 0 from the last case, so this near-black window colour alone turns the
    // result to Dark.
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    QApplication::setPalette(dark);
    EXPECT_EQ(GetSystemThemeKind(client), TSystemThemeKind::Dark);
    // A bus without a portal: the palette as well.
    QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                         QStringLiteral("no-bus"));
    // No answer at all is an empty optional, distinct from a portal answering 0. The dark palette
    // is still set here.
    EXPECT_FALSE(ReadPortalColorScheme(none).has_value());
    EXPECT_EQ(GetSystemThemeKind(none), TSystemThemeKind::Dark);
    QDBusConnection::disconnectFromBus(QStringLiteral("no-bus"));
    QApplication::setPalette(saved);
}

TEST(ScreenshotTool, PortalAnswersAPictureOrACancel)
{
    TPrivateBus bus;
    ASSERT_TRUE(bus.IsRunning()) << "dbus-daemon did not start";
    TPortalScript script;
    QTemporaryDir dir;
    script.screenshotFile = dir.filePath(QStringLiteral("Screenshot from today.png"));
    TPortalHost host(bus, script);
    ASSERT_TRUE(host.IsRegistered());

    // The spies are attached before Start, so no signal can be missed.
    TScreenshotTool tool(bus.Connect(QStringLiteral("screenshot-client")));
    QSignalSpy taken(&tool, &TScreenshotTool::pictureTaken);
    QSignalSpy finished(&tool, &TScreenshotTool::finished);
    QSignalSpy failed(&tool, &TScreenshotTool::failed);
    ASSERT_TRUE(tool.Start(QString()));
    ASSERT_TRUE(finished.wait(5000));
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(taken[0][0].toString(), script.screenshotFile);
    EXPECT_TRUE(script.lastInteractive);

    script.screenshotResponse = 1;
    // A command of blanks counts as none: the portal is asked again, which the call count of 2
    // confirms. Response 1 ends in finished, with neither a picture nor a failure.
    ASSERT_TRUE(tool.Start(QStringLiteral("   ")));
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(taken.size(), 1);
    EXPECT_EQ(failed.size(), 0);
    EXPECT_EQ(script.screenshotCalls, 2);
}

TEST(ScreenshotTool, NeitherPortalNorCommandNamesTheSetting)
{
    TPrivateBus bus;
    ASSERT_TRUE(bus.IsRunning()) << "dbus-daemon did not start";
    TScreenshotTool tool(bus.Connect(QStringLiteral("lonely-client")));
    QSignalSpy failed(&tool, &TScreenshotTool::failed);
    EXPECT_FALSE(tool.Start(QString()));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed[0][0].toString().contains(QStringLiteral("ScreenshotCommand")));
}

TEST(ScreenshotTool, AConfiguredCommandGetsItsArgumentsExactlyWithoutAShell)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("arguments.txt"));
    const QString script = dir.filePath(QStringLiteral("record tool.sh"));
    {
        // The inner scope closes the file before it is run, since Linux refuses to execute a file
        // still open for writing.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Writes each argument on a line of its own, then renames the file
        // into place so the test never reads half of it.
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"\nmv \"$0.tmp\" \"" +
                out.toUtf8() + "\"\n");
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    TScreenshotTool tool(QDBusConnection(QStringLiteral("unused")));
    QSignalSpy failed(&tool, &TScreenshotTool::failed);
    // Only double quotes group words: "two words" stays one argument, while 'single $HOME' splits
    // into two with its quotes kept. The semicolon, variable and backticks arrive as plain text.
    const QString command = QStringLiteral("\"%1\" --area \"two words\" 'single $HOME' ;rm -rf / `id`")
                                .arg(script);
    ASSERT_TRUE(tool.Start(command));
    // Waits at most 100 times 50 ms, about five seconds, with the event loop running.
    for (int i = 0; i < 100 && !QFile::exists(out); ++i)
        QTest::qWait(50);
    QFile result(out);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(result.readAll()),
              QStringLiteral("--area\ntwo words\n'single\n$HOME'\n;rm\n-rf\n/\n`id`\n"));
    EXPECT_EQ(failed.size(), 0);

    // A program that can't be started is reported before Start returns, so no wait is needed.
    EXPECT_FALSE(tool.Start(QStringLiteral("/no/such/tool --x")));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed[0][0].toString().contains(QStringLiteral("ScreenshotCommand")));
}
