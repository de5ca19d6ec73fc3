// Tables: one Tab through a table of 5,000 cells; one character typed into
// a cell of a 200-row table with the row layout that follows, in the first
// row and in the last (the two should cost the same); fitting the column
// widths of a 50 x 50 table; drawing every cell of a 1,000-cell table on a
// picture; recalculating a 500-row table with a SUM per row. Each reports
// its time per step; a step should stay well under a frame (16 ms). Numbers
// mean something in a release build only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "benchmarks/bench_document.h"
#include "benchmarks/bench_timing.h"
#include "commands/edit_actions.h"
#include "layout/edit/caret.h"
#include "layout/text/line_break.h"
#include "layout/text/model_hooks.h"
#include "layout/text/pagination.h"
#include "model/attr_pool.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/layout_link.h"
#include "model/marks/fields.h"
#include "model/model_texts.h"
#include "model/object_link.h"
#include "model/scrap.h"
#include "model/subtext.h"
#include "model/surface_link.h"
#include "model/text_edit.h"
#include "objects/tables/formulas.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_editing.h"
#include "objects/tables/table_install.h"
#include "objects/tables/table_layout.h"
#include "objects/tables/table_paint.h"
#include "platform/draw/draw_context.h"
#include "platform/fonts/char_width.h"

namespace {

// A document whose body holds one table of these counts, its first cell
// entered; every cell holds a short text.
class TableDocument {
  public:
    TableDocument(std::int32_t rows, std::int32_t cols) {
        Paragraph* head = g_docInfo->body;
        Caret_DoSetPos(head, 0);
        Ctrl_InsertAtCaret(kCtrlBox);
        const HChar* unit = Para_Text(head);
        box_ = Ctrl_Obj(unit);
        box_->geom.cellLeft = box_->geom.cellRight = box_->geom.cellTop = box_->geom.cellBottom =
            35;
        box_->geom.innerWidth = cols * 400;
        box_->geom.innerHeight = rows * 320;
        Tbl_CreateGrid(box_, kBoxTable, cols, rows, nullptr, nullptr);
        {
            TblCurrentGuard guard(box_);
            const HString text(u"cell");
            for (TableCell& c : box_->box.cells) {
                if (!Para_InsertUnits(c.text, 0, text.data(),
                                      static_cast<std::int32_t>(text.size())))
                    std::abort();
                Cell_ReflowText(&c);
            }
            Tbl_FlushLayout();
        }
        Layout_BreakText(head, NoWrap::kNo);
        LayoutText_Reset();
        Tbl_Enter(Ctrl_HandleAt(unit), 0, 0, 0);
    }
    TableDocument(const TableDocument&) = delete;
    TableDocument& operator=(const TableDocument&) = delete;

    FloatObj* box() const { return box_; }

  private:
    BenchDocument document_;  // made before the table, taken down after it
    FloatObj* box_ = nullptr;
};

void BM_TabThroughCells(benchmark::State& state) {
    const std::int32_t rows = bench::smokeRun() ? 10 : 100;
    TableDocument doc(rows, 50);
    std::int64_t moves = 0;
    for (auto _ : state) {
        if (Cell_GotoNext(false)) {
            ++moves;
        } else {
            state.PauseTiming();
            Cell_Enter(0);
            state.ResumeTiming();
        }
    }
    state.counters["cells"] = static_cast<double>(doc.box()->box.cells.size());
    // The share of steps that entered the next cell (the others restarted).
    state.counters["moved"] = static_cast<double>(moves) /
                              static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_TabThroughCells)->Unit(benchmark::kMicrosecond);

// One character typed and its row laid out; then taken away again, outside
// the timing.
void typeInRow(benchmark::State& state, bool lastRow) {
    const std::int32_t rows = bench::smokeRun() ? 20 : 200;
    TableDocument doc(rows, 5);
    Cell_Enter(lastRow ? static_cast<std::int32_t>(doc.box()->box.cells.size()) - 5 : 0);
    const HChar ch = 'x';
    for (auto _ : state) {
        Text_InsertString(HStringView(&ch, 1), 0);
        Tbl_FlushEditedLayout();
        state.PauseTiming();
        Caret_DoSetPos(g_caret->para, 0);
        Text_DeleteAtCaret(1, 0, Reflow::kYes, AnchorMode::kOff);
        Tbl_FlushEditedLayout();
        state.ResumeTiming();
    }
}
void BM_TypeInFirstRow(benchmark::State& state) {
    typeInRow(state, false);
}
void BM_TypeInLastRow(benchmark::State& state) {
    typeInRow(state, true);
}
BENCHMARK(BM_TypeInFirstRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeInLastRow)->Unit(benchmark::kMicrosecond);

void BM_FitWidths(benchmark::State& state) {
    const std::int32_t n = bench::smokeRun() ? 10 : 50;
    TableDocument doc(n, n);
    std::int32_t width = 20000;
    for (auto _ : state) {
        // Two targets in turn, so that every fit changes the widths.
        Tbl_FitWidths({doc.box(), width});
        width = width == 20000 ? 15000 : 20000;
    }
}
BENCHMARK(BM_FitWidths)->Unit(benchmark::kMillisecond);

void BM_RepaintTable(benchmark::State& state) {
    const std::int32_t rows = bench::smokeRun() ? 10 : 40;
    TableDocument doc(rows, 25);
    HDC dc = L20_DcCreateMem(1200, 2000, 90);
    g_screen->surface = dc;
    g_edit->outputTarget = 0;
    L20_DcBegin(dc);
    for (auto _ : state) Tbl_Draw(doc.box(), 0, 0, CellPaint::kAll, false);
    L20_DcEnd(dc);
    g_screen->surface = nullptr;
    L20_DcDestroy(dc);
    state.counters["cells"] = static_cast<double>(doc.box()->box.cells.size());
}
BENCHMARK(BM_RepaintTable)->Unit(benchmark::kMillisecond);

// Every row holds three numbers and the sum of them to their right; the
// recalculation the user asks for refreshes all 500 sums and lays out
// their cells.
void BM_RecalcRowSums(benchmark::State& state) {
    const std::int32_t rows = bench::smokeRun() ? 20 : 500;
    TableDocument doc(rows, 4);
    const FieldObj sum = Field_Make(kFieldFormula, 0, {}, {}, u"=SUM(LEFT)??%g", {}, 0);
    for (std::int32_t row = 0; row < rows; ++row) {
        for (std::int32_t col = 0; col < 3; ++col) {
            Cell_Enter(row * 4 + col);
            const HString number = Model_ToH(std::to_string(row * 3 + col));
            Text_InsertString(number, 0);
        }
        Cell_Enter(row * 4 + 3);
        Caret_DoSetPos(g_caret->para, 0);
        if (!Field_InsertPair(sum, {}, 0)) std::abort();
    }
    Cell_Enter(0);
    std::int32_t changed = 0;
    for (auto _ : state) changed = Calc_RecalcFormulas(kCalcScopeUser);
    state.counters["rows"] = rows;
    state.counters["changed"] = changed;
}
BENCHMARK(BM_RecalcRowSums)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
