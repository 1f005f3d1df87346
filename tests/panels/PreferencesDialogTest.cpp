/*
 * Checks how preferences travel between a TUserdata and the dialog: Init fills the controls from
 * the settings, and Save writes the controls back after applying their rules. The other tests
 * cover the offered font families, the remembered tab and the help button. The last tab outlives a
 * dialog and the help file path is global, so tests that change them put them back for those that
 * follow.
 */
#include "panels/PreferencesDialog.h"

#include "shell/HelpWindow.h"
#include "shell/Helpers.h"
#include "shell/Userdata.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <gtest/gtest.h>

TEST(Preferences, FontSizesInPointsAndFallback)
{
    // Points become pixels at 96 to 72: 12 * 4 / 3 = 16, and 1000 gives 1333.3, cut to 1333. Text
    // that is no number, or a size of 0, below 0 or above 1000, gives 36, which is 27 points.
    const struct {
        const char* text;
        int pixels;
    } cases[] = {{"12", 16}, {"27", 36}, {"abc", 36}, {"0", 36}, {"-5", 36}, {"1001", 36}, {"1000", 1333}, {"9", 12}};
    for (const auto& c : cases)
        EXPECT_EQ(TFrmPreferences::FontSizePixels(QString::fromLatin1(c.text)), c.pixels) << c.text;

    TUserdata settings;
    TFrmPreferences dialog(nullptr, {});
    dialog.Init(settings);
    EXPECT_EQ(dialog.DefaultFontSize()->currentText(), QStringLiteral("27"));
    dialog.DefaultFontSize()->setCurrentText(QStringLiteral("12"));
    dialog.Save(settings);
    EXPECT_EQ(settings.CanvasDefFontSize(), 16);
    // Bad text falls back to the fixed 36, not to the 16 saved just before.
    dialog.DefaultFontSize()->setCurrentText(QStringLiteral("abc"));
    dialog.Save(settings);
    EXPECT_EQ(settings.CanvasDefFontSize(), 36);
}

TEST(Preferences, UnknownExtensionShowsSvgAndGridBitNeedsAGrid)
{
    TUserdata settings;
    settings.SetDefaultSaveExt(QStringLiteral(".xcf"));
    // 7 is 1 + 2 + 4, and the grid bit is 4. Saving with a grid size of 0 removes that bit and
    // keeps the others, which leaves 3.
    settings.SetSnapOptions(7);
    settings.SetSnapGridSize(20);
    TFrmPreferences dialog(nullptr, {});
    dialog.Init(settings);
    EXPECT_EQ(dialog.DefaultSaveExt()->currentText(), QStringLiteral(".svg"));
    EXPECT_EQ(dialog.GridSizeHint()->text(), QStringLiteral("20 px"));
    dialog.Save(settings);
    EXPECT_EQ(settings.SnapOptions(), 7);
    EXPECT_EQ(settings.DefaultSaveExt(), QStringLiteral(".svg"));

    dialog.GridSize()->setValue(0);
    EXPECT_EQ(dialog.GridSizeHint()->text(), QStringLiteral("0 px"));
    dialog.Save(settings);
    EXPECT_EQ(settings.SnapOptions(), 3);
    EXPECT_EQ(settings.SnapGridSize(), 0);
}

TEST(Preferences, FamiliesWithoutAtSignAndTheRememberedTab)
{
    // Names starting with @ are left out, and sorting ignores case: by character code, Zeta would
    // come before alpha.
    TFrmPreferences first(nullptr, {QStringLiteral("Zeta"), QStringLiteral("@Vertical"), QStringLiteral("alpha")});
    QStringList offered;
    for (int i = 0; i < first.DefaultFontName()->count(); ++i)
        offered << first.DefaultFontName()->itemText(i);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("alpha"), QStringLiteral("Zeta")}));
    // The first opening of a run shows "Canvas"; later ones the tab left last.
    EXPECT_EQ(first.Tabs()->currentWidget()->objectName(), QStringLiteral("tabCanvas"));
    EXPECT_FALSE(first.Tabs()->isTabVisible(0));
    first.Tabs()->setCurrentIndex(3);
    // Opened while the first dialog still exists, so the tab is remembered when it changes, not
    // when the dialog closes.
    TFrmPreferences second(nullptr, {});
    EXPECT_EQ(second.Tabs()->currentWidget()->objectName(), QStringLiteral("tabText"));
    second.Tabs()->setCurrentIndex(1);
}

TEST(Preferences, HelpButtonShowsTheTabsTopic)
{
    // The help file is the build's own; the canvas tab's topic is 391.
    SetHelpFilePath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/pictova/Pictova.qdoc"));
    TFrmPreferences dialog(nullptr, {});
    dialog.findChild<QTabWidget*>()->setCurrentIndex(1);
    auto* help = dialog.findChild<QPushButton*>(QStringLiteral("btnHelp"));
    ASSERT_NE(help, nullptr);
    // click() does nothing on a disabled button, so this is checked first to give a clear failure.
    ASSERT_TRUE(help->isEnabled());
    help->click();
    ASSERT_NE(FrmHelp(), nullptr);
    EXPECT_TRUE(FrmHelp()->Browser()->source().toString().endsWith(QStringLiteral("preferences.html#canvas")))
        << FrmHelp()->Browser()->source().toString().toStdString();
    HelpCommand(QStringLiteral("CLOSE"), 0);
    SetHelpFilePath(QString());
}
