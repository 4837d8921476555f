#pragma once
// Counts heap allocations of the whole benchmark program, so a benchmark can report how many of them
// one operation costs in its steady state.

#include <cstdint>

namespace cubeisles::bench {

/// Allocations made by operator new since the program started.
std::uint64_t AllocationCount();
/// Every heap allocation of the process since it started: malloc, calloc and realloc, whoever calls
/// them (operator new's included). aligned_alloc and posix_memalign are glibc's and not seen.
std::uint64_t MallocCount();

}  // namespace cubeisles::bench
