// A growable array of fixed-size elements kept in equal pages, so that an
// element never moves once allocated: pools, page records, bookmarks and
// many other tables hold their records here and keep pointers to them.
#pragma once

#include <cstddef>
#include <cstdint>

struct PagedArray {
    PagedArray() = default;
    ~PagedArray();
    PagedArray(const PagedArray&) = delete;
    PagedArray& operator=(const PagedArray&) = delete;

    std::int32_t valid = 0;      // 1 while the array may be used
    std::int32_t elemSize = 0;   // bytes per element
    std::int32_t perPage = 0;    // elements per page
    std::int32_t pages = 0;      // pages allocated
    std::int32_t tableCap = 0;   // room in the page table, a multiple of 1,024
    std::int32_t count = 0;      // elements in use
    std::int32_t zeroFill = 0;   // new pages are cleared
    std::byte** pageTable = nullptr;
};

// perPage -1 picks 4,096 / elemSize (1 for elements of 4,096 bytes or more).
int PArr_Init(PagedArray* arr, std::int32_t elemSize, std::int32_t perPage,
              std::int32_t preallocPages, bool zeroFill);
int PArr_Free(PagedArray* arr);
// Trades the contents of two arrays.
void PArr_Exchange(PagedArray* a, PagedArray* b);
int PArr_IsValid(const PagedArray* arr);
std::int32_t PArr_Count(const PagedArray* arr);
std::int32_t PArr_Capacity(const PagedArray* arr);

// The element's address; null for an invalid array. The index is not checked
// against the count: callers keep it inside the array.
void* PArr_GetItem(const PagedArray* arr, std::int32_t i);

int PArr_Resize(PagedArray* arr, std::int32_t n);
int PArr_SetCount(PagedArray* arr, std::int32_t n);
int PArr_Append(PagedArray* arr, const void* elem);
int PArr_InsertGap(PagedArray* arr, std::int32_t i, std::int32_t n);
void PArr_Delete(PagedArray* arr, std::int32_t i, std::int32_t n);

// compare(element, pivot) answers below, equal or above 0. to = -1 means the
// last element.
using PArrCompare = int (*)(const void* element, const void* pivot);
void PArr_Sort(PagedArray* arr, std::int32_t from, std::int32_t to, PArrCompare compare);
void PArr_Swap(PagedArray* arr, std::int32_t i, std::int32_t j);

// Typed access for arrays of trivially copyable records.
template <class T>
T* PArr_At(const PagedArray* arr, std::int32_t i) {
    return static_cast<T*>(PArr_GetItem(arr, i));
}
