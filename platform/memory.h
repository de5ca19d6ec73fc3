// The library's allocators. Every block that the Parts describe as coming
// from the UI library goes through here, so that tests can make any
// allocation fail and check that the caller keeps its data intact.
#pragma once

#include <cstddef>

// A block of at least size bytes (size 0 counts as 1), or null.
void* L20_MemAlloc(std::size_t size);
// Resizes a block (null allocates); null on failure, the old block intact.
void* L20_MemRealloc(void* block, std::size_t size);
// Frees a block; null is allowed.
void L20_MemFree(void* block);

// The second allocator. Its blocks are not zeroed either; callers clear them.
void* L20_MemAlloc2(std::size_t size);
void L20_MemFree2(void* block);

// Test hook: the allocation after `successes` more successful ones fails,
// and every later one too until the hook is reset with -1.
void Mem_FailAfter(long successes);

// RAII form of the hook for tests.
class MemFailureScope {
public:
    explicit MemFailureScope(long successes) { Mem_FailAfter(successes); }
    ~MemFailureScope() { Mem_FailAfter(-1); }
    MemFailureScope(const MemFailureScope&) = delete;
    MemFailureScope& operator=(const MemFailureScope&) = delete;
};
