// Opening a large UTF-8 Korean text file, measured against converting the
// same file to UTF-16 with the iconv program, in one run: the moment the
// first page is shown while the file is still being read (the reader hands
// its first block to the display, which lays out and shows one page), the
// read and the first page laid out, and pagination to the end. Each is
// given in wall time and in processor time (user and system; iconv's as
// the child's), and the counters *_over_iconv are the ratios (the aim:
// pagination within five times iconv's processor time). Numbers are
// meaningful in a release build only; the smoke run under the sanitizers
// uses a small file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "benchmarks/bench_timing.h"
#include "files/open_dispatch.h"
#include "files/text/text_file.h"
#include "layout/text/model_hooks.h"
#include "layout/text/pagination.h"
#include "model/attr_pool.h"
#include "model/document.h"
#include "model/frame_stack.h"
#include "model/scrap.h"
#include "platform/busy.h"
#include "platform/folders.h"
#include "platform/fonts/char_width.h"
#include "platform/process_memory.h"

namespace {

using bench::timed;

std::size_t fileBytes() {
    return std::getenv("JW_BENCH_SMOKE") ? 200 * 1024 : 50u * 1024 * 1024;
}

// Lines of Korean words of two to four syllables, 40 to 80 characters a
// line: about two bytes a character in UTF-8.
void writeKoreanText(const std::string& path, std::size_t bytes) {
    static const char* const kSyllables[] = {"한", "글", "문", "서", "의", "글", "자", "를",
                                             "읽", "고", "쓰", "는", "일", "이", "다", "가"};
    std::ofstream out(path, std::ios::binary);
    std::string line;
    std::size_t written = 0;
    unsigned seed = 7;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    while (written < bytes) {
        line.clear();
        const unsigned length = 40 + next(41);
        std::size_t chars = 0;
        while (chars < length) {
            const unsigned word = 2 + next(3);
            for (unsigned k = 0; k < word; ++k) line += kSyllables[next(16)];
            line += ' ';
            chars += word + 1;
        }
        line.back() = '\n';
        out << line;
        written += line.size();
    }
}

void open(const std::string& path) {
    Document* doc = Doc_Create(nullptr, nullptr);
    if (!doc) std::abort();
    Doc_SetCurrent(doc);
    if (!TextFile_InsertByTag(path, "ASC/ENG", 0)) std::abort();
}

// A clock of both kinds, wall and processor, read together.
struct Moment {
    double wall = 0, cpu = 0;
    static Moment now() {
        return {bench::seconds(std::chrono::steady_clock::now().time_since_epoch()),
                Mem_ProcessorSeconds()};
    }
    Moment operator-(const Moment& o) const { return {wall - o.wall, cpu - o.cpu}; }
};

// The window's part while a file is read: when the reader says its first
// block may be shown, the first page is laid out (as painting it would)
// and the moment kept.
class FirstPageDisplay final : public BusyDisplay {
  public:
    void showWork() override {
        Layout_PaginateTo(1, Interruptible::kNo);
        if (!shown_) shownAt_ = Moment::now();
        shown_ = true;
    }
    void reset() { shown_ = false; }
    bool shown() const { return shown_; }
    Moment shownAt() const { return shownAt_; }

  private:
    bool shown_ = false;
    Moment shownAt_;
};

void BM_OpenTextAgainstIconv(benchmark::State& state) {
    Font_SetMetricsSource(MetricsSource::Synthetic);
    Pool_Init();
    // The scratch arena the program sets up at start: line breaking takes
    // its working memory from it.
    Util_ScratchInit();
    Scrap_Init("");
    Layout_InstallModelHooks();
    Files_InstallModelHooks();
    FirstPageDisplay display;
    g_busyDisplay.install(&display);
    const std::string path = L20_GetDir(kDirTemp) + "bench-korean.txt";
    writeKoreanText(path, fileBytes());
    const std::string command = "iconv -f utf-8 -t utf-16 '" + path + "' > /dev/null";
    Moment iconv, shown, firstPage, paginated;
    for (auto _ : state) {
        const double childBefore = Mem_ChildrenProcessorSeconds();
        iconv.wall = timed([&] {
            if (std::system(command.c_str()) != 0) std::abort();
        });
        iconv.cpu = Mem_ChildrenProcessorSeconds() - childBefore;
        display.reset();
        const Moment start = Moment::now();
        open(path);
        LayoutText_Reset();
        Layout_PaginateTo(1, Interruptible::kNo);
        firstPage = Moment::now() - start;
        shown = display.shown() ? display.shownAt() - start : firstPage;
        Layout_Paginate(-1, Interruptible::kNo);
        paginated = Moment::now() - start;
        state.SetIterationTime(paginated.wall);
        Doc_Destroy(g_curDoc);
    }
    g_busyDisplay.install(nullptr);
    const auto report = [&state, &iconv](const std::string& name, const Moment& m) {
        state.counters[name + "_ms"] = m.wall * 1e3;
        state.counters[name + "_cpu_ms"] = m.cpu * 1e3;
        if (name == "iconv") return;
        state.counters[name + "_over_iconv"] = m.wall / iconv.wall;
        state.counters[name + "_cpu_over_iconv"] = m.cpu / iconv.cpu;
    };
    report("iconv", iconv);
    report("first_shown", shown);
    report("first_page", firstPage);
    report("paginated", paginated);
    state.counters["file_mb"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
    std::filesystem::remove(path);
    Scrap_Shutdown();
    Util_ScratchDone();
    Pool_Shutdown();
}
BENCHMARK(BM_OpenTextAgainstIconv)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
