/*
 * Pins down the exact text, colours and coordinates given by free functions that turn model values
 * into SVG, CSS and HTML text or read such text back. Single numbers are checked first, and the
 * same digits then turn up in the coordinates of whole paths. Most expectations compare strings
 * character by character, so spacing, letter case and trailing blanks are part of the contract.
 * The tests share no state and can run in any order. PathLength needs care, because it changes the
 * path it measures.
 */
#include "model/ValueHelpers.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// --- FloatToSvgStr -------------------------------------------------------------

struct SvgNumberCase {
    // Rows with 6 expect at most four decimals: a third gives "0.3333" and 0.00006 gives "0.0001".
    int Decimals;
    float Value;
    // Serves twice, as the expected result and as the source of the test's name, so a new
    // character here may need a replacement in the name generator.
    const char* Text;
};

// Empty on purpose: it only ties the row type to the parameterised test, and the rows are supplied
// by the instantiation below.
class FloatToSvgStrTable : public ::testing::TestWithParam<SvgNumberCase> {};

TEST_P(FloatToSvgStrTable, Formats)
{
    const SvgNumberCase& c = GetParam();
    EXPECT_EQ(FloatToSvgStr(c.Decimals, c.Value), QString::fromLatin1(c.Text))
        << "decimals " << c.Decimals << " value " << c.Value;
}

INSTANTIATE_TEST_SUITE_P(Formats, FloatToSvgStrTable,
                         ::testing::Values(
                             // The documented examples.
                             SvgNumberCase{2, 1.5f, "1.5"}, SvgNumberCase{2, 10.0f, "10"}, SvgNumberCase{2, 0.0f, "0"},
                             SvgNumberCase{4, 2.00004f, "2"}, SvgNumberCase{2, 3.14159f, "3.14"},
                             SvgNumberCase{2, 100.0f, "100"}, SvgNumberCase{2, 0.126f, "0.13"},
                             SvgNumberCase{1, -2.26f, "-2.3"}, SvgNumberCase{4, 1.23456f, "1.2346"},
                             SvgNumberCase{6, 0.5f, "0.5"},
                             // Halves go away from zero (exact binary halves).
                             SvgNumberCase{2, 0.125f, "0.13"}, SvgNumberCase{2, -0.125f, "-0.13"},
                             SvgNumberCase{1, 0.25f, "0.3"}, SvgNumberCase{1, 2.25f, "2.3"},
                             SvgNumberCase{1, -0.75f, "-0.8"}, SvgNumberCase{2, 2.675f, "2.67"}, // 2.67499995...
                             SvgNumberCase{1, 9.96f, "10"}, SvgNumberCase{1, 99.95f, "99.9"}, // 99.9499969...
                             SvgNumberCase{2, 999.995f, "999.99"}, SvgNumberCase{2, 99.996f, "100"},
                             SvgNumberCase{1, 0.04f, "0"}, SvgNumberCase{1, -0.04f, "0"}, SvgNumberCase{1, -0.0f, "0"},
                             SvgNumberCase{6, 0.00006f, "0.0001"}, SvgNumberCase{6, 0.00005f, "0"}, SvgNumberCase{6, 1.0f / 3, "0.3333"},
                             SvgNumberCase{1, 1e10f, "10000000000"}, SvgNumberCase{2, -1234.5f, "-1234.5"},
                             SvgNumberCase{2, 16777216.0f, "16777216"}),
                         [](const ::testing::TestParamInfo<SvgNumberCase>& info) {
                             // "Case07_1Decimals_Minus2_3": the place in the table, then what is expected.
                             std::string text;
                             // Test names may not hold a minus sign or a point, so both are spelt
                             // out: "-2.3" becomes "Minus2_3".
                             for (const char* c = info.param.Text; *c; ++c)
                                 text += *c == '-' ? std::string("Minus") : *c == '.' ? std::string("_") : std::string(1, *c);
                             // The index keeps names unique where decimals and text agree, as for
                             // 0.126 and 0.125, which both expect "0.13". Padding to two digits
                             // keeps the names in table order up to 99.
                             const std::string index = std::to_string(info.index);
                             return "Case" + std::string(index.size() < 2 ? "0" : "") + index + "_"
                                 + std::to_string(info.param.Decimals) + "Decimals_" + text;
                         });

TEST(FloatToSvgStr, NonFiniteValuesAreZero)
{
    // SVG has no notation for these values, so the text must still be a valid number.
    EXPECT_EQ(FloatToSvgStr(2, std::numeric_limits<float>::quiet_NaN()), QStringLiteral("0"));
    EXPECT_EQ(FloatToSvgStr(2, std::numeric_limits<float>::infinity()), QStringLiteral("0"));
}

TEST(FloatToSvgStr, DecimalsBelowOneGiveWholeNumbers)
{
    // With no decimals there is no point in the text, so the zeros of 100 belong to the number and
    // must survive the removal of trailing zeros.
    EXPECT_EQ(FloatToSvgStr(0, 100.0f), QStringLiteral("100"));
    EXPECT_EQ(FloatToSvgStr(0, 2.5f), QStringLiteral("3"));
    // A negative count acts like zero decimals instead of rounding to tens or thousands.
    EXPECT_EQ(FloatToSvgStr(-3, 10.0f), QStringLiteral("10"));
}

// --- PathNumberToStr -----------------------------------------------------------

TEST(PathNumberToStr, FifteenDigitsOfTheWidenedSingle)
{
    EXPECT_EQ(PathNumberToStr(12.5f), QStringLiteral("12.5"));
    // The single nearest to 0.1 is 0.10000000149011611..., and cutting that to 15 significant
    // digits shows its error instead of hiding it as "0.1".
    EXPECT_EQ(PathNumberToStr(0.1f), QStringLiteral("0.100000001490116"));
    EXPECT_EQ(PathNumberToStr(-0.1f), QStringLiteral("-0.100000001490116"));
    EXPECT_EQ(PathNumberToStr(10.0f), QStringLiteral("10"));
    EXPECT_EQ(PathNumberToStr(100.0f), QStringLiteral("100"));
    EXPECT_EQ(PathNumberToStr(1.0f / 3), QStringLiteral("0.333333343267441"));
    EXPECT_EQ(PathNumberToStr(16777216.0f), QStringLiteral("16777216"));
    // This single is exactly 123456.703125, which needs only 12 digits, so nothing is rounded.
    EXPECT_EQ(PathNumberToStr(123456.7f), QStringLiteral("123456.703125"));
    EXPECT_EQ(PathNumberToStr(0.0001f), QStringLiteral("0")); // the single is just below 0.0001
    // Zeros after the point do not count as significant: the 15 digits start at the first 1, which
    // makes 18 decimals here.
    EXPECT_EQ(PathNumberToStr(0.00011f), QStringLiteral("0.000110000000859145"));
}

TEST(PathNumberToStr, TinyValuesAreZero)
{
    // Magnitudes below 0.0001 collapse to a plain "0" without a sign, so small values never bring
    // an exponent into the path text.
    EXPECT_EQ(PathNumberToStr(0.00001f), QStringLiteral("0"));
    EXPECT_EQ(PathNumberToStr(-0.00009f), QStringLiteral("0"));
    EXPECT_EQ(PathNumberToStr(0.0f), QStringLiteral("0"));
    EXPECT_EQ(PathNumberToStr(-0.0f), QStringLiteral("0"));
    EXPECT_EQ(PathNumberToStr(std::numeric_limits<float>::quiet_NaN()), QStringLiteral("0"));
}

// Rounding halves to even would keep the 2 and end in 062, so the expected 063 tells the two rules
// apart.
TEST(PathNumberToStr, HalvesRoundAwayFromZero)
{
    // 53 * 2^-19 = 0.0001010894775390625 exactly: the 16th digit is a 5.
    EXPECT_EQ(PathNumberToStr(53.0f / 524288.0f), QStringLiteral("0.000101089477539063"));
}

TEST(PathNumberToStr, ExponentOnlyPastFifteenIntegerDigits)
{
    // The single nearest to 1e14 has exactly 15 integer digits and is written in full. Longer
    // numbers switch to a capital E with no plus sign and no padding of the exponent.
    EXPECT_EQ(PathNumberToStr(1e14f), QStringLiteral("100000000376832"));
    EXPECT_EQ(PathNumberToStr(1e20f), QStringLiteral("1.00000002004088E20"));
    EXPECT_EQ(PathNumberToStr(-4e30f), QStringLiteral("-4.00000006018986E30"));
    // 1e15 itself has 16 digits, but the nearest single lies below it and has 15, so it still gets
    // the plain form.
    EXPECT_EQ(PathNumberToStr(1e15f), QStringLiteral("999999986991104"));
    EXPECT_EQ(PathNumberToStr(1e16f), QStringLiteral("1.00000002725642E16"));
}

// --- StrToFloatLenient ---------------------------------------------------------

TEST(StrToFloatLenient, KeepsDigitsMinusAndSeparators)
{
    // Other characters are dropped before reading, and a comma counts as the decimal point. The
    // default of -1 differs from the expected result, so falling back to it would show.
    EXPECT_FLOAT_EQ(StrToFloatLenient(QStringLiteral("12,5 px"), -1), 12.5f);
    EXPECT_FLOAT_EQ(StrToFloatLenient(QStringLiteral("12.5px"), -1), 12.5f);
    EXPECT_FLOAT_EQ(StrToFloatLenient(QStringLiteral(" -3 "), 0), -3.0f);
    EXPECT_FLOAT_EQ(StrToFloatLenient(QStringLiteral("width: 40%"), 0), 40.0f);
    EXPECT_FLOAT_EQ(StrToFloatLenient(QStringLiteral(".5"), 0), 0.5f);
    EXPECT_FLOAT_EQ(StrToFloatLenient(QStringLiteral("1e5"), 0), 15.0f); // the e is dropped
}

TEST(StrToFloatLenient, AnswersTheDefaultWhenNothingReads)
{
    // Filtering leaves both separators in "1.234,5", and with two of them the text is no number;
    // the point is not taken as a thousands mark.
    EXPECT_EQ(StrToFloatLenient(QStringLiteral("1.234,5"), 7), 7.0f);
    EXPECT_EQ(StrToFloatLenient(QString(), 7), 7.0f);
    EXPECT_EQ(StrToFloatLenient(QStringLiteral("px"), 7), 7.0f);
    EXPECT_EQ(StrToFloatLenient(QStringLiteral("-"), 7), 7.0f);
    // The minus survives the filter wherever it stands, so "5-3" stays unreadable instead of
    // turning into 53.
    EXPECT_EQ(StrToFloatLenient(QStringLiteral("5-3"), 7), 7.0f);
    EXPECT_EQ(StrToFloatLenient(QStringLiteral("--5"), 7), 7.0f);
    // A 1 with 60 zeros is far above the largest single, about 3.4e38, and gives the default
    // rather than infinity.
    EXPECT_EQ(StrToFloatLenient(QStringLiteral("1") + QString(60, QLatin1Char('0')), 7), 7.0f);
}

// --- colours -------------------------------------------------------------------

TEST(Colors, MakeAlphaColor)
{
    // The colour's own alpha is replaced, not blended: the top byte FF becomes 80 and the lower
    // three bytes stay.
    EXPECT_EQ(MakeAlphaColor(0xFF123456u, 0x80), 0x80123456u);
    EXPECT_EQ(MakeAlphaColor(0x00ABCDEFu, 0xFF), 0xFFABCDEFu);
}

TEST(Colors, ColorToHtml)
{
    // The flag asks for alpha, written in front of the colour digits. An opaque colour leaves it
    // out even when asked, so FF00FF00 becomes "#00FF00".
    EXPECT_EQ(ColorToHtml(0x80FF0000u, true), QStringLiteral("#80FF0000"));
    EXPECT_EQ(ColorToHtml(0x80FF0000u, false), QStringLiteral("#FF0000"));
    EXPECT_EQ(ColorToHtml(0xFF00FF00u, true), QStringLiteral("#00FF00"));
    // Digits come out in upper case and padded, so a zero alpha still fills its two places.
    EXPECT_EQ(ColorToHtml(0x000a0b0cu, true), QStringLiteral("#000A0B0C"));
    EXPECT_EQ(ColorToHtmlAlpha(0x7F1E83FFu), QStringLiteral("#7F1E83FF"));
    EXPECT_EQ(ColorToHtmlAlpha(0xFF1E83FFu), QStringLiteral("#1E83FF"));
}

TEST(Colors, ColorToCssHex)
{
    // CSS wants alpha last, so 80FF0000 becomes "#FF000080". Feeding this form to HtmlToColor
    // would mix up the channels, as that reads alpha first.
    EXPECT_EQ(ColorToCssHex(0x80FF0000u), QStringLiteral("#FF000080"));
    EXPECT_EQ(ColorToCssHex(0xFFABCDEFu), QStringLiteral("#ABCDEF"));
    EXPECT_EQ(ColorToCssHex(0x00000000u), QStringLiteral("#00000000"));
}

TEST(Colors, HtmlToColor)
{
    // Six digits carry no alpha and are read as opaque; eight digits bring their own.
    EXPECT_EQ(HtmlToColor(QStringLiteral("#123456")), 0xFF123456u);
    EXPECT_EQ(HtmlToColor(QStringLiteral("#80FF8000")), 0x80FF8000u);
    EXPECT_EQ(HtmlToColor(QStringLiteral("#80ff8000")), 0x80FF8000u);
    // Three digits are not doubled as in CSS. The result equals FF followed by FFF read as one
    // number, 0x000FFFFF, so its alpha is 0.
    EXPECT_EQ(HtmlToColor(QStringLiteral("#FFF")), 0x000FFFFFu);
    EXPECT_EQ(HtmlToColor(QString()), 0u);
    // Colour names and the rgb() form are not understood. Their result, 0, is also the value of
    // transparent black, so a caller cannot tell the two apart.
    EXPECT_EQ(HtmlToColor(QStringLiteral("red")), 0u);
    EXPECT_EQ(HtmlToColor(QStringLiteral("rgb(1,2,3)")), 0u);
    EXPECT_EQ(HtmlToColor(QStringLiteral("#12345G")), 0u);
    EXPECT_EQ(HtmlToColor(QStringLiteral("#1234567890")), 0u); // more than 32 bits
    EXPECT_EQ(HtmlToColor(QStringLiteral("255")), 255u);     // decimal digits as they stand
    EXPECT_EQ(HtmlToColor(QStringLiteral("$FF00FF00")), 0xFF00FF00u);
    EXPECT_EQ(HtmlToColor(QStringLiteral("4294967295")), 0u); // beyond the signed range
    // A negative number is accepted and wraps to its 32-bit pattern, while the same bits written
    // as 4294967295 are refused.
    EXPECT_EQ(HtmlToColor(QStringLiteral("-1")), 0xFFFFFFFFu);
}

TEST(Colors, RoundTripThroughTheDocumentForm)
{
    // Covers both written lengths: opaque colours lose their alpha digits and must get FF back on
    // reading, the others keep all eight.
    for (TAlphaColor c : {0xFF000000u, 0x00000000u, 0x80FF8000u, 0xFF1E83FFu, 0x01020304u})
        EXPECT_EQ(HtmlToColor(ColorToHtmlAlpha(c)), c) << std::hex << c;
}

// --- fonts ---------------------------------------------------------------------

TEST(Fonts, GetCSSFontFamily)
{
    // The lookup ignores case, and the answer carries the stored spelling of the name, not the
    // caller's.
    EXPECT_EQ(GetCSSFontFamily(QStringLiteral("arial")), QStringLiteral("Arial, Helvetica, sans-serif"));
    EXPECT_EQ(GetCSSFontFamily(QStringLiteral("ARIAL BLACK")), QStringLiteral("Arial Black, Gadget, sans-serif"));
    EXPECT_EQ(GetCSSFontFamily(QStringLiteral("Times")), QStringLiteral("Times,Times New Roman, Georgia, serif"));
    EXPECT_EQ(GetCSSFontFamily(QStringLiteral("Wingdings")), QStringLiteral("Wingdings, Tidbits"));
    EXPECT_EQ(GetCSSFontFamily(QStringLiteral("Palatino Linotype")),
              QStringLiteral("Palatino Linotype, Book Antiqua, Palatino,serif"));
    // A family without a stored fallback list comes back as it was given.
    EXPECT_EQ(GetCSSFontFamily(QStringLiteral("DejaVu Sans")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(GetCSSFontFamily(QStringLiteral("Arial ")), QStringLiteral("Arial ")); // no trimming
}

TEST(Fonts, QuoteFontFamilyList)
{
    // Names containing a space get single quotes, and the blank after each comma goes.
    EXPECT_EQ(QuoteFontFamilyList(QStringLiteral("Arial Black, Gadget, sans-serif")),
              QStringLiteral("'Arial Black',Gadget,sans-serif"));
    // A list that opens with a single quote is returned untouched, blank included. A quoted name
    // further on does not have this effect, as the "a, 'b c'" case shows.
    EXPECT_EQ(QuoteFontFamilyList(QStringLiteral("'Arial Black', Gadget")), QStringLiteral("'Arial Black', Gadget"));
    EXPECT_EQ(QuoteFontFamilyList(QStringLiteral("Arial, , Helvetica")), QStringLiteral("Arial,Helvetica"));
    EXPECT_EQ(QuoteFontFamilyList(QStringLiteral("Arial,")), QStringLiteral("Arial,"));
    EXPECT_EQ(QuoteFontFamilyList(QStringLiteral("\"Segoe UI\", x")), QStringLiteral("\"Segoe UI\",x"));
    // A name that itself holds single quotes is wrapped in double ones, so its own quotes do not
    // end it early.
    EXPECT_EQ(QuoteFontFamilyList(QStringLiteral("Font 'A' B")), QStringLiteral("\"Font 'A' B\""));
    EXPECT_EQ(QuoteFontFamilyList(QStringLiteral("a, 'b c'")), QStringLiteral("a,'b c'"));
    EXPECT_EQ(QuoteFontFamilyList(QStringLiteral("  Times New Roman  ")), QStringLiteral("'Times New Roman'"));
    EXPECT_EQ(QuoteFontFamilyList(QString()), QString());
    EXPECT_EQ(QuoteFontFamilyList(QStringLiteral(",,")), QString());
}

TEST(Fonts, FirstFontFamily)
{
    // Single quotes are removed and empty entries skipped, but double quotes and a leading blank
    // stay part of the name.
    EXPECT_EQ(FirstFontFamily(QStringLiteral("'Arial Black', Gadget")), QStringLiteral("Arial Black"));
    EXPECT_EQ(FirstFontFamily(QStringLiteral("Arial, Helvetica")), QStringLiteral("Arial"));
    EXPECT_EQ(FirstFontFamily(QStringLiteral(",,'Segoe UI'")), QStringLiteral("Segoe UI"));
    EXPECT_EQ(FirstFontFamily(QStringLiteral("\"Segoe UI\", x")), QStringLiteral("\"Segoe UI\""));
    EXPECT_EQ(FirstFontFamily(QStringLiteral(" Arial")), QStringLiteral(" Arial"));
    EXPECT_EQ(FirstFontFamily(QString()), QString());
}

// --- geometry ------------------------------------------------------------------

TEST(Geometry, RotatedBounds)
{
    const QRectF r = RectFromLTRB(0, 0, 100, 50);
    EXPECT_EQ(RotatedBounds(r, 0), r);
    // The turn is about the centre (50, 25). Width and height swap, so x runs 25 either side of 50
    // and y runs 50 either side of 25.
    EXPECT_EQ(RotatedBounds(r, 90), RectFromLTRB(25, -25, 75, 75));
    EXPECT_EQ(RotatedBounds(r, -270), RectFromLTRB(25, -25, 75, 75));
    EXPECT_EQ(RotatedBounds(r, 180), r);
    // About 53.03, so the left edge lies near -3.03. The root is irrational, hence the comparison
    // with a tolerance.
    const double h = (100 + 50) / std::sqrt(2.0) / 2; // half the side of the 45-degree bounds
    EXPECT_TRUE(Near(RotatedBounds(r, 45), RectFromLTRB(50 - h, 25 - h, 50 + h, 25 + h), 1e-4));
}

TEST(Geometry, RotatedBoundsAboutPointTurnsClockwiseOnScreen)
{
    // The unit square turned by 90 degrees about the origin lands left of it.
    EXPECT_EQ(RotatedBoundsAboutPoint(RectFromLTRB(0, 0, 10, 10), QPointF(0, 0), 90), RectFromLTRB(-10, 0, 0, 10));
    // With y growing downwards, a negative angle turns the corner (10, 0) up to (0, -10).
    EXPECT_EQ(RotatedBoundsAboutPoint(RectFromLTRB(0, 0, 10, 10), QPointF(0, 0), -90), RectFromLTRB(0, -10, 10, 0));
    EXPECT_EQ(RotatedBoundsAboutPoint(RectFromLTRB(10, 0, 20, 4), QPointF(10, 0), 180), RectFromLTRB(0, -4, 10, 0));
}

TEST(Geometry, GradientDirectionPoints)
{
    // Start and Stop are corners of the unit square, so they can be scaled to a shape of any size.
    struct Row {
        int Angle;
        QPointF Start, Stop;
    };
    // Angles fall into eight steps of 45 degrees, rounded down: 44 acts as 0 and 89 as 45. Others
    // are first brought into 0 to 359, so 725 becomes 5 and acts as 0, while -725 becomes 355 and
    // acts as 315.
    const Row rows[] = {{0, {0, 0}, {1, 0}},     {44, {0, 0}, {1, 0}},    {45, {0, 0}, {1, 1}},
                        {89, {0, 0}, {1, 1}},    {90, {0, 0}, {0, 1}},    {134, {0, 0}, {0, 1}},
                        {135, {1, 0}, {0, 1}},   {179, {1, 0}, {0, 1}},   {180, {1, 0}, {0, 0}},
                        {224, {1, 0}, {0, 0}},   {225, {1, 1}, {0, 0}},   {269, {1, 1}, {0, 0}},
                        {270, {0, 1}, {0, 0}},   {314, {0, 1}, {0, 0}},   {315, {0, 1}, {1, 0}},
                        {359, {0, 1}, {1, 0}},   {360, {0, 0}, {1, 0}},   {-90, {0, 1}, {0, 0}},
                        {-1, {0, 1}, {1, 0}},    {725, {0, 0}, {1, 0}},   {-725, {0, 1}, {1, 0}}};
    for (const Row& r : rows) {
        // Values outside the unit square make an output that was never written stand out.
        QPointF a(-9, -9), b(-9, -9);
        GradientDirectionPoints(r.Angle, a, b);
        EXPECT_EQ(a, r.Start) << r.Angle;
        EXPECT_EQ(b, r.Stop) << r.Angle;
    }
}

TEST(Geometry, PathDataToSvg)
{
    TPathData path;
    path.MoveTo({0, 0});
    path.LineTo({10, 0});
    path.LineTo({10, 5});
    path.ClosePath();
    // Each segment, the closing Z too, is followed by a blank, so the text ends with one.
    EXPECT_EQ(PathDataToSvg(path), QStringLiteral("M0,0 L10,0 L10,5 Z "));
    path.Clear();
    // Coordinates follow the rules of PathNumberToStr: 0.00001 drops to 0, and 0.1 shows the
    // digits of its single.
    path.MoveTo({0.00001, 0.1});
    path.CurveTo({1, 2}, {3, 4}, {5, 6.5});
    EXPECT_EQ(PathDataToSvg(path), QStringLiteral("M0,0.100000001490116 C1,2 3,4 5,6.5 "));
    EXPECT_EQ(PathDataToSvg(TPathData()), QString());
}

TEST(Geometry, PathDataToSvgReadsBack)
{
    TPathData path;
    path.AddRectangle(RectFromLTRB(0, 0, 100, 50), 10, 10);
    path.AddEllipse(RectFromLTRB(10, 10, 30, 20));
    TPathData back;
    ASSERT_TRUE(back.SetData(PathDataToSvg(path)));
    // Must stop the test on a mismatch, since the loop uses one index for both paths.
    ASSERT_EQ(back.Count(), path.Count());
    for (int i = 0; i < path.Count(); ++i) {
        EXPECT_EQ(back.Point(i).Kind, path.Point(i).Kind);
        // The coordinates went through text with single precision, so they return only
        // approximately.
        EXPECT_TRUE(Near(back.Point(i).Point, path.Point(i).Point, 1e-5));
    }
}

TEST(Geometry, PathLength)
{
    TPathData path;
    path.MoveTo({0, 0});
    path.LineTo({10, 0});
    path.LineTo({10, 5});
    path.ClosePath();
    // The closing line counts: 10 + 5 + 11.18, the last being the way from (10, 5) back to the
    // start.
    EXPECT_NEAR(PathLength(path), 15 + std::sqrt(125.0), 1e-12);
    EXPECT_NEAR(PathLength(path), 26.18, 0.01);

    TPathData moves;
    moves.MoveTo({0, 0});
    moves.MoveTo({100, 100});
    // Moving the pen draws nothing, so the distance between the two points is not counted.
    EXPECT_EQ(PathLength(moves), 0.0);
    EXPECT_EQ(PathLength(*std::make_unique<TPathData>()), 0.0);

    // Two figures, the second open.
    TPathData two;
    // The first figure is 5 out and 5 back through Z, the second adds 10; the jump between them
    // adds nothing.
    two.SetData(QStringLiteral("M0,0 L3,4 Z M10,10 L20,10"));
    EXPECT_NEAR(PathLength(two), 5 + 5 + 10, 1e-12);
}

TEST(Geometry, PathLengthFlattensCurvesInPlace)
{
    TPathData circle;
    circle.AddEllipse(RectFromLTRB(0, 0, 100, 100));
    EXPECT_NEAR(PathLength(circle), M_PI * 100, 0.05);
    // After measuring, the path holds no curve points any more. Code that still needs the curves
    // must measure a copy.
    for (const TPathPoint& p : circle.Points())
        EXPECT_NE(p.Kind, TPathPointKind::CurveTo);
    TPathData arc;
    // The end points are 20 apart, twice the radius, so the arc is exactly half a circle, about
    // 31.416 long.
    arc.SetData(QStringLiteral("M0,0 A10,10 0 0 1 20,0"));
    EXPECT_NEAR(PathLength(arc), M_PI * 10, 0.01);
}

} // namespace
