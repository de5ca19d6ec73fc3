// Refreshing 5,000 paired value fields: the rescan that shows every field's
// value again, against the same rescan walking the same controls with no
// field to refresh. The counter refresh_over_walk is the ratio of the two,
// measured in the same run, and us_per_field the cost of one refresh.
// Numbers are meaningful in a release build only; the smoke run under the
// sanitizers uses fewer fields and just keeps the benchmark working.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "benchmarks/bench_timing.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/marks/fields.h"
#include "model/scrap.h"
#include "model/text_edit.h"

namespace {

constexpr std::int32_t kFieldsPerParagraph = 10;
constexpr std::int32_t kUnit = Ctrl_UnitLength(kCtrlField);

void putField(Paragraph* p, const FieldObj& obj) {
    g_caret->para = p;
    g_caret->index = p->length - 1;
    if (!Ctrl_InsertAtCaret(kCtrlField)) std::abort();
    *Field_Object(Para_Text(p) + p->length - 1 - kUnit) = obj;
}

void putText(Paragraph* p, std::u16string_view t) {
    if (!Para_InsertUnits(p, p->length - 1, t.data(), static_cast<std::int32_t>(t.size())))
        std::abort();
}

void setTitle(std::u16string_view title) {
    std::fill(std::begin(g_docInfo->summary[0]), std::end(g_docInfo->summary[0]), HChar{0});
    std::copy(title.begin(), title.end(), g_docInfo->summary[0]);
}

// Paragraphs of text with paired fields showing the document's title.
class FieldDocument {
  public:
    explicit FieldDocument(std::int32_t fields) {
        Pool_Init();
        Scrap_Init("");
        doc_ = Doc_Create(nullptr, nullptr);
        if (!doc_) std::abort();
        Doc_SetCurrent(doc_);
        FieldObj begin =
            Field_Make(kFieldPairedValue, kSourceSummary, {}, u"Old title", u"title", {}, 0);
        begin.position = 1;
        FieldObj end;
        end.kind = kFieldPairedValue;
        Paragraph* p = g_docInfo->body;
        for (std::int32_t n = 0; n < fields; ++n) {
            if (n > 0 && n % kFieldsPerParagraph == 0)
                p = Para_InsertNewAfter(p, 1, 1, WithShapes::kNo);
            putText(p, u"The report named ");
            putField(p, begin);
            putText(p, u"Old title");
            putField(p, end);
            putText(p, u" is due. ");
        }
        Para_Renumber(g_docInfo->body, g_docInfo->body);
    }
    ~FieldDocument() {
        Doc_Destroy(doc_);
        Scrap_Shutdown();
        Pool_Shutdown();
    }
    FieldDocument(const FieldDocument&) = delete;
    FieldDocument& operator=(const FieldDocument&) = delete;

  private:
    Document* doc_ = nullptr;
};

void BM_RefreshFiveThousandPairedFields(benchmark::State& state) {
    const std::int32_t fields = bench::smokeRun() ? 200 : 5000;
    const FieldDocument doc(fields);
    double refresh = 0, walk = 0;
    int round = 0;
    for (auto _ : state) {
        // Each round the value changes length, so every field's text is
        // replaced.
        setTitle(++round % 2 ? u"Annual report 2026" : u"Memo");
        refresh = bench::timed([] {
            Ctrl_Rescan(g_docInfo->body, kFieldEventRecalc | kFieldEventOverwrite,
                        kRescanKindReflow, 0, nullptr);
        });
        walk = bench::timed([] { Ctrl_Rescan(g_docInfo->body, 0, kRescanKindReflow, 0, nullptr); });
        state.SetIterationTime(refresh);
    }
    state.counters["refresh_over_walk"] = walk > 0 ? refresh / walk : 0;
    state.counters["us_per_field"] = refresh * 1e6 / fields;
}
BENCHMARK(BM_RefreshFiveThousandPairedFields)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
