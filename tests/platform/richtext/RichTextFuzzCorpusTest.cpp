// Every input of the rich-text engine's committed fuzz corpus (hand-made
// seeds and every input that ever made the engine fail or stall) goes through
// the fuzz entry point again. The entry aborts when a check fails.
#include "FuzzCorpusReplay.h"

TEST(RichTextFuzzCorpus, EveryInputIsLaidOutWithoutFailing)
{
    ReplayFuzzCorpus(QStringLiteral(PICTOVA_RICHTEXT_FUZZ_CORPUS));
}
