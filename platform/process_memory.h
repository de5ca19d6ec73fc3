// How much memory the process holds, for the benchmarks' reports.
#pragma once

#include <cstdint>

// The process's peak resident memory so far, in bytes.
std::int64_t Mem_PeakResidentBytes();
