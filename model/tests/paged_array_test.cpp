/*
 * Checks the paged array, which keeps fixed-size elements in separately allocated pages reached
 * through a page table. Each test sets up its own arrays with PArr_Init, giving element size,
 * elements per page (-1 lets the array choose) and starting pages, then compares stored values and
 * page counters with worked-out numbers. Two tests wrap calls in allocation failures to show what
 * state a refused request leaves behind.
 */
#include "model/paged_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "platform/memory.h"

namespace {

std::vector<int> contents(const PagedArray& arr) {
    std::vector<int> out;
    for (std::int32_t i = 0; i < PArr_Count(&arr); ++i) out.push_back(*PArr_At<int>(&arr, i));
    return out;
}

// ASSERT_EQ ends only this helper, so after a failed append the calling test goes on with a
// shorter array.
void fill(PagedArray& arr, std::vector<int> values) {
    for (int v : values) ASSERT_EQ(PArr_Append(&arr, &v), 1);
}

TEST(PagedArray, ElementsPerPageFromElementSize) {
    struct Row {
        std::int32_t elemSize, perPage, want;
    };
    // With -1 the count fits a 4096-byte page: 36 elements of 112 bytes take 4032 bytes and a 37th
    // would need 4144. Larger elements still get one per page, and a positive count is taken as
    // given.
    for (Row r : {Row{112, -1, 36}, Row{5000, -1, 1}, Row{4096, -1, 1}, Row{4, 10, 10}}) {
        PagedArray arr;
        ASSERT_EQ(PArr_Init(&arr, r.elemSize, r.perPage, 0, true), 1);
        EXPECT_EQ(arr.perPage, r.want) << "element size " << r.elemSize;
    }
}

TEST(PagedArray, GrowingAddsOnePageAndNeverMovesElements) {
    PagedArray arr;
    ASSERT_EQ(PArr_Init(&arr, sizeof(int), 40, 1, true), 1);
    std::vector<int> values(40);
    std::iota(values.begin(), values.end(), 0);
    fill(arr, values);
    std::vector<void*> addresses;
    for (int i = 0; i < 40; ++i) addresses.push_back(PArr_GetItem(&arr, i));
    EXPECT_EQ(arr.pages, 1);

    int v41 = 41;
    ASSERT_EQ(PArr_Append(&arr, &v41), 1);
    EXPECT_EQ(arr.pages, 2);
    EXPECT_EQ(PArr_Capacity(&arr), 80);
    // Element pointers have to survive an append, so growth adds a page beside the old one instead
    // of reallocating it.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(PArr_GetItem(&arr, i), addresses[i]);
    EXPECT_EQ(*PArr_At<int>(&arr, 40), 41);
}

TEST(PagedArray, PageTableGrowsInSteps) {
    PagedArray arr;
    ASSERT_EQ(PArr_Init(&arr, 8, 1, 0, false), 1);
    ASSERT_EQ(PArr_Resize(&arr, 1), 1);
    EXPECT_EQ(arr.tableCap, 1024);
    PagedArray big;
    // With one element per page, 1024 elements need 1024 pages. The table steps up to 2048 entries
    // when the pages reach 1024, not when they pass it.
    ASSERT_EQ(PArr_Init(&big, 8, 1, 0, false), 1);
    ASSERT_EQ(PArr_Resize(&big, 1024), 1);
    EXPECT_EQ(big.tableCap, 2048);
    EXPECT_EQ(big.pages, 1024);
}

TEST(PagedArray, ResizeToZeroFreesPagesSetCountKeepsThem) {
    PagedArray arr;
    ASSERT_EQ(PArr_Init(&arr, sizeof(int), 4, 0, true), 1);
    fill(arr, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(arr.pages, 2);
    ASSERT_EQ(PArr_SetCount(&arr, 0), 1);
    EXPECT_EQ(arr.pages, 2);
    EXPECT_EQ(PArr_Count(&arr), 0);
    ASSERT_EQ(PArr_SetCount(&arr, 6), 1);
    EXPECT_EQ(*PArr_At<int>(&arr, 5), 6);  // pages kept their contents
    ASSERT_EQ(PArr_Resize(&arr, 0), 1);
    EXPECT_EQ(arr.pages, 0);
}

TEST(PagedArray, InsertGapDeleteAndSwap) {
    PagedArray arr;
    ASSERT_EQ(PArr_Init(&arr, sizeof(int), 3, 0, true), 1);
    fill(arr, {1, 2, 3, 4, 5});
    // The gap pushes 2, 3, 4 and 5 up two places, across a page boundary, and both new slots are
    // written before they are read.
    ASSERT_EQ(PArr_InsertGap(&arr, 1, 2), 1);
    *PArr_At<int>(&arr, 1) = 10;
    *PArr_At<int>(&arr, 2) = 11;
    EXPECT_EQ(contents(arr), (std::vector<int>{1, 10, 11, 2, 3, 4, 5}));
    PArr_Delete(&arr, 0, 3);
    EXPECT_EQ(contents(arr), (std::vector<int>{2, 3, 4, 5}));
    PArr_Swap(&arr, 0, 3);
    EXPECT_EQ(contents(arr), (std::vector<int>{5, 3, 4, 2}));
}

int compareInts(const void* a, const void* b) {
    const int x = *static_cast<const int*>(a);
    const int y = *static_cast<const int*>(b);
    // Comparing instead of subtracting keeps the sign right where x - y would overflow.
    return (x > y) - (x < y);
}

TEST(PagedArray, SortOrdersWholeArrayAndSubRanges) {
    const std::vector<std::vector<int>> inputs = {
        {},
        {7},
        {2, 1},
        {3, 3, 3, 3},
        {5, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 2, 3},
        {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}};
    for (const auto& input : inputs) {
        PagedArray arr;
        ASSERT_EQ(PArr_Init(&arr, sizeof(int), 4, 0, true), 1);
        fill(arr, input);
        PArr_Sort(&arr, 0, -1, compareInts);
        auto want = input;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(contents(arr), want);
    }
    PagedArray arr;
    ASSERT_EQ(PArr_Init(&arr, sizeof(int), 4, 0, true), 1);
    fill(arr, {9, 4, 3, 2, 1, 0});
    // Both bounds are inclusive: indexes 1 to 4 are sorted, while the 9 and the 0 outside them
    // stay put.
    PArr_Sort(&arr, 1, 4, compareInts);
    EXPECT_EQ(contents(arr), (std::vector<int>{9, 1, 2, 3, 4, 0}));
}

TEST(PagedArray, SortLargeRandomArray) {
    PagedArray arr;
    ASSERT_EQ(PArr_Init(&arr, sizeof(int), -1, 0, true), 1);
    std::vector<int> values;
    unsigned seed = 12345;
    for (int i = 0; i < 5000; ++i) {
        seed = seed * 1103515245u + 12345u;
        values.push_back(static_cast<int>((seed >> 16) % 1000));
    }
    fill(arr, values);
    PArr_Sort(&arr, 0, -1, compareInts);
    std::sort(values.begin(), values.end());
    EXPECT_EQ(contents(arr), values);
}

TEST(PagedArray, FailedAllocationLeavesTheArrayAsItWas) {
    PagedArray arr;
    ASSERT_EQ(PArr_Init(&arr, sizeof(int), 2, 0, true), 1);
    fill(arr, {1, 2});
    const std::int32_t pages = arr.pages;
    {
        // The only page is full at two elements, so each call below needs memory and meets the
        // failure at its first allocation.
        MemFailureScope failNow(0);
        int v = 3;
        EXPECT_EQ(PArr_Append(&arr, &v), 0);
        EXPECT_EQ(PArr_InsertGap(&arr, 0, 5), 0);
        EXPECT_EQ(PArr_Resize(&arr, 100), 0);
    }
    EXPECT_EQ(arr.pages, pages);
    EXPECT_EQ(contents(arr), (std::vector<int>{1, 2}));

    {
        // The second of three new pages fails: the first is given back.
        MemFailureScope failAfterOne(1);
        EXPECT_EQ(PArr_Resize(&arr, 8), 0);
    }
    EXPECT_EQ(arr.pages, pages);
    EXPECT_EQ(PArr_Count(&arr), 2);
}

TEST(PagedArray, InvalidArrayAnswersSafely) {
    PagedArray arr;
    {
        MemFailureScope failNow(0);
        EXPECT_EQ(PArr_Init(&arr, sizeof(int), 4, 2, true), 0);
    }
    EXPECT_EQ(PArr_IsValid(&arr), 0);
    EXPECT_EQ(PArr_GetItem(&arr, 0), nullptr);
    int v = 1;
    EXPECT_EQ(PArr_Append(&arr, &v), 1);  // does nothing on an invalid array
    // A return of 1 from the append is therefore no proof that the element was stored.
    EXPECT_EQ(PArr_Count(&arr), 0);
    EXPECT_EQ(PArr_Free(&arr), 0);
}

}  // namespace
