// How much memory and processor time a process takes, for the benchmarks'
// reports.
#pragma once

#include <cstdint>

// The process's peak resident memory so far, in bytes.
std::int64_t Mem_PeakResidentBytes();

// The processor time (user and system, in seconds) of this process so far,
// and of its children that ended and were waited for.
double Mem_ProcessorSeconds();
double Mem_ChildrenProcessorSeconds();

// What a running child process has used so far.
struct ProcessUse {
    double processorSeconds = 0;  // user and system
    std::int64_t peakResidentBytes = 0;
};
// False when the process is gone or its figures cannot be read.
bool Mem_ProcessUse(int pid, ProcessUse* use);
