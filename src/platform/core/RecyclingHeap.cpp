#include "platform/core/RecyclingHeap.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define CUBEISLES_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define CUBEISLES_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define CUBEISLES_POISON(address, size) ((void)(address), (void)(size))
#define CUBEISLES_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace cubeisles {

// Every payload follows a header that names its size class, so a free needs nothing but the pointer
// (the libraries' free hooks are given nothing else).
struct RecyclingHeap::Header {
    std::uint32_t SizeClass;
    std::uint32_t Magic;
    // A free chunk: the next free chunk of its class. A live chunk: the size asked for, which is what
    // a reallocation copies. A large request: what malloc returned.
    std::uintptr_t Word;
};

// Chains every block taken from the system, so that they stay reachable (a leak checker sees them held).
struct RecyclingHeap::Block {
    Block* Previous;
    std::size_t Bytes;
};

namespace {

constexpr std::size_t kHeader = 16;
constexpr std::size_t kAlignment = RecyclingHeap::kAlignment;
constexpr std::uint32_t kLiveMagic = 0x50487931u;
constexpr std::uint32_t kFreeMagic = 0x50486672u;

// Eight classes of 16 bytes up to 128, then four to each doubling: no request is rounded up by more than
// a quarter. Libraries' arrays grow by doubling, so the large classes hold them; anything larger is rare
// enough to go to malloc as it comes.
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

static_assert(SizeOfClass(ClassOf(kLargestClass)) == kLargestClass);
static_assert(ClassOf(129) == 8 && SizeOfClass(8) == 160 && ClassOf(SizeOfClass(20)) == 20);
static_assert(alignof(std::max_align_t) >= kAlignment, "blocks come from malloc");

}  // namespace

// The hooks are process-wide and a library may call them from a thread of its own (libcurl resolves
// names on one). A spin lock rather than a mutex: what it guards is a few dozen instructions with no
// system call but a rare block growing, so a waiter is nearly always through at once; should the holder
// be descheduled, the waiter yields instead of burning its time slice.
class RecyclingHeap::Guard {
public:
    explicit Guard(std::atomic_flag& flag) : _flag(flag) {
        for (int spins = 0; _flag.test_and_set(std::memory_order_acquire); ++spins)
            if (spins >= 64) std::this_thread::yield();
    }
    ~Guard() { _flag.clear(std::memory_order_release); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    std::atomic_flag& _flag;
};

namespace {
// The class number a large request's header carries: one past the last size class.
constexpr std::uint32_t kLargeClass = ClassOf(kLargestClass) + 1;
}  // namespace

void RecyclingHeap::Corrupted(const char* what, const void* memory) const {
    static_assert(sizeof(Header) == kHeader, "payloads stay 16-byte aligned");
    static_assert(sizeof(Block) == kAlignment);
    static_assert(kLargeClass == kClassCount);
    std::fprintf(stderr, "%s: %s (%p)\n", _name, what, memory);
    std::abort();
}

bool RecyclingHeap::Grow(SizeClass& sizeClass, std::size_t stride) {
    const std::size_t chunks = stride >= kBlockBytes ? 1 : kBlockBytes / stride;
    const std::size_t bytes = sizeof(Block) + chunks * stride;
    auto* memory = static_cast<std::byte*>(std::malloc(bytes));
    if (!memory) return false;
    ++_systemAllocations;
    _reserved += bytes;
    auto* block = reinterpret_cast<Block*>(memory);
    block->Previous = _lastBlock;
    block->Bytes = bytes;
    _lastBlock = block;
    sizeClass.Bump = memory + sizeof(Block);
    sizeClass.End = memory + bytes;
    CUBEISLES_POISON(sizeClass.Bump, bytes - sizeof(Block));
    return true;
}

void* RecyclingHeap::AllocateLarge(std::size_t size, std::size_t alignment) {
    // Room for the size in front of the header, and for aligning the payload.
    const std::size_t front = 2 * kHeader;
    if (size > SIZE_MAX - front - alignment) return nullptr;
    auto* memory = static_cast<std::byte*>(std::malloc(size + front + alignment));
    if (!memory) return nullptr;
    ++_systemAllocations;
    const auto start = reinterpret_cast<std::uintptr_t>(memory) + front;
    auto* payload = reinterpret_cast<std::byte*>((start + alignment - 1) & ~(alignment - 1));
    auto* header = reinterpret_cast<Header*>(payload - kHeader);
    *reinterpret_cast<std::size_t*>(payload - front) = size;
    *header = Header{kLargeClass, kLiveMagic, reinterpret_cast<std::uintptr_t>(memory)};
    _inUse += size;
    return payload;
}

void* RecyclingHeap::Allocate(std::size_t size, std::size_t alignment) {
    alignment = std::bit_ceil(std::max(alignment, std::size_t{1}));
    const Guard lock(_lock);
    ++_allocations;
    if (alignment > kAlignment || size > kLargestClass)
        return AllocateLarge(size, std::max(alignment, kAlignment));
    const int index = ClassOf(size);
    SizeClass& sizeClass = _classes[index];
    const std::size_t payloadBytes = SizeOfClass(index);
    Header* header = sizeClass.Free;
    if (header) {
        CUBEISLES_UNPOISON(header, kHeader);
        sizeClass.Free = reinterpret_cast<Header*>(header->Word);
    } else {
        const std::size_t stride = kHeader + payloadBytes;
        if (!sizeClass.Bump || static_cast<std::size_t>(sizeClass.End - sizeClass.Bump) < stride) {
            if (!Grow(sizeClass, stride)) return nullptr;
        }
        header = reinterpret_cast<Header*>(sizeClass.Bump);
        sizeClass.Bump += stride;
        CUBEISLES_UNPOISON(header, kHeader);
    }
    *header = Header{static_cast<std::uint32_t>(index), kLiveMagic, size};
    _inUse += payloadBytes;
    void* payload = header + 1;
    // The library may not touch the header, nor read past what it asked for.
    CUBEISLES_POISON(header, kHeader);
    CUBEISLES_UNPOISON(payload, size);
    return payload;
}

void* RecyclingHeap::AllocateZeroed(std::size_t count, std::size_t size) {
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes)) return nullptr;
    void* memory = Allocate(bytes);
    if (memory) std::memset(memory, 0, bytes);
    return memory;
}

char* RecyclingHeap::Duplicate(const char* text) {
    const std::size_t bytes = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(Allocate(bytes));
    if (copy) std::memcpy(copy, text, bytes);
    return copy;
}

// The caller owns a live block, so its header is read without the lock (only free chunks are shared).
RecyclingHeap::Header* RecyclingHeap::LiveHeader(void* memory, const char* use) {
    Header* header = static_cast<Header*>(memory) - 1;
    CUBEISLES_UNPOISON(header, kHeader);
    if (header->Magic == kFreeMagic) Corrupted(use, memory);
    if (header->Magic != kLiveMagic || header->SizeClass > kLargeClass)
        Corrupted("memory that this heap did not give out", memory);
    return header;
}

void* RecyclingHeap::Reallocate(void* memory, std::size_t size) {
    if (!memory) return Allocate(size);
    if (size == 0) {
        Free(memory);
        return nullptr;
    }
    Header* header = LiveHeader(memory, "memory reallocated after it was freed");
    std::size_t held = 0;
    if (header->SizeClass == kLargeClass) {
        held = *reinterpret_cast<std::size_t*>(static_cast<std::byte*>(memory) - 2 * kHeader);
    } else {
        held = header->Word;
        const int index = static_cast<int>(header->SizeClass);
        if (ClassOf(size) == index) {
            // Still the right class: the block stays, only what may be touched changes.
            header->Word = size;
            CUBEISLES_POISON(header, kHeader);
            CUBEISLES_POISON(memory, SizeOfClass(index));
            CUBEISLES_UNPOISON(memory, size);
            const Guard lock(_lock);
            ++_allocations;
            return memory;
        }
    }
    CUBEISLES_POISON(header, kHeader);
    void* moved = Allocate(size);
    if (!moved) return nullptr;  // the old block is left as it was, as realloc does
    std::memcpy(moved, memory, std::min(held, size));
    Free(memory);
    return moved;
}

std::size_t RecyclingHeap::UsableSize(void* memory) {
    if (!memory) return 0;
    Header* header = LiveHeader(memory, "the size of memory asked after it was freed");
    std::size_t usable = 0;
    if (header->SizeClass == kLargeClass) {
        usable = *reinterpret_cast<std::size_t*>(static_cast<std::byte*>(memory) - 2 * kHeader);
    } else {
        usable = SizeOfClass(static_cast<int>(header->SizeClass));
        header->Word = usable;
        CUBEISLES_UNPOISON(memory, usable);
    }
    CUBEISLES_POISON(header, kHeader);
    return usable;
}

std::size_t RecyclingHeap::RoundedSize(std::size_t size) {
    return size > kLargestClass ? size : SizeOfClass(ClassOf(size));
}

void RecyclingHeap::Free(void* memory) {
    if (!memory) return;
    const Guard lock(_lock);
    Header* header = LiveHeader(memory, "memory freed twice");
    if (header->SizeClass == kLargeClass) {
        _inUse -= *reinterpret_cast<std::size_t*>(static_cast<std::byte*>(memory) - 2 * kHeader);
        std::free(reinterpret_cast<void*>(header->Word));
        return;
    }
    SizeClass& sizeClass = _classes[header->SizeClass];
    const std::size_t payloadBytes = SizeOfClass(static_cast<int>(header->SizeClass));
    _inUse -= payloadBytes;
    header->Magic = kFreeMagic;
    header->Word = reinterpret_cast<std::uintptr_t>(sizeClass.Free);
    sizeClass.Free = header;
    CUBEISLES_POISON(header, kHeader + payloadBytes);
}

std::uint64_t RecyclingHeap::Allocations() const {
    const Guard lock(_lock);
    return _allocations;
}

std::uint64_t RecyclingHeap::SystemAllocations() const {
    const Guard lock(_lock);
    return _systemAllocations;
}

std::size_t RecyclingHeap::ReservedBytes() const {
    const Guard lock(_lock);
    return _reserved;
}

std::size_t RecyclingHeap::BytesInUse() const {
    const Guard lock(_lock);
    return _inUse;
}

}  // namespace cubeisles
