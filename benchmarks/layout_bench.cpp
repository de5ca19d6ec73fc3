// Layout of a long document: breaking every paragraph and paginating a
// 1,000-page document (characters per second, with the synthetic metrics
// and with the installed faces once each face and size is open), and the
// relayout after one typed character at page 500 against that full
// layout, as a ratio measured in the same run. Numbers are meaningful in a
// release build only; the smoke run under the sanitizers uses a smaller
// document and just keeps the benchmarks working.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "benchmarks/bench_timing.h"
#include "layout/tests/long_documents.h"
#include "layout/text/column_geometry.h"
#include "layout/text/line_break.h"
#include "layout/text/model_hooks.h"
#include "layout/text/pagination.h"
#include "model/attr_pool.h"
#include "model/document.h"
#include "model/page_geometry.h"
#include "model/scrap.h"
#include "model/text_edit.h"
#include "platform/fonts/char_width.h"
#include "platform/fonts/font_catalog.h"

namespace {

using bench::seconds;

std::int32_t targetPages() {
    return bench::smokeRun() ? 20 : 1000;
}

class LongDocument {
  public:
    LongDocument() {
        Pool_Init();
        Scrap_Init("");
        Layout_InstallModelHooks();
        doc_ = Doc_Create(nullptr, nullptr);
        if (!doc_) std::abort();
        Doc_SetCurrent(doc_);
        Doc_UpdatePageGeom();
        LongDoc_FillPages(targetPages(), u"layout");
    }

    ~LongDocument() {
        Doc_Destroy(doc_);
        Scrap_Shutdown();
        Pool_Shutdown();
    }

    LongDocument(const LongDocument&) = delete;
    LongDocument& operator=(const LongDocument&) = delete;

    // Breaks every paragraph and paginates the whole body; answers the
    // seconds taken.
    double layOut() {
        const auto start = std::chrono::steady_clock::now();
        LongDoc_LayOut();
        return seconds(std::chrono::steady_clock::now() - start);
    }

    // Types one character in the first paragraph of the page and brings
    // the page up to date, as the edit window does before drawing it;
    // answers the seconds taken.
    double typeAt(std::int32_t page, HChar ch) {
        const PageRec* rec = Page_GetRecord(page);
        if (!rec) std::abort();
        Paragraph* para = rec->columns[0].firstPara;
        const std::int32_t line = rec->columns[0].firstLine;
        const std::int32_t index = Para_GetLine(para, line)->start + 1;
        const auto start = std::chrono::steady_clock::now();
        if (!Para_InsertUnits(para, index, &ch, 1)) std::abort();
        LayoutText_ReflowPara(para, line);
        Layout_PaginateTo(page, Interruptible::kNo);
        return seconds(std::chrono::steady_clock::now() - start);
    }

    std::int64_t units() const {
        std::int64_t n = 0;
        Paragraph* p = g_docInfo->body;
        do {
            n += p->length;
            p = p->next;
        } while (p != g_docInfo->body);
        return n;
    }

  private:
    Document* doc_ = nullptr;
};

void runFullAndTyping(benchmark::State& state, MetricsSource source) {
    if (source == MetricsSource::Fonts) L20_FontInit();
    Font_SetMetricsSource(source);
    double full = 0, typed = 0;
    std::int64_t units = 0;
    std::int32_t pages = 0;
    const int keystrokes = bench::smokeRun() ? 5 : 200;
    for (auto _ : state) {
        LongDocument doc;  // its layouts open every face and size used
        full = doc.layOut();
        units = doc.units();
        pages = Layout_PageCount();
        double total = 0;
        for (int k = 0; k < keystrokes; ++k)
            total += doc.typeAt(pages / 2, static_cast<HChar>(0xB0A1 + k % 40));
        typed = total / keystrokes;
        state.SetIterationTime(full);
    }
    state.counters["pages"] = pages;
    state.counters["chars_per_second"] = static_cast<double>(units) / full;
    state.counters["full_layout_ms"] = full * 1e3;
    state.counters["keystroke_us"] = typed * 1e6;
    state.counters["keystroke_over_full"] = typed / full;
    Font_SetMetricsSource(MetricsSource::Fonts);
}

void BM_FullLayoutAndTypingSynthetic(benchmark::State& state) {
    runFullAndTyping(state, MetricsSource::Synthetic);
}
BENCHMARK(BM_FullLayoutAndTypingSynthetic)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FullLayoutAndTypingInstalledFaces(benchmark::State& state) {
    runFullAndTyping(state, MetricsSource::Fonts);
}
BENCHMARK(BM_FullLayoutAndTypingInstalledFaces)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
