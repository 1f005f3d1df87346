// Every input of the committed fuzz corpus (our own documents and every input
// that ever made the document reader fail) goes through the fuzz entry point
// again. The entry aborts on a crash or on a document that loads but does not
// survive its own save, so a plain run through all of them is the test.
#include "FuzzCorpusReplay.h"
#include "FuzzSeeds.h"

TEST(FuzzCorpus, EveryInputIsReadWithoutFailing)
{
    ReplayFuzzCorpus(FuzzCorpusDir());
}
