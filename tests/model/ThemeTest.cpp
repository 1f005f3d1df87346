// Document settings and colour schemes.
#include "model/KRVCanvas.h"
#include "model/KRVCanvasColorScheme.h"
#include "model/KRVCanvasConfig.h"

#include "TestObjects.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {
// Pins the starting values of document settings and colour schemes, which fields a reset, Clear or
// Assign leaves alone, how a class name picks one of six stylesets, and the exact CSS text a
// scheme produces. The reset and copy tests first load fields with marker values, then run the
// call, so an untouched field can be told from a rewritten one. The CSS tests compare whole
// strings, so line order, spacing and line breaks are part of the contract; the break is carriage
// return plus line feed, despite the constant's short name.
const QString CR = QStringLiteral("\r\n");

using C = TKRVCanvasColorScheme;

// Builds a whole styleset in one expression. Leaving out the dash means Solid, which is also what
// a new styleset holds, so expectations on fresh schemes can omit it.
TKRVCanvasStyleset Set(TAlphaColor fill, TBrushKind kind, TAlphaColor color, float thickness,
                       TStrokeDash dash = TStrokeDash::Solid)
{
    return TKRVCanvasStyleset{fill, kind, color, thickness, dash};
}

// Stand-ins for object classes that answer a given class name.
class TNamedShape : public TTestShape {
public:
    TNamedShape(TComponent* owner, const QString& name) : TTestShape(owner), name_(name) {}
    // Restyling looks up the set by this string, so two objects of the same C++ type can be given
    // different stylesets.
    QString ClassName() const override { return name_; }

private:
    QString name_;
};
} // namespace

// ------------------------------------------------------------------ config

TEST(Config, CreatedSettingsAreEmptyUntilDefaulted)
{
    // A bare config is not yet usable as document settings: looping is off and JPEG quality is 0
    // here, while a canvas starts with looping on and quality 95.
    TKRVCanvasConfig config;
    EXPECT_TRUE(config.MetaTitle.isEmpty());
    EXPECT_FALSE(config.Loop);
    EXPECT_FALSE(config.MaskViewport);
    EXPECT_EQ(config.JPEGQuality, 0);
    EXPECT_EQ(config.DefaultAudioLevel, 0);
    EXPECT_TRUE(config.HtmlSkinFile.isEmpty());
    // InitConfigDefaults does not write these two fields, so they need sensible values before it
    // runs. A zero scale here would survive it.
    EXPECT_EQ(config.PageScale, 100);
    EXPECT_EQ(config.PDFSlidesPerPage, QPoint(1, 1));
}

TEST(Config, DefaultsOfANewCanvas)
{
    // Nothing but construction happens before the checks, so the canvas must have applied its
    // defaults by itself.
    TKRVCanvas canvas;
    const TKRVCanvasConfig& c = canvas.Config();
    EXPECT_TRUE(c.Language.isEmpty());
    EXPECT_EQ(c.MetaTitle, QStringLiteral("Presentation title"));
    EXPECT_EQ(c.MetaDescription, QStringLiteral("A short description of this file. When you share it on social media "
                                                "sites, this text will describe the link."));
    EXPECT_TRUE(c.MetaURL.isEmpty());
    EXPECT_TRUE(c.MetaImage.isEmpty());
    EXPECT_TRUE(c.MetaPublisher.isEmpty());
    EXPECT_TRUE(c.MetaTwitterName.isEmpty());
    EXPECT_TRUE(c.CustomHeaderTags.isEmpty());
    EXPECT_TRUE(c.PlayerVariables.isEmpty());
    EXPECT_EQ(c.StartWith, TStartFrameType::FirstFrame);
    EXPECT_TRUE(c.Loop);
    EXPECT_TRUE(c.EnableKeys);
    EXPECT_TRUE(c.PushHistory);
    EXPECT_FALSE(c.BackButtonUseHistory);
    EXPECT_TRUE(c.MaskViewport);
    EXPECT_FALSE(c.ExportShadows);
    EXPECT_FALSE(c.AutosizeOnSave);
    // The top byte is alpha, so masking is on by default but its colour is fully transparent.
    EXPECT_EQ(c.MaskViewportColor, 0x00000000u);
    EXPECT_EQ(c.DefaultAudioLevel, 100);
    EXPECT_FLOAT_EQ(c.DefaultGotoTime, 1.0f);
    EXPECT_FLOAT_EQ(c.DefaultStayTime, 4.0f);
    EXPECT_FLOAT_EQ(c.AutoPlayAfter, 0);
    EXPECT_FLOAT_EQ(c.MaxImageSize, 2.0f);
    EXPECT_EQ(c.JPEGQuality, 95);
    EXPECT_EQ(c.PageScale, 100);
    EXPECT_EQ(c.PDFSlidesPerPage, QPoint(1, 1));
    EXPECT_EQ(c.LastOutputFormat, 0);
    EXPECT_EQ(c.HtmlSkinFile, QStringLiteral("default.xml"));
    EXPECT_TRUE(c.HtmlOutputFile.isEmpty());
    EXPECT_TRUE(c.PDFOutputFile.isEmpty());
    EXPECT_TRUE(c.ImagesOutputFile.isEmpty());
    EXPECT_TRUE(c.GIFOutputFile.isEmpty());
    EXPECT_TRUE(c.VellumoOutputFile.isEmpty());
}

TEST(Config, InitDefaultsResetsAllButLanguagePageScaleAndSlidesPerPage)
{
    TKRVCanvas canvas;
    // The reference is taken once and read again after the reset, so InitConfigDefaults has to
    // change the config in place. Replacing the object would leave this reference dangling.
    TKRVCanvasConfig& c = canvas.Config();
    // The first three values must survive the reset. Each later one differs from its default, for
    // example quality 10 against 95, so a field that the reset skips makes the test fail.
    c.Language = QStringLiteral("de");
    c.PageScale = 50;
    c.PDFSlidesPerPage = QPoint(3, 2);
    c.MetaTitle = QStringLiteral("Mine");
    c.MetaURL = QStringLiteral("https://example.invalid/");
    c.CustomHeaderTags << QStringLiteral("<meta>");
    c.PlayerVariables << QStringLiteral("a=1");
    c.StartWith = TStartFrameType::AllObjects;
    c.Loop = false;
    c.BackButtonUseHistory = true;
    c.MaskViewportColor = 0xFF102030;
    c.DefaultStayTime = 9;
    c.JPEGQuality = 10;
    c.LastOutputFormat = 3;
    c.HtmlSkinFile = QStringLiteral("dark.xml");
    c.GIFOutputFile = QStringLiteral("a.gif");
    canvas.InitConfigDefaults();
    EXPECT_EQ(c.Language, QStringLiteral("de"));
    EXPECT_EQ(c.PageScale, 50);
    EXPECT_EQ(c.PDFSlidesPerPage, QPoint(3, 2));
    EXPECT_EQ(c.MetaTitle, QStringLiteral("Presentation title"));
    EXPECT_TRUE(c.MetaURL.isEmpty());
    EXPECT_TRUE(c.CustomHeaderTags.isEmpty());
    EXPECT_TRUE(c.PlayerVariables.isEmpty());
    EXPECT_EQ(c.StartWith, TStartFrameType::FirstFrame);
    EXPECT_TRUE(c.Loop);
    EXPECT_FALSE(c.BackButtonUseHistory);
    EXPECT_EQ(c.MaskViewportColor, 0u);
    EXPECT_FLOAT_EQ(c.DefaultStayTime, 4.0f);
    EXPECT_EQ(c.JPEGQuality, 95);
    EXPECT_EQ(c.LastOutputFormat, 0);
    EXPECT_EQ(c.HtmlSkinFile, QStringLiteral("default.xml"));
    EXPECT_TRUE(c.GIFOutputFile.isEmpty());
}

TEST(Config, ClearKeepsLanguageAndPageSettingsAndResetsTheTheme)
{
    TKRVCanvas canvas;
    canvas.Config().Language = QStringLiteral("fr");
    canvas.Config().PDFSlidesPerPage = QPoint(2, 2);
    // The default is false, so finding false after Clear shows that Clear also restores settings,
    // not just the theme.
    canvas.Config().ExportShadows = true;
    TKRVCanvasColorScheme& s = canvas.ColorScheme();
    s.Name = QStringLiteral("Ocean");
    s.BackgroundCustomColors = {0xFF010203};
    s.BodyFont = QStringLiteral("Arial");
    s.HeadingColor = 0xFF445566;
    s.Stylesets[C::ssLine].Thickness = 9;
    // Only the text set's brush kind is written by a theme reset, so this colour is expected to
    // outlive Clear, while the line thickness of 9 goes back to 2.
    s.Stylesets[C::ssText].Color = 0xFF778899;
    canvas.Clear();
    EXPECT_EQ(canvas.Config().Language, QStringLiteral("fr"));
    EXPECT_EQ(canvas.Config().PDFSlidesPerPage, QPoint(2, 2));
    EXPECT_FALSE(canvas.Config().ExportShadows);
    EXPECT_TRUE(s.BodyFont.isEmpty());
    EXPECT_EQ(s.HeadingColor, -1);
    EXPECT_FLOAT_EQ(s.Stylesets[C::ssLine].Thickness, 2.0f);
    // The reset theme keeps what its table does not name.
    EXPECT_EQ(s.Stylesets[C::ssText].Color, 0xFF778899u);
    EXPECT_EQ(s.Name, QStringLiteral("Ocean"));
    EXPECT_EQ(s.BackgroundCustomColors, std::vector<TAlphaColor>{0xFF010203});
    // With the body font and heading colour gone there is nothing left to write. The surviving
    // name, custom colours and text styleset do not count as CSS input.
    EXPECT_EQ(s.AddOnCSS(), QString());
}

// ----------------------------------------------------------- colour scheme

TEST(Theme, NewStylesetAndSchemeHoldTheNotSetValues)
{
    const TKRVCanvasStyleset set;
    // Not set here means opaque white fill, no brush, transparent colour and zero thickness. A new
    // scheme holds this in all six sets; the default theme appears only after ResetColorScheme.
    EXPECT_EQ(set, Set(0xFFFFFFFF, TBrushKind::None, 0x00000000, 0, TStrokeDash::Solid));
    const TKRVCanvasColorScheme s;
    for (const TKRVCanvasStyleset& each : s.Stylesets)
        EXPECT_EQ(each, set);
    EXPECT_TRUE(s.Name.isEmpty());
    EXPECT_EQ(s.BackgroundColor, 0xFFFFFFFFu);
    EXPECT_TRUE(s.BodyFont.isEmpty());
    EXPECT_TRUE(s.HeadingFont.isEmpty());
    // Sizes and weights use -1 for not set because 0 is a real value: a size of 0 is written as
    // 0px and a weight of 0 as normal.
    EXPECT_EQ(s.BodySize, -1);
    EXPECT_EQ(s.HeadingSize, -1);
    // The colour fields must be signed and wider than 32 bits. In 32 bits, opaque white 0xFFFFFFFF
    // would have the same bit pattern as -1 and could not be told from not set.
    EXPECT_EQ(s.BodyColor, -1);
    EXPECT_EQ(s.HeadingColor, -1);
    EXPECT_EQ(s.BodyWeight, -1);
    EXPECT_EQ(s.HeadingWeight, -1);
    EXPECT_FALSE(s.BodyUppercase);
    EXPECT_FALSE(s.HeadingUppercase);
    EXPECT_TRUE(s.BackgroundCustomColors.empty());
}

TEST(Theme, ResetGivesTheDefaultThemeOnANewScheme)
{
    TKRVCanvasColorScheme s;
    ResetColorScheme(s);
    EXPECT_EQ(s.Stylesets[C::ssDefault], Set(0xFFFFFFFF, TBrushKind::Solid, 0xFF000000, 1));
    EXPECT_EQ(s.Stylesets[C::ssLine], Set(0xFFFFFFFF, TBrushKind::Solid, 0xFF1E83FF, 2));
    // Text and picture sets look untouched on a new scheme because the reset writes only their
    // brush kind, and None is already there.
    EXPECT_EQ(s.Stylesets[C::ssText], Set(0xFFFFFFFF, TBrushKind::None, 0x00000000, 0));
    EXPECT_EQ(s.Stylesets[C::ssPicture], Set(0xFFFFFFFF, TBrushKind::None, 0x00000000, 0));
    EXPECT_EQ(s.Stylesets[C::ssCallout], Set(0xFFFFFFFF, TBrushKind::Solid, 0xFF000000, 1));
    // The fill is black with alpha 0x80, about half opaque.
    EXPECT_EQ(s.Stylesets[C::ssSpotlight], Set(0x80000000, TBrushKind::None, 0xFFFF0000, 1));
    // A new canvas and a reset new scheme must agree set by set, so a change to the default theme
    // has to show up in both.
    TKRVCanvas canvas;
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(canvas.ColorScheme().Stylesets[i], s.Stylesets[i]) << "set " << i;
}

TEST(Theme, ResetKeepsTheFieldsItsTableDoesNotName)
{
    TKRVCanvasColorScheme s;
    // Every member gets a value that is neither its starting value nor one from the default theme,
    // so whatever is still there after the reset was not written by it.
    for (TKRVCanvasStyleset& set : s.Stylesets)
        set = Set(0xFF0000AA, TBrushKind::Gradient, 0xFF0000BB, 5, TStrokeDash::Dot);
    s.Name = QStringLiteral("Dusk");
    s.BackgroundCustomColors = {1, 2, 3};
    s.BackgroundColor = 0xFF000000;
    s.BodyFont = s.HeadingFont = QStringLiteral("Arial");
    s.BodySize = s.HeadingSize = 12;
    s.BodyColor = s.HeadingColor = 0xFF101010;
    s.BodyWeight = s.HeadingWeight = 1;
    s.BodyUppercase = s.HeadingUppercase = true;
    ResetColorScheme(s);
    // Fill, kind, colour and thickness are all replaced for this set. The dash stays Dot here and
    // in the other five sets, so the reset never restores a dash pattern.
    EXPECT_EQ(s.Stylesets[C::ssDefault], Set(0xFFFFFFFF, TBrushKind::Solid, 0xFF000000, 1, TStrokeDash::Dot));
    // The line set keeps its old fill: 0xFF0000AA stays, while the stroke becomes 0xFF1E83FF with
    // thickness 2.
    EXPECT_EQ(s.Stylesets[C::ssLine], Set(0xFF0000AA, TBrushKind::Solid, 0xFF1E83FF, 2, TStrokeDash::Dot));
    // Only the kind changes, from Gradient to None. Colour and thickness keep their old values but
    // belong to a brush that is switched off.
    EXPECT_EQ(s.Stylesets[C::ssText], Set(0xFF0000AA, TBrushKind::None, 0xFF0000BB, 5, TStrokeDash::Dot));
    EXPECT_EQ(s.Stylesets[C::ssPicture], Set(0xFF0000AA, TBrushKind::None, 0xFF0000BB, 5, TStrokeDash::Dot));
    EXPECT_EQ(s.Stylesets[C::ssCallout], Set(0xFFFFFFFF, TBrushKind::Solid, 0xFF000000, 1, TStrokeDash::Dot));
    EXPECT_EQ(s.Stylesets[C::ssSpotlight], Set(0x80000000, TBrushKind::None, 0xFFFF0000, 1, TStrokeDash::Dot));
    EXPECT_EQ(s.Name, QStringLiteral("Dusk"));
    EXPECT_EQ(s.BackgroundCustomColors, (std::vector<TAlphaColor>{1, 2, 3}));
    // Outside the stylesets the reset goes back to the not-set values, with the name and the
    // custom colours as the two exceptions.
    EXPECT_EQ(s.BackgroundColor, 0xFFFFFFFFu);
    EXPECT_TRUE(s.BodyFont.isEmpty() && s.HeadingFont.isEmpty());
    EXPECT_EQ(s.BodySize, -1);
    EXPECT_EQ(s.HeadingSize, -1);
    EXPECT_EQ(s.BodyColor, -1);
    EXPECT_EQ(s.HeadingColor, -1);
    EXPECT_EQ(s.BodyWeight, -1);
    EXPECT_EQ(s.HeadingWeight, -1);
    EXPECT_FALSE(s.BodyUppercase || s.HeadingUppercase);
}

TEST(Theme, AssignCopiesAllButNameAndCustomColours)
{
    TKRVCanvasColorScheme src;
    // The index is worked into each set, so a copy that mixes up sets is caught: set 3 gets fill
    // 0xFF000003, colour 0xFF100003 and thickness 3.5.
    for (size_t i = 0; i < 6; ++i)
        src.Stylesets[i] = Set(0xFF000000 + TAlphaColor(i), TBrushKind::Solid, 0xFF100000 + TAlphaColor(i),
                               float(i) + 0.5f, TStrokeDash::DashDot);
    src.Name = QStringLiteral("Source");
    src.BackgroundCustomColors = {7};
    src.BackgroundColor = 0xFF223344;
    src.BodyFont = QStringLiteral("Arial");
    src.HeadingFont = QStringLiteral("Georgia");
    src.BodySize = 14;
    src.HeadingSize = 30;
    src.BodyColor = 0xFF111111;
    src.HeadingColor = 0xFF222222;
    // 0 and 1 both differ from the not-set -1 and from each other, so a lost copy and a swap of
    // body and heading both show.
    src.BodyWeight = 0;
    src.HeadingWeight = 1;
    src.BodyUppercase = true;
    src.HeadingUppercase = true;

    TKRVCanvasColorScheme dst;
    dst.Name = QStringLiteral("Target");
    // The target starts with its own custom colours and name, so the test notices if Assign
    // overwrites them and also if it clears them.
    dst.BackgroundCustomColors = {8, 9};
    dst.Assign(src);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(dst.Stylesets[i], src.Stylesets[i]) << "set " << i;
    EXPECT_EQ(dst.BackgroundColor, src.BackgroundColor);
    EXPECT_EQ(dst.BodyFont, src.BodyFont);
    EXPECT_EQ(dst.HeadingFont, src.HeadingFont);
    EXPECT_EQ(dst.BodySize, 14);
    EXPECT_EQ(dst.HeadingSize, 30);
    EXPECT_EQ(dst.BodyColor, 0xFF111111);
    EXPECT_EQ(dst.HeadingColor, 0xFF222222);
    EXPECT_EQ(dst.BodyWeight, 0);
    EXPECT_EQ(dst.HeadingWeight, 1);
    EXPECT_TRUE(dst.BodyUppercase);
    EXPECT_TRUE(dst.HeadingUppercase);
    EXPECT_EQ(dst.Name, QStringLiteral("Target"));
    EXPECT_EQ(dst.BackgroundCustomColors, (std::vector<TAlphaColor>{8, 9}));
    // The texts match although the names differ, since the CSS is built from the font, size,
    // weight, colour and uppercase fields that Assign copies.
    EXPECT_EQ(dst.AddOnCSS(), src.AddOnCSS());
}

struct StylesetCase {
    const char* className;
    // Index into Stylesets. 0 is the fallback for a name without an entry of its own.
    int set;
};

class StylesetByClass : public ::testing::TestWithParam<StylesetCase> {};

TEST_P(StylesetByClass, ComparesTheExactClassName)
{
    TKRVCanvasColorScheme s;
    // Thickness equals the index, so a set reached by name can be identified by value: 4.0 means
    // set 4.
    for (size_t i = 0; i < 6; ++i)
        s.Stylesets[i].Thickness = float(i);
    const QString name = QLatin1String(GetParam().className);
    EXPECT_EQ(TKRVCanvasColorScheme::StylesetIndexFor(name), GetParam().set);
    // Comparing addresses shows that the lookup returns the scheme's own element, so a change made
    // through the result reaches the scheme. A returned copy would break that.
    EXPECT_EQ(&s.GetStyleset(name), &s.Stylesets[size_t(GetParam().set)]);
    const TKRVCanvasColorScheme& cs = s;
    EXPECT_FLOAT_EQ(cs.GetStyleset(name).Thickness, float(GetParam().set));
}

// Two image classes share set 3. The lower-case name falls back to 0 because the comparison is
// case-sensitive, and the empty name does so too.
INSTANTIATE_TEST_SUITE_P(Theme, StylesetByClass,
                         ::testing::Values(StylesetCase{"TKRVLine", 1}, StylesetCase{"TKRVText", 2},
                                           StylesetCase{"TKRVImage", 3}, StylesetCase{"TKRVSvgImage", 3},
                                           StylesetCase{"TKRVCalloutShape", 4}, StylesetCase{"TKRVSpotlight", 5},
                                           // Descendants and every other class: the default set.
                                           StylesetCase{"TKRVStepCallout", 0}, StylesetCase{"TKRVCursor", 0},
                                           StylesetCase{"TKRVMarkerLine", 0}, StylesetCase{"TKRVCurvedText", 0},
                                           StylesetCase{"TKRVShape", 0}, StylesetCase{"TKRVMarker", 0},
                                           StylesetCase{"TKRVTable", 0}, StylesetCase{"TKRVGroup", 0},
                                           StylesetCase{"TKRVFrame", 0}, StylesetCase{"tkrvline", 0},
                                           StylesetCase{"", 0}),
                         [](const ::testing::TestParamInfo<StylesetCase>& info) {
                             // Names differ in case only for "tkrvline".
                             const std::string name = info.param.className;
                             // GoogleTest does not accept an empty parameter name, so the case
                             // with the empty class name needs a substitute.
                             return name.empty() ? std::string("NoName")
                                                 : name == "tkrvline" ? std::string("LowerCaseTKRVLine") : name;
                         });

TEST(Theme, RestylingUsesTheObjectsOwnClassNotItsAncestor)
{
    // A step callout derives from the callout shape but takes the default
    // set; the callout shape takes the callout set.
    TKRVCanvas canvas;
    auto* callout = new TNamedShape(&canvas, QStringLiteral("TKRVCalloutShape"));
    auto* step = new TNamedShape(&canvas, QStringLiteral("TKRVStepCallout"));
    // The stroke colour is flagged as default before restyling, as the test expects the theme to
    // replace it.
    for (TKRVObject* o : {static_cast<TKRVObject*>(callout), static_cast<TKRVObject*>(step)})
        o->SetStrokeColorDefault(true);
    TKRVCanvasColorScheme s;
    ResetColorScheme(s);
    // After a reset the default and callout sets both have the colour 0xFF000000, so without
    // distinct values the checks could not tell which set was used.
    s.Stylesets[C::ssDefault].Color = 0xFF000001;
    s.Stylesets[C::ssCallout].Color = 0xFF000004;
    // The scheme is passed in and is not the canvas's own, so the colours found on the shapes must
    // come from the argument.
    canvas.DoStylesChanged(s);
    EXPECT_EQ(callout->Stroke().Color(), 0xFF000004u);
    EXPECT_EQ(step->Stroke().Color(), 0xFF000001u);
}

// ------------------------------------------------------------------ AddOnCSS

TEST(Theme, AddOnCSSIsEmptyWhenNothingIsSet)
{
    TKRVCanvasColorScheme s;
    EXPECT_EQ(s.AddOnCSS(), QString());
    // Any of these negative values counts as not set, not just -1: neither -5 as a size nor -2 as
    // a weight starts a block.
    s.BodySize = -5;
    s.HeadingWeight = -2;
    // The background colour and the stylesets have no part in this CSS, so changing them must not
    // produce text.
    s.BackgroundColor = 0xFF000000;
    s.Stylesets[0].Thickness = 3;
    EXPECT_EQ(s.AddOnCSS(), QString());
}

TEST(Theme, AddOnCSSWritesEveryBodyAndHeadingLineInOrder)
{
    TKRVCanvasColorScheme s;
    // The list is split at the comma and trimmed. A name containing a space gets single quotes and
    // Arial stays bare, giving 'Segoe UI',Arial.
    s.BodyFont = QStringLiteral("Segoe UI, Arial");
    s.BodySize = 16;
    s.BodyWeight = 1;
    s.BodyColor = 0xFF112233;
    s.BodyUppercase = true;
    s.HeadingFont = QStringLiteral("Georgia");
    s.HeadingSize = 32;
    s.HeadingWeight = 0;
    // The alpha byte 0x80 is dropped, so the text has #AABBCC.
    s.HeadingColor = 0x80AABBCC;
    s.HeadingUppercase = true;
    // The text starts with a line break and ends right after the last brace, without one.
    EXPECT_EQ(s.AddOnCSS(), CR + "body {" + CR                    //
                                + "  font-family: 'Segoe UI',Arial;" + CR //
                                + "  font-size: 16px;" + CR               //
                                + "  font-weight: bold;" + CR             //
                                + "  color: #112233;" + CR                //
                                + "  text-transform: uppercase;" + CR     //
                                + "}" + CR + "h1,h2,h3 {" + CR            //
                                + "  font-family: Georgia;" + CR          //
                                + "  font-size: 32px;" + CR               //
                                + "  font-weight: normal;" + CR           //
                                + "  color: #AABBCC;" + CR                //
                                + "  text-transform: uppercase;" + CR     //
                                + "}");
}

TEST(Theme, AddOnCSSBodyColourAloneGivesBlackHeadings)
{
    TKRVCanvasColorScheme s;
    // A body colour with no heading colour makes the heading block state #000000. Without that
    // line, headings would inherit the body's colour through normal CSS inheritance.
    s.BodyColor = 0xFF112233;
    EXPECT_EQ(s.AddOnCSS(), CR + "body {" + CR + "  color: #112233;" + CR + "}" + CR + "h1,h2,h3 {" + CR
                                + "  color: #000000;" + CR + "}");
}

TEST(Theme, AddOnCSSBodyFontAloneGivesAnEmptyHeadingBlock)
{
    TKRVCanvasColorScheme s;
    // Any body setting brings the heading block along, even with nothing to put in it. The reverse
    // does not hold: a heading setting alone writes no body block.
    s.BodyFont = QStringLiteral("Segoe UI, Arial");
    EXPECT_EQ(s.AddOnCSS(),
              CR + "body {" + CR + "  font-family: 'Segoe UI',Arial;" + CR + "}" + CR + "h1,h2,h3 {" + CR + "}");
}

TEST(Theme, AddOnCSSWritesOnlyOneBoldWeight)
{
    TKRVCanvasColorScheme s;
    // Only the value 1 means bold. 700, the usual CSS number for bold, comes out as normal, so
    // this field is a flag and not a CSS weight.
    s.BodyWeight = 700;
    EXPECT_EQ(s.AddOnCSS(), CR + "body {" + CR + "  font-weight: normal;" + CR + "}" + CR + "h1,h2,h3 {" + CR + "}");
    s.BodyWeight = 0;
    EXPECT_EQ(s.AddOnCSS(), CR + "body {" + CR + "  font-weight: normal;" + CR + "}" + CR + "h1,h2,h3 {" + CR + "}");
    s.BodyWeight = 1;
    EXPECT_EQ(s.AddOnCSS(), CR + "body {" + CR + "  font-weight: bold;" + CR + "}" + CR + "h1,h2,h3 {" + CR + "}");
}

TEST(Theme, AddOnCSSHeadingAloneWritesNoBodyBlock)
{
    TKRVCanvasColorScheme s;
    s.HeadingSize = 0;
    EXPECT_EQ(s.AddOnCSS(), CR + "h1,h2,h3 {" + CR + "  font-size: 0px;" + CR + "}");
    // The same scheme is reused, so the size goes back to -1 first; otherwise its 0px line would
    // appear in the next text too.
    s.HeadingSize = -1;
    s.HeadingUppercase = true;
    EXPECT_EQ(s.AddOnCSS(), CR + "h1,h2,h3 {" + CR + "  text-transform: uppercase;" + CR + "}");
    s.HeadingUppercase = false;
    s.BodyUppercase = true;
    EXPECT_EQ(s.AddOnCSS(),
              CR + "body {" + CR + "  text-transform: uppercase;" + CR + "}" + CR + "h1,h2,h3 {" + CR + "}");
}

TEST(Theme, AddOnCSSUsesOnlyTheLowColourBits)
{
    TKRVCanvasColorScheme s;
    // The value needs 33 bits. Its low 24 are 0x0000FF, which gives #0000FF, and the 0x123 above
    // them is ignored.
    s.HeadingColor = 0x1230000FF; // bits above the colour are not part of it
    EXPECT_EQ(s.AddOnCSS(), CR + "h1,h2,h3 {" + CR + "  color: #0000FF;" + CR + "}");
}

// Ruling of issue 3: font names from documents lose the characters that could
// end the declaration, the rule or the style element of an exported SVG.
TEST(Theme, AddOnCSSDropsCharactersThatCouldLeaveTheDeclaration)
{
    TKRVCanvasColorScheme s;
    // Semicolon, braces, angle brackets, double quotes and backslashes go, while the slash, space
    // and comma stay. What remains of the first name is Evil /stylescriptx, quoted because of its
    // space.
    s.BodyFont = QStringLiteral("Ev;il} </style><script>\"x\\\", Arial");
    // Control characters are dropped as well, including 0x7F and the range that 0x85 and 0x9F
    // belong to, leaving ABC. The letter Ü is kept. In a single literal, \x9FC would be read as
    // one escape, so the pieces must stay separate.
    s.HeadingFont = QString(QStringLiteral("A\tB\x01")) + QChar(0x7F) + QChar(0x85) + QChar(0x9F)
                    + QStringLiteral("C{}, Über Sans");
    EXPECT_EQ(s.AddOnCSS(), CR + "body {" + CR + "  font-family: 'Evil /stylescriptx',Arial;" + CR + "}" + CR
                                + "h1,h2,h3 {" + CR + "  font-family: ABC,'Über Sans';" + CR + "}");
}

TEST(Theme, AddOnCSSLeavesOutAFontLineWithNothingLeft)
{
    TKRVCanvasColorScheme s;
    // Whether the block appears depends on the raw name, which is not empty here. Whether the font
    // line appears depends on what is left after filtering, which is nothing.
    s.BodyFont = QStringLiteral(";{}<>\"\\");
    // The block is there (a font was set) but has no font line.
    EXPECT_EQ(s.AddOnCSS(), CR + "body {" + CR + "}" + CR + "h1,h2,h3 {" + CR + "}");
}
