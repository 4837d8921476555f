#pragma once
// Recycled memory for routine frames and their shared states. Routines that repeat (a retry every few
// seconds, a tween per button) would otherwise take and give back the same few blocks from the heap
// each time; blocks here go back onto a free list of their size class and serve the next routine.
// Each thread keeps its own lists, so no lock is taken; a block may be given back on any thread.

#include <cstddef>

namespace cubeisles {

class RoutineFramePool {
public:
    /// A block of at least `bytes`, aligned as operator new aligns.
    static void* Allocate(std::size_t bytes);
    /// Gives back a block from Allocate with the same `bytes`.
    static void Release(void* block, std::size_t bytes) noexcept;

    /// Blocks larger than this come from the heap each time.
    static constexpr std::size_t kLargestPooled = 4096;

    /// An allocator over the pool, for std::allocate_shared.
    template <class T>
    struct Allocator {
        using value_type = T;
        Allocator() = default;
        template <class U>
        Allocator(const Allocator<U>&) noexcept {}
        T* allocate(std::size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
        void deallocate(T* p, std::size_t n) noexcept { Release(p, n * sizeof(T)); }
        template <class U>
        bool operator==(const Allocator<U>&) const noexcept {
            return true;
        }
    };
};

}  // namespace cubeisles
