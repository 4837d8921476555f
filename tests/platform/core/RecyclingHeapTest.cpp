// The recycling heap the libraries allocate from: the realloc family's contracts on its size classes and
// beyond them, and the recycling that keeps a library's repeated work away from the system allocator.
// Each test's heap is static, as the libraries' are, so its blocks stay reachable to the leak checker.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/RecyclingHeap.h"

using cubeisles::RecyclingHeap;

namespace {

bool Aligned(const void* memory, std::size_t alignment) {
    return reinterpret_cast<std::uintptr_t>(memory) % alignment == 0;
}

void Fill(void* memory, std::size_t size, unsigned char seed) {
    auto* bytes = static_cast<unsigned char*>(memory);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(seed + i * 7);
}

bool Holds(const void* memory, std::size_t size, unsigned char seed) {
    const auto* bytes = static_cast<const unsigned char*>(memory);
    for (std::size_t i = 0; i < size; ++i)
        if (bytes[i] != static_cast<unsigned char>(seed + i * 7)) return false;
    return true;
}

// Across the small classes, the quarter steps and past the largest class (1 MiB).
constexpr std::size_t kSizes[] = {0, 1, 16, 17, 128, 129, 1000, 4096, 70000, (1u << 20) - 3, (1u << 20) + 1};

TEST(RecyclingHeapTest, ServesEverySizeAlignedWithItsUsableSizeAndRoundsAsItServes) {
    static RecyclingHeap heap{"test heap"};
    for (std::size_t size : kSizes) {
        SCOPED_TRACE(size);
        void* memory = heap.Allocate(size);
        ASSERT_NE(memory, nullptr);
        EXPECT_TRUE(Aligned(memory, RecyclingHeap::kAlignment));
        const std::size_t usable = heap.UsableSize(memory);
        EXPECT_GE(usable, size);
        EXPECT_LE(usable, size <= 128 ? size + 16 : size + size / 4);
        EXPECT_EQ(RecyclingHeap::RoundedSize(size), size == 0 ? 16 : usable);
        Fill(memory, usable, 3);  // all of the usable size is the caller's
        heap.Free(memory);
    }
    void* wide = heap.Allocate(40, 64);
    EXPECT_TRUE(Aligned(wide, 64));
    heap.Free(wide);
    heap.Free(nullptr);
    EXPECT_EQ(heap.BytesInUse(), 0u);
}

TEST(RecyclingHeapTest, ReallocationKeepsTheContentsGrowingShrinkingAndAcrossTheLargeBoundary) {
    static RecyclingHeap heap{"test heap"};
    struct Step {
        std::size_t From, To;
    };
    const Step steps[] = {
        {0, 24},                  // from nothing
        {24, 30},                 // same class, in place
        {30, 5000},               // grow to another class
        {5000, 40},               // shrink to a small class
        {3000, (1u << 20) + 64},  // into a large request
        {(1u << 20) + 64, 200},   // and back
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.From) + " -> " + std::to_string(step.To));
        void* memory = step.From ? heap.Allocate(step.From) : nullptr;
        Fill(memory, step.From, 11);
        void* moved = heap.Reallocate(memory, step.To);
        ASSERT_NE(moved, nullptr);
        EXPECT_TRUE(Holds(moved, std::min(step.From, step.To), 11));
        Fill(moved, step.To, 5);
        if (step.From == 24) {
            EXPECT_EQ(moved, memory);
        }
        heap.Free(moved);
    }
    EXPECT_EQ(heap.Reallocate(heap.Allocate(64), 0), nullptr);  // size 0 frees, as realloc does
    EXPECT_EQ(heap.BytesInUse(), 0u);
}

TEST(RecyclingHeapTest, ZeroedAndDuplicatedBlocksComeFromRecycledMemory) {
    static RecyclingHeap heap{"test heap"};
    // A freed block of the class is dirty; the zeroed request that reuses it must still read zeros.
    void* dirty = heap.Allocate(96);
    std::memset(dirty, 0xAB, 96);
    heap.Free(dirty);
    auto* zeroed = static_cast<unsigned char*>(heap.AllocateZeroed(12, 8));
    ASSERT_EQ(static_cast<void*>(zeroed), dirty);
    for (int i = 0; i < 96; ++i) ASSERT_EQ(zeroed[i], 0) << i;
    heap.Free(zeroed);
    EXPECT_EQ(heap.AllocateZeroed(SIZE_MAX / 2, 3), nullptr);  // the product overflows

    char* copy = heap.Duplicate("Host: 127.0.0.1");
    EXPECT_STREQ(copy, "Host: 127.0.0.1");
    char* empty = heap.Duplicate("");
    EXPECT_STREQ(empty, "");
    heap.Free(copy);
    heap.Free(empty);
}

TEST(RecyclingHeapTest, ASecondRoundOfTheSameWorkTakesNothingFromTheSystem) {
    static RecyclingHeap heap{"test heap"};
    // A library's working set: lists that grow by reallocation, strings, buffers of several classes.
    const auto round = [] {
        std::vector<void*> held;
        void* list = nullptr;
        for (std::size_t n = 1; n <= 300; ++n) {
            list = heap.Reallocate(list, n * sizeof(void*));
            held.push_back(heap.Allocate(n * 13 % 700));
        }
        held.push_back(list);
        held.push_back(heap.Duplicate("GET /tracker/initialize HTTP/1.1"));
        held.push_back(heap.AllocateZeroed(64, 256));
        for (void* memory : held) heap.Free(memory);
    };
    round();
    const std::uint64_t fromSystem = heap.SystemAllocations();
    const std::size_t reserved = heap.ReservedBytes();
    const std::uint64_t asked = heap.Allocations();
    EXPECT_GT(fromSystem, 0u);
    round();
    round();
    EXPECT_EQ(heap.SystemAllocations(), fromSystem);
    EXPECT_EQ(heap.ReservedBytes(), reserved);
    EXPECT_EQ(heap.Allocations() - asked, 2 * asked);
    EXPECT_EQ(heap.BytesInUse(), 0u);

    // A request larger than the largest class always goes to the system, and is given back to it.
    heap.Free(heap.Allocate((1u << 20) + 1));
    EXPECT_EQ(heap.SystemAllocations(), fromSystem + 1);
    EXPECT_EQ(heap.ReservedBytes(), reserved);
}

TEST(RecyclingHeapDeathTest, MemoryItDidNotGiveOutOrFreedTwiceStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static RecyclingHeap heap{"test heap"};
    EXPECT_DEATH(
        {
            void* memory = heap.Allocate(32);
            heap.Free(memory);
            heap.Free(memory);
        },
        "test heap: memory freed twice");
    EXPECT_DEATH(
        {
            auto* foreign = static_cast<unsigned char*>(std::calloc(1, 64));
            heap.Free(foreign + 16);
        },
        "test heap: memory that this heap did not give out");
}

}  // namespace
