// Markup in and out: parsing a file of 100,000 paragraphs (about 20 MB),
// reading it into a document and writing that document again, and the same
// for half the paragraphs, in one run. The counters *_double_over_single
// are the ratios of the full file's time to the half file's: about 2 when
// the work grows with the file and no faster. Numbers are meaningful in a
// release build only; the smoke run under the sanitizers uses 2,000
// paragraphs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "benchmarks/bench_timing.h"
#include "files/markup/jml_reader.h"
#include "files/markup/jml_writer.h"
#include "files/markup/sgml_parser.h"
#include "files/open_dispatch.h"
#include "layout/text/model_hooks.h"
#include "model/attr_pool.h"
#include "model/document.h"
#include "model/scrap.h"
#include "platform/fonts/char_width.h"

namespace {

using bench::timed;

std::int32_t paragraphs() {
    return std::getenv("JW_BENCH_SMOKE") ? 2000 : 100000;
}

// Paragraphs of Korean text in KS bytes, every tenth with a bold word.
std::string markupOf(std::int32_t count) {
    std::string out = "<!DOCTYPE DOVIZ SYSTEM []>\n<DOVIZ VER=\"DOVIZ1.1\" CODE=KS>\n<BODY>\n";
    std::string syllables;
    for (int i = 0; i < 80; ++i) {
        syllables += static_cast<char>(0xB0 + i % 16);
        syllables += static_cast<char>(0xA1 + i % 90);
        if (i % 7 == 6) syllables += ' ';
    }
    for (std::int32_t n = 0; n < count; ++n) {
        out += "<P>\n<TEXT>";
        if (n % 10 == 0) out += "<B>bold</B> ";
        out += syllables;
        out += "</TEXT>\n</P>\n";
    }
    out += "</BODY>\n</DOVIZ>\n";
    return out;
}

struct Times {
    double parse = 0, read = 0, write = 0;
};

Times run(const std::string& text) {
    Times t;
    t.parse = timed([&] {
        SgmlStream stream(text);
        SgmlTree tree;
        if (!Sgml_ParseStream(stream, tree, SgmlMode::kStrict)) std::abort();
    });
    Document* doc = Doc_Create(nullptr, nullptr);
    if (!doc) std::abort();
    Doc_SetCurrent(doc);
    JmlReadRequest request;
    request.bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    t.read = timed([&] {
        if (!Jml_ReadDocument(request)) std::abort();
    });
    std::string out;
    t.write = timed([&] {
        if (!JmlW_WriteToMemory(g_docInfo->body, JmlRange::kWholeRing, out)) std::abort();
    });
    Doc_Destroy(doc);
    return t;
}

void BM_MarkupParseReadWrite(benchmark::State& state) {
    Font_SetMetricsSource(MetricsSource::Synthetic);
    Pool_Init();
    Scrap_Init("");
    Layout_InstallModelHooks();
    Files_InstallModelHooks();
    const std::string full = markupOf(paragraphs());
    const std::string half = markupOf(paragraphs() / 2);
    Times big, small;
    for (auto _ : state) {
        small = run(half);
        big = run(full);
        state.SetIterationTime(big.read + big.write);
    }
    state.counters["file_mb"] = static_cast<double>(full.size()) / (1 << 20);
    state.counters["parse_ms"] = big.parse * 1e3;
    state.counters["read_ms"] = big.read * 1e3;
    state.counters["write_ms"] = big.write * 1e3;
    state.counters["parse_double_over_single"] = big.parse / small.parse;
    state.counters["read_double_over_single"] = big.read / small.read;
    state.counters["write_double_over_single"] = big.write / small.write;
    Scrap_Shutdown();
    Pool_Shutdown();
}
BENCHMARK(BM_MarkupParseReadWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
