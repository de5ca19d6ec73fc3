// The table dialogs driven through their control ids as a user would.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "dialogs/table_dialogs.h"
#include "platform/charcode/convert.h"
#include "platform/ini_access.h"
#include "platform/ui/dialogs/dialog_messages.h"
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

// The calculation's expression edit: its caret (start == end) or selection.
std::pair<int, int> exprSelection(DialogDriver& d) {
    const auto sel = static_cast<DWORD>(SendMessage(d.item(101), kEditGetSel, 0, 0));
    return {LOWORD(sel), HIWORD(sel)};
}

// The user puts the caret or a selection in the expression and leaves it
// for a list.
void leaveExpressionAt(DialogDriver& d, int start, int end) {
    SendMessage(d.item(101), kEditSetSel, static_cast<WPARAM>(start), end);
    SendMessage(d.dialog(), WM_COMMAND, MAKEWPARAM(101, EN_KILLFOCUS),
                reinterpret_cast<LPARAM>(d.item(101)));
}

// The calculation opens on the formula's expression with the caret after
// its first character; a chosen function goes where the caret was, in
// place of a selection, with its parentheses unless a "(" follows; a
// range word goes to the caret, which steps past a ")" after it.
TEST_F(TableDialogsTest, TheCalculationPutsFunctionsAndRangesAtTheCaret) {
    HString formula = Code_Utf8ToHStr("=SUM(A1:A3)??%.2f,");
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.text(101), "=SUM(A1:A3)");
        EXPECT_EQ(exprSelection(d), std::make_pair(1, 1));
        EXPECT_EQ(d.itemCount(102), 25);
        EXPECT_EQ(d.itemCount(105), 4);
        EXPECT_EQ(d.selection(103), 3);  // two decimals
        EXPECT_EQ(d.checkState(104), 1);

        EXPECT_TRUE(d.type(101, "=A1*2+"));
        leaveExpressionAt(d, 6, 6);
        EXPECT_TRUE(d.select(102, 4));  // MAX at the end
        EXPECT_EQ(d.text(101), "=A1*2+MAX()");
        EXPECT_EQ(exprSelection(d), std::make_pair(10, 10));
        leaveExpressionAt(d, 10, 10);
        EXPECT_TRUE(d.select(105, 2));  // ABOVE between the parentheses
        EXPECT_EQ(d.text(101), "=A1*2+MAX(ABOVE)");
        EXPECT_EQ(exprSelection(d), std::make_pair(16, 16));

        leaveExpressionAt(d, 1, 3);  // "A1" marked
        EXPECT_TRUE(d.select(102, 0));
        EXPECT_EQ(d.text(101), "=SUM()*2+MAX(ABOVE)");
        EXPECT_EQ(exprSelection(d), std::make_pair(5, 5));

        EXPECT_TRUE(d.type(101, "=(B1:B4)"));
        leaveExpressionAt(d, 1, 1);  // before an existing "("
        EXPECT_TRUE(d.select(102, 1));
        EXPECT_EQ(d.text(101), "=AVG(B1:B4)");
        EXPECT_EQ(exprSelection(d), std::make_pair(4, 4));
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_EQ(DlgCalc_Run(&formula), 1);
    EXPECT_EQ(Code_HStrToUtf8(formula), "=AVG(B1:B4)??%.2f,");
}

// OK stores the expression upper-cased with "=" in front (one beginning
// with "=" or "@" keeps its start) and the chosen format; the thousands
// separators are kept for the next opening. Cancel keeps the formula and
// an empty expression empties it.
TEST_F(TableDialogsTest, TheCalculationStoresAnUpperCaseFormulaAndKeepsTheSeparators) {
    struct Case {
        const char* typed;
        int format;
        int thousands;
        const char* stored;
    };
    const Case cases[] = {
        {"sum(a1:a3)", 0, 0, "=SUM(A1:A3)??%g"},
        {"=a1*2", 2, 1, "=A1*2??%.1f,"},
        {"@avg(left)", 5, 0, "@AVG(LEFT)??%.4f"},
    };
    for (const Case& c : cases) {
        HString formula = Code_Utf8ToHStr("=B2??%g");
        const int commaBefore = L20_GetIniInt("JWD Sheet", "Comma", 1, "JWDW.INI");
        L20_SetDialogHook([&c, commaBefore](DialogDriver& d) {
            // The separators last asked for, the formula's format having none.
            EXPECT_EQ(d.checkState(104), commaBefore) << c.typed;
            EXPECT_TRUE(d.type(101, c.typed));
            EXPECT_TRUE(d.select(103, c.format));
            EXPECT_TRUE(d.setCheck(104, c.thousands));
            EXPECT_TRUE(d.click(IDOK));
        });
        EXPECT_EQ(DlgCalc_Run(&formula), 1);
        EXPECT_EQ(Code_HStrToUtf8(formula), c.stored);
        EXPECT_EQ(L20_GetIniInt("JWD Sheet", "Comma", 1, "JWDW.INI"), c.thousands) << c.typed;
    }

    HString formula = Code_Utf8ToHStr("=A1??%g");
    L20_SetDialogHook([](DialogDriver& d) { EXPECT_TRUE(d.click(IDCANCEL)); });
    EXPECT_EQ(DlgCalc_Run(&formula), 2);
    EXPECT_EQ(Code_HStrToUtf8(formula), "=A1??%g");

    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.type(101, ""));
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_EQ(DlgCalc_Run(&formula), 1);
    EXPECT_TRUE(formula.empty());
}

}  // namespace
