// Find and replace over long documents: replace-all making 10,000
// replacements in a 1,000-page document, and one find that passes 1,000
// tables (looking into each cell) to a word in the last one. Each reports
// its time for the whole run; numbers mean something in a release build
// only.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "benchmarks/bench_document.h"
#include "benchmarks/bench_timing.h"
#include "commands/edit_actions.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/text/find.h"
#include "layout/text/line_break.h"
#include "layout/text/model_hooks.h"
#include "layout/text/objects_link.h"
#include "layout/text/pagination.h"
#include "model/attr_pool.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/layout_link.h"
#include "model/object_link.h"
#include "model/scrap.h"
#include "model/subtext.h"
#include "model/surface_link.h"
#include "model/text_edit.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_editing.h"
#include "objects/tables/table_install.h"
#include "objects/tables/table_layout.h"
#include "platform/fonts/char_width.h"

namespace {

HString ascii(std::string_view s) {
    return HString(s.begin(), s.end());
}

// The body laid out and paginated, the caret at its start.
void layOut() {
    Paragraph* head = g_docInfo->body;
    Layout_BreakText(head, NoWrap::kNo);
    LayoutText_Reset();
    Layout_Paginate(-1, Interruptible::kNo);
    Caret_DoSetPos(head, 0);
}

// `pages` paragraphs each ending in a page break, each holding `perPage`
// words "ab".
void pagesWithMatches(std::int32_t pages, std::int32_t perPage) {
    Paragraph* p = g_docInfo->body;
    std::string line;
    for (std::int32_t k = 0; k < perPage; ++k) line += "ab text ";
    const HString units = ascii(line);
    for (std::int32_t n = 0; n < pages; ++n) {
        if (n > 0) p = Para_InsertNewAfter(p, 1, 1, WithShapes::kNo);
        if (!p || !Para_InsertUnits(p, 0, units.data(), static_cast<std::int32_t>(units.size())))
            std::abort();
    }
    // A new paragraph takes over the breaks of the one before it: the
    // breaks go in once the ring is whole.
    for (Paragraph* q = g_docInfo->body; q->next != g_docInfo->body; q = q->next)
        q->breakFlags |= kBreakPage;
    Para_Renumber(g_docInfo->body, g_docInfo->body);
    layOut();
}

void BM_ReplaceAllTenThousand(benchmark::State& state) {
    const std::int32_t pages = bench::smokeRun() ? 20 : 1000;
    double seconds = 0;
    std::int32_t count = 0, laidOut = 0;
    for (auto _ : state) {
        BenchDocument doc;
        pagesWithMatches(pages, 10);
        laidOut = Layout_PageCount();
        FindState s;
        Find_SetField(s.pattern, ascii("ab"));
        Find_SetField(s.replacement, ascii("abc"));
        s.direction = kFindWholeText;
        Find_Compile(s);
        Find_Prepare();
        seconds = bench::timed([&] { count = Find_ReplaceAll(true); });
        state.SetIterationTime(seconds);
    }
    state.counters["pages"] = laidOut;
    state.counters["replacements"] = count;
    state.counters["us_per_replacement"] = count ? seconds * 1e6 / count : 0;
}
BENCHMARK(BM_ReplaceAllTenThousand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// `tables` 2 x 2 tables one after another, each cell holding "cell"; the
// last cell of the last table holds "target".
void tablesWithTarget(std::int32_t tables) {
    Paragraph* p = g_docInfo->body;
    for (std::int32_t n = 0; n < tables; ++n) {
        if (n > 0) p = Para_InsertNewAfter(p, 1, 1, WithShapes::kNo);
        Caret_DoSetPos(p, 0);
        if (!p || !Ctrl_InsertAtCaret(kCtrlBox)) std::abort();
        FloatObj* box = Ctrl_Obj(Para_Text(p));
        box->geom.cellLeft = box->geom.cellRight = box->geom.cellTop = box->geom.cellBottom = 35;
        box->geom.innerWidth = 2 * 400;
        box->geom.innerHeight = 2 * 320;
        Tbl_CreateGrid(box, kBoxTable, 2, 2, nullptr, nullptr);
        TblCurrentGuard guard(box);
        for (std::size_t c = 0; c < box->box.cells.size(); ++c) {
            TableCell& cell = box->box.cells[c];
            const bool last = n + 1 == tables && c + 1 == box->box.cells.size();
            const HString text = ascii(last ? "target" : "cell");
            if (!Para_InsertUnits(cell.text, 0, text.data(),
                                  static_cast<std::int32_t>(text.size())))
                std::abort();
            Cell_ReflowText(&cell);
        }
        Tbl_FlushLayout();
    }
    Para_Renumber(g_docInfo->body, g_docInfo->body);
    layOut();
}

void BM_FindThroughThousandTables(benchmark::State& state) {
    const std::int32_t tables = bench::smokeRun() ? 20 : 1000;
    double seconds = 0;
    int found = 0;
    for (auto _ : state) {
        BenchDocument doc;
        tablesWithTarget(tables);
        FindState s;
        Find_SetField(s.pattern, ascii("target"));
        Find_Compile(s);
        Find_Prepare();
        seconds = bench::timed([&] { found = Find_Run(kOpFind); });
        found = found && g_edit->textKind == kTextCell ? 1 : 0;
        state.SetIterationTime(seconds);
    }
    state.counters["tables"] = tables;
    state.counters["found_in_last_cell"] = found;
}
BENCHMARK(BM_FindThroughThousandTables)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
