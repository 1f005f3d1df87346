#pragma once
// The parser of expression texts: hand-written recursive descent straight
// over the characters, four levels of left-associative binary operators
// (relational; + - OR XOR; * / DIV MOD AND SHL SHR; ^) above the factor.
// Identifiers that are no built-in function go to a callback.
#include "webexport/Expression.h"
#include "webexport/ExpressionFunctions.h"

#include <functional>
#include <memory>

// Takes the upper-case identifier and its parameter list (none without
// parentheses) and answers a node or none. A function node it builds takes
// the list; the parser frees whatever is left in it.
using TIdentifierFunction =
    std::function<std::unique_ptr<TExpression>(const QString& identifier, std::unique_ptr<TParameterList>& parameterList)>;

// Converts the text of a date literal (between the two "#"); any exception
// it raises becomes "Invalid char in date value".
using TConvertDate = std::function<double(const QString& text)>;

// Process-wide, unset at start; nothing in the program sets it. Main thread
// only. Without it, date literals are "dd.mm.yyyy" or "yyyy-mm-dd".
TConvertDate& DateConversionHook();

// The tree of text (read up to its end or a code unit 0), which the caller
// then owns. Raises EExpression (and EConvertError for a number literal out
// of range); no part of a tree survives a failure.
std::unique_ptr<TExpression> ParseExpression(const QString& text, const TIdentifierFunction& callback);
