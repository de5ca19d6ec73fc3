// Generating cross references across a chain of three linked documents of
// 300 pages each, with 1,000 references among them showing the pages of
// 300 targets spread over the three: the passes that bring every reference
// its page (relaying out each document whose references changed width)
// until nothing changes. Reported against laying the three documents
// out once from nothing (every paragraph broken, every page made), as
// ratios measured in the same run: the first generation, where every
// reference still shows "?", and a generation again once settled (its first
// pass shows "?" again for the targets the chain has not reached yet, so it
// takes as many passes).
// The documents stay open in memory: reading and saving the linked files
// is not part of the figure. Numbers are meaningful in a release build
// only; the smoke run under the sanitizers uses short documents and just
// keeps the benchmark working.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "benchmarks/bench_timing.h"
#include "layout/edit/caret.h"
#include "layout/tests/long_documents.h"
#include "layout/text/model_hooks.h"
#include "layout/text/pagination.h"
#include "model/attr_pool.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/edit_link.h"
#include "model/layout_link.h"
#include "model/marks/bookmarks.h"
#include "model/marks/xref_generate.h"
#include "model/marks/xrefs.h"
#include "model/page_geometry.h"
#include "model/scrap.h"
#include "platform/fonts/char_width.h"

namespace {

constexpr int kDocs = 3;
constexpr std::int32_t kTargetsPerDoc = 100;

std::int32_t pagesPerDoc() {
    return bench::smokeRun() ? 6 : 300;
}

std::int32_t references() {
    return bench::smokeRun() ? 60 : 1000;
}

std::string targetName(std::int32_t n) {
    return "target " + std::to_string(n / kTargetsPerDoc) + "." +
           std::to_string(n % kTargetsPerDoc);
}

Paragraph* nthParagraph(std::int32_t n) {
    Paragraph* p = g_docInfo->body;
    while (n-- > 0) p = p->next;
    return p;
}

std::int32_t paragraphCount() {
    return g_docInfo->body->prev->number + 1;
}

// Lays the current document out again from its first paragraph, as the
// program does when references changed width.
void relayOut() {
    Doc_Relayout();
    Layout_Paginate(-1, Interruptible::kNo);
}

// Three documents of long text, each with its share of the targets and
// the references, laid out; the chain walks them as the program's does,
// without the files.
class ThreeLinkedDocuments final : public XrefChain {
  public:
    ThreeLinkedDocuments() {
        Font_SetMetricsSource(MetricsSource::Synthetic);
        Pool_Init();
        Scrap_Init("");
        Layout_InstallModelHooks();
        Edit_InstallModelHooks();
        const std::int32_t refs = references();
        for (int d = 0; d < kDocs; ++d) {
            docs_[d] = Doc_Create(nullptr, nullptr);
            if (!docs_[d]) std::abort();
            Doc_SetCurrent(docs_[d]);
            Doc_UpdatePageGeom();
            LongDoc_FillPages(pagesPerDoc(), u"chain");
            const std::int32_t paras = paragraphCount();
            // Targets at the start of evenly spread paragraphs.
            for (std::int32_t t = 0; t < kTargetsPerDoc; ++t)
                put(nthParagraph(t * paras / kTargetsPerDoc), 0, 0,
                    targetName(d * kTargetsPerDoc + t));
            // This document's references, at the ends of evenly spread
            // paragraphs, to targets in every document of the chain.
            const std::int32_t own = refs / kDocs + (d < refs % kDocs ? 1 : 0);
            for (std::int32_t r = 0; r < own; ++r) {
                const std::int32_t n = (r * kDocs + d) * 37 % (kDocs * kTargetsPerDoc);
                Paragraph* p = nthParagraph(r * paras / own);
                put(p, p->length - 1, 1, targetName(n));
            }
            LongDoc_LayOut();
        }
        Doc_SetCurrent(docs_[0]);
    }
    ~ThreeLinkedDocuments() override {
        for (Document* d : docs_) Doc_Destroy(d);
        Scrap_Shutdown();
        Pool_Shutdown();
        g_modelLayout.install(nullptr);
        g_modelEditing.install(nullptr);
    }
    ThreeLinkedDocuments(const ThreeLinkedDocuments&) = delete;
    ThreeLinkedDocuments& operator=(const ThreeLinkedDocuments&) = delete;

    int count() override { return kDocs; }
    bool enter(int i) override {
        Doc_SetCurrent(docs_[static_cast<std::size_t>(i)]);
        Layout_Paginate(-1, Interruptible::kNo);
        return true;
    }
    void leave() override { Doc_SetCurrent(docs_[0]); }
    void relayout(std::uint32_t) override { relayOut(); }
    bool progress(int pass, int, int) override {
        passes = pass;
        return false;
    }

    // Every document laid out again once: every paragraph broken into
    // lines and the whole document paginated.
    void layOutAll() {
        for (Document* d : docs_) {
            Doc_SetCurrent(d);
            LongDoc_LayOut();
        }
        Doc_SetCurrent(docs_[0]);
    }

    std::int32_t pages() const {
        std::int32_t n = 0;
        for (Document* d : docs_) {
            Doc_SetCurrent(d);
            n += Layout_PageCount();
        }
        Doc_SetCurrent(docs_[0]);
        return n;
    }

    int passes = 0;

  private:
    static void put(Paragraph* p, std::int32_t at, std::uint8_t role, const std::string& name) {
        g_caret->para = p;
        g_caret->index = at;
        if (!Xref_Insert(role, name, kXrefPage)) std::abort();
    }

    std::array<Document*, kDocs> docs_{};
};

void BM_CrossReferencesAcrossThreeLinkedDocuments(benchmark::State& state) {
    // Fresh chains, the fastest of each figure kept, so that the other
    // work of a busy machine weighs on none of them.
    const int chains = bench::smokeRun() ? 1 : 5;
    double layout = 0, first = 0, again = 0;
    int firstPasses = 0, againPasses = 0;
    std::int32_t pages = 0;
    for (auto _ : state) {
        layout = first = again = 1e9;
        for (int c = 0; c < chains; ++c) {
            ThreeLinkedDocuments chain;
            pages = chain.pages();
            layout = std::min(layout, bench::timed([&] { chain.layOutAll(); }));
            first = std::min(first, bench::timed([&] {
                                 if (!Xref_Generate(chain)) std::abort();
                             }));
            firstPasses = chain.passes;
            again = std::min(again, bench::timed([&] {
                                 if (!Xref_Generate(chain)) std::abort();
                             }));
            againPasses = chain.passes;
        }
        state.SetIterationTime(first);
    }
    state.counters["pages"] = pages;
    state.counters["references"] = references();
    state.counters["passes_first"] = firstPasses;
    state.counters["passes_again"] = againPasses;
    state.counters["layout_ms"] = layout * 1e3;
    state.counters["first_us_per_reference"] = first * 1e6 / references();
    state.counters["first_over_layout"] = first / layout;
    state.counters["again_over_layout"] = again / layout;
}
BENCHMARK(BM_CrossReferencesAcrossThreeLinkedDocuments)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
