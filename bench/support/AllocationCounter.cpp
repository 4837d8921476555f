#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/io/LibraryHeaps.h"
#include "platform/physics/PhysicsHeap.h"

// glibc's own entry points, which its malloc, calloc and realloc stand for: counting programs put theirs
// in front of them so that every heap allocation of the process is seen, also those of the libraries
// that never pass through operator new (SQLite, libcurl, the physics library's heap growing).
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void __libc_free(void* memory);
}

namespace {
std::atomic<std::uint64_t> g_allocations{0};
std::atomic<std::uint64_t> g_mallocs{0};

void* Allocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

std::uint64_t cubeisles::bench::AllocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}

std::uint64_t cubeisles::bench::MallocCount() {
    return g_mallocs.load(std::memory_order_relaxed);
}

cubeisles::bench::AllocationSnapshot cubeisles::bench::AllocationSnapshot::Take() {
    const auto count = [](const RecyclingHeap& heap) {
        return HeapCount{heap.Allocations(), heap.SystemAllocations()};
    };
    return {MallocCount(), AllocationCount(),
            HeapCount{PhysicsHeap::Allocations(), PhysicsHeap::SystemAllocations()},
            count(LibraryHeaps::Sqlite()), count(LibraryHeaps::Curl())};
}

cubeisles::bench::AllocationSnapshot cubeisles::bench::AllocationSnapshot::Since(
    const AllocationSnapshot& earlier) const {
    const auto minus = [](HeapCount later, HeapCount before) {
        return HeapCount{later.Requests - before.Requests, later.System - before.System};
    };
    return {Mallocs - earlier.Mallocs, OperatorNew - earlier.OperatorNew, minus(Physics, earlier.Physics),
            minus(Sqlite, earlier.Sqlite), minus(Curl, earlier.Curl)};
}

extern "C" void* malloc(std::size_t size) {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* memory, std::size_t size) {
    // Growing or moving a block is an allocation; shrinking one in place may not be, but is counted too.
    if (size) g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(memory, size);
}
extern "C" void free(void* memory) {
    __libc_free(memory);
}

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
