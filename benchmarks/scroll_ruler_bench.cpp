// The view's scroll bar and the horizontal ruler under the mouse.
//
// Dragging the thumb from page 1 to the last page of a 1,000-page document
// opened a moment ago (pagination done only for the first pages): each
// move is a tracked-thumb request, which lays the pages out as far as the
// thumb goes (the whole text once the end is near) and draws the view
// there. Reported as the drag's time over the time of paginating the same
// document once, both measured in this run.
//
// One repaint of the ruler during a drag: a mouse move over the ruler
// while the left indent of a paragraph with forty tab stops is dragged
// (the ruler's picture and its guide line), reported per move in
// milliseconds and as a share of a 60 Hz frame.
//
// Numbers are meaningful in a release build only; the smoke run under the
// sanitizers uses a 20-page document.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "benchmarks/bench_timing.h"
#include "benchmarks/bench_window.h"
#include "layout/edit/tests/edit_window_host.h"
#include "layout/text/pagination.h"
#include "model/bars_link.h"
#include "model/document.h"
#include "platform/resources/res_module.h"
#include "platform/ui/window.h"
#include "shell/rulers/ruler_geometry.h"
#include "shell/rulers/rulers.h"
#include "shell/scroll_bars.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60;

void BM_ThumbDraggedToTheLastPageAgainstPaginatingOnce(benchmark::State& state) {
    const int moves = bench::smokeRun() ? 10 : 200;
    double paginate = 0, drag = 0;
    std::int32_t pages = 0;
    for (auto _ : state) {
        ScrollBar_InstallEditHook();
        bench::LongDocumentWindow window("jw_scroll_ruler_bench", u"scrolling");
        pages = window.pages();
        LayoutText_Reset();
        paginate = bench::timed([] { Layout_Paginate(-1, Interruptible::kNo); });
        // Opened a moment ago: the first pages shown, the rest not laid out.
        LayoutText_Reset();
        Layout_PaginateTo(1, Interruptible::kNo);
        ScrollBar_RequestUpdate(1, 0);
        window.settle();
        const std::int64_t height = std::int64_t{pages} * g_pageGeom->screenPageHeight;
        drag = bench::timed([&] {
            std::int64_t at = 0;
            for (int k = 1; k <= moves; ++k) {
                at = height * k / moves;
                ScrollBar_HandleRequest(0, kScrollThumbTracked, at);
                EditWindowHost::pump();
            }
            ScrollBar_HandleRequest(0, kScrollThumbReleased, at);
            window.settle();
        });
        if (g_pageState->repaginate != 0 || g_view->scrollY <= 0) std::abort();
        state.SetIterationTime(drag);
    }
    state.counters["pages"] = pages;
    state.counters["moves"] = moves;
    state.counters["paginate_ms"] = paginate * 1e3;
    state.counters["drag_ms"] = drag * 1e3;
    state.counters["drag_over_paginate"] = drag / paginate;
}
BENCHMARK(BM_ThumbDraggedToTheLastPageAgainstPaginatingOnce)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

LRESULT plainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void BM_RulerRepaintDuringADrag(benchmark::State& state) {
    const int moves = bench::smokeRun() ? 10 : 500;
    double perMove = 0;
    for (auto _ : state) {
        bench::ensureWindowLayer("jw_scroll_ruler_bench");
        if (!L20_LoadResModule() || !Ruler_RegisterClasses()) std::abort();
        WNDCLASS wc;
        wc.lpfnWndProc = &plainProc;
        wc.lpszClassName = "BenchRulerHost";
        RegisterClass(&wc);
        HWND top = CreateWindowEx(0, "BenchRulerHost", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                  1000, 700, nullptr, nullptr, nullptr, nullptr);
        HWND ruler = CreateWindowEx(0, kHRulerClass, "", WS_CHILD | WS_VISIBLE, -1, 0, 1001,
                                    kRulerHeight, top, ChildIdMenu(0x66), nullptr, nullptr);
        if (!top || !ruler) std::abort();
        // A paragraph with forty stops on the A4 paper of the view at 100 %.
        RulerParaRec rec;
        rec.paperLeft = 600;
        rec.paperWidth = 14882;
        rec.leftMargin = 2126;
        rec.rightMargin = 2126;
        rec.textWidth = 10630;
        rec.scaleNum = 960;
        rec.scaleDen = 18000;
        for (int i = 0; i < kTabStops; ++i) rec.tabs.stops[i] = TabStop{i % 4, 0, (i + 1) * 250};
        Ruler_SetParagraph(ruler, rec);
        EditWindowHost::pump();
        const int left = Ruler_UnitsToPixels(ruler, rec.paperLeft + rec.leftMargin);
        SendMessage(ruler, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(left, 12));
        const double total = bench::timed([&] {
            for (int k = 0; k < moves; ++k) {
                const int x = left + 5 + (k % 200);
                SendMessage(ruler, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 12));
                EditWindowHost::pump();
            }
        });
        SendMessage(ruler, WM_KEYDOWN, 0x1B, 0);  // Escape: nothing changes
        perMove = total / moves;
        state.SetIterationTime(total);
        DestroyWindow(top);
        EditWindowHost::pump();
        Ruler_ReleaseClasses();
    }
    state.counters["moves"] = moves;
    state.counters["repaint_ms"] = perMove * 1e3;
    state.counters["repaint_over_frame"] = perMove / kFrameSeconds;
}
BENCHMARK(BM_RulerRepaintDuringADrag)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithWindowLayer(argc, argv);
}
