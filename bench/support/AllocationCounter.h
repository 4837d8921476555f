#pragma once
// Counts heap allocations of the whole benchmark program, so a benchmark can report how many of them
// one operation costs in its steady state.

#include <cstdint>

namespace cubeisles::bench {

/// Requests a library's own recycling heap was asked for, and those of them that reached the system
/// allocator (they are among the mallocs).
struct HeapCount {
    std::uint64_t Requests = 0;
    std::uint64_t System = 0;
};

/// Every allocation counter of the process at one moment; the difference of two is what happened between.
struct AllocationSnapshot {
    std::uint64_t Mallocs = 0;
    std::uint64_t OperatorNew = 0;
    HeapCount Physics, Sqlite, Curl;

    static AllocationSnapshot Take();
    AllocationSnapshot Since(const AllocationSnapshot& earlier) const;
    /// Mallocs that neither operator new nor a library's heap made: the libraries' allocations that do
    /// not pass through their hooks (the name resolver's getaddrinfo, ...) and those of other libraries.
    std::uint64_t OtherLibraries() const {
        return Mallocs - OperatorNew - Physics.System - Sqlite.System - Curl.System;
    }
};

/// Allocations made by operator new since the program started.
std::uint64_t AllocationCount();
/// Every heap allocation of the process since it started: malloc, calloc and realloc, whoever calls
/// them (operator new's included). aligned_alloc and posix_memalign are glibc's and not seen.
std::uint64_t MallocCount();

}  // namespace cubeisles::bench
