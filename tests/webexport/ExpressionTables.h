#pragma once
// Table-driven checks of expressions, run through TktEvaluator with a fixed
// clock (15.03.2023 12:34:56). Every table test runs once in the C locale and
// once under de_DE.UTF-8 (whose decimal separator is ","), and fails when
// that locale cannot be set.
#include "TestSupport.h"
#include "webexport/ExpressionErrors.h"
#include "webexport/KtEvaluator.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>
#include <locale>
#include <string>
#include <vector>

inline QDateTime FixedClockTime() { return QDateTime(QDate(2023, 3, 15), QTime(12, 34, 56)); }

inline void UseFixedClock(TktEvaluator& evaluator)
{
    evaluator.SetClock([] { return FixedClockTime(); });
}

// An expression, the type the evaluator reports and its text.
struct TValueCase {
    const char* expression;
    TExprType type;
    const char* text;
};

enum class TRead { Parse, String, Float, Integer, Boolean, DateTime };

// An expression and the message of the error raised when it is parsed
// (Evaluate answers false, LastError) or when it is read.
struct TErrorCase {
    const char* expression;
    TRead read;
    const char* message;
};

// An expression read as a number: Float, Integer, Boolean (1 or 0) or
// DateTime, compared exactly.
struct TNumberCase {
    const char* expression;
    TRead read;
    double value;
};

inline std::string ErrorOf(const TktEvaluator& evaluator, TRead read)
{
    try {
        switch (read) {
        case TRead::String: (void)evaluator.AsString(); break;
        case TRead::Float: (void)evaluator.AsFloat(); break;
        case TRead::Integer: (void)evaluator.AsInteger(); break;
        case TRead::Boolean: (void)evaluator.AsBoolean(); break;
        case TRead::DateTime: (void)evaluator.AsDateTime(); break;
        case TRead::Parse: break;
        }
    } catch (const EEvaluatorError& error) {
        return error.Message().toStdString();
    }
    return "(no error)";
}

inline void ExpectValues(const std::vector<TValueCase>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        TktEvaluator evaluator;
        UseFixedClock(evaluator);
        ASSERT_TRUE(evaluator.Evaluate(QString::fromUtf8(c.expression))) << evaluator.LastError().toStdString();
        try {
            EXPECT_EQ(ExprTypeName(evaluator.ExprType()), ExprTypeName(c.type));
            EXPECT_EQ(evaluator.AsString().toStdString(), c.text);
        } catch (const EEvaluatorError& error) {
            ADD_FAILURE() << "raised " << error.what();
        }
    }
}

inline void ExpectErrors(const std::vector<TErrorCase>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        TktEvaluator evaluator;
        UseFixedClock(evaluator);
        const bool parsed = evaluator.Evaluate(QString::fromUtf8(c.expression));
        if (c.read == TRead::Parse) {
            EXPECT_FALSE(parsed);
            EXPECT_EQ(evaluator.LastError().toStdString(), c.message);
        } else {
            ASSERT_TRUE(parsed) << evaluator.LastError().toStdString();
            EXPECT_EQ(ErrorOf(evaluator, c.read), c.message);
        }
    }
}

inline void ExpectNumbers(const std::vector<TNumberCase>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        TktEvaluator evaluator;
        UseFixedClock(evaluator);
        ASSERT_TRUE(evaluator.Evaluate(QString::fromUtf8(c.expression))) << evaluator.LastError().toStdString();
        try {
            switch (c.read) {
            case TRead::Float: EXPECT_EQ(evaluator.AsFloat(), c.value); break;
            case TRead::Integer: EXPECT_EQ(evaluator.AsInteger(), c.value); break;
            case TRead::Boolean: EXPECT_EQ(evaluator.AsBoolean() ? 1 : 0, c.value); break;
            case TRead::DateTime: EXPECT_EQ(evaluator.AsDateTime(), c.value); break;
            default: ADD_FAILURE() << "not a number reading"; break;
            }
        } catch (const EEvaluatorError& error) {
            ADD_FAILURE() << "raised " << error.what();
        }
    }
}

// Switches the C library, the C++ global locale and Qt's default locale for
// the life of one test, and back.
class ExpressionTable : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        savedC_ = std::setlocale(LC_ALL, nullptr);
        savedQt_ = QLocale();
        const char* name = GetParam();
        ASSERT_NE(std::setlocale(LC_ALL, name), nullptr) << "cannot set the locale " << name;
        try {
            std::locale::global(std::locale(name));
        } catch (const std::runtime_error&) {
            FAIL() << "cannot set the C++ locale " << name;
        }
        QLocale::setDefault(QLocale(QString::fromLatin1(name).section(u'.', 0, 0)));
        if (std::string(name).starts_with("de_DE")) {
            ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "de_DE.UTF-8 does not use the decimal comma";
        }
    }
    void TearDown() override
    {
        std::setlocale(LC_ALL, savedC_.c_str());
        std::locale::global(std::locale::classic());
        QLocale::setDefault(savedQt_);
    }

private:
    std::string savedC_;
    QLocale savedQt_;
};

#define EXPRESSION_TABLE_LOCALES(suite) \
    INSTANTIATE_TEST_SUITE_P(Locales, suite, ::testing::Values("C", "de_DE.UTF-8"), \
                             [](const ::testing::TestParamInfo<const char*>& info) { \
                                 return info.index == 0 ? std::string("C") : std::string("de_DE"); \
                             })
