#pragma once
// The physics library's own heap use, which does not pass through operator new: a counter that
// benchmarks switch on to report how many allocations a frame's stepping makes beyond the library's pools.

#include <cstdint>

namespace cubeisles {

class PhysicsHeap {
public:
    /// Routes the library's allocations through a counter from now on. Call it before the physics world
    /// is first used (what the library took before is still freed correctly, only not counted).
    static void StartCounting();
    /// The library's allocations since StartCounting; 0 when counting never started.
    static std::uint64_t Allocations();
};

}  // namespace cubeisles
