#pragma once
// Counts heap allocations of the whole benchmark program, so a benchmark can report how many of them
// one operation costs in its steady state.

#include <cstdint>

namespace cubeisles::bench {

/// Allocations made by operator new since the program started.
std::uint64_t AllocationCount();

}  // namespace cubeisles::bench
