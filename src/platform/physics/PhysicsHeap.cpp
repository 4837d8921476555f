#include "platform/physics/PhysicsHeap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <bit>
#include <cstddef>

#include "platform/core/RecyclingHeap.h"

namespace cubeisles {
namespace {

// Constant-initialized, so it is ready for any allocation made during static initialization, and never
// destroyed, so the library can still free into it while other statics are torn down.
constinit RecyclingHeap g_heap{"PhysicsHeap"};

void* Allocate(std::size_t size, int alignment) {
    return g_heap.Allocate(
        size, alignment > 0 ? std::bit_ceil(static_cast<std::size_t>(alignment)) : RecyclingHeap::kAlignment);
}

void Release(void* memory) {
    g_heap.Free(memory);
}

}  // namespace

void PhysicsHeap::Install() {
    btAlignedAllocSetCustomAligned(&Allocate, &Release);
}

std::uint64_t PhysicsHeap::Allocations() {
    return g_heap.Allocations();
}

std::uint64_t PhysicsHeap::SystemAllocations() {
    return g_heap.SystemAllocations();
}

std::size_t PhysicsHeap::ReservedBytes() {
    return g_heap.ReservedBytes();
}

std::size_t PhysicsHeap::BytesInUse() {
    return g_heap.BytesInUse();
}

namespace {
// Before main, so that no block the library takes can come from another heap.
[[maybe_unused]] const bool g_installedAtStart = (PhysicsHeap::Install(), true);
}  // namespace

}  // namespace cubeisles
