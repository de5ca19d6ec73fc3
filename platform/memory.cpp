#include "platform/memory.h"
#include "platform/process_memory.h"

#include <sys/resource.h>

#include <cstdlib>

namespace {

long g_successesLeft = -1;  // -1: no injected failures

bool injectedFailure() {
    if (g_successesLeft < 0) return false;
    if (g_successesLeft == 0) return true;
    --g_successesLeft;
    return false;
}

}  // namespace

void Mem_FailAfter(long successes) { g_successesLeft = successes < 0 ? -1 : successes; }

void* L20_MemAlloc(std::size_t size) {
    if (injectedFailure()) return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

void* L20_MemRealloc(void* block, std::size_t size) {
    if (injectedFailure()) return nullptr;
    return std::realloc(block, size == 0 ? 1 : size);
}

void L20_MemFree(void* block) { std::free(block); }

void* L20_MemAlloc2(std::size_t size) { return L20_MemAlloc(size); }

void L20_MemFree2(void* block) { L20_MemFree(block); }

std::int64_t Mem_PeakResidentBytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
}
