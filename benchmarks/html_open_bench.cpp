// Opening a 5 MB Korean web page (headings, paragraphs with bold words,
// lists and small tables) until pagination ends, measured against pandoc
// turning the same page into plain text, in one run. The counter
// pandoc_over_open is the ratio (above 1: we open it faster than pandoc
// reads it). Numbers are meaningful in a release build only; the smoke run
// under the sanitizers uses a small page.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "benchmarks/bench_timing.h"
#include "files/open_dispatch.h"
#include "layout/text/model_hooks.h"
#include "layout/text/pagination.h"
#include "model/attr_pool.h"
#include "model/document.h"
#include "model/scrap.h"
#include "platform/folders.h"
#include "platform/fonts/char_width.h"

namespace {

using bench::timed;

unsigned g_seed = 11;
unsigned next(unsigned n) {
    g_seed = g_seed * 1103515245u + 12345u;
    return (g_seed >> 16) % n;
}

std::string words(unsigned count) {
    static const char* const kSyllables[] = {"한", "가", "글", "문", "서", "의", "나", "라"};
    std::string out;
    for (unsigned w = 0; w < count; ++w) {
        if (w) out += ' ';
        for (unsigned k = 2 + next(3); k > 0; --k) out += kSyllables[next(8)];
    }
    return out;
}

// A page as a converter or an editor writes one: a heading every twenty
// paragraphs, a bold word in some, a list and a 3 × 3 table now and then.
void writePage(const std::string& path, std::size_t bytes) {
    std::ofstream out(path, std::ios::binary);
    out << "<!DOCTYPE html>\n<html lang=\"ko\"><head><meta charset=\"utf-8\">"
           "<title>bench</title></head><body>\n";
    std::size_t written = 0;
    for (unsigned i = 0; written < bytes; ++i) {
        std::string block;
        if (i % 20 == 0) block += "<h2>" + words(4) + "</h2>\n";
        block += "<p>" + words(20 + next(40)) + " <b>" + words(1) + "</b> " + words(10) + "</p>\n";
        if (i % 25 == 7) {
            block += "<ul>";
            for (int k = 0; k < 4; ++k) block += "<li>" + words(6) + "</li>";
            block += "</ul>\n";
        }
        if (i % 50 == 13) {
            block += "<table>";
            for (int r = 0; r < 3; ++r) {
                block += "<tr>";
                for (int c = 0; c < 3; ++c) block += "<td>" + words(2) + "</td>";
                block += "</tr>";
            }
            block += "</table>\n";
        }
        out << block;
        written += block.size();
    }
    out << "</body></html>\n";
}

void BM_OpenHtmlAgainstPandoc(benchmark::State& state) {
    Font_SetMetricsSource(MetricsSource::Synthetic);
    Pool_Init();
    Scrap_Init("");
    Layout_InstallModelHooks();
    Files_InstallModelHooks();
    const std::string dir = L20_GetDir(kDirTemp);
    const std::string path = dir + "bench-page.html";
    writePage(path, bench::smokeRun() ? 100 * 1024 : 5u * 1024 * 1024);
    const std::string command = "pandoc -f html -t plain -o /dev/null '" + path + "' 2>/dev/null";
    double pandoc = 0, opened = 0;
    for (auto _ : state) {
        pandoc = timed([&] {
            if (std::system(command.c_str()) != 0) std::abort();
        });
        opened = timed([&] {
            Document* doc = Doc_Create(nullptr, nullptr);
            if (!doc) std::abort();
            Doc_SetCurrent(doc);
            if (DocFile_Open(path, "", nullptr, 0) != 1) std::abort();
            LayoutText_Reset();
            Layout_Paginate(-1, Interruptible::kNo);
        });
        state.SetIterationTime(opened);
        state.counters["pages"] = Layout_PageCount();
        Doc_Destroy(g_curDoc);
    }
    state.counters["pandoc_ms"] = pandoc * 1e3;
    state.counters["open_paginated_ms"] = opened * 1e3;
    state.counters["pandoc_over_open"] = pandoc / opened;
    state.counters["file_mb"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
    std::filesystem::remove(path);
    Scrap_Shutdown();
    Pool_Shutdown();
}
BENCHMARK(BM_OpenHtmlAgainstPandoc)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
