#include "platform/memory.h"
#include "platform/process_memory.h"

#include <sys/resource.h>
#include <unistd.h>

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
