// Charts fed by tables: the grid of cell texts a chart is made from, its
// range (a block, or the whole table that follows the table's growth),
// the clamp when the table shrinks, the change test that asks the chart
// library only for changed texts, and detaching.
#include "objects/ole/charts.h"

#include <cstdint>

#include "objects/model_link.h"
#include "objects/ole/tests/ole_samples.h"
#include "objects/tables/table_calc.h"
#include "objects/tables/tests/table_fixture.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"

namespace test {
namespace {

class ChartsTest : public TableTest {
  protected:
    // Each test is a run of its own: the chart library was not tried yet.
    void SetUp() override {
        TableTest::SetUp();
        Ole_ShutdownObjects();
    }
    void TearDown() override {
        if (g_edit) g_edit->textKind = kTextBody;
        TableTest::TearDown();
        Ole_ShutdownObjects();
    }

    // The caret in a cell of the table: refreshes run only there.
    static void caretInCellOf(FloatObj* table) {
        Tbl_SetCurrent(table);
        g_edit->textKind = kTextCell;
    }

    static std::int32_t indexOf(const FloatObj* table, int col, int row) {
        return static_cast<std::int32_t>(Tbl_CellByIndex(table->box, col, row) - table->box.cells.data());
    }

    // A 3 x 3 table: headings in the first row and column, numbers inside,
    // the corner and one inner cell empty.
    FloatObj* salesTable() {
        FloatObj* t = makeTable({1000, 1000, 1000}, {300, 300, 300});
        const char* texts[9] = {"", "Q1", "Q2", "North", "10", "", "South", "30", "40"};
        for (std::size_t i = 0; i < 9; ++i) {
            TableCell* c = const_cast<TableCell*>(Tbl_CellByIndex(t->box, static_cast<int>(i % 3),
                                                                  static_cast<int>(i / 3)));
            EXPECT_NE(c, nullptr);
            if (c) setText(*c, texts[i]);
        }
        t->box.tableId = 5;
        return t;
    }

    static std::vector<std::string> texts(const ChartGrid& g) {
        std::vector<std::string> out;
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.columns; ++c) {
                const std::size_t at = static_cast<std::size_t>(g.cells[static_cast<std::size_t>(r * kChartGridMax + c)]);
                std::size_t offset = 0;
                for (std::size_t k = 0; k < at; ++k)
                    offset = std::find(g.textTable.begin() + static_cast<std::ptrdiff_t>(offset), g.textTable.end(), 0) -
                             g.textTable.begin() + 1;
                out.emplace_back(reinterpret_cast<const char*>(g.textTable.data() + offset));
            }
        return out;
    }
};

TEST_F(ChartsTest, TheGridHoldsTheWholeTableWithBlankHeadings) {
    FloatObj* t = salesTable();
    ChartGrid grid;
    ChartRange range;
    ASSERT_EQ(Chart_GridFromTable(t->box, true, {}, &grid, &range), 1);
    EXPECT_EQ(range.wholeTable, 1);
    EXPECT_EQ(grid.columns, 3);
    EXPECT_EQ(grid.rows, 3);
    // Empty headings reach the library as a blank, empty inner cells empty.
    EXPECT_EQ(texts(grid), (std::vector<std::string>{" ", "Q1", "Q2", "North", "10", "", "South", "30", "40"}));
}

TEST_F(ChartsTest, AStoredBlockIsClampedWhenTheTableShrinks) {
    FloatObj* t = salesTable();
    ChartRange range{0, 1, 1, 2, 2};
    ChartGrid grid;
    ASSERT_EQ(Chart_GridFromTable(t->box, false, {}, &grid, &range), 1);
    EXPECT_EQ(texts(grid), (std::vector<std::string>{"10", " ", "30", "40"}));
    // A block past the table's last column and row is cut to them.
    ChartRange wide{0, 1, 1, 7, 9};
    ASSERT_EQ(Chart_GridFromTable(t->box, false, {}, &grid, &wide), 1);
    EXPECT_EQ(wide.lastCol, 2);
    EXPECT_EQ(wide.lastRow, 2);
    // A whole-table range is the table's range now.
    ChartRange whole{1, 0, 0, 0, 0};
    ASSERT_EQ(Chart_GridFromTable(t->box, false, {}, &grid, &whole), 1);
    EXPECT_EQ(whole.lastCol, 2);
    EXPECT_EQ(whole.lastRow, 2);
}

// A chart made with a cell block remembers the block; empty cells of the
// block's first row or column are its headings, inner ones stay empty.
TEST_F(ChartsTest, ANewChartTakesTheSelectedBlock) {
    FloatObj* t = salesTable();
    const std::vector<std::int32_t> block = {indexOf(t, 1, 0), indexOf(t, 2, 0), indexOf(t, 1, 1),
                                             indexOf(t, 2, 1)};
    ChartGrid grid;
    ChartRange range;
    ASSERT_EQ(Chart_GridFromTable(t->box, true, block, &grid, &range), 1);
    EXPECT_EQ(range.wholeTable, 0);
    EXPECT_EQ(range.firstCol, 1);
    EXPECT_EQ(range.firstRow, 0);
    EXPECT_EQ(range.lastCol, 2);
    EXPECT_EQ(range.lastRow, 1);
    EXPECT_EQ(texts(grid), (std::vector<std::string>{"Q1", "Q2", "10", ""}));
}

// A range read from a document file that holds no cells of the table
// builds no grid, whatever its numbers.
TEST_F(ChartsTest, AStoredRangeWithoutCellsBuildsNoGrid) {
    FloatObj* t = salesTable();
    struct Case {
        const char* what;
        ChartRange range;
    };
    const Case cases[] = {
        {"starts before the first column", {0, -1, 0, 2, 2}},
        {"starts before the first row", {0, 0, -3, 2, 2}},
        {"the lowest first column there is", {0, INT32_MIN, 0, 2, 2}},
        {"the lowest first row there is", {0, 0, INT32_MIN, 2, 2}},
        {"ends before it starts", {0, 2, 1, 1, 2}},
        {"lies past the table's last column", {0, 5, 0, 9, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChartRange range = c.range;
        ChartGrid grid;
        EXPECT_EQ(Chart_GridFromTable(t->box, false, {}, &grid, &range), 0);
        EXPECT_TRUE(grid.textTable.empty());
    }
}

TEST_F(ChartsTest, TheGridHoldsAtMostFiftyColumnsAndRows) {
    ChartGrid grid;
    EXPECT_EQ(Chart_GridSetCell(&grid, 49, 49, "x"), 1);
    EXPECT_EQ(Chart_GridSetCell(&grid, 50, 0, "x"), 0);
    EXPECT_EQ(Chart_GridSetCell(&grid, 0, 50, "x"), 0);
}

TEST_F(ChartsTest, StoringAndDetachingData) {
    FloatObj* t = salesTable();
    OleObj record;
    ChartGrid grid;
    ChartRange range;
    ASSERT_EQ(Chart_GridFromTable(t->box, true, {}, &grid, &range), 1);
    ASSERT_EQ(Chart_SetData(&record, 5, &grid, range), 1);
    EXPECT_EQ(record.chartFlags, kChartHasData | kChartDataInMemory);
    EXPECT_EQ(record.chartTable, 5);
    EXPECT_EQ(record.chartData, grid.textTable);
    EXPECT_EQ(record.chartDataLength, grid.textTable.size());
    EXPECT_EQ(Chart_RangeFrom(record.chartRange).lastRow, 2);
    ASSERT_EQ(Chart_SetData(&record, -1, nullptr, {}), 1);
    EXPECT_EQ(record.chartFlags, 0u);
    EXPECT_TRUE(record.chartData.empty());
}

// The info and data streams of a chart's storage: written from the record,
// read back into it; data that never came into memory stays the storage's.
TEST_F(ChartsTest, TheChartStreamsRoundTrip) {
    OleObj r;
    r.storage.isStorage = true;
    r.chartFlags = kChartHasData | kChartDataInMemory;
    r.chartTable = 9;
    r.chartRange = Chart_RangeBytes({0, 1, 2, 3, 4});
    r.chartData = {'a', 0, 'b', 0};
    r.chartDataLength = 4;
    StorageNode written = r.storage;
    Chart_SaveStreams(r, &written);
    ASSERT_NE(written.child("ZURUduzu.Info"), nullptr);
    EXPECT_EQ(written.child("ZURUduzu.Info")->data.size(), 128u);
    EXPECT_EQ(written.child("ZURUduzu.Data")->data, r.chartData);

    OleObj back;
    back.storage = written;
    Chart_LoadInfoStream(&back);
    EXPECT_EQ(back.chartFlags, kChartHasData);
    EXPECT_EQ(back.chartTable, 9);
    EXPECT_EQ(Chart_RangeFrom(back.chartRange).lastRow, 4);
    EXPECT_EQ(back.chartDataLength, 4u);
    // Saved again without loading its data: the storage's stream stays.
    StorageNode again = back.storage;
    Chart_SaveStreams(back, &again);
    EXPECT_EQ(again.child("ZURUduzu.Data")->data, r.chartData);
    ASSERT_EQ(Chart_LoadDataStream(&back), 1);
    EXPECT_EQ(back.chartData, r.chartData);
    // A detached chart has no data stream.
    back.chartFlags = 0;
    Chart_SaveStreams(back, &again);
    EXPECT_EQ(again.child("ZURUduzu.Data"), nullptr);
}

// Refreshing asks the chart library only when the cells' texts changed.
// A chart of another maker's control is not the library's to draw: it
// keeps its storage and its picture, while its snapshot follows the cells.
TEST_F(ChartsTest, OnlyChangedTextsAskTheLibraryAndAForeignChartIsKept) {
    FloatObj* t = salesTable();
    Paragraph* para = body();
    HChar* unit = insertControl(para, para->length - 1, kCtrlImage);
    FloatObj* chart = Ctrl_Obj(unit);
    OleObj& r = makeSampleObject(chart, kChartClassId, "VCI First Impression Chart", "VCFI.VCFI.1");
    const StorageNode storage = r.storage;
    caretInCellOf(t);
    ChartGrid grid;
    ChartRange range;
    ASSERT_EQ(Chart_GridFromTable(t->box, true, {}, &grid, &range), 1);
    ASSERT_EQ(Chart_SetData(&r, t->box.tableId, &grid, range), 1);
    const int before = Chart_UpdateRequests();
    EXPECT_EQ(Chart_UpdateFromTable(), 0);
    EXPECT_EQ(Chart_UpdateRequests(), before);
    setText(*const_cast<TableCell*>(Tbl_CellByIndex(t->box, 1, 1)), "11");
    // Only with the caret in the table's cell.
    g_edit->textKind = kTextBody;
    EXPECT_EQ(Chart_UpdateFromTable(), 0);
    EXPECT_EQ(Chart_UpdateRequests(), before);
    caretInCellOf(t);
    const std::vector<std::uint8_t> snapshot = r.chartData;
    EXPECT_EQ(Chart_UpdateFromTable(), 0);
    EXPECT_EQ(Chart_UpdateRequests(), before + 1);
    EXPECT_NE(r.chartData, snapshot);
    EXPECT_EQ(Chart_UpdateFromTable(), 0);
    EXPECT_EQ(Chart_UpdateRequests(), before + 1);
    // The chart keeps its storage and its picture.
    EXPECT_EQ(r.storage.children.size(), storage.children.size());
    EXPECT_EQ(r.storage.child("JwChart"), nullptr);
    EXPECT_EQ(L20_GetError(), 0u);
}

// Cell texts reach the library in the system's code, headings and all.
TEST_F(ChartsTest, KoreanCellTextsReachTheLibraryAsUtf8) {
    FloatObj* t = makeTable({1000, 1000}, {300, 300});
    TableCell* heading = const_cast<TableCell*>(Tbl_CellByIndex(t->box, 1, 0));
    Para_FreeList(heading->text, 0);
    heading->text = Tbl_NewCellText();
    const HString units = Code_Utf8ToHStr("매출, 1분기");
    ASSERT_EQ(
        Para_InsertUnits(heading->text, 0, units.data(), static_cast<std::int32_t>(units.size())),
        1);
    ChartGrid grid;
    ChartRange range;
    ASSERT_EQ(Chart_GridFromTable(t->box, true, {}, &grid, &range), 1);
    // The evaluator's 8-bit form drops commas; the heading keeps the rest.
    EXPECT_EQ(texts(grid)[1], "매출 1분기");
}

// A chart whose table is gone keeps its id; a new table that is given
// that id by the control rescan does not take the chart over.
TEST_F(ChartsTest, ATableGivenTheChartsIdDetachesTheChart) {
    Obj_InstallModelLink();
    FloatObj* t = salesTable();
    Paragraph* para = body();
    FloatObj* chart = Ctrl_Obj(insertControl(para, para->length - 1, kCtrlImage));
    OleObj& r = makeSampleObject(chart, kChartClassId, "VCI First Impression Chart", "VCFI.VCFI.1");
    ChartGrid grid;
    ChartRange range;
    ASSERT_EQ(Chart_GridFromTable(t->box, true, {}, &grid, &range), 1);
    ASSERT_EQ(Chart_SetData(&r, 1, &grid, range), 1);
    // The rescan keeps ids in use: an attached chart stays attached.
    t->box.tableId = 1;
    Ctrl_RescanAll();
    EXPECT_EQ(r.chartFlags & kChartHasData, kChartHasData);
    // The table lost its id (a table that came in without one): it is
    // given the lowest free id, 1, and the chart lets go.
    t->box.tableId = 0;
    Ctrl_RescanAll();
    EXPECT_EQ(t->box.tableId, 1);
    EXPECT_EQ(r.chartFlags & kChartHasData, 0u);
}

}  // namespace
}  // namespace test
