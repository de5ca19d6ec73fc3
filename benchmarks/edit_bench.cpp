// One keystroke, from the key message to the edit window's updated raster
// image, typed on page 500 of a 1,000-page document against the same on
// page 1: the key goes through the window's queue and procedure (the input
// automaton, the insertion, the reflow) and the display work then runs item
// by item as the idle pass runs it, until none is left. Reported per
// keystroke in microseconds and as the ratio of page 500 to page 1, both
// measured in the same run, with the installed faces. Numbers are
// meaningful in a release build only; the smoke run under the sanitizers
// uses a 20-page document and just keeps the benchmark working. Beside
// it: the hit test that every mouse move over page 500 costs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "benchmarks/bench_timing.h"
#include "benchmarks/bench_window.h"
#include "layout/edit/caret.h"
#include "layout/edit/hit_test.h"
#include "layout/edit/tests/edit_window_host.h"
#include "layout/tests/long_documents.h"
#include "layout/text/column_geometry.h"
#include "layout/text/line_break.h"
#include "layout/text/model_hooks.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"
#include "model/attr_pool.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/edit_link.h"
#include "model/scrap.h"
#include "model/text_edit.h"
#include "model/view_link.h"
#include "platform/fonts/char_width.h"
#include "platform/fonts/font_catalog.h"
#include "platform/input/ime.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "shell/idle_work.h"

namespace {

// An edit window showing a long document, typed into as a user types.
class EditWindowOnLongDocument {
  public:
    EditWindowOnLongDocument() : window_("jw_edit_bench", u"editing") {}

    // Puts the caret into the first paragraph that begins on the page, so
    // that every page is typed at the same place of a paragraph, and shows
    // the page.
    void goToPage(std::int32_t page) {
        window_.show(bench::LongDocumentWindow::paragraphOnPage(page), 1);
    }

    // Types the key; answers the seconds until the window shows it.
    double keystroke(UINT vkey) { return window_.key(vkey); }

    std::int32_t pages() const { return window_.pages(); }

  private:
    bench::LongDocumentWindow window_;
};

// Letters typed in turn, each followed once in a while by a backspace, so
// that both the insertion and the deletion paths are timed.
double averageKeystroke(EditWindowOnLongDocument& editor, int keystrokes) {
    double total = 0;
    for (int k = 0; k < keystrokes; ++k)
        total += editor.keystroke(k % 8 == 7 ? VK_BACK : VK_A + static_cast<UINT>(k % 26));
    return total / keystrokes;
}

void BM_KeystrokeToImageAtPage500AgainstPage1(benchmark::State& state) {
    const int keystrokes = bench::smokeRun() ? 4 : 400;
    double first = 0, middle = 0;
    std::int32_t pages = 0;
    for (auto _ : state) {
        EditWindowOnLongDocument editor;
        pages = editor.pages();
        // The first keys open the faces and sizes and fill the caches.
        editor.goToPage(pages / 2);
        averageKeystroke(editor, keystrokes / 4);
        editor.goToPage(0);
        first = averageKeystroke(editor, keystrokes);
        editor.goToPage(pages / 2);
        middle = averageKeystroke(editor, keystrokes);
        state.SetIterationTime(middle);
    }
    state.counters["pages"] = pages;
    state.counters["keystroke_page1_us"] = first * 1e6;
    state.counters["keystroke_middle_us"] = middle * 1e6;
    state.counters["middle_over_page1"] = middle / first;
}
BENCHMARK(BM_KeystrokeToImageAtPage500AgainstPage1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A hit test at every mouse move: the points of a grid over the window
// showing page 500, each asked what lies under it as the cursor and the
// mouse modes ask. Reported per hit test in microseconds.
void BM_HitTestsUnderTheMouseOnPage500(benchmark::State& state) {
    double perHit = 0;
    std::int32_t hits = 0;
    for (auto _ : state) {
        EditWindowOnLongDocument editor;
        editor.goToPage(editor.pages() / 2);
        const std::int32_t left = g_view->scrollX, top = g_view->scrollY;
        const std::int32_t width = g_screen->width, height = g_screen->height;
        const int rounds = bench::smokeRun() ? 1 : 20;
        HitInfo hit;
        std::int64_t found = 0;
        hits = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int round = 0; round < rounds; ++round)
            for (std::int32_t y = top; y < top + height; y += height / 40)
                for (std::int32_t x = left; x < left + width; x += width / 40) {
                    found += Hit_Test(&hit, x + round, y, 0, 0);
                    ++hits;
                }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(found);
        perHit = seconds / hits;
        state.SetIterationTime(seconds);
    }
    state.counters["hit_tests"] = hits;
    state.counters["hit_test_us"] = perHit * 1e6;
}
BENCHMARK(BM_HitTestsUnderTheMouseOnPage500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithWindowLayer(argc, argv);
}
