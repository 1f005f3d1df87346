#pragma once
// The base node of the expression trees of the skin variables. A node
// computes its value each time a getter is called; nothing is cached. The
// getters of TExpression itself are the conversion rules by which a node is
// read as a type other than its own; each node class overrides the getter of
// its own type and those whose rule differs.
#include "webexport/ExpressionErrors.h"

#include <QString>
#include <cstdint>
#include <initializer_list>

// The value types, in the order of type promotion: of two operand types the
// earlier one wins (a String meeting anything is String).
enum TExprType { ttString, ttFloat, ttDateTime, ttInteger, ttBoolean };

enum TOperator {
    opNot, opExp, opMult, opDivide, opDiv, opMod, opAnd, opShl, opShr, opPlus,
    opMinus, opOr, opXor, opEq, opNEQ, opLT, opGT, opLTE, opGTE
};

// "String", "Float", "DateTime", "Integer", "Boolean".
QString ExprTypeName(TExprType type);
// The enumeration name that messages show: "opMult".
QString OperatorName(TOperator op);
// The earlier of the two types.
inline TExprType CommonExprType(TExprType a, TExprType b) { return a < b ? a : b; }
inline const char* BooleanText(bool value) { return value ? "TRUE" : "FALSE"; }

// Skins are outside input: no tree is taller than this many nodes, and
// parentheses, unary operators and parameter lists nest no deeper (getters
// and destructors recurse along the tree).
constexpr int kMaxExpressionDepth = 256;
[[noreturn]] void RaiseNestedTooDeeply();

[[noreturn]] void RaiseInternalError(int code);

class TExpression {
public:
    TExpression() = default;
    TExpression(const TExpression&) = delete;
    TExpression& operator=(const TExpression&) = delete;
    virtual ~TExpression() = default;

    virtual QString AsString() const;
    virtual double AsFloat() const;
    virtual int32_t AsInteger() const;
    virtual bool AsBoolean() const;
    virtual double AsDateTime() const;
    virtual TExprType ExprType() const = 0;

    // True when the node's type is at or after type in the promotion order.
    bool CanReadAs(TExprType type) const { return ExprType() >= type; }

    // Nodes on the longest path from this node down to a leaf.
    int Height() const { return height_; }

protected:
    // For nodes with children: one more than the tallest child; raises when
    // that passes kMaxExpressionDepth.
    void SetHeightAbove(std::initializer_list<const TExpression*> children);
    void SetHeightAbove(int tallestChild);

private:
    [[noreturn]] void RaiseCannotRead(const char* asWhat) const;
    int height_ = 1;
};
