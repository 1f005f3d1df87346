#pragma once
// The function nodes: type casts, math functions, string functions and the
// conditional IF. A function node owns its parameter list, which is absent
// when the call was written without parentheses; the parameters are checked
// each time a getter needs them, not when the expression is parsed.
#include "webexport/Expression.h"

#include <memory>
#include <vector>

class TParameterList {
public:
    void Add(std::unique_ptr<TExpression> parameter) { items_.push_back(std::move(parameter)); }
    int Count() const { return int(items_.size()); }
    // Raises EListError for a position outside the list.
    const TExpression& GetParam(int i) const;
    TExprType GetExprType(int i) const { return GetParam(i).ExprType(); }
    QString GetAsString(int i) const { return GetParam(i).AsString(); }
    double GetAsFloat(int i) const { return GetParam(i).AsFloat(); }
    double GetAsDateTime(int i) const { return GetParam(i).AsDateTime(); }
    int32_t GetAsInteger(int i) const { return GetParam(i).AsInteger(); }
    bool GetAsBoolean(int i) const { return GetParam(i).AsBoolean(); }
    // The tallest parameter's height, 0 for an empty list.
    int Height() const;

private:
    std::vector<std::unique_ptr<TExpression>> items_;
};

class TFunction : public TExpression {
public:
    int ParameterCount() const { return parameterList_ ? parameterList_->Count() : 0; }
    const TExpression& GetParam(int n) const;

protected:
    explicit TFunction(std::unique_ptr<TParameterList> parameterList);
    // "Invalid parameter to %s" with name.
    [[noreturn]] static void RaiseInvalidParameter(const char* name);

private:
    std::unique_ptr<TParameterList> parameterList_;
};

// STRING, FLOAT, DATETIME, INTEGER, BOOLEAN: the first parameter's value
// under another type, which changes how operators promote it and which
// getter a reader chooses, not the value.
class TTypeCast : public TFunction {
public:
    TTypeCast(std::unique_ptr<TParameterList> parameterList, TExprType op);
    QString AsString() const override { return Parameter().AsString(); }
    double AsFloat() const override { return Parameter().AsFloat(); }
    int32_t AsInteger() const override { return Parameter().AsInteger(); }
    bool AsBoolean() const override { return Parameter().AsBoolean(); }
    double AsDateTime() const override { return Parameter().AsDateTime(); }
    TExprType ExprType() const override { return operator_; }

private:
    // A cast written without parentheses raises "Invalid parameter to %s".
    const TExpression& Parameter() const;
    TExprType operator_;
};

enum TMF {
    mfTrunc, mfRound, mfAbs, mfArcTan, mfCos, mfExp, mfFrac, mfInt, mfLn, mfPi, mfSin, mfSqr, mfSqrt, mfPower
};

class TMathExpression : public TFunction {
public:
    TMathExpression(std::unique_ptr<TParameterList> parameterList, TMF op);
    double AsFloat() const override;
    int32_t AsInteger() const override;
    TExprType ExprType() const override { return operator_ == mfTrunc || operator_ == mfRound ? ttInteger : ttFloat; }

private:
    void CheckParameters() const;
    TMF operator_;
};

enum TSF { sfUpper, sfLower, sfCopy, sfPos, sfLength };

class TStringExpression : public TFunction {
public:
    TStringExpression(std::unique_ptr<TParameterList> parameterList, TSF op);
    QString AsString() const override;
    int32_t AsInteger() const override;
    TExprType ExprType() const override { return operator_ == sfPos || operator_ == sfLength ? ttInteger : ttString; }

private:
    void CheckParameters() const;
    TSF operator_;
};

// IF(condition, then, else): the chosen branch's value and type; the other
// branch is never read.
class TConditional : public TFunction {
public:
    explicit TConditional(std::unique_ptr<TParameterList> parameterList);
    QString AsString() const override;
    double AsFloat() const override;
    int32_t AsInteger() const override;
    bool AsBoolean() const override;
    double AsDateTime() const override;
    TExprType ExprType() const override;

private:
    // Checks the parameters, reads the condition and calls getter on the
    // chosen branch.
    template <typename T>
    T OnBranch(T (TExpression::*getter)() const) const;
};

// Reading an IF's type evaluates its condition, and a node that reads a
// parameter's type and then its value evaluates it twice; an IF nested in
// such places on every level would take time doubling with the depth.
// Within one outermost IF getter at most this many IF conditions are read;
// beyond, EExpression "Expression too complex to evaluate".
constexpr int kMaxConditionReads = 10000;

// The function node of a built-in name (upper case), taking the list; none
// for a name that is no built-in function.
std::unique_ptr<TExpression> CreateBuiltInFunction(const QString& name, std::unique_ptr<TParameterList>& parameterList);
