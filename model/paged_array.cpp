/*
 * Elements live in separately allocated pages found through a table of page pointers, so growth
 * reallocates the table and leaves the elements where they are. PArr_Init must succeed before use;
 * it sets the valid flag that most calls test first. Growth runs from PArr_Append, PArr_SetCount
 * or PArr_InsertGap into PArr_Resize, which adds or frees whole pages. Inserting, deleting and
 * sorting copy bytes between slots, so an address then shows another element.
 */
#include "model/paged_array.h"

#include <cstring>
#include <utility>
#include <vector>

#include "platform/memory.h"

namespace {

constexpr std::int32_t kTableStep = 1024;

std::size_t pageBytes(const PagedArray* arr) {
    return static_cast<std::size_t>(arr->elemSize) * static_cast<std::size_t>(arr->perPage);
}

bool growTable(PagedArray* arr, std::int32_t pagesNeeded) {
    if (pagesNeeded <= arr->tableCap) return true;
    // Rounds past the need in steps of 1,024: 1 page gives room for 1,024 pointers, 1,024 pages
    // give 2,048.
    const std::int32_t cap = (pagesNeeded + kTableStep) / kTableStep * kTableStep;
    void* table = L20_MemRealloc(arr->pageTable, static_cast<std::size_t>(cap) * sizeof(std::byte*));
    if (!table) return false;
    arr->pageTable = static_cast<std::byte**>(table);
    arr->tableCap = cap;
    return true;
}

// Allocates pages [pages, needed); on failure frees what this call took.
bool addPages(PagedArray* arr, std::int32_t needed) {
    if (!growTable(arr, needed)) return false;
    for (std::int32_t p = arr->pages; p < needed; ++p) {
        auto* page = static_cast<std::byte*>(L20_MemAlloc(pageBytes(arr)));
        if (!page) {
            // arr->pages still has its old value here, so the page count stays true and the grown
            // table is simply kept for the next try.
            for (std::int32_t q = arr->pages; q < p; ++q) L20_MemFree(arr->pageTable[q]);
            return false;
        }
        if (arr->zeroFill) std::memset(page, 0, pageBytes(arr));
        arr->pageTable[p] = page;
    }
    arr->pages = needed;
    return true;
}

void dropPages(PagedArray* arr, std::int32_t keep) {
    for (std::int32_t p = keep; p < arr->pages; ++p) L20_MemFree(arr->pageTable[p]);
    arr->pages = keep;
}

std::byte* itemBytes(const PagedArray* arr, std::int32_t i) {
    return static_cast<std::byte*>(PArr_GetItem(arr, i));
}

}  // namespace

PagedArray::~PagedArray() { PArr_Free(this); }

int PArr_Init(PagedArray* arr, std::int32_t elemSize, std::int32_t perPage,
              std::int32_t preallocPages, bool zeroFill) {
    // Freeing first lets an array in use be set up again; a new one has valid at 0, and the call
    // does nothing.
    PArr_Free(arr);
    if (elemSize <= 0) return 0;
    // Elements of 48 bytes get 4096 / 48 = 85 to a page.
    if (perPage == -1) perPage = elemSize >= 4096 ? 1 : 4096 / elemSize;
    if (perPage <= 0) return 0;
    arr->elemSize = elemSize;
    arr->perPage = perPage;
    arr->pages = arr->tableCap = arr->count = 0;
    arr->zeroFill = zeroFill ? 1 : 0;
    arr->pageTable = nullptr;
    if (preallocPages > 0 && !addPages(arr, preallocPages)) {
        L20_MemFree(arr->pageTable);
        arr->pageTable = nullptr;
        arr->tableCap = 0;
        return 0;
    }
    arr->valid = 1;
    return 1;
}

int PArr_Free(PagedArray* arr) {
    if (!arr->valid) return 0;
    // Cleared first, so a second call, or the destructor after an explicit free, returns at once.
    arr->valid = 0;
    if (!arr->pageTable) return 0;
    dropPages(arr, 0);
    L20_MemFree(arr->pageTable);
    arr->pageTable = nullptr;
    arr->tableCap = arr->count = 0;
    return 1;
}

void PArr_Exchange(PagedArray* a, PagedArray* b) {
    std::swap(a->valid, b->valid);
    std::swap(a->elemSize, b->elemSize);
    std::swap(a->perPage, b->perPage);
    std::swap(a->pages, b->pages);
    std::swap(a->tableCap, b->tableCap);
    std::swap(a->count, b->count);
    std::swap(a->zeroFill, b->zeroFill);
    std::swap(a->pageTable, b->pageTable);
}

int PArr_IsValid(const PagedArray* arr) { return arr->valid; }

std::int32_t PArr_Count(const PagedArray* arr) { return arr->count; }

std::int32_t PArr_Capacity(const PagedArray* arr) { return arr->pages * arr->perPage; }

void* PArr_GetItem(const PagedArray* arr, std::int32_t i) {
    if (!arr->valid) return nullptr;
    // With 85 per page, element 100 is slot 15 of page 1.
    return arr->pageTable[i / arr->perPage] +
           static_cast<std::size_t>(i % arr->perPage) * static_cast<std::size_t>(arr->elemSize);
}

// Fits the pages to n exactly, so shrinking frees the pages past the last one needed. If memory
// runs out the count stays as it was.
int PArr_Resize(PagedArray* arr, std::int32_t n) {
    if (!arr->valid || n < 0) return 0;
    // Rounds up in 64 bits, as n + perPage - 1 could overflow 32: n = 86 with 85 per page gives
    // 170 / 85 = 2.
    const std::int32_t needed = static_cast<std::int32_t>(
        (static_cast<std::int64_t>(n) + arr->perPage - 1) / arr->perPage);
    if (needed > arr->pages && !addPages(arr, needed)) return 0;
    if (needed < arr->pages) dropPages(arr, needed);
    arr->count = n;
    return 1;
}

// Shrinking here keeps the pages. Slots taken into use again later hold their old bytes, even with
// zeroFill, which clears pages only when they are allocated.
int PArr_SetCount(PagedArray* arr, std::int32_t n) {
    if (n > arr->count) return PArr_Resize(arr, n);
    if (n < 0) return 0;
    arr->count = n;
    return 1;
}

int PArr_Append(PagedArray* arr, const void* elem) {
    if (!arr->valid) return 1;
    const std::int32_t i = arr->count;
    if (i >= PArr_Capacity(arr)) {
        if (!PArr_Resize(arr, i + 1)) return 0;
    } else {
        arr->count = i + 1;
    }
    std::memcpy(PArr_GetItem(arr, i), elem, static_cast<std::size_t>(arr->elemSize));
    return 1;
}

int PArr_InsertGap(PagedArray* arr, std::int32_t i, std::int32_t n) {
    const std::int32_t oldCount = arr->count;
    if (!PArr_SetCount(arr, oldCount + n)) return 0;
    // Goes from the end down so that no element is overwritten before it has moved. The gap itself
    // keeps its old bytes for the caller to fill.
    for (std::int32_t k = oldCount - 1; k >= i; --k)
        std::memcpy(itemBytes(arr, k + n), itemBytes(arr, k), static_cast<std::size_t>(arr->elemSize));
    return 1;
}

// Closes the hole from the front up, one element at a time because neighbours may lie in different
// pages. No page is freed.
void PArr_Delete(PagedArray* arr, std::int32_t i, std::int32_t n) {
    for (std::int32_t k = i + n; k < arr->count; ++k)
        std::memcpy(itemBytes(arr, k - n), itemBytes(arr, k), static_cast<std::size_t>(arr->elemSize));
    arr->count -= n;
}

void PArr_Swap(PagedArray* arr, std::int32_t i, std::int32_t j) {
    if (i == j) return;
    const auto size = static_cast<std::size_t>(arr->elemSize);
    std::vector<std::byte> tmp(size);
    std::memcpy(tmp.data(), itemBytes(arr, i), size);
    std::memcpy(itemBytes(arr, i), itemBytes(arr, j), size);
    std::memcpy(itemBytes(arr, j), tmp.data(), size);
}

namespace {

// Middle pivot; the left part recurses and the right part loops, so the
// stack grows with the depth of left parts only.
void quickSort(PagedArray* arr, std::int32_t from, std::int32_t to, PArrCompare compare,
               std::vector<std::byte>& pivot) {
    for (;;) {
        // The pivot is a copy because the swaps below may move the original. One buffer serves all
        // depths: it is filled anew on each pass and not read after the partition.
        std::memcpy(pivot.data(), itemBytes(arr, (from + to) / 2), pivot.size());
        std::int32_t i = from;
        std::int32_t j = to;
        for (;;) {
            while (compare(itemBytes(arr, i), pivot.data()) < 0) ++i;
            while (compare(itemBytes(arr, j), pivot.data()) > 0) --j;
            // Stopping on i == j leaves that element, equal to the pivot, out of both parts.
            if (i >= j) break;
            PArr_Swap(arr, i, j);
            ++i;
            --j;
        }
        if (from < i - 1) quickSort(arr, from, i - 1, compare, pivot);
        if (j + 1 >= to) return;
        from = j + 1;
    }
}

}  // namespace

void PArr_Sort(PagedArray* arr, std::int32_t from, std::int32_t to, PArrCompare compare) {
    if (!arr->valid) return;
    if (to == -1) to = arr->count - 1;
    if (to - from <= 0) return;
    std::vector<std::byte> pivot(static_cast<std::size_t>(arr->elemSize));
    quickSort(arr, from, to, compare, pivot);
}
