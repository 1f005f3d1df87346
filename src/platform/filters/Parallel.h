#pragma once
// Splitting a filter's independent lines over several threads.
#include <functional>

namespace Filters {

// Calls work(begin, end) for contiguous ranges that together cover
// [0, count) exactly once, on up to maxThreads threads (no more than the
// machine has cores), the calling thread included; returns when every range
// is done. Four suit the memory-bound filter loops; work that computes more
// than it reads (deflating) may ask for more.
// Each range holds at least `grain` items (except when count is smaller),
// so small jobs stay on the calling thread. The work must be pure per item:
// it may only write what its own items own, so the result never depends on
// how the items were split. When no further thread can be started the
// remaining ranges run on the calling thread.
void ParallelRanges(int count, int grain, const std::function<void(int begin, int end)>& work, int maxThreads = 4);

} // namespace Filters
