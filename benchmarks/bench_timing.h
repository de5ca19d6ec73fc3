// Wall-clock timing for the benchmarks, which report ratios of times
// measured in one run.
#pragma once

#include <chrono>
#include <cstdlib>

namespace bench {

// The sanitizer build runs each benchmark once, small, to keep it working;
// its figures mean nothing.
inline bool smokeRun() {
    return std::getenv("JW_BENCH_SMOKE") != nullptr;
}

inline double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// How long one call of `work` takes, in seconds.
template <class Work>
double timed(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return seconds(std::chrono::steady_clock::now() - start);
}

}  // namespace bench
