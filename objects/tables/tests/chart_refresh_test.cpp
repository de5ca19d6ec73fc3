// A chart fed by a table is refreshed from the cells as a user changes
// them: a typed edit asks for the refresh, leaving the cell runs it, and so
// does recalculating the table (action 426). The chart library does not
// exist here, so the first refresh that finds changed texts asks it once
// and every later refresh of the run stays silent.
#include <gtest/gtest.h>

#include <cstdint>

#include "layout/edit/caret.h"
#include "layout/text/line_break.h"
#include "layout/text/model_hooks.h"
#include "layout/text/pagination.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/subtext.h"
#include "objects/ole/charts.h"
#include "objects/ole/tests/ole_samples.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_dialog_link.h"
#include "objects/tables/table_editing.h"
#include "objects/tables/tests/table_command_fixture.h"
#include "platform/errors.h"

namespace {

constexpr int kActInsertTable = 260;
constexpr int kActTableRecalc = 426;

class ChartRefreshTest : public tbltest::TableCommandTest {
  protected:
    void SetUp() override {
        tbltest::TableCommandTest::SetUp();
        Ole_ShutdownObjects();
    }
    void TearDown() override {
        tbltest::TableCommandTest::TearDown();
        Ole_ShutdownObjects();
    }

    // A chart at the top of the body and a 2 x 2 table after it, the chart
    // fed by the whole table; the caret is left in the table's first cell.
    OleObj& chartFedByATable() {
        Paragraph* head = setBody({"c", "t"});
        FloatObj* control = Ctrl_Obj(insertControl(head, 0, kCtrlImage));
        OleObj& chart =
            test::makeSampleObject(control, kChartClassId, "VCI First Impression Chart", "VCFI.VCFI.1");
        Layout_BreakText(head, NoWrap::kNo);
        LayoutText_Reset();
        Layout_Paginate(-1, Interruptible::kNo);
        Caret_DoSetPos(head->next, 1);
        TableSizeRecord size{2, 2};
        EXPECT_EQ(run(kActInsertTable, kPhasePerform, &size), 1);
        FloatObj* table = Tbl_Box();
        EXPECT_NE(table, nullptr);
        EXPECT_EQ(g_edit->textKind, kTextCell);
        if (!table) return chart;
        ChartGrid grid;
        ChartRange range;
        EXPECT_EQ(Chart_GridFromTable(table->box, true, {}, &grid, &range), 1);
        EXPECT_EQ(Chart_SetData(&chart, table->box.tableId, &grid, range), 1);
        g_edit->pendingWork = 0;
        return chart;
    }
};

TEST_F(ChartRefreshTest, ChangedCellsReachTheChartWhenTheCellIsLeftOrTheTableRecalculated) {
    OleObj& chart = chartFedByATable();
    const std::vector<std::uint8_t> snapshot = chart.chartData;
    const int asked = Chart_UpdateRequests();

    // Recalculating with unchanged cells asks nothing.
    EXPECT_EQ(run(kActTableRecalc, kPhasePerform), 1);
    EXPECT_EQ(Chart_UpdateRequests(), asked);

    // A typed edit asks for the refresh; the recalculation runs it.
    type("7");
    EXPECT_NE(g_edit->pendingWork & kWorkCharts, 0u);
    EXPECT_EQ(run(kActTableRecalc, kPhasePerform), 1);
    EXPECT_EQ(Chart_UpdateRequests(), asked + 1);
    EXPECT_EQ(g_edit->pendingWork & kWorkCharts, 0u);
    // The library is missing: the chart keeps its data and its storage,
    // and the refresh said nothing to the user.
    EXPECT_EQ(chart.chartData, snapshot);
    EXPECT_EQ(chart.chartFlags & kChartHasData, kChartHasData);
    EXPECT_EQ(L20_GetError(), 0u) << L20_GetErrorStr();

    // Once the library failed, refreshes stop for the run.
    type("8");
    EXPECT_EQ(run(kActTableRecalc, kPhasePerform), 1);
    EXPECT_EQ(Chart_UpdateRequests(), asked + 1);

    // Leaving the cell with the refresh pending runs it (in a run where the
    // library was not tried yet).
    Chart_UnloadLibrary();
    type("9");
    ASSERT_NE(g_edit->pendingWork & kWorkCharts, 0u);
    Doc_SubEditLeave(0);
    EXPECT_EQ(g_edit->textKind, kTextBody);
    EXPECT_EQ(Chart_UpdateRequests(), asked + 2);
}

// A chart whose stored range a damaged file made meaningless is not
// refreshed, and nothing else goes wrong.
TEST_F(ChartRefreshTest, ADamagedStoredRangeRefreshesNothing) {
    OleObj& chart = chartFedByATable();
    chart.chartRange = Chart_RangeBytes({0, INT32_MIN, 0, 1, 1});
    const int asked = Chart_UpdateRequests();
    type("7");
    EXPECT_EQ(run(kActTableRecalc, kPhasePerform), 1);
    EXPECT_EQ(Chart_UpdateRequests(), asked);
    EXPECT_EQ(chart.chartFlags & kChartHasData, kChartHasData);
}

}  // namespace
