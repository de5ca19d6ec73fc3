// The conversion choices driven through their controls: which radio a
// record opens on, what OK and Cancel leave in it, and the line-drawing
// patterns' list around the user's own character.
#include <gtest/gtest.h>

#include <cstdint>

#include "dialogs/conversion_dialogs.h"
#include "platform/charcode/convert.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

// Runs conversion dialogs on small records and compares each record before and after. A hook is
// set first, then the Run call opens the dialog and hands the hook a driver. The hook ends the
// dialog with OK or Cancel, and the checks after Run see what was written back. A record carries
// over from one run to the next inside a test, so the order of the runs matters.
class ConversionDialogsTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
    }
    void TearDown() override {
        L20_SetDialogHook({});
        DialogTest::TearDown();
    }
};

TEST_F(ConversionDialogsTest, CaseAndKanaOpenOnTheRecordsRadioAndTakeTheOneChosenOnOk) {
    // The radios count up from 1001 for kind 0, so kind 4 opens on 1005 and the click on 1006
    // gives 5.
    std::int32_t kind = 4;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.checkState(1005), 1);
        EXPECT_EQ(d.checkState(1001), 0);
        EXPECT_TRUE(d.click(1006));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgConvertCase_Run(&kind), 1);
    EXPECT_EQ(kind, 5);

    L20_SetDialogHook([](DialogDriver& d) {
        // 1001 would mean kind 0, so a record still holding 5 shows that the click was dropped
        // with the dialog.
        EXPECT_TRUE(d.click(1001));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgConvertCase_Run(&kind), 0);
    EXPECT_EQ(kind, 5) << "Cancel leaves the record";

    std::int32_t direction = 0;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.checkState(1001), 1);
        EXPECT_TRUE(d.click(1002));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgKanaConv_Run(&direction), 1);
    EXPECT_EQ(direction, 1);
}

TEST_F(ConversionDialogsTest, WidthTakesTheDirectionAtOnceAndTheClassesOnlyOnOk) {
    WidthConvRecord r{0, 1};
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.checkState(1001), 1);
        EXPECT_TRUE(d.click(1002));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgWidthConv_Run(&r), 2) << "Cancel answers 2, so the action does nothing";
    // The click on 1002 took the direction from 0 to 1 and Cancel did not undo it, so the next run
    // opens on 1002.
    EXPECT_EQ(r.direction, 1);
    EXPECT_EQ(r.classes, 1);

    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.checkState(1002), 1);
        ASSERT_TRUE(d.click(10000));  // the classes are in the lower part
        EXPECT_EQ(d.checkState(10002), 1);
        // Box 10002 is class bit 1, cleared here; 10003 and 10004 together bring bits 2 and 4, so
        // classes ends as 6.
        EXPECT_TRUE(d.setCheck(10002, 0));
        EXPECT_TRUE(d.setCheck(10003, 1));
        EXPECT_TRUE(d.setCheck(10004, 1));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgWidthConv_Run(&r), 1);
    EXPECT_EQ(r.classes, 2 | 4);
}

TEST_F(ConversionDialogsTest, LineStyleEntriesSkipTheOwnCharacterKind) {
    LineDrawStyleRecord r{9, 0};
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.itemCount(1006), 14);
        // Kind 9 sits in row 8 and row 13 gives kind 14, because one lower kind is left out of the
        // list; kinds 0 to 14 without it make the 14 rows.
        EXPECT_EQ(d.selection(1006), 8);
        EXPECT_FALSE(d.enabled(1007));
        EXPECT_TRUE(d.select(1006, 13));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgLineDrawStyle_Run(&r), 1);
    EXPECT_EQ(r.kind, 14);

    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.setCheck(1005, 1));
        EXPECT_FALSE(d.enabled(1006));
        EXPECT_TRUE(d.enabled(1007));
        EXPECT_TRUE(d.type(1007, "※"));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgLineDrawStyle_Run(&r), 1);
    EXPECT_EQ(r.kind, kLineDrawOwnCharacter);
    EXPECT_EQ(r.character, Code_Utf8ToHStr("※")[0]);

    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.checkState(1005), 1);
        EXPECT_EQ(d.text(1007), "※");
        EXPECT_TRUE(d.setCheck(1005, 0));
        EXPECT_EQ(d.selection(1006), 0) << "the list offers its first pattern again";
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgLineDrawStyle_Run(&r), 1);
    // Row 0 is kind 0: below the kind left out, row and kind agree.
    EXPECT_EQ(r.kind, 0);
}

}  // namespace
