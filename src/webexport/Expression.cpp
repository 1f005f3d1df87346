/*
 * Supplies the fallback conversions between value types, the names shown in messages and the
 * height limit of trees. Each conversion switches on ExprType() and reads the node through the
 * getter of that type. A node class must therefore override at least the getter of its own type,
 * because the version here raises for it.
 */
#include "webexport/Expression.h"

#include "webexport/ExpressionNumbers.h"

#include <algorithm>

QString ExprTypeName(TExprType type)
{
    static const char* const names[] = {"String", "Float", "DateTime", "Integer", "Boolean"};
    return QString::fromLatin1(names[type]);
}

QString OperatorName(TOperator op)
{
    // Indexed by the enum value, so the order must stay that of TOperator.
    static const char* const names[] = {"opNot", "opExp",   "opMult", "opDivide", "opDiv", "opMod", "opAnd",
                                        "opShl", "opShr",   "opPlus", "opMinus",  "opOr",  "opXor", "opEq",
                                        "opNEQ", "opLT",    "opGT",   "opLTE",    "opGTE"};
    return QString::fromLatin1(names[op]);
}

void RaiseNestedTooDeeply() { throw EExpression(QStringLiteral("Expression nested too deeply")); }

void RaiseInternalError(int code)
{
    throw EExpression(QStringLiteral("Internal parser error. Code %1").arg(code));
}

void TExpression::SetHeightAbove(int tallestChild)
{
    // A tallest child of 255 gives this node height 256, the limit; a child of 256 raises before
    // anything is stored.
    if (tallestChild >= kMaxExpressionDepth)
        RaiseNestedTooDeeply();
    height_ = tallestChild + 1;
}

void TExpression::SetHeightAbove(std::initializer_list<const TExpression*> children)
{
    int tallest = 0;
    for (const TExpression* child : children)
        tallest = std::max(tallest, child->Height());
    SetHeightAbove(tallest);
}

void TExpression::RaiseCannotRead(const char* asWhat) const
{
    throw EExpression(QStringLiteral("Cannot read %1 as %2").arg(ExprTypeName(ExprType()), QLatin1String(asWhat)));
}

QString TExpression::AsString() const
{
    switch (ExprType()) {
    case ttFloat:
        return GeneralNumberText(AsFloat());
    case ttInteger:
        return QString::number(AsInteger());
    case ttBoolean:
        return QLatin1String(BooleanText(AsBoolean()));
    default:
        RaiseCannotRead("String");
    }
}

double TExpression::AsFloat() const
{
    switch (ExprType()) {
    case ttString:
        // Only empty text reads as a float, as 0; even "12" raises here, while AsInteger tries to
        // parse text and falls back to 0.
        if (AsString().isEmpty())
            return 0;
        RaiseCannotRead("Float");
    case ttDateTime:
        return AsDateTime();
    case ttInteger:
    case ttBoolean:
        return AsInteger();
    default:
        RaiseCannotRead("Float");
    }
}

int32_t TExpression::AsInteger() const
{
    switch (ExprType()) {
    case ttString:
        return ReadIntegerText(AsString()).value_or(0);
    case ttFloat:
        return TruncToInteger(AsFloat());
    case ttBoolean:
        return AsBoolean() ? 1 : 0;
    // A DateTime ends here too: it has no integer reading unless its class overrides this getter.
    default:
        RaiseCannotRead("Integer");
    }
}

bool TExpression::AsBoolean() const { RaiseCannotRead("boolean"); }

double TExpression::AsDateTime() const
{
    switch (ExprType()) {
    case ttFloat:
        return AsFloat();
    case ttInteger:
    case ttBoolean:
        return AsInteger();
    default:
        RaiseCannotRead("DateTime");
    }
}
