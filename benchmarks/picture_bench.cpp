// Pictures: scrolling down and up through 100 pages with a 2 MB JPEG on
// each, drawn at the size the window shows them, where each picture must
// be decoded once (the decode count is reported); and saving a document
// with 200 embedded pictures (the time and bytes per picture are
// reported). Numbers mean something in a release build only; the smoke run
// under the sanitizers uses few small pictures.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "benchmarks/bench_timing.h"
#include "files/native/writer.h"
#include "files/open_dispatch.h"
#include "layout/edit/caret.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/scrap.h"
#include "model/text_edit.h"
#include "objects/drawing/picture_actions.h"
#include "objects/drawing/picture_install.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/picture_temp.h"
#include "platform/draw/draw_context.h"
#include "platform/folders.h"
#include "platform/font_table.h"
#include "platform/picture/picture.h"

namespace {

// A photograph-like picture: smooth colours with fine noise, which JPEG
// keeps at about a byte and a half a pixel at quality 95.
PicBitmap photo(int width, int height, unsigned seed) {
    PicBitmap b{width, height, {}};
    b.argb.resize(static_cast<std::size_t>(width) * height);
    std::mt19937 noise(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto n = static_cast<std::uint32_t>(noise() % 64);
            const std::uint32_t r = (x * 191 / width + n) & 0xFF;
            const std::uint32_t g = (y * 191 / height + n) & 0xFF;
            const std::uint32_t bl = ((x + y + seed * 37) % 192 + n) & 0xFF;
            b.argb[static_cast<std::size_t>(y) * width + x] =
                0xFF000000u | (r << 16) | (g << 8) | bl;
        }
    return b;
}

std::vector<std::string> makePhotos(int count, int width, int height) {
    std::vector<std::string> paths;
    const std::string dir = L20_GetDir(kDirTemp);
    for (int i = 0; i < count; ++i) {
        const std::string path = dir + "photo" + std::to_string(i) + ".jpg";
        if (!L20_PicWriteFile(path, photo(width, height, static_cast<unsigned>(i)), "JPG", 95))
            std::abort();
        paths.push_back(path);
    }
    return paths;
}

void BM_ScrollHundredPagesOfPhotos(benchmark::State& state) {
    const int pages = bench::smokeRun() ? 4 : 100;
    const std::vector<std::string> photos =
        bench::smokeRun() ? makePhotos(pages, 64, 48) : makePhotos(pages, 1600, 1200);
    // A window of 96 dots to the inch showing a picture 5 inches wide.
    HDC window = L20_DcCreateMem(800, 600, 96);
    PicDrawArgs a;
    a.rect = {360, 360, 9000, 6750};
    L20_PicCacheClear();
    const std::int64_t before = L20_PicDecodeCount();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Down and up again, as a user scrolls through and back.
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < pages; ++i) {
                const int page = pass == 0 ? i : pages - 1 - i;
                if (!L20_PicDraw(window, photos[static_cast<std::size_t>(page)], a)) std::abort();
            }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["decodes_per_picture"] =
        static_cast<double>(L20_PicDecodeCount() - before) / pages;
    state.counters["ms_per_page"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 2 * pages,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    L20_DcDestroy(window);
}
BENCHMARK(BM_ScrollHundredPagesOfPhotos)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SaveTwoHundredEmbeddedPictures(benchmark::State& state) {
    const int count = bench::smokeRun() ? 5 : 200;
    static const bool ready = [] {
        Pool_Init();
        Scrap_Init("");
        for (int g = 0; g < kFontGroups; ++g) L20_SetFontTable(g, {"FaceA"});
        Files_InstallModelHooks();
        Pic_InstallModelHooks();
        return true;
    }();
    (void)ready;
    const std::vector<std::string> photos =
        makePhotos(4, bench::smokeRun() ? 32 : 400, bench::smokeRun() ? 24 : 300);
    Document* doc = Doc_Create(nullptr, nullptr);
    Doc_SetCurrent(doc);
    // Made as the insert action makes them: each picture copied into a
    // temporary file of its own.
    Paragraph* p = g_docInfo->body;
    for (int i = 0; i < count; ++i) {
        Caret_DoSetPos(p, p->length - 1);
        ObjDlgData record;
        record.picture.source = kPicEmbedded;
        Obj_SetFieldText(record.picture.path, photos[static_cast<std::size_t>(i % 4)]);
        if (!Pic_CreateAtCaret(record)) std::abort();
    }
    const std::string path = L20_GetDir(kDirTemp) + "pictures.jwd";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 1)) std::abort();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // Per picture: the time its block takes to save and its bytes in the file.
    state.counters["seconds_per_picture"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    std::error_code ec;
    state.counters["bytes_per_picture"] =
        static_cast<double>(std::filesystem::file_size(path, ec)) / count;
    Doc_Destroy(doc);
}
BENCHMARK(BM_SaveTwoHundredEmbeddedPictures)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
