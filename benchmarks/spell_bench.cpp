// The background spell check: one idle pass over 30 long Korean
// paragraphs with the speller add-on and the Korean dictionary (loaded
// before the measurement), reported against the 400 ms a pass may take
// while the user pauses. Numbers mean something in a release build only.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "benchmarks/bench_document.h"
#include "benchmarks/bench_timing.h"
#include "model/document.h"
#include "model/text_edit.h"
#include "platform/charcode/convert.h"
#include "tools/add_ons.h"

namespace {

constexpr double kPassBudgetSeconds = 0.4;

// A long paragraph of Korean prose with a few misspelt words in it.
std::string longKorean() {
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "오늘은 날씨가 매우 좋아서 우리는 학교에 갔읍니다. 선생님께서 맞춤뻡 검사를 "
                "하라고 말씀하셨습니다. 사람들은 공원에서 산책을 즐기고 있었습니다. ";
    return text;
}

void BM_SpellPassOverThirtyKoreanParagraphs(benchmark::State& state) {
    const int paragraphs = bench::smokeRun() ? 3 : 30;
    double seconds = 0;
    int marked = 0, units = 0;
    for (auto _ : state) {
        BenchDocument doc;
        Tools_InstallAddOnActions();
        if (Spell_SetCallbacks(App_SpellCallbacks(), 1) != 1 || Spell_Init() != 0 ||
            Spell_WaitReady() != 1)
            std::abort();
        const HString text = Code_Utf8ToHStr(longKorean());
        Paragraph* p = g_docInfo->body;
        for (int n = 0; n < paragraphs; ++n) {
            if (n > 0) p = Para_InsertNewAfter(p, 1, 1, WithShapes::kNo);
            if (!p || !Para_InsertUnits(p, 0, text.data(), static_cast<std::int32_t>(text.size())))
                std::abort();
            units += static_cast<int>(text.size());
        }
        Para_Renumber(g_docInfo->body, g_docInfo->body);
        seconds = bench::timed([] { Spell_BgIdleCheck(*g_curDoc, 0); });
        state.SetIterationTime(seconds);
        for (Paragraph* q = g_docInfo->body;; q = q->next) {
            for (std::int32_t i = 0; i < q->length - 1; ++i) marked += Spell_BgIsMarked(q, i) ? 1 : 0;
            if (q->next == g_docInfo->body) break;
        }
    }
    state.counters["paragraphs"] = paragraphs;
    state.counters["units"] = units;
    state.counters["marked_units"] = marked;
    state.counters["share_of_400ms"] = seconds / kPassBudgetSeconds;
}
BENCHMARK(BM_SpellPassOverThirtyKoreanParagraphs)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
