/*
 * Checks the cells of a table box through creation, search, reshaping, text layout and the grid
 * derived from them. Tests build a table with makeTable, adjust cells or texts directly, run an
 * operation and compare rectangles, heights, borders or indexes. The operations share the current
 * table behind Tbl_Box() and Tbl_Cells(), along with globals such as the pen kind and the row
 * resize switch, so these are set before the call they affect. After cells are added or freed,
 * Tbl_Compact has to run before cell(n) can be read as a position in reading order. After a text
 * change, Tbl_FlushLayout brings row heights up to date.
 */
#include <gtest/gtest.h>

#include "objects/tables/cell_geometry.h"
#include "objects/tables/cell_grid.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_layout.h"
#include "objects/tables/tests/table_fixture.h"

namespace {

using test::TableTest;
using Rects = std::vector<std::vector<std::int32_t>>;

class TableCellsTest : public TableTest {};

TEST_F(TableCellsTest, AGridIsMadeInReadingOrderWithItsIndexesAndKeptHeights) {
    makeTable({1000, 2000}, {400, 600}, 50);
    // Each rectangle is x, y, width, height, with the cells listed row by row.
    EXPECT_EQ(
        rects(),
        (Rects{
            {0, 0, 1000, 400}, {1000, 0, 2000, 400}, {0, 400, 1000, 600}, {1000, 400, 2000, 600}}));
    EXPECT_EQ(cell(3).col, 1);
    EXPECT_EQ(cell(3).row, 1);
    EXPECT_EQ(cell(2).keptHeight, 600);
    EXPECT_EQ(Tbl_Box()->geom.innerWidth, 3000);
    EXPECT_EQ(Tbl_Box()->geom.innerHeight, 1000);
    for (const TableCell& c : Tbl_Cells()) {
        EXPECT_EQ(c.inUse, 1);
        EXPECT_NE(c.text, nullptr);
        EXPECT_EQ(c.borders[0], kBorderThin);
    }
}

TEST_F(TableCellsTest, AnEmptyCellNeedsItsMarginsAndAFixedTextHeight) {
    makeTable({1000}, {400}, 50);
    TableCell& c = cell(0);
    Para_GetLine(c.text, 0)->height = 0;  // an empty paragraph of no height
    // Cleared so that the value checked below can only come from Cell_UpdateHeight; the 100 in it
    // is the margin of 50 above and below.
    c.neededHeight = 0;
    Cell_UpdateHeight(&c);
    EXPECT_EQ(c.neededHeight, 100 + kEmptyCellTextHeight);
}

TEST_F(TableCellsTest, TheVerticalOffsetIsNeverNegative) {
    makeTable({1000}, {400});
    TableCell& c = cell(0);
    struct Row {
        std::int32_t align, height, needed, want;
    };
    // Alignment 1 takes half of the spare height, (400 - 200) / 2 = 100, and alignment 2 all of
    // it, 200. A cell of 100 that needs 200 would come out at -50 or -100, so the offset stops at
    // 0 and the text starts at the top.
    for (Row r : {Row{0, 400, 200, 0}, Row{1, 400, 200, 100}, Row{2, 400, 200, 200},
                  Row{1, 100, 200, 0}, Row{2, 100, 200, 0}}) {
        c.vAlign = r.align;
        c.height = r.height;
        c.neededHeight = r.needed;
        EXPECT_EQ(Cell_VAlignOffset(&c), r.want) << r.align << " " << r.height;
    }
}

TEST_F(TableCellsTest, TheNearestCellSearchFollowsItsWeightsAndDirection) {
    // Row 0: two cells; row 1: one wide cell.
    makeTable({1000, 1000}, {500, 500});
    // Probe right of the table on row 0, far to the right.
    TableCell* sameRow = Tbl_FindCell(9000, 100, 1, 1000, false, nullptr, 0, 0);
    EXPECT_EQ(sameRow, &cell(1));
    // A cell that lies against the preferred direction loses to any cell
    // in that direction, however near it is.
    TableCell* ahead = Tbl_FindCell(1000, 100, 1, 1000, false, &cell(1), 1, 0);
    EXPECT_EQ(ahead, &cell(3));
    // With that argument true only a cell containing the point will do. (1500, 700) lies in the
    // cell spanning 1000 to 2000 and 500 to 1000; (5000, 700) lies in none, so the result is null.
    EXPECT_EQ(Tbl_FindCell(1500, 700, 1, 1, true, nullptr, 0, 0), &cell(3));
    EXPECT_EQ(Tbl_FindCell(5000, 700, 1, 1, true, nullptr, 0, 0), nullptr);
}

TEST_F(TableCellsTest, TheCostOfATallTableIsComputedWithoutOverflow) {
    // Far below a tall table the squared row distance times the row weight
    // passes 2^31: the cell in the last row must still be the nearest.
    std::vector<std::int32_t> heights(2, 30000);
    makeTable({1000}, heights);
    cell(0).height = 30000;
    cell(1).y = 3'000'000;
    // The last cell ends at 3,030,000 and the probe lies 250,000 below that. The square of this
    // distance alone is 62,500,000,000, far beyond 2^31 before any weight is applied.
    const std::int32_t probe = 3'000'000 + 30000 + 250 * 1000;
    EXPECT_EQ(Tbl_FindCell(0, probe, 1000, 1000, false, nullptr, 0, 0), &cell(1));
}

TEST_F(TableCellsTest, CompactionSortsDropsFreedCellsAndKeepsTheCurrentCell) {
    makeTable({1000, 1000}, {500});
    // The current cell is the one at x = 1000. It is index 1 now and must be index 0 once the cell
    // before it is gone.
    Tbl_SetCurrentIndex(1);
    // Room is reserved before the claim, and cell(0) is looked up afresh afterwards.
    ASSERT_EQ(Tbl_ReserveCells(2, 250), 1);
    TableCell* made = Tbl_ClaimCell(0, 0, 500, 2000, 300, 250, &cell(0));
    ASSERT_NE(made, nullptr);
    // Freeing only marks the cell as unused; the following cells keep their indexes until
    // Tbl_Compact removes it.
    Cell_Free(&cell(0));
    Tbl_Compact();
    EXPECT_EQ(rects(), (Rects{{1000, 0, 1000, 500}, {0, 500, 2000, 300}}));
    EXPECT_EQ(Tbl_CurIndex(), 0);
    EXPECT_EQ(g_tblReserved, 0);
}

// --- Geometry ---------------------------------------------------------------------------

TEST_F(TableCellsTest, ShrinkRefusalsFollowMarginsNeededAndKeptHeights) {
    makeTable({1000}, {600}, 50);
    TableCell& c = cell(0);
    c.neededHeight = 350;
    c.keptHeight = 500;
    // Pass::kTest asks without changing anything, so the calls below still start from 1000 by 600.
    // The narrowest width is the margins plus 71: shrinking by 829 leaves 171 and is allowed,
    // shrinking by 830 leaves 170 and is not.
    EXPECT_EQ(Cell_Grow(0, &c, -(1000 - 100 - 71), Pass::kTest, false), 1);
    EXPECT_EQ(Cell_Grow(0, &c, -(1000 - 100 - 70), Pass::kTest, false), 0);
    // The kept height of 500 is the floor here, although the text needs only 350: 600 - 100 just
    // reaches it.
    EXPECT_EQ(Cell_Grow(1, &c, -100, Pass::kTest, false), 1);
    EXPECT_EQ(Cell_Grow(1, &c, -101, Pass::kTest, false), 0);
    // While rows themselves are being resized the kept height no longer holds, and only the needed
    // 350 limits the change: 600 - 250.
    g_tblResizeRows = true;
    EXPECT_EQ(Cell_Grow(1, &c, -250, Pass::kTest, false), 1);
    EXPECT_EQ(Cell_Grow(1, &c, -251, Pass::kTest, false), 0);
    // A locked box refuses growth as well as shrinking.
    Tbl_Box()->box.lock = 1;
    EXPECT_EQ(Cell_Grow(1, &c, 10, Pass::kTest, false), 0);
}

TEST_F(TableCellsTest, RemovingABandThatHoldsAWholeCellWithRefusalChangesNothing) {
    makeTable({1000, 1000, 1000}, {500});
    const Rects before = rects();
    // The band from 1000 to 2000 is exactly the middle cell. The last argument true refuses to
    // lose a whole cell; with false it is removed, the third cell moves from 2000 to 1000 and its
    // column index drops from 2 to 1.
    EXPECT_EQ(Tbl_RemoveStripChecked(0, 1000, 1000, true), 0);
    EXPECT_EQ(rects(), before);
    EXPECT_EQ(Tbl_RemoveStripChecked(0, 1000, 1000, false), 1);
    Tbl_Compact();
    EXPECT_EQ(rects(), (Rects{{0, 0, 1000, 500}, {1000, 0, 1000, 500}}));
    EXPECT_EQ(cell(1).col, 1);
}

TEST_F(TableCellsTest, RemovingEveryCellIsRefused) {
    makeTable({1000}, {500});
    EXPECT_EQ(Tbl_RemoveStripChecked(0, 0, 1000, false), 0);
    EXPECT_EQ(cell(0).inUse, 1);
}

TEST_F(TableCellsTest, SplittingIntoColumnsKeepsTheRemainderInTheFirstPart) {
    makeTable({1000}, {500});
    ASSERT_EQ(Tbl_SplitSelectedCells(0, 3), 1);
    Tbl_Compact();
    // 1000 / 3 is 333 with 1 left over, which makes the first part 334 and keeps the total at
    // 1000.
    EXPECT_EQ(rects(), (Rects{{0, 0, 334, 500}, {334, 0, 333, 500}, {667, 0, 333, 500}}));
    EXPECT_EQ(cell(2).col, 2);
}

TEST_F(TableCellsTest, ASplitThatWouldMakeAPartTooNarrowChangesNothing) {
    makeTable({1000}, {500}, 100);
    const Rects before = rects();
    // Parts of 1000 / 5 = 200 are narrower than the margins 200 + 71.
    EXPECT_EQ(Tbl_SplitSelectedCells(0, 5), 0);
    Tbl_Compact();
    EXPECT_EQ(rects(), before);
    // Three parts are at least 333 wide, above the minimum of 271, so the same cell can still be
    // split.
    EXPECT_EQ(Tbl_SplitSelectedCells(0, 3), 1);
}

TEST_F(TableCellsTest, ResizingACellMovesItsNeighbourAndTheLastCellCannot) {
    makeTable({1000, 1000}, {500});
    EXPECT_EQ(Cell_Resize(&cell(0), 0, 71, kPassBoth), 1);
    // What one cell gains its neighbour loses, 1071 + 929 = 2000, so the table keeps its width.
    // The last cell has no neighbour to take from.
    EXPECT_EQ(rects(), (Rects{{0, 0, 1071, 500}, {1071, 0, 929, 500}}));
    EXPECT_EQ(Cell_Resize(&cell(1), 0, 71, kPassBoth), 0);
}

TEST_F(TableCellsTest, ErasingTheLineBetweenTwoCellsJoinsTheirTexts) {
    makeTable({1000}, {500, 500});
    setText(cell(0), "top");
    setText(cell(1), "bottom");
    ASSERT_EQ(Cell_JoinAcrossLine(&cell(0), 1), 1);
    Tbl_Compact();
    EXPECT_EQ(rects(), (Rects{{0, 0, 1000, 1000}}));
    EXPECT_EQ(cellText(cell(0)), "top/bottom");
}

TEST_F(TableCellsTest, APenLineAlongAnEdgeOnlySetsThatEdgesBorders) {
    makeTable({1000, 1000}, {500});
    g_tblPenKind = kBorderDouble;
    const Rects before = rects();
    // The line runs from (1000, 0) to (1000, 500), the edge both cells share, so each gets the
    // pen's border on its facing side and no cell is cut.
    Tbl_SetBordersAlongLine(false, 1000, 0, 1000, 500, false);
    EXPECT_EQ(rects(), before);
    EXPECT_EQ(cell(0).borders[kSideRight], kBorderDouble);
    EXPECT_EQ(cell(1).borders[kSideLeft], kBorderDouble);
    EXPECT_EQ(cell(0).borders[kSideLeft], kBorderThin);
}

// --- Layout -----------------------------------------------------------------------------

TEST_F(TableCellsTest, ASecondLineGrowsTheRowAndDeletingItShrinksItBackToTheKeptHeight) {
    makeTable({1000, 1000}, {600}, 50);
    setText(cell(0), "a");
    ASSERT_LE(cell(0).neededHeight, 600);
    // Enough characters for two lines of a 900-unit text width.
    setText(cell(0), std::string(10, 'a'));
    Tbl_FlushLayout();
    const std::int32_t twoLines = cell(0).neededHeight;
    EXPECT_GT(twoLines, 600);
    EXPECT_EQ(cell(0).height, twoLines);
    EXPECT_EQ(cell(1).height, twoLines);
    EXPECT_EQ(Tbl_Box()->geom.innerHeight, twoLines);
    setText(cell(0), "a");
    Tbl_FlushLayout();
    EXPECT_EQ(cell(0).height, 600);
    EXPECT_EQ(cell(1).height, 600);
}

TEST_F(TableCellsTest, ARowKeepsTheHeightOneOfItsCellsStillNeeds) {
    makeTable({1000, 1000}, {400}, 50);
    setText(cell(0), std::string(10, 'a'));
    setText(cell(1), std::string(10, 'b'));
    Tbl_FlushLayout();
    // The height both cells have while each holds two lines. After the first is shortened, the
    // second still needs it, so the row must not shrink.
    const std::int32_t tall = cell(0).height;
    setText(cell(0), "a");
    Tbl_FlushLayout();
    EXPECT_EQ(cell(0).height, tall);
    EXPECT_EQ(cell(1).height, tall);
}

TEST_F(TableCellsTest, FittingGivesEachColumnItsWidestTextPlusTheMargins) {
    makeTable({3000, 3000}, {400}, 50);
    setText(cell(0), "aaaa");  // 500
    setText(cell(1), "bb");    // 250
    // The target of 20000 is far wider than the texts, and the columns still end at text plus
    // margins, 500 + 100 and 250 + 100, without stretching to fill it.
    ASSERT_NE(Tbl_FitWidths({Tbl_Box(), 20000}), nullptr);
    EXPECT_EQ(cell(0).width, 600);
    EXPECT_EQ(cell(1).width, 350);
    EXPECT_EQ(cell(1).x, 600);
}

// A text wrapped in a narrow column is measured at the full width first:
// its column widens to the whole line; an empty column keeps room for its
// margins and the narrowest text.
TEST_F(TableCellsTest, FittingWidensAWrappedTextsColumnAndKeepsAnEmptyOne) {
    makeTable({1000, 1000, 1000}, {400}, 50);
    setText(cell(0), std::string(16, 'a'));  // 2000, wrapped in 900
    setText(cell(2), "bb");                  // 250
    // Makes sure the text really is wrapped beforehand; otherwise the widening would prove
    // nothing.
    ASSERT_GT(cell(0).text->lineCount, 1);
    ASSERT_NE(Tbl_FitWidths({Tbl_Box(), 20000}), nullptr);
    EXPECT_EQ(cell(0).width, 2100);
    EXPECT_EQ(cell(0).text->lineCount, 1);
    EXPECT_EQ(cell(1).width, 100 + kMinCellWidthExtra);
    EXPECT_EQ(cell(2).width, 350);
}

TEST_F(TableCellsTest, FittingANarrowTargetCutsTheWidestColumnsFirst) {
    makeTable({3000, 3000, 3000}, {400}, 50);
    setText(cell(0), std::string(16, 'a'));  // 2000 + 100
    setText(cell(1), std::string(8, 'b'));   // 1000 + 100
    setText(cell(2), std::string(4, 'c'));   // 500 + 100
    // The limit is 3071 - 71 = 3000: 800 too much, cut from the widest
    // column alone (excess / count + 1), as it stays the widest.
    ASSERT_NE(Tbl_FitWidths({Tbl_Box(), 3071}), nullptr);
    // The columns want 2100 + 1100 + 600 = 3800, which is 800 over the limit. One column is the
    // widest, so it gives up 800 / 1 + 1 = 801 and ends at 1299, still above 1100.
    EXPECT_EQ(cell(0).width, 1299);
    EXPECT_EQ(cell(1).width, 1100);
    EXPECT_EQ(cell(2).width, 600);
}

// --- Grid -------------------------------------------------------------------------------

TEST_F(TableCellsTest, AMergedTopRowSpansTwoGridColumns) {
    makeTable({1000, 1000}, {500, 500});
    // Merges the top row by hand: the first cell takes the full width and the second is freed.
    // After compaction cell(1) and cell(2) are the two cells of the lower row.
    cell(0).width = 2000;
    Cell_Free(&cell(1));
    Tbl_Compact();
    TableGrid* grid = Tbl_GridCreate(Tbl_Box());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->colCount, 2);
    EXPECT_EQ(grid->rowCount, 2);
    EXPECT_EQ(grid->at(0, 0).colSpan, 2);
    EXPECT_EQ(grid->at(0, 0).spanFlags, kSpanFirstCol | kSpanOwnerWide);
    // A covered grid position holds no cell of its own and leads to the owner through topLeft.
    EXPECT_EQ(grid->at(1, 0).cell, nullptr);
    EXPECT_EQ(grid->at(1, 0).topLeft, &grid->at(0, 0));
    EXPECT_EQ(grid->at(1, 0).spanFlags, kSpanLaterCol);
    // The column belongs to the lower right cell, which is exactly one column wide, not to the
    // merged cell that also covers it.
    EXPECT_EQ(grid->columns[1].cell, &cell(2));
    Tbl_GridDestroy(grid);
}

TEST_F(TableCellsTest, AColumnCoveredOnlyBySpanningCellsIsOwnedByOne) {
    // Edges at 0, 1000 and 1500: the top right cell spans the last two grid
    // columns, the bottom left cell the first two.
    makeTable({1000, 1000}, {500, 500});
    cell(2).width = 1500;
    cell(3).x = 1500;
    cell(3).width = 500;
    TableGrid* grid = Tbl_GridCreate(Tbl_Box());
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->colCount, 3);
    EXPECT_EQ(grid->columns[0].cell, &cell(0));
    // No cell is exactly as wide as the column from 1000 to 1500. Both cell(1) and cell(2) reach
    // across it; the lower one becomes the owner and is flagged as wider than the column.
    EXPECT_EQ(grid->columns[1].cell, &cell(2));
    EXPECT_EQ(grid->columns[1].spanFlags, kSpanOwnerWide);
    EXPECT_EQ(grid->columns[2].cell, &cell(3));
    Tbl_GridDestroy(grid);
}

TEST_F(TableCellsTest, AWideTableKeepsEveryGridColumnAndRow) {
    makeTable(std::vector<std::int32_t>(150, 300), std::vector<std::int32_t>(3, 300));
    TableGrid* grid = Tbl_GridCreate(Tbl_Box());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->colCount, 150);
    EXPECT_EQ(grid->rowCount, 3);
    // Grid positions are given as column, then row: 2 * 150 + 149 = 449, the last of the 450
    // cells.
    EXPECT_EQ(grid->at(149, 2).cell, &cell(449));
    Tbl_GridDestroy(grid);
}

}  // namespace
