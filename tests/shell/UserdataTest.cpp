/*
 * Checks how the settings file is parsed, bounded and written, and how window placements are
 * stored and fitted to a screen. Parsing tests feed text through Lines into LoadConfigStrings and
 * touch no disk; the saving and failure tests go through SettingsFile, which puts the file in a
 * temporary folder. Loading changes the object it is called on, so several tests set a value or
 * load twice to tell a fallback from a value that was left alone. Placement tests replace the work
 * area with a fixed rectangle, which keeps the expected numbers independent of the real screen.
 */
#include "shell/Userdata.h"

#include "shell/CanvasSides.h"
#include "shell/ColorRow.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Uses the splitter meant for file contents, so line endings and blank lines are treated as in a
// real file.
QStringList Lines(const char* text) { return TUserdata::SplitFileText(QByteArray(text)); }

// Sets the path but creates neither the folder nor the file: a test without Write starts with no
// cfg folder, which the unwritable folder test relies on.
struct SettingsFile {
    QTemporaryDir dir;
    TUserdata settings;
    SettingsFile() { settings.SetConfigFile(dir.filePath(QStringLiteral("cfg/Pictova.ini"))); }
    // A failed ASSERT here leaves this helper but not the calling test.
    void Write(const QByteArray& data)
    {
        QDir().mkpath(dir.filePath(QStringLiteral("cfg")));
        QFile f(settings.ConfigFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // Gives empty bytes both for an empty file and for one that cannot be opened.
    QByteArray Read() const
    {
        QFile f(settings.ConfigFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST(SettingsInt, ReadsDecimalsAndDollarHex)
{
    // Hex covers the full 32 bits and wraps into the sign: $FF000000 is 4278190080 - 4294967296 =
    // -16777216. Decimals must fit as they stand, so 2147483648 fails while -2147483648 passes. A
    // leading space is accepted, a trailing one is not, and nine hex digits are too many.
    const struct {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {{"12", true, 12},          {"-7", true, -7},        {"$1F", true, 31},
                 {"$FF000000", true, -16777216}, {" 5", true, 5},  {"x", false, 0},
                 {"", false, 0},            {"5 ", false, 0},        {"$", false, 0},
                 {"$123456789", false, 0},  {"2147483648", false, 0}, {"-2147483648", true, INT32_MIN}};
    for (const auto& c : cases) {
        int32_t v = 0;
        EXPECT_EQ(ParseSettingsInt(QString::fromLatin1(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(Userdata, FileWithoutHeaderAppliesNothing)
{
    TUserdata u;
    u.LoadConfigStrings(Lines("SnapOptions=1\nUILanguage=DE\n"));
    // 5 is the value of a new object; the key above it in the text had no section to belong to.
    EXPECT_EQ(u.SnapOptions(), 5);
    EXPECT_EQ(u.UILanguage(), QString());
}

TEST(Userdata, KeyTableFallbacks)
{
    TUserdata u;
    // Set to true first, so that false below shows the value 2 was read as off and not that the
    // key was skipped.
    u.SetCanvasAutosizeOnSave(true);
    u.LoadConfigStrings(Lines("[ui]\n"
                              "snapoptions=x\n"
                              "CanvasAutosizeOnSave=2\n"
                              "ShareOpen=2\n"
                              "ShareScaleImage=abc\n"
                              "CanvasDefWidth=wide\n"
                              "CanvasDefHeight=$10\n"
                              "DefaultThemes=\n"
                              "UserTheme=DaRk\n"
                              "CustomColors=$FF112233,blue,-1\n"
                              "ColorTheme= spaced = kept \n"
                              "NoSuchKey=1\n"));
    // An unreadable number gives the key's own fallback, 4, which differs from the 5 of a new
    // object.
    EXPECT_EQ(u.SnapOptions(), 4);
    EXPECT_FALSE(u.CanvasAutosizeOnSave());
    // The same text 2 that switched CanvasAutosizeOnSave off leaves this key on: the flags do not
    // share one rule.
    EXPECT_TRUE(u.ShareOpen());
    EXPECT_FALSE(u.ShareScaleImage());
    EXPECT_EQ(u.CanvasDefWidth(), 800);
    EXPECT_EQ(u.CanvasDefHeight(), 16);
    EXPECT_EQ(u.DefaultThemes(), 7);
    EXPECT_EQ(u.UserTheme(), TSystemThemeKind::Dark);
    // An unreadable colour does not drop out of the list but becomes opaque black, and -1 is the
    // bit pattern $FFFFFFFF.
    EXPECT_EQ(u.CustomColors(), (std::vector<uint32_t>{0xFF112233u, 0xFF000000u, 0xFFFFFFFFu}));
    // The line is cut at its first equals sign; later ones and the spaces around the value belong
    // to it.
    EXPECT_EQ(u.ColorTheme(), QStringLiteral(" spaced = kept "));

    // A second load into the same object: an unknown theme word keeps the earlier Dark, while an
    // empty colour list clears the earlier colours.
    u.LoadConfigStrings(Lines("[UI]\nUserTheme=auto\nCustomColors=\n"));
    EXPECT_EQ(u.UserTheme(), TSystemThemeKind::Dark);
    EXPECT_TRUE(u.CustomColors().empty());
}

TEST(Userdata, ValuesAreBoundedToWhatTheControlsCanSet)
{
    // The size of a new picture: into the size boxes' range.
    struct SizeCase {
        const char* text;
        int width, height;
    };
    // Numbers that parse are moved to the nearer bound, and 10000 and 1 are inside the range. Text
    // that does not parse gets the fallback instead, 600 for the height.
    for (const SizeCase& c : {SizeCase{"CanvasDefWidth=2147483647\nCanvasDefHeight=-2147483648\n", MaxCanvasSide,
                                       MinCanvasSide},
                              SizeCase{"CanvasDefWidth=0\nCanvasDefHeight=$7FFFFFFF\n", MinCanvasSide, MaxCanvasSide},
                              SizeCase{"CanvasDefWidth=10000\nCanvasDefHeight=1\n", 10000, 1},
                              SizeCase{"CanvasDefWidth=1024\nCanvasDefHeight=x\n", 1024, 600}}) {
        SCOPED_TRACE(c.text);
        TUserdata u;
        u.LoadConfigStrings(Lines((QByteArray("[UI]\n") + c.text).constData()));
        EXPECT_EQ(u.CanvasDefWidth(), c.width);
        EXPECT_EQ(u.CanvasDefHeight(), c.height);
    }

    // Custom colours: only the row the colour picker keeps, built as the
    // picker builds it (of duplicates the last; a full row keeps its first
    // fourteen and takes each later colour in the last place).
    QStringList many;
    std::vector<uint32_t> all;
    for (uint32_t i = 0; i < 100000; ++i) {
        all.push_back(0xFF000000u + i);
        // Padded to eight digits, so each entry reads like $FF000000 with its alpha.
        many << QStringLiteral("$%1").arg(0xFF000000u + i, 8, 16, QLatin1Char('0'));
    }
    TUserdata u;
    u.LoadConfigStrings(QStringList{QStringLiteral("[UI]"), QStringLiteral("CustomColors=") + many.join(QLatin1Char(','))});
    // The row holds fifteen: $FF000000 to $FF00000D stay, and the last place ends with colour
    // 99999, $FF01869F.
    std::vector<uint32_t> kept(all.begin(), all.begin() + 14);
    kept.push_back(all.back());
    EXPECT_EQ(u.CustomColors(), kept);
    EXPECT_EQ(ColorRowOf(all), kept);
    // Step by step: 1; 1,2; the repeated 1 moves to the end, 2,1; x adds black, 2,1,black; the
    // repeated 2 moves too, 1,black,2.
    u.LoadConfigStrings(Lines("[UI]\nCustomColors=$1,$2,$1,x,$2\n"));
    EXPECT_EQ(u.CustomColors(), (std::vector<uint32_t>{1u, 0xFF000000u, 2u}));
}

TEST(Userdata, ShadowPresetsNeedLongValuesAndIndexesZeroToFour)
{
    TUserdata u;
    // A copy taken before the load, so the test does not have to know the default of preset 1.
    const QString original1 = u.ShadowPresets()[1];
    u.LoadConfigStrings(Lines("[UI]\n"
                              "ShadowPreset2=90,4,$FF00FF00,5\n" // 16 characters
                              "ShadowPreset1=1,1,$FF000000\n"    // 14 characters
                              "ShadowPreset7=90,4,$FF00FF00,5\n"
                              "shadowpresetX=10,4,$FF00FF00,55\n" // not a digit: preset 0
                              "ShadowPreset3=short\n"));
    // Sixteen characters are enough for a value to be taken. Index 7 has no preset and is ignored,
    // and the refused short values leave presets 1 and 3 as they were.
    EXPECT_EQ(u.ShadowPresets()[2], QStringLiteral("90,4,$FF00FF00,5"));
    EXPECT_EQ(u.ShadowPresets()[1], original1);
    EXPECT_EQ(u.ShadowPresets()[0], QStringLiteral("10,4,$FF00FF00,55"));
    EXPECT_EQ(u.ShadowPresets()[3], QStringLiteral("45,0,$FFFCB700,7"));
    EXPECT_EQ(u.ShadowPresets()[4], QStringLiteral("45,0,$FFFF0000,7"));
}

TEST(Userdata, SectionsCollectLinesAndTwoMruSectionsMerge)
{
    TUserdata u;
    // Mixes the three line endings. The line of two spaces vanishes, and the second header in
    // lower case adds to the first list instead of replacing it.
    u.LoadConfigStrings(Lines("[MRU]\r\n/a.pictx\r\n  \r\n[Other]\r\n/b.svg\r[Windows]\nfrmMAIN=1,2,3,4,0\n"
                              "[mru]\n/c.png\n[Syntax Highlight]\nkeep me\n"));
    // An unknown header does not end the section: [Other] is kept as an ordinary entry and /b.svg
    // still belongs to the list.
    EXPECT_EQ(u.MRU(), (QStringList{QStringLiteral("/a.pictx"), QStringLiteral("[Other]"), QStringLiteral("/b.svg"),
                                    QStringLiteral("/c.png")}));
    EXPECT_EQ(u.Windows(), QStringList{QStringLiteral("frmMAIN=1,2,3,4,0")});
    EXPECT_EQ(u.SYN(), QStringList{QStringLiteral("keep me")});
}

TEST(Userdata, SaveRoundTripKeepsCaptureFirstAndDropsTheRest)
{
    SettingsFile f;
    // [Other Section] is no known header, so it and x=1 count as lines of [UI] and are lost on
    // saving as unknown keys. The lines under [CAPTURE] and [Syntax Highlight] are carried over as
    // text.
    f.Write("junk before\n[UI]\nSnapOptions=3\nUnknownKey=1\n[Other Section]\nx=1\n[CAPTURE]\nMode=2\n"
            "Delay=5\n[Syntax Highlight]\nrule one\n\n   \nrule two\n");
    ASSERT_TRUE(f.settings.Load());
    // A line break inside a value would split it into two lines of the file, so saving leaves out
    // this entry and the folder set below.
    f.settings.MRU() << QStringLiteral("/docs/one.pictx") << QStringLiteral("/docs/bad\nname.pictx");
    f.settings.SetLastOpenFolder(QStringLiteral("/x\r/"));
    f.settings.SetCustomColors({0xFF0000FFu, 0x80102030u});
    ASSERT_TRUE(f.settings.Save());

    const QByteArray data = f.Read();
    ASSERT_TRUE(data.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(data.contains('\r'));
    EXPECT_TRUE(data.endsWith('\n'));
    const QStringList lines = TUserdata::SplitFileText(data);
    const QStringList head = lines.mid(0, 8);
    // [CAPTURE] moves from the middle of the file to its start, and an empty section still gets
    // its header and a blank line. The first entry has no byte order mark because the splitter
    // removes it.
    EXPECT_EQ(head, (QStringList{"[CAPTURE]", "Mode=2", "Delay=5", "", "[Windows]", "", "[MRU]", "/docs/one.pictx"}));
    EXPECT_FALSE(data.contains("Other Section"));
    EXPECT_FALSE(data.contains("UnknownKey"));
    EXPECT_FALSE(data.contains("junk"));
    EXPECT_FALSE(data.contains("bad"));
    EXPECT_FALSE(data.contains("LastOpenFolder"));
    EXPECT_TRUE(data.contains("\nCustomColors=$FF0000FF,$80102030\n"));
    EXPECT_TRUE(data.endsWith("\n\n[Syntax Highlight]\nrule one\nrule two\n"));
    // Keys without a value to store are left out; the end of this test sets two of them and finds
    // them in the file.
    EXPECT_FALSE(data.contains("ScreenshotCommand"));
    EXPECT_FALSE(data.contains("UserTheme"));
    EXPECT_FALSE(data.contains("ShapeGalleriesHidden"));

    // Keys in the order of the table.
    const qsizetype ui = lines.indexOf(QStringLiteral("[UI]"));
    ASSERT_GE(ui, 0);
    QStringList names;
    // The blank line that closes a section ends the scan.
    for (qsizetype i = ui + 1; i < lines.size() && !lines[i].isEmpty(); ++i)
        names << lines[i].section(QLatin1Char('='), 0, 0);
    // An exact match: a key added to the table, removed or moved has to be changed here too.
    EXPECT_EQ(names,
              (QStringList{"UILanguage", "CustomColors", "ColorTheme", "DefaultThemes", "ShadowPreset0",
                           "ShadowPreset1", "ShadowPreset2", "ShadowPreset3", "ShadowPreset4", "ShareFormat",
                           "ShareFolder", "ShareScaleImage", "ShareNumberingTable", "ShareOpen", "ToolbarIconsText",
                           "SlippyCanvas", "SnapOptions", "SnapGridSize", "LastSaveFolder",
                           "LastPictureFolder", "ToolsPanelWidth", "QuickFormatHeight", "AniDetailsHeight",
                           "CanvasAutosizeOnSave", "CanvasDefWidth", "CanvasDefHeight", "CanvasLockAspectRatio",
                           "CanvasDefFontName", "CanvasDefFontSize", "CheckClipboardOnNew", "DefaultSaveExt",
                           "DefaultSaveShowCode"}));

    // Everything written reads back the same.
    TUserdata back;
    back.SetConfigFile(f.settings.ConfigFile());
    // Set before the load: the file has neither key, so both values must survive Load and reach
    // the file through the next Save.
    back.SetUserTheme(TSystemThemeKind::Light);
    back.SetScreenshotCommand(QStringLiteral("tool --area"));
    ASSERT_TRUE(back.Load());
    EXPECT_EQ(back.SnapOptions(), 3);
    EXPECT_EQ(back.CustomColors(), f.settings.CustomColors());
    EXPECT_EQ(back.MRU(), QStringList{QStringLiteral("/docs/one.pictx")});
    ASSERT_TRUE(back.Save());
    TUserdata again;
    again.SetConfigFile(f.settings.ConfigFile());
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.UserTheme(), TSystemThemeKind::Light);
    EXPECT_EQ(again.ScreenshotCommand(), QStringLiteral("tool --area"));
}

TEST(Userdata, AnUnreadableFileLeavesDefaultsIsReportedOnceAndIsNotWrittenOver)
{
    SettingsFile f;
    f.Write("[UI]\nSnapOptions=1\n");
    const QByteArray path = QFile::encodeName(f.settings.ConfigFile());
    // Unreadable for anyone but root; for root a folder in its place does.
    if (geteuid() == 0) {
        ASSERT_TRUE(QFile::remove(f.settings.ConfigFile()));
        ASSERT_TRUE(QDir().mkpath(f.settings.ConfigFile()));
    } else {
        ASSERT_EQ(chmod(path.constData(), 0), 0);
    }
    EXPECT_FALSE(f.settings.Load());
    EXPECT_EQ(f.settings.SnapOptions(), 5);
    // After a failed load the object holds defaults; saving them would destroy the user's file, so
    // Save refuses.
    EXPECT_FALSE(f.settings.Save());
    QString message;
    EXPECT_TRUE(f.settings.TakeErrorToReport(message));
    EXPECT_TRUE(message.contains(QStringLiteral("Pictova.ini")));
    // The second refusal raises no new message: taking the error once silences later failures of
    // the same kind.
    EXPECT_FALSE(f.settings.Save());
    EXPECT_FALSE(f.settings.TakeErrorToReport(message));
    if (geteuid() != 0) {
        // Access is given back first, as Read would otherwise return empty bytes and the
        // comparison would fail.
        chmod(path.constData(), 0600);
        EXPECT_EQ(f.Read(), QByteArray("[UI]\nSnapOptions=1\n"));
    } else {
        EXPECT_TRUE(QFileInfo(f.settings.ConfigFile()).isDir());
    }
}

TEST(Userdata, UnwritableFolderIsReportedOnce)
{
    SettingsFile f;
    // A file where the settings folder should be: it can never be created.
    QFile blocker(f.dir.filePath(QStringLiteral("cfg")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Two failures before the message is fetched still make a single report.
    EXPECT_FALSE(f.settings.Save());
    EXPECT_FALSE(f.settings.Save());
    QString message;
    EXPECT_TRUE(f.settings.TakeErrorToReport(message));
    EXPECT_FALSE(f.settings.TakeErrorToReport(message));
}

TEST(Userdata, PlacementsStoreAndRead)
{
    TUserdata u;
    u.StorePlacement(QStringLiteral("frmMAIN"), QRect(10, 20, 300, 200), false);
    u.StorePlacement(QStringLiteral("FrmHelp"), QRect(0, 0, 50, 60), true);
    u.StorePlacement(QStringLiteral("FRMmain"), QRect(11, 21, 300, 200), true);
    // Names match in any case; the later entry takes the place of the earlier one in the list,
    // with its own spelling. The third and fourth numbers are left + width and top + height, 11 +
    // 300 = 311 and 21 + 200 = 221, one more than QRect::right() and bottom() give.
    EXPECT_EQ(u.Windows(), (QStringList{"FRMmain=11,21,311,221,1", "FrmHelp=0,0,50,60,1"}));
    QRect r;
    bool maximized;
    ASSERT_TRUE(u.GetWindowPlacement(QStringLiteral("frmmain"), r, maximized));
    EXPECT_EQ(r, QRect(11, 21, 300, 200));
    EXPECT_TRUE(maximized);
    // An entry that exists but has missing or unreadable edges is still found; the caller has to
    // check the rectangle. The maximized mark must be exactly 1, so 01 does not count.
    u.Windows() = QStringList{"A=1,x,3", "B=1,2,x,40,01"};
    ASSERT_TRUE(u.GetWindowPlacement(QStringLiteral("A"), r, maximized));
    EXPECT_FALSE(r.isValid());
    ASSERT_TRUE(u.GetWindowPlacement(QStringLiteral("B"), r, maximized));
    EXPECT_FALSE(r.isValid());
    EXPECT_FALSE(maximized);
}

TEST(Userdata, PlacementsBeyondAnyScreenAreDroppedAndOthersFitted)
{
    const QRect workArea(0, 0, 1000, 800);
    // Extreme edges would overflow when a width is computed as right - left, and 100,100,100,400
    // has no width at all. The far-off case is 400 x 300: scaled by min(1000/400, 800/300) = 2.5
    // it becomes 1000 x 750, with (800 - 750) / 2 = 25 above it.
    const struct {
        const char* entry;
        QRect restored; // null: the form keeps its place
    } cases[] = {
        {"frmMAIN=-2147483648,-2147483648,2147483647,2147483647,0", QRect()},
        {"frmMAIN=-2147483648,0,100,100,0", QRect()},
        {"frmMAIN=0,0,2147483647,500,0", QRect()},
        {"frmMAIN=2147483647,2147483647,-2147483648,-2147483648,1", QRect()},
        {"frmMAIN=100,100,100,400,0", QRect()},
        // Far off, but edges a window can have: brought into the work area.
        {"frmMAIN=-100000,50,-99600,350,0", QRect(0, 25, 1000, 750)},
        {"frmMAIN=100,100,500,400,0", QRect(100, 100, 400, 300)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        TUserdata u;
        u.SetWorkAreaOf([&](const QRect&) { return workArea; });
        u.Windows() = QStringList{QString::fromLatin1(c.entry)};
        QWidget form;
        // The object name is the key under which RestoreWindow looks up the entry.
        form.setObjectName(QStringLiteral("frmMAIN"));
        // Differs from the expected rectangles, so an untouched form can be told from a restored
        // one.
        form.setGeometry(50, 60, 300, 200);
        u.RestoreWindow(form);
        EXPECT_EQ(form.geometry(), c.restored.isNull() ? QRect(50, 60, 300, 200) : c.restored);
    }
}

TEST(Userdata, ToolsPanelWidthIsReadWithinTheWidestScreen)
{
    const int widest = QGuiApplication::primaryScreen()->availableGeometry().width();
    const struct {
        const char* line;
        // Numbers of 32 bits are cut to 0 and the screen width. 99999999999 does not fit 32 bits,
        // so it counts as unreadable and gives 0, not the widest value.
        int width;
    } cases[] = {{"ToolsPanelWidth=300", 300},        {"ToolsPanelWidth=2147483647", widest},
                 {"ToolsPanelWidth=-2147483648", 0},  {"ToolsPanelWidth=x", 0},
                 {"ToolsPanelWidth=99999999999", 0}};
    for (const auto& c : cases) {
        TUserdata u;
        u.LoadConfigStrings(Lines((QByteArray("[UI]\n") + c.line + "\n").constData()));
        EXPECT_EQ(u.ToolsPanelWidth(), c.width) << c.line;
    }
}

TEST(Userdata, RestoreScalesIntoTheWorkAreaAndCentres)
{
    const QRect workArea(0, 0, 1000, 800);
    // Wholly inside: unchanged.
    EXPECT_EQ(TUserdata::FitPlacement(QRect(100, 100, 400, 300), workArea), QRectF(100, 100, 400, 300));
    // Half outside on the right: width fills, centred vertically.
    EXPECT_EQ(TUserdata::FitPlacement(QRect(600, 100, 800, 400), workArea), QRectF(0, 150, 1000, 500));
    // Too tall: height fills, centred horizontally.
    EXPECT_EQ(TUserdata::FitPlacement(QRect(0, 0, 400, 1600), workArea), QRectF(400, 0, 200, 800));

    TUserdata u;
    u.SetWorkAreaOf([&](const QRect&) { return workArea; });
    QWidget form;
    form.setObjectName(QStringLiteral("frmMAIN"));
    form.setGeometry(50, 50, 300, 300);
    // An entry without a size is dropped whole: its maximized mark must not reach the form either.
    u.Windows() = QStringList{"frmMAIN=0,0,0,0,1"};
    u.RestoreWindow(form);
    EXPECT_EQ(form.geometry(), QRect(50, 50, 300, 300));
    EXPECT_FALSE(form.property(TUserdata::MaximizeOnShowProperty).toBool());

    // Edges 600 to 1400 and 100 to 500 are the 800 x 400 window fitted above. The form gets that
    // normal geometry, and maximizing is noted as a property for the time it is shown.
    u.Windows() = QStringList{"frmMAIN=600,100,1400,500,1"};
    u.RestoreWindow(form);
    EXPECT_EQ(form.geometry(), QRect(0, 150, 1000, 500));
    EXPECT_TRUE(form.property(TUserdata::MaximizeOnShowProperty).toBool());
}
