// Paging through a hundred pages of the print preview in a 5 x 3 grid,
// measured against the preview drawing one page once, in one run. The
// counters forward_over_one_page (PgDn from the first screen to the one
// showing page 100) and back_over_one_page (PgUp back to the first screen,
// the pages kept drawn) are the ratios; drawn and reused say how many
// pages the painter drew and how many it showed again. Numbers are
// meaningful in a release build only; the smoke run under the sanitizers
// pages through twenty pages.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

#include "benchmarks/bench_timing.h"
#include "benchmarks/bench_window.h"
#include "model/document.h"
#include "platform/draw/draw_context.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "print/preview/preview.h"
#include "print/preview/preview_internal.h"
#include "print/preview/preview_pages.h"

namespace {

using bench::timed;

constexpr int kColumns = 5, kRows = 3;
constexpr int kFirstPages = 5;  // pages drawn once each for the one-page time

void repaint(const PreviewState& s) {
    InvalidateRect(s.pageWindow, nullptr, FALSE);
    UpdateWindow(s.pageWindow);
}

// The preview's painter drawing one page, nothing kept, at the grid's
// scale: the mean of the first few pages.
double onePage(const PreviewState& s) {
    Preview_ForgetPages();
    const PreviewView v = Preview_ViewOf(s.pageWindow);
    const std::int32_t scale = Preview_ScaleFor(s, v, kScaleFit);
    const std::int32_t pages = std::min(kFirstPages, Preview_CurrentPages().count());
    HDC dc = s.pageDc;
    L20_DcBegin(dc);
    L20_DcSetScale(dc, scale, 1000, scale, 1000);
    const double total = timed([&] {
        for (std::int32_t p = 0; p < pages; ++p)
            Preview_DrawPage(*s.doc, dc, scale, 0, 0, v.pageWidth, v.pageHeight, p,
                             PreviewPageLook{});
    });
    L20_DcEnd(dc);
    return total / std::max(pages, 1);
}

struct Paging {
    double single = 0, forward = 0, back = 0;
    int screens = 0;
    PreviewPageCounts counts;
};

// Runs inside the preview's modal loop.
void pageThrough(DialogDriver& d, std::int32_t pagesToShow, Paging* out) {
    const PreviewState& s = Preview_State();
    if (!s.multiPage || !IsWindow(s.pageWindow)) std::abort();
    out->single = onePage(s);
    Preview_ForgetPages();
    const PreviewPageCounts before = Preview_PageCounts();
    HWND dialog = d.dialog();
    out->forward = timed([&] {
        SendMessage(dialog, WM_COMMAND, kPvFirstPage, 0);
        repaint(s);
        ++out->screens;
        while (s.firstPage + kColumns * kRows < pagesToShow) {
            const std::int32_t first = s.firstPage;
            SendMessage(dialog, WM_COMMAND, kPvNextScreen, 0);
            if (s.firstPage == first) break;
            UpdateWindow(s.pageWindow);
            ++out->screens;
        }
    });
    out->back = timed([&] {
        while (s.firstPage > 0) {
            SendMessage(dialog, WM_COMMAND, kPvPrevScreen, 0);
            UpdateWindow(s.pageWindow);
        }
    });
    const PreviewPageCounts after = Preview_PageCounts();
    out->counts = {after.drawn - before.drawn, after.reused - before.reused};
    d.click(kPvCloseButton);
}

void BM_PreviewGridPaging(benchmark::State& state) {
    bench::LongDocumentWindow window("jw_preview_bench", u"한글");
    if (!L20_LoadResModule()) std::abort();
    const std::int32_t pagesToShow = bench::smokeRun() ? 20 : 100;
    PreviewState& s = Preview_State();
    s.multiPage = 1;
    s.gridColumns = kColumns;
    s.gridRows = kRows;
    s.facingPages = s.paperView = 0;
    Paging paging;
    L20_SetDialogHook([&](DialogDriver& d) { pageThrough(d, pagesToShow, &paging); });
    for (auto _ : state) {
        paging = Paging{};
        const double total = timed([] { Preview_Run(*g_curDoc); });
        if (paging.screens == 0) std::abort();
        state.SetIterationTime(total);
    }
    L20_SetDialogHook(nullptr);
    state.counters["pages"] = window.pages();
    state.counters["screens"] = paging.screens;
    state.counters["one_page_ms"] = paging.single * 1e3;
    state.counters["forward_ms"] = paging.forward * 1e3;
    state.counters["back_ms"] = paging.back * 1e3;
    state.counters["forward_over_one_page"] = paging.forward / paging.single;
    state.counters["back_over_one_page"] = paging.back / paging.single;
    state.counters["drawn"] = paging.counts.drawn;
    state.counters["reused"] = paging.counts.reused;
}
BENCHMARK(BM_PreviewGridPaging)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithWindowLayer(argc, argv);
}
