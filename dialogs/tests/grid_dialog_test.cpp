// The drawing-grid set-up driven through its controls as a user would.
#include <gtest/gtest.h>

#include "dialogs/grid_dialog.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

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
        EXPECT_TRUE(d.click(1004));
        EXPECT_FALSE(d.enabled(1013));
        EXPECT_FALSE(d.enabled(1014));
        EXPECT_TRUE(d.type(1008, "0"));
        EXPECT_TRUE(d.setCheck(1015, 0));
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_EQ(DlgGridSetup_Run(&rec), 1);
    EXPECT_EQ(rec.mode, 2);
    EXPECT_EQ(rec.spacingX, 71) << "the least spacing";
    EXPECT_EQ(rec.spacingY, 500);
    EXPECT_EQ(rec.show, 0);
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

}  // namespace
