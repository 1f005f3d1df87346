// Type casts, math and string functions and IF; reference values of the
// math functions written as the literals Python prints.
#include "ExpressionTables.h"

#include <climits>

// An empty subclass gives these tests a suite name of their own, because GoogleTest instantiates
// parameterized tests suite by suite.
class ExpressionFunctions : public ExpressionTable {};
EXPRESSION_TABLE_LOCALES(ExpressionFunctions);

TEST_P(ExpressionFunctions, MathFunctions)
{
    // Each row holds an expression, its expected type and its text. ROUND takes halves to the even
    // neighbour, so 2.5 gives 2 and 3.5 gives 4. A date counts days from 30.12.1899, which makes
    // #31.12.1899# the number 1 and its sine that of SIN(1). TRUNC keeps the low 32 bits:
    // 10000000000 - 2 * 4294967296 = 1410065408. Texts carry 15 significant digits without
    // trailing zeros, which is why SQRT(2) ends in 731 and not 7310.
    ExpectValues({
        {"SQRT(16)", ttFloat, "4"},
        {"ROUND(2.5)", ttInteger, "2"},
        {"ROUND(3.5)", ttInteger, "4"},
        {"ROUND(-2.5)", ttInteger, "-2"},
        {"TRUNC(-1.7)", ttInteger, "-1"},
        {"ABS(-3)", ttFloat, "3"},
        {"ABS(-2.5)", ttFloat, "2.5"},
        {"FRAC(-1.25)", ttFloat, "-0.25"},
        {"INT(-1.75)", ttFloat, "-1"},
        {"SQR(3)", ttFloat, "9"},
        {"POWER(2, 10)", ttFloat, "1024"},
        {"EXP(0)", ttFloat, "1"},
        {"COS(0)", ttFloat, "1"},
        {"LN(1)", ttFloat, "0"},
        {"PI", ttFloat, "3.14159265358979"},
        {"SIN(TRUE)", ttFloat, "0.841470984807897"},
        {"SIN(#31.12.1899#)", ttFloat, "0.841470984807897"},
        {"ROUND(SIN(1) * 1000)", ttInteger, "841"},
        // Reference values (Python 3):
        {"SIN(1)", ttFloat, "0.841470984807897"},  // '%.15g' % math.sin(1)
        {"LN(10)", ttFloat, "2.30258509299405"},   // '%.15g' % math.log(10)
        {"SQRT(2)", ttFloat, "1.4142135623731"},   // '%.15g' % math.sqrt(2)
        {"ARCTAN(1)", ttFloat, "0.785398163397448"}, // '%.15g' % math.atan(1)
        {"EXP(1)", ttFloat, "2.71828182845905"},   // '%.15g' % math.exp(1)
        {"1/3", ttFloat, "0.333333333333333"},     // '%.15g' % (1/3)
        {"TRUNC(1E10)", ttInteger, "1410065408"},  // 10**10 & 0xFFFFFFFF
        // datetime(1899,12,30) + timedelta(days=45000.5)
        {"DATETIME(45000.5)+0", ttDateTime, "15.03.2023 12:00:00"},
    });
    // Reading a fraction as an integer cuts it toward zero, so 3.7 becomes 3. The absolute value
    // of $80000000 is 2147483648, one more than a 32-bit integer holds, and it reads back as
    // INT_MIN.
    ExpectNumbers({
        {"SQRT(16)", TRead::Integer, 4},
        {"ABS(-3)", TRead::Integer, 3},
        {"ABS(-3.7)", TRead::Integer, 3},
        {"ABS($80000000)", TRead::Integer, INT_MIN},
        {"PI", TRead::Float, 3.141592653589793},
        {"PI", TRead::Integer, 3},
        {"TRUNC(2.7)", TRead::Float, 2},
        {"ROUND(-0.5)", TRead::Integer, 0},
        {"SQRT(2)", TRead::Integer, 1},
    });
}

TEST_P(ExpressionFunctions, StringFunctions)
{
    // COPY counts from 1. A start below 1 is raised to 1 without shortening the count, so -5 with
    // count 2 still gives "ab". The count $7FFFFFFF must be limited to the rest of the text, since
    // start plus count would overflow 32 bits. POS respects case and gives 0 for an empty search
    // text. LENGTH counts characters, not UTF-8 bytes: "Größe" is 5, not 7. UPPER and LOWER leave
    // é and Ä alone.
    ExpectValues({
        {"COPY('abcdef', 2, 3)", ttString, "bcd"},
        {"COPY('abc', 0, 2)", ttString, "ab"},
        {"COPY('abc', -5, 2)", ttString, "ab"},
        {"COPY('abc', 5, 1)", ttString, ""},
        {"COPY('abc', 2, 100)", ttString, "bc"},
        {"COPY('abc', 1, 0)", ttString, ""},
        {"COPY('abc', TRUE, 1)", ttString, "a"},
        {"COPY('abc', 2, $7FFFFFFF)", ttString, "bc"},
        {"POS('c', 'abcabc')", ttInteger, "3"},
        {"POS('x', 'abc')", ttInteger, "0"},
        {"POS('', 'abc')", ttInteger, "0"},
        {"POS('C', 'abc')", ttInteger, "0"},
        {"LENGTH(123)", ttInteger, "3"},
        {"LENGTH('')", ttInteger, "0"},
        {"LENGTH('Größe')", ttInteger, "5"},
        {"UPPER('aé z_1')", ttString, "Aé Z_1"},
        {"LOWER('ÄBC')", ttString, "Äbc"},
        {"UPPER(1.5)", ttString, "1.5"},
    });
    ExpectNumbers({
        {"UPPER(' 12')", TRead::Integer, 12},
        {"COPY('x42', 2, 2)", TRead::Integer, 42},
        {"LENGTH('abc')", TRead::Float, 3},
    });
}

TEST_P(ExpressionFunctions, CastsAndConditional)
{
    // A cast changes the type but not necessarily the text: FLOAT('abc') still prints "abc", and
    // DATETIME(1) prints "1" until an addition makes it day 2, 01.01.1900. IF takes the type of
    // the chosen branch, so adding 1 either sums or appends. The other branch must stay unread, or
    // 1 DIV 0 would raise here.
    ExpectValues({
        {"INTEGER('12') + 1", ttInteger, "13"},
        {"INTEGER(7/2) + 1", ttInteger, "4"},
        {"FLOAT('abc')", ttFloat, "abc"},
        {"DATETIME(1) + 1", ttDateTime, "01.01.1900"},
        {"DATETIME(1)", ttDateTime, "1"},
        {"STRING(1) + 2", ttString, "12"},
        {"BOOLEAN(1 = 1) AND TRUE", ttBoolean, "TRUE"},
        {"IF(1 < 2, 'yes', 'no')", ttString, "yes"},
        {"IF(1 > 2, 'yes', 'no')", ttString, "no"},
        {"IF(TRUE, 1, 'x') + 1", ttInteger, "2"},
        {"IF(FALSE, 1, 'x') + 1", ttString, "x1"},
        {"IF(FALSE, 1 DIV 0, 7)", ttInteger, "7"},
        {"IF(TRUE, 7, 'a' * 2)", ttInteger, "7"},
    });
}

TEST_P(ExpressionFunctions, ParameterAndDomainErrors)
{
    // An error inside an argument is reported as itself, not as a bad parameter, as LENGTH(1 DIV
    // 0) shows. LN(0) counts as an overflow, LN(-1) as an invalid operation. A negative base with
    // a fractional exponent is refused even where a real root exists, such as -2 for the cube root
    // of -8. TRUNC(1E19) lies beyond signed 64 bits, about 9.22E18, and raises, whereas
    // TRUNC(1E10) wraps.
    ExpectErrors({
        {"SIN('x')", TRead::String, "Invalid parameter to SIN"},
        {"SIN(1, 2)", TRead::String, "Invalid parameter to SIN"},
        {"SIN", TRead::Float, "Invalid parameter to SIN"},
        {"TRUNC('1')", TRead::Float, "Invalid parameter to TRUNC"},
        {"POWER(2)", TRead::Float, "Invalid parameter to POWER"},
        {"POWER(2, '3')", TRead::Float, "Invalid parameter to POWER"},
        {"COPY('abc', 1.5, 1)", TRead::String, "Invalid parameter to COPY"},
        {"COPY('abc', 1)", TRead::String, "Invalid parameter to COPY"},
        {"POS('a')", TRead::Integer, "Invalid parameter to POS"},
        {"POS", TRead::Integer, "Invalid parameter to POS"},
        {"UPPER('a', 'b')", TRead::String, "Invalid parameter to UPPER"},
        {"LENGTH(1 DIV 0)", TRead::String, "Division by zero"},
        {"LENGTH('a' * 2)", TRead::String, "Operator opMult incompatible with String"},
        {"IF(1, 'a', 'b')", TRead::String, "Invalid parameters to If"},
        {"IF(TRUE, 'a')", TRead::String, "Invalid parameters to If"},
        {"IF", TRead::String, "Invalid parameters to If"},
        {"BOOLEAN(1)", TRead::Boolean, "Cannot read Integer as boolean"},
        {"FLOAT", TRead::String, "Invalid parameter to FLOAT"},
        {"INTEGER", TRead::Integer, "Invalid parameter to INTEGER"},
        {"SQRT(2)", TRead::Boolean, "Cannot read Float as boolean"},
        {"PI()", TRead::Parse, "Unexpected end of factor"},
        // Results outside the domain raise instead of printing "nan" or "inf".
        {"LN(0)", TRead::String, "Floating point overflow"},
        {"LN(-1)", TRead::String, "Invalid floating point operation"},
        {"SQRT(-1)", TRead::String, "Invalid floating point operation"},
        {"(-8)^(1/3)", TRead::String, "Invalid floating point operation"},
        {"POWER(-8, 1/3)", TRead::Float, "Invalid floating point operation"},
        {"EXP(1000)", TRead::String, "Floating point overflow"},
        {"POWER(0, -1)", TRead::String, "Floating point overflow"},
        {"0 ^ -1", TRead::String, "Floating point overflow"},
        {"SQR(1E200)", TRead::String, "Floating point overflow"},
        {"TRUNC(1E19)", TRead::String, "Invalid floating point operation"},
        {"ROUND(-1E19)", TRead::Integer, "Invalid floating point operation"},
        {"INTEGER(1E300) + 1", TRead::String, "Invalid floating point operation"},
    });
}

TEST_P(ExpressionFunctions, IntegerAndPowerFaultsAreMended)
{
    // Integer results wrap at 32 bits: $10000 * $10000 is 2 to the 32nd and leaves 0. INT_MIN
    // divided by -1 has no 32-bit result and is undefined in C++, so it needs a case of its own. A
    // shift count uses its low five bits, which turns -1 into 31. TRUNC(2^3) needs an exact power,
    // because a result just below 8 would be cut to 7.
    ExpectValues({
        {"TRUNC(2^3)", ttInteger, "8"},
        {"TRUNC(5^2)", ttInteger, "25"},
        {"-2^3", ttFloat, "-8"},
        {"(-2)^2", ttFloat, "4"},
        {"$80000000 DIV -1", ttInteger, "-2147483648"},
        {"$80000000 MOD -1", ttInteger, "0"},
        {"$7FFFFFFF + 1", ttInteger, "-2147483648"},
        {"$80000000 - 1", ttInteger, "2147483647"},
        {"$10000 * $10000", ttInteger, "0"},
        {"-$80000000", ttInteger, "-2147483648"},
        {"NOT $7FFFFFFF", ttInteger, "-2147483648"},
        {"1 SHL 31", ttInteger, "-2147483648"},
        {"1 SHL -1", ttInteger, "-2147483648"},
        {"$80000000 SHR 31", ttInteger, "1"},
        {"TRUNC(2147483648.5)", ttInteger, "-2147483648"},
        {"TRUNC(-4294967297.0)", ttInteger, "-1"},
        {"INTEGER(7/2) + 1", ttInteger, "4"},
    });
}

// Conditions that are themselves conditionals cost twice as much per level:
// deep ones are refused instead of running for ever.
TEST(ExpressionFunctionLimits, NestedConditionsAreBounded)
{
    const auto nested = [](int depth) {
        // Nesting sits in the condition: depth 2 gives IF(IF(TRUE, TRUE, FALSE), TRUE, FALSE).
        return QStringLiteral("IF(").repeated(depth) + QStringLiteral("TRUE") + QStringLiteral(", TRUE, FALSE)").repeated(depth);
    };
    TktEvaluator evaluator;
    // With the cost doubling per level, depth 8 means about 256 steps, while depth 200 could never
    // finish.
    ASSERT_TRUE(evaluator.Evaluate(nested(8)));
    EXPECT_EQ(evaluator.AsString(), QStringLiteral("TRUE"));
    // Evaluate still succeeds at this depth; the refusal comes when a value is read, whichever
    // getter asks.
    ASSERT_TRUE(evaluator.Evaluate(nested(200)));
    EXPECT_EQ(ErrorOf(evaluator, TRead::String), "Expression too complex to evaluate");
    EXPECT_EQ(ErrorOf(evaluator, TRead::Boolean), "Expression too complex to evaluate");

    // Here the inner conditional is an operand of a comparison, as in IF(IF(1=1, 1, 2)=1, 1, 2),
    // so the bound has to hold through relational nodes too.
    const QString comparisons = QStringLiteral("IF(").repeated(100) + QStringLiteral("1") + QStringLiteral("=1, 1, 2)").repeated(100);
    ASSERT_TRUE(evaluator.Evaluate(comparisons));
    EXPECT_EQ(ErrorOf(evaluator, TRead::Integer), "Expression too complex to evaluate");

    // A long chain of conditions in the branches is read once each.
    QString chain = QStringLiteral("0");
    // Each round wraps the previous chain as the last branch, so the outermost condition is 200 =
    // 0. No condition holds, and reading walks through all 200 levels to the innermost 0.
    for (int i = 1; i <= 200; ++i)
        chain = QStringLiteral("IF(%1 = 0, %1, ").arg(i) + chain + u')';
    ASSERT_TRUE(evaluator.Evaluate(chain));
    EXPECT_EQ(evaluator.AsInteger(), 0);
}
