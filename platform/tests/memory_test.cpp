#include "platform/memory.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstring>
#include <vector>

namespace {

TEST(Memory, InjectedFailureHitsTheChosenAllocationAndLaterOnes) {
    MemFailureScope failAfterTwo(2);
    void* a = L20_MemAlloc(16);
    void* b = L20_MemAlloc(0);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(L20_MemAlloc(16), nullptr);
    EXPECT_EQ(L20_MemAlloc2(16), nullptr);
    L20_MemFree(a);
    L20_MemFree(b);
}

TEST(Memory, FailedReallocKeepsTheOldBlock) {
    auto* block = static_cast<char*>(L20_MemAlloc(4));
    std::memcpy(block, "abc", 4);
    {
        MemFailureScope failNow(0);
        EXPECT_EQ(L20_MemRealloc(block, 1 << 20), nullptr);
    }
    EXPECT_STREQ(block, "abc");
    block = static_cast<char*>(L20_MemRealloc(block, 1 << 20));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "abc");
    L20_MemFree(block);
    L20_MemFree(nullptr);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSystemAllocator = false;
#else
constexpr bool kSystemAllocator = true;
#endif
#else
constexpr bool kSystemAllocator = true;
#endif

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Small blocks made within a reserve take pages the heap was given at
// once, not a page fault each; the blocks work as any others.
TEST(Memory, AReserveGivesTheHeapItsPagesAtOnce) {
    constexpr std::size_t kReserved = std::size_t{64} << 20;
    constexpr int kBlocks = 100000;  // 20 MB: about 5,000 small pages
    std::size_t ready = 0;
    long faults = 0;
    {
        const HeapReserve room(kReserved);
        ready = room.ready();
        std::vector<char*> blocks;
        blocks.reserve(kBlocks);
        const long before = minorFaults();
        for (int i = 0; i < kBlocks; ++i) {
            blocks.push_back(static_cast<char*>(L20_MemAlloc(200)));
            ASSERT_NE(blocks.back(), nullptr);
            std::memset(blocks.back(), i & 0x7F, 200);
        }
        faults = minorFaults() - before;
        for (int i = 0; i < kBlocks; i += 997) EXPECT_EQ(blocks[i][199], i & 0x7F);
        for (char* block : blocks) L20_MemFree(block);
    }
    EXPECT_GE(ready, kReserved);
    // The sanitizers' allocator keeps heaps of its own that no reserve
    // readies: there the blocks only have to work.
    if (kSystemAllocator) EXPECT_LT(faults, 1000) << "a fault for every small page";
}

}  // namespace
