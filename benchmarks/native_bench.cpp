// Saving and loading a 1,000-page document, compressed and not, measured
// against laying the same document out, in one run. The counters
// *_over_layout are the ratios; build_over_layout is the model's own cost
// of making the document, for scale. Numbers are meaningful in a release
// build only; the smoke run under the sanitizers uses a smaller document.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "benchmarks/bench_timing.h"
#include "files/native/trailer.h"
#include "files/native/writer.h"
#include "files/open_dispatch.h"
#include "layout/text/line_break.h"
#include "layout/text/model_hooks.h"
#include "layout/text/pagination.h"
#include "model/attr_pool.h"
#include "model/document.h"
#include "model/layout_link.h"
#include "model/scrap.h"
#include "model/text_edit.h"
#include "platform/folders.h"
#include "platform/fonts/char_width.h"

namespace {

using bench::timed;

// The page count is nominal: 1,000 pages mean 5,000 paragraphs of 340 units, 1,700,000 units in
// all, however many pages the layout then makes of them.
constexpr std::int32_t kParagraphsPerPage = 5;
constexpr std::int32_t kSyllablesPerParagraph = 340;

std::int32_t pages() {
    return std::getenv("JW_BENCH_SMOKE") ? 40 : 1000;
}

// Makes the new document current and leaves it so, because layOut and the saves take no document
// argument. The caller owns the result and destroys it.
Document* buildDocument(std::int32_t pageCount) {
    Document* doc = Doc_Create(nullptr, nullptr);
    if (!doc) std::abort();
    Doc_SetCurrent(doc);
    HChar text[kSyllablesPerParagraph];
    // Every ninth unit is a space, so that lines have places to break. Unit 0 is 0x8861, unit 8 a
    // space and unit 19 is 0x8861 + 19 * 0x20 = 0x8AC1.
    for (std::int32_t i = 0; i < kSyllablesPerParagraph; ++i)
        text[i] = static_cast<HChar>(i % 9 == 8 ? ' ' : 0x8861 + (i % 20) * 0x20);
    Paragraph* p = g_docInfo->body;
    for (std::int32_t n = 0; n < pageCount * kParagraphsPerPage; ++n) {
        // The first pass fills the paragraph the new document already has, so the total is exactly
        // pageCount * 5 and no empty paragraph is left over.
        if (n > 0) p = Para_InsertNewAfter(p, 1, 1, WithShapes::kNo);
        if (!p || !Para_InsertUnits(p, 0, text, kSyllablesPerParagraph)) std::abort();
    }
    Para_Renumber(g_docInfo->body, g_docInfo->body);
    return doc;
}

void layOut() {
    // Lines are broken before pagination, which distributes them over pages; the layout state is
    // reset in between.
    Layout_BreakText(g_docInfo->body, NoWrap::kNo);
    LayoutText_Reset();
    Layout_Paginate(-1, Interruptible::kNo);
}

// Opens the file into its own document and destroys it again, so a timed load includes creating
// and freeing the document.
void load(const std::string& path) {
    Document* doc = Doc_Create(nullptr, nullptr);
    if (!doc) std::abort();
    Doc_SetCurrent(doc);
    if (!DocFile_Open(path, "JWD", nullptr, 0)) std::abort();
    Doc_Destroy(doc);
}

void BM_SaveAndLoadAgainstLayout(benchmark::State& state) {
    Font_SetMetricsSource(MetricsSource::Synthetic);
    Pool_Init();
    Scrap_Init("");
    Layout_InstallModelHooks();
    Files_InstallModelHooks();
    const std::string dir = L20_GetDir(kDirTemp);
    const std::string plain = dir + "bench-plain.jwd", packed = dir + "bench-packed.jwd";
    double build = 0, layout = 0, savePlain = 0, loadPlain = 0, savePacked = 0, loadPacked = 0;
    for (auto _ : state) {
        Document* doc = nullptr;
        // The pointer is captured by reference because the document outlives the timed call:
        // layout and both saves use it.
        build = timed([&] { doc = buildDocument(pages()); });
        layout = timed(layOut);
        // The option is shared state that outlives a save, so it is set anew before each of the
        // two. Both saves write the same document, already laid out.
        DocFile_SaveOptions().compress = false;
        savePlain = timed([&] {
            if (!DocFile_SaveByTag(plain, "JWD", Overwrite::kNoQuestion, 0)) std::abort();
        });
        DocFile_SaveOptions().compress = true;
        savePacked = timed([&] {
            if (!DocFile_SaveByTag(packed, "JWD", Overwrite::kNoQuestion, 0)) std::abort();
        });
        // The built document goes before the loads, which make documents of their own current.
        Doc_Destroy(doc);
        loadPlain = timed([&] { load(plain); });
        loadPacked = timed([&] { load(packed); });
        state.SetIterationTime(savePlain + loadPlain + savePacked + loadPacked);
    }
    state.counters["layout_ms"] = layout * 1e3;
    // Layout time is the common divisor: with a layout of 400 ms, a save of 100 ms gives 0.25.
    state.counters["build_over_layout"] = build / layout;
    state.counters["save_plain_over_layout"] = savePlain / layout;
    state.counters["load_plain_over_layout"] = loadPlain / layout;
    state.counters["save_compressed_over_layout"] = savePacked / layout;
    state.counters["load_compressed_over_layout"] = loadPacked / layout;
    state.counters["plain_kb"] = static_cast<double>(std::filesystem::file_size(plain)) / 1024;
    state.counters["compressed_kb"] =
        static_cast<double>(std::filesystem::file_size(packed)) / 1024;
    std::filesystem::remove(plain);
    std::filesystem::remove(packed);
    // The pool and the scrap are shut down last, after the documents that were made while they
    // were up.
    Scrap_Shutdown();
    Pool_Shutdown();
}
// With a single iteration the counters and the reported time describe the same pass.
BENCHMARK(BM_SaveAndLoadAgainstLayout)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
