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

#include "benchmarks/bench_timing.h"
#include "benchmarks/bench_window.h"
#include "commands/action_table.h"
#include "files/open_dispatch.h"
#include "layout/edit/edit_window.h"
#include "layout/text/model_hooks.h"
#include "layout/text/view_redraw.h"
#include "model/attr_pool.h"
#include "model/doc_windows.h"
#include "model/scrap.h"
#include "model/shape_format.h"
#include "platform/fonts/font_catalog.h"
#include "platform/resources/res_module.h"
#include "platform/ui/toolbar.h"
#include "shell/config.h"
#include "shell/doc_window.h"
#include "shell/shell_basics.h"
#include "shell/frame.h"
#include "shell/idle_work.h"
#include "shell/startup.h"
#include "shell/toolbars.h"
#include "shell/toolbars/toolbar_states.h"

namespace {

void pump() {
    MSG msg;
    for (int i = 0; i < 5000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// The frame as start-up makes it, with one new document.
void openProgram() {
    // The window layer as the program brings it up (not the edit window
    // stand-in of the other benchmarks: the program's own classes follow).
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static char* argv[] = {const_cast<char*>("jw_toolbar_states_bench"), nullptr};
    if (!Ui_Init(1, argv)) std::abort();
    L20_FontInit();
    if (!L20_LoadResModule()) std::abort();
    Pool_Init();
    CharShape_LoadFontTables();
    Scrap_Init("");
    Layout_InstallModelHooks();
    View_InstallModelHooks();
    Edit_InstallModelHooks();
    App_RegisterViewClasses();
    App_InstallFileActions();
    Files_InstallModelHooks();
    App_InstallCommandHandlers();
    Toolbar_InstallEquationBar();
    if (MainWnd_Create(nullptr, SW_HIDE) != 1 || Doc_NewWindow(nullptr, 0) != 1) std::abort();
    for (int i = 0; i < 200 && g_curDoc && App_DocHasIdleWork(g_curDoc); ++i) {
        pump();
        App_RunDocIdleJob(g_curDoc);
    }
    pump();
}

void BM_IdleButtonRefreshOnASteadyDocument(benchmark::State& state) {
    const int passes = bench::smokeRun() ? 5 : 2000;
    const int redraws = bench::smokeRun() ? 2 : 50;
    double perPass = 0, perRedraw = 0;
    std::uint64_t changes = 0, barRedraws = 0;
    for (auto _ : state) {
        openProgram();
        // The first pass brings the buttons to the document's state.
        Toolbar_UpdateButtonStates();
        pump();
        const std::uint64_t changesBefore = Toolbar_StateChangeCount();
        const std::uint64_t redrawsBefore = Ui_ToolbarRedrawCount();
        const double total = bench::timed([&] {
            for (int k = 0; k < passes; ++k) Toolbar_UpdateButtonStates();
        });
        pump();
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
