// The quick formats' arithmetic: colour tiles from theme colours (the anchors
// by hand, every built-in theme against a script's own arithmetic), theme
// texts as the gallery and the list read them, and shadow preset texts.
#include "panels/themes/Quickformat.h"
#include "panels/themes/ShadowPresets.h"
#include "panels/themes/ShadowPreview.h"
#include "panels/themes/ThemeColors.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Builds a colour tile from a row and a colour alone, with no list or settings behind it. The
// caller owns the tile.
std::unique_ptr<TKRVQuickformat> Tile(int row, TAlphaColor c)
{
    auto tile = std::make_unique<TKRVQuickformat>(TKRVQuickformat::TKind::Color);
    SetColorTile(*tile, row, c);
    return tile;
}

// These words go into the file the script reads, so they have to match what it expects. Any kind
// other than None and Gradient is written as Solid.
const char* KindName(TBrushKind kind)
{
    return kind == TBrushKind::None ? "None" : kind == TBrushKind::Gradient ? "Gradient" : "Solid";
}

} // namespace

TEST(ThemeColors, AnchorTiles)
{
    struct Case {
        TAlphaColor c;
        int row;
        TBrushKind fill;
        TAlphaColor fill1, fill2;
        TBrushKind stroke;
        TAlphaColor strokeColor, text;
        const char* hint; // empty: not checked
    };
    constexpr TAlphaColor white = 0xFFFFFFFF, black = 0xFF000000;
    // The outline of row 1 is 32 darker in each channel and stops at 0: 0x13 becomes 0x00, 0x4E
    // becomes 0x2E, 0x6F becomes 0x4F. The gradient start in row 3 is 125 lighter and stops at
    // 255. White cannot get lighter, so its gradient ends 125 darker instead: 255 - 125 = 130, or
    // 0x82. In row 6 the alpha is 0xB2, 178 of 255, about 70 percent.
    const Case cases[] = {
        {0xFF134E6F, 1, TBrushKind::Solid, 0xFF134E6F, 0xFF134E6F, TBrushKind::Solid, 0xFF002E4F, white,
         "Colored fill: #134E6F, darker outline"},
        {0xFF134E6F, 3, TBrushKind::Gradient, 0xFF90CBEC, 0xFF134E6F, TBrushKind::Solid, 0xFF134E6F, white,
         "Gradient fill: #90CBEC, dark outline"},
        {0xFFBBD4CE, 3, TBrushKind::Gradient, white, 0xFFBBD4CE, TBrushKind::Solid, 0xFFBBD4CE, black, ""},
        {0xFFFFA822, 1, TBrushKind::Solid, 0xFFFFA822, 0xFFFFA822, TBrushKind::Solid, 0xFFDF8802, white, ""},
        {0xFFFFA822, 3, TBrushKind::Gradient, 0xFFFFFF9F, 0xFFFFA822, TBrushKind::Solid, 0xFFFFA822, black, ""},
        {0xFFFFFFFF, 3, TBrushKind::Gradient, white, 0xFF828282, TBrushKind::Solid, white, black, ""},
        {0xFF134E6F, 6, TBrushKind::Solid, 0xB2134E6F, 0xB2134E6F, TBrushKind::None, 0xB2134E6F, white,
         "Semitransparent fill: #B2134E6F, 70% opaque"},
        {black, 1, TBrushKind::Solid, black, black, TBrushKind::Solid, black, white, ""},
        {0xFF134E6F, 0, TBrushKind::None, white, 0xFF134E6F, TBrushKind::Solid, 0xFF002E4F, black,
         "Colored outline: #002E4F, no fill"},
        // Alpha 0: measured as if opaque, so no NaN decides.
        {0x00FFFFFF, 3, TBrushKind::Gradient, 0x00FFFFFF, 0x00828282, TBrushKind::Solid, 0x00FFFFFF, black, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 row %2").arg(c.c, 8, 16).arg(c.row).toStdString());
        // The tile is held by name because t refers into it; a temporary would be gone before the
        // checks.
        const auto tile = Tile(c.row, c.c);
        const TKRVQuickformat& t = *tile;
        EXPECT_EQ(t.FillKind, c.fill);
        EXPECT_EQ(t.FillColor1, c.fill1);
        EXPECT_EQ(t.FillColor2, c.fill2);
        EXPECT_EQ(t.StrokeKind, c.stroke);
        EXPECT_EQ(t.StrokeColor, c.strokeColor);
        EXPECT_EQ(t.TextColor, c.text);
        if (*c.hint)
            EXPECT_EQ(t.Hint, QString::fromUtf8(c.hint));
    }
    // These measured values explain the text colours of the solid tiles: 0.067 and 0.49 get white
    // text, 0.62 gets black.
    EXPECT_NEAR(ColorLuminance(0xFF134E6F), 0.067, 0.001);
    EXPECT_NEAR(ColorLuminance(0xFFBBD4CE), 0.62, 0.01);
    EXPECT_NEAR(ColorLuminance(0xFFFFA822), 0.49, 0.01);
    // A fully transparent colour must still give a number, since any comparison with NaN is false
    // and would settle the text colour by accident.
    EXPECT_FALSE(std::isnan(ColorLuminance(0)));
}

TEST(ThemeColors, EveryBuiltInThemeAgainstTheScript)
{
    EXPECT_EQ(BuiltInThemes(TThemeGroup::Modern).size(), 17u);
    EXPECT_EQ(BuiltInThemes(TThemeGroup::Classic).size(), 28u);
    EXPECT_EQ(BuiltInThemes(TThemeGroup::Colorful).size(), 28u);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("tiles.txt"));
    {
        // The stream and the file live only in this block. Both are closed at its end, so the
        // whole text is on disk before the script opens it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream s(&out);
        // Eight digits padded with zeros keep the alpha visible: 0x01FFFFFF is written as 01FFFFFF
        // and a transparent black as 00000000.
        auto hex = [](TAlphaColor c) { return QStringLiteral("%1").arg(c, 8, 16, QLatin1Char('0')).toUpper(); };
        std::vector<TThemeColors> themes;
        for (TThemeGroup g : {TThemeGroup::Modern, TThemeGroup::Classic, TThemeGroup::Colorful})
            for (const TThemeColors& t : BuiltInThemes(g))
                themes.push_back(t);
        // Transparent and half-transparent colours of custom themes too.
        themes.push_back({0x00FFFFFF, 0x00000000, 0x80134E6F, 0x01FFFFFF, 0x7F808080});
        for (const TThemeColors& theme : themes)
            for (int row = 0; row < kColorTileRows; ++row)
                for (int column = 0; column < kColorTileColumns; ++column) {
                    const TAlphaColor c = ColumnColor(theme, column);
                    const auto tile = Tile(row, c);
                    const TKRVQuickformat& t = *tile;
                    // The fields are separated by spaces, but the hint contains spaces itself and
                    // therefore comes last, after a tab.
                    s << row << ' ' << column << ' ' << hex(c) << ' ' << KindName(t.FillKind) << ' '
                      << hex(t.FillColor1) << ' ' << hex(t.FillColor2) << ' ' << KindName(t.StrokeKind) << ' '
                      << hex(t.StrokeColor) << ' ' << hex(t.TextColor) << '\t' << t.Hint << '\n';
                }
    }
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // Without the interpreter the test fails and is not skipped, so the comparison cannot drop out
    // unnoticed.
    ASSERT_FALSE(python.isEmpty()) << "python3 is needed";
    QProcess p;
    p.start(python, {QStringLiteral(PICTOVA_PANELS_TESTS "/themes/check_tiles.py"), file});
    ASSERT_TRUE(p.waitForFinished(60000));
    // Both output channels are collected so that a failure message shows the script's own error as
    // well as its report.
    const QString output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << output.toStdString();
    // The count proves that no tile was left out: 17 + 28 + 28 built-in themes and the one added
    // above make 74, times 7 rows and 6 columns is 3108.
    EXPECT_TRUE(output.contains(QStringLiteral("3108 tiles checked, 0 differ"))) << output.toStdString();
}

TEST(ThemeColors, ThemeTexts)
{
    struct Case {
        QString text;
        TThemeColors gallery, list;
    };
    // The two readers differ in what they put for a colour that is absent or not a number: the
    // gallery takes 0, the list takes -1, which is 0xFFFFFFFF. In the second text this goes for
    // "x" and the empty field, and the sixth field is ignored.
    const Case cases[] = {
        {QStringLiteral("1,2"), {1, 2, 0, 0, 0}, {1, 2, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
        {QStringLiteral("-65536,x,,3,-1,9"), {0xFFFF0000, 0, 0, 3, 0xFFFFFFFF},
         {0xFFFF0000, 0xFFFFFFFF, 0xFFFFFFFF, 3, 0xFFFFFFFF}},
        {QString(), {0, 0, 0, 0, 0}, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
        // Beyond the signed range: not a number.
        {QStringLiteral("4294967295,1,1,1,1"), {0, 1, 1, 1, 1}, {0xFFFFFFFF, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ThemeColorsForGallery(c.text), c.gallery);
        EXPECT_EQ(ThemeColorsForList(c.text), c.list);
    }
    // Writing is the reverse of reading: each colour goes out as a signed number, so 0xFFFF0000
    // becomes -65536.
    EXPECT_EQ(ThemeText({0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000}),
              QStringLiteral("-65536,-65536,-65536,-65536,-65536"));
    EXPECT_EQ(ThemeText(BuiltInThemes(TThemeGroup::Modern).front()),
              QStringLiteral("-15511953,-22494,-4467506,-4259840,-2894893"));

    using G = std::vector<TThemeGroup>;
    EXPECT_EQ(ShownThemeGroups(7, false), (G{TThemeGroup::Modern, TThemeGroup::Classic, TThemeGroup::Colorful}));
    EXPECT_EQ(ShownThemeGroups(6, false), (G{TThemeGroup::Classic, TThemeGroup::Colorful}));
    // The second argument tells whether there are custom themes. With none and no group chosen
    // Modern steps in; with custom themes the empty choice is respected.
    EXPECT_EQ(ShownThemeGroups(0, false), (G{TThemeGroup::Modern}));
    EXPECT_EQ(ShownThemeGroups(0, true), G{});
}

TEST(ThemeColors, ShadowPresetTexts)
{
    struct Case {
        QString text;
        TShadowPreset preset;
        bool strict; // four fields
    };
    // Fields that cannot be read take their own defaults, 45 degrees, distance 3, black and 0.3,
    // while the others stand. The strict reader counts fields only: "x,y,red,z" has four and
    // passes, five are refused. A colour may also be a signed decimal, as in -16777216. 360 is
    // kept because it means radial, but 720 becomes 0 and -90 becomes 270.
    const Case cases[] = {
        {QStringLiteral("45,3,$FF000000,3"), {45, 3, 0xFF000000, 0.3f}, true},
        {QStringLiteral("90,0,$FFFCB700,7"), {90, 0, 0xFFFCB700, 0.7f}, true},
        {QStringLiteral("30,5,$FFFF0000"), {30, 5, 0xFFFF0000, 0.3f}, false},
        {QStringLiteral("x,y,red,z"), {45, 3, 0xFF000000, 0.3f}, true},
        {QString(), {45, 3, 0xFF000000, 0.3f}, false},
        {QStringLiteral("10,2,-16777216,5,9"), {10, 2, 0xFF000000, 0.5f}, false},
        // Brought into the dialog's ranges: distance 0 to 20, softness 0 to
        // 10 tenths, direction turned into 0..360.
        {QStringLiteral("45,1e30,$FF000000,3"), {45, 20, 0xFF000000, 0.3f}, true},
        {QStringLiteral("-90,-5,$FF000000,-3"), {270, 0, 0xFF000000, 0.0f}, true},
        {QStringLiteral("720,21,$FF000000,11"), {0, 20, 0xFF000000, 1.0f}, true},
        {QStringLiteral("360,20,$FF000000,10"), {360, 20, 0xFF000000, 1.0f}, true},
        {QStringLiteral("1e308,1e308,$FFFFFFFF,1e308"), {float(std::fmod(1e308, 360.0)), 20, 0xFFFFFFFF, 1.0f}, true},
        {QStringLiteral("-1e308,inf,$FFFFFFFF,nan"), {float(360 + std::fmod(-1e308, 360.0)), 3, 0xFFFFFFFF, 0.3f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const TShadowPreset p = ReadShadowPreset(c.text);
        EXPECT_EQ(p.direction, c.preset.direction);
        EXPECT_EQ(p.distance, c.preset.distance);
        EXPECT_EQ(p.color, c.preset.color);
        EXPECT_FLOAT_EQ(p.softness, c.preset.softness);
        // The ones match no default, so it shows when a refused text changes the preset all the
        // same.
        TShadowPreset strict{1, 1, 1, 1};
        EXPECT_EQ(ReadShadowPresetStrict(c.text, strict), c.strict);
        if (!c.strict)
            EXPECT_EQ(strict, (TShadowPreset{1, 1, 1, 1}));
    }
    // Whatever the settings hold, a preset's preview is drawn as the preset
    // the dialog shows.
    EXPECT_EQ(RenderShadowPreview(QStringLiteral("45,1e30,$FF000000,1e30"), 0),
              RenderShadowPreview(QStringLiteral("45,20,$FF000000,10"), 0));
    // Numbers this large would break a drawing that used them as they are; turned and cut to the
    // ranges they still give a picture.
    EXPECT_FALSE(RenderShadowPreview(QStringLiteral("1e308,1e308,$FFFFFFFF,1e308"), 1).isNull());
    EXPECT_EQ(WriteShadowPreset({45, 3, 0xFF000000, 0.3f}), QStringLiteral("45,3,$FF000000,3"));
    // The text holds whole numbers, so fractions are lost: the distance 2.5 is written as 2, and
    // the softness 0.25, which is 2.5 tenths, as 2 too.
    EXPECT_EQ(WriteShadowPreset({360, 2.5f, 0x80FCB700, 0.25f}), QStringLiteral("360,2,$80FCB700,2"));
}
