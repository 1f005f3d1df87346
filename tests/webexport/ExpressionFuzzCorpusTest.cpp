// Every input of the evaluator's committed fuzz corpus (the tables'
// expressions, deep nesting, long literals and every input that ever made
// the evaluator fail) goes through the fuzz entry point again. The entry
// aborts when Evaluate throws or a getter raises a foreign error.
#include "FuzzCorpusReplay.h"

TEST(ExpressionFuzzCorpus, EveryInputIsEvaluatedWithoutFailing)
{
    ReplayFuzzCorpus(QStringLiteral(PICTOVA_EXPRESSION_CORPUS));
}
