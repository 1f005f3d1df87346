#pragma once
// Memory mapped on a huge-page boundary and advised into huge pages where
// the system gives them: a fresh block of a few megabytes then faults in a
// few times instead of once per 4 KB page (each fault costing far more than
// clearing its page, on a virtual machine most of all). Fresh memory is
// zeros.
#include <cstddef>

constexpr size_t HugePageBytes = size_t(2) << 20;

// `length` bytes (a whole number of huge pages) at a huge-page boundary;
// null when they cannot be mapped. Give them back with UnmapHugePages.
void* MapHugePages(size_t length);
void UnmapHugePages(void* start, size_t length);
