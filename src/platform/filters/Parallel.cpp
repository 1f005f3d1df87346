/*
 * Cuts a count into nearly equal contiguous ranges, runs the first on the calling thread and joins
 * the others before returning.
 */
#include "platform/filters/Parallel.h"

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

namespace Filters {

void ParallelRanges(int count, int grain, const std::function<void(int begin, int end)>& work, int maxThreads)
{
    if (count <= 0)
        return;
    // hardware_concurrency may answer 0 when the number is unknown, which counts as one core.
    const int cores = std::clamp(int(std::thread::hardware_concurrency()), 1, std::max(maxThreads, 1));
    const int parts = std::clamp(count / std::max(grain, 1), 1, cores);
    if (parts == 1) {
        work(0, count);
        return;
    }
    // Count 100 in 3 parts gives the bounds 0, 33, 66 and 100; the product is 64-bit so that it
    // cannot overflow.
    auto bound = [count, parts](int i) { return int(int64_t(count) * i / parts); };
    std::vector<std::thread> threads;
    threads.reserve(size_t(parts - 1));
    int started = 1; // range 0 is the calling thread's
    try {
        for (; started < parts; ++started)
            threads.emplace_back(work, bound(started), bound(started + 1));
    } catch (const std::system_error&) {
        // Out of threads: what was not handed out runs here.
    }
    work(0, bound(1));
    if (started < parts)
        work(bound(started), count);
    for (std::thread& t : threads)
        t.join();
}

} // namespace Filters
