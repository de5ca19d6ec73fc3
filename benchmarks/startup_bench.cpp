// The program's start, from the command to its first window on the screen:
// the processor time (user and system) and the peak memory of the process
// at the moment its window is mapped, for a first start in a new home and
// for a start whose settings exist, measured beside AbiWord's start to its
// first window on the same X server in the same run (the counters
// *_over_abiword are the ratios). The programs run on an X server of the
// benchmark's own (Xvfb) under a window manager (openbox), as a user
// starts them: without one a program maps its window differently, and
// AbiWord's start cost half as much again as by hand. Each program has
// started once before the rounds, so both find their settings; the rounds
// alternate the two and the figures are medians, the ratio the median of
// the rounds' ratios. The window is waited for with xdotool, the process
// stopped as soon as it is there.
//
// Meaningful in a release build; the smoke run under the sanitizers starts
// the sanitizer build once and only keeps the benchmark working.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "benchmarks/bench_timing.h"
#include "platform/process_memory.h"
#include "platform/program_start.h"

namespace {

namespace fs = std::filesystem;

// A program that shows no window within this time has failed to start.
constexpr int kWindowWaitSeconds = 120;
// How often the wait looks whether the program still runs.
constexpr int kPollMs = 250;
// Alternated rounds of the two programs' starts.
constexpr int kRounds = 5;

// Xvfb on a display it chooses itself (-displayfd), with openbox managing
// its windows, both ended with the object.
class XServer {
  public:
    XServer() {
        if (server_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten",
                                   "tcp"}) != 0)
            return;
        const std::string number = server_.readLine(30000);
        if (number.empty()) return;
        if (manager_.start("env", {"DISPLAY=:" + number, "openbox"}) != 0 || !managerReady(number))
            return;
        display_ = ":" + number;
    }
    const std::string& display() const { return display_; }

  private:
    // The manager is there once the root window names it (no fixed pause).
    bool managerReady(const std::string& number) {
        for (int tries = 0; tries < kWindowWaitSeconds * 1000 / kPollMs && manager_.running();
             ++tries) {
            RunningProgram probe;
            if (probe.start("env", {"DISPLAY=:" + number, "xprop", "-root",
                                    "_NET_SUPPORTING_WM_CHECK"}) != 0)
                return false;
            if (probe.readLine(kPollMs * 4).find("window id") != std::string::npos) return true;
            RunningProgram pause;
            if (pause.start("sleep", {"0.25"}) == 0) pause.readLine(kPollMs * 2);
        }
        return false;
    }

    RunningProgram server_;
    RunningProgram manager_;
    std::string display_;
};

struct StartCost {
    double cpu = 0;     // seconds, user and system
    double peakMb = 0;  // the peak of its resident memory
};

// Starts a program on the X server with a home of its own and waits
// (xdotool, no fixed pause) until it maps a window; what it had used then.
std::optional<StartCost> startToFirstWindow(const std::string& program, const std::string& display,
                                            const fs::path& home) {
    RunningProgram started;
    const std::vector<std::string> env{
        "DISPLAY=" + display,
        "HOME=" + home.string(),
        "XDG_CONFIG_HOME=" + (home / ".config").string(),
        "XDG_DATA_HOME=" + (home / ".local/share").string(),
        "XDG_CACHE_HOME=" + (home / ".cache").string(),
        "QT_QPA_PLATFORM=xcb",
        "NO_AT_BRIDGE=1",
        // A sanitizer build: the X keyboard library's strings end without
        // a zero, which the strict string checks take for overflows.
        "ASAN_OPTIONS=detect_leaks=0",
        program};
    if (started.start("env", env) != 0) return std::nullopt;
    RunningProgram watcher;
    if (watcher.start("env", {"DISPLAY=" + display, "timeout", std::to_string(kWindowWaitSeconds),
                              "xdotool", "search", "--sync", "--onlyvisible", "--pid",
                              std::to_string(started.pid())}) != 0)
        return std::nullopt;
    // xdotool names the window once there is one; a program that ended
    // first showed none.
    bool shown = false;
    for (bool last = false; !shown && !last;) {
        last = !started.running() || !watcher.running();
        shown = !watcher.readLine(kPollMs).empty();
    }
    if (!shown) return std::nullopt;
    ProcessUse use;
    if (!Mem_ProcessUse(started.pid(), &use)) return std::nullopt;
    return StartCost{use.processorSeconds, static_cast<double>(use.peakResidentBytes) / (1 << 20)};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

fs::path freshHome(const std::string& name) {
    const fs::path home = fs::temp_directory_path() / ("jw-startup-bench-" + name);
    fs::remove_all(home);
    fs::create_directories(home);
    return home;
}

void BM_StartToFirstWindow(benchmark::State& state) {
    const XServer x;
    if (x.display().empty()) {
        state.SkipWithError("no X server (Xvfb) could be started");
        return;
    }
    const fs::path home = freshHome("jwdw");
    const fs::path abiHome = freshHome("abiword");
    std::optional<StartCost> first;
    std::vector<double> cpu, peak, abiCpu, abiPeak, cpuRatio, peakRatio;
    for (auto _ : state) {
        first = startToFirstWindow(JW_PROGRAM, x.display(), home);
        if (!first) break;
        state.SetIterationTime(first->cpu);
        // AbiWord's own first start, which writes its settings, is not
        // measured: ours is measured apart.
        if (bench::smokeRun() || !startToFirstWindow("abiword", x.display(), abiHome)) continue;
        for (int round = 0; round < kRounds; ++round) {
            const std::optional<StartCost> again =
                startToFirstWindow(JW_PROGRAM, x.display(), home);
            const std::optional<StartCost> abiword =
                startToFirstWindow("abiword", x.display(), abiHome);
            if (!again || !abiword || abiword->cpu <= 0) break;
            cpu.push_back(again->cpu);
            peak.push_back(again->peakMb);
            abiCpu.push_back(abiword->cpu);
            abiPeak.push_back(abiword->peakMb);
            cpuRatio.push_back(again->cpu / abiword->cpu);
            peakRatio.push_back(again->peakMb / abiword->peakMb);
        }
    }
    fs::remove_all(home);
    fs::remove_all(abiHome);
    if (!first) {
        state.SkipWithError("the program showed no window");
        return;
    }
    state.counters["first_start_cpu_ms"] = first->cpu * 1e3;
    state.counters["first_start_peak_mb"] = first->peakMb;
    if (cpu.empty()) return;
    state.counters["start_cpu_ms"] = median(cpu) * 1e3;
    state.counters["start_peak_mb"] = median(peak);
    state.counters["abiword_cpu_ms"] = median(abiCpu) * 1e3;
    state.counters["abiword_peak_mb"] = median(abiPeak);
    state.counters["start_cpu_over_abiword"] = median(cpuRatio);
    state.counters["start_peak_over_abiword"] = median(peakRatio);
}
BENCHMARK(BM_StartToFirstWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
