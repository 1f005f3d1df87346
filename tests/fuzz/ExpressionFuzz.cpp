// The fuzz entry point of the expression evaluator. libFuzzer calls it with
// mutated inputs (make fuzz); the webexport tests replay the committed corpus
// (tests/fuzz/expression-corpus) through the same function.
//
// The input is taken as UTF-8 text and evaluated with a fixed clock, a line
// of direct parameters and an OnEvaluate handler; then every getter and the
// field list are read. Besides "no crash, no leak, no undefined behaviour",
// what is checked: Evaluate never throws, a failed Evaluate says why, and
// the getters raise nothing but the evaluator's own errors.
#include "webexport/ExpressionLiterals.h"
#include "webexport/KtEvaluator.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

[[noreturn]] void Fail(const char* what, const char* why)
{
    std::fprintf(stderr, "expression fuzz: %s: %s\n", what, why);
    std::abort();
}

// Runs read; the evaluator's own errors are expected, anything else fails.
template <typename F>
void Read(const char* what, F read)
{
    try {
        read();
    } catch (const EEvaluatorError&) {
    } catch (const std::exception& error) {
        Fail(what, error.what());
    }
}

std::unique_ptr<TExpression> OnEvaluate(const QString& identifier, std::unique_ptr<TParameterList>& parameters)
{
    if (identifier == QLatin1String("X"))
        return std::make_unique<TIntegerLiteral>(7);
    if (identifier == QLatin1String("F") && parameters)
        return CreateBuiltInFunction(QStringLiteral("IF"), parameters);
    if (identifier == QLatin1String("S"))
        return std::make_unique<TStringLiteral>(QStringLiteral("text"));
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    TktEvaluator evaluator;
    evaluator.SetClock([] { return QDateTime(QDate(2023, 3, 15), QTime(12, 34, 56)); });
    evaluator.DirectParams() << QStringLiteral("name=Anna") << QStringLiteral("pair=a=b");
    evaluator.OnEvaluate = OnEvaluate;

    bool parsed = false;
    try {
        parsed = evaluator.Evaluate(text);
    } catch (const std::exception& error) {
        Fail("Evaluate threw", error.what());
    }
    if (!parsed && evaluator.LastError().isEmpty())
        Fail("Evaluate failed without a message", "");

    Read("AsString", [&] { (void)evaluator.AsString(); });
    Read("AsFloat", [&] { (void)evaluator.AsFloat(); });
    Read("AsDateTime", [&] { (void)evaluator.AsDateTime(); });
    Read("AsInteger", [&] { (void)evaluator.AsInteger(); });
    Read("AsBoolean", [&] { (void)evaluator.AsBoolean(); });
    Read("AsVariant", [&] { (void)evaluator.AsVariant(); });
    Read("ExprType", [&] { (void)evaluator.ExprType(); });
    Read("GetFields", [&] { (void)evaluator.GetFields(text); });
    return 0;
}
