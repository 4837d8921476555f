#pragma once
// The physics library's own heap, which does not pass through operator new: a recycling heap of size
// classes, so that once a blast has grown the broadphase, pair cache and contact pools to their working
// size, new contacts and proxies reuse freed memory instead of reaching the system allocator. Installed
// before main; the counters let benchmarks report what a frame's stepping still asks for.

#include <cstddef>
#include <cstdint>

namespace cubeisles {

class PhysicsHeap {
public:
    /// Routes the library's allocations through this heap. Idempotent; it already ran during static
    /// initialization, before the library can have allocated anything (a block taken from another heap
    /// could not be given back through this one).
    static void Install();
    /// Requests the library made since the program started, however they were served.
    static std::uint64_t Allocations();
    /// Requests that reached the system allocator: a size class growing by a block, or a request larger
    /// than the largest class.
    static std::uint64_t SystemAllocations();
    /// Bytes taken from the system for the size classes; they are kept for reuse until the process ends.
    static std::size_t ReservedBytes();
    /// Bytes the library holds right now (payloads, the class each was rounded up to).
    static std::size_t BytesInUse();
};

}  // namespace cubeisles
