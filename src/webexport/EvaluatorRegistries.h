#pragma once
// The process-wide extension points of TktEvaluator's identifier chain: a
// hook asked first, functions registered by name and parameter count, and
// count mappings that let one registered function serve several counts.
// The program registers nothing; they exist for callers that add their own
// identifiers. Main thread only, unguarded.
#include "webexport/ExpressionFunctions.h"

#include <QString>
#include <functional>
#include <memory>
#include <unordered_map>

class TktEvaluator;

using TGlobalEvaluationCallback =
    std::function<std::unique_ptr<TExpression>(const QString& identifier, std::unique_ptr<TParameterList>& parameterList)>;
using TEvaluatorFunction =
    std::function<std::unique_ptr<TExpression>(TktEvaluator& sender, std::unique_ptr<TParameterList>& parameters)>;
// Takes the call's parameter count, answers the count to look up.
using TRegSpecialCheck = std::function<int32_t(int32_t count)>;

// A registered function's key: the name (letter case ignored) and the
// parameter count.
struct TRegIndex {
    TRegIndex() = default;
    TRegIndex(QString name, int32_t count)
        : Name(std::move(name))
        , Count(count)
    {
    }
    QString Name;
    int32_t Count = 0;
};

// Names compare by their case-folded text, and hash the same way, so that
// equal keys always hash alike.
struct TRegIndexComparer {
    bool operator()(const TRegIndex& a, const TRegIndex& b) const;
    size_t operator()(const TRegIndex& key) const;
};
struct TFoldedNameComparer {
    bool operator()(const QString& a, const QString& b) const;
    size_t operator()(const QString& name) const;
};

using TFunctionRegistry = std::unordered_map<TRegIndex, TEvaluatorFunction, TRegIndexComparer, TRegIndexComparer>;
using TSpecialCheckRegistry = std::unordered_map<QString, TRegSpecialCheck, TFoldedNameComparer, TFoldedNameComparer>;

TGlobalEvaluationCallback& GlobalEvaluationHook();
TFunctionRegistry& FunctionRegistry();
TSpecialCheckRegistry& SpecialCheckRegistry();
