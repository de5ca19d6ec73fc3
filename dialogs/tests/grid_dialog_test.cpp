// The drawing-grid set-up and the align-and-distribute dialog driven
// through their controls as a user would.
#include <gtest/gtest.h>

#include "dialogs/arrange_dialog.h"
#include "dialogs/grid_dialog.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

// Runs the grid and arrange dialogs with a hook in the user's place, then compares the record and
// the result after each run. The fixture loads the resource module and selects English before each
// test. The same record goes into a second run, so what the first run stored is what the second
// one starts from. Both dialogs answer 1 for OK and 0 for Cancel, but Cancel leaves the grid
// record as it was and zeroes the arrange record.
class GridDialogTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        Res_SetLanguage(ResLanguage::English);
    }
};

TEST_F(GridDialogTest, TheNearDistancesBelongToTheNearModeAndSpacingsStayAtLeast71) {
    GridRecord rec;
    rec.mode = 1;
    rec.spacingX = 709;
    rec.spacingY = 500;
    rec.show = 1;
    rec.nearX = 150;
    rec.nearY = 100;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.checkState(1003), 1);
        EXPECT_TRUE(d.enabled(1013));
        EXPECT_EQ(d.spinValue(1008), 709);
        EXPECT_EQ(d.checkState(1015), 1);
        // Radio 1003 is mode 1, near, and 1004 is mode 2; leaving the near mode turns off both
        // distance fields.
        EXPECT_TRUE(d.click(1004));
        EXPECT_FALSE(d.enabled(1013));
        EXPECT_FALSE(d.enabled(1014));
        // Typing 0 is accepted here, but the record receives 71; the untouched vertical spacing
        // stays 500.
        EXPECT_TRUE(d.type(1008, "0"));
        EXPECT_TRUE(d.setCheck(1015, 0));
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_EQ(DlgGridSetup_Run(&rec), 1);
    EXPECT_EQ(rec.mode, 2);
    EXPECT_EQ(rec.spacingX, 71) << "the least spacing";
    EXPECT_EQ(rec.spacingY, 500);
    EXPECT_EQ(rec.show, 0);
    // The distance outlives the mode that uses it: its field was disabled at OK, yet 150 is kept.
    EXPECT_EQ(rec.nearX, 150);

    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_FALSE(d.enabled(1013));
        EXPECT_TRUE(d.click(1003));
        EXPECT_TRUE(d.enabled(1013));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgGridSetup_Run(&rec), 0);
    EXPECT_EQ(rec.mode, 2) << "Cancel changes nothing";
}

// ---- Align and distribute ----------------------------------------------------------------

constexpr int kArrangeTemplate = 689;

TEST_F(GridDialogTest, ArrangeButtonsSetTheRecordAsClickedAndSpacingNeedsThreeObjects) {
    ArrangeRecord rec{32, 4, 0xC0};  // cleared when the dialog opens
    L20_SetDialogHook([](DialogDriver& d) {
        ASSERT_EQ(d.templateId(), kArrangeTemplate);
        EXPECT_EQ(d.checkState(1006), 1) << "no vertical alignment to begin with";
        EXPECT_EQ(d.checkState(1010), 1) << "no horizontal alignment to begin with";
        // The count passed to DlgDrawArray_Run decides this: with 2 the spacing controls are off,
        // with 3 they are on.
        for (int id : {1002, 1011, 1012}) EXPECT_FALSE(d.enabled(id)) << id << ": two objects";
        EXPECT_TRUE(d.click(1004));
        EXPECT_TRUE(d.click(1009));
        EXPECT_EQ(d.tooltip(1006), d.tooltip(1010)) << "both no-alignment buttons say the same";
        EXPECT_FALSE(d.tooltip(1003).empty());
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgDrawArray_Run(&rec, 2), 1);
    // Button 1004 stands for 16 and 1009 for 4, replacing what the record held before the dialog
    // opened.
    EXPECT_EQ(rec.vertical, 16);
    EXPECT_EQ(rec.horizontal, 4);
    EXPECT_EQ(rec.spacing, 0);
}

TEST_F(GridDialogTest, ArrangeSpacingBoxesKeepTheirOwnBitsAndCancelClearsAll) {
    ArrangeRecord rec;
    L20_SetDialogHook([](DialogDriver& d) {
        for (int id : {1002, 1011, 1012}) EXPECT_TRUE(d.enabled(id)) << id << ": three objects";
        EXPECT_TRUE(d.setCheck(1011, 1));
        EXPECT_TRUE(d.setCheck(1012, 1));
        // Both bits were set by now; clearing 1011 leaves 0x40, the bit of 1012.
        EXPECT_TRUE(d.setCheck(1011, 0));
        EXPECT_TRUE(d.click(1003));
        EXPECT_TRUE(d.click(1006));  // and back to none
        EXPECT_TRUE(d.click(1007));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgDrawArray_Run(&rec, 3), 1);
    EXPECT_EQ(rec.spacing, 0x40) << "unchecking one box leaves the other's bit";
    EXPECT_EQ(rec.vertical, 0);
    EXPECT_EQ(rec.horizontal, 1);

    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.click(1005));
        EXPECT_TRUE(d.setCheck(1012, 1));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    // The record came in with horizontal 1 and spacing 0x40, so the zeros below show that Cancel
    // cleared it.
    EXPECT_EQ(DlgDrawArray_Run(&rec, 4), 0);
    EXPECT_EQ(rec.vertical, 0);
    EXPECT_EQ(rec.horizontal, 0);
    EXPECT_EQ(rec.spacing, 0);
}

}  // namespace
