#pragma once
// The operator nodes: unary NOT, + and -; the arithmetic, bitwise and
// logical binary operators; the relational operators. Each owns its
// operands.
#include "webexport/Expression.h"

#include <memory>

// The type an operator gives for an operand type; raises "Operator %s
// incompatible with %s" for a combination that has none.
TExprType OperatorResultType(TOperator op, TExprType operandType);

class TUnaryOp : public TExpression {
public:
    // NOT, + or -; reads the operand's type.
    TUnaryOp(TOperator op, std::unique_ptr<TExpression> operand);

    double AsFloat() const override;
    int32_t AsInteger() const override;
    bool AsBoolean() const override;
    double AsDateTime() const override;
    TExprType ExprType() const override { return OperatorResultType(operator_, operandType_); }

private:
    double Signed(double value) const { return operator_ == opMinus ? -value : value; }

    std::unique_ptr<TExpression> operand_;
    TExprType operandType_;
    TOperator operator_;
};

class TBinaryOp : public TExpression {
public:
    // ^ to XOR; reads both operands' types (the left first).
    TBinaryOp(TOperator op, std::unique_ptr<TExpression> operand1, std::unique_ptr<TExpression> operand2);

    QString AsString() const override;
    double AsFloat() const override;
    int32_t AsInteger() const override;
    bool AsBoolean() const override;
    double AsDateTime() const override;
    TExprType ExprType() const override { return OperatorResultType(operator_, operandType_); }

private:
    // The float or date-time arithmetic on the operands read through getter.
    double Arithmetic(double (TExpression::*getter)() const) const;
    // Float or DateTime reading: the arithmetic when the node has
    // arithmeticType, otherwise its value in its own type (0 for String).
    double FloatValue(TExprType arithmeticType, double (TExpression::*getter)() const) const;
    int32_t IntegerArithmetic() const;

    std::unique_ptr<TExpression> operand1_;
    std::unique_ptr<TExpression> operand2_;
    TOperator operator_;
    TExprType operandType_;
};

class TRelationalOp : public TExpression {
public:
    // = to >=; reads no operand type.
    TRelationalOp(TOperator op, std::unique_ptr<TExpression> operand1, std::unique_ptr<TExpression> operand2);

    bool AsBoolean() const override;
    TExprType ExprType() const override { return ttBoolean; }

private:
    std::unique_ptr<TExpression> operand1_;
    std::unique_ptr<TExpression> operand2_;
    TOperator operator_;
};
