// Character formatting against a plain redraw of one page, both measured
// in the same run with the installed faces: opening the character dialog
// with every installed face in its list (from the call until the dialog
// stands ready), and giving a whole 1,000-page document another size (the
// change, the reflow and the window's image brought up to date). Each is
// reported in milliseconds and as its ratio to redrawing one page of the
// same document. Numbers are meaningful in a release build only; the smoke
// run under the sanitizers uses a 20-page document.
#include <benchmark/benchmark.h>

#include <chrono>

#include "benchmarks/bench_timing.h"
#include "benchmarks/bench_window.h"
#include "dialogs/char_attr_dialog.h"
#include "layout/edit/block.h"
#include "layout/text/view_redraw.h"
#include "model/document.h"
#include "model/shape_format.h"
#include "model/view_link.h"
#include "platform/font_table.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog_driver.h"

namespace {

// The page shown redrawn whole, as after a scroll; answers the seconds.
double redrawPage(bench::LongDocumentWindow& window) {
    return bench::timed([&] {
        View_DoInvalidate(kRedrawFull, g_view->shownText, 0);
        window.settle();
    });
}

void BM_CharDialogOpenAgainstPageRedraw(benchmark::State& state) {
    double open = 0, redraw = 0;
    for (auto _ : state) {
        bench::LongDocumentWindow window("jw_format_bench", u"format");
        if (!L20_LoadResModule()) std::abort();
        window.show(bench::LongDocumentWindow::paragraphOnPage(0), 0);
        redraw = redrawPage(window);
        CharShapeDlgData rec;
        CharShape_GetCommon(&rec, 1);
        // Timed until the dialog, filled, hands itself to the person.
        std::chrono::steady_clock::time_point start, ready;
        L20_SetDialogHook([&](DialogDriver& d) {
            ready = std::chrono::steady_clock::now();
            d.click(IDCANCEL);
        });
        start = std::chrono::steady_clock::now();
        DlgCharAttr_Run(&rec, 0);
        L20_SetDialogHook({});
        open = bench::seconds(ready - start);
        state.SetIterationTime(open);
    }
    state.counters["faces"] = Font_CombinedCount();
    state.counters["open_ms"] = open * 1e3;
    state.counters["page_redraw_ms"] = redraw * 1e3;
    state.counters["open_over_redraw"] = redraw > 0 ? open / redraw : 0;
}
BENCHMARK(BM_CharDialogOpenAgainstPageRedraw)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_SizeOfAWholeDocumentAgainstPageRedraw(benchmark::State& state) {
    double apply = 0, redraw = 0;
    std::int32_t pages = 0;
    for (auto _ : state) {
        bench::LongDocumentWindow window("jw_format_bench", u"format");
        pages = window.pages();
        window.show(bench::LongDocumentWindow::paragraphOnPage(0), 0);
        redraw = redrawPage(window);
        Paragraph* last = g_docInfo->body->prev;
        Block_Begin(kBlockLinear, g_docInfo->body, 0, 0);
        Block_Extend(last, last->length - 1, 0);
        CharShapeDlgData change;
        change.fields[kCdSize] = 300;
        change.given[kCdSize] = 1;
        apply = bench::timed([&] {
            CharShape_ApplyCmd(change);
            window.settle();
        });
        state.SetIterationTime(apply);
    }
    state.counters["pages"] = pages;
    state.counters["apply_ms"] = apply * 1e3;
    state.counters["page_redraw_ms"] = redraw * 1e3;
    state.counters["apply_over_redraw"] = redraw > 0 ? apply / redraw : 0;
}
BENCHMARK(BM_SizeOfAWholeDocumentAgainstPageRedraw)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithWindowLayer(argc, argv);
}
