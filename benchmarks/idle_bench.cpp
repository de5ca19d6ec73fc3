// What an idle program does: the frame and a new document's window, the
// caret in it, left alone in the program's own message loop. Two stretches
// of the same length: the first begins with the last input, while the
// caret blinks; the second follows once the blink has ended (a tenth of a
// stretch later, so that the tick that ends the blink is not counted).
// Reported for each: the timer messages taken, the times the wait woke,
// the paint events and the share of the document window's area they
// copied, and the processor time as a share of the stretch. After the
// blink nothing should wake the program at all.
//
// Ten seconds a stretch in a release build; the smoke run under the
// sanitizers takes half a second each and just keeps the benchmark working.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>

#include "benchmarks/bench_program.h"
#include "benchmarks/bench_timing.h"
#include "benchmarks/bench_window.h"
#include "model/doc_windows.h"
#include "platform/ui/idle_watch.h"
#include "shell/message_loop.h"
#include "shell/shell_basics.h"

namespace {

// The processor time the process used so far (all its threads).
double processorSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

void endStretch(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    PostQuitMessage(0);
}

struct Stretch {
    UiWakeCounts counts;
    double processor = 0;
};

// Runs the program's loop for `ms` milliseconds with nothing to do but what
// it finds itself; the timer that ends the stretch is not counted.
Stretch idleFor(UINT ms) {
    const UiWakeCounts before = Ui_WakeCounts();
    const double cpuBefore = processorSeconds();
    SetTimer(nullptr, 0, ms, &endStretch);
    App_MessageLoop();
    const UiWakeCounts after = Ui_WakeCounts();
    Stretch s;
    s.processor = (processorSeconds() - cpuBefore) / (ms / 1000.0);
    s.counts.timerMessages = after.timerMessages - before.timerMessages - 1;
    s.counts.waitWakeups = after.waitWakeups - before.waitWakeups - 1;
    s.counts.paints = after.paints - before.paints;
    s.counts.paintedPixels = after.paintedPixels - before.paintedPixels;
    return s;
}

void report(benchmark::State& state, const std::string& name, const Stretch& s, double area) {
    state.counters[name + "_timer_messages"] = static_cast<double>(s.counts.timerMessages);
    state.counters[name + "_wakeups"] = static_cast<double>(s.counts.waitWakeups);
    state.counters[name + "_paints"] = static_cast<double>(s.counts.paints);
    state.counters[name + "_painted_share"] =
        s.counts.paints > 0 ? static_cast<double>(s.counts.paintedPixels) / s.counts.paints / area
                            : 0;
    state.counters[name + "_cpu_share"] = s.processor;
}

void BM_AnIdleDocumentWindow(benchmark::State& state) {
    const UINT stretchMs = bench::smokeRun() ? 500 : 10000;
    for (auto _ : state) {
        bench::openProgram("jw_idle_bench");
        const DocWndRec* rec = g_docWinList.count > 0
                                   ? DocWnd_Record(Shell_Window(g_docWinList.recs[0].docWindow))
                                   : nullptr;
        if (!rec || !IsWindow(rec->edit)) std::abort();
        RECT client{};
        GetClientRect(rec->edit, &client);
        const double area =
            std::max(1.0, static_cast<double>(client.right) * static_cast<double>(client.bottom));
        // The latest input: the caret blinks from here.
        SetFocus(rec->edit);
        App_NoteInput(0);
        const Stretch blinking = idleFor(stretchMs);
        idleFor(stretchMs / 10);  // the tick that ends the blink, not counted
        const Stretch after = idleFor(stretchMs);
        state.SetIterationTime(stretchMs / 1000.0 * 2);
        report(state, "blinking", blinking, area);
        report(state, "after", after, area);
    }
}
BENCHMARK(BM_AnIdleDocumentWindow)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithWindowLayer(argc, argv);
}
