// Numbers written to files never depend on the user's locale; only
// StrToFloatLenient reads in it. These tests run under a German locale
// (comma as decimal separator) in both the C library and Qt, and fail (not
// skip) when that locale cannot be set: the install script generates it.
#include "model/ValueHelpers.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>
#include <cstring>
#include <string>

namespace {

class GermanLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::setlocale(LC_ALL, nullptr);
        OldCLocale = old ? old : "C";
        OldQLocale = QLocale();
        const char* set = std::setlocale(LC_ALL, "de_DE.UTF-8");
        ASSERT_NE(set, nullptr) << "setlocale(LC_ALL, \"de_DE.UTF-8\") failed: the locale is not installed "
                                   "(scripts/install-deps.sh generates it)";
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    }
    void TearDown() override
    {
        std::setlocale(LC_ALL, OldCLocale.c_str());
        QLocale::setDefault(OldQLocale);
    }
    std::string OldCLocale;
    QLocale OldQLocale;
};

TEST_F(GermanLocale, FloatToSvgStrWritesAPoint)
{
    EXPECT_EQ(FloatToSvgStr(2, 1.5f), QStringLiteral("1.5"));
    EXPECT_EQ(FloatToSvgStr(2, 0.125f), QStringLiteral("0.13"));
    EXPECT_EQ(FloatToSvgStr(4, 1234567.f), QStringLiteral("1234567"));
    EXPECT_EQ(FloatToSvgStr(1, -2.26f), QStringLiteral("-2.3"));
}

TEST_F(GermanLocale, PathNumberToStrWritesAPoint)
{
    EXPECT_EQ(PathNumberToStr(0.1f), QStringLiteral("0.100000001490116"));
    EXPECT_EQ(PathNumberToStr(12.5f), QStringLiteral("12.5"));
    EXPECT_EQ(PathNumberToStr(1234567.f), QStringLiteral("1234567"));
    EXPECT_EQ(PathNumberToStr(1e20f), QStringLiteral("1.00000002004088E20"));
}

TEST_F(GermanLocale, PathTextIsWrittenAndReadWithAPoint)
{
    TPathData path;
    path.MoveTo({0.5, 1234.25});
    path.LineTo({-2.75, 3});
    path.ClosePath();
    EXPECT_EQ(PathDataToSvg(path), QStringLiteral("M0.5,1234.25 L-2.75,3 Z "));
    EXPECT_EQ(path.Data(), QStringLiteral("M0.5,1234.25 L-2.75,3 Z "));
    TPathData back;
    ASSERT_TRUE(back.SetData(QStringLiteral("M0.5,1234.25 L-2.75,3 Z")));
    EXPECT_EQ(back.Data(), path.Data());
    EXPECT_DOUBLE_EQ(back.Point(0).Point.x(), 0.5);
}

TEST_F(GermanLocale, ColoursAreUnchanged)
{
    EXPECT_EQ(ColorToHtmlAlpha(0x80FF0000u), QStringLiteral("#80FF0000"));
    EXPECT_EQ(HtmlToColor(QStringLiteral("#123456")), 0xFF123456u);
}

TEST_F(GermanLocale, StrToFloatLenientReadsInTheUsersLocale)
{
    // Both separators become the German comma, and the comma form is read.
    EXPECT_FLOAT_EQ(StrToFloatLenient(QStringLiteral("12,5 px"), -1), 12.5f);
    EXPECT_FLOAT_EQ(StrToFloatLenient(QStringLiteral("12.5px"), -1), 12.5f);
    EXPECT_FLOAT_EQ(StrToFloatLenient(QStringLiteral("-0,25"), -1), -0.25f);
    EXPECT_EQ(StrToFloatLenient(QStringLiteral("1.234,5"), 7), 7.0f);
}

} // namespace
