/*
 * Closes the main window with a replaceable closing step standing in for the user's answer, and
 * checks what happens around it. The step's result decides: true lets the window close, false or
 * an exception keeps it open. Settings must be on disk before the step runs.
 */
#include "ShellTestSupport.h"

#include "shell/ToolsPane.h"

#include <QCloseEvent>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(CloseQuestion, SettingsAreWrittenBeforeDocumentsAreAskedAlsoWhenCancelled)
{
    TWindowFixture f;
    TfrmMAIN& w = f.Shown(900, 600);
    int asked = 0;
    bool fileThere = false;
    bool closingDuringStep = false;
    // The step samples file and flag while close() is still running; afterwards the flag must be
    // false again, though the window stays.
    w.CloseQuestion().SetClosingStep([&] {
        ++asked;
        fileThere = QFile::exists(f.settings.ConfigFile());
        closingDuringStep = w.CloseQuestion().AllViewsClosing();
        return false; // the user cancels
    });
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(fileThere);
    EXPECT_TRUE(closingDuringStep);
    EXPECT_FALSE(w.CloseQuestion().AllViewsClosing());
    EXPECT_EQ(f.settings.ToolsPanelWidth(), 205);
    TUserdata back;
    // A fresh object loads the file, so these checks cover what was written, not what the window
    // holds in memory.
    back.SetConfigFile(f.settings.ConfigFile());
    ASSERT_TRUE(back.Load());
    ASSERT_EQ(back.Windows().size(), 1);
    EXPECT_TRUE(back.Windows()[0].startsWith(QStringLiteral("frmMAIN=")));

    // A second attempt asks again and may close.
    bool helpClosed = false;
    w.CloseQuestion().SetClosingStep([&] {
        ++asked;
        return true;
    });
    w.CloseQuestion().SetAfterClosing([&] { helpClosed = true; });
    EXPECT_TRUE(w.close());
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(helpClosed);
}

TEST(CloseQuestion, AFailingClosingStepCancelsTheQuit)
{
    TWindowFixture f;
    TfrmMAIN& w = f.Make();
    w.show();
    bool after = false;
    // The explicit bool is needed: a lambda that only throws would deduce void.
    w.CloseQuestion().SetClosingStep([]() -> bool { throw std::runtime_error("disk gone"); });
    w.CloseQuestion().SetAfterClosing([&] { after = true; });
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(after);
    ASSERT_EQ(f.prompts->messages.size(), 1);
    EXPECT_TRUE(f.prompts->messages[0].contains(QStringLiteral("disk gone")));
}

TEST(CloseQuestion, AnUnwritableSettingsFileIsReportedOnceAndTheQuitGoesOn)
{
    TWindowFixture f;
    // A plain file takes the name config before the window is made.
    QFile blocker(f.dir.filePath(QStringLiteral("config")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TfrmMAIN& w = f.Make();
    w.show();
    w.CloseQuestion().SetClosingStep([] { return false; });
    EXPECT_FALSE(w.close());
    w.CloseQuestion().SetClosingStep([] { return true; });
    EXPECT_TRUE(w.close());
    // Counts both attempts together: the cancelled close and the accepted one.
    EXPECT_EQ(f.prompts->messages.size(), 1);
}
