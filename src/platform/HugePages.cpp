/*
 * Maps anonymous read-write memory that starts on a huge-page boundary by asking for one huge page
 * more than needed and unmapping the excess at both ends.
 */
#include "platform/HugePages.h"

#include <cstdint>
#include <sys/mman.h>

void* MapHugePages(size_t length)
{
    if (length == 0 || length % HugePageBytes != 0)
        return nullptr;
    void* mapped = mmap(nullptr, length + HugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    // Aligned to a huge page, the rest given back.
    const uintptr_t at = reinterpret_cast<uintptr_t>(mapped);
    // Rounds up: a mapping at 5 MB starts its block at 6 MB, so 1 MB goes back in front and 1 MB
    // behind.
    const uintptr_t aligned = (at + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
    if (aligned > at)
        munmap(mapped, aligned - at);
    if (const size_t tail = at + length + HugePageBytes - (aligned + length); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + length), tail);
    void* start = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(start, length, MADV_HUGEPAGE);
#endif
    return start;
}

void UnmapHugePages(void* start, size_t length)
{
    if (start)
        munmap(start, length);
}
