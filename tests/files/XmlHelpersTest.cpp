// Number and text helpers of the document XML and the keyword tables.
#include "TestSupport.h"
#include "files/XmlHelpers.h"
#include "files/XmlKeywords.h"
#include "platform/Types.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Switches the C library and Qt to German number formats (comma as decimal
// separator) for one test.
class GermanLocale {
public:
    // setlocale with nullptr only asks for the current setting. Its result is copied into a
    // string, since the next call may overwrite the buffer it points to. Both old settings are
    // taken in the initializers, before the body changes anything.
    GermanLocale()
        : oldC_(std::setlocale(LC_ALL, nullptr))
    {
        // setlocale returns null and changes nothing if the system lacks this locale, so a test
        // has to check Ok first. Qt has its own locale data and switches in either case.
        Ok = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    // Runs on an early return from a failed ASSERT as well, so the German formats do not leak into
    // tests that follow in the same process.
    ~GermanLocale()
    {
        std::setlocale(LC_ALL, oldC_.c_str());
        QLocale::setDefault(oldQt_);
    }
    bool Ok = false;

private:
    std::string oldC_;
    // A default constructed QLocale is the default in force at that moment, which is what the
    // destructor has to put back.
    QLocale oldQt_;
};

} // namespace

TEST(XmlHelpers, FloatToXMLWritesSixDigitsAndFourDecimals)
{
    // The value is first rounded to six significant digits and then written with four decimals:
    // 123.456789 becomes 123.457 and then 123.4570, and 1234567 becomes 1234570. A value that
    // rounds to zero loses its minus sign, and what is not a finite number is written as zero.
    const struct {
        float in;
        const char* out;
    } cases[] = {
        {12.5f, "12.5000"},
        {123.456789f, "123.4570"},
        {0.1f, "0.1000"},
        {0, "0.0000"},
        {-1.23456f, "-1.2346"},
        {0.03125f, "0.0313"},     // an exact half rounds away from zero
        {-0.03125f, "-0.0313"},
        {123456.5f, "123457.0000"},
        {99999.95f, "100000.0000"}, // the single is 99999.953125: the carry crosses the point
        {999999.5f, "1000000.0000"},
        {1234567.0f, "1234570.0000"},
        {-0.00004f, "0.0000"},
        {std::numeric_limits<float>::quiet_NaN(), "0.0000"},
        {std::numeric_limits<float>::infinity(), "0.0000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToXML(c.in), QLatin1StringView(c.out)) << c.in;
}

TEST(XmlHelpers, FormatDecimalUsesTheUserLocale)
{
    // The digits are an upper limit and end zeros are dropped, so 2.5 with two digits stays 2.5.
    // The limit itself is kept from 1 to 4: with 0 the value 1.26 gives 1.3, and with 9 the value
    // 1.234567 gives 1.2346.
    const struct {
        int digits;
        float value;
        const char* out;
    } cases[] = {
        {1, 10, "10"},         {4, 0.12345f, "0.1235"}, {2, 2.5f, "2.5"}, {2, 3.0f, "3"},
        {0, 1.26f, "1.3"},     {9, 1.234567f, "1.2346"}, {2, 0, "0"},     {1, -2.25f, "-2.3"},
        {1, -0.01f, "0"},      {2, 100, "100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDecimal(c.digits, c.value), QLatin1StringView(c.out)) << c.digits << " " << c.value;
    EXPECT_EQ(FormatPixels(1, 12.04f), QStringLiteral("12px"));
    // Created only here, so the cases above still run with the usual format; it then holds until
    // the test ends.
    GermanLocale german;
    ASSERT_TRUE(german.Ok) << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(FormatDecimal(4, 0.12345f), QStringLiteral("0,1235"));
    EXPECT_EQ(FormatPixels(2, 2.5f), QStringLiteral("2,5px"));
    EXPECT_EQ(FormatDecimal(1, 10), QStringLiteral("10"));
}

TEST(XmlHelpers, FileNumbersIgnoreTheUserLocale)
{
    GermanLocale german;
    ASSERT_TRUE(german.Ok) << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(FloatToXML(12.5f), QStringLiteral("12.5000"));
    EXPECT_EQ(FloatToXML(-1234.5678f), QStringLiteral("-1234.5700"));
    EXPECT_FLOAT_EQ(XMLToFloat("12.5", 0), 12.5f);
    // The comma is taken as a decimal sign in any locale, so 12,5 and 12.5 read alike.
    EXPECT_FLOAT_EQ(XMLToFloat("12,5", 0), 12.5f);
    // The semicolon separates the list here, which leaves the comma in "1,5" as a decimal sign.
    // The unit behind the first number is passed over.
    EXPECT_EQ(ParseFloatList("12.5px; 1,5"), QList<float>({12.5f, 1.5f}));
    // In German 1.000 can mean one thousand. In a file it is no whole number at all, so the
    // fallback 7 comes back.
    EXPECT_EQ(XMLToInt("1.000", 7), 7);
    EXPECT_TRUE(Near(ParsePoint("point(1.5,2.25)"), QPointF(1.5, 2.25)));
}

TEST(XmlHelpers, AttributeValuesAreReadStrictly)
{
    // The fallback -1 occurs as no valid result here, so it marks a refusal. Blanks are allowed in
    // front but not behind, an exponent needs digits, and comma and point together are refused.
    // 1e39 is well formed but too large for a float.
    const struct {
        const char* in;
        float out;
    } floats[] = {
        {"12.5", 12.5f},   {"  -3", -3},      {"+4.", 4},        {".5", 0.5f},      {"1,25", 1.25f},
        {"1e3", 1000},     {"2.5E-1", 0.25f}, {"12.5 ", -1},     {"", -1},          {"abc", -1},
        {"1.2.3", -1},     {"1e", -1},        {"e5", -1},        {".", -1},         {"1,000.5", -1},
        {"1e39", -1},      {"0x10", -1},      {"nan", -1},       {"12\xC2\xA0", -1},
    };
    for (const auto& c : floats)
        EXPECT_FLOAT_EQ(XMLToFloat(QString::fromUtf8(c.in), -1), c.out) << c.in;

    // Whole numbers may have blanks on both sides, unlike the floats above. 2147483648 is one more
    // than 32 bits with a sign can hold and gives the fallback, not a wrapped value.
    const struct {
        const char* in;
        int32_t out;
    } ints[] = {
        {"42", 42}, {" -7 ", -7}, {"+5", 5}, {"2147483647", 2147483647}, {"2147483648", -1},
        {"1.5", -1}, {"", -1},    {"+-5", -1}, {"12a", -1},
    };
    for (const auto& c : ints)
        EXPECT_EQ(XMLToInt(QString::fromUtf8(c.in), -1), c.out) << c.in;
    // This is 2 to the power of 53 plus 1, the first whole number a double cannot hold. It comes
    // out right only if the text never passes through a floating point type.
    EXPECT_EQ(XMLToInt64("9007199254740993", 0), 9007199254740993LL);
    EXPECT_EQ(XMLToInt64("99999999999999999999", 3), 3);

    for (const char* t : {"true", "T", "yes", "1", "Y"})
        EXPECT_TRUE(XMLToBool(t, false)) << t;
    for (const char* t : {"false", "f", "No", "0"})
        EXPECT_FALSE(XMLToBool(t, true)) << t;
    // An unknown word gives the caller's default. The word lists above pass the opposite default
    // each time, so there it cannot hide a word that was not recognised.
    EXPECT_TRUE(XMLToBool("maybe", true));
    EXPECT_FALSE(XMLToBool("", false));
    EXPECT_STREQ(BoolToXML(true), "true");
    EXPECT_STREQ(BoolToXML(false), "false");
}

TEST(XmlHelpers, XMLEscapeEscapesTheFiveCharacters)
{
    // The text may already hold "&amp;", and its ampersand is escaped once more. The function does
    // not look for earlier escapes, so a text must go through it just once.
    EXPECT_EQ(XMLEscape(QStringLiteral("a<b>&\"c\"'d' &amp;")),
              QStringLiteral("a&lt;b&gt;&amp;&quot;c&quot;&apos;d&apos; &amp;amp;"));
    EXPECT_EQ(XMLEscape(QString()), QString());
}

TEST(XmlHelpers, SplitValueList)
{
    // The first separator met outside brackets serves for the whole list: in "a b,c" it is the
    // blank, so the comma stays in its piece. An empty piece in the middle is kept, one at the end
    // is dropped. An open bracket protects what follows, even if it is never closed.
    const struct {
        const char* in;
        QStringList out;
    } cases[] = {
        {"1, 2, 3", {"1", "2", "3"}},
        {"point(1,2) point(3,4)", {"point(1,2)", "point(3,4)"}},
        {"a b,c", {"a", "b,c"}},
        {"1,2,3,4)", {"1", "2", "3", "4"}},
        {"1;2;3", {"1", "2", "3"}},
        {"1,,2", {"1", "", "2"}},
        {"a\t b\n\tc ", {"a", "b\n", "c"}}, // the tab is in use; pieces keep their end
        {"  1 2", {"1", "2"}},
        {"1,2,", {"1", "2"}},
        {"(a,b)", {"(a,b)"}},
        {"((a,b)", {"((a,b)"}},
        {"", {}},
        {")", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitValueList(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST(XmlHelpers, PointsRectanglesAndNumberLists)
{
    // The word and the closing bracket may be missing, and what stands behind the bracket is
    // ignored. With fewer than two numbers the result is 0,0 and not a half filled point.
    const struct {
        const char* in;
        QPointF out;
    } points[] = {
        {"point(1.5,-2)", {1.5, -2}}, {"POINT(3,4)", {3, 4}}, {"5,6", {5, 6}},          {"point(7,8", {7, 8}},
        {"7", {0, 0}},                {"", {0, 0}},           {"point(1,2)x", {1, 2}},  {"1.5px, 2px", {1.5, 2}},
    };
    for (const auto& c : points)
        EXPECT_TRUE(Near(ParsePoint(c.in), c.out)) << c.in;

    const QList<QPointF> list = ParsePointList("point(1,2);point(3.5,4)");
    ASSERT_EQ(list.size(), 2);
    EXPECT_TRUE(Near(list[1], QPointF(3.5, 4)));

    // The four numbers are left, top, right and bottom, not a width and height. A missing one
    // counts as 0, and any word other than rect gives an empty rectangle.
    EXPECT_TRUE(Near(ParseRectF("rect(1.5,2,30,40.25)"), RectFromLTRB(1.5, 2, 30, 40.25)));
    EXPECT_TRUE(Near(ParseRectF("Rect(1 2 3)"), RectFromLTRB(1, 2, 3, 0)));
    EXPECT_TRUE(Near(ParseRectF("box(1,2,3,4)"), QRectF()));
    // A part that is no whole number becomes 0 while the others keep their values; "1.5" below is
    // not rounded either. QRect counts its right and bottom edges as inside, so right() gives back
    // the very number from the text.
    const QRect r = ParseRect("rect(1,2,30,x)");
    EXPECT_EQ(r.left(), 1);
    EXPECT_EQ(r.top(), 2);
    EXPECT_EQ(r.right(), 30);
    EXPECT_EQ(r.bottom(), 0);
    EXPECT_EQ(ParseRect("rect(1.5,2,3,4)").left(), 0);

    // A piece that cannot be read yields 0 and is not left out, so later numbers keep their
    // positions.
    EXPECT_EQ(ParseFloatList("1 2.5,3"), QList<float>({1, 0})); // blank in use: "2.5,3" is one piece
    EXPECT_EQ(ParseFloatList("1, 2.5, -3"), QList<float>({1, 2.5f, -3}));
}

TEST(XmlHelpers, MakeObjectName)
{
    // Leading digits, a leading "zto" in any case, and characters such as hyphen, dot and umlaut
    // are dropped. What is left needs five characters: "abcd" falls back to the default, while
    // "abcde" is kept.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"my-file_2.svg", "myfile_2svg"},
        {"zto1234.png", "Default"},
        {"2019report", "report"},
        {"ZTOlogo_big", "logo_big"},
        {"abcd", "Default"},
        {"a_bcde", "abcde"}, // the underscore came before two letters
        {"\xC3\xA4rger.svg", "rgersvg"},
        {"", "Default"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeObjectName(QString::fromUtf8(c.in), "Default"), QString::fromUtf8(c.out)) << c.in;
}

TEST(XmlKeywords, LookUpIgnoringCase)
{
    // Unknown and empty words give index 0, so the first entry of a table is also its default, and
    // a caller cannot tell it from a real match.
    EXPECT_EQ(KeywordIndex("Dot", DashNames), 2);
    EXPECT_EQ(KeywordIndex("wavy", DashNames), 0);
    EXPECT_EQ(KeywordIndex("", DashNames), 0);
    EXPECT_EQ(KeywordIndex("ROUNDRECT", EffectShapeNames), 1);
    // These numbers are positions in the table. A keyword inserted further up shifts all behind it
    // and fails here.
    EXPECT_EQ(KeywordIndex("svgdraw", AnimationKindNames), 36);
    EXPECT_EQ(KeywordIndex("cursordblclick", AnimationKindNames), 23);
    EXPECT_EQ(KeywordIndex("spiralin", FrameAlignNames), 8);
    EXPECT_STREQ(KeywordName(CapSizeNames, 1), "small");
    // Both 4 and -1 lead to the name "normal", so a caller with a stray index still gets a word it
    // can write.
    EXPECT_STREQ(KeywordName(CapSizeNames, 4), "normal");
    EXPECT_STREQ(KeywordName(CapSizeNames, -1), "normal");
    // Every table reads back what it writes.
    for (TKeywordTable table : {TKeywordTable(FrameAlignNames), TKeywordTable(BackgroundModeNames),
                                TKeywordTable(BackgroundAudioStartNames), TKeywordTable(BooleanNames),
                                TKeywordTable(DashNames), TKeywordTable(FillTypeNames), TKeywordTable(LineStyleNames),
                                TKeywordTable(LineCapNames), TKeywordTable(CapSizeNames),
                                TKeywordTable(AnimationScopeNames), TKeywordTable(AnimationKindNames),
                                TKeywordTable(InterpolationNames), TKeywordTable(SlidePositionNames),
                                TKeywordTable(SlideTransitionNames), TKeywordTable(TextKindNames),
                                TKeywordTable(VerticalAlignNames), TKeywordTable(StepTypeNames),
                                TKeywordTable(ImageEffectKindNames), TKeywordTable(EffectShapeNames)}) {
        // The name is turned to upper case on its way back, which tests every entry for case as
        // well. A word standing twice in one table would fail too, since both places would find
        // the same index.
        for (int i = 0; i < int(table.size()); ++i)
            EXPECT_EQ(KeywordIndex(QString::fromLatin1(KeywordName(table, i)).toUpper(), table), i) << table[0];
    }
}
