// Costs of the document model's building blocks. Numbers are meaningful in
// a release build only; the smoke run under the sanitizers just keeps the
// benchmarks working.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "benchmarks/bench_timing.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/paragraph.h"

namespace {

using bench::seconds;

CharShape shapeNumber(int k) {
    CharShape s = g_defCharShape;
    s.size = 100 + k % 900;
    s.color = k / 900;
    return s;
}

// The plain scan of every slot that an unindexed pool would do, as the
// reference the indexed pool is measured against.
int linearIntern(std::vector<CharShape>& slots, const CharShape& rec) {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i] == rec) return static_cast<int>(i);
    slots.push_back(rec);
    return static_cast<int>(slots.size() - 1);
}

// Interning into a pool that grows to 10,000 distinct shapes, each interned
// twice (once new, once found). Reports how many times slower a plain scan
// of the slots is, measured in the same run.
void BM_InternTenThousandShapes(benchmark::State& state) {
    const int distinct = bench::smokeRun() ? 500 : 10000;
    double ratio = 0;
    for (auto _ : state) {
        Pool_Init();
        auto start = std::chrono::steady_clock::now();
        for (int pass = 0; pass < 2; ++pass)
            for (int k = 0; k < distinct; ++k)
                benchmark::DoNotOptimize(Pool_Intern(shapeNumber(k)));
        const double indexed = seconds(std::chrono::steady_clock::now() - start);
        Pool_Shutdown();

        std::vector<CharShape> slots{g_defCharShape};
        start = std::chrono::steady_clock::now();
        for (int pass = 0; pass < 2; ++pass)
            for (int k = 0; k < distinct; ++k)
                benchmark::DoNotOptimize(linearIntern(slots, shapeNumber(k)));
        const double linear = seconds(std::chrono::steady_clock::now() - start);

        state.SetIterationTime(indexed);
        ratio = linear / indexed;
    }
    state.counters["scan_over_indexed"] = ratio;
    state.SetItemsProcessed(state.iterations() * 2 * distinct);
}
BENCHMARK(BM_InternTenThousandShapes)->UseManualTime()->Unit(benchmark::kMillisecond);

// Builds a document of 1,000,000 characters by inserts of eight characters
// at the end of the last paragraph, starting a new paragraph every 400.
void BM_BuildMillionCharactersBySmallInserts(benchmark::State& state) {
    const std::int32_t total = bench::smokeRun() ? 20000 : 1000000;
    constexpr std::int32_t kChunk = 8;
    constexpr std::int32_t kParagraphLength = 400;
    Pool_Init();
    for (auto _ : state) {
        Paragraph* head = Para_NewEmpty();
        Paragraph* para = head;
        for (std::int32_t written = 0; written < total; written += kChunk) {
            if (para->length > kParagraphLength)
                para = Para_InsertNewAfter(para, 1, 1, WithShapes::kNo);
            const std::int32_t at = para->length - 1;
            if (!Para_OpenGap(para, at, kChunk)) std::abort();
            HChar* text = Para_Text(para);
            for (std::int32_t i = 0; i < kChunk; ++i) text[at + i] = static_cast<HChar>(0xB0A1 + i);
        }
        Para_Renumber(head, head);
        state.counters["paragraphs"] = head->prev->number + 1;
        Para_FreeList(head, 0);
    }
    Pool_Shutdown();
    state.SetItemsProcessed(state.iterations() * total);
}
BENCHMARK(BM_BuildMillionCharactersBySmallInserts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
