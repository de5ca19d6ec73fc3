// The paragraph border dialog and the small option dialogs driven through
// their control ids: undecided settings that stay so, the sides a line
// brings, and what each small dialog writes back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "dialogs/border_dialog.h"
#include "dialogs/option_dialogs.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

// Each test fills a record, gives drive the template number and the user's actions, and then calls
// the dialog's Run function on that record. OK answers 1 and writes the controls back, while
// Cancel answers 0. The actions have to be installed before each Run, because they happen inside
// it. Several tests pass the same record twice, so the second dialog opens on what the first one
// wrote.
constexpr int kLineList = 1003;
constexpr int kBorderShadeSpin = 1005;
constexpr int kJoinBox = 1006;
constexpr int kLeftBox = 1009;
constexpr int kSideBoxes[] = {1009, 1010, 1011, 1012};

class BorderOptionDialogsTest : public DialogTest {
  protected:
    // The hook keeps its own copies of the number and the function, so a temporary lambda may be
    // passed. If another template opens, the assertion leaves the hook before the user's actions
    // start.
    static void drive(int templateId, const std::function<void(DialogDriver&)>& person) {
        L20_SetDialogHook([templateId, person](DialogDriver& d) {
            ASSERT_EQ(d.templateId(), templateId);
            person(d);
        });
    }
};

TEST_F(BorderOptionDialogsTest, ALineOnNoSideBringsAllFourAndNoneTakesThemAway) {
    ParaShapeDlgData rec;  // no border, everything given
    // A flag of 0 would make its setting show as undecided, so all are raised to test plain
    // values.
    std::fill(std::begin(rec.given), std::end(rec.given), std::uint8_t{1});
    rec.values[0] = 1234;
    drive(554, [](DialogDriver& d) {
        for (int id : kSideBoxes) EXPECT_FALSE(d.enabled(id)) << "line type 0";
        EXPECT_TRUE(d.select(kLineList, 2));
        for (int id : kSideBoxes) {
            EXPECT_TRUE(d.enabled(id));
            EXPECT_EQ(d.checkState(id), 1) << id;
        }
        // Choosing a line checked all four sides, 0x10 to 0x80; unticking the left one takes out
        // 0x10 and leaves 0x20, 0x40 and 0x80.
        EXPECT_TRUE(d.click(kLeftBox));
        EXPECT_TRUE(d.setSpin(kBorderShadeSpin, 30));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgBorder_Run(nullptr, &rec), 1);
    EXPECT_EQ(rec.borderLine, 2);
    EXPECT_EQ(rec.borderBits, 0x20 | 0x40 | 0x80);
    EXPECT_EQ(rec.shadePercent, 30);
    EXPECT_EQ(rec.values[0], 1234) << "the rest passes through";

    drive(554, [](DialogDriver& d) {
        EXPECT_TRUE(d.select(kLineList, 0));
        for (int id : kSideBoxes) EXPECT_FALSE(d.enabled(id));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgBorder_Run(nullptr, &rec), 0);
    EXPECT_EQ(rec.borderLine, 2) << "Cancel leaves the record";
}

TEST_F(BorderOptionDialogsTest, UndecidedSettingsStayUndecidedUnlessTouched) {
    ParaShapeDlgData rec;
    // Real values stand behind the cleared flags, so the blank controls below show that the flags
    // decide what is displayed.
    rec.borderLine = 1;
    rec.borderBits = 0x10;
    rec.shadePercent = 20;
    for (int g = kPgShadePercent; g < kParaDlgGiven; ++g) rec.given[g] = 0;
    drive(554, [](DialogDriver& d) {
        // Undecided looks different by control: a blank spin, no selected line, and check state 2.
        EXPECT_EQ(d.text(kBorderShadeSpin), "");
        EXPECT_EQ(d.selection(kLineList), -1);
        EXPECT_EQ(d.checkState(kJoinBox), 2);
        for (int id : kSideBoxes) EXPECT_EQ(d.checkState(id), 2) << id;
        EXPECT_TRUE(d.setCheck(kJoinBox, 1));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgBorder_Run(nullptr, &rec), 1);
    EXPECT_EQ(rec.given[kPgShadePercent], 0);
    EXPECT_EQ(rec.given[kPgBorderLine], 0);
    EXPECT_EQ(rec.borderLine, 1);
    for (int g : {kPgBorderLeft, kPgBorderRight, kPgBorderTop, kPgBorderBottom, kPgBorderIndent})
        EXPECT_EQ(rec.given[g], 0) << g;
    EXPECT_EQ(rec.given[kPgBorderJoin], 1);
    // Touching the join box sets bit 0x01 and raises its own flag, while the flags of the sides
    // stay 0.
    EXPECT_EQ(rec.borderBits & 0x01, 0x01);
}

TEST_F(BorderOptionDialogsTest, TheShadeOfTheSampleRunsFromWhiteToBlack) {
    EXPECT_EQ(DlgBorder_GreyLevel(0), 255);
    EXPECT_EQ(DlgBorder_GreyLevel(100), 0);
    // Half of 255 is 127.5, which is expected to round up; a percentage above 100, as in the next
    // check, counts as 100.
    EXPECT_EQ(DlgBorder_GreyLevel(50), 128);
    EXPECT_EQ(DlgBorder_GreyLevel(250), 0);
}

TEST_F(BorderOptionDialogsTest, HanjaReadingBitsAndFormatCopyKinds) {
    std::int32_t bits = 0x0F;
    drive(560, [](DialogDriver& d) {
        // The four boxes stand for bits 1, 2, 4 and 8 in the order of their ids, so boxes 1002 and
        // 1004 later give 2 + 8 = 10.
        for (int id = 1001; id <= 1004; ++id) EXPECT_TRUE(d.setCheck(id, 0));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgHanjaConv_Run(&bits), 1);
    EXPECT_EQ(bits, 0);
    drive(560, [](DialogDriver& d) {
        EXPECT_TRUE(d.setCheck(1002, 1));
        EXPECT_TRUE(d.setCheck(1004, 1));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgHanjaConv_Run(&bits), 1);
    EXPECT_EQ(bits, 2 | 8);

    std::int32_t kind = 7;  // out of range: the first kind shows
    drive(571, [](DialogDriver& d) {
        EXPECT_EQ(d.checkState(1001), 1);
        EXPECT_TRUE(d.click(1003));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgFormatCopy_Run(&kind), 1);
    EXPECT_EQ(kind, 2);
    drive(571, [](DialogDriver& d) { EXPECT_TRUE(d.click(IDCANCEL)); });
    EXPECT_EQ(DlgFormatCopy_Run(&kind), 0);
}

TEST_F(BorderOptionDialogsTest, DbaseFieldsNoneChosenReadsThemAll) {
    DbfBrowseRecord rec;
    rec.fileName = "people.dbf";
    for (const char* name : {"NAME", "CITY", "PHONE"}) {
        DbfField f;
        std::strncpy(f.name, name, sizeof f.name - 1);
        rec.fields.push_back(f);
    }
    drive(514, [](DialogDriver& d) {
        EXPECT_EQ(d.text(1001), "people.dbf");
        EXPECT_EQ(d.itemCount(1002), 3);
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgDbfBrowse_Run(&rec), 1);
    for (const DbfField& f : rec.fields) EXPECT_EQ(f.selected, 1) << f.name;

    drive(514, [](DialogDriver& d) {
        // The first run marked all three fields, so this button now clears them instead, and OK is
        // disabled until a field is chosen again.
        EXPECT_TRUE(d.click(1005)) << "all chosen: none";
        EXPECT_FALSE(d.enabled(IDOK)) << "OK needs a field";
        EXPECT_TRUE(d.selectMany(1002, {0, 2}));
        EXPECT_TRUE(d.enabled(IDOK));
        EXPECT_TRUE(d.click(1004));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgDbfBrowse_Run(&rec), 1);
    EXPECT_EQ(rec.fields[0].selected, 1);
    EXPECT_EQ(rec.fields[1].selected, 0);
    EXPECT_EQ(rec.fields[2].selected, 1);
    EXPECT_EQ(rec.option, 1);
}

TEST_F(BorderOptionDialogsTest, DrawingOptionsTakeAnAnchorOutsideTheRangeAsThree) {
    DrawOptRecord rec;
    // Anchors run from 1 to 3 and list rows from 0, so a valid anchor shows at anchor - 1. The 0
    // here is read as 3, shows at row 2, and is written back as 3 although the list is not
    // touched.
    rec.drawingAnchor = 0;
    rec.frameAnchor = 1;
    rec.dragToCreateFrame = 0;
    drive(574, [](DialogDriver& d) {
        EXPECT_EQ(d.selection(1007), 2) << "anchor 0 shows as 3";
        // List 1004 follows check box 1002: it is enabled only while dragging creates a frame.
        EXPECT_FALSE(d.enabled(1004));
        EXPECT_TRUE(d.click(1002));
        EXPECT_TRUE(d.enabled(1004));
        EXPECT_TRUE(d.select(1004, 1));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgDrawOpt_Run(&rec), 1);
    EXPECT_EQ(rec.drawingAnchor, 3);
    EXPECT_EQ(rec.frameAnchor, 2);
    EXPECT_EQ(rec.dragToCreateFrame, 1);
}

TEST_F(BorderOptionDialogsTest, RulerSetUpListsFiveUnitsAndCancelKeepsTheRecord) {
    RulerRecord rec{9, 0};  // a unit out of range shows as the first
    drive(556, [](DialogDriver& d) {
        EXPECT_EQ(d.itemCount(1001), 5);
        EXPECT_EQ(d.selection(1001), 0);
        EXPECT_TRUE(d.select(1001, 3));
        EXPECT_TRUE(d.setCheck(1002, 1));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgRuler_Run(&rec), 0);
    // The first unit was shown in place of 9 for display alone; after Cancel the record still
    // holds 9.
    EXPECT_EQ(rec.unit, 9);
    EXPECT_EQ(rec.lineColumn, 0);

    rec = {2, 1};
    drive(556, [](DialogDriver& d) {
        EXPECT_EQ(d.selection(1001), 2);
        EXPECT_EQ(d.checkState(1002), 1);
        EXPECT_TRUE(d.select(1001, 4));
        EXPECT_TRUE(d.setCheck(1002, 0));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgRuler_Run(&rec), 1);
    EXPECT_EQ(rec.unit, 4);
    EXPECT_EQ(rec.lineColumn, 0);
}

}  // namespace
