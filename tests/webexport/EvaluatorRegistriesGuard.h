#pragma once
// Saves the evaluator's process-wide hooks and registries and puts them back
// when the test ends, so that a test that sets them leaves nothing behind.
#include "webexport/EvaluatorRegistries.h"
#include "webexport/ExpressionParser.h"

class TEvaluatorRegistriesGuard {
public:
    TEvaluatorRegistriesGuard()
        : hook_(GlobalEvaluationHook())
        , functions_(FunctionRegistry())
        , checks_(SpecialCheckRegistry())
        , dates_(DateConversionHook())
    {
    }
    ~TEvaluatorRegistriesGuard()
    {
        GlobalEvaluationHook() = hook_;
        FunctionRegistry() = functions_;
        SpecialCheckRegistry() = checks_;
        DateConversionHook() = dates_;
    }

private:
    TGlobalEvaluationCallback hook_;
    TFunctionRegistry functions_;
    TSpecialCheckRegistry checks_;
    TConvertDate dates_;
};
