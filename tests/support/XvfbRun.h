#pragma once
// Tests that need a real X server (the X11 clipboard, reading the screen):
// run from the offscreen test run, such a test starts its own program again
// under a virtual X server (xvfb-run) with the xcb platform, limited to the
// tests the filter names, and passes when that run passes all of them.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <gtest/gtest.h>

// True when this run already is on an X server.
inline bool RunningOnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// The screen of a run under Xvfb and Qt's scale factor there (none when
// empty).
struct TXvfbScreen {
    QString size = QStringLiteral("1280x1024");
    QString scale;
};

// Runs the tests of Filter (a gtest filter) under xvfb-run and expects
// Passed tests to pass ("[  PASSED  ] 1 test" for one).
inline void RunUnderXvfb(const QString& filter, int passed = 1, const TXvfbScreen& screen = {})
{
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("QT_SCALE_FACTOR"));
    if (!screen.scale.isEmpty())
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), screen.scale);
    // xkbcommon's keymap reader hands strndup buffers that end without a NUL
    // at their length: strict string checks would stop the run in Qt's start.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=1:strict_string_checks=0"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("xvfb-run"),
              {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 %1x24").arg(screen.size),
               QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + filter});
    ASSERT_TRUE(run.waitForStarted(10000)) << "xvfb-run could not be started";
    ASSERT_TRUE(run.waitForFinished(120000)) << "the run under Xvfb did not end";
    const QByteArray output = run.readAll();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    const QByteArray summary = "[  PASSED  ] " + QByteArray::number(passed) + (passed == 1 ? " test" : " tests");
    EXPECT_TRUE(output.contains(summary)) << output.toStdString();
}
