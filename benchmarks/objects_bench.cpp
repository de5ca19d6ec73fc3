// Equations and table formulas: scrolling a document of 500 equations
// (each formatted once, then drawn from the cache at every scroll step),
// against formatting every one afresh; and recalculating a 500-row table
// with a SUM per row. Numbers are meaningful in a release build only.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "objects/equations/eqn_format.h"
#include "objects/tables/formula_eval.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/fonts/char_width.h"

namespace {

// 500 equations of 25 kinds, each kind with its own numbers.
std::vector<HString> documentScripts() {
    const char* kinds[] = {
        "x = {-b +- sqrt {b^2 - 4ac}} over {2a}",
        "a_{ij}^2 + e^{i pi} = x_1^n",
        "SUM from {k=1} to n k = {n(n+1)} over 2",
        "INT _0 ^inf e^{-x^2} dx",
        "LEFT ( {a over b} RIGHT ) ^2",
        "PMATRIX{a & b # c & d}",
        "f(x) = cases{ x & x>0 # -x & x<=0 }",
        "lim from {n -> inf} (1 + 1 over n)^n",
        "hat x + bar y + vec v",
        "pile{1#2#3} + sqrt {a over b}",
    };
    std::vector<HString> out;
    for (int i = 0; i < 500; ++i)
        out.push_back(Code_Utf8ToHStr(std::string(kinds[i % 10]) + " + " + std::to_string(i % 50)));
    return out;
}

// One scroll step draws the 20 equations of a screen.
void BM_ScrollEquationsCached(benchmark::State& state) {
    Font_SetMetricsSource(MetricsSource::Synthetic);
    const std::vector<HString> scripts = documentScripts();
    CharShape base;
    HDC dc = L20_DcCreateRecording(1000, 1000, 96);
    Eqn_ClearCache();
    std::size_t first = 0;
    for (auto _ : state) {
        for (std::size_t k = 0; k < 20; ++k) {
            const HString& s = scripts[(first + k) % scripts.size()];
            const EqnFormatted eq = Eqn_FormatScript(s, base);
            L20_DcClearLog(dc);
            Eqn_DrawFormatted(dc, eq, base, 0, 0);
        }
        first = (first + 1) % scripts.size();
    }
    L20_DcDestroy(dc);
    Eqn_ClearCache();
}
BENCHMARK(BM_ScrollEquationsCached);

void BM_ScrollEquationsUncached(benchmark::State& state) {
    Font_SetMetricsSource(MetricsSource::Synthetic);
    const std::vector<HString> scripts = documentScripts();
    CharShape base;
    HDC dc = L20_DcCreateRecording(1000, 1000, 96);
    std::size_t first = 0;
    for (auto _ : state) {
        for (std::size_t k = 0; k < 20; ++k) {
            Eqn_ClearCache();
            const EqnFormatted eq = Eqn_FormatScript(scripts[(first + k) % scripts.size()], base);
            L20_DcClearLog(dc);
            Eqn_DrawFormatted(dc, eq, base, 0, 0);
        }
        first = (first + 1) % scripts.size();
    }
    L20_DcDestroy(dc);
}
BENCHMARK(BM_ScrollEquationsUncached);

// Four columns of numbers and a fifth with =SUM(LEFT) in every row.
class Sheet final : public CalcCells {
  public:
    static constexpr int kRows = 500;
    int cellValue(int col, int row, double* value, std::string*) override {
        if (col < 0 || row < 0 || col > 4 || row >= kRows) return kCalcOutside;
        *value = col == 4 ? 0 : row * 4 + col;
        return col == 4 ? kCalcFormula : kCalcNumber;
    }
    int maxIndex(int axis) override { return axis == 0 ? 4 : kRows - 1; }
};

void BM_RecalcTable500RowsSumPerRow(benchmark::State& state) {
    Sheet sheet;
    std::string result;
    for (auto _ : state) {
        for (int row = 0; row < Sheet::kRows; ++row) {
            const CalcCell cell{&sheet, 4, row};
            const CalcCellScope scope(&cell);
            Calc_FormulaResult("=SUM(LEFT)??%g,", &result);
            benchmark::DoNotOptimize(result);
        }
    }
}
BENCHMARK(BM_RecalcTable500RowsSumPerRow);

}  // namespace

BENCHMARK_MAIN();
