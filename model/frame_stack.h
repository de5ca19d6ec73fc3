// The frame stack: one 96 KB block for nested temporary buffers, given back
// in reverse order. A request that does not fit comes from the heap; at most
// 20 may be outstanding.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kScratchBytes = 0x18000;
inline constexpr int kScratchMaxDepth = 20;

// Start-up: allocates the block; without it the program cannot run.
void Util_ScratchInit();
// A buffer of n bytes aligned for any type, or null (n is 0, 20 requests are
// outstanding, or the heap fallback failed).
void* Util_ScratchAlloc(std::size_t n);
// Releases the most recent request; null is ignored. Releasing any other
// request is refused with a pending error and changes nothing.
void Util_ScratchFree(void* p);
// Shutdown: frees the block and forgets every request.
void Util_ScratchDone();

// Bytes left in the block and requests outstanding.
std::size_t Util_ScratchFreeBytes();
int Util_ScratchDepth();

// A frame-stack buffer released when it goes out of scope.
class ScratchBuffer {
public:
    explicit ScratchBuffer(std::size_t n) : p_(Util_ScratchAlloc(n)) {}
    ~ScratchBuffer() { Util_ScratchFree(p_); }
    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;
    void* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    void* p_;
};
