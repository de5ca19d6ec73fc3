// The worksheet import's dialog: the spins open on the sheet's whole size,
// bounded by it, and OK writes what they show and the code chosen.
#include <gtest/gtest.h>

#include "dialogs/worksheet_dialog.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

constexpr int kColumnSpin = 103;
constexpr int kRowSpin = 105;
constexpr int kJohabRadio = 106;
constexpr int kKsRadio = 107;

class WorksheetDialogTest : public DialogTest {};

TEST_F(WorksheetDialogTest, TheSpinsShowTheWholeSheetAndOkTakesTheirValues) {
    WorksheetRange range;
    range.fileName = "sales.wk1";
    range.sheetColumns = 30;
    range.sheetRows = 12;
    range.columns = 4;  // proposed; the spins show the sheet instead
    range.rows = 3;
    range.codeSet = 1;
    L20_SetDialogHook([](DialogDriver& d) {
        ASSERT_EQ(d.templateId(), 515);
        EXPECT_EQ(d.text(101), "sales.wk1");
        EXPECT_EQ(d.spinValue(kColumnSpin), 30);
        EXPECT_EQ(d.spinValue(kRowSpin), 12);
        EXPECT_EQ(d.checkState(kKsRadio), 1);
        // The spins stay inside the sheet.
        EXPECT_TRUE(d.stepSpin(kRowSpin, 5));
        EXPECT_EQ(d.spinValue(kRowSpin), 12);
        EXPECT_TRUE(d.setSpin(kColumnSpin, 7));
        EXPECT_TRUE(d.click(kJohabRadio));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgWorksheetOpen_Run(&range), 1);
    EXPECT_EQ(range.columns, 7);
    EXPECT_EQ(range.rows, 12);
    EXPECT_EQ(range.codeSet, 0);

    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.setSpin(kColumnSpin, 2));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgWorksheetOpen_Run(&range), 0);
    EXPECT_EQ(range.columns, 7);  // Cancel leaves the range as it was
}

}  // namespace
