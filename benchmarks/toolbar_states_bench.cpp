// The idle refresh of the bars' buttons on a steady document.
//
// The program's frame with its five bars and the window of a new
// document; the caret stays put, so every pass finds the buttons as they
// are. Reported: one pass in microseconds, its share of one plain
// redraw of the document's view (the whole window drawn again), both
// measured in this run, and the changes the passes sent and the redraws of
// the bars they caused, which must both be 0.
//
// Numbers are meaningful in a release build only; the smoke run under the
// sanitizers makes a few passes.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "benchmarks/bench_program.h"
#include "benchmarks/bench_timing.h"
#include "benchmarks/bench_window.h"
#include "model/doc_windows.h"
#include "platform/ui/toolbar.h"
#include "shell/doc_window.h"
#include "shell/shell_basics.h"
#include "shell/idle_work.h"
#include "shell/toolbars/toolbar_states.h"

namespace {

void BM_IdleButtonRefreshOnASteadyDocument(benchmark::State& state) {
    const int passes = bench::smokeRun() ? 5 : 2000;
    const int redraws = bench::smokeRun() ? 2 : 50;
    double perPass = 0, perRedraw = 0;
    std::uint64_t changes = 0, barRedraws = 0;
    for (auto _ : state) {
        bench::openProgram("jw_toolbar_states_bench");
        // The first pass brings the buttons to the document's state.
        Toolbar_UpdateButtonStates();
        bench::pump();
        const std::uint64_t changesBefore = Toolbar_StateChangeCount();
        const std::uint64_t redrawsBefore = Ui_ToolbarRedrawCount();
        const double total = bench::timed([&] {
            for (int k = 0; k < passes; ++k) Toolbar_UpdateButtonStates();
        });
        bench::pump();
        changes = Toolbar_StateChangeCount() - changesBefore;
        barRedraws = Ui_ToolbarRedrawCount() - redrawsBefore;
        // The reference: the edit window drawn again whole, as when it is
        // uncovered.
        const DocWndRec* rec =
            g_docWinList.count > 0 ? DocWnd_Record(Shell_Window(g_docWinList.recs[0].docWindow)) : nullptr;
        HWND edit = rec ? rec->edit : nullptr;
        if (!IsWindow(edit)) std::abort();
        const double redrawTotal = bench::timed([&] {
            for (int k = 0; k < redraws; ++k) {
                InvalidateRect(edit, nullptr, TRUE);
                UpdateWindow(edit);
            }
        });
        perPass = total / passes;
        perRedraw = redrawTotal / redraws;
        state.SetIterationTime(total);
    }
    state.counters["passes"] = passes;
    state.counters["pass_us"] = perPass * 1e6;
    state.counters["redraw_us"] = perRedraw * 1e6;
    state.counters["pass_over_redraw"] = perRedraw > 0 ? perPass / perRedraw : 0;
    state.counters["changes_sent"] = static_cast<double>(changes);
    state.counters["bar_redraws"] = static_cast<double>(barRedraws);
}
BENCHMARK(BM_IdleButtonRefreshOnASteadyDocument)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithWindowLayer(argc, argv);
}
