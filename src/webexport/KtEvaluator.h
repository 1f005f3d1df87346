#pragma once
// The evaluator of the skin variables: parses an expression text, keeps its
// tree and reads its value in the type the caller asks for, evaluating the
// tree anew on every read. Identifiers that are no built-in function are
// resolved through a fixed chain: the global hook, the date identifiers,
// the function registry, field collection, AsInteger/AsFloat/AsDouble, the
// OnEvaluate event, the direct parameters, and at last a visible
// placeholder "#NAME#".
#include "webexport/Expression.h"
#include "webexport/ExpressionFunctions.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <memory>
#include <variant>

// The date-time alternative of TktEvaluator::AsVariant.
struct TVariantDateTime {
    double Value = 0;
    bool operator==(const TVariantDateTime&) const = default;
};

// Text, double, date-time, 32-bit integer, Boolean, or (without a tree) the
// one-byte unsigned integer 1.
using TEvaluatorVariant = std::variant<QString, double, TVariantDateTime, int32_t, bool, uint8_t>;

using TEvaluationCallback =
    std::function<std::unique_ptr<TExpression>(const QString& identifier, std::unique_ptr<TParameterList>& parameterList)>;

class TktEvaluator {
public:
    using TClock = std::function<QDateTime()>;

    TktEvaluator();
    ~TktEvaluator();
    TktEvaluator(const TktEvaluator&) = delete;
    TktEvaluator& operator=(const TktEvaluator&) = delete;

    // Parses expression (the Expression property when it is empty; an empty
    // text is the empty string). True when it parsed; otherwise LastError
    // holds the message and there is no tree. Catches the evaluator's errors
    // (EEvaluatorError) and no others.
    bool Evaluate(const QString& expression = QString());

    // The tree's value, read anew each time; raise what the tree raises.
    // Without a tree: empty, 0, 0, 0, false, ttString, uint8_t 1.
    QString AsString() const;
    double AsFloat() const;
    // The tree's AsFloat.
    double AsDateTime() const;
    int32_t AsInteger() const;
    bool AsBoolean() const;
    TEvaluatorVariant AsVariant() const;
    TExprType ExprType() const;

    const QString& LastError() const { return lastError_; }
    const QString& Expression() const { return exprText_; }
    void SetExpression(const QString& expression) { exprText_ = expression; }
    // Lines name=value; a plain identifier equal to a name (letter case
    // ignored) is that value as text.
    QStringList& DirectParams() { return directParams_; }

    // Asked after the registries and conversions, before the direct
    // parameters.
    TEvaluationCallback OnEvaluate;

    // Adds the plain identifiers of expression that nothing before field
    // collection resolves, upper case, each once, in order of appearance.
    // Raises the parse errors; leaves the tree and LastError alone.
    bool FillFieldList(const QString& expression, QStringList& fieldList);
    // The same names joined by ",".
    QString GetFields(const QString& expression);

    // Kept for callers; no result of the evaluator depends on them.
    void AddFieldValue(const QString& identifier, const QString& value);
    void ClearFieldValues() { fieldValues_.clear(); }

    // The clock of DATE, DATENUM, NOW and NOWNUM; local time by default.
    void SetClock(TClock clock) { clock_ = std::move(clock); }

private:
    std::unique_ptr<TExpression> ResolveIdentifier(const QString& identifier,
                                                   std::unique_ptr<TParameterList>& parameterList);
    std::unique_ptr<TExpression> Parse(const QString& expression);

    QStringList fieldValues_;
    std::unique_ptr<TExpression> expression_;
    QString lastError_;
    bool findFields_ = false;
    QStringList* fieldList_ = nullptr;
    QString exprText_;
    QStringList directParams_;
    TClock clock_;
};
