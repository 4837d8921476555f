#include "platform/physics/PhysicsHeap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>

namespace cubeisles {
namespace {

std::atomic<std::uint64_t> g_allocations{0};

void* CountedAllocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}

void Release(void* memory) {
    std::free(memory);
}

}  // namespace

void PhysicsHeap::StartCounting() {
    // The library's own default is malloc and free as well, so memory taken before the switch may be
    // given back through it.
    btAlignedAllocSetCustom(&CountedAllocate, &Release);
}

std::uint64_t PhysicsHeap::Allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}

}  // namespace cubeisles
