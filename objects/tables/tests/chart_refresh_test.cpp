// A chart fed by a table is refreshed from the cells as a user changes
// them: a typed edit asks for the refresh, leaving the cell runs it, and so
// does recalculating the table (action 426). A chart made by another
// maker's control is asked about but kept as it is; one made here from a
// table is drawn again from the new cells.
#include <gtest/gtest.h>

#include <cstdint>

#include "layout/edit/caret.h"
#include "layout/text/line_break.h"
#include "layout/text/model_hooks.h"
#include "layout/text/pagination.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/object_selection.h"
#include "model/subtext.h"
#include "objects/ole/charts.h"
#include "objects/ole/ole_presentation.h"
#include "objects/ole/tests/ole_samples.h"
#include "objects/tables/table_calc.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_dialog_link.h"
#include "objects/tables/table_editing.h"
#include "objects/tables/tests/table_command_fixture.h"
#include "platform/errors.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/window.h"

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
    // Another maker's chart keeps its storage as it is, and the refresh
    // said nothing to the user; the snapshot follows the cells.
    EXPECT_NE(chart.chartData, snapshot);
    EXPECT_EQ(chart.storage.child("JwChart"), nullptr);
    EXPECT_EQ(chart.chartFlags & kChartHasData, kChartHasData);
    EXPECT_EQ(L20_GetError(), 0u) << L20_GetErrorStr();

    // Leaving the cell with the refresh pending runs it (in a run where the
    // library was not tried yet).
    Chart_UnloadLibrary();
    type("9");
    ASSERT_NE(g_edit->pendingWork & kWorkCharts, 0u);
    Doc_SubEditLeave(0);
    EXPECT_EQ(g_edit->textKind, kTextBody);
    EXPECT_EQ(Chart_UpdateRequests(), asked + 2);
}

// The cached picture of a chart, as a reader of the document draws it.
std::vector<std::uint8_t> pictureOf(const OleObj& chart) {
    OlePresentation pres;
    if (!Ole_FindPresentation(chart, &pres)) return {};
    EXPECT_EQ(pres.format, kCfDib);
    return pres.data;
}

class ChartFromTableTest : public ChartRefreshTest {
  protected:
    void SetUp() override {
        ChartRefreshTest::SetUp();
        // The chart add-on paints with the program's application.
        ASSERT_TRUE(Ui_Init(0, nullptr));
        ASSERT_NE(L20_LoadResModule(), nullptr);
        Res_SetLanguage(ResLanguage::English);
    }
    void TearDown() override {
        L20_SetDialogHook({});
        ChartRefreshTest::TearDown();
        Ui_Shutdown();
    }

    // A 3 x 3 table of quarters and regions after a paragraph; the caret
    // in its first cell.
    FloatObj* salesTable() {
        Paragraph* head = setBody({"t", ""});
        Caret_DoSetPos(head, 1);
        TableSizeRecord size{3, 3};
        EXPECT_EQ(run(kActInsertTable, kPhasePerform, &size), 1);
        FloatObj* table = Tbl_Box();
        if (!table) return nullptr;
        const char* texts[9] = {"", "Q1", "Q2", "North", "10", "20", "South", "30", "40"};
        for (int i = 8; i >= 0; --i) {
            Cell_Enter(Tbl_IndexOf(Tbl_CellByIndex(table->box, i % 3, i / 3)));
            type(texts[i]);
        }
        g_edit->pendingWork = 0;
        return table;
    }

    // The chart dialog answered: the kind and title chosen, then OK.
    static void answerChartDialog(int kind, const std::string& title, int* shown) {
        L20_SetDialogHook([=](DialogDriver& d) {
            ++*shown;
            EXPECT_EQ(d.templateId(), 731);
            EXPECT_EQ(d.itemCount(1001), 6);
            EXPECT_EQ(d.itemText(1001, 5), "Pie");
            EXPECT_TRUE(d.select(1001, kind));
            EXPECT_TRUE(d.type(1002, title));
            EXPECT_TRUE(d.click(1));
        });
    }

    // The first control of the body of that code (and a chart, for a
    // picture), with the caret put before it.
    static FloatObj* controlOfBody(HChar code) {
        for (Paragraph* p = g_docInfo->body; p;
             p = p->next == g_docInfo->body ? nullptr : p->next) {
            for (std::int32_t i = 0; i < p->length;
                 i += std::max(1, Ctrl_UnitLength(Para_Text(p)[i]))) {
                FloatObj* obj = Para_Text(p)[i] == code ? Ctrl_Obj(Para_Text(p) + i) : nullptr;
                if (obj && (code != kCtrlImage || Chart_IsChartObject(obj))) {
                    Caret_DoSetPos(p, i);
                    return obj;
                }
            }
        }
        return nullptr;
    }
    static FloatObj* chartOfBody() { return controlOfBody(kCtrlImage); }

    // Into the table's cell from the body, as a click there does.
    static void enterCell(int col, int row) {
        FloatObj* table = controlOfBody(kCtrlBox);
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(Tbl_EnterAtCaret(0, 0), 1);
        Cell_Enter(Tbl_IndexOf(Tbl_CellByIndex(table->box, col, row)));
        ASSERT_EQ(g_edit->textKind, kTextCell);
    }
};

// Insert > Chart in a table: the dialog's choice makes a chart below the
// table, tied to it; a changed cell draws the chart again, an unchanged
// one asks nothing; editing the chart keeps its tie and its size.
TEST_F(ChartFromTableTest, AChartMadeFromATableFollowsItsCells) {
    FloatObj* table = salesTable();
    ASSERT_NE(table, nullptr);
    int shown = 0;
    answerChartDialog(0, "Sales", &shown);
    ASSERT_EQ(Chart_InsertOrEdit(), 1) << L20_GetErrorStr();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(g_edit->textKind, kTextBody);
    FloatObj* control = chartOfBody();
    ASSERT_NE(control, nullptr);
    OleObj& chart = *Ole_RecordOf(control);
    EXPECT_EQ(chart.chartFlags & kChartHasData, kChartHasData);
    EXPECT_EQ(chart.chartTable, table->box.tableId);
    EXPECT_EQ(Chart_RangeFrom(chart.chartRange).wholeTable, 1);
    EXPECT_NE(chart.storage.child("JwChart"), nullptr);
    EXPECT_NE(Ole_UserTypeOf(chart).find("Chart"), std::string::npos);
    // Anchored to the page, below the table.
    EXPECT_EQ(control->anchor, kAnchorPage);
    EXPECT_EQ(control->yOffset, table->y + table->geom.outerHeight + 71);
    EXPECT_GT(control->geom.innerWidth, 0);
    const std::vector<std::uint8_t> first = pictureOf(chart);
    ASSERT_GT(first.size(), 1000u);
    EXPECT_FALSE(Ole_PicturePath(control).empty());

    // A cell typed in: the refresh draws the chart again.
    enterCell(1, 1);
    type("9");  // 10 becomes 910
    const int asked = Chart_UpdateRequests();
    EXPECT_EQ(run(kActTableRecalc, kPhasePerform), 1);
    EXPECT_EQ(Chart_UpdateRequests(), asked + 1);
    const std::vector<std::uint8_t> second = pictureOf(chart);
    EXPECT_NE(second, first);
    // Recalculating with the same cells asks nothing.
    EXPECT_EQ(run(kActTableRecalc, kPhasePerform), 1);
    EXPECT_EQ(Chart_UpdateRequests(), asked + 1);

    // Editing the chart: another kind, the same control and size, still
    // tied to the table.
    Doc_SubEditLeave(0);
    Block_ObjSelect(control);
    const std::int32_t width = control->geom.innerWidth;
    answerChartDialog(5, "Sales by region", &shown);
    ASSERT_EQ(Chart_InsertOrEdit(), 1) << L20_GetErrorStr();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(Ole_RecordOf(control), &chart);
    EXPECT_EQ(control->geom.innerWidth, width);
    EXPECT_EQ(chart.chartTable, table->box.tableId);
    EXPECT_NE(pictureOf(chart), second);
}

// Cancelling the dialog makes nothing and says nothing; outside a table a
// chart is made from the add-on's own sample and tied to nothing.
TEST_F(ChartFromTableTest, CancelMakesNothingAndOutsideATableTheChartIsFree) {
    setBody({"plain"});
    Caret_DoSetPos(body(), 2);
    const std::int32_t length = body()->length;
    L20_SetDialogHook([](DialogDriver& d) { EXPECT_TRUE(d.click(2)); });
    EXPECT_EQ(Chart_InsertOrEdit(), 0);
    EXPECT_EQ(L20_GetError(), 0u);
    EXPECT_EQ(body()->length, length);
    int shown = 0;
    answerChartDialog(3, "", &shown);
    ASSERT_EQ(Chart_InsertOrEdit(), 1) << L20_GetErrorStr();
    FloatObj* control = chartOfBody();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(Ole_RecordOf(control)->chartFlags & kChartHasData, 0u);
    EXPECT_FALSE(pictureOf(*Ole_RecordOf(control)).empty());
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
