// The help keys in modal dialogs: the main window's help command cannot be
// reached there, so F1, Ctrl+? and Ctrl+Shift+Minus show the topic of the
// focused control (its help context, read walking up its parents).
#include "panels/PreferencesDialog.h"
#include "panels/SaveDialog.h"

#include "../shell/ShellTestSupport.h"
#include "shell/HelpWindow.h"
#include "shell/Helpers.h"
#include "shell/Userdata.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

// The build's own help file, closed again at the end.
struct TBuiltHelp {
    TScriptedPrompts prompts;
    TBuiltHelp()
    {
        SetHelpFilePath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/pictova/Pictova.qdoc"));
        SetHelpServices(nullptr, &prompts);
    }
    ~TBuiltHelp()
    {
        HelpCommand(QStringLiteral("CLOSE"), 0);
        SetHelpFilePath(QString());
        SetHelpServices(nullptr, nullptr);
    }
    // Presses a key on the focused control and answers the page shown, or
    // empty when no help window opened.
    static QString PageAfter(QWidget* focused, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        HelpCommand(QStringLiteral("CLOSE"), 0);
        focused->setFocus();
        QTest::keyClick(focused, key, modifiers);
        if (!FrmHelp())
            return {};
        return FrmHelp()->Browser()->source().fileName() +
               (FrmHelp()->Browser()->source().hasFragment() ? QLatin1Char('#') + FrmHelp()->Browser()->source().fragment()
                                                             : QString());
    }
};

void ShowModal(QDialog& dialog)
{
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
}

} // namespace

TEST(DialogHelpKeys, PreferencesGiveTheTopicOfTheFocusedControlsTab)
{
    TBuiltHelp help;
    TFrmPreferences dialog(nullptr, {QStringLiteral("Arial")});
    ShowModal(dialog);
    QTabWidget* tabs = dialog.Tabs();
    tabs->setCurrentIndex(1);
    QWidget* canvasControl = tabs->widget(1)->findChild<QCheckBox*>();
    ASSERT_NE(canvasControl, nullptr);
    EXPECT_EQ(TBuiltHelp::PageAfter(canvasControl, Qt::Key_F1), QStringLiteral("preferences.html#canvas"));
    // The help window belongs to the dialog, so that the dialog's modality
    // leaves it usable.
    ASSERT_NE(FrmHelp(), nullptr);
    EXPECT_EQ(FrmHelp()->parentWidget(), &dialog);

    tabs->setCurrentIndex(3);
    QWidget* textControl = tabs->widget(3)->findChild<QComboBox*>();
    ASSERT_NE(textControl, nullptr);
    EXPECT_EQ(TBuiltHelp::PageAfter(textControl, Qt::Key_Question, Qt::ControlModifier | Qt::ShiftModifier),
              QStringLiteral("preferences.html#text"));
    // Outside the pages (the tab bar, the buttons) the shown tab's topic.
    EXPECT_EQ(TBuiltHelp::PageAfter(tabs->tabBar(), Qt::Key_Minus, Qt::ControlModifier | Qt::ShiftModifier),
              QStringLiteral("preferences.html#text"));
    tabs->setCurrentIndex(2);
    EXPECT_EQ(TBuiltHelp::PageAfter(dialog.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::Key_F1),
              QStringLiteral("preferences.html#new"));
    // Other keys and F1 with a modifier are no help keys.
    EXPECT_EQ(TBuiltHelp::PageAfter(textControl, Qt::Key_F2), QString());
    EXPECT_EQ(TBuiltHelp::PageAfter(textControl, Qt::Key_F1, Qt::ControlModifier), QString());
    EXPECT_TRUE(help.prompts.messages.isEmpty()) << help.prompts.messages.join(QLatin1Char('\n')).toStdString();
    // The dialog remembers the tab left last: leave it on "Canvas", where a
    // run starts.
    tabs->setCurrentIndex(1);
}

TEST(DialogHelpKeys, SaveDialogAndNoModalDialog)
{
    TBuiltHelp help;
    {
        QTemporaryDir dir;
        TUserdata settings;
        TFrmSaveAs dialog(settings, help.prompts);
        dialog.Init(dir.filePath(QStringLiteral("a.svg")), false, false, 800, 600);
        ShowModal(dialog);
        auto* name = dialog.findChild<QLineEdit*>();
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(TBuiltHelp::PageAfter(name, Qt::Key_F1), QStringLiteral("opening-saving.html"));
    }
    // A window that is not modal is left to the main window's own command.
    QLineEdit plain;
    SetHelpContext(&plain, 391);
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    EXPECT_EQ(TBuiltHelp::PageAfter(&plain, Qt::Key_F1), QString());
}
