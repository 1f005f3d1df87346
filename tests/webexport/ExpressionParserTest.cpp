// The parser: precedence and association, literals, identifiers, and the
// message of every syntax error.
#include "ExpressionTables.h"

#include "webexport/ExpressionLiterals.h"
#include "webexport/ExpressionParser.h"

// Checks expression text against the value or the exact error message it must give. The table
// tests go through TktEvaluator, and the shared fixture runs them under two locales, so a result
// that depended on the locale's decimal separator would fail in one of them. The remaining tests
// call ParseExpression directly, either reading the returned tree or passing the text to
// ParseError and comparing the message. They cover limits on length and nesting, and the callback
// that turns identifiers into nodes. Error texts are compared literally, so rewording a message in
// the parser breaks these tests.
class ExpressionParser : public ExpressionTable {};
EXPRESSION_TABLE_LOCALES(ExpressionParser);

namespace {

// Parses and throws the tree away, so only errors raised during parsing are seen, not those of
// reading a value. Success yields the text "(no error)", which lets one EXPECT_EQ cover both
// outcomes. Exceptions of other types pass through and fail the calling test.
std::string ParseError(const QString& text, const TIdentifierFunction& callback = nullptr)
{
    try {
        ParseExpression(text, callback);
    } catch (const EEvaluatorError& error) {
        return error.what();
    }
    return "(no error)";
}

QString Repeated(const char* piece, int count) { return QString::fromLatin1(piece).repeated(count); }

} // namespace

TEST_P(ExpressionParser, PrecedenceAndAssociation)
{
    // Powers group from the left, so 2 ^ 3 ^ 2 is 8 ^ 2 = 64 and not 2 ^ 9 = 512. The sign binds
    // tighter than the power: -2 ^ 2 is (-2) ^ 2 = 4. AND binds tighter than OR: 1 OR (2 AND 0) is
    // 1, while the other grouping would give 3 AND 0 = 0. NOT takes just the next factor, so NOT
    // TRUE OR TRUE is TRUE.
    ExpectValues({
        {"1 + 2 * 3", ttInteger, "7"},
        {"(1 + 2) * 3", ttInteger, "9"},
        {"2 ^ 3 ^ 2", ttFloat, "64"},
        {"-2 ^ 2", ttFloat, "4"},
        {"1 - 2 - 3", ttInteger, "-4"},
        {"1 + -2", ttInteger, "-1"},
        {"--5", ttInteger, "5"},
        {"8 DIV 2 * 3", ttInteger, "12"},
        {"1 + 2 = 3", ttBoolean, "TRUE"},
        {"1 OR 2 AND 0", ttInteger, "1"},
        {"not true", ttBoolean, "FALSE"},
        {"Not True", ttBoolean, "FALSE"},
        {"NOT(TRUE)", ttBoolean, "FALSE"},
        {"NOT TRUE OR TRUE", ttBoolean, "TRUE"},
        {"1<>2", ttBoolean, "TRUE"},
        {"1<=1", ttBoolean, "TRUE"},
        {"\t1\r\n+\n2 ", ttInteger, "3"},
        {"SIN ( 0 ) ", ttFloat, "0"},
        {"COPY( 'abc' ,\t2 , 1 )", ttString, "b"},
    });
}

TEST_P(ExpressionParser, Literals)
{
    // Hex digits fill a 32-bit signed integer, which makes $FFFFFFFF -1. Leading zeros do not
    // count against that width, so the nine digits of $000000001 are fine. A decimal point or
    // exponent makes a literal a float even when its value is whole, and 1E-400 underflows to 0
    // without an error.
    ExpectValues({
        {"'it''s'", ttString, "it's"},
        {"''", ttString, ""},
        {"''''", ttString, "'"},
        {"'a\"b'", ttString, "a\"b"},
        {"$FF", ttInteger, "255"},
        {"$ff", ttInteger, "255"},
        {"$FFFFFFFF", ttInteger, "-1"},
        {"$000000001", ttInteger, "1"},
        {"1.5e3", ttFloat, "1500"},
        {"1.5E3", ttFloat, "1500"},
        {"2e-2", ttFloat, "0.02"},
        {"1E-400", ttFloat, "0"},
        {"12", ttInteger, "12"},
        {"12.0", ttFloat, "12"},
        {"1.", ttFloat, "1"},
        {"2147483647", ttInteger, "2147483647"},
        {"TRUE", ttBoolean, "TRUE"},
        {"false", ttBoolean, "FALSE"},
    });
    // Dates are day counts from 30.12.1899, which is why 0001-01-01 is negative. The dotted form
    // accepts single digits, as in 1.1.2000; the dashed form needs two, and #2023-3-15# is among
    // the syntax errors below.
    ExpectNumbers({
        {"#15.03.2023#", TRead::Float, 45000},
        {"#2023-03-15#", TRead::Float, 45000},
        {"#1.1.2000#", TRead::Float, 36526},
        {"#29.02.2024#", TRead::Float, 45351},
        {"#9999-12-31#", TRead::Float, 2958465},
        {"#0001-01-01#", TRead::Float, -693593},
    });
}

TEST_P(ExpressionParser, IdentifiersThatAreNoOperators)
{
    // Unresolved identifiers become the evaluator's placeholder.
    ExpectValues({
        {".5", ttString, "#.5#"},
        {"T.Field", ttString, "#T.FIELD#"},
        {"AN", ttString, "#AN#"},
        {"NO", ttString, "#NO#"},
        {"SH", ttString, "#SH#"},
        {"ORX", ttString, "#ORX#"},
        {"ANDY", ttString, "#ANDY#"},
        {"ORDER", ttString, "#ORDER#"},
        {"NOTE", ttString, "#NOTE#"},
        {"my_var", ttString, "#MY_VAR#"},
        {"PI", ttFloat, "3.14159265358979"},
        {"PI(1, 2)", ttFloat, "3.14159265358979"},
    });
}

TEST_P(ExpressionParser, SyntaxErrors)
{
    // Parsing stops at the first error, and the message depends on how far it got. Text left after
    // a complete expression is reported by its first character: $FFG reads $FF and then complains
    // about G. In 'abc'' the doubled quote stands for a quote inside the string, so the string has
    // no end. Numbers may have 28 characters: with 28 digits the integer conversion fails, with 29
    // the format check does.
    ExpectErrors({
        {"1 or", TRead::Parse, "Unexpected end of factor"},
        {"1 +", TRead::Parse, "Unexpected end of factor"},
        {"()", TRead::Parse, "Unexpected end of factor"},
        {"f()", TRead::Parse, "Unexpected end of factor"},
        {"PI()", TRead::Parse, "Unexpected end of factor"},
        {"f(1,)", TRead::Parse, "Unexpected end of factor"},
        {"OR 1", TRead::Parse, "opOr not allowed here"},
        {"* 2", TRead::Parse, "opMult not allowed here"},
        {"1 + = 2", TRead::Parse, "opEq not allowed here"},
        {"'abc", TRead::Parse, "Unterminated string"},
        {"'abc''", TRead::Parse, "Unterminated string"},
        {"$", TRead::Parse, "Invalid char in hex number"},
        {"$1FFFFFFFF", TRead::Parse, "Invalid char in hex number"},
        {"$FFG", TRead::Parse, "G not appropriate"},
        {"1E+5", TRead::Parse, "Bad numeric format"},
        {"1.2.3", TRead::Parse, "Bad numeric format"},
        {"1e2.5", TRead::Parse, "Bad numeric format"},
        {"1e2e3", TRead::Parse, "Bad numeric format"},
        {"1E", TRead::Parse, "Bad numeric format"},
        {"1E-", TRead::Parse, "Bad numeric format"},
        {"12345678901234567890123456789", TRead::Parse, "Bad numeric format"},
        {"1234567890123456789012345678", TRead::Parse, "'1234567890123456789012345678' is not a valid integer value"},
        {"99999999999", TRead::Parse, "'99999999999' is not a valid integer value"},
        {"2147483648", TRead::Parse, "'2147483648' is not a valid integer value"},
        {"1E400", TRead::Parse, "'1E400' is not a valid floating point value"},
        {"f(1, 2", TRead::Parse, "Incorrectly formed parameters"},
        {"f(1 2)", TRead::Parse, "Incorrectly formed parameters"},
        {"(1", TRead::Parse, " ) expected"},
        {"(1 2)", TRead::Parse, " ) expected"},
        {"1 2", TRead::Parse, "2 not appropriate"},
        {"1)", TRead::Parse, ") not appropriate"},
        {"1,2", TRead::Parse, ", not appropriate"},
        {"TRUE(1)", TRead::Parse, "( not appropriate"},
        {"1 ANDY", TRead::Parse, "A not appropriate"},
        {"@", TRead::Parse, "Syntax error"},
        {"1 + \"a\"", TRead::Parse, "Syntax error"},
        {"#31.02.2020#", TRead::Parse, "Invalid char in date value"},
        {"#15/03/2023#", TRead::Parse, "Invalid char in date value"},
        {"#2023-3-15#", TRead::Parse, "Invalid char in date value"},
        {"#00.01.2000#", TRead::Parse, "Invalid char in date value"},
        {"#0000-01-01#", TRead::Parse, "Invalid char in date value"},
        {"#15.03.23#", TRead::Parse, "Invalid char in date value"},
        {"# 15.03.2023#", TRead::Parse, "Invalid char in date value"},
        {"##", TRead::Parse, "Invalid char in date value"},
        {"#1.1.2000", TRead::Parse, "Unterminated date"},
        {"#", TRead::Parse, "Unterminated date"},
    });
}

TEST(ExpressionParserLimits, TextEndsAtItsEndOrACodeUnitZero)
{
    // The zero is part of the QString, so the parser itself must stop there. Otherwise the word
    // after it would be reported as trailing text.
    EXPECT_EQ(ParseExpression(QStringLiteral("1") + QChar(u'\0') + QStringLiteral(" garbage"), nullptr)->AsInteger(), 1);
    // The closing quote lies behind the zero and is not seen.
    EXPECT_EQ(ParseError(QStringLiteral("'ab") + QChar(u'\0') + u'\''), "Unterminated string");
}

TEST(ExpressionParserLimits, LiteralLengths)
{
    // The limits are tested on both sides: 4097 characters pass here and 4098 fail on the next
    // line.
    EXPECT_EQ(ParseExpression(u'\'' + Repeated("a", 4097) + u'\'', nullptr)->AsString().size(), 4097);
    EXPECT_EQ(ParseError(u'\'' + Repeated("a", 4098) + u'\''), "String too long");
    // The closing quote is missing too, but the length error comes first because it is raised
    // while the characters are being read.
    EXPECT_EQ(ParseError(u'\'' + Repeated("a", 5000)), "String too long");
    // 4095 zeros and the 7 make 4096 digits, the longest hex literal accepted, one less than for
    // strings.
    EXPECT_EQ(ParseExpression(u'$' + Repeated("0", 4095) + u'7', nullptr)->AsInteger(), 7);
    EXPECT_EQ(ParseError(u'$' + Repeated("0", 4097)), "Hex string too long");
    // 4096 blanks pass the length check and fail as a date; one more fails on length alone.
    EXPECT_EQ(ParseError(u'#' + Repeated(" ", 4096) + u'#'), "Invalid char in date value");
    EXPECT_EQ(ParseError(u'#' + Repeated(" ", 4097) + u'#'), "Date string too long");
    // "1." and 26 zeros make 28 characters, the longest number accepted.
    EXPECT_EQ(ParseError(QStringLiteral("1.") + Repeated("0", 26)), "(no error)");
    EXPECT_EQ(ParseError(QStringLiteral("1.") + Repeated("0", 27)), "Bad numeric format");
}

TEST(ExpressionParserLimits, NestingIsBounded)
{
    // Brackets have their own limit of 256 levels and add no level to the tree, or the literal
    // inside would be one too many.
    EXPECT_EQ(ParseExpression(Repeated("(", 256) + u'1' + Repeated(")", 256), nullptr)->AsInteger(), 1);
    EXPECT_EQ(ParseError(Repeated("(", 257) + u'1' + Repeated(")", 257)), "Expression nested too deeply");
    // These inputs are also incomplete or very deep. The depth error must come while descending,
    // before the missing end is noticed and before the recursion can exhaust the stack.
    EXPECT_EQ(ParseError(Repeated("(", 100000)), "Expression nested too deeply");
    EXPECT_EQ(ParseError(Repeated("-", 100000) + u'1'), "Expression nested too deeply");
    EXPECT_EQ(ParseError(Repeated("NOT ", 100000) + u'1'), "Expression nested too deeply");
    EXPECT_EQ(ParseError(Repeated("SIN(", 100000)), "Expression nested too deeply");

    // A tree of 256 nodes stands; one more node does not.
    EXPECT_EQ(ParseExpression(QStringLiteral("1") + Repeated("+1", 255), nullptr)->AsInteger(), 256);
    // A chain like this needs no nested brackets, but left association puts each sum beneath the
    // next. 255 operators above the first literal make 256 levels; the 256th operator is refused.
    // A tree without this limit would be walked recursively to any depth.
    EXPECT_EQ(ParseError(QStringLiteral("1") + Repeated("+1", 256)), "Expression nested too deeply");
    EXPECT_EQ(ParseError(QStringLiteral("1") + Repeated("+1", 199999)), "Expression nested too deeply");
    EXPECT_EQ(ParseError(QStringLiteral("2") + Repeated("^1", 100000)), "Expression nested too deeply");
    EXPECT_EQ(ParseExpression(Repeated("ABS(", 255) + u'1' + Repeated(")", 255), nullptr)->AsInteger(), 1);
    EXPECT_EQ(ParseError(Repeated("ABS(", 256) + u'1' + Repeated(")", 256)), "Expression nested too deeply");
    EXPECT_EQ(ParseError(Repeated("-", 256) + u'1'), "Expression nested too deeply");
}

TEST(ExpressionParserCallback, ResolvesIdentifiersAndOwnsWhatIsLeft)
{
    // Without a callback, an identifier that is not built in is an error. A callback that returns
    // null has the same effect.
    EXPECT_EQ(ParseError(QStringLiteral("my_var")), "Unknown Identifier MY_VAR");
    EXPECT_EQ(ParseError(QStringLiteral("x + 1"), [](const QString&, std::unique_ptr<TParameterList>&) {
                  return std::unique_ptr<TExpression>();
              }),
              "Unknown Identifier X");

    // Built-in names always mean the function, before the callback is asked.
    QStringList asked;
    const TIdentifierFunction callback = [&](const QString& identifier, std::unique_ptr<TParameterList>& parameters) {
        // An identifier without brackets arrives with a null list, logged here as -1, so it can be
        // told apart from a call.
        asked << identifier + u'/' + QString::number(parameters ? parameters->Count() : -1);
        return std::make_unique<TIntegerLiteral>(10);
    };
    // Foo and bar give 10 each, PI 3.14159265358979 and POS 2, together 25.1415926535898.
    EXPECT_EQ(ParseExpression(QStringLiteral("Foo + bar(1, 'a') + PI + POS('a', 'ba')"), callback)->AsString(),
              QStringLiteral("25.1415926535898"));
    EXPECT_EQ(asked, QStringList({QStringLiteral("FOO/-1"), QStringLiteral("BAR/2")}));

    // A function node built by the callback keeps the list.
    const TIdentifierFunction wrap = [](const QString&, std::unique_ptr<TParameterList>& parameters) {
        // The list is passed by reference so that the new node can take it over. It must outlive
        // the parse, because LENGTH reads its parameter only when the value is asked for.
        return CreateBuiltInFunction(QStringLiteral("LENGTH"), parameters);
    };
    EXPECT_EQ(ParseExpression(QStringLiteral("mylen('abcd')"), wrap)->AsInteger(), 4);
}

TEST(ExpressionParserCallback, FailuresLeaveNoTreeBehind)
{
    // Under LeakSanitizer: every node built before the error is freed.
    const TIdentifierFunction callback = [](const QString& identifier, std::unique_ptr<TParameterList>&) {
        // By the time BAD is asked for, the nodes for 1, 2 and 3 * g(4) already exist and hang in
        // unfinished lists and operators. The exception must release them on its way out and reach
        // the caller with its own message.
        if (identifier == QLatin1String("BAD"))
            throw EExpression(QStringLiteral("bad"));
        return std::make_unique<TIntegerLiteral>(1);
    };
    EXPECT_EQ(ParseError(QStringLiteral("1 + f(2, 3 * g(4), bad) + 5"), callback), "bad");
    EXPECT_EQ(ParseError(QStringLiteral("(1 + 2) * (3 - f(1, 2"), callback), "Incorrectly formed parameters");
    // The type error comes up during parsing, ahead of the stray 3 at the end.
    EXPECT_EQ(ParseError(QStringLiteral("IF(TRUE, 1, 2) + 'a' * (1 + 2) 3"), callback),
              "Operator opMult incompatible with String");
    // Here the sum is complete when the trailing 3 is found, so a finished tree has to be freed.
    EXPECT_EQ(ParseError(QStringLiteral("f(1) + g(2) 3"), callback), "3 not appropriate");
}
