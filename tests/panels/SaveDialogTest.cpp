/*
 * Drives the save dialog through its own widgets, with scripted answers in place of message boxes
 * and a temporary folder in place of the user's files. A test builds the dialog through the
 * fixture's Make, acts on it by clicks, key presses or direct calls, and reads back the fields,
 * the recorded prompts and the settings. The settings and prompts outlive a single dialog, so a
 * second Make sees what the first one stored. Init can also be called again on an open dialog to
 * start over with another name. Checks on size and position rely on Make having waited for the
 * window to be exposed.
 */
#include "panels/SaveDialog.h"

#include "shell/HelpWindow.h"
#include "shell/Helpers.h"
#include "shell/UserPrompts.h"
#include "shell/Userdata.h"

#include "platform/ResourceStrings.h"
#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QCoreApplication>
#include <QTextBrowser>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace {

// Stands in for the message boxes, so that no modal window blocks a test. The three methods append
// to the same list, which means that a count of messages covers notices, errors and questions
// together; tests clear the list before a step whose messages they count.
class TAnswers : public UserPrompts {
public:
    QStringList messages;
    // The default answer is No, so a question that a test did not expect leaves the dialog open
    // instead of letting the save go through.
    bool confirmAnswer = false;
    void Inform(QWidget*, const QString& text) override { messages << text; }
    void Error(QWidget*, const QString& text) override { messages << text; }
    bool Confirm(QWidget*, const QString& text) override
    {
        messages << text;
        return confirmAnswer;
    }
};

// The dialog is built with the settings and prompts of this struct and is declared after them.
// Members are destroyed in reverse order, so the dialog goes first, while the objects it was given
// still exist. Keep that order when adding members.
struct TSaveFixture {
    QTemporaryDir dir;
    TUserdata settings;
    TAnswers prompts;
    std::unique_ptr<TFrmSaveAs> dialog;

    // Builds a new dialog, which replaces and destroys the one before; a reference returned by an
    // earlier call must not be used after that. The parameter own is the path of the file the
    // document already belongs to. The 800 by 600 passed to Init is the picture size that turns up
    // again in the embed code.
    TFrmSaveAs& Make(const QString& fileName, bool imageMod = false, bool links = false, const QString& own = {})
    {
        dialog = std::make_unique<TFrmSaveAs>(settings, prompts, own);
        dialog->Init(fileName, imageMod, links, 800, 600);
        dialog->show();
        // Visibility, column widths and the position of the frame have their final values once the
        // window is on screen, so nothing is measured before this point.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
};

} // namespace

TEST(SaveDialog, FormatAndNameRules)
{
    TSaveFixture f;
    // A picture name whose extension is no item: pictures, ".png" shown, the name kept.
    TFrmSaveAs& d = f.Make(f.Path("report.jpeg"));
    EXPECT_TRUE(d.Bitmap()->isChecked());
    EXPECT_EQ(d.BitmapExt()->currentText(), QStringLiteral(".png"));
    EXPECT_TRUE(d.BitmapExt()->isEnabled());
    EXPECT_EQ(d.Filename()->text(), QStringLiteral("report.jpeg"));
    EXPECT_EQ(d.Folder()->text(), f.dir.path());
    // NewFilename joins the folder field and the name field again, so the full path comes back as
    // it was given.
    EXPECT_EQ(d.NewFilename(), f.Path("report.jpeg"));

    // SVG to the document format gives ".PictX" exactly.
    d.Init(f.Path("a.svg"), false, false, 800, 600);
    EXPECT_TRUE(d.Svg()->isChecked());
    EXPECT_FALSE(d.BitmapExt()->isEnabled());
    QTest::mouseClick(d.Pictx(), Qt::LeftButton);
    // The comparison respects letter case, so "a.pictx" or "a.PICTX" would fail here.
    EXPECT_EQ(d.Filename()->text(), QStringLiteral("a.PictX"));
    EXPECT_TRUE(d.Pictx()->isChecked());

    // A click into a column of the grid chooses its format; the list's item.
    d.BitmapExt()->setCurrentIndex(2);
    // Emits the grid's signal directly, which needs no pixel position. Column 3 stands for
    // pictures and the list was just set to its third item, so "a.PictX" from the step before
    // turns into "a.gif".
    d.Info()->cellClicked(0, 3);
    EXPECT_TRUE(d.Bitmap()->isChecked());
    EXPECT_EQ(d.Filename()->text(), QStringLiteral("a.gif"));

    // Several periods: the selection covers the part before the first.
    d.Init(f.Path("my.report.svg"), false, false, 800, 600);
    QTest::mouseClick(d.Bitmap(), Qt::LeftButton);
    // The exchange concerns the last extension alone: "my.report.svg" becomes "my.report.png",
    // while the selection ends at the first period. The list stood at ".gif" a moment ago, so
    // ".png" also shows that Init resets it.
    EXPECT_EQ(d.Filename()->text(), QStringLiteral("my.report.png"));
    EXPECT_EQ(d.Filename()->selectedText(), QStringLiteral("my"));

    // Leaving an empty name gives the bare extension of the format.
    d.Init(f.Path("x.svg"), false, false, 800, 600);
    d.Filename()->clear();
    // Called directly in place of moving the focus away. An empty field becomes ".svg", and
    // "plain" without a period becomes "plain.svg".
    d.CompleteFilename();
    EXPECT_EQ(d.Filename()->text(), QStringLiteral(".svg"));
    d.Filename()->setText(QStringLiteral("plain"));
    d.CompleteFilename();
    EXPECT_EQ(d.Filename()->text(), QStringLiteral("plain.svg"));
}

// The folders are tried in the order of the test's name, and one that does not exist is passed
// over. The test redirects the environment of the whole process, so it has to put it back at its
// end.
TEST(SaveDialog, StartFolderIsTheFirstThatExistsOfNameLastSavePicturesAndHome)
{
    TSaveFixture f;
    // An account of its own: home in the test folder, no folder settings.
    const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
    const QString account = f.Path("home");
    ASSERT_TRUE(QDir().mkpath(account));
    // Must be set before the pictures location is asked for. The loop below creates and deletes
    // that folder, so its path has to lie inside the temporary directory; the check on the path
    // confirms the redirection.
    qputenv("HOME", QFile::encodeName(account));
    // The configuration folder named here does not exist, so no user setting can move the pictures
    // folder away from its default place under home.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(account + QStringLiteral("/.config")));
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    EXPECT_EQ(pictures, account + QStringLiteral("/Pictures"));
    const QString docs = f.Path("docs");
    ASSERT_TRUE(QDir().mkpath(docs));

    // In the first case both folders exist and the name's own folder, docs, wins over the last
    // save folder. In the third, "moved" is absent, so the last save folder is taken. In the
    // fourth, "gone" is absent too and the choice falls to pictures. The last save folder is given
    // with a closing slash, but the expected text has none.
    struct TCase {
        QString name, lastSave;
        bool picturesExist;
        QString expected;
    } const cases[] = {
        {docs + QStringLiteral("/a.svg"), f.dir.path() + QLatin1Char('/'), true, docs},
        {QStringLiteral("Untitled.svg"), docs + QLatin1Char('/'), true, docs},
        {f.Path("moved/a.svg"), docs + QLatin1Char('/'), false, docs},
        {QStringLiteral("Untitled.svg"), f.Path("gone/"), true, pictures},
        // A fresh account without a pictures folder: home.
        {QStringLiteral("Untitled.svg"), QString(), false, account},
        {QStringLiteral("Untitled.svg"), f.Path("gone/"), false, account},
    };
    for (const TCase& c : cases) {
        // The folder on disk carries over from one case to the next, so it is made or removed each
        // time instead of being trusted to be right.
        if (c.picturesExist)
            ASSERT_TRUE(QDir().mkpath(pictures));
        else
            ASSERT_TRUE(QDir(pictures).removeRecursively());
        // Has to come before Make, because the dialog picks its start folder while it is built and
        // initialised.
        f.settings.SetLastSaveFolder(c.lastSave);
        TFrmSaveAs& d = f.Make(c.name);
        EXPECT_EQ(d.Folder()->text(), c.expected) << c.name.toStdString() << " " << c.lastSave.toStdString();
        EXPECT_EQ(d.Filename()->text(), QFileInfo(c.name).fileName());
    }
    qputenv("HOME", home);
    // A null array means that the variable was not set at all, which differs from an empty value;
    // in that case it is removed again, not set to nothing.
    if (config.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", config);
}

// The feature table is shown whole, in both looks: the dialog is as wide
// as its columns, none of them sits behind a scroll bar or is squeezed.
TEST(SaveDialog, TheDialogShowsItsWholeTable)
{
    TSaveFixture f;
    // Both flags are on, which gives the table its full four rows.
    TFrmSaveAs& d = f.Make(f.Path("a.svg"), true, true);
    const QHeaderView* header = d.Info()->horizontalHeader();
    // The header's length is the sum of the column widths and the viewport is the part that can be
    // seen. With the widths checked below, the columns need at least 225 + 3 * 161 = 708 pixels.
    EXPECT_LE(header->length(), d.Info()->viewport()->width());
    EXPECT_FALSE(d.Info()->horizontalScrollBar()->isVisible());
    EXPECT_EQ(header->sectionSize(0), 225);
    for (int c = 1; c < 4; ++c)
        EXPECT_GE(header->sectionSize(c), 161) << c;
    EXPECT_LE(d.Info()->geometry().right(), d.width());
}

TEST(SaveDialog, GridRowsFollowTheDocument)
{
    TSaveFixture f;
    TFrmSaveAs& d = f.Make(f.Path("a.svg"));
    ASSERT_EQ(d.Info()->rowCount(), 2);
    EXPECT_EQ(d.Info()->item(0, 0)->text(), ResStr("crSaveInfo0"));
    // The row number is not the number in the text's name: without image changes and links the
    // second row shows text 2, and with both flags the rows 2 and 3 show texts 3 and 4.
    EXPECT_EQ(d.Info()->item(1, 0)->text(), ResStr("crSaveInfo2"));
    // The chosen column shows heavy marks.
    EXPECT_EQ(d.Info()->item(0, 1)->text(), ResStr("crOK1"));
    // An ".svg" name chooses column 2, so this mark is the heavy form, whose name ends in 2. The
    // neighbours in columns 1 and 3 keep the light forms ending in 1.
    EXPECT_EQ(d.Info()->item(0, 2)->text(), ResStr("crOK2"));
    EXPECT_EQ(d.Info()->item(0, 3)->text(), ResStr("crNotOK1"));
    d.Init(f.Path("a.svg"), true, true, 800, 600);
    ASSERT_EQ(d.Info()->rowCount(), 4);
    EXPECT_EQ(d.Info()->item(2, 0)->text(), ResStr("crSaveInfo3"));
    // The heavy cross is drawn as written where a font holds it, else as the
    // dingbat cross; either way no mark is an empty box.
    const QFontMetrics metrics(d.Info()->font());
    const QString heavyCross = ResStr("crNotOK2");
    EXPECT_EQ(d.Info()->item(2, 2)->text(),
              metrics.inFontUcs4(heavyCross.toUcs4().value(0)) ? heavyCross : QString(QChar(0x2716)));
    EXPECT_EQ(d.Info()->item(3, 0)->text(), ResStr("crSaveInfo4"));
    EXPECT_EQ(d.Info()->item(3, 2)->text(), ResStr("crOK2"));
    // Starts at column 1, since column 0 holds words and not marks. The text is taken as UCS-4 so
    // that a mark outside the basic plane counts as one character; an empty cell yields 0.
    for (int r = 0; r < d.Info()->rowCount(); ++r)
        for (int c = 1; c < d.Info()->columnCount(); ++c)
            EXPECT_TRUE(metrics.inFontUcs4(d.Info()->item(r, c)->text().toUcs4().value(0))) << r << "," << c;
    // The frame stands over the chosen column.
    const QRect column = d.Info()->visualItemRect(d.Info()->item(0, 2));
    // The item's rectangle is relative to the viewport, so it is mapped to the dialog before it is
    // compared. The frame reaches two pixels beyond the column on both sides: a column at 300 with
    // width 161 gives a frame at 298 with width 165.
    const int left = d.Info()->viewport()->mapTo(&d, column.topLeft()).x();
    EXPECT_EQ(d.Highlight()->geometry().left(), left - 2);
    EXPECT_EQ(d.Highlight()->width(), d.Info()->columnWidth(2) + 4);
}

TEST(SaveDialog, RefusesBadNamesAndAsksBeforeReplacingAnotherFile)
{
    TSaveFixture f;
    TFrmSaveAs& d = f.Make(f.Path("a.svg"));
    // The refusal names the bad character and the whole text that holds it. In the third case the
    // tab sits in the folder, so the holder is the folder text and not the file name.
    const struct {
        QString folder, name, bad, holder;
    } refused[] = {
        {f.dir.path(), QStringLiteral("a/b.svg"), QStringLiteral("/"), QStringLiteral("a/b.svg")},
        {f.dir.path(), QStringLiteral("~a.svg"), QStringLiteral("~"), QStringLiteral("~a.svg")},
        {f.dir.path() + QChar(9), QStringLiteral("a.svg"), QString(QChar(9)), f.dir.path() + QChar(9)},
    };
    for (const auto& c : refused) {
        // The list is compared as a whole below, so a message left from the round before would
        // make the comparison fail.
        f.prompts.messages.clear();
        d.Folder()->setText(c.folder);
        d.Filename()->setText(c.name);
        QTest::mouseClick(d.SaveButton(), Qt::LeftButton);
        EXPECT_EQ(f.prompts.messages, QStringList{ResStr("crFilenameInvalidChar").arg(c.bad, c.holder)});
        EXPECT_TRUE(d.isVisible());
    }
    // An empty name is refused.
    d.Folder()->setText(f.dir.path());
    d.Filename()->clear();
    f.prompts.messages.clear();
    QTest::mouseClick(d.SaveButton(), Qt::LeftButton);
    EXPECT_EQ(f.prompts.messages.size(), 1);
    EXPECT_TRUE(d.isVisible());

    // Another file of that name: No keeps the dialog open, Yes saves.
    QFile other(f.Path("taken.svg"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // An empty file is enough, since the question depends on the file's existence and not on its
    // content.
    other.close();
    d.Filename()->setText(QStringLiteral("taken.svg"));
    f.prompts.messages.clear();
    QTest::mouseClick(d.SaveButton(), Qt::LeftButton);
    ASSERT_EQ(f.prompts.messages.size(), 1);
    EXPECT_TRUE(f.prompts.messages[0].contains(QStringLiteral("taken.svg")));
    EXPECT_TRUE(d.isVisible());
    // The same name is saved again with the other answer; this time the dialog closes as accepted.
    f.prompts.confirmAnswer = true;
    QTest::mouseClick(d.SaveButton(), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.NewFilename(), f.Path("taken.svg"));

    // The document's own file is saved over without a question.
    TFrmSaveAs& own = f.Make(f.Path("taken.svg"), false, false, f.Path("taken.svg"));
    f.prompts.messages.clear();
    // Back to No, so that a question, if one were asked, would both show up in the messages and
    // stop the save.
    f.prompts.confirmAnswer = false;
    QTest::mouseClick(own.SaveButton(), Qt::LeftButton);
    EXPECT_TRUE(f.prompts.messages.isEmpty());
    EXPECT_EQ(own.result(), QDialog::Accepted);
}

TEST(SaveDialog, EmbedCodeIsCopiedAsTextWithTheNameEncoded)
{
    TSaveFixture f;
    TFrmSaveAs& d = f.Make(f.Path("a.svg"));
    const QString crlf = QStringLiteral("\r\n");
    // The lines are joined by carriage return and line feed, and the size is the one passed to
    // Init. The picture tag inside the object serves as its fallback.
    EXPECT_EQ(d.EmbedCodeText(), QStringLiteral("<object type=\"image/svg+xml\" width=\"800\" height=\"600\" "
                                                "data=\"a.svg\">")
                                     + crlf + QStringLiteral("   <img width=\"800\" height=\"600\" src=\"a.svg\">")
                                     + crlf + QStringLiteral("</object>"));
    d.EmbedFlex()->setChecked(true);
    // With the flexible size the width becomes 100% and the height is left out of both tags.
    EXPECT_EQ(d.EmbedCodeText(), QStringLiteral("<object type=\"image/svg+xml\" width=\"100%\" data=\"a.svg\">") + crlf
                                     + QStringLiteral("   <img width=\"100%\" src=\"a.svg\">") + crlf
                                     + QStringLiteral("</object>"));
    // A name with a quote, "<" and a blank stays inside its attribute.
    d.Filename()->setText(QStringLiteral("my \"best\" <shot>.png"));
    // Init reads the name again, now a picture name, so the code shrinks to a single picture tag.
    // The flexible size survives Init, which is why the width is still 100%. The blank turns into
    // %20, the quotes into %22 and the angle brackets into %3C and %3E.
    d.Init(d.NewFilename(), false, false, 800, 600);
    EXPECT_EQ(d.EmbedCodeText(),
              QStringLiteral("<img width=\"100%\" src=\"my%20%22best%22%20%3Cshot%3E.png\">"));
    EXPECT_FALSE(d.EmbedCode()->toHtml().contains(QStringLiteral("<shot>")));
    d.EmbedCopy()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), d.EmbedCodeText());
    // The document format shows a note instead.
    QTest::mouseClick(d.Pictx(), Qt::LeftButton);
    EXPECT_TRUE(d.EmbedCodeText().startsWith(QStringLiteral(".PICTX is a storage format.")));
}

TEST(SaveDialog, EmbedPanelOpensAnimatedAndIsRememberedForTheNextSave)
{
    TSaveFixture f;
    TFrmSaveAs& d = f.Make(f.Path("a.svg"));
    // Measured while the panel is closed; the later heights are compared with it, so the test does
    // not depend on font or style.
    const int closed = d.height();
    EXPECT_FALSE(d.EmbedContent()->isVisible());
    EXPECT_TRUE(d.EmbedButton()->text().endsWith(QStringLiteral("\u25BC")));
    d.EmbedButton()->click();
    // The height changes step by step, so the test waits up to three seconds for the animation to
    // stop before it compares exact values.
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.ExpandAnimation()->state() == QAbstractAnimation::Stopped; }, 3000));
    EXPECT_EQ(d.height(), closed + TFrmSaveAs::kEmbedPanelHeight);
    EXPECT_TRUE(d.EmbedContent()->isVisible());
    EXPECT_TRUE(d.EmbedButton()->text().endsWith(QStringLiteral("\u25B2")));
    EXPECT_TRUE(f.settings.DefaultSaveShowCode());

    TFrmSaveAs& next = f.Make(f.Path("b.svg"));
    // The second dialog reads the stored setting and is already at full height after Make, with no
    // animation to wait for.
    EXPECT_EQ(next.height(), closed + TFrmSaveAs::kEmbedPanelHeight);
    EXPECT_TRUE(next.EmbedContent()->isVisible());
    next.EmbedButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return next.ExpandAnimation()->state() == QAbstractAnimation::Stopped; }, 3000));
    EXPECT_EQ(next.height(), closed);
    EXPECT_FALSE(next.EmbedContent()->isVisible());
    EXPECT_FALSE(f.settings.DefaultSaveShowCode());
}

TEST(SaveDialog, HelpComesAlsoFromCtrlShiftMinusArrivingAsUnderscore)
{
    // The help file is the build's own; the save dialog's topic is 300.
    SetHelpFilePath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/pictova/Pictova.qdoc"));
    TSaveFixture f;
    TFrmSaveAs& d = f.Make(f.Path("a.svg"));
    for (Qt::Key key : {Qt::Key_Minus, Qt::Key_Underscore}) {
        // Closes any help window first, so that the window found below was opened by this key and
        // not by the previous round.
        HelpCommand(QStringLiteral("CLOSE"), 0);
        QTest::keyClick(&d, key, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_NE(FrmHelp(), nullptr) << int(key);
        EXPECT_TRUE(FrmHelp()->Browser()->source().toString().endsWith(QStringLiteral("opening-saving.html")))
            << FrmHelp()->Browser()->source().toString().toStdString();
    }
    HelpCommand(QStringLiteral("CLOSE"), 0);
    // The help path is shared by the whole process, so it is cleared for the tests that follow.
    SetHelpFilePath(QString());
}
