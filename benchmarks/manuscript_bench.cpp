// Laying a 300-page document out on manuscript paper, measured against
// laying the same document out on pages (breaking every line and
// paginating to the end), in one run. The counter manuscript_over_pages is
// the ratio; sheets the number of 200-cell sheets. Numbers are meaningful
// in a release build only; the smoke run under the sanitizers lays out
// twenty pages.
#include <benchmark/benchmark.h>

#include "benchmarks/bench_timing.h"
#include "benchmarks/bench_window.h"
#include "layout/tests/long_documents.h"
#include "print/manuscript/manuscript_layout.h"

namespace {

using bench::timed;

void BM_ManuscriptLayoutAgainstPages(benchmark::State& state) {
    bench::LongDocumentWindow window("jw_manuscript_bench", u"Latin",
                                     bench::smokeRun() ? 20 : 300);
    double pages = 0, manuscript = 0;
    for (auto _ : state) {
        pages = timed([] { LongDoc_LayOut(); });
        manuscript = timed([] {
            if (!Wgj_LayoutPages(*g_curDoc)) std::abort();
        });
        state.SetIterationTime(manuscript);
    }
    state.counters["pages"] = window.pages();
    state.counters["sheets"] = static_cast<double>(Wgj_Sheets().size());
    state.counters["pages_ms"] = pages * 1e3;
    state.counters["manuscript_ms"] = manuscript * 1e3;
    state.counters["manuscript_over_pages"] = manuscript / pages;
    Wgj_FreeAll(g_curDoc);
}
BENCHMARK(BM_ManuscriptLayoutAgainstPages)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithWindowLayer(argc, argv);
}
