// The share dialog: the stored format preselected, the options each format
// offers with the check boxes remembering their states, hovering, the share
// buttons, and the note after a temporary share.
#include "panels/ShareDialog.h"

#include "shell/SharingFormats.h"
#include "shell/Userdata.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Keeps the settings beside the dialog, so that a test can change them after Init and see what
// Store writes back.
struct TShareDialogFixture {
    TUserdata settings;
    std::unique_ptr<TFrmShare> dialog;

    // The settings are filled before Init, which reads them to choose the format and the state of
    // the boxes. By default both format options are stored as on, so a box that turns up unchecked
    // is one that its format does not offer.
    TFrmShare& Make(const QString& format, bool scale = true, bool numbering = true, bool open = false)
    {
        settings.SetShareFormat(format);
        settings.SetShareScaleImage(scale);
        settings.SetShareNumberingTable(numbering);
        settings.SetShareOpen(open);
        dialog = std::make_unique<TFrmShare>();
        dialog->Init(settings);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }
    void ClickItem(int format)
    {
        // The format constant doubles as the row number in the list. The click goes to the
        // viewport, because the item's rectangle is given in the viewport's coordinates.
        QListWidget* list = dialog->ShareAsList();
        const QRect r = list->visualItemRect(list->item(format));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
};

} // namespace

TEST(ShareDialog, StoredFormatPreselectsItsOptions)
{
    // The flags are the expected state of the controls. For scale and numbering one flag covers
    // both enabled and checked, which works because Make stores both options as on. The flag files
    // covers the file target, the temporary target and the box for opening the result.
    struct Case {
        const char* stored;
        int format;
        bool scale, numbering, files;
    };
    const Case cases[] = {
        {"qd", sfQD, true, true, false},     // any letter case
        {"GIF", sfSVG, false, false, true},  // names no format: SVG
        {"rtf", sfRTF, false, true, true},
        {"HTML", sfHTML, true, true, true},
        {"PNG", sfPNG, false, false, true},
    };
    for (const Case& c : cases) {
        TShareDialogFixture f;
        TFrmShare& d = f.Make(QString::fromLatin1(c.stored));
        EXPECT_EQ(d.Format(), c.format) << c.stored;
        EXPECT_EQ(d.ShareAsList()->currentRow(), c.format) << c.stored;
        EXPECT_EQ(d.ScaleImage()->isEnabled(), c.scale) << c.stored;
        // A format without this option shows the box unchecked although the stored value is on;
        // for "rtf" that holds for scaling, while numbering is checked.
        EXPECT_EQ(d.ScaleImage()->isChecked(), c.scale) << c.stored;
        EXPECT_EQ(d.NumberingTable()->isEnabled(), c.numbering) << c.stored;
        EXPECT_EQ(d.NumberingTable()->isChecked(), c.numbering) << c.stored;
        EXPECT_TRUE(d.ToClipboard()->isEnabled());
        EXPECT_EQ(d.ToFile()->isEnabled(), c.files) << c.stored;
        EXPECT_EQ(d.ToTemp()->isEnabled(), c.files) << c.stored;
        EXPECT_EQ(d.OpenExternal()->isEnabled(), c.files) << c.stored;
        EXPECT_EQ(d.Info()->text(), TFrmShare::DetailText(c.format)) << c.stored;
    }
}

TEST(ShareDialog, CheckBoxesRememberAndOnlyEnabledOnesAreStored)
{
    TShareDialogFixture f;
    // Stored are scaling off, numbering on and opening on. PNG offers neither of the first two, so
    // both values have to be remembered behind disabled boxes.
    TFrmShare& d = f.Make(QStringLiteral("PNG"), false, true, true);
    EXPECT_FALSE(d.NumberingTable()->isChecked()); // disabled for PNG
    f.ClickItem(sfHTML);
    EXPECT_EQ(d.Format(), int(sfHTML));
    EXPECT_FALSE(d.ScaleImage()->isChecked());
    // The stored value comes back as soon as a format offers the option.
    EXPECT_TRUE(d.NumberingTable()->isChecked());
    // The user's click is kept across formats.
    d.NumberingTable()->click();
    EXPECT_FALSE(d.NumberingTable()->isChecked());
    // The way leads through PNG, where the box is disabled and unchecked, to RTF, where the user's
    // last choice must show again.
    f.ClickItem(sfPNG);
    f.ClickItem(sfRTF);
    EXPECT_FALSE(d.NumberingTable()->isChecked());
    // Switches numbering on again, which is the value that Store is expected to write below.
    d.NumberingTable()->click();

    // Hovering another item does not choose it.
    QListWidget* list = d.ShareAsList();
    QTest::mouseMove(list->viewport(), list->visualItemRect(list->item(sfJPG)).center());
    EXPECT_EQ(d.Format(), int(sfRTF));

    // Changed after Init, so the dialog still remembers off. If Store wrote the disabled box too,
    // this value would be false afterwards.
    f.settings.SetShareScaleImage(true);
    d.Store(f.settings);
    EXPECT_EQ(f.settings.ShareFormat(), QStringLiteral("RTF"));
    EXPECT_TRUE(f.settings.ShareNumberingTable());
    EXPECT_TRUE(f.settings.ShareScaleImage()); // disabled for RTF: left alone
    EXPECT_TRUE(f.settings.ShareOpen());
}

TEST(ShareDialog, ShareButtonsAnswerTheirTargetAndStoreTheChoice)
{
    TUserdata settings;
    settings.SetShareFormat(QStringLiteral("jpg"));
    settings.SetShareOpen(false);
    TPanelSharingDialogs dialogs;
    // The value -1 stands for leaving the dialog by its cancel button.
    for (int target : {int(stClipboard), int(stFile), int(stTemporaryFile), -1}) {
        // RunShare blocks until the dialog is closed, so the clicks are queued beforehand and run
        // inside its event loop, where the dialog is the active modal window.
        QTimer::singleShot(0, [target] {
            auto* d = qobject_cast<TFrmShare*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->OpenExternal()->click();
            QPushButton* button = target == stClipboard ? d->ToClipboard()
                                  : target == stFile    ? d->ToFile()
                                  : target == stTemporaryFile ? d->ToTemp()
                                                             : d->findChild<QPushButton*>(QStringLiteral("btnCancel"));
            QTest::mouseClick(button, Qt::LeftButton);
        });
        // The box is clicked in every round. Starting from off, the three shares store on, off and
        // on; the cancelled round also clicks it, but the setting has to stay on.
        const bool openBefore = settings.ShareOpen();
        const TShareChoice choice = dialogs.RunShare(nullptr, settings);
        EXPECT_EQ(choice.target, target);
        if (target >= 0) {
            EXPECT_EQ(choice.format, int(sfJPG));
            EXPECT_EQ(settings.ShareOpen(), !openBefore);
        } else {
            EXPECT_EQ(settings.ShareOpen(), openBefore); // cancelled: nothing stored
        }
    }
    // The format was stored as "jpg" and comes back in the spelling of the format list.
    EXPECT_EQ(settings.ShareFormat(), QStringLiteral("JPG"));
}

TEST(ShareDialog, ItemsShowTheirIconsAndTheNoteShowsTheFormat)
{
    TShareDialogFixture f;
    TFrmShare& d = f.Make(QStringLiteral("SVG"));
    for (int i = 0; i < kShareFormatCount; ++i)
        EXPECT_EQ(ShareFormatIcon(i).size(), QSize(104, 104)) << i;
    // The icon is drawn inside the item: its band of colour near the bottom.
    QListWidget* list = d.ShareAsList();
    const QRect r = list->visualItemRect(list->item(sfRTF));
    const QImage shot = list->viewport()->grab().toImage();
    // Samples a point 15 pixels above the lower edge of the item, at its middle. The comparison
    // below asks for clearly more blue than red instead of an exact colour: with red at 60, blue
    // has to be 101 or more.
    const QColor band = shot.pixelColor(r.center().x(), r.bottom() - 15);
    EXPECT_GT(band.blue(), band.red() + 40) << band.name().toStdString();

    // The targets in Linux words.
    EXPECT_EQ(d.ToClipboard()->text(), QStringLiteral("Copy to Clipboard"));

    // The note is filled but not shown, as its text and picture are set by Init alone.
    TFrmShareTempInfo note;
    note.Init(QStringLiteral("line one\nline two"), sfHTML);
    EXPECT_EQ(note.Info()->text(), QStringLiteral("line one\nline two"));
    EXPECT_FALSE(note.Picture()->pixmap().isNull());
}
