// The outline numbering style dialogs driven through their control ids:
// the format list and the first number, the level dialog with its rows,
// styles and characters, what OK stores and what Cancel leaves.
#include <gtest/gtest.h>

#include <algorithm>

#include "dialogs/dialog_conventions.h"
#include "dialogs/outline_dialogs.h"
#include "model/marks/config_texts.h"
#include "platform/charcode/convert.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

// Ids repeat between templates: 1001 is the format list in the outline dialog but the level list
// in the level dialog, template 601. A hook that serves both has to look at templateId() before it
// uses one.
constexpr int kFormatList = 1001, kFirstSpin = 1002, kLevelButton = 10001;
constexpr int kLevelList = 1001, kStyleList = 1002, kPrefix = 1003, kSuffix = 1004;

// Builds a record unlike the one OK stores: number role, level 2, counters of 3. An outcome of
// style role, level 0 and fresh counters therefore shows that the dialog wrote those fields. The
// 28 at both ends must survive a run unchanged.
OutlineRecord recordOf(int format) {
    OutlineRecord r{};
    r.front() = r.back() = 28;
    r[kOutlineRole] = kOutlineRoleNumber;
    Num_SetFormat(r.data(), format);
    Num_SetLevel(r.data(), 2);
    // With no style at any level, a style found after a run can only have come from the level
    // dialog or from the test itself.
    std::fill_n(r.begin() + kOutlineStyles, kOutlineLevels, kOutlineStyleNone);
    for (int i = 0; i < kOutlineLevels; ++i) r[static_cast<std::size_t>(kOutlineCounters + i)] = 3;
    return r;
}

std::string utf8(HStringView text) {
    return Code_HStrToUtf8(text);
}

class OutlineDialogsTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        Res_SetLanguage(ResLanguage::English);
        Dlg_SetExtendState("Outline", 1);
    }
};

// List items count from 0 and these formats from 1: format 2 opens on item 1, and choosing item 2
// stores format 3.
TEST_F(OutlineDialogsTest, AFormatIsChosenAndTheFirstNumberCountsFromIt) {
    OutlineRecord rec = recordOf(2);
    // The hook must be in place before DlgOutline_Run, because it is what answers the dialog. Its
    // click on OK or Cancel decides whether the run returns 1 or 0.
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.itemCount(kFormatList), kOutlineFormatItems);
        EXPECT_EQ(d.itemText(kFormatList, 0), "1. 1.1. 1.1.1.");
        EXPECT_EQ(d.itemText(kFormatList, 9), "User defined");
        EXPECT_EQ(d.selection(kFormatList), 1);
        EXPECT_EQ(d.spinValue(kFirstSpin), 1);
        EXPECT_TRUE(d.enabled(kFirstSpin));
        // A bullet set has no first number.
        EXPECT_TRUE(d.select(kFormatList, 5));
        EXPECT_FALSE(d.enabled(kFirstSpin));
        EXPECT_TRUE(d.select(kFormatList, 2));
        EXPECT_TRUE(d.enabled(kFirstSpin));
        EXPECT_TRUE(d.setSpin(kFirstSpin, 5));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgOutline_Run(&rec), 1);
    EXPECT_EQ(Num_Format(rec.data()), 3);
    // A style definition at the first level, which counts on from 4.
    EXPECT_EQ(rec[kOutlineRole], kOutlineRoleStyle);
    EXPECT_EQ(Num_Level(rec.data()), 0);
    // The counter holds the number before the first one shown, so a first number of 5 is stored as
    // 5 - 1 = 4.
    EXPECT_EQ(rec[kOutlineCounters], 4);
    for (int i = 1; i < kOutlineLevels; ++i)
        EXPECT_EQ(rec[static_cast<std::size_t>(kOutlineCounters + i)], 0) << i;
    EXPECT_EQ(rec.front(), 28);
    EXPECT_EQ(rec.back(), 28);

    // Cancel leaves the record as it was.
    const OutlineRecord before = rec;
    // Another format is picked before Cancel, so that there is a change to throw away. Opening on
    // item 2 also shows that the stored format 3 is read back.
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.selection(kFormatList), 2);
        EXPECT_TRUE(d.select(kFormatList, 0));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    ASSERT_EQ(DlgOutline_Run(&rec), 0);
    EXPECT_EQ(rec, before);
}

TEST_F(OutlineDialogsTest, AFormatOfNoSetOpensOnTheUserDefinedItem) {
    // 128 and 133 lie just outside the bullet sets 129 to 132, so these values also test the edges
    // of that range.
    for (int format : {0, 7, 128, 133, 200}) {
        SCOPED_TRACE(format);
        OutlineRecord rec = recordOf(format);
        L20_SetDialogHook([](DialogDriver& d) {
            EXPECT_EQ(d.selection(kFormatList), kOutlineFormatItems - 1);
            EXPECT_TRUE(d.click(IDCANCEL));
        });
        EXPECT_EQ(DlgOutline_Run(&rec), 0);
    }
}

TEST_F(OutlineDialogsTest, TheLevelDialogGivesALevelItsStyleAndCharacters) {
    OutlineRecord rec = recordOf(1);
    // One hook answers both dialogs. Clicking the level button opens template 601 and enters the
    // hook again, and the click returns once that inner dialog is closed. The checks after the
    // click therefore see its result.
    L20_SetDialogHook([](DialogDriver& d) {
        if (d.templateId() == 601) {
            ASSERT_EQ(d.itemCount(kLevelList), kOutlineLevels);
            EXPECT_EQ(d.itemCount(kStyleList), kOutlineStyleItems);
            EXPECT_EQ(d.itemText(kStyleList, 0), "1 2 3 4");
            EXPECT_EQ(d.itemText(kStyleList, 1), "I II III IV");
            EXPECT_EQ(d.itemText(kStyleList, 4), "a b c d");
            EXPECT_EQ(d.itemText(kStyleList, 12), "1 1.1 1.1.1");
            EXPECT_EQ(d.itemText(kStyleList, 14), "None");
            // Every level starts with no number.
            EXPECT_EQ(d.itemText(kLevelList, 1), "Outline 2\t   ");
            EXPECT_EQ(d.selection(kStyleList), 14);
            EXPECT_TRUE(d.select(kLevelList, 1));
            EXPECT_TRUE(d.select(kStyleList, 4));
            EXPECT_TRUE(d.type(kPrefix, "("));
            EXPECT_TRUE(d.type(kSuffix, ")"));
            // A row is the level's name, a tab, three spaces for each level below the first, then
            // the number with its characters. Level index 1 gives three spaces and "(a)"; index 0
            // gives none, and index 2 would give six.
            EXPECT_EQ(d.itemText(kLevelList, 1), "Outline 2\t   (a)");
            EXPECT_EQ(d.selection(kLevelList), 1);
            EXPECT_TRUE(d.select(kLevelList, 0));
            EXPECT_TRUE(d.select(kStyleList, 1));
            EXPECT_EQ(d.itemText(kLevelList, 0), "Outline 1\tI");
            // Going back shows the level as it was left.
            EXPECT_TRUE(d.select(kLevelList, 1));
            EXPECT_EQ(d.selection(kStyleList), 4);
            EXPECT_EQ(d.text(kPrefix), "(");
            EXPECT_TRUE(d.click(IDOK));
            return;
        }
        EXPECT_TRUE(d.click(kLevelButton));
        EXPECT_EQ(d.selection(kFormatList), kOutlineFormatItems - 1);
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgOutline_Run(&rec), 1);
    EXPECT_EQ(Num_Format(rec.data()), kOutlineFormatUser);
    // For the numbered styles used here the stored value equals the list item: item 1 is stored as
    // 1 and item 4 as 4. The untouched third level keeps kOutlineStyleNone.
    EXPECT_EQ(rec[kOutlineStyles], 1);
    EXPECT_EQ(rec[kOutlineStyles + 1], 4);
    EXPECT_EQ(rec[kOutlineStyles + 2], kOutlineStyleNone);
    // Characters are stored in pairs, the prefix at 2 * level and the suffix right after it. Level
    // index 1 therefore uses slots 2 and 3.
    EXPECT_EQ(rec[kOutlineDecos + 2], u'(');
    EXPECT_EQ(rec[kOutlineDecos + 3], u')');
    // Kept as the user's style.
    HChar styles[kOutlineLevels] = {};
    HChar decos[2 * kOutlineLevels] = {};
    // The return value is the count of values read, so a short or missing entry fails here before
    // single values are compared.
    EXPECT_EQ(Util_IniReadHArray("User Outline Style", "Char", {}, styles, kDlgConfigFile),
              kOutlineLevels);
    EXPECT_EQ(Util_IniReadHArray("User Outline Style", "Deco", {}, decos, kDlgConfigFile),
              2 * kOutlineLevels);
    EXPECT_EQ(styles[1], 4);
    EXPECT_EQ(decos[2], u'(');
    EXPECT_EQ(decos[3], u')');
    // The second level's number as the text will show it.
    OutlineRecord number = rec;
    // The style definition is turned into a number at level index 1 with counter 2. Style 4 counts
    // a, b, c, so the second value is "b", and the pair from slots 2 and 3 makes it "(b)".
    number[kOutlineRole] = kOutlineRoleNumber;
    Num_SetLevel(number.data(), 1);
    number[kOutlineCounters + 1] = 2;
    EXPECT_EQ(utf8(Num_OutlineText(number.data())), "(b)");
}

TEST_F(OutlineDialogsTest, ACharacterBelowTheFirstLevelNeedsItsOwnFormat) {
    OutlineRecord rec = recordOf(0);
    // Captured by reference, because the hook is entered anew for each dialog: the level dialog's
    // pass flips the flag between two picks, and the picker's pass reads it.
    bool cancelPick = true;
    L20_SetDialogHook([&cancelPick](DialogDriver& d) {
        if (d.templateId() == 40101) {
            // The character picker.
            if (cancelPick) {
                EXPECT_TRUE(d.click(IDCANCEL));
                return;
            }
            EXPECT_TRUE(d.type(100, "※"));
            EXPECT_TRUE(d.click(IDOK));
            return;
        }
        if (d.templateId() == 601) {
            EXPECT_TRUE(d.select(kLevelList, 2));
            // A cancelled pick shows the level as it was.
            EXPECT_TRUE(d.select(kStyleList, kOutlineItemChar));
            EXPECT_EQ(d.selection(kStyleList), kOutlineItemNone);
            cancelPick = false;
            // The cancelled pick put the selection back on None, so choosing the character item
            // again is a real change and opens the picker a second time.
            EXPECT_TRUE(d.select(kStyleList, kOutlineItemChar));
            EXPECT_EQ(d.itemText(kLevelList, 2), "Outline 3\t      ※");
            EXPECT_TRUE(d.click(IDOK));
            return;
        }
        EXPECT_TRUE(d.click(kLevelButton));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgOutline_Run(&rec), 1);
    // A character at level index 2 forces kOutlineFormatUser2, although the dialog opened on the
    // user defined item.
    EXPECT_EQ(Num_Format(rec.data()), kOutlineFormatUser2);
    // For a character style the slot holds the character itself, not a list item number.
    EXPECT_EQ(utf8(HString(1, rec[kOutlineStyles + 2])), "※");

    // The same character on the first level keeps the user format.
    OutlineRecord first = recordOf(0);
    // The level dialog stays closed in this run, so OK alone has to work out the format from the
    // styles already in the record.
    first[kOutlineStyles] = rec[kOutlineStyles + 2];
    L20_SetDialogHook([](DialogDriver& d) { EXPECT_TRUE(d.click(IDOK)); });
    ASSERT_EQ(DlgOutline_Run(&first), 1);
    EXPECT_EQ(Num_Format(first.data()), kOutlineFormatUser);
}

TEST_F(OutlineDialogsTest, CancellingTheLevelDialogStillLeavesTheUserFormat) {
    OutlineRecord rec = recordOf(3);
    L20_SetDialogHook([](DialogDriver& d) {
        if (d.templateId() == 601) {
            EXPECT_TRUE(d.select(kStyleList, 2));
            EXPECT_TRUE(d.click(IDCANCEL));
            return;
        }
        EXPECT_TRUE(d.click(kLevelButton));
        // Opening the level dialog moves the list to the user defined item even when that dialog
        // is cancelled. The style picked inside it is dropped, so the first level still has none.
        EXPECT_EQ(d.selection(kFormatList), kOutlineFormatItems - 1);
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgOutline_Run(&rec), 1);
    EXPECT_EQ(Num_Format(rec.data()), kOutlineFormatUser);
    EXPECT_EQ(rec[kOutlineStyles], kOutlineStyleNone);
}

TEST_F(OutlineDialogsTest, TheSampleShowsEachLevelsFirstNumber) {
    struct Case {
        int format;
        int first;
        std::vector<std::string> lines;
    };
    // The first number applies to the top level alone and deeper levels start at 1: format 2 from
    // 3 gives "3.", then "3.1". The counters of 3 and the level 2 set by recordOf must not show up
    // in these lines.
    const Case cases[] = {
        {1,
         1,
         {"1.", "1.1.", "1.1.1.", "1.1.1.1.", "1.1.1.1.1.", "1.1.1.1.1.1.", "1.1.1.1.1.1.1."}},
        {2, 3, {"3.", "3.1", "3.1.1", "3.1.1.1", "3.1.1.1.1", "3.1.1.1.1.1", "3.1.1.1.1.1.1"}},
        {3, 2, {"II.", "가.", "1.", "가)", "(1)", "(가)", "i)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const std::vector<HString> lines = DlgOutline_SampleLines(recordOf(c.format), c.first);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(kOutlineLevels));
        for (int i = 0; i < kOutlineLevels; ++i)
            EXPECT_EQ(utf8(lines[static_cast<std::size_t>(i)]),
                      c.lines[static_cast<std::size_t>(i)])
                << i;
    }
    // A bullet set: each level its bullet, whatever the first number.
    for (int format = 129; format <= 132; ++format) {
        SCOPED_TRACE(format);
        const std::vector<HString> lines = DlgOutline_SampleLines(recordOf(format), 9);
        // The set is a string with one bullet per level, so its length is also the number of lines
        // expected.
        const HStringView row = Num_BulletSet(format);
        ASSERT_EQ(lines.size(), row.size());
        for (std::size_t i = 0; i < row.size(); ++i) EXPECT_EQ(lines[i], HString(1, row[i])) << i;
    }
    EXPECT_TRUE(DlgOutline_SampleLines(recordOf(255), 1).empty());
    // The dialog draws it for every format without a fault.
    OutlineRecord rec = recordOf(1);
    L20_SetDialogHook([](DialogDriver& d) {
        for (int i = 0; i < kOutlineFormatItems; ++i) EXPECT_TRUE(d.select(kFormatList, i));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgOutline_Run(&rec), 0);
}

}  // namespace
