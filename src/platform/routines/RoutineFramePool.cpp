#include "platform/routines/RoutineFramePool.h"

#include <array>
#include <new>

namespace cubeisles {
namespace {

// Size classes in steps of the heap's own alignment, so a pooled block is as aligned as a fresh one.
constexpr std::size_t kStep = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr std::size_t kClasses = RoutineFramePool::kLargestPooled / kStep;

struct FreeBlock {
    FreeBlock* Next;
};

// Trivially destructible, so that routines ended by destructors of static objects (which run after the
// thread's own thread_local ones) still find their lists; a drainer empties them when the thread ends
// and sends later blocks straight back to the heap.
thread_local std::array<FreeBlock*, kClasses> heads{};
thread_local bool drained = false;

struct Drainer {
    ~Drainer() {
        drained = true;
        for (FreeBlock*& head : heads)
            while (head) {
                FreeBlock* next = head->Next;
                ::operator delete(head);
                head = next;
            }
    }
};

void EnsureDrained() {
    thread_local Drainer drainer;
    (void)drainer;
}

std::size_t ClassOf(std::size_t bytes) {
    return bytes == 0 ? 0 : (bytes - 1) / kStep;
}

}  // namespace

// Under AddressSanitizer every frame goes back to the heap, so that a routine resumed after its frame was
// freed is still caught there rather than running on in a recycled block.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

void* RoutineFramePool::Allocate(std::size_t bytes) {
    if (!kPooled || bytes > kLargestPooled) return ::operator new(bytes);
    const std::size_t sizeClass = ClassOf(bytes);
    FreeBlock*& head = heads[sizeClass];
    if (FreeBlock* block = head) {
        head = block->Next;
        return block;
    }
    // Every block of a class has the class's full size, so any block may serve any request in it.
    return ::operator new((sizeClass + 1) * kStep);
}

void RoutineFramePool::Release(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (!kPooled || bytes > kLargestPooled || drained) {
        ::operator delete(block);
        return;
    }
    EnsureDrained();
    FreeBlock*& head = heads[ClassOf(bytes)];
    head = new (block) FreeBlock{head};
}

}  // namespace cubeisles
