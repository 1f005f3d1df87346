// The custom theme dialog: themes added, coloured, moved and deleted, the
// groups shown, the shadow presets' direction and distance rules, what is
// stored after OK and nothing after Cancel, the help topics per tab; and in
// the real main window the way there through the theme list, custom colours
// shared at once, and the theme across a look change and a restart.
#include "../../shell/ShellTestSupport.h"

#include "panels/PanelServices.h"
#include "panels/gallery/FrmPopup.h"
#include "panels/kit/ColorButton.h"
#include "panels/kit/FormatPanesHost.h"
#include "panels/kit/NumberBox.h"
#include "panels/kit/PanelPictures.h"
#include "panels/kit/PicturePopup.h"
#include "panels/objectformat/ObjectFormatPanel.h"
#include "panels/themes/CustomThemeDialog.h"
#include "panels/themes/QuickFormats.h"

#include "shell/ColorPicker.h"
#include "shell/Helpers.h"
#include "shell/Userdata.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The settings are declared before the dialog, so they are destroyed after it and outlive the
// pointer that Init hands over. Init is a separate call because the tests fill in settings first.
struct Dialog {
    TUserdata settings;
    TFrmCustomTheme dialog;
    Dialog() { dialog.show(); }
    void Init() { dialog.Init(&settings); }
    // Row 0 is the header, so themes start at row 1. The item is dereferenced without a check, so
    // the row has to exist.
    QString Theme(int row) const { return dialog.ThemeList()->item(row)->data(kThemeTextRole).toString(); }
};

} // namespace

TEST(CustomThemeDialog, ThemesAreAddedColouredMovedAndStored)
{
    Dialog f;
    f.Init();
    TFrmCustomTheme& d = f.dialog;
    // No custom theme: the header alone, nothing to edit.
    EXPECT_EQ(d.ThemeList()->count(), 1);
    EXPECT_FALSE(d.ThemeColors()->isEnabled());
    EXPECT_FALSE(d.btnDelete->isEnabled());
    EXPECT_FALSE(d.cbShowCustom->isChecked());
    EXPECT_FALSE(d.cbShowCustom->isEnabled());

    QTest::mouseClick(d.btnAdd, Qt::LeftButton);
    ASSERT_EQ(d.ThemeList()->count(), 2);
    EXPECT_TRUE(d.cbShowCustom->isChecked());
    // 0xFFFF0000 is 4294901760; read as a signed 32-bit number it is 4294901760 - 4294967296 =
    // -65536, the form in which a theme's text holds a colour.
    for (int k = 0; k < 5; ++k)
        d.ColorButton(k)->Pick(0xFFFF0000);
    EXPECT_EQ(f.Theme(1), QStringLiteral("-65536,-65536,-65536,-65536,-65536"));
    QTest::mouseClick(d.btnAdd, Qt::LeftButton);
    QTest::mouseClick(d.btnAdd, Qt::LeftButton);
    // The colours of an added theme are drawn at random, so its text is remembered to recognise
    // the theme after the move.
    const QString last = f.Theme(3);

    // Move Up is off on the first theme, Move Down on the last.
    struct Case {
        int row;
        bool up, down;
    };
    // The order of the cases matters: the loop ends with row 3 selected, and the click on Move Up
    // below acts on that row.
    for (const Case& c : {Case{1, false, true}, Case{2, true, true}, Case{3, true, false}}) {
        d.ThemeList()->setCurrentRow(c.row);
        EXPECT_EQ(d.btnMoveUp->isEnabled(), c.up) << c.row;
        EXPECT_EQ(d.btnMoveDown->isEnabled(), c.down) << c.row;
    }
    // The third theme goes from row 3 to row 2 and the selection follows it. The second theme is
    // now in row 3, where it is deleted next, which leaves the red theme and the moved one.
    QTest::mouseClick(d.btnMoveUp, Qt::LeftButton);
    EXPECT_EQ(d.ThemeList()->currentRow(), 2);
    EXPECT_EQ(f.Theme(2), last);
    d.ThemeList()->setCurrentRow(3);
    QTest::mouseClick(d.btnDelete, Qt::LeftButton);
    EXPECT_EQ(d.ThemeList()->count(), 3);

    // The groups are stored as a bit mask with Modern as 1, Classic as 2 and Colorful as 4.
    // Clearing Modern turns 7 into 6.
    d.cbShowModern->setChecked(false);
    d.SaveConfiguration(f.settings);
    EXPECT_EQ(f.settings.DefaultThemes(), 6);
    EXPECT_EQ(f.settings.CLR(), (QStringList{QStringLiteral("-65536,-65536,-65536,-65536,-65536"), last}));
    // Read back: the selection is the first theme.
    Dialog again;
    // Only the theme texts are carried over, so the colours seen in the second dialog can come
    // from nothing but the stored list.
    again.settings.CLR() = f.settings.CLR();
    again.Init();
    EXPECT_EQ(again.dialog.ThemeList()->currentRow(), 1);
    EXPECT_EQ(again.dialog.ColorButton(4)->Color(), 0xFFFF0000u);
}

TEST(CustomThemeDialog, AddThemeDrawsFromItsGenerator)
{
    Dialog f;
    f.Init();
    // The dialog gets a generator with a fixed seed. A second one with the same seed yields the
    // same numbers, so the expected theme can be worked out here.
    f.dialog.SetRandomGenerator(QRandomGenerator(1234));
    f.dialog.AddTheme();
    QRandomGenerator second(1234);
    TThemeColors want;
    for (TAlphaColor& c : want) {
        // The draws have to come in the order red, green, blue for each colour, or the numbers
        // land in other channels. The bound is exclusive, so a channel runs from 0 to 254.
        const quint32 r = second.bounded(255), g = second.bounded(255), b = second.bounded(255);
        c = 0xFF000000 | (r << 16) | (g << 8) | b;
    }
    EXPECT_EQ(f.Theme(1), ThemeText(want));
    // With the theme from above this makes 41 themes, or 205 colours, to check for full opacity
    // and for the limit of 254.
    for (int k = 0; k < 40; ++k)
        f.dialog.AddTheme();
    for (int row = 1; row < f.dialog.ThemeList()->count(); ++row)
        for (TAlphaColor c : ThemeColorsForList(f.Theme(row))) {
            EXPECT_EQ(c >> 24, 0xFFu);
            EXPECT_LE((c >> 16) & 0xFF, 254u);
            EXPECT_LE((c >> 8) & 0xFF, 254u);
            EXPECT_LE(c & 0xFF, 254u);
        }
}

TEST(CustomThemeDialog, ShadowPresets)
{
    Dialog f;
    // The presets are set before Init, which reads them into the dialog. The last field is the
    // softness in tenths, so 5 means 0.5.
    f.settings.SetShadowPreset(0, QStringLiteral("90,4,$FF00FF00,5"));
    f.settings.SetShadowPreset(1, QStringLiteral("90,4,$FF00FF00")); // three fields: designed values
    f.settings.SetShadowPreset(2, QStringLiteral("720,3,$FF000000,3"));
    f.settings.SetShadowPreset(3, QStringLiteral("360,3,$FF000000,3"));
    f.Init();
    TFrmCustomTheme& d = f.dialog;
    struct Case {
        int preset;
        int tag;
        double distance;
        int softness;
    };
    // The tag is the direction divided by 45: 90 degrees give 2, and 720 is turned to 0 and gives
    // 0. Tag 8, for 360, means radial, so preset 3 shows the distance 0 although its text says 3.
    // Preset 1 has too few fields and shows 45 degrees, distance 3 and softness 0.
    for (const Case& c : {Case{0, 2, 4, 5}, Case{1, 1, 3, 0}, Case{2, 0, 3, 3}, Case{3, 8, 0, 3}}) {
        SCOPED_TRACE(c.preset);
        QTest::mouseClick(d.PresetButton(c.preset), Qt::LeftButton);
        EXPECT_TRUE(d.PresetSettings()->title().endsWith(QString::number(c.preset + 1)));
        EXPECT_EQ(ControlTag(d.DirectionButton()), c.tag);
        EXPECT_EQ(d.DistanceBox()->Value(), c.distance);
        EXPECT_EQ(d.SoftnessBar()->value(), c.softness);
    }
    // The green colour and the distance 4 of the short text are dropped as well: the text is
    // refused as a whole, not filled up field by field.
    EXPECT_EQ(d.Preset(1), (TShadowPreset{45, 3, 0xFF000000, 0.0f}));

    // Radial sets the distance to 0; a distance of 0 makes it radial, 5
    // then points it at 45 degrees.
    QTest::mouseClick(d.PresetButton(0), Qt::LeftButton);
    d.DirectionButton()->click();
    ASSERT_TRUE(d.DirectionPopup()->isVisible());
    d.DirectionPopup()->Choose(8);
    EXPECT_EQ(d.Preset(0).distance, 0);
    EXPECT_EQ(d.DistanceBox()->Value(), 0.0);
    // Leaving radial for a direction brings back a distance, since a shadow with distance 0 counts
    // as radial. Tag 4 stands for 4 * 45 = 180 degrees, and the distance goes from 0 to 3.
    d.DirectionPopup()->Open(d.DirectionButton());
    d.DirectionPopup()->Choose(4);
    EXPECT_EQ(d.Preset(0).direction, 180);
    EXPECT_EQ(d.Preset(0).distance, 3);
    d.DistanceBox()->SetValue(0.0);
    // The test reports the change itself after setting the value, passing the box so that the
    // dialog knows which control changed.
    d.DoShadowChanged(d.DistanceBox());
    EXPECT_EQ(ControlTag(d.DirectionButton()), 8);
    d.DistanceBox()->SetValue(5.0);
    d.DoShadowChanged(d.DistanceBox());
    EXPECT_EQ(ControlTag(d.DirectionButton()), 1);
    EXPECT_EQ(d.Preset(0).direction, 45);
    EXPECT_EQ(d.Preset(0).distance, 5);
    d.ShadowColorButton()->Pick(0xFF112233);
    d.SoftnessBar()->setValue(7);
    d.SaveConfiguration(f.settings);
    EXPECT_EQ(f.settings.ShadowPresets()[0], QStringLiteral("45,5,$FF112233,7"));
    // Presets 1 and 2 were not edited, yet they are stored as the dialog read them: the
    // three-field text becomes four fields with the designed values, and 720 degrees become 0.
    EXPECT_EQ(f.settings.ShadowPresets()[1], QStringLiteral("45,3,$FF000000,0"));
    EXPECT_EQ(f.settings.ShadowPresets()[2], QStringLiteral("0,3,$FF000000,3"));
}

TEST(CustomThemeDialog, HelpTopicPerTab)
{
    Dialog f;
    f.Init();
    TFrmCustomTheme& d = f.dialog;
    // The tab is set even for the first one, so the result does not depend on which tab the dialog
    // opens with.
    d.Tabs()->setCurrentIndex(0);
    EXPECT_EQ(HelpContextOf(d.btnAdd), 481);
    EXPECT_EQ(HelpContextOf(&d), 481);
    d.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(HelpContextOf(d.SoftnessBar()), 482);
    EXPECT_EQ(HelpContextOf(&d), 482);
    // The topic of the OK button follows the current tab too; it does not have one of its own.
    EXPECT_EQ(HelpContextOf(d.btnOK), 482);
}

// ------------------------------------------------------------ main window

namespace {

// The panel services are installed in the constructor, before a test shows the window. The
// destructor drops the window first, while the settings and services inherited from the fixture
// still exist.
struct ThemeWindow : TWindowFixture {
    ThemeWindow() { InstallPanelServices(services); }
    ~ThemeWindow() { window.reset(); }
    TfrmFormatObject* ObjectPanel()
    {
        // The casts are not checked, so the pane host has to be the one that InstallPanelServices
        // put in place. The tests ask for the panel after the window is shown and check the result
        // for null.
        auto* host = static_cast<TFormatPanesHost*>(services.panes.get());
        return static_cast<TfrmFormatObject*>(host->Panel(TFormatPaneKind::Object));
    }
};

} // namespace

TEST(CustomThemeWindow, EditThemesCancelKeepsSettingsButSharesCustomColours)
{
    ThemeWindow f;
    // The theme is stored before the window is created, as it would be at a program start. The
    // last colour, -16777216, is 0xFF000000, opaque black.
    f.settings.SetColorTheme(QStringLiteral("-65536,-65536,-65536,-65536,-16777216"));
    TfrmMAIN& w = f.Shown(1100, 750);
    TfrmFormatObject* panel = f.ObjectPanel();
    ASSERT_NE(panel, nullptr);
    TQuickFormats* q = panel->QuickFormats();
    // The stored theme came back.
    EXPECT_EQ(q->CurrentTheme(), QStringLiteral("-65536,-65536,-65536,-65536,-16777216"));

    // These are copies, not references, so they keep the state before the dialog whatever it does
    // to the settings.
    const QStringList themes = f.settings.CLR();
    const int shown = f.settings.DefaultThemes();
    const auto presets = f.settings.ShadowPresets();
    bool ran = false;
    // RunDialog receives the finished dialog and returns its result code, so the test can work the
    // controls without a user. The lambda holds references to local variables, so it must not run
    // after they are gone.
    q->RunDialog = [&](TFrmCustomTheme& d) {
        ran = true;
        d.AddTheme();
        d.cbShowClassic->setChecked(false);
        d.SelectPreset(2);
        d.SoftnessBar()->setValue(10);
        d.ColorSelection()->AddCustomColor(0xFF123456, 0);
        return int(QDialog::Rejected);
    };
    // The way a user goes: " Theme", then "Edit Themes".
    QTest::mouseClick(panel->ThemeButton(), Qt::LeftButton);
    ASSERT_TRUE(q->Popup()->PopupVisible());
    QTest::mouseClick(q->EditThemesButton(), Qt::LeftButton);
    EXPECT_FALSE(q->Popup()->PopupVisible());
    // The dialog need not have run when the click returns, so events are processed for up to five
    // seconds until the lambda has set the flag. Only then do the comparisons with the earlier
    // settings mean anything.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, 5000));
    EXPECT_EQ(f.settings.CLR(), themes);
    EXPECT_EQ(f.settings.DefaultThemes(), shown);
    EXPECT_EQ(f.settings.ShadowPresets(), presets);
    // Custom colours are the exception to Cancel: the colour added in the dialog is at the front
    // of the settings' list and of the main window's own colour selection, although the dialog was
    // rejected.
    ASSERT_FALSE(f.settings.CustomColors().empty());
    EXPECT_EQ(f.settings.CustomColors().front(), 0xFF123456u);
    EXPECT_EQ(w.ColorSelection()->GetCustomColors().front(), 0xFF123456u);

    // OK stores and rebuilds the list.
    q->RunDialog = [&](TFrmCustomTheme& d) {
        d.AddTheme();
        return int(QDialog::Accepted);
    };
    // The dialog is opened directly here, since the way through the popup was covered above. One
    // theme more than before the cancelled run also shows that the theme added there was dropped.
    q->ShowCustomThemeDialog();
    EXPECT_EQ(f.settings.CLR().size(), themes.size() + 1);
    EXPECT_EQ(q->ThemeList()->item(0)->text(), QStringLiteral("Custom Themes"));

    // A look change rebuilds the list and keeps the theme; the close stores it.
    const int entries = q->ThemeList()->count();
    // The groups are cut down to Modern before the look changes, so a rebuilt list is shorter than
    // the old one and the rebuild can be seen in the count.
    f.settings.SetDefaultThemes(1);
    // The action for the opposite look is picked, because the test may start in either one and
    // triggering the current look would change nothing.
    w.Actions()[f.settings.CurrentThemeDarkmode() ? "mnuViewUILight" : "mnuViewUIDark"]->trigger();
    EXPECT_LT(q->ThemeList()->count(), entries);
    EXPECT_EQ(q->CurrentTheme(), QStringLiteral("-65536,-65536,-65536,-65536,-16777216"));
    EXPECT_EQ(f.services.panes->ColorTheme(), q->CurrentTheme());
}

// What OK stores reaches the settings file when the program closes and comes
// back into the dialog at the next start: all five shadow presets, every
// theme and the custom colours.
TEST(CustomThemeWindow, OkStoresEveryPresetThemeAndColourAcrossARestart)
{
    ThemeWindow f;
    TfrmMAIN& w = f.Shown(1100, 750);
    TfrmFormatObject* panel = f.ObjectPanel();
    ASSERT_NE(panel, nullptr);
    TQuickFormats* q = panel->QuickFormats();

    // Each preset given its own direction, distance, colour and softness
    // through the controls.
    struct Preset {
        int tag;
        const char* distance;
        TAlphaColor color;
        int softness;
    };
    // The values reach the ends of the ranges: distance 0 and 20, softness 0 and 10, and one
    // colour with alpha 0x80. Only the radial entry has distance 0, since any other direction
    // would turn radial with it.
    const Preset wanted[5] = {{2, "4", 0xFF102030, 1},
                              {5, "12", 0x80405060, 9},
                              {0, "20", 0xFFFF0000, 0},
                              {7, "1", 0xFF00FF00, 10},
                              {8, "0", 0xFF0000FF, 4}};
    QStringList themes;
    const std::vector<TAlphaColor> customColors{0xFF123456, 0xFF654321};
    q->RunDialog = [&](TFrmCustomTheme& d) {
        d.Tabs()->setCurrentIndex(1);
        for (int k = 0; k < 5; ++k) {
            QTest::mouseClick(d.PresetButton(k), Qt::LeftButton);
            const Preset& p = wanted[k];
            // The direction comes before the distance because choosing one can change the
            // distance: radial sets it to 0, and leaving radial sets it to 3. Typed afterwards,
            // the wanted distance stands.
            d.DirectionButton()->click();
            d.DirectionPopup()->Choose(p.tag);
            QLineEdit* distance = d.DistanceBox()->Edit();
            // Selecting the old text makes the typed digits replace it instead of adding to it;
            // Return then enters the value.
            distance->selectAll();
            QTest::keyClicks(distance, QString::fromLatin1(p.distance));
            QTest::keyClick(distance, Qt::Key_Return);
            d.ShadowColorButton()->Pick(p.color);
            d.SoftnessBar()->setValue(p.softness);
        }
        d.Tabs()->setCurrentIndex(0);
        // Each of the fifteen colours is different, so a swapped theme or column would be noticed.
        // Theme 1, colour 2 gets 0x100 + 0x20, which makes 0xFF000120.
        for (int t = 0; t < 3; ++t) {
            QTest::mouseClick(d.btnAdd, Qt::LeftButton);
            for (int k = 0; k < 5; ++k)
                d.ColorButton(k)->Pick(0xFF000000 | TAlphaColor(t * 0x100 + k * 0x10));
        }
        for (int row = 1; row < d.ThemeList()->count(); ++row)
            themes << d.ThemeList()->item(row)->data(kThemeTextRole).toString();
        d.cbShowColorful->setChecked(false);
        // Position 0 puts each colour in front of the one before, so the last one added is read
        // back first.
        for (TAlphaColor c : customColors)
            d.ColorSelection()->AddCustomColor(c, 0);
        return int(QDialog::Accepted);
    };
    q->ShowCustomThemeDialog();
    ASSERT_EQ(themes.size(), 3);
    // Closing the window writes the settings file, so the file has to exist before the second half
    // can read it.
    EXPECT_TRUE(w.close());
    ASSERT_TRUE(QFileInfo::exists(f.settings.ConfigFile()));

    // The next start.
    TUserdata next;
    next.SetConfigFile(f.settings.ConfigFile());
    ASSERT_TRUE(next.Load());
    EXPECT_EQ(next.CLR(), themes);
    EXPECT_EQ(next.DefaultThemes(), 3);
    ASSERT_GE(next.CustomColors().size(), 2u);
    EXPECT_EQ(next.CustomColors()[0], customColors[1]);
    EXPECT_EQ(next.CustomColors()[1], customColors[0]);
    TFrmCustomTheme d;
    d.show();
    d.Init(&next);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const Preset& p = wanted[k];
        const double distance = QString::fromLatin1(p.distance).toDouble();
        const TShadowPreset& got = d.Preset(k);
        EXPECT_EQ(got.distance, distance);
        EXPECT_EQ(got.color, p.color);
        // The slider's 0 to 10 are held as 0.0 to 1.0, so 9 becomes 0.9. Tenths are not exact in
        // binary, hence the comparison with a tolerance.
        EXPECT_FLOAT_EQ(got.softness, p.softness / 10.0f);
        QTest::mouseClick(d.PresetButton(k), Qt::LeftButton);
        EXPECT_EQ(ControlTag(d.DirectionButton()), p.tag);
        EXPECT_EQ(d.DistanceBox()->Value(), distance);
        EXPECT_EQ(d.SoftnessBar()->value(), p.softness);
    }
    // The header and three themes make four rows; theme n of the remembered texts is in row n + 1.
    ASSERT_EQ(d.ThemeList()->count(), 4);
    for (int row = 1; row < 4; ++row)
        EXPECT_EQ(d.ThemeList()->item(row)->data(kThemeTextRole).toString(), themes[row - 1]);
    EXPECT_FALSE(d.cbShowColorful->isChecked());
    EXPECT_TRUE(d.cbShowModern->isChecked());
}
