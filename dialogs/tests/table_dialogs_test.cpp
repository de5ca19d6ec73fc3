// The table dialogs driven through their control ids as a user would.
#include <gtest/gtest.h>

#include <vector>

#include "dialogs/table_dialogs.h"
#include "platform/charcode/convert.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

class TableDialogsTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        Res_SetLanguage(ResLanguage::English);
    }
};

TEST_F(TableDialogsTest, ATableIsAtMostThirtyFiveByThirtyFive) {
    TableSizeRecord rec{5, 5};
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.spinValue(112), 5);
        EXPECT_TRUE(d.type(112, "40"));
        EXPECT_TRUE(d.type(111, "3"));
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_EQ(DlgTableSize_Run(&rec), 1);
    EXPECT_EQ(rec.rows, 35);
    EXPECT_EQ(rec.cols, 3);
    L20_SetDialogHook([](DialogDriver& d) { EXPECT_TRUE(d.click(IDCANCEL)); });
    EXPECT_EQ(DlgTableSize_Run(&rec), 0);
    EXPECT_EQ(rec.rows, 35);
}

TEST_F(TableDialogsTest, ThePasteDirectionChoosesASideOrLaysTheCellsOver) {
    BlockDirRecord rec{0, 0, 3};
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.itemCount(153), 4);
        EXPECT_EQ(d.selection(153), 3);
        EXPECT_TRUE(d.select(153, 1));
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_EQ(DlgTableBlockDir_Run(&rec), 1);
    EXPECT_EQ(rec.mode, 0);
    EXPECT_EQ(rec.side, 1);
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.click(152));
        EXPECT_FALSE(d.enabled(153));
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_EQ(DlgTableBlockDir_Run(&rec), 1);
    EXPECT_EQ(rec.mode, 1);
    EXPECT_EQ(rec.side, 1);
    L20_SetDialogHook([](DialogDriver& d) { EXPECT_TRUE(d.click(IDCANCEL)); });
    EXPECT_EQ(DlgTableBlockDir_Run(&rec), 2);
}

TEST_F(TableDialogsTest, CellOptionsOfDifferingCellsChangeOnlyWhatWasTouched) {
    CellProps rec;
    rec.shadePercent = 30;
    rec.state[1] = 0;  // the cells differ in their shade
    rec.diagonalUp = 1;
    rec.state[3] = 1;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.checkState(312), 1);
        EXPECT_EQ(d.checkState(311), 2);  // mixed
        EXPECT_EQ(d.itemCount(314), 9);   // the palette and white for differing cells
        EXPECT_TRUE(d.setCheck(313, 1));
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_EQ(DlgCellOpt_Run(&rec, true), 1);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(rec.state[k], k == 4 ? 1 : 0) << k;
    EXPECT_EQ(rec.diagonalDown, 1);
    EXPECT_EQ(rec.shadePercent, 30);
}

// Outline (327) and All (328) set their lines, or clear every box when
// exactly their lines were set; None (329) clears every box. Masks: bits
// 0-3 the outline, bit 4 the inside.
TEST_F(TableDialogsTest, OutlineAndAllSetTheirLinesOrClearThemWhenAlreadySet) {
    struct Case {
        std::int32_t mask;
        std::vector<int> presses;
        std::int32_t expected;
    };
    const Case cases[] = {
        {0x1F, {327}, 0x0F},       // all five: Outline leaves the outline
        {0x0F, {327}, 0},          // the outline already: cleared
        {0x10, {327}, 0x0F},       // the inside only: the outline instead
        {0x03, {327}, 0x0F},       // part of the outline: completed
        {0x0F, {328}, 0x1F},       // the outline: All adds the inside
        {0x1F, {328}, 0},          // all five already: cleared
        {0x10, {328}, 0x1F},       // the inside only: all five
        {0x1F, {327, 327}, 0},     // Outline twice from all five
        {0x00, {328, 327}, 0x0F},  // All, then Outline
        {0x1F, {329}, 0},
    };
    for (const Case& c : cases) {
        LineRangeRecord rec{c.mask, 2};
        L20_SetDialogHook([&c](DialogDriver& d) {
            EXPECT_EQ(d.selection(326), 2);
            for (int id : c.presses) EXPECT_TRUE(d.click(id));
            EXPECT_TRUE(d.select(326, 4));
            EXPECT_TRUE(d.click(IDOK));
        });
        EXPECT_EQ(DlgLineRange_Run(&rec), 1);
        EXPECT_EQ(rec.mask, c.expected) << "from " << c.mask << " after " << c.presses.size();
        EXPECT_EQ(rec.kind, 4);
    }
}

TEST_F(TableDialogsTest, InsertionOpensOnTheSecondPlaceAndRowsAreThePlacesAfterColumns) {
    TableEditRecord rec{1, 2, 0};
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.checkState(411), 1);
        EXPECT_EQ(d.selection(413), 1);
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_EQ(DlgTableRowCol_Run(&rec, 0), 1);
    EXPECT_EQ(rec.first, 1);
    EXPECT_EQ(rec.second, 3);  // a row below
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.click(412));
        EXPECT_TRUE(d.select(413, 0));
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_EQ(DlgTableRowCol_Run(&rec, 0), 1);
    EXPECT_EQ(rec.first, 0);
    EXPECT_EQ(rec.second, 0);  // a column to the left
    EXPECT_EQ(DlgTableRowCol_Run(&rec, 7), 2);
}

TEST_F(TableDialogsTest, SplittingTakesTwoToTenParts) {
    TableEditRecord rec{0, 0, 2};
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.click(411));
        EXPECT_TRUE(d.type(414, "12"));
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_EQ(DlgTableRowCol_Run(&rec, 2), 1);
    EXPECT_EQ(rec.first, 1);
    EXPECT_EQ(rec.third, 10);
}

TEST_F(TableDialogsTest, TextToTableStartsAutomaticAndAnEmptyCheckedTextKeepsItsFlag) {
    ConversionRecord rec;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.checkState(1001), 1);
        EXPECT_TRUE(d.click(kDlgExpandButtonId));
        EXPECT_FALSE(d.enabled(10003));
        EXPECT_TRUE(d.click(10002));
        EXPECT_TRUE(d.enabled(10003));
        EXPECT_TRUE(d.click(10006));
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_EQ(DlgTextToTable_Run(&rec), 1);
    EXPECT_EQ(rec.separators, kSepFirstText);
    EXPECT_EQ(rec.firstText[0], 0);
    EXPECT_EQ(rec.options & kConvAutomatic, 0);
}

TEST_F(TableDialogsTest, TableToTextStoresTheSeparatorCharacter) {
    ConversionRecord rec;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.checkState(1002), 1);
        EXPECT_FALSE(d.enabled(1006));
        EXPECT_TRUE(d.click(1003));
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_EQ(DlgTableToText_Run(&rec), 1);
    EXPECT_EQ(rec.separators, kSepComma);
    EXPECT_EQ(rec.firstText[0], 44);
}

// The calculation opens on the formula's expression and format; a function
// double-clicked in the list goes to the end of the expression; the format
// and the separators make the format written back; an empty expression
// empties the formula and Cancel keeps it.
TEST_F(TableDialogsTest, TheCalculationEditsTheExpressionAndTheResultFormat) {
    HString formula = Code_Utf8ToHStr("=SUM(A1:A3)??%.2f,");
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.text(101), "=SUM(A1:A3)");
        EXPECT_EQ(d.itemCount(102), 25);
        EXPECT_EQ(d.itemText(103, d.selection(103)), "%.2f");
        EXPECT_EQ(d.checkState(104), 1);
        EXPECT_TRUE(d.type(101, "=A1*2+"));
        EXPECT_TRUE(d.doubleClick(102, 4));  // MAX
        EXPECT_EQ(d.text(101), "=A1*2+MAX()");
        EXPECT_TRUE(d.select(103, 0));
        EXPECT_TRUE(d.setCheck(104, 0));
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_EQ(DlgCalc_Run(&formula), 1);
    EXPECT_EQ(Code_HStrToUtf8(formula), "=A1*2+MAX()??%g");

    L20_SetDialogHook([](DialogDriver& d) { EXPECT_TRUE(d.click(IDCANCEL)); });
    EXPECT_EQ(DlgCalc_Run(&formula), 2);
    EXPECT_EQ(Code_HStrToUtf8(formula), "=A1*2+MAX()??%g");

    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.type(101, ""));
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_EQ(DlgCalc_Run(&formula), 1);
    EXPECT_TRUE(formula.empty());
}

}  // namespace
