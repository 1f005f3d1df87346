// The built program itself on a virtual X server: started with a screenshot
// on its command line, its window found and sent keys with xdotool, its
// clipboard read with xclip, then ended by SIGTERM. Run in the offscreen test
// run, the test starts this program again under xvfb-run (RunUnderXvfb),
// where the inner test below runs.
#include "RoadSupport.h"
#include "XvfbRun.h"

#include <QDirIterator>
#include <QProcess>

namespace {

QString ProgramPath() { return QStringLiteral(PICTOVA_PROGRAM); }

// Runs a tool to its end; its standard output, or a failure.
QByteArray Tool(const QString& program, const QStringList& arguments, int timeoutMs = 10000)
{
    QProcess p;
    p.start(program, arguments);
    EXPECT_TRUE(p.waitForStarted(5000)) << program.toStdString() << " did not start";
    EXPECT_TRUE(p.waitForFinished(timeoutMs)) << program.toStdString() << " did not end";
    return p.readAllStandardOutput();
}

} // namespace

TEST(ProgramSmoke, TheBinaryUnderXvfb)
{
    // The test below runs only there (its name keeps it out of this run).
    qputenv("GTEST_ALSO_RUN_DISABLED_TESTS", "1");
    RunUnderXvfb(QStringLiteral("ProgramSmokeInner.*"));
    qunsetenv("GTEST_ALSO_RUN_DISABLED_TESTS");
}

TEST(ProgramSmokeInner, DISABLED_CopiesTheScreenshotAsAPictureAndEndsCleanlyOnSigterm)
{
    ASSERT_TRUE(RunningOnX11());
    TPrivateHome home;
    const QString tmp = home.Path("tmp");
    QDir().mkpath(tmp);
    const QString shot = home.Path("Pictures/shot.png");
    const QImage screenshot = MakeScreenshot(640, 400);
    ASSERT_TRUE(screenshot.save(shot));

    QProcess pictova;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=" PICTOVA_LSAN_SUPP ":print_suppressions=0"));
    pictova.setProcessEnvironment(env);
    pictova.setProcessChannelMode(QProcess::ForwardedChannels);
    pictova.start(ProgramPath(), {shot});
    ASSERT_TRUE(pictova.waitForStarted(10000)) << pictova.errorString().toStdString();
    const QString pid = QString::number(pictova.processId());

    // Its main window, once it is mapped.
    QString window;
    ASSERT_TRUE(WaitFor(
        [&] {
            const QStringList ids = QString::fromLatin1(Tool(QStringLiteral("xdotool"),
                                                             {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                                              QStringLiteral("--pid"), pid, QStringLiteral("--name"),
                                                              QStringLiteral("Pictova")}))
                                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            window = ids.isEmpty() ? QString() : ids.last();
            return !window.isEmpty();
        },
        60000))
        << "no window of the program appeared";

    // Copy as Picture with nothing selected: the whole slide, which is the
    // screenshot. The document opens at the window's first show: the keys
    // are sent until the clipboard holds the picture.
    QImage copied;
    ASSERT_TRUE(WaitFor(
        [&] {
            Tool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
            Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                                             QStringLiteral("ctrl+shift+c")});
            QTest::qWait(300);
            copied = QImage::fromData(Tool(QStringLiteral("xclip"), {QStringLiteral("-selection"),
                                                                     QStringLiteral("clipboard"), QStringLiteral("-t"),
                                                                     QStringLiteral("image/png"), QStringLiteral("-o")}),
                                      "PNG");
            return !copied.isNull();
        },
        60000))
        << "Copy as Picture put no PNG on the clipboard";
    ASSERT_EQ(copied.size(), screenshot.size());
    EXPECT_LE(DifferingShare(copied, screenshot), 0.002) << "the copied picture is not the screenshot";

    // SIGTERM without changes: a quick, clean end that leaves nothing behind.
    pictova.terminate();
    ASSERT_TRUE(pictova.waitForFinished(5000)) << "the program did not end within 5 s of SIGTERM";
    EXPECT_EQ(pictova.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(pictova.exitCode(), 0);
    // The private folder of the nameless undo files may stay; no file may.
    QStringList left;
    for (QDirIterator it(tmp, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        left << it.next();
    EXPECT_TRUE(left.isEmpty()) << "files were left in the temporary folder: " << qPrintable(left.join(u' '));
}
