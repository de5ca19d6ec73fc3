#include "platform/memory.h"
#include "platform/process_memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double processorOf(int who) {
    rusage usage{};
    if (getrusage(who, &usage) != 0) return 0;
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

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

namespace {

// The C library's own defaults for when large blocks are mapped apart and
// when free room at the heap's top is given back.
constexpr int kDefaultMmapThreshold = 128 * 1024;
constexpr int kDefaultTrimThreshold = 128 * 1024;
// The heap grows in steps below the largest size the C library still takes
// from the heap rather than mapping apart.
constexpr std::size_t kReserveStep = std::size_t{16} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;
#endif

// Gives the pages of a block at once: huge pages for its aligned middle
// where the system offers them, every page present and writable.
void populate(void* block, std::size_t size) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + size) & ~(page - 1);
    if (end <= first) return;
    const std::uintptr_t hugeFirst = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t hugeEnd = (start + size) & ~(kHugePage - 1);
    if (hugeEnd > hugeFirst)
        madvise(reinterpret_cast<void*>(hugeFirst), hugeEnd - hugeFirst, MADV_HUGEPAGE);
    // Older systems lack the request: the pages then come one by one as before.
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

}  // namespace

HeapReserve::HeapReserve(std::size_t bytes) {
    // Never more than a quarter of the memory the system has free.
    const long freePages = sysconf(_SC_AVPHYS_PAGES);
    if (freePages > 0)
        bytes = std::min(bytes, static_cast<std::size_t>(freePages) *
                                    static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) / 4);
    if (bytes < kReserveStep) return;
    // The room stays at the heap's top when the blocks below are freed.
    mallopt(M_TRIM_THRESHOLD, INT32_MAX);
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kReserveStep * 2));
    std::vector<void*> blocks;
    blocks.reserve(bytes / kReserveStep + 1);
    for (std::size_t done = 0; done < bytes; done += kReserveStep) {
        void* block = std::malloc(kReserveStep);
        if (!block) break;
        blocks.push_back(block);
    }
    mallopt(M_MMAP_THRESHOLD, kDefaultMmapThreshold);
    for (void* block : blocks) populate(block, kReserveStep);
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(*it);
    ready_ = blocks.size() * kReserveStep;
}

HeapReserve::~HeapReserve() {
    if (ready_ == 0) return;
    mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold);
    malloc_trim(0);
}

void L20_MemFree2(void* block) { L20_MemFree(block); }

std::int64_t Mem_PeakResidentBytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
}

double Mem_ProcessorSeconds() {
    return processorOf(RUSAGE_SELF);
}

double Mem_ChildrenProcessorSeconds() {
    return processorOf(RUSAGE_CHILDREN);
}

bool Mem_ProcessUse(int pid, ProcessUse* use) {
    const std::string dir = "/proc/" + std::to_string(pid) + "/";
    std::ifstream statFile(dir + "stat");
    const std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // The fields after the command's name, which ends at the last ')'.
    const auto nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos || nameEnd + 2 > stat.size()) return false;
    std::istringstream fields(stat.substr(nameEnd + 2));
    std::vector<std::string> f;
    for (std::string field; fields >> field;) f.push_back(field);
    // utime and stime: fields 14 and 15 of the line, 12 and 13 after the name.
    if (f.size() < 13) return false;
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    use->processorSeconds = (std::stod(f[11]) + std::stod(f[12])) / ticks;
    use->peakResidentBytes = 0;
    std::ifstream status(dir + "status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) use->peakResidentBytes = std::stoll(line.substr(6)) * 1024;
    return true;
}
