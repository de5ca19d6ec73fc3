// Opening a large text-only Korean RTF file until pagination ends, measured
// against AbiWord converting the same file to text, in one run (the aim:
// ten times faster); and tokenising a picture-heavy RTF. The counter
// abiword_over_open is the ratio. Numbers are meaningful in a release build
// only; the smoke run under the sanitizers uses small files.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "benchmarks/bench_timing.h"
#include "files/open_dispatch.h"
#include "files/rtf/rtf_tokenizer.h"
#include "files/text/text_file.h"
#include "layout/text/model_hooks.h"
#include "layout/text/pagination.h"
#include "model/attr_pool.h"
#include "model/document.h"
#include "model/scrap.h"
#include "platform/folders.h"
#include "platform/fonts/char_width.h"

namespace {

// The variable's presence alone decides; even an empty value selects the small files.
bool smoke() {
    return std::getenv("JW_BENCH_SMOKE") != nullptr;
}

using bench::timed;

// A fixed start makes the generated text the same from run to run.
unsigned g_seed = 7;
// Returns 0 to n - 1, for n above zero. The high half of the state is used because the low bits of
// such a generator repeat quickly. From seed 7 the state becomes 3429651764, whose high half is
// 52332, so next(60) gives 12 and the first paragraph gets 32 words.
unsigned next(unsigned n) {
    g_seed = g_seed * 1103515245u + 12345u;
    return (g_seed >> 16) % n;
}

// Paragraphs of Korean words as the KS bytes of a Korean font, about 6
// bytes a character with the blanks: 10 MB hold about 1.6 M characters.
void writeKoreanRtf(const std::string& path, std::size_t bytes) {
    // Each entry is one syllable, written as two escaped bytes of 4 characters each. A word
    // averages 3 syllables, so with its blank it takes 25 bytes for 4 characters.
    static const char* const kSyllables[] = {"\\'c7\\'d1", "\\'b0\\'a1", "\\'b1\\'db",
                                             "\\'b9\\'ae", "\\'bc\\'ad", "\\'c0\\'c7"};
    std::ofstream out(path, std::ios::binary);
    // Character set 129 on the default font is what makes the escaped byte pairs read as Korean.
    out << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset129 Batang;}}\n";
    std::size_t written = 0;
    std::string para;
    // The size is tested between paragraphs, so the last one is always complete and the file may
    // run slightly past `bytes`.
    while (written < bytes) {
        para = "\\pard\\f0\\fs20 ";
        const unsigned words = 20 + next(60);
        for (unsigned w = 0; w < words; ++w) {
            const unsigned length = 2 + next(3);
            for (unsigned k = 0; k < length; ++k) para += kSyllables[next(6)];
            para += ' ';
        }
        para += "\\par\n";
        out << para;
        written += para.size();
    }
    out << "}\n";
}

// Hexadecimal picture groups between short paragraphs.
void writePictureRtf(const std::string& path, std::size_t bytes) {
    std::ofstream out(path, std::ios::binary);
    out << "{\\rtf1\\ansi\n";
    std::size_t written = 0;
    std::string hex;
    // 4096 digits repeat the 16-digit pattern 256 times, making 2048 picture bytes a line.
    for (int k = 0; k < 4096; ++k) hex += "89504e470d0a1a0a"[k % 16];
    while (written < bytes) {
        out << "text\\par{\\pict\\pngblip\\picw64\\pich64 ";
        for (int line = 0; line < 64; ++line) out << hex << '\n';
        out << "}\n";
        // 64 lines of 4096 digits and a newline, plus an allowance of 60 for the text around them,
        // so the size is approximate. Each picture counts as 262268 bytes, and a target of 50 MB
        // gives 200 pictures.
        written += 64 * 4097 + 60;
    }
    out << "}\n";
}

void setUp() {
    Font_SetMetricsSource(MetricsSource::Synthetic);
    Pool_Init();
    Scrap_Init("");
    Layout_InstallModelHooks();
    Files_InstallModelHooks();
}

// Shuts down in the reverse order of setUp(), and only after the documents are destroyed.
void tearDown() {
    Scrap_Shutdown();
    Pool_Shutdown();
}

void BM_OpenRtfAgainstAbiWord(benchmark::State& state) {
    setUp();
    const std::string dir = L20_GetDir(kDirTemp);
    const std::string path = dir + "bench-korean.rtf";
    writeKoreanRtf(path, smoke() ? 200 * 1024 : 10u * 1024 * 1024);
    // HOME points to the temporary folder so that AbiWord keeps its profile out of the user's own.
    const std::string command = "HOME='" + dir + "' abiword --to=txt -o '" + dir +
                                "bench-abiword.txt' '" + path + "' 2>/dev/null";
    double abiword = 0, opened = 0;
    for (auto _ : state) {
        abiword = timed([&] {
            // A failed conversion would leave a meaningless time for the ratio, so AbiWord must be
            // installed and succeed.
            if (std::system(command.c_str()) != 0) std::abort();
        });
        // Covers the whole opening: creating the document, reading the RTF into it, and laying it
        // out.
        opened = timed([&] {
            Document* doc = Doc_Create(nullptr, nullptr);
            if (!doc) std::abort();
            Doc_SetCurrent(doc);
            if (!TextFile_InsertByTag(path, "RTF", 0)) std::abort();
            LayoutText_Reset();
            // Runs uninterrupted to the end of the text, so no layout work is left over after the
            // clock stops.
            Layout_Paginate(-1, Interruptible::kNo);
        });
        state.SetIterationTime(opened);
        // Destroyed outside the timed part, through the global because the local pointer ended
        // with the lambda.
        Doc_Destroy(g_curDoc);
    }
    state.counters["abiword_ms"] = abiword * 1e3;
    state.counters["open_paginated_ms"] = opened * 1e3;
    state.counters["abiword_over_open"] = abiword / opened;
    state.counters["file_mb"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
    std::filesystem::remove(path);
    std::filesystem::remove(dir + "bench-abiword.txt");
    tearDown();
}
BENCHMARK(BM_OpenRtfAgainstAbiWord)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Feeds the tokeniser from a C file, one byte a call; the context passed to next() must be a
// FileSource.
struct FileSource {
    std::FILE* f;
    static bool next(void* context, std::uint8_t* byte) {
        // Kept as an int so that a 0xFF byte is not taken for EOF. A read error also ends the
        // input here.
        const int c = std::getc(static_cast<FileSource*>(context)->f);
        if (c == EOF) return false;
        *byte = static_cast<std::uint8_t>(c);
        return true;
    }
};

void BM_TokenisePictureRtf(benchmark::State& state) {
    const std::string path = L20_GetDir(kDirTemp) + "bench-pictures.rtf";
    writePictureRtf(path, smoke() ? 1024 * 1024 : 50u * 1024 * 1024);
    std::int64_t tokens = 0;
    for (auto _ : state) {
        // Opened anew in each iteration to start at the first byte. The reader keeps a pointer to
        // this local, so it is freed before the file closes.
        FileSource source{std::fopen(path.c_str(), "rb")};
        RtfReader r;
        if (!source.f || !Rtf_ReaderInit(r, RtfSetup{})) std::abort();
        r.source = &FileSource::next;
        r.sourceContext = &source;
        while (Rtf_NextToken(r) != kRtfEof) ++tokens;
        Rtf_ReaderFree(r);
        std::fclose(source.f);
    }
    // A sum over all iterations, which equals the tokens of one file only because a single
    // iteration is registered.
    state.counters["tokens"] = static_cast<double>(tokens);
    state.SetBytesProcessed(static_cast<std::int64_t>(std::filesystem::file_size(path)) *
                            state.iterations());
    std::filesystem::remove(path);
}
// Without manual time the library times the whole loop body, opening and closing the file
// included.
BENCHMARK(BM_TokenisePictureRtf)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
