#include "platform/physics/PhysicsHeap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define CUBEISLES_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define CUBEISLES_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define CUBEISLES_POISON(address, size) ((void)(address), (void)(size))
#define CUBEISLES_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace cubeisles {
namespace {

// Every payload follows a header that names its size class, so a free needs nothing but the pointer
// (the library's free function is given nothing else).
struct Header {
    std::uint32_t SizeClass;
    std::uint32_t Magic;
    Header* Next;  // the next free chunk of the class; for a large request, what malloc returned
};
constexpr std::size_t kHeader = sizeof(Header);
static_assert(kHeader == 16, "payloads stay 16-byte aligned");
constexpr std::size_t kAlignment = 16;
constexpr std::uint32_t kLiveMagic = 0x50487931u;
constexpr std::uint32_t kFreeMagic = 0x50486672u;

// Eight classes of 16 bytes up to 128, then four to each doubling: no request is rounded up by more than
// a quarter. The library's arrays grow by doubling, so the large classes hold the pair cache's and the
// tree's arrays; anything larger is rare enough to go to malloc as it comes.
constexpr std::size_t kLargestClass = std::size_t{1} << 20;
// A class grows by a block of about this much, carved one chunk at a time as the chunks are needed, so a
// block's untouched pages are never made resident.
constexpr std::size_t kBlockBytes = 64 * 1024;

constexpr int ClassOf(std::size_t size) {
    if (size == 0) size = 1;
    if (size <= 128) return static_cast<int>((size + 15) / 16) - 1;
    const int power = std::bit_width(size - 1) - 1;  // 2^power < size <= 2^(power + 1)
    const std::size_t step = std::size_t{1} << (power - 2);
    return 8 + (power - 7) * 4 + static_cast<int>((size - (std::size_t{1} << power) + step - 1) / step) - 1;
}

constexpr std::size_t SizeOfClass(int sizeClass) {
    if (sizeClass < 8) return static_cast<std::size_t>(sizeClass + 1) * 16;
    const int k = sizeClass - 8;
    const int power = 7 + k / 4;
    return (std::size_t{1} << power) + static_cast<std::size_t>(k % 4 + 1) * (std::size_t{1} << (power - 2));
}

constexpr int kClassCount = ClassOf(kLargestClass) + 1;
constexpr std::uint32_t kLargeClass = kClassCount;
static_assert(SizeOfClass(kClassCount - 1) == kLargestClass);
static_assert(ClassOf(129) == 8 && SizeOfClass(8) == 160 && ClassOf(SizeOfClass(20)) == 20);

struct SizeClass {
    Header* Free = nullptr;
    std::byte* Bump = nullptr;  // the next uncarved chunk of the class's newest block
    std::byte* End = nullptr;
};

// Chains every block taken from the system, so that they stay reachable (a leak checker sees them held).
struct BlockPrefix {
    BlockPrefix* Previous;
    std::size_t Bytes;
};
static_assert(sizeof(BlockPrefix) == kAlignment);
static_assert(alignof(std::max_align_t) >= kAlignment, "blocks come from malloc");

// Bullet steps on the frame loop's thread, but its allocation hook is process-wide: a spin lock costs
// one uncontended exchange per request and keeps the free lists whole should another thread ever build
// a shape.
class SpinLock {
public:
    explicit SpinLock(std::atomic_flag& flag) : _flag(flag) {
        while (_flag.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~SpinLock() { _flag.clear(std::memory_order_release); }
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;

private:
    std::atomic_flag& _flag;
};

// Constant-initialized, so it is ready for any allocation made during static initialization, and never
// destroyed, so the library can still free into it while other statics are torn down.
struct State {
    std::atomic_flag Lock;
    SizeClass Classes[kClassCount];
    BlockPrefix* LastBlock = nullptr;
    std::uint64_t Allocations = 0;
    std::uint64_t SystemAllocations = 0;
    std::size_t Reserved = 0;
    std::size_t InUse = 0;
};
constinit State g_state;

[[noreturn]] void Corrupted(const char* what, const void* memory) {
    std::fprintf(stderr, "PhysicsHeap: %s (%p)\n", what, memory);
    std::abort();
}

bool Grow(SizeClass& sizeClass, std::size_t stride) {
    const std::size_t chunks = stride >= kBlockBytes ? 1 : kBlockBytes / stride;
    const std::size_t bytes = sizeof(BlockPrefix) + chunks * stride;
    auto* memory = static_cast<std::byte*>(std::malloc(bytes));
    if (!memory) return false;
    ++g_state.SystemAllocations;
    g_state.Reserved += bytes;
    auto* prefix = reinterpret_cast<BlockPrefix*>(memory);
    prefix->Previous = g_state.LastBlock;
    prefix->Bytes = bytes;
    g_state.LastBlock = prefix;
    sizeClass.Bump = memory + sizeof(BlockPrefix);
    sizeClass.End = memory + bytes;
    CUBEISLES_POISON(sizeClass.Bump, bytes - sizeof(BlockPrefix));
    return true;
}

void* AllocateLarge(std::size_t size, std::size_t alignment) {
    // Room for the size in front of the header, and for aligning the payload.
    const std::size_t front = 2 * kHeader;
    auto* memory = static_cast<std::byte*>(std::malloc(size + front + alignment));
    if (!memory) return nullptr;
    ++g_state.SystemAllocations;
    const auto start = reinterpret_cast<std::uintptr_t>(memory) + front;
    auto* payload = reinterpret_cast<std::byte*>((start + alignment - 1) & ~(alignment - 1));
    auto* header = reinterpret_cast<Header*>(payload - kHeader);
    *reinterpret_cast<std::size_t*>(payload - front) = size;
    *header = Header{kLargeClass, kLiveMagic, reinterpret_cast<Header*>(memory)};
    g_state.InUse += size;
    return payload;
}

void* Allocate(std::size_t size, int requestedAlignment) {
    const std::size_t alignment =
        requestedAlignment > 0 ? std::bit_ceil(static_cast<std::size_t>(requestedAlignment)) : kAlignment;
    const SpinLock lock(g_state.Lock);
    ++g_state.Allocations;
    if (alignment > kAlignment || size > kLargestClass)
        return AllocateLarge(size, std::max(alignment, kAlignment));
    const int index = ClassOf(size);
    SizeClass& sizeClass = g_state.Classes[index];
    const std::size_t payloadBytes = SizeOfClass(index);
    Header* header = sizeClass.Free;
    if (header) {
        CUBEISLES_UNPOISON(header, kHeader);
        sizeClass.Free = header->Next;
    } else {
        const std::size_t stride = kHeader + payloadBytes;
        if (!sizeClass.Bump || static_cast<std::size_t>(sizeClass.End - sizeClass.Bump) < stride) {
            if (!Grow(sizeClass, stride)) return nullptr;
        }
        header = reinterpret_cast<Header*>(sizeClass.Bump);
        sizeClass.Bump += stride;
        CUBEISLES_UNPOISON(header, kHeader);
    }
    *header = Header{static_cast<std::uint32_t>(index), kLiveMagic, nullptr};
    g_state.InUse += payloadBytes;
    void* payload = header + 1;
    // The library may not touch the header, nor read past what it asked for.
    CUBEISLES_POISON(header, kHeader);
    CUBEISLES_UNPOISON(payload, size);
    return payload;
}

void Release(void* memory) {
    if (!memory) return;
    const SpinLock lock(g_state.Lock);
    Header* header = static_cast<Header*>(memory) - 1;
    CUBEISLES_UNPOISON(header, kHeader);
    if (header->Magic == kFreeMagic) Corrupted("memory freed twice", memory);
    if (header->Magic != kLiveMagic || header->SizeClass > kLargeClass)
        Corrupted("memory that this heap did not give out", memory);
    if (header->SizeClass == kLargeClass) {
        g_state.InUse -= *reinterpret_cast<std::size_t*>(static_cast<std::byte*>(memory) - 2 * kHeader);
        std::free(header->Next);
        return;
    }
    SizeClass& sizeClass = g_state.Classes[header->SizeClass];
    const std::size_t payloadBytes = SizeOfClass(static_cast<int>(header->SizeClass));
    g_state.InUse -= payloadBytes;
    header->Magic = kFreeMagic;
    header->Next = sizeClass.Free;
    sizeClass.Free = header;
    CUBEISLES_POISON(header, kHeader + payloadBytes);
}

}  // namespace

void PhysicsHeap::Install() {
    btAlignedAllocSetCustomAligned(&Allocate, &Release);
}

std::uint64_t PhysicsHeap::Allocations() {
    const SpinLock lock(g_state.Lock);
    return g_state.Allocations;
}

std::uint64_t PhysicsHeap::SystemAllocations() {
    const SpinLock lock(g_state.Lock);
    return g_state.SystemAllocations;
}

std::size_t PhysicsHeap::ReservedBytes() {
    const SpinLock lock(g_state.Lock);
    return g_state.Reserved;
}

std::size_t PhysicsHeap::BytesInUse() {
    const SpinLock lock(g_state.Lock);
    return g_state.InUse;
}

namespace {
// Before main, so that no block the library takes can come from another heap.
[[maybe_unused]] const bool g_installedAtStart = (PhysicsHeap::Install(), true);
}  // namespace

}  // namespace cubeisles
