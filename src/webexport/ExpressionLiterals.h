/*
 * Leaves of an expression tree: a node takes its value in the constructor, offers no way to change
 * it, and answers its getters straight from it, so repeated reads cost no evaluation. Getters that
 * a class leaves out fall back to TExpression.
 */
#pragma once
// The literal nodes: a value of each of the five types.
#include "webexport/Expression.h"

class TStringLiteral : public TExpression {
public:
    explicit TStringLiteral(QString value) : asString_(std::move(value)) {}
    QString AsString() const override { return asString_; }
    TExprType ExprType() const override { return ttString; }

private:
    QString asString_;
};

class TFloatLiteral : public TExpression {
public:
    explicit TFloatLiteral(double value) : asFloat_(value) {}
    QString AsString() const override;
    double AsFloat() const override { return asFloat_; }
    // Float and date-time share one representation, a double, so the same number is returned under
    // either reading, with no conversion.
    double AsDateTime() const override { return asFloat_; }
    TExprType ExprType() const override { return ttFloat; }

private:
    double asFloat_;
};

class TDateTimeLiteral : public TExpression {
public:
    // Takes any double without checking it; only the text form treats 0 and below specially.
    explicit TDateTimeLiteral(double value) : asDateTime_(value) {}
    // The empty text for a value of 0 or less.
    QString AsString() const override;
    double AsFloat() const override { return asDateTime_; }
    double AsDateTime() const override { return asDateTime_; }
    TExprType ExprType() const override { return ttDateTime; }

private:
    double asDateTime_;
};

class TIntegerLiteral : public TExpression {
public:
    explicit TIntegerLiteral(int32_t value) : asInteger_(value) {}
    QString AsString() const override { return QString::number(asInteger_); }
    // A double holds every 32-bit integer exactly, so this reading never rounds.
    double AsFloat() const override { return asInteger_; }
    int32_t AsInteger() const override { return asInteger_; }
    double AsDateTime() const override { return asInteger_; }
    TExprType ExprType() const override { return ttInteger; }

private:
    int32_t asInteger_;
};

class TBooleanLiteral : public TExpression {
public:
    explicit TBooleanLiteral(bool value) : asBoolean_(value) {}
    QString AsString() const override { return QLatin1String(BooleanText(asBoolean_)); }
    // True counts as 1 and False as 0 in the numeric readings, matching what the operator nodes
    // give for a Boolean result.
    double AsFloat() const override { return asBoolean_ ? 1 : 0; }
    int32_t AsInteger() const override { return asBoolean_ ? 1 : 0; }
    bool AsBoolean() const override { return asBoolean_; }
    double AsDateTime() const override { return asBoolean_ ? 1 : 0; }
    TExprType ExprType() const override { return ttBoolean; }

private:
    bool asBoolean_;
};
