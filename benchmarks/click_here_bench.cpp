// A caret move next to a click-here field against the same move elsewhere,
// in a 1,000-page document shown in an edit window: the arrow key goes
// through the window's queue and procedure and the action, which looks
// for the field around the caret, brings its guide back or shows its help
// in the status line, and the display work then runs item by item as the
// idle pass runs it. The caret stands just before the field's begin on
// page 500 and steps into the field and out again; elsewhere it makes the
// same steps in a paragraph without a field further down. Reported per
// move in microseconds (the fastest of alternating blocks of moves) and as
// the ratio of the two, measured in the same run (the target is the same
// cost). Numbers are meaningful in a release
// build only; the smoke run under the sanitizers uses a 20-page document
// and just keeps the benchmark working.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "benchmarks/bench_timing.h"
#include "benchmarks/bench_window.h"
#include "commands/edit_action_support.h"
#include "layout/edit/caret.h"
#include "layout/edit/tests/edit_window_host.h"
#include "layout/tests/long_documents.h"
#include "layout/text/column_geometry.h"
#include "layout/text/pagination.h"
#include "model/document.h"
#include "model/marks/click_here.h"
#include "model/marks/fields.h"
#include "platform/fonts/char_width.h"
#include "platform/fonts/font_catalog.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "shell/idle_work.h"

namespace {

// The field commands, before the document is made.
struct FieldHooks {
    FieldHooks() {
        Cmd_InstallFieldHandlers();
    }
};

// An edit window showing a long document with one click-here field on its
// middle page.
class ClickHereOnLongDocument {
  public:
    ClickHereOnLongDocument() : window_("jw_click_here_bench", u"field") {
        near_ = bench::LongDocumentWindow::paragraphOnPage(window_.pages() / 2);
        Caret_DoSetPos(near_, kAt);
        if (!Field_CreateClickHere(u"Type the name here", u"The name of the report")) std::abort();
        // Far enough down that the search for a field around the caret
        // does not reach the field (in the smoke run's short document, as
        // far as it goes).
        elsewhere_ = near_;
        for (int n = 0; n < 40 && elsewhere_->next != g_docInfo->body; ++n)
            elsewhere_ = elsewhere_->next;
        window_.show(near_, kAt);
    }

    std::int32_t pages() const { return window_.pages(); }

    // Seconds of one move, averaged over `rounds` steps in and out, next
    // to the field or in the paragraph without one.
    double averageMove(bool nextToField, int rounds) {
        Paragraph* para = nextToField ? near_ : elsewhere_;
        window_.show(para, kAt);
        double total = 0;
        for (int r = 0; r < rounds; ++r) {
            Caret_DoSetPos(para, kAt);
            window_.settle();
            total += window_.key(VK_RIGHT);
            // The step went into the field, or found none elsewhere.
            if ((Field_ClickHereAtCaret(nullptr) != nullptr) != nextToField) std::abort();
            total += window_.key(VK_LEFT);
        }
        return total / (2.0 * rounds);
    }

  private:
    static constexpr std::int32_t kAt = 1;

    FieldHooks hooks_;
    bench::LongDocumentWindow window_;
    Paragraph* near_ = nullptr;
    Paragraph* elsewhere_ = nullptr;
};

void BM_CaretMoveNextToAClickHereFieldAgainstElsewhere(benchmark::State& state) {
    const int blocks = bench::smokeRun() ? 2 : 20;
    const int rounds = bench::smokeRun() ? 2 : 40;
    double nearField = 0, elsewhere = 0;
    std::int32_t pages = 0;
    for (auto _ : state) {
        ClickHereOnLongDocument editor;
        pages = editor.pages();
        // The first moves open the faces and sizes and fill the caches.
        editor.averageMove(false, rounds);
        editor.averageMove(true, rounds);
        // Blocks of moves in turn, the fastest block of each kind kept, so
        // that the other work of a busy machine weighs on neither figure.
        nearField = elsewhere = 1e9;
        for (int b = 0; b < blocks; ++b) {
            elsewhere = std::min(elsewhere, editor.averageMove(false, rounds));
            nearField = std::min(nearField, editor.averageMove(true, rounds));
        }
        state.SetIterationTime(nearField);
    }
    state.counters["pages"] = pages;
    state.counters["move_near_field_us"] = nearField * 1e6;
    state.counters["move_elsewhere_us"] = elsewhere * 1e6;
    state.counters["near_over_elsewhere"] = elsewhere > 0 ? nearField / elsewhere : 0;
}
BENCHMARK(BM_CaretMoveNextToAClickHereFieldAgainstElsewhere)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithWindowLayer(argc, argv);
}
