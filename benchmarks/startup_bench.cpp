// The program's start, from the command to its first window on the screen:
// the processor time (user and system) and the peak memory of the process
// at the moment its window is mapped, for a first start in a new home and
// for a start whose settings exist (the welcome answered), measured beside
// AbiWord's start to its first window on the same X server in the same run
// (the counters *_over_abiword are the ratios). The programs run on an X
// server of the benchmark's own (Xvfb) under a window manager (openbox), as
// a user starts them: without one a program maps its window differently,
// and AbiWord's start cost half as much again as by hand. Each program has
// started once before the rounds, so both find their settings; the rounds
// alternate the two and the figures are medians, the ratio the median of
// the rounds' ratios. The window is waited for with xdotool, the process
// stopped as soon as it is there. A second benchmark opens a one-page
// document from the command line against the empty start.
// JW_BENCH_PROGRAM names another build of the program to measure.
//
// Meaningful in a release build; the smoke run under the sanitizers starts
// the sanitizer build once and only keeps the benchmark working.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
// With `windowName`, the wait is for a window of that name (a document's).
std::optional<StartCost> startToFirstWindow(const std::string& program, const std::string& display,
                                            const fs::path& home,
                                            const std::vector<std::string>& args = {},
                                            const std::string& windowName = {}) {
    RunningProgram started;
    std::vector<std::string> env{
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
        program,
    };
    env.insert(env.end(), args.begin(), args.end());
    if (started.start("env", env) != 0) return std::nullopt;
    std::vector<std::string> search{"DISPLAY=" + display,
                                    "timeout",
                                    std::to_string(kWindowWaitSeconds),
                                    "xdotool",
                                    "search",
                                    "--sync",
                                    "--all",
                                    "--onlyvisible",
                                    "--pid",
                                    std::to_string(started.pid())};
    if (!windowName.empty()) search.insert(search.end(), {"--name", windowName});
    RunningProgram watcher;
    if (watcher.start("env", search) != 0) return std::nullopt;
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

// The program measured: the one built here, or JW_BENCH_PROGRAM (another
// build of it, measured by the same steps).
std::string program() {
    const char* other = std::getenv("JW_BENCH_PROGRAM");
    return other && *other ? other : JW_PROGRAM;
}

// The settings of a user who answered the first start's welcome: later
// starts show the program's own window, as they do for that user.
void welcomeAnswered(const fs::path& home) {
    const fs::path ini = home / ".config/jwdw/JWDW.INI";
    std::string text;
    if (std::ifstream in(ini); in) text.assign(std::istreambuf_iterator<char>(in), {});
    if (text.find("FirstStart=1") != std::string::npos) return;
    fs::create_directories(ini.parent_path());
    std::ofstream(ini, std::ios::app) << "\n[User Information String 97]\nFirstStart=1\n";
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
        first = startToFirstWindow(program(), x.display(), home);
        if (!first) break;
        welcomeAnswered(home);
        state.SetIterationTime(first->cpu);
        // AbiWord's own first start, which writes its settings, is not
        // measured: ours is measured apart.
        if (bench::smokeRun() || !startToFirstWindow("abiword", x.display(), abiHome)) continue;
        for (int round = 0; round < kRounds; ++round) {
            const std::optional<StartCost> again = startToFirstWindow(program(), x.display(), home);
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
// A one-page document opened from the command line, to its window shown,
// against the empty start, in alternated rounds: opening it should cost no
// more than the empty start and the layout of its text (open_over_empty).
void BM_OpenOnePageDocument(benchmark::State& state) {
    const XServer x;
    if (x.display().empty()) {
        state.SkipWithError("no X server (Xvfb) could be started");
        return;
    }
    const fs::path home = freshHome("open");
    const fs::path document = home / "one-page.jwd";
    fs::copy_file(JW_ONE_PAGE_DOCUMENT, document);
    std::vector<double> open, openPeak, empty, emptyPeak, ratio;
    for (auto _ : state) {
        // The first start writes the settings; /q asks no question.
        if (!startToFirstWindow(program(), x.display(), home, {"/q"})) break;
        welcomeAnswered(home);
        const int rounds = bench::smokeRun() ? 1 : kRounds;
        for (int round = 0; round < rounds; ++round) {
            const std::optional<StartCost> opened = startToFirstWindow(
                program(), x.display(), home, {"/q", document.string()}, "one-page");
            const std::optional<StartCost> started =
                startToFirstWindow(program(), x.display(), home, {"/q"});
            if (!opened || !started || started->cpu <= 0) break;
            open.push_back(opened->cpu);
            openPeak.push_back(opened->peakMb);
            empty.push_back(started->cpu);
            emptyPeak.push_back(started->peakMb);
            ratio.push_back(opened->cpu / started->cpu);
        }
        if (!open.empty()) state.SetIterationTime(open.front());
    }
    fs::remove_all(home);
    if (open.empty()) {
        state.SkipWithError("the program showed no document window");
        return;
    }
    state.counters["open_cpu_ms"] = median(open) * 1e3;
    state.counters["open_peak_mb"] = median(openPeak);
    state.counters["empty_cpu_ms"] = median(empty) * 1e3;
    state.counters["empty_peak_mb"] = median(emptyPeak);
    state.counters["open_over_empty_cpu"] = median(ratio);
    state.counters["open_minus_empty_peak_mb"] = median(openPeak) - median(emptyPeak);
}
BENCHMARK(BM_OpenOnePageDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(BM_StartToFirstWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
