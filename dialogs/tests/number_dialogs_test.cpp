// The insert-number dialog driven through its control ids.
#include <gtest/gtest.h>

#include "dialogs/number_dialogs.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

class NumberDialogsTest : public DialogTest {
  protected:
    // A fatal failure here keeps the test body from running, so no dialog is opened unless the
    // resource module has loaded.
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
    }
};

TEST_F(NumberDialogsTest, TheKindChosenIsGivenOnlyOnOk) {
    // Kinds count from 0 and the buttons from 1001, so kind 3 is button 1004.
    std::int32_t kind = 3;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.checkState(1004), 1);  // the kind given is checked
        EXPECT_EQ(d.checkState(1001), 0);
        EXPECT_TRUE(d.click(1001));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgInsertNum_Run(&kind), 1);
    EXPECT_EQ(kind, 0);
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.checkState(1001), 1);
        // Button 1006 would give kind 5; the 0 left by the first run shows that Cancel drops the
        // choice.
        EXPECT_TRUE(d.click(1006));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    ASSERT_EQ(DlgInsertNum_Run(&kind), 0);
    EXPECT_EQ(kind, 0);
}

TEST_F(NumberDialogsTest, WithNoKindCheckedOkWaitsForAChoice) {
    // -1 matches no button, so the dialog opens with none of the six checked.
    std::int32_t kind = -1;
    L20_SetDialogHook([](DialogDriver& d) {
        for (int id = 1001; id <= 1006; ++id) EXPECT_EQ(d.checkState(id), 0) << id;
        EXPECT_TRUE(d.click(IDOK));
        // The refused OK leaves the same dialog usable: choosing 1005 then lets the second OK
        // return kind 4.
        EXPECT_TRUE(d.isOpen());
        EXPECT_TRUE(d.click(1005));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgInsertNum_Run(&kind), 1);
    EXPECT_EQ(kind, 4);
}

}  // namespace
