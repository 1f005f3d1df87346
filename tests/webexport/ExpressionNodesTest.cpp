// Value types, conversions, operators and text forms of the expression
// nodes, read through the evaluator.
#include "ExpressionTables.h"

#include "webexport/ExpressionLiterals.h"
#include "webexport/ExpressionOperators.h"

#include <climits>

// A separate subclass keeps these parameterized tests apart from other suites built on the same
// fixture.
class ExpressionNodes : public ExpressionTable {};
EXPRESSION_TABLE_LOCALES(ExpressionNodes);

TEST_P(ExpressionNodes, OperatorsGiveTheirTypeAndText)
{
    // DIV cuts toward zero and MOD takes the sign of the dividend: -7 = -3 * 2 - 1. Division by
    // zero with / gives 0, whereas DIV raises an error. AND and OR on booleans skip the right side
    // once the left decides, so 1 DIV 0 is not reached. With an integer operand they work on bits
    // and give an integer. SHR fills with zeros: -1 SHR 28 leaves the top four bits, 15. The sum
    // 0.1 + 0.2 prints as 0.3 because the text stops at 15 digits.
    ExpectValues({
        {"7 / 2", ttFloat, "3.5"},
        {"7 DIV 2", ttInteger, "3"},
        {"-7 DIV 2", ttInteger, "-3"},
        {"-7 MOD 2", ttInteger, "-1"},
        {"1 / 0", ttFloat, "0"},
        {"2 ^ 3", ttFloat, "8"},
        {"'a' + 1", ttString, "a1"},
        {"'a' + 1.5", ttString, "a1.5"},
        {"'x' + #15.03.2023#", ttString, "x15.03.2023"},
        {"'x' + (1 = 1)", ttString, "xTRUE"},
        {"TRUE + 1", ttInteger, "2"},
        {"1 AND 3", ttInteger, "1"},
        {"TRUE AND 1", ttInteger, "1"},
        {"TRUE AND FALSE", ttBoolean, "FALSE"},
        {"FALSE AND (1 DIV 0 = 0)", ttBoolean, "FALSE"},
        {"TRUE OR (1 DIV 0 = 0)", ttBoolean, "TRUE"},
        {"TRUE XOR TRUE", ttBoolean, "FALSE"},
        {"6 XOR 3", ttInteger, "5"},
        {"NOT 5", ttInteger, "-6"},
        {"NOT TRUE", ttBoolean, "FALSE"},
        {"1 SHL 33", ttInteger, "2"},
        {"-1 SHR 28", ttInteger, "15"},
        {"1.5 * 2", ttFloat, "3"},
        {"1 + 0.5", ttFloat, "1.5"},
        {"-(1.5)", ttFloat, "-1.5"},
        {"+3", ttInteger, "3"},
        {"-0.0", ttFloat, "0"},
        {"0.1 + 0.2", ttFloat, "0.3"},
    });
}

TEST_P(ExpressionNodes, RelationalOperatorsCompareInTheCommonType)
{
    // A string on either side makes the comparison textual: 10 < '9' holds because "1" sorts
    // before "9". Strings compare by character code and not by language rules, so 'B' (66) comes
    // before 'a' (97).
    ExpectValues({
        {"1 = 1.0", ttBoolean, "TRUE"},
        {"'10' < '9'", ttBoolean, "TRUE"},
        {"10 < '9'", ttBoolean, "TRUE"},
        {"'a' = 'A'", ttBoolean, "FALSE"},
        {"'ab' > 'a'", ttBoolean, "TRUE"},
        {"'a' <= 'a'", ttBoolean, "TRUE"},
        {"'B' < 'a'", ttBoolean, "TRUE"},
        {"TRUE = TRUE", ttBoolean, "TRUE"},
        {"TRUE <> FALSE", ttBoolean, "TRUE"},
        {"2 >= 3", ttBoolean, "FALSE"},
        {"-1 < 1", ttBoolean, "TRUE"},
        {"#15.03.2023# > #14.03.2023#", ttBoolean, "TRUE"},
        {"1 = 1 = TRUE", ttBoolean, "TRUE"},
    });
}

TEST_P(ExpressionNodes, NumberAndDateTexts)
{
    // The exponent form starts below 0.00001 and at 1E15. Day 0 prints as an empty text when
    // written as a literal, but as 30.12.1899 when computed. A date plus a fraction becomes a
    // float. DATETIME(1.0000001) holds less than a hundredth of a second, yet still prints a time
    // of 00:00:00. DATETIME(1.99999999999) rounds up to midnight and must carry into the next day,
    // 01.01.1900.
    ExpectValues({
        {"1.5", ttFloat, "1.5"},
        {"0.00001", ttFloat, "0.00001"},
        {"0.000001", ttFloat, "1E-6"},
        {"0.00000015", ttFloat, "1.5E-7"},
        {"123456789012345.0", ttFloat, "123456789012345"},
        {"1E15", ttFloat, "1E15"},
        {"-1E15", ttFloat, "-1E15"},
        {"1E14 * 10", ttFloat, "1E15"},
        {"1 / 3", ttFloat, "0.333333333333333"},
        {"2 / 3", ttFloat, "0.666666666666667"},
        {"1.23456789012345678", ttFloat, "1.23456789012346"},
        {"-2147483648.0", ttFloat, "-2147483648"},
        {"1E300 * 1E8", ttFloat, "1E308"},
        {"#15.03.2023#", ttDateTime, "15.03.2023"},
        {"#30.12.1899#", ttDateTime, ""},
        {"#15.03.2023# - #15.03.2023#", ttDateTime, "30.12.1899"},
        {"#1.1.2000# + 0.5", ttFloat, "36526.5"},
        {"DATETIME(36526.75) + 0", ttDateTime, "01.01.2000 18:00:00"},
        {"DATETIME(1.0000001) + 0", ttDateTime, "31.12.1899 00:00:00"},
        {"DATETIME(1.99999999999) + 0", ttDateTime, "01.01.1900 00:00:00"},
        {"DATETIME(-1.5) + 0", ttDateTime, "29.12.1899"},
        {"#01.01.0001# + 0", ttDateTime, "01.01.0001"},
        {"#31.12.9999# + 0.5", ttFloat, "2958465.5"},
    });
}

TEST_P(ExpressionNodes, ReadingAsAnotherType)
{
    // A text that is no integer reads as 0 rather than failing; a leading blank is accepted, a
    // trailing one is not. Hexadecimal may fill 32 bits, so '$FFFFFFFF' is -1, while a ninth digit
    // gives 0. Decimal texts must fit the signed range: '2147483648' gives 0. '12' + 3 is first
    // joined to "123" and then read as a number.
    ExpectNumbers({
        {"''", TRead::Float, 0},
        {"' 12'", TRead::Integer, 12},
        {"'x'", TRead::Integer, 0},
        {"'-5'", TRead::Integer, -5},
        {"'+5'", TRead::Integer, 5},
        {"'$FF'", TRead::Integer, 255},
        {"'x1F'", TRead::Integer, 31},
        {"'0x10'", TRead::Integer, 16},
        {"'$FFFFFFFF'", TRead::Integer, -1},
        {"'$1FFFFFFFF'", TRead::Integer, 0},
        {"'2147483647'", TRead::Integer, 2147483647},
        {"'2147483648'", TRead::Integer, 0},
        {"'-2147483648'", TRead::Integer, INT_MIN},
        {"'12 '", TRead::Integer, 0},
        {"'1.5'", TRead::Integer, 0},
        {"2.9", TRead::Integer, 2},
        {"-2.9", TRead::Integer, -2},
        {"TRUE", TRead::Float, 1},
        {"TRUE", TRead::DateTime, 1},
        {"#15.03.2023#", TRead::Float, 45000},
        {"7", TRead::DateTime, 7},
        {"1 < 2", TRead::Integer, 1},
        {"1 > 2", TRead::Float, 0},
        {"7 / 2", TRead::Integer, 3},
        {"'12' + 3", TRead::Integer, 123},
        {"#15.03.2023# + 1", TRead::Integer, 0},
        {"NOT TRUE", TRead::Integer, 0},
    });
}

TEST_P(ExpressionNodes, ConversionAndTypeErrors)
{
    // The same text can fail or pass depending on the type asked for: 'x' raises as Float but
    // gives 0 as Integer. An invalid 'a' * 2 is noticed on reading, yet already at TRead::Parse
    // when it is the operand of another operator. Booleans accept only = and <> among the
    // relational operators. Both DATETIME rows lie outside the years 1 to 9999, whose last day is
    // number 2958465.
    ExpectErrors({
        {"5 DIV 0", TRead::String, "Division by zero"},
        {"5 MOD 0", TRead::Integer, "Division by zero"},
        {"'a' * 2", TRead::String, "Operator opMult incompatible with String"},
        {"'a' - 'b'", TRead::String, "Operator opMinus incompatible with String"},
        {"TRUE + TRUE", TRead::String, "Operator opPlus incompatible with Boolean"},
        {"NOT 1.5", TRead::String, "Operator opNot incompatible with Float"},
        {"1.5 DIV 2", TRead::Float, "Operator opDiv incompatible with Float"},
        {"#15.03.2023# AND 1", TRead::String, "Operator opAnd incompatible with DateTime"},
        {"-TRUE", TRead::String, "Operator opMinus incompatible with Boolean"},
        {"('a' * 2) + 1", TRead::Parse, "Operator opMult incompatible with String"},
        {"-('a' * 2)", TRead::Parse, "Operator opMult incompatible with String"},
        {"TRUE < FALSE", TRead::String, "cannot apply opLT to boolean operands"},
        {"TRUE >= FALSE", TRead::Boolean, "cannot apply opGTE to boolean operands"},
        {"'x'", TRead::Float, "Cannot read String as Float"},
        {"'x'", TRead::Boolean, "Cannot read String as boolean"},
        {"'x'", TRead::DateTime, "Cannot read String as Float"},
        {"5", TRead::Boolean, "Cannot read Integer as boolean"},
        {"1.5", TRead::Boolean, "Cannot read Float as boolean"},
        {"#15.03.2023#", TRead::Integer, "Cannot read DateTime as Integer"},
        {"+'a'", TRead::String, "Cannot read String as String"},
        {"-#15.03.2023#", TRead::String, "Cannot read DateTime as String"},
        {"1 AND 2", TRead::Boolean, "Cannot read Integer as boolean"},
        {"1E308 * 10", TRead::String, "Floating point overflow"},
        {"1E300", TRead::Integer, "Invalid floating point operation"},
        {"DATETIME(1E10) + 0", TRead::String, "'10000000000' is not a valid date"},
        {"DATETIME(-700000) + 0", TRead::String, "'-700000' is not a valid date"},
    });
}

// The constructors check their operator, which the parser never gets wrong.
TEST(ExpressionNodeClasses, ConstructorsRefuseOperatorsOfAnotherKind)
{
    // Each call makes a new literal, since a unique_ptr operand is handed over and cannot be used
    // for a second node.
    const auto one = [] { return std::make_unique<TIntegerLiteral>(1); };
    // The explicit std::string return type copies the message before the caught exception is
    // destroyed, and lets both returns agree on one type. Only EExpression is caught; another
    // exception would escape and fail the test.
    const auto messageOf = [](auto make) -> std::string {
        try {
            make();
        } catch (const EExpression& error) {
            return error.what();
        }
        // Returned when construction succeeds, so a missing check shows up as a mismatch in the
        // comparisons below.
        return "(no error)";
    };
    EXPECT_EQ(messageOf([&] { TUnaryOp node(opMult, one()); }), "opMult is not simple unary operator");
    EXPECT_EQ(messageOf([&] { TBinaryOp node(opNot, one(), one()); }), "opNot is not a simple binary operator");
    // A relational operator also takes two operands, yet TBinaryOp has to refuse it, as
    // TRelationalOp refuses opPlus.
    EXPECT_EQ(messageOf([&] { TBinaryOp node(opEq, one(), one()); }), "opEq is not a simple binary operator");
    EXPECT_EQ(messageOf([&] { TRelationalOp node(opPlus, one(), one()); }), "opPlus is not relational operator");

    const TIntegerLiteral integer(1);
    const TBooleanLiteral boolean(true);
    const TStringLiteral text(QStringLiteral("a"));
    EXPECT_TRUE(boolean.CanReadAs(ttString));
    EXPECT_TRUE(integer.CanReadAs(ttDateTime));
    // Agrees with the error table above, where reading 5 as a boolean raises.
    EXPECT_FALSE(integer.CanReadAs(ttBoolean));
    EXPECT_FALSE(text.CanReadAs(ttFloat));
}
