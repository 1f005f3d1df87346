// The evaluator component: Evaluate and its getters, the identifier chain,
// the clock, field collection.
#include "EvaluatorRegistriesGuard.h"
#include "ExpressionTables.h"

#include "webexport/ExpressionLiterals.h"

// Drives TktEvaluator the way a caller does: set it up, Evaluate a text, then read the result
// through typed getters. Evaluate parses and keeps the tree, and a getter computes the value from
// that tree at each call, so some errors appear in LastError and others as exceptions from a
// getter. Much of the code pins down who gets to resolve an identifier: hook, date names,
// registered functions, conversions, event, direct parameters and finally the placeholder.
// Registries and hooks are reached through free functions rather than an evaluator, and the tests
// that change them hold a guard object.
class KtEvaluatorTable : public ExpressionTable {};
EXPRESSION_TABLE_LOCALES(KtEvaluatorTable);

TEST_P(KtEvaluatorTable, DateIdentifiersAndConversions)
{
    // The fixed time 12:34:56 is 45296 of 86400 seconds, hence the fraction .5242592593.
    // Conversions turn unreadable text into 0 instead of failing, and that includes the decimal
    // comma under the German locale. A name called with an unexpected parameter count is not
    // recognized: DATE(1) and the two-parameter AsFloat end as placeholders.
    ExpectValues({
        {"DATE", ttDateTime, "15.03.2023"},
        {"DATENUM", ttFloat, "45000"},
        {"NOW", ttDateTime, "15.03.2023 12:34:56"},
        {"NOWNUM", ttFloat, "45000.5242592593"},
        {"date + 1", ttDateTime, "16.03.2023"},
        {"DATE(1)", ttString, "#DATE#"},
        {"AsInteger('12') + 1", ttInteger, "13"},
        {"asinteger('x')", ttInteger, "0"},
        {"AsInteger('$10')", ttInteger, "16"},
        {"AsFloat('2.5')", ttFloat, "2.5"},
        {"AsDouble(' -1e3 ')", ttFloat, "-1000"},
        {"AsFloat('2,5')", ttFloat, "0"},
        {"AsFloat('inf')", ttFloat, "0"},
        {"AsFloat('1e999')", ttFloat, "0"},
        {"AsFloat(1.5 * 2)", ttFloat, "3"},
        {"AsFloat('1', '2')", ttString, "#ASFLOAT#"},
    });
}

TEST(KtEvaluator, EvaluateAndTheGettersWithoutATree)
{
    TktEvaluator evaluator;
    // An empty text counts as success although there is nothing to compute; the getters then give
    // neutral values.
    EXPECT_TRUE(evaluator.Evaluate(QString()));
    EXPECT_EQ(evaluator.AsString(), QString());
    EXPECT_EQ(evaluator.ExprType(), ttString);
    EXPECT_TRUE(evaluator.LastError().isEmpty());

    // After a failed parse the getters still answer with neutral values and do not throw, so a
    // caller has to check the result of Evaluate or LastError to notice the failure.
    EXPECT_FALSE(evaluator.Evaluate(QStringLiteral("1 +")));
    EXPECT_EQ(evaluator.LastError(), QStringLiteral("Unexpected end of factor"));
    EXPECT_EQ(evaluator.AsString(), QString());
    EXPECT_EQ(evaluator.AsFloat(), 0);
    EXPECT_EQ(evaluator.AsDateTime(), 0);
    EXPECT_EQ(evaluator.AsInteger(), 0);
    EXPECT_FALSE(evaluator.AsBoolean());
    EXPECT_EQ(evaluator.ExprType(), ttString);
    // Variants compare their alternative before their value, so an int32_t 1 or a true would not
    // match here.
    EXPECT_EQ(evaluator.AsVariant(), TEvaluatorVariant(uint8_t(1)));

    // The Expression property is the text when Evaluate gets none.
    evaluator.SetExpression(QStringLiteral("6 * 7"));
    EXPECT_TRUE(evaluator.Evaluate());
    EXPECT_EQ(evaluator.AsInteger(), 42);
    EXPECT_TRUE(evaluator.LastError().isEmpty());
    // A text passed in takes precedence over the Expression property, which still holds 6 * 7.
    EXPECT_TRUE(evaluator.Evaluate(QStringLiteral("'x'")));
    EXPECT_EQ(evaluator.AsString(), QStringLiteral("x"));

    // A failed second Evaluate leaves no tree at all.
    EXPECT_FALSE(evaluator.Evaluate(QStringLiteral("(")));
    // The tree of 'x' from the successful call must be gone, or the old value would pass for the
    // result of the failed one.
    EXPECT_EQ(evaluator.AsString(), QString());
}

TEST(KtEvaluator, ErrorsOfReadingReachTheCaller)
{
    TktEvaluator evaluator;
    // Evaluate only parses, so dividing by zero goes unnoticed until a getter computes the value.
    EXPECT_TRUE(evaluator.Evaluate(QStringLiteral("1 DIV 0")));
    EXPECT_THROW((void)evaluator.AsString(), EDivByZero);
    EXPECT_THROW((void)evaluator.AsString(), EDivByZero); // every read evaluates again
    // The operand types do not fit, yet the parse succeeds; even asking for the type raises the
    // error.
    EXPECT_TRUE(evaluator.Evaluate(QStringLiteral("'a' * 2")));
    EXPECT_THROW((void)evaluator.ExprType(), EExpression);
    EXPECT_TRUE(evaluator.Evaluate(QStringLiteral("SQRT(-1)")));
    EXPECT_THROW((void)evaluator.AsFloat(), EInvalidOp);

    // Parameters of an identifier are read while parsing: their errors fail
    // Evaluate.
    EXPECT_FALSE(evaluator.Evaluate(QStringLiteral("X(1 DIV 0)")));
    EXPECT_EQ(evaluator.LastError(), QStringLiteral("Division by zero"));
    EXPECT_FALSE(evaluator.Evaluate(QStringLiteral("X('a' * 2)")));
    EXPECT_EQ(evaluator.LastError(), QStringLiteral("Operator opMult incompatible with String"));
    // An overflowing literal is converted during parsing and fails there, unlike AsFloat('1e999'),
    // which gives 0.
    EXPECT_FALSE(evaluator.Evaluate(QStringLiteral("1E999")));
    EXPECT_EQ(evaluator.LastError(), QStringLiteral("'1E999' is not a valid floating point value"));
}

TEST(KtEvaluator, VariantCarriesTheTreesType)
{
    TktEvaluator evaluator;
    UseFixedClock(evaluator);
    // The alternative held matters as much as the value: the difference of two date values stays a
    // date value and does not turn into a plain double.
    const std::pair<const char*, TEvaluatorVariant> cases[] = {
        {"'a' + 'b'", QStringLiteral("ab")},       {"1.5", 1.5},  {"DATE", TVariantDateTime{45000}},
        {"NOW - DATE", TVariantDateTime{0.5242592592592593}}, {"7", int32_t(7)}, {"1 < 2", true},
    };
    for (const auto& [expression, expected] : cases) {
        SCOPED_TRACE(expression);
        ASSERT_TRUE(evaluator.Evaluate(QString::fromLatin1(expression)));
        const TEvaluatorVariant value = evaluator.AsVariant();
        // An EXPECT does not stop the test, so after a mismatch here std::get below may still
        // throw and end it.
        EXPECT_EQ(value.index(), expected.index());
        // Near 45000 neighbouring doubles are about 7e-12 apart, so subtracting the date leaves a
        // rounding error in the fraction. The tolerance of 1e-9 days is below a tenth of a
        // millisecond.
        if (const auto* dateTime = std::get_if<TVariantDateTime>(&value))
            EXPECT_NEAR(dateTime->Value, std::get<TVariantDateTime>(expected).Value, 1e-9);
        else
            EXPECT_EQ(value, expected);
    }
}

TEST(KtEvaluator, UnresolvedIdentifiersBecomePlaceholders)
{
    TktEvaluator evaluator;
    EXPECT_TRUE(evaluator.Evaluate(QStringLiteral("foo")));
    EXPECT_EQ(evaluator.AsString(), QStringLiteral("#FOO#"));
    // Evaluate returned true, so a filled LastError does not mean failure; it can also name an
    // identifier that nobody resolved.
    EXPECT_EQ(evaluator.LastError(), QStringLiteral("Identifier FOO could not be interpreted"));
    EXPECT_TRUE(evaluator.Evaluate(QStringLiteral("'a' + bar(1) + 'b'")));
    EXPECT_EQ(evaluator.AsString(), QStringLiteral("a#BAR#b"));
    EXPECT_EQ(evaluator.LastError(), QStringLiteral("Identifier BAR could not be interpreted"));
    // The next Evaluate starts with an empty LastError, so the note about BAR does not linger.
    EXPECT_TRUE(evaluator.Evaluate(QStringLiteral("1")));
    EXPECT_TRUE(evaluator.LastError().isEmpty());
}

TEST(KtEvaluator, DirectParametersAndTheEvent)
{
    TktEvaluator evaluator;
    // Entries have the form name=value. The one without an equals sign must not disturb the lookup
    // of the others, and names match in any letter case.
    evaluator.DirectParams() << QStringLiteral("no equals sign") << QStringLiteral("name=Anna")
                             << QStringLiteral("Pair=a=b") << QStringLiteral("empty=");
    EXPECT_TRUE(evaluator.Evaluate(QStringLiteral("NAME")));
    EXPECT_EQ(evaluator.AsString(), QStringLiteral("Anna"));
    EXPECT_TRUE(evaluator.LastError().isEmpty());
    EXPECT_TRUE(evaluator.Evaluate(QStringLiteral("pair + empty")));
    // The value of Pair ends at its second equals sign, giving "a", and empty contributes an empty
    // string.
    EXPECT_EQ(evaluator.AsString(), QStringLiteral("a"));
    EXPECT_TRUE(evaluator.Evaluate(QStringLiteral("name(1)")));
    // Direct parameters answer plain identifiers only; with a parameter list the same name falls
    // through to the placeholder.
    EXPECT_EQ(evaluator.AsString(), QStringLiteral("#NAME#"));

    QStringList asked;
    evaluator.OnEvaluate = [&](const QString& identifier, std::unique_ptr<TParameterList>& parameters) {
        asked << identifier;
        if (identifier == QLatin1String("X"))
            return std::unique_ptr<TExpression>(std::make_unique<TIntegerLiteral>(parameters ? parameters->Count() : 5));
        if (identifier == QLatin1String("LEN"))
            return CreateBuiltInFunction(QStringLiteral("LENGTH"), parameters);
        // A null result means "not mine" and lets the evaluator go on to the direct parameters.
        return std::unique_ptr<TExpression>();
    };
    EXPECT_TRUE(evaluator.Evaluate(QStringLiteral("X + X(1, 2) + len('abcd')")));
    // X without a list is 5, X(1, 2) counts 2 parameters and len gives 4, together 11.
    EXPECT_EQ(evaluator.AsInteger(), 11);
    EXPECT_TRUE(evaluator.Evaluate(QStringLiteral("name + other")));
    EXPECT_EQ(evaluator.AsString(), QStringLiteral("Anna#OTHER#"));
    // The event is asked once per occurrence, so X appears twice, and NAME is asked although a
    // direct parameter holds it.
    EXPECT_EQ(asked, QStringList({"X", "X", "LEN", "NAME", "OTHER"}));
}

TEST(KtEvaluator, EachLinkOfTheIdentifierChainWinsOverTheLaterOnes)
{
    TEvaluatorRegistriesGuard guard;
    TktEvaluator evaluator;
    UseFixedClock(evaluator);
    // DATE=direct is a decoy: no expectation below may ever see it, because the date identifiers
    // come earlier in the chain.
    evaluator.DirectParams() << QStringLiteral("V=direct") << QStringLiteral("DATE=direct");
    evaluator.OnEvaluate = [](const QString& identifier, std::unique_ptr<TParameterList>&) {
        if (identifier == QLatin1String("V") || identifier == QLatin1String("E") || identifier == QLatin1String("ASINTEGER"))
            return std::unique_ptr<TExpression>(std::make_unique<TStringLiteral>(QStringLiteral("event")));
        return std::unique_ptr<TExpression>();
    };
    const auto valueOf = [&](const char* expression) {
        // ASSERT_TRUE cannot be used here, since it needs a function returning void and this
        // lambda returns the text.
        EXPECT_TRUE(evaluator.Evaluate(QString::fromLatin1(expression))) << expression;
        return evaluator.AsString();
    };

    // Direct parameters over the placeholder, the event over the direct
    // parameters, the conversions over the event.
    EXPECT_EQ(valueOf("W"), QStringLiteral("#W#"));
    evaluator.DirectParams() << QStringLiteral("W=direct");
    EXPECT_EQ(valueOf("W"), QStringLiteral("direct"));
    EXPECT_EQ(valueOf("V"), QStringLiteral("event"));
    // The event above answers ASINTEGER as well, so getting 7 shows that the built-in conversion
    // was asked first.
    EXPECT_EQ(valueOf("AsInteger('7')"), QStringLiteral("7"));

    // Registered functions over the conversions and the event, and over
    // field collection.
    FunctionRegistry()[TRegIndex(QStringLiteral("asinteger"), 1)] = [](TktEvaluator&, std::unique_ptr<TParameterList>&) {
        return std::make_unique<TStringLiteral>(QStringLiteral("registered"));
    };
    // The key pairs a name with a parameter count; 0 stands for the plain identifier. The name may
    // be in any case, as asinteger above serves AsInteger.
    FunctionRegistry()[TRegIndex(QStringLiteral("V"), 0)] = [](TktEvaluator&, std::unique_ptr<TParameterList>&) {
        return std::make_unique<TStringLiteral>(QStringLiteral("registered"));
    };
    EXPECT_EQ(valueOf("AsInteger('7')"), QStringLiteral("registered"));
    EXPECT_EQ(valueOf("v"), QStringLiteral("registered"));
    // V is no field because the registry resolves it. W is one although a direct parameter would
    // supply its value.
    EXPECT_EQ(evaluator.GetFields(QStringLiteral("V + W")), QStringLiteral("W"));

    // The date identifiers over the registry (and the direct parameters).
    FunctionRegistry()[TRegIndex(QStringLiteral("DATE"), 0)] = [](TktEvaluator&, std::unique_ptr<TParameterList>&) {
        return std::make_unique<TStringLiteral>(QStringLiteral("registered"));
    };
    EXPECT_EQ(valueOf("DATE"), QStringLiteral("15.03.2023"));

    // The global hook over everything, the date identifiers included.
    GlobalEvaluationHook() = [](const QString& identifier, std::unique_ptr<TParameterList>&) {
        if (identifier == QLatin1String("DATE") || identifier == QLatin1String("V"))
            return std::unique_ptr<TExpression>(std::make_unique<TStringLiteral>(QStringLiteral("hook")));
        // Null passes the identifier on down the chain, which is why W below still gives its
        // direct parameter.
        return std::unique_ptr<TExpression>();
    };
    EXPECT_EQ(valueOf("DATE"), QStringLiteral("hook"));
    EXPECT_EQ(valueOf("V"), QStringLiteral("hook"));
    EXPECT_EQ(valueOf("W"), QStringLiteral("direct"));
}

TEST(KtEvaluator, RegisteredFunctionsByNameAndCount)
{
    TEvaluatorRegistriesGuard guard;
    FunctionRegistry()[TRegIndex(QStringLiteral("Twice"), 1)] = [](TktEvaluator&, std::unique_ptr<TParameterList>& parameters) {
        return std::make_unique<TIntegerLiteral>(2 * parameters->GetAsInteger(0));
    };
    // One function of two parameters serves calls with any count.
    FunctionRegistry()[TRegIndex(QStringLiteral("COUNT"), 2)] = [](TktEvaluator&, std::unique_ptr<TParameterList>& parameters) {
        // A plain count comes without a list, so the pointer has to be tested before it is used.
        return std::make_unique<TIntegerLiteral>(parameters ? parameters->Count() : 0);
    };
    // Gets the actual parameter count and returns the one to look up. Answering 2 every time leads
    // count and Count(1, 2, 3) to the entry registered for two parameters.
    SpecialCheckRegistry()[QStringLiteral("count")] = [](int32_t) { return 2; };
    // A function that keeps its parameters builds a function node around them.
    FunctionRegistry()[TRegIndex(QStringLiteral("LEN"), 1)] = [](TktEvaluator&, std::unique_ptr<TParameterList>& parameters) {
        return CreateBuiltInFunction(QStringLiteral("LENGTH"), parameters);
    };

    TktEvaluator evaluator;
    ASSERT_TRUE(evaluator.Evaluate(QStringLiteral("twice(21) + TWICE(1) + count + Count(1, 2, 3) + len('abc')")));
    EXPECT_EQ(evaluator.AsInteger(), 42 + 2 + 0 + 3 + 3);
    ASSERT_TRUE(evaluator.Evaluate(QStringLiteral("twice")));
    // Only the key with one parameter exists, so the plain name finds no function and ends as a
    // placeholder.
    EXPECT_EQ(evaluator.AsString(), QStringLiteral("#TWICE#"));
}

TEST(KtEvaluator, DateConversionHook)
{
    TEvaluatorRegistriesGuard guard;
    // Receives the text between the # signs. The return type is spelled out because the branches
    // return an int and a double, from which a lambda cannot deduce one type.
    DateConversionHook() = [](const QString& text) -> double {
        if (text == QLatin1String("today"))
            return 45000;
        if (text == QLatin1String("nan"))
            return std::nan("");
        throw EConvertError::NotDate(text);
    };
    TktEvaluator evaluator;
    ASSERT_TRUE(evaluator.Evaluate(QStringLiteral("#today# + 1")));
    EXPECT_EQ(evaluator.AsString(), QStringLiteral("16.03.2023"));
    // This date is valid without the hook. Once set, the hook decides alone, and its refusal does
    // not lead back to the built-in formats.
    EXPECT_FALSE(evaluator.Evaluate(QStringLiteral("#15.03.2023#")));
    EXPECT_EQ(evaluator.LastError(), QStringLiteral("Invalid char in date value"));
    // A NaN returned by the hook is treated as a failed conversion and does not enter the tree as
    // a value.
    EXPECT_FALSE(evaluator.Evaluate(QStringLiteral("#nan#")));
    EXPECT_EQ(evaluator.LastError(), QStringLiteral("Invalid char in date value"));
}

TEST(KtEvaluator, FieldsAreThePlainUnresolvedIdentifiers)
{
    TktEvaluator evaluator;
    // Each name is listed once, in upper case and in order of first appearance.
    EXPECT_EQ(evaluator.GetFields(QStringLiteral("PRICE * QTY + PRICE")), QStringLiteral("PRICE,QTY"));
    EXPECT_EQ(evaluator.GetFields(QStringLiteral("DATE + X(1)")), QString());
    // Parameters of built-in functions and conversions are searched too, so c and d are found; b
    // and B count as the same field.
    EXPECT_EQ(evaluator.GetFields(QStringLiteral("b + a + B + LENGTH(c) + AsInteger(d)")), QStringLiteral("B,A,C,D"));
    EXPECT_EQ(evaluator.GetFields(QString()), QString());

    // Field collection leaves the evaluator's tree and LastError alone.
    evaluator.DirectParams() << QStringLiteral("QTY=3");
    ASSERT_TRUE(evaluator.Evaluate(QStringLiteral("unknown + QTY")));
    // QTY is reported although a direct parameter could resolve it: collecting asks which names
    // occur, not which lack a value.
    EXPECT_EQ(evaluator.GetFields(QStringLiteral("QTY + other")), QStringLiteral("QTY,OTHER"));
    EXPECT_EQ(evaluator.AsString(), QStringLiteral("#UNKNOWN#3"));
    EXPECT_EQ(evaluator.LastError(), QStringLiteral("Identifier UNKNOWN could not be interpreted"));
    try {
        // A syntax error leaves GetFields as an exception, not through LastError as with Evaluate.
        // The failure on the next line is reached only if nothing was thrown.
        evaluator.GetFields(QStringLiteral("1 +"));
        ADD_FAILURE() << "no error";
    } catch (const EExpression& error) {
        EXPECT_STREQ(error.what(), "Unexpected end of factor");
    }
    EXPECT_EQ(evaluator.AsString(), QStringLiteral("#UNKNOWN#3"));

    // After a failure, field mode is over.
    ASSERT_TRUE(evaluator.Evaluate(QStringLiteral("other")));
    // If the failed call had left field collection switched on, this identifier would be collected
    // and not become a placeholder.
    EXPECT_EQ(evaluator.AsString(), QStringLiteral("#OTHER#"));

    QStringList fields{QStringLiteral("KEEP")};
    // Adds to the caller's list and keeps what is there; keep is recognized as the existing KEEP
    // and not added again.
    EXPECT_TRUE(evaluator.FillFieldList(QStringLiteral("keep + new"), fields));
    EXPECT_EQ(fields, QStringList({"KEEP", "NEW"}));
}

TEST(KtEvaluator, FieldValuesChangeNoResult)
{
    TktEvaluator evaluator;
    // Stored field values take no part in resolving identifiers, so PRICE stays a placeholder. The
    // same name in another case and an empty value are accepted as well.
    evaluator.AddFieldValue(QStringLiteral("PRICE"), QStringLiteral("3"));
    evaluator.AddFieldValue(QStringLiteral("price"), QStringLiteral("4"));
    ASSERT_TRUE(evaluator.Evaluate(QStringLiteral("PRICE")));
    EXPECT_EQ(evaluator.AsString(), QStringLiteral("#PRICE#"));
    evaluator.AddFieldValue(QStringLiteral("PRICE"), QString());
    evaluator.ClearFieldValues();
    EXPECT_EQ(evaluator.GetFields(QStringLiteral("PRICE")), QStringLiteral("PRICE"));
}

TEST(KtEvaluator, DefaultClockIsLocalTime)
{
    TktEvaluator evaluator;
    // The date is taken before and after because midnight may pass during the test; either day is
    // then right. The second is taken after the value is read, so it does not matter whether the
    // clock is asked while parsing or while reading.
    const QDate before = QDate::currentDate();
    ASSERT_TRUE(evaluator.Evaluate(QStringLiteral("DATENUM")));
    const double day = evaluator.AsFloat();
    const QDate after = QDate::currentDate();
    EXPECT_TRUE(day == QDate(1899, 12, 30).daysTo(before) || day == QDate(1899, 12, 30).daysTo(after));
}
