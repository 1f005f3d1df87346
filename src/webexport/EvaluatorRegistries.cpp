/*
 * Hands out one shared hook and two shared registries, each a function-local static built on the
 * first call, so a change made through the returned reference is seen by later callers. Key
 * equality and hashing both use toCaseFolded and have to change together.
 */
#include "webexport/EvaluatorRegistries.h"

#include <QHash>

bool TFoldedNameComparer::operator()(const QString& a, const QString& b) const
{
    return a.toCaseFolded() == b.toCaseFolded();
}

size_t TFoldedNameComparer::operator()(const QString& name) const { return qHash(name.toCaseFolded()); }

bool TRegIndexComparer::operator()(const TRegIndex& a, const TRegIndex& b) const
{
    return a.Count == b.Count && TFoldedNameComparer()(a.Name, b.Name);
}

size_t TRegIndexComparer::operator()(const TRegIndex& key) const
{
    // The count is the hash seed: equal keys need equal names and counts.
    return qHash(key.Name.toCaseFolded(), size_t(uint32_t(key.Count)));
}

TGlobalEvaluationCallback& GlobalEvaluationHook()
{
    static TGlobalEvaluationCallback hook;
    return hook;
}

TFunctionRegistry& FunctionRegistry()
{
    static TFunctionRegistry registry;
    return registry;
}

TSpecialCheckRegistry& SpecialCheckRegistry()
{
    static TSpecialCheckRegistry registry;
    return registry;
}
