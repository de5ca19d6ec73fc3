// The quick-find word index over a tree of 1,000 documents (a third
// native, a third plain text, a third RTF): building the index, and a
// part-of-a-word search over the whole index, each against find and grep
// doing the same over the same tree. The counters index_over_grep and
// part_search_over_grep are the ratios of the two times measured in one
// run; numbers mean something in a release build only.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "benchmarks/bench_document.h"
#include "benchmarks/bench_timing.h"
#include "files/native/writer.h"
#include "model/text_edit.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "tools/find_documents.h"

namespace {

namespace fs = std::filesystem;

// Prints the caller's words with the current error code and its text, then aborts. The error state
// is read here, so a caller must not clear it before calling.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "quick_find_bench: %s (error %#x %s)\n", what, L20_GetError(), L20_GetErrorStr().c_str());
    std::abort();
}

// A tree of `count` documents in a fresh folder, removed at the end.
class Tree {
  public:
    // Needs a current document, since the native files are saved from it. The root keeps a
    // trailing slash because folder names and the index name are appended to it directly.
    explicit Tree(int count) {
        root_ = (fs::temp_directory_path() / ("jw-quick-find-bench-" + std::to_string(std::rand()))).string() + "/";
        const std::vector<std::string> stems = {"학교", "도서관", "시장", "바다", "하늘", "나무", "강물",
                                                "구름", "자동차", "기차"};
        const std::vector<std::string> particles = {"에서", "가", "을", "에", "와", "으로", ""};
        const std::vector<std::string> latin = {"budget", "garden", "window", "river", "castle",
                                                "pencil", "rocket", "silver", "forest", "bridge"};
        // The 30 steps of k go three times round the ten stems and ten Latin words, so each text
        // holds every one of them, and both search words occur in each. The seven particles vary
        // the word endings. For i = 1, k = 0 the picks are stem 3, particle 1 and Latin word 7,
        // giving "바다가 silver ".
        for (int i = 0; i < count; ++i) {
            // Ten folders f0 to f9 share the documents evenly, 100 each for a count of 1000. The
            // first call also creates the root.
            const std::string folder = root_ + "f" + std::to_string(i % 10) + "/";
            fs::create_directories(folder);
            std::string text;
            for (int k = 0; k < 30; ++k)
                text += stems[static_cast<std::size_t>(i * 3 + k) % stems.size()] +
                        particles[static_cast<std::size_t>(i + k) % particles.size()] + " " +
                        latin[static_cast<std::size_t>(i * 7 + k) % latin.size()] + " ";
            const std::string name = folder + "doc" + std::to_string(i);
            // With 1000 documents this gives 334 native, 333 text and 333 RTF files.
            if (i % 3 == 0) {
                writeNative(name + ".jwd", text);
            } else if (i % 3 == 1) {
                // The stream is a temporary that closes at the end of the statement, so the file
                // is flushed before anything reads the tree.
                std::ofstream(name + ".txt") << text << "\n";
            } else {
                std::ofstream(name + ".rtf") << "{\\rtf1\\ansi " << text << "\\par}";
            }
        }
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~Tree() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const std::string& root() const { return root_; }

  private:
    // Reuses the first body paragraph of the current document for each file: its old text is
    // removed up to the closing unit at length - 1, the new text goes in at 0, and the result is
    // saved under the given path.
    static void writeNative(const std::string& path, const std::string& text) {
        Paragraph* p = g_docInfo->body;
        Para_FreeAndRemove(p, 0, p->length - 1, 0);
        const HString units = Code_Utf8ToHStr(text);
        if (!Para_InsertUnits(p, 0, units.data(), static_cast<std::int32_t>(units.size())))
            fail("the text could not be set");
        if (!DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0)) fail("the document was not saved");
        // Clears what saving may have left in the error state, so that a later fail() does not
        // print it as its own cause.
        L20_ErrorDiscard();
        L20_SetError(0);
    }
    std::string root_;
};

// Times one find and grep pass. -F takes the word literally, -i ignores case and -l lets grep
// leave a file at its first match.
double grepSeconds(const std::string& root, const std::string& word) {
    const std::string command =
        "find '" + root + "' -type f -print0 | xargs -0 grep -l -i -F -e '" + word + "' > /dev/null 2>&1";
    return bench::timed([&] {
        // Only a shell that could not be started aborts the run. Other statuses pass, because grep
        // also returns non-zero when it finds nothing.
        if (std::system(command.c_str()) == -1) std::abort();
    });
}

// The query points into `results`, which must therefore outlive it and not be reallocated. A
// second call with the same vector blanks the entries an earlier query points to.
QuickFindQuery queryFor(const std::string& root, const std::string& index, std::vector<NamedEntry>& results,
                        std::uint32_t kind, const std::string& word) {
    QuickFindQuery q;
    q.kind = kind;
    q.scope = kFindScopeTree;
    q.allFiles = 1;
    const HString t = Code_Utf8ToHStr(word);
    // This copy and the two below stop one element short of their arrays, so an overlong word or
    // path is cut and the last element stays as the new record has it.
    std::copy_n(t.begin(), std::min<std::size_t>(t.size(), kFindQueryUnits - 1), q.query);
    std::strncpy(q.folder, root.c_str(), sizeof q.folder - 1);
    std::strncpy(q.indexPath, index.c_str(), sizeof q.indexPath - 1);
    results.assign(kFindResultCapacity, NamedEntry{});
    q.results = results.data();
    return q;
}

void BM_QuickFindIndexAndPartSearch(benchmark::State& state) {
    const int count = bench::smokeRun() ? 30 : 1000;
    double indexSeconds = 0, grepIndex = 0, searchSeconds = 0, grepSearch = 0;
    for (auto _ : state) {
        // Declared before the tree, whose constructor writes through this document; the tree is
        // also destroyed first.
        BenchDocument doc;
        Tree tree(count);
        // The index lies inside the tree, so the tree's destructor removes it too.
        const std::string index = tree.root() + "JWD.JQF";
        std::vector<NamedEntry> results;
        QuickFindQuery build = queryFor(tree.root(), index, results, kFindDocIndexWord, "");
        indexSeconds = bench::timed([&] {
            if (!QuickFind_BuildIndex(build)) fail("the index was not built");
        });
        // Building has no direct counterpart in grep, so it is compared with one grep pass over
        // the same files.
        grepIndex = grepSeconds(tree.root(), "budget");
        // "서관" is the tail of the stem "도서관", so it is found only by looking inside words.
        QuickFindQuery part = queryFor(tree.root(), index, results, kFindDocIndexPart, "서관");
        searchSeconds = bench::timed([&] {
            if (!QuickFind_RunSearch(part)) fail("the search failed");
        });
        grepSearch = grepSeconds(tree.root(), "서관");
        L20_SetError(0);
        // Only the index build and the search count as the iteration's time; making the tree and
        // running grep stay outside it.
        state.SetIterationTime(indexSeconds + searchSeconds);
    }
    state.counters["index_ms"] = indexSeconds * 1e3;
    state.counters["grep_ms"] = grepIndex * 1e3;
    state.counters["part_search_ms"] = searchSeconds * 1e3;
    // A grep time of zero reports a ratio of 0 instead of dividing by it.
    state.counters["index_over_grep"] = grepIndex > 0 ? indexSeconds / grepIndex : 0;
    state.counters["part_search_over_grep"] = grepSearch > 0 ? searchSeconds / grepSearch : 0;
}
// One iteration, as each one writes a whole tree; the counters then describe that single run.
BENCHMARK(BM_QuickFindIndexAndPartSearch)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
