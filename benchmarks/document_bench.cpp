// Editing a long document: typing one character at a time at page 1 and at
// page 500 of a 1,000-page document, and copying and pasting 100 pages
// through the scrap document. Typing must cost the same wherever it happens:
// the counter page500_over_page1 is the ratio of the cost per keystroke at
// page 500 to that at page 1, measured in the same run. Numbers are
// meaningful in a release build only; the smoke run under the sanitizers
// uses a smaller document and just keeps the benchmarks working.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "benchmarks/bench_timing.h"
#include "model/attr_pool.h"
#include "model/document.h"
#include "model/scrap.h"
#include "model/text_edit.h"

namespace {

using bench::seconds;

struct Sizes {
    std::int32_t pages;
    std::int32_t keystrokes;
    std::int32_t copiedPages;
};

Sizes sizes() {
    if (bench::smokeRun()) return {40, 2000, 4};
    return {1000, 100000, 100};
}

constexpr std::int32_t kParagraphsPerPage = 5;
constexpr std::int32_t kSyllablesPerParagraph = 340;
// Typing moves on to the next paragraph after this many characters, so the
// paragraphs typed into have the same sizes at every page.
constexpr std::int32_t kTypedPerParagraph = 400;

// Puts the model's caret at an index of a paragraph, as the editing code
// would; nothing here is laid out, so it stands on the paragraph's start.
void placeCaret(Paragraph* para, std::int32_t index) {
    Caret& c = *g_caret;
    c.para = para;
    c.index = index;
    c.line = 0;
    c.lineStart = 0;
    c.pos.para = para;
    c.pos.line = 0;
}

// A document of Korean text, kParagraphsPerPage paragraphs per page.
class LongDocument {
  public:
    explicit LongDocument(std::int32_t pages) {
        Pool_Init();
        Scrap_Init("");
        doc_ = Doc_Create(nullptr, nullptr);
        if (!doc_) std::abort();
        Doc_SetCurrent(doc_);
        HChar text[kSyllablesPerParagraph];
        for (std::int32_t i = 0; i < kSyllablesPerParagraph; ++i)
            text[i] = static_cast<HChar>(0x8861 + (i % 20) * 0x20);
        Paragraph* p = g_docInfo->body;
        for (std::int32_t n = 0; n < pages * kParagraphsPerPage; ++n) {
            if (n > 0) p = Para_InsertNewAfter(p, 1, 1, WithShapes::kNo);
            if (!p || !Para_InsertUnits(p, 0, text, kSyllablesPerParagraph)) std::abort();
        }
        Para_Renumber(g_docInfo->body, g_docInfo->body);
    }

    ~LongDocument() {
        Doc_Destroy(doc_);
        Scrap_Shutdown();
        Pool_Shutdown();
    }

    LongDocument(const LongDocument&) = delete;
    LongDocument& operator=(const LongDocument&) = delete;

    Paragraph* paragraphOfPage(std::int32_t page) {
        return Para_Nth(g_docInfo->body, page * kParagraphsPerPage);
    }

    // Types n characters one at a time from the middle of the page's first
    // paragraph on; answers the seconds taken.
    double type(std::int32_t page, std::int32_t n) {
        Paragraph* para = paragraphOfPage(page);
        placeCaret(para, para->length / 2);
        std::int32_t inThisParagraph = 0;
        const auto start = std::chrono::steady_clock::now();
        for (std::int32_t k = 0; k < n; ++k) {
            const HChar ch = static_cast<HChar>(0xB0A1 + k % 40);
            if (!Text_InsertString(HStringView(&ch, 1), 0)) std::abort();
            if (++inThisParagraph == kTypedPerParagraph) {
                para = para->next;
                placeCaret(para, para->length / 2);
                inThisParagraph = 0;
            }
        }
        return seconds(std::chrono::steady_clock::now() - start);
    }

  private:
    Document* doc_ = nullptr;
};

void BM_TypingAtPage500AgainstPage1(benchmark::State& state) {
    const Sizes s = sizes();
    double ratio = 0, perKeyFirst = 0, perKeyMiddle = 0;
    for (auto _ : state) {
        LongDocument doc(s.pages);
        const double first = doc.type(0, s.keystrokes);
        const double middle = doc.type(s.pages / 2, s.keystrokes);
        state.SetIterationTime(middle);
        perKeyFirst = first / s.keystrokes * 1e9;
        perKeyMiddle = middle / s.keystrokes * 1e9;
        ratio = middle / first;
    }
    state.counters["ns_per_key_page1"] = perKeyFirst;
    state.counters["ns_per_key_page500"] = perKeyMiddle;
    state.counters["page500_over_page1"] = ratio;
    state.SetItemsProcessed(state.iterations() * s.keystrokes);
}
BENCHMARK(BM_TypingAtPage500AgainstPage1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CopyAndPasteHundredPages(benchmark::State& state) {
    const Sizes s = sizes();
    double copySeconds = 0, pasteSeconds = 0;
    std::int32_t copied = 0;
    for (auto _ : state) {
        LongDocument doc(s.pages);
        Paragraph* from = doc.paragraphOfPage(s.pages / 2 - s.copiedPages);
        Paragraph* to = doc.paragraphOfPage(s.pages / 2);
        g_block->start = {from, 3};
        g_block->end = {to, 3};
        g_block->mode = kBlockLinear;
        auto start = std::chrono::steady_clock::now();
        if (!Scrap_CutCopyBlock(kScrapCopy | kScrapEmptyFirst, 0)) std::abort();
        copySeconds = seconds(std::chrono::steady_clock::now() - start);
        copied = g_scrapDoc->info.body->prev->number;
        Paragraph* target = doc.paragraphOfPage(s.pages - s.copiedPages / 2);
        placeCaret(target, target->length / 2);
        start = std::chrono::steady_clock::now();
        if (!Scrap_PasteAtCaret(0, nullptr, nullptr)) std::abort();
        pasteSeconds = seconds(std::chrono::steady_clock::now() - start);
        state.SetIterationTime(copySeconds + pasteSeconds);
    }
    state.counters["copy_ms"] = copySeconds * 1e3;
    state.counters["paste_ms"] = pasteSeconds * 1e3;
    state.counters["paragraphs_copied"] = copied;
}
BENCHMARK(BM_CopyAndPasteHundredPages)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
