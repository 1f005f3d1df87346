/*
 * Evaluates operator nodes on demand: a getter reads the operands again at each call, and no
 * result is stored. Unary and binary nodes settle their operand type in the constructor and derive
 * the result type from it through OperatorResultType; a relational node works out the common type
 * each time it is read. Float and date-time results of binary nodes share one arithmetic routine,
 * while integers have their own with wrapping results. The order in which operands are read is
 * fixed in many places, because reading one can raise an exception.
 */
#include "webexport/ExpressionOperators.h"

#include "webexport/ExpressionDates.h"
#include "webexport/ExpressionNumbers.h"

#include <climits>
#include <cmath>

namespace {

[[noreturn]] void RaiseOperatorError(const char* pattern, TOperator op)
{
    throw EExpression(QString::fromLatin1(pattern).arg(OperatorName(op)));
}

// The operands are only compared with ==, != and <, and the remaining orderings are built from <.
// Any operator not listed counts as >=, which relies on the TRelationalOp constructor refusing
// everything below opEq.
template <typename T>
bool Compare(TOperator op, const T& a, const T& b)
{
    switch (op) {
    case opEq:
        return a == b;
    case opNEQ:
        return a != b;
    case opLT:
        return a < b;
    case opGT:
        return b < a;
    case opLTE:
        return !(b < a);
    default: // opGTE
        return !(a < b);
    }
}

bool IsOneOf(TOperator op, std::initializer_list<TOperator> ops)
{
    for (TOperator candidate : ops)
        if (op == candidate)
            return true;
    return false;
}

} // namespace

// Serves unary and binary nodes alike. It runs when a node's type is asked for, so a bad
// combination is not refused by that node's own constructor but by the first reader of its type,
// often the parent node's constructor.
TExprType OperatorResultType(TOperator op, TExprType operandType)
{
    switch (operandType) {
    case ttString:
        if (op == opPlus)
            return ttString;
        break;
    case ttFloat:
    case ttDateTime:
        if (IsOneOf(op, {opExp, opMult, opDivide, opPlus, opMinus}))
            return operandType;
        break;
    case ttInteger:
        // These two leave the integers even when the result is whole: 6 / 2 has type Float,
        // whereas DIV keeps Integer.
        if (op == opExp || op == opDivide)
            return ttFloat;
        if (IsOneOf(op, {opNot, opMult, opDiv, opMod, opAnd, opShl, opShr, opPlus, opMinus, opOr, opXor}))
            return ttInteger;
        break;
    case ttBoolean:
        if (IsOneOf(op, {opNot, opAnd, opOr, opXor}))
            return ttBoolean;
        break;
    }
    // Each case that finds no match breaks out to here.
    throw EExpression(QStringLiteral("Operator %1 incompatible with %2").arg(OperatorName(op), ExprTypeName(operandType)));
}

// --- TUnaryOp -----------------------------------------------------------------

TUnaryOp::TUnaryOp(TOperator op, std::unique_ptr<TExpression> operand)
    : operand_(std::move(operand))
    , operator_(op)
{
    if (!IsOneOf(op, {opNot, opPlus, opMinus}))
        RaiseOperatorError("%1 is not simple unary operator", op);
    SetHeightAbove({operand_.get()});
    // Reading a type can mean evaluating an IF condition, so the answer is kept instead of being
    // asked for again by each getter.
    operandType_ = operand_->ExprType();
}

double TUnaryOp::AsFloat() const
{
    // NOT has no float form of its own; the sign operators pass through Signed.
    if (operator_ == opNot)
        return TExpression::AsFloat();
    return Signed(operand_->AsFloat());
}

double TUnaryOp::AsDateTime() const
{
    if (operator_ == opNot)
        return TExpression::AsDateTime();
    return Signed(operand_->AsDateTime());
}

int32_t TUnaryOp::AsInteger() const
{
    switch (operator_) {
    case opNot:
        // Bitwise on integers: NOT 5 is -6.
        if (operandType_ == ttInteger)
            return WrapInteger(~uint32_t(operand_->AsInteger()));
        // AsBoolean has already negated the operand, so the result must not be inverted again
        // here.
        if (operandType_ == ttBoolean)
            return AsBoolean() ? 1 : 0;
        // Reached for a String, Float or DateTime operand, for which NOT has no type.
        RaiseInternalError(6);
    case opMinus:
        // Wraps for the smallest integer, which has no positive counterpart and stays as it is.
        return NegWrapped(operand_->AsInteger());
    default:
        return operand_->AsInteger();
    }
}

bool TUnaryOp::AsBoolean() const
{
    if (operator_ == opNot)
        return !operand_->AsBoolean();
    return TExpression::AsBoolean();
}

// --- TBinaryOp ----------------------------------------------------------------

TBinaryOp::TBinaryOp(TOperator op, std::unique_ptr<TExpression> operand1, std::unique_ptr<TExpression> operand2)
    : operand1_(std::move(operand1))
    , operand2_(std::move(operand2))
    , operator_(op)
{
    // Depends on the order of TOperator: the relational operators must stay at opEq and beyond,
    // and the TRelationalOp constructor tests the same boundary.
    if (op == opNot || op >= opEq)
        RaiseOperatorError("%1 is not a simple binary operator", op);
    SetHeightAbove({operand1_.get(), operand2_.get()});
    // Held in a variable because C++ does not fix the order in which arguments are evaluated; this
    // way the left type is read first, and its exception wins.
    const TExprType type1 = operand1_->ExprType();
    operandType_ = CommonExprType(type1, operand2_->ExprType());
}

QString TBinaryOp::AsString() const
{
    // ExprType raises for an operator that does not fit the operand type, so such a node fails
    // before any operand value is read.
    switch (ExprType()) {
    case ttString:
        if (operator_ != opPlus)
            RaiseInternalError(10);
        return operand1_->AsString() + operand2_->AsString();
    case ttDateTime:
        return DateTimeText(AsDateTime());
    default:
        return TExpression::AsString();
    }
}

// The getter is a pointer to a virtual member, so one routine serves both readings and each
// operand still answers with its own override.
double TBinaryOp::Arithmetic(double (TExpression::*getter)() const) const
{
    const TExpression& left = *operand1_;
    const TExpression& right = *operand2_;
    double result = 0;
    switch (operator_) {
    case opExp: {
        // The exponent is read before the base, so if both raise, the exponent's exception is the
        // one seen.
        const double exponent = (right.*getter)();
        result = std::pow((left.*getter)(), exponent);
        break;
    }
    case opMult:
        result = (left.*getter)() * (right.*getter)();
        break;
    case opDivide: {
        // Division by zero gives 0 and leaves the left side unread. The right
        // side is read once: reading it again would cost the same again on
        // every level of nested divisions.
        const double divisor = (right.*getter)();
        // Returning early also keeps a zero divisor from reaching CheckedFloat, which would turn
        // the infinity into EOverflow.
        if (divisor == 0 || std::isnan(divisor))
            return 0;
        result = (left.*getter)() / divisor;
        break;
    }
    case opPlus:
        result = (left.*getter)() + (right.*getter)();
        break;
    case opMinus:
        result = (left.*getter)() - (right.*getter)();
        break;
    default:
        RaiseInternalError(11);
    }
    // Catches results that left the number range: 1E300 * 1E300 raises EOverflow, and -8 ^ 0.5
    // with a base of -8 is NaN and raises EInvalidOp.
    return CheckedFloat(result);
}

double TBinaryOp::FloatValue(TExprType arithmeticType, double (TExpression::*getter)() const) const
{
    const TExprType type = ExprType();
    if (type == arithmeticType)
        return Arithmetic(getter);
    // AsFloat and AsDateTime call each other through here without looping: the switch only picks
    // the getter of the node's own type, and that getter goes straight to Arithmetic.
    switch (type) {
    case ttFloat:
        return AsFloat();
    case ttDateTime:
        return AsDateTime();
    case ttInteger:
        return AsInteger();
    case ttBoolean:
        return AsBoolean() ? 1 : 0;
    default:
        return 0;
    }
}

double TBinaryOp::AsFloat() const { return FloatValue(ttFloat, &TExpression::AsFloat); }

double TBinaryOp::AsDateTime() const { return FloatValue(ttDateTime, &TExpression::AsDateTime); }

int32_t TBinaryOp::IntegerArithmetic() const
{
    // Both sides are read before the operator is looked at, so an exception from either operand
    // comes before EDivByZero.
    const int32_t a = operand1_->AsInteger();
    const int32_t b = operand2_->AsInteger();
    switch (operator_) {
    case opMult:
        return MulWrapped(a, b);
    case opDiv:
        if (b == 0)
            throw EDivByZero();
        // The smallest integer divided by -1 does not fit in 32 bits and is undefined in C++, so
        // it is negated with wrapping instead. Other quotients truncate toward zero: -7 DIV 2 is
        // -3.
        return b == -1 ? NegWrapped(a) : a / b;
    case opMod:
        if (b == 0)
            throw EDivByZero();
        // The remainder by -1 is 0 for every integer, and answering directly avoids the same
        // undefined case. Otherwise the sign follows the left side: -7 MOD 2 is -1.
        return b == -1 ? 0 : a % b;
    case opAnd:
        return a & b;
    case opOr:
        return a | b;
    case opXor:
        return a ^ b;
    case opShl:
        // Only the low five bits of the count are used, since shifting by 32 or more is undefined:
        // a count of 33 shifts by 1.
        return WrapInteger(uint32_t(a) << (uint32_t(b) & 31));
    case opShr:
        // Shifting as unsigned fills with zeros from the left, so -1 SHR 28 is 15.
        return WrapInteger(uint32_t(a) >> (uint32_t(b) & 31));
    case opPlus:
        return AddWrapped(a, b);
    case opMinus:
        return SubWrapped(a, b);
    default:
        RaiseInternalError(12);
    }
}

int32_t TBinaryOp::AsInteger() const
{
    // Goes by the result type, not the operands: 7 / 2 has Integer operands but type Float, so it
    // takes the default path and is truncated to 3.
    switch (ExprType()) {
    case ttInteger:
        return IntegerArithmetic();
    case ttDateTime:
        return 0;
    default:
        // Boolean 1 or 0, Float truncated, String read as an integer.
        return TExpression::AsInteger();
    }
}

bool TBinaryOp::AsBoolean() const
{
    switch (operator_) {
    case opAnd:
        // The right side is left unread when the left side decides the result, so an exception it
        // would raise does not occur; the same holds for OR.
        return operand1_->AsBoolean() && operand2_->AsBoolean();
    case opOr:
        return operand1_->AsBoolean() || operand2_->AsBoolean();
    case opXor: {
        // XOR always needs both sides; the variable makes sure the left one is read first.
        const bool a = operand1_->AsBoolean();
        return a != operand2_->AsBoolean();
    }
    default:
        RaiseInternalError(13);
    }
}

// --- TRelationalOp ------------------------------------------------------------

TRelationalOp::TRelationalOp(TOperator op, std::unique_ptr<TExpression> operand1, std::unique_ptr<TExpression> operand2)
    : operand1_(std::move(operand1))
    , operand2_(std::move(operand2))
    , operator_(op)
{
    if (op < opEq)
        RaiseOperatorError("%1 is not relational operator", op);
    SetHeightAbove({operand1_.get(), operand2_.get()});
}

bool TRelationalOp::AsBoolean() const
{
    // The types are read left before right, and again on every call, since none is stored in the
    // node.
    const TExprType type1 = operand1_->ExprType();
    const TExprType type = CommonExprType(type1, operand2_->ExprType());
    switch (type) {
    case ttString: {
        // QString orders by UTF-16 code units; a proper prefix is smaller.
        const QString a = operand1_->AsString();
        return Compare(operator_, a, operand2_->AsString());
    }
    case ttFloat: {
        const double a = operand1_->AsFloat();
        return Compare(operator_, a, operand2_->AsFloat());
    }
    case ttDateTime: {
        const double a = operand1_->AsDateTime();
        return Compare(operator_, a, operand2_->AsDateTime());
    }
    case ttInteger: {
        const int32_t a = operand1_->AsInteger();
        return Compare(operator_, a, operand2_->AsInteger());
    }
    default:
        // Booleans can only be tested for equality; the check comes before either value is read.
        if (operator_ != opEq && operator_ != opNEQ)
            RaiseOperatorError("cannot apply %1 to boolean operands", operator_);
        const bool a = operand1_->AsBoolean();
        return Compare(operator_, a, operand2_->AsBoolean());
    }
}
