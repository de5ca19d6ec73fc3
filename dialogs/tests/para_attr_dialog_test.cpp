// The paragraph dialog and its tab-stop dialog driven through their control
// ids: blank values of mixed paragraphs, the indent's limits, line spacing
// between a percentage and a length, alignment, the tab set's rules.
#include "dialogs/para_attr_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

// Control ids count only within one dialog. The tab-stop dialog uses 1007 and 1004 again for other
// controls, so an id has to go to the driver of the dialog it belongs to.
constexpr int kLineSpacingSpin = 1007;
constexpr int kLeftSpin = 1011;
constexpr int kNoIndentRadio = 1014;
constexpr int kFirstLineRadio = 1015;
constexpr int kHangingRadio = 1016;
constexpr int kIndentSpin = 1017;
constexpr int kBeforeSpin = 10004;
constexpr int kAlignList = 10008;
constexpr int kTabList = 10011;
constexpr int kAddTab = 10012;
constexpr int kModifyTab = 10013;
constexpr int kDeleteTab = 10014;
constexpr int kRepeatTab = 10015;
constexpr int kParaMatchButton = 10016;
constexpr int kCentreButton = 1004;
// The tab-stop dialog.
constexpr int kRightKind = 1007;
constexpr int kPositionSpin = 1003;
constexpr int kIntervalSpin = 1004;

// A record as one paragraph gives it: every value given.
ParaShapeDlgData everythingGiven() {
    // The indent, entry 2, is left at its starting value, which the dialog shows as no indent.
    // Tests that need a first-line or hanging indent choose it themselves.
    ParaShapeDlgData rec;
    rec.values[0] = 1000;  // left
    rec.values[1] = 500;   // right
    rec.values[3] = 160;   // line spacing, percent
    rec.values[7] = kAlignJustified;
    // The flag for value i is at kPgValue + i, and the tab set has its own at kPgTabSet. A 0 marks
    // a value on which the chosen paragraphs differ.
    std::fill(std::begin(rec.given), std::end(rec.given), std::uint8_t{1});
    return rec;
}

// Mode 1 brings up the match button and mode 0 hides it. The default line height of 300 is a
// 12-point line at 25 units to the point, and a height of 0 stands for an empty line.
ParaDlgContext context(int mode = 0, std::int32_t lineHeight = 300) {
    ParaDlgContext c;
    c.mode = mode;
    c.columnWidth = 10000;
    c.minTextWidth = 360;
    c.lineHeight = lineHeight;
    return c;
}

// Runs the paragraph dialog and the tab-stop dialogs it opens through a single hook. A test gives
// the actions for the outer dialog as a function and leaves those for the inner one in a member.
class ParaAttrDialogTest : public DialogTest {
  protected:
    // Runs the dialog with `drive` as the person; the tab-stop dialogs it
    // opens are driven by whatever `tab_` holds then.
    int run(ParaShapeDlgData* rec, const ParaDlgContext& c,
            const std::function<void(DialogDriver&)>& drive) {
        // The hook is called for each dialog that opens, including one opened while the paragraph
        // dialog is still up. The template id tells them apart: 528 is the paragraph dialog and
        // 588 the tab-stop dialog. Without this check the outer actions would run again inside the
        // inner dialog.
        L20_SetDialogHook([&](DialogDriver& d) {
            if (d.templateId() == 528)
                drive(d);
            else if (d.templateId() == 588 && tab_)
                tab_(d);
        });
        return DlgParaAttr_Run(rec, c);
    }

    // Read each time a tab-stop dialog opens, so a test can put in new actions between two clicks
    // of the outer dialog.
    std::function<void(DialogDriver&)> tab_;
};

// A value whose flag is 0 opens blank and keeps its 0 on OK, so the caller knows to leave it alone
// in every paragraph. The right margin, which was given and not edited, keeps its 1. The alignment
// list has eight alignments and, at position 8, the entry for unchanged.
TEST_F(ParaAttrDialogTest, MixedValuesOpenBlankAndStayUnsetOnOk) {
    ParaShapeDlgData rec = everythingGiven();
    rec.given[kPgValue + 0] = 0;  // left margins differ
    rec.given[kPgValue + 7] = 0;  // alignments differ
    ASSERT_EQ(run(&rec, context(1),
                  [](DialogDriver& d) {
                      EXPECT_EQ(d.text(kLeftSpin), "");
                      EXPECT_EQ(d.itemCount(kAlignList), 9);
                      EXPECT_EQ(d.selection(kAlignList), 8) << "the entry for unchanged";
                      EXPECT_TRUE(d.visible(kParaMatchButton));
                      EXPECT_TRUE(d.click(IDOK));
                  }),
              1);
    EXPECT_EQ(rec.given[kPgValue + 0], 0);
    EXPECT_EQ(rec.given[kPgValue + 7], 0);
    EXPECT_EQ(rec.given[kPgValue + 1], 1);

    // Choosing the blank alignment entry leaves alignments as they are,
    // also after a button was tried.
    ASSERT_EQ(run(&rec, context(1),
                  [](DialogDriver& d) {
                      EXPECT_TRUE(d.select(kAlignList, 3));
                      // List and buttons follow each other in both directions: the centre button
                      // moves the list from 3 to 2, and choosing the blank entry releases the
                      // button again.
                      EXPECT_TRUE(d.click(kCentreButton));
                      EXPECT_EQ(d.selection(kAlignList), 2);
                      EXPECT_TRUE(d.select(kAlignList, 8));
                      EXPECT_EQ(d.checkState(kCentreButton), 0);
                      // The match button also closes the dialog, but with 50 where OK gives 1, so
                      // the caller can tell the two apart.
                      EXPECT_TRUE(d.click(kParaMatchButton));
                  }),
              50);
    EXPECT_EQ(rec.given[kPgValue + 7], 0);
}

TEST_F(ParaAttrDialogTest, ValuesAndAlignmentComeBackAsChosen) {
    ParaShapeDlgData rec = everythingGiven();
    ASSERT_EQ(run(&rec, context(),
                  [](DialogDriver& d) {
                      EXPECT_FALSE(d.visible(kParaMatchButton));
                      // An indent kind has to be chosen before its amount, because the indent
                      // control is disabled while there is no indent.
                      EXPECT_TRUE(d.click(kFirstLineRadio));
                      EXPECT_TRUE(d.setSpin(kIndentSpin, 600));
                      EXPECT_TRUE(d.setSpin(kLineSpacingSpin, 200));
                      EXPECT_TRUE(d.setSpin(kBeforeSpin, 150));
                      EXPECT_TRUE(d.click(kCentreButton));
                      EXPECT_EQ(d.selection(kAlignList), 2);
                      EXPECT_TRUE(d.click(IDOK));
                  }),
              1);
    EXPECT_EQ(rec.values[2], 600);
    // The same entry holds either a percentage or a length, and fixedLineHeight tells which. 200
    // means 200 % here because the flag is 0.
    EXPECT_EQ(rec.values[3], 200);
    EXPECT_EQ(rec.fixedLineHeight, 0) << "a percentage";
    EXPECT_EQ(rec.values[4], 150);
    EXPECT_EQ(rec.values[7], kAlignCenter);
    EXPECT_EQ(rec.given[kPgValue + 2], 1);
    EXPECT_EQ(rec.given[kPgValue + 7], 1);
    // The record holds an alignment code and not a list position. The two functions convert
    // between them and have to remain each other's inverse, or a paragraph would come back with
    // another alignment.
    EXPECT_EQ(DlgParaAttr_AlignOfPosition(DlgParaAttr_AlignPosition(kAlignDistributed)),
              kAlignDistributed);
}

// A hanging indent moves the first line to the left of the margin, so its largest amount is the
// left margin itself. With a margin of 1000, the 5000 asked for becomes 1000.
TEST_F(ParaAttrDialogTest, AHangingIndentCannotPassTheLeftMargin) {
    ParaShapeDlgData rec = everythingGiven();  // left margin 1000
    ASSERT_EQ(run(&rec, context(),
                  [](DialogDriver& d) {
                      EXPECT_FALSE(d.enabled(kIndentSpin)) << "no indent";
                      EXPECT_TRUE(d.click(kHangingRadio));
                      EXPECT_TRUE(d.enabled(kIndentSpin));
                      EXPECT_TRUE(d.setSpin(kIndentSpin, 5000));
                      EXPECT_EQ(d.spinValue(kIndentSpin), 1000);
                      EXPECT_TRUE(d.click(IDOK));
                  }),
              1);
    // The sign carries the kind of indent: a hanging one is stored negative, while the first-line
    // indent of 600 in the test above stays positive. On opening, the dialog reads the sign back
    // to choose the button and shows the amount without it.
    EXPECT_EQ(rec.values[2], -1000);

    // Opened again it shows the hanging indent; "none" takes it away.
    ASSERT_EQ(run(&rec, context(),
                  [](DialogDriver& d) {
                      EXPECT_EQ(d.checkState(kHangingRadio), 1);
                      EXPECT_EQ(d.spinValue(kIndentSpin), 1000);
                      EXPECT_TRUE(d.click(kNoIndentRadio));
                      EXPECT_TRUE(d.click(IDOK));
                  }),
              1);
    EXPECT_EQ(rec.values[2], 0);
}

// A change of unit converts the value the dialog opened with and drops what was typed since. The
// 190 would give 570 for a line height of 300, but the control shows 160 % of 300 = 480.
TEST_F(ParaAttrDialogTest, LineSpacingSwitchesFromTheValueAtOpening) {
    ParaShapeDlgData rec = everythingGiven();  // 160 %, line height 300
    ASSERT_EQ(run(&rec, context(0, 300),
                  [](DialogDriver& d) {
                      EXPECT_EQ(d.spinValue(kLineSpacingSpin), 160);
                      EXPECT_TRUE(d.setSpin(kLineSpacingSpin, 190));  // typed, then switched
                      EXPECT_TRUE(d.setSpinUnit(kLineSpacingSpin, kUnitPoint));
                      EXPECT_EQ(d.spinValue(kLineSpacingSpin), 480) << "160 % of 300";
                      EXPECT_TRUE(d.setSpinUnit(kLineSpacingSpin, kUnitPercent));
                      EXPECT_EQ(d.spinValue(kLineSpacingSpin), 160);
                      // A unit typed with the number switches the control by itself. 12 points at
                      // 25 units each are 300, stored as a length with the flag set.
                      EXPECT_TRUE(d.type(kLineSpacingSpin, "12pt"));
                      EXPECT_EQ(d.spinUnit(kLineSpacingSpin), kUnitPoint);
                      EXPECT_EQ(d.spinValue(kLineSpacingSpin), 300);
                      EXPECT_TRUE(d.click(IDOK));
                  }),
              1);
    EXPECT_EQ(rec.fixedLineHeight, 1);
    EXPECT_EQ(rec.values[3], 300);
}

// An empty line has height 0, which would give length 0 for any percentage and a division by zero
// the other way. Both conversions take 250 units instead, the height of 10 points: 200 % of 250 is
// 500, and 500 converts back to 200 %.
TEST_F(ParaAttrDialogTest, AnEmptyLineConvertsAsATenPointLine) {
    EXPECT_EQ(DlgParaAttr_LengthOfPercent(200, 0), 500);
    EXPECT_EQ(DlgParaAttr_PercentOfLength(500, 0), 200);
    EXPECT_EQ(DlgParaAttr_PercentOfLength(450, 300), 150);
    ParaShapeDlgData rec = everythingGiven();
    rec.values[3] = 500;
    rec.fixedLineHeight = 1;
    ASSERT_EQ(run(&rec, context(0, 0),
                  [](DialogDriver& d) {
                      EXPECT_TRUE(d.setSpinUnit(kLineSpacingSpin, kUnitPercent));
                      EXPECT_TRUE(d.click(IDOK));
                  }),
              1);
    EXPECT_EQ(rec.values[3], 200);
    EXPECT_EQ(rec.fixedLineHeight, 0);
}

TEST_F(ParaAttrDialogTest, TabStopsAreAddedChangedDeletedAndRepeated) {
    ParaShapeDlgData rec = everythingGiven();
    ASSERT_EQ(run(&rec, context(),
                  [this](DialogDriver& d) {
                      EXPECT_TRUE(d.click(kDlgExpandButtonId));
                      EXPECT_FALSE(d.enabled(kModifyTab)) << "nothing to change yet";
                      // These actions serve the next two clicks on the add button. The second asks
                      // for 1000 again, which is already taken, so the list keeps its one entry.
                      tab_ = [](DialogDriver& tab) {
                          EXPECT_FALSE(tab.visible(kIntervalSpin));
                          EXPECT_TRUE(tab.setSpin(kPositionSpin, 1000));
                          EXPECT_TRUE(tab.click(kRightKind));
                          EXPECT_TRUE(tab.click(IDOK));
                      };
                      EXPECT_TRUE(d.click(kAddTab));
                      EXPECT_EQ(d.itemCount(kTabList), 1);
                      EXPECT_TRUE(d.click(kAddTab)) << "the same position again";
                      EXPECT_EQ(d.itemCount(kTabList), 1);
                      // The interval control appears only when a stop is being repeated. The
                      // position opens at 1000, the stop already there.
                      tab_ = [](DialogDriver& tab) {
                          EXPECT_TRUE(tab.visible(kIntervalSpin));
                          EXPECT_EQ(tab.spinValue(kPositionSpin), 1000);
                          EXPECT_TRUE(tab.setSpin(kIntervalSpin, 500));
                          EXPECT_TRUE(tab.click(IDOK));
                      };
                      EXPECT_TRUE(d.click(kRepeatTab));
                      // 40 is the most a set holds, and the first stop counts among them. The
                      // stops run from 1000 in steps of 500 up to 1000 + 39 * 500 = 20500.
                      EXPECT_EQ(d.itemCount(kTabList), 40);
                      EXPECT_TRUE(d.select(kTabList, 0));
                      EXPECT_TRUE(d.click(kDeleteTab));
                      EXPECT_EQ(d.itemCount(kTabList), 39);
                      EXPECT_TRUE(d.click(IDOK));
                  }),
              1);
    EXPECT_EQ(rec.given[kPgTabSet], 1);
    EXPECT_EQ(DlgTabSet_Count(rec.tabs), 39);
    // With the stop at 1000 deleted, the next one moves to the front. It is right-aligned although
    // the repeat dialog was given no kind, so the kind came from the stop that was repeated.
    EXPECT_EQ(rec.tabs.stops[0].pos, 1500);
    EXPECT_EQ(rec.tabs.stops[0].kind, kTabRight);
}

// Insert returns the index at which the stop now stands, or a negative number when the set is
// unchanged: -1 for position 0 or a position already taken, -2 for a negative position or a full
// set.
TEST_F(ParaAttrDialogTest, TheTabSetsRules) {
    TabSet tabs;
    EXPECT_EQ(DlgTabSet_Insert(&tabs, 0, kTabLeft, 0), -1) << "position 0 is no stop";
    EXPECT_EQ(DlgTabSet_Insert(&tabs, -5, kTabLeft, 0), -2);
    EXPECT_EQ(DlgTabSet_Insert(&tabs, 900, kTabLeft, 0), 0);
    // 300 goes in front of 900, so it gets index 0 and pushes the earlier stop to index 1. Indexes
    // kept from before an insertion may no longer be right.
    EXPECT_EQ(DlgTabSet_Insert(&tabs, 300, kTabCenter, 1), 0) << "kept in position order";
    EXPECT_EQ(DlgTabSet_Insert(&tabs, 900, kTabLeft, 0), -1);
    EXPECT_EQ(tabs.stops[1].pos, 900);
    DlgTabSet_Remove(&tabs, 0);
    EXPECT_EQ(DlgTabSet_Count(tabs), 1);
    EXPECT_EQ(tabs.stops[0].pos, 900);

    // Repeating: an interval of 0 gives one stop; a tiny one stops at 40.
    DlgTabSet_Repeat(&tabs, 100, 0, kTabLeft, 0);
    // The stop at 900 is gone, because repeating builds the set anew from its starting position
    // and does not add to it.
    EXPECT_EQ(DlgTabSet_Count(tabs), 1);
    DlgTabSet_Repeat(&tabs, 100, 1, kTabLeft, 0);
    EXPECT_EQ(DlgTabSet_Count(tabs), 40);
    EXPECT_EQ(tabs.stops[39].pos, 139);
    EXPECT_EQ(DlgTabSet_Insert(&tabs, 5000, kTabLeft, 0), -2) << "a 41st stop";
    // The stops would be 20000, 25000 and 30000, but the third lies beyond the largest position,
    // so the set ends after two and not at 40.
    DlgTabSet_Repeat(&tabs, 20000, 5000, kTabLeft, 0);
    EXPECT_EQ(DlgTabSet_Count(tabs), 2) << "none beyond the largest position";
}

}  // namespace
