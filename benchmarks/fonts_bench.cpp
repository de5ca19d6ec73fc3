// Measuring a page of mixed Korean, Latin and Hanja text with the installed
// faces, against the synthetic fixed-width metrics, in one run. Numbers are
// meaningful in a release build only; the smoke run under the sanitizers
// just keeps the benchmark working.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "benchmarks/bench_timing.h"
#include "platform/charcode/convert.h"
#include "platform/fonts/char_width.h"
#include "platform/fonts/font_catalog.h"
#include "platform/fonts/font_groups.h"
#include "platform/hstring.h"

namespace {

using bench::seconds;

// About one page: 40 lines of 60 characters.
HString pageOfText() {
    const char* line =
        "한글 워드프로세서는 Korean documents를 漢字와 함께 편집한다. "
        "The quick brown fox 大韓民國 만세! ";
    std::string utf8;
    for (int i = 0; i < 40; ++i) utf8 += line;
    return Code_Utf8ToHStr(utf8);
}

long long measure(const HString& page) {
    long long total = 0;
    for (HChar code : page) {
        WidthRequest request{0, 0, 250, 100};
        total += L20_GetCharWidth(code, request);
    }
    return total;
}

// Reports how many times slower a real-font lookup is than the synthetic
// one, once every face and page is open (the steady state of layout).
void BM_MeasurePageRealAgainstSynthetic(benchmark::State& state) {
    L20_FontInit();
    const HString page = pageOfText();
    const int passes = bench::smokeRun() ? 2 : 200;
    Font_SetMetricsSource(MetricsSource::Fonts);
    benchmark::DoNotOptimize(measure(page));  // opens the faces and their pages
    double ratio = 0;
    for (auto _ : state) {
        Font_SetMetricsSource(MetricsSource::Fonts);
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < passes; ++i) benchmark::DoNotOptimize(measure(page));
        const double real = seconds(std::chrono::steady_clock::now() - start);

        Font_SetMetricsSource(MetricsSource::Synthetic);
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < passes; ++i) benchmark::DoNotOptimize(measure(page));
        const double synthetic = seconds(std::chrono::steady_clock::now() - start);

        state.SetIterationTime(real);
        ratio = real / synthetic;
    }
    Font_SetMetricsSource(MetricsSource::Fonts);
    state.counters["chars_per_page"] = static_cast<double>(page.size());
    state.counters["real_over_synthetic"] = ratio;
    L20_FontShutdown();
}
BENCHMARK(BM_MeasurePageRealAgainstSynthetic)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The first measuring of a page: opening the faces and filling their tables.
void BM_MeasurePageFirstUse(benchmark::State& state) {
    const HString page = pageOfText();
    for (auto _ : state) {
        L20_FontInit();
        benchmark::DoNotOptimize(measure(page));
        L20_FontShutdown();
    }
}
BENCHMARK(BM_MeasurePageFirstUse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
