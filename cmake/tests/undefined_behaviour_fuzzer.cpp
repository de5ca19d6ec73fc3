// A fuzz target whose one seed overflows a signed integer: the fuzz build
// must stop on it, as the test build does, or undefined behaviour in a
// reader would only print a report and the run would pass.
// scripts/fuzz.sh runs it before the real targets and expects it to fail.
#include <cstddef>
#include <cstdint>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Kept in memory so that the compiler cannot fold the sum away.
    volatile int largest = std::numeric_limits<int>::max();
    if (size > 0 && data[0] == '!') {
        const int sum = largest + data[0];
        return sum == 0 ? 1 : 0;
    }
    return 0;
}
