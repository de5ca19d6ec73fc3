/*
 * Checks a scratch allocator that hands out memory in stack order from one fixed block and turns
 * to the heap when the block has no room. Requests must be released last first, and their number
 * is limited wherever the memory comes from. The tests watch the free bytes, the depth and the
 * error state to see that refusals change nothing and releases restore the whole block.
 */
#include "model/frame_stack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/errors.h"
#include "platform/memory.h"

namespace {

class FrameStackTest : public ::testing::Test {
  protected:
    void SetUp() override { Util_ScratchInit(); }
    void TearDown() override {
        Util_ScratchDone();
        L20_SetError(0);
    }
};

TEST_F(FrameStackTest, TwelveRequestsFitTheBlockTheRestComeFromTheHeap) {
    std::vector<void*> requests;
    for (int i = 0; i < kScratchMaxDepth; ++i) {
        void* p = Util_ScratchAlloc(8 * 1024);
        ASSERT_NE(p, nullptr) << "request " << i;
        std::memset(p, i, 8 * 1024);  // every byte usable
        requests.push_back(p);
        // The twelfth request uses up the block exactly, so the later ones have to come from the
        // heap.
        if (i == 11) {
            EXPECT_EQ(Util_ScratchFreeBytes(), 0u);
        }
    }
    EXPECT_EQ(Util_ScratchAlloc(16), nullptr);  // a 21st is refused
    for (auto it = requests.rbegin(); it != requests.rend(); ++it) Util_ScratchFree(*it);
    EXPECT_EQ(Util_ScratchFreeBytes(), kScratchBytes);
    EXPECT_EQ(Util_ScratchDepth(), 0);
}

TEST_F(FrameStackTest, RequestsAreAlignedForAnyType) {
    void* a = Util_ScratchAlloc(3);
    void* b = Util_ScratchAlloc(7);
    // With two requests open, a request for the block's full size can't fit in it.
    void* c = Util_ScratchAlloc(kScratchBytes);  // heap
    for (void* p : {a, b, c})
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
    Util_ScratchFree(c);
    Util_ScratchFree(b);
    Util_ScratchFree(a);
    EXPECT_EQ(Util_ScratchFreeBytes(), kScratchBytes);
}

TEST_F(FrameStackTest, RefusesEmptyRequestsAndFailedHeapFallback) {
    EXPECT_EQ(Util_ScratchAlloc(0), nullptr);
    {
        // Makes the next allocation fail. The request is one byte more than the whole block, so it
        // needs the heap, and its failure must leave the depth at 0.
        MemFailureScope failNow(0);
        EXPECT_EQ(Util_ScratchAlloc(kScratchBytes + 1), nullptr);
    }
    EXPECT_EQ(Util_ScratchDepth(), 0);
    Util_ScratchFree(nullptr);
    EXPECT_EQ(Util_ScratchDepth(), 0);
}

TEST_F(FrameStackTest, ReleasingOutOfOrderIsRefusedVisibly) {
    void* first = Util_ScratchAlloc(100);
    void* second = Util_ScratchAlloc(100);
    Util_ScratchFree(first);
    EXPECT_EQ(L20_GetError(), kErrMessageText);
    // The refused release leaves both requests open, so they can still be released in the right
    // order.
    EXPECT_EQ(Util_ScratchDepth(), 2);
    Util_ScratchFree(second);
    Util_ScratchFree(first);
    EXPECT_EQ(Util_ScratchFreeBytes(), kScratchBytes);
}

TEST_F(FrameStackTest, ScopedBufferGivesItsBytesBack) {
    {
        // Locals are destroyed in reverse order, which is the order the stack requires.
        ScratchBuffer outer(1000);
        ScratchBuffer inner(2000);
        ASSERT_TRUE(outer && inner);
        // Strictly less than the size minus 3000: the two buffers take more than the bytes asked
        // for.
        EXPECT_LT(Util_ScratchFreeBytes(), kScratchBytes - 3000);
    }
    EXPECT_EQ(Util_ScratchFreeBytes(), kScratchBytes);
}

// Uses no fixture, whose set-up would already have made the block. The statement runs in a child
// process, so neither the forced failure nor the exit reaches the other tests.
TEST(FrameStackDeathTest, MissingBlockAtStartUpIsFatal) {
    EXPECT_EXIT(
        {
            MemFailureScope failNow(0);
            Util_ScratchInit();
        },
        ::testing::ExitedWithCode(1), "Out of Memory");
}

}  // namespace
