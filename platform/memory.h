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

// Readies the heap for a long run of allocations that will come to about
// `bytes` (a large file being read into paragraphs): the heap grows by them
// at once, its pages given in one step (in huge pages where the system
// gives them on request) instead of one fault for each small page the
// allocations first touch, which costs far more than writing the page.
// Until the scope ends the heap keeps that room; then whatever is still
// free at its top goes back to the system. Nothing changes for callers.
class HeapReserve {
  public:
    explicit HeapReserve(std::size_t bytes);
    ~HeapReserve();
    HeapReserve(const HeapReserve&) = delete;
    HeapReserve& operator=(const HeapReserve&) = delete;
    // The bytes made ready (0 where the heap could not grow in one piece).
    std::size_t ready() const { return ready_; }

  private:
    std::size_t ready_ = 0;
};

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
