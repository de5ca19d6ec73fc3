#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstring>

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

}  // namespace
