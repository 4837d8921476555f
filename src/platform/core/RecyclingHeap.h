#pragma once
// A recycling heap of size classes for a library that takes its memory through hooks of its own rather
// than operator new: once the library's working set has grown, what it frees is what it asks for next,
// so its repeated work no longer reaches the system allocator. Instances are constant-initialized (ready
// before main) and never give memory back during a run; each keeps its own counters.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace cubeisles {

class RecyclingHeap {
public:
    /// `name` is shown when the heap finds memory that is not its own being freed.
    constexpr explicit RecyclingHeap(const char* name) : _name(name) {}
    RecyclingHeap(const RecyclingHeap&) = delete;
    RecyclingHeap& operator=(const RecyclingHeap&) = delete;

    /// `alignment` is a power of two; above 16 bytes the request goes to the system as a large one.
    void* Allocate(std::size_t size, std::size_t alignment = kAlignment);
    /// Zeroed; a count and size whose product overflows give nullptr.
    void* AllocateZeroed(std::size_t count, std::size_t size);
    /// As realloc: keeps the contents up to the smaller size; nullptr grows from nothing, size 0 frees.
    void* Reallocate(void* memory, std::size_t size);
    char* Duplicate(const char* text);
    void Free(void* memory);
    /// What the block can hold (its size class); all of it becomes the caller's to use.
    std::size_t UsableSize(void* memory);
    /// The size a request of `size` bytes is served with, for a library that rounds its requests itself.
    static std::size_t RoundedSize(std::size_t size);

    /// Requests since the program started, however they were served.
    std::uint64_t Allocations() const;
    /// Requests that reached the system allocator: a size class growing by a block, or a request larger
    /// than the largest class.
    std::uint64_t SystemAllocations() const;
    /// Bytes taken from the system for the size classes; they are kept for reuse until the process ends.
    std::size_t ReservedBytes() const;
    /// Bytes given out right now (payloads, the class each was rounded up to).
    std::size_t BytesInUse() const;

    static constexpr std::size_t kAlignment = 16;

private:
    struct Header;
    struct Block;
    struct SizeClass {
        Header* Free = nullptr;
        std::byte* Bump = nullptr;  // the next uncarved chunk of the class's newest block
        std::byte* End = nullptr;
    };
    static constexpr int kClassCount = 60;

    class Guard;
    bool Grow(SizeClass& sizeClass, std::size_t stride);
    void* AllocateLarge(std::size_t size, std::size_t alignment);
    Header* LiveHeader(void* memory, const char* use);
    [[noreturn]] void Corrupted(const char* what, const void* memory) const;

    const char* _name;
    mutable std::atomic_flag _lock;
    SizeClass _classes[kClassCount];
    Block* _lastBlock = nullptr;
    std::uint64_t _allocations = 0;
    std::uint64_t _systemAllocations = 0;
    std::size_t _reserved = 0;
    std::size_t _inUse = 0;
};

}  // namespace cubeisles
