// The character dialog driven through its control ids: what it shows of a
// record (given, blank, mixed), what each control gives back, the sizes
// typed whatever the locale, the modes and their results.
#include "dialogs/char_attr_dialog.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <functional>
#include <string>
#include <vector>

#include "model/shape_format.h"
#include "platform/font_table.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

// Each test starts from caretRecord, adjusts it, and passes it to run with a mode and the user's
// actions; run installs them as the hook and then opens the dialog. A value in the record counts
// only with its flag in given: where the flag is 0 the control shows blank or mixed, and the flag
// stays 0 unless the user touches the control. The result is 1 for OK, 2 for Cancel and 50 for the
// match button. Font tables and the expanded state outlive a single run, so the fixture restores
// the tables and the tests look at the state before relying on it.
constexpr int kFaceList = 1002;
constexpr int kSizeCombo = 1004;
constexpr int kItalicBox = 1007;
constexpr int kBoldBox = 1008;
constexpr int kLanguageList = 10005;
constexpr int kRatioSpin = 10006;
constexpr int kSpacingSpin = 10007;
constexpr int kSuperRadio = 10011;
constexpr int kResetButton = 10013;
constexpr int kReverseButton = 10014;
constexpr int kMatchButton = 10016;
constexpr int kTextColourList = 1015;
constexpr int kShadeColourList = 1016;
constexpr int kShadeSpin = 1017;

// A record as the caret's shape gives it: everything given.
CharShapeDlgData caretRecord() {
    CharShapeDlgData rec;
    CharShape shape;
    // Sizes count 25 to a point, so 250 is the 10 that the size box shows.
    shape.size = 250;
    shape.color = 0;
    CharShape_ToDialog(shape, &rec);
    return rec;
}

class CharAttrDialogTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Every group is set, so that faces another test left in a group
        // do not join the dialog's global table.
        for (int g = 0; g < kFontGroups; ++g) {
            // Each table is saved before it is emptied; TearDown needs the copy to put the old
            // faces back.
            kept_[g] = L20_FontTable(g);
            L20_SetFontTable(g, {});
        }
        L20_SetFontTable(kGroupKor, {"KorA", "KorB"});
        // KorB is in both groups, so the merged list has three entries, KorA, KorB and LatinA. It
        // is also entry 1 in both group tables, although their first faces differ.
        L20_SetFontTable(kGroupEng, {"LatinA", "KorB"});
    }
    void TearDown() override {
        for (int g = 0; g < kFontGroups; ++g) L20_SetFontTable(g, kept_[g]);
        DialogTest::TearDown();
    }

    // Runs the dialog with `drive` as the person; answers its result.
    static int run(CharShapeDlgData* rec, int mode, const std::function<void(DialogDriver&)>& drive) {
        L20_SetDialogHook([&](DialogDriver& d) {
            ASSERT_EQ(d.templateId(), 550);
            drive(d);
        });
        return DlgCharAttr_Run(rec, mode);
    }

    // The dialog keeps its expanded state from one run to the next.
    static bool expanded(const DialogDriver& d) {
        // The button's caption carries "<<" while the dialog is expanded.
        return d.text(kDlgExpandButtonId).find("<<") != std::string::npos;
    }
    // The button toggles, so a click without this check would collapse a dialog that was left
    // expanded.
    static void expand(DialogDriver& d) {
        if (!expanded(d)) {
            EXPECT_TRUE(d.click(kDlgExpandButtonId));
        }
    }

    std::array<std::vector<std::string>, kFontGroups> kept_;
};

TEST_F(CharAttrDialogTest, ShowsTheRecordAndGivesBackWhatIsChanged) {
    CharShapeDlgData rec = caretRecord();
    // attrValue[n] is paired with the flag given[kCdFields + n]; n is 0 for italic and 1 for bold.
    rec.attrValue[1] = 1;  // bold
    const int answer = run(&rec, kCharAttrForCaret, [](DialogDriver& d) {
        EXPECT_EQ(d.checkState(kBoldBox), 1);
        EXPECT_EQ(d.checkState(kItalicBox), 0);
        EXPECT_EQ(d.text(kSizeCombo), "10");
        EXPECT_EQ(d.itemCount(kTextColourList), 8) << "no entry for unchanged on the caret";
        EXPECT_EQ(d.selection(kFaceList), 0) << "the Korean face's entry";
        EXPECT_FALSE(d.visible(kMatchButton));
        EXPECT_TRUE(d.select(kSizeCombo, d.itemCount(kSizeCombo) - 1));  // 127 points
        EXPECT_TRUE(d.click(kItalicBox));
        EXPECT_TRUE(d.select(kTextColourList, 1));  // blue
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(answer, 1);
    EXPECT_EQ(rec.fields[kCdSize], 3175);
    EXPECT_EQ(rec.attrValue[0], 1);
    EXPECT_EQ(rec.given[kCdFields + 0], 1);
    EXPECT_EQ(rec.fields[kCdColour], 1);
    EXPECT_EQ(rec.given[kCdColour], 1);

    const CharShapeDlgData before = rec;
    ASSERT_EQ(run(&rec, kCharAttrForCaret,
                  [](DialogDriver& d) {
                      EXPECT_TRUE(d.click(kBoldBox));
                      EXPECT_TRUE(d.click(IDCANCEL));
                  }),
              2);
    EXPECT_EQ(rec.attrValue[1], before.attrValue[1]) << "Cancel leaves the record";
}

// A text typed into the size box and the size expected in the record, in units of 1/25 point.
struct TypedSize {
    const char* typed;
    std::int32_t size;
};

TEST_F(CharAttrDialogTest, TypedSizesAreReadWithAPointWhateverTheLocale) {
    // A locale whose decimal separator is a comma, where the machine has
    // one; the reading never asks the locale either way.
    const std::string kept = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* comma : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
        if (std::setlocale(LC_NUMERIC, comma)) break;
    // Sizes are held between 1 and 127 points and then multiplied by 25: 200 becomes 127 and gives
    // 3175, 0.5 becomes 1 and gives 25, and 10.5 gives 262.5, cut to 262. Blanks around the number
    // are ignored.
    const TypedSize cases[] = {{"200", 3175}, {"0.5", 25}, {"10.5", 262}, {"12", 300},
                               {" 16 ", 400}};
    for (const TypedSize& c : cases) {
        CharShapeDlgData rec = caretRecord();
        ASSERT_EQ(run(&rec, kCharAttrForCaret,
                      [&](DialogDriver& d) {
                          EXPECT_TRUE(d.type(kSizeCombo, c.typed));
                          EXPECT_TRUE(d.click(IDOK));
                      }),
                  1);
        EXPECT_EQ(rec.fields[kCdSize], c.size) << c.typed;
    }
    // Shown back with a point too.
    CharShapeDlgData rec = caretRecord();
    // 262 / 25 is 10.48, yet the box shows 10.5, so a typed half point reads the same when the
    // dialog is opened again.
    rec.fields[kCdSize] = 262;
    run(&rec, kCharAttrForCaret, [](DialogDriver& d) {
        EXPECT_EQ(d.text(kSizeCombo), "10.5");
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgCharAttr_SizeText(262), "10.5");
    double points = 0;
    // A comma is refused rather than read as 10, even where the locale would use it as the
    // separator.
    EXPECT_FALSE(DlgCharAttr_ReadPoints("10,5", &points));
    EXPECT_FALSE(DlgCharAttr_ReadPoints("big", &points));
    // The old name was copied into a string because the pointer from setlocale may not outlast
    // later calls.
    std::setlocale(LC_NUMERIC, kept.c_str());
}

TEST_F(CharAttrDialogTest, SizeListsComeFromTheResourceOrTheDefaults) {
    // One entry a line, label and points parted by a comma. The empty line adds no entry, so three
    // remain.
    const auto parsed = DlgCharAttr_ParseSizes("8,8\nFive and a half point label,5.5\nbare\n\n");
    ASSERT_EQ(parsed.size(), 3u);
    EXPECT_EQ(parsed[0].points, 8);
    EXPECT_EQ(parsed[1].label, "Five and a half poi") << "labels keep 19 characters";
    EXPECT_EQ(parsed[1].points, 5.5);
    EXPECT_EQ(parsed[2].points, 0) << "a missing value counts as 0";
    const auto defaults = DlgCharAttr_DefaultSizes();
    ASSERT_EQ(defaults.size(), 42u);
    EXPECT_EQ(defaults.front().points, 1);
    EXPECT_EQ(defaults.back().points, 127);
    EXPECT_EQ(DlgCharAttr_SizeOfPoints(200), 3175);
    EXPECT_EQ(DlgCharAttr_SizeOfPoints(0.2), 25);
}

TEST_F(CharAttrDialogTest, AFaceForAllGroupsGivesEveryGroupItsFace) {
    CharShapeDlgData rec = caretRecord();
    ASSERT_EQ(run(&rec, kCharAttrForCaret,
                  [](DialogDriver& d) {
                      // The global table: KorA, KorB, LatinA.
                      EXPECT_EQ(d.itemCount(kFaceList), 3);
                      // Entry 1 of the merged list is KorB. The dialog turns it into each group's
                      // own index and raises each group's face flag, even for the groups whose
                      // tables are empty here.
                      EXPECT_TRUE(d.select(kFaceList, 1));
                      EXPECT_TRUE(d.click(IDOK));
                  }),
              1);
    for (int g = 0; g < kFontGroups; ++g) EXPECT_EQ(rec.given[kCdFace + g], 1) << g;
    EXPECT_EQ(rec.fields[kCdFace + int{kGroupKor}], 1);
    EXPECT_EQ(rec.fields[kCdFace + int{kGroupEng}], 1) << "KorB is the Latin table's second";
    EXPECT_EQ(rec.given[kCdFaceAll], 0) << "the group faces stand for the entry";

    // One group alone: that group's face, from that group's list.
    ASSERT_EQ(run(&rec, kCharAttrForCaret,
                  [](DialogDriver& d) {
                      // Row 0 of the language list stands for all groups, so a group's row is its
                      // number plus 1.
                      EXPECT_TRUE(d.select(kLanguageList, 1 + kGroupEng));
                      EXPECT_EQ(d.itemCount(kFaceList), 2);
                      EXPECT_EQ(d.itemText(kFaceList, 0), "LatinA");
                      EXPECT_TRUE(d.select(kFaceList, 0));
                      expand(d);
                      EXPECT_TRUE(d.setSpin(kRatioSpin, 80));
                      EXPECT_TRUE(d.click(IDOK));
                  }),
              1);
    EXPECT_EQ(rec.fields[kCdFace + int{kGroupEng}], 0);
    // The Korean face keeps its index from the first run, and its ratio stays 100: a change made
    // for one group does not reach the other.
    EXPECT_EQ(rec.fields[kCdFace + int{kGroupKor}], 1);
    EXPECT_EQ(rec.fields[kCdRatio + int{kGroupEng}], 80);
    EXPECT_EQ(rec.given[kCdRatio + int{kGroupEng}], 1);
    EXPECT_EQ(rec.fields[kCdRatio + int{kGroupKor}], 100);
}

TEST_F(CharAttrDialogTest, MixedValuesStayUnsetUnlessTouched) {
    CharShapeDlgData rec = caretRecord();
    rec.given[kCdFields + 1] = 0;  // bold differs
    rec.attrValue[1] = 2;
    rec.given[kCdSize] = 0;
    rec.given[kCdColour] = 0;
    for (int g = 0; g < kFontGroups; ++g) rec.given[kCdRatio + g] = 0;
    // Replace mode brings the match button and a ninth colour entry, number 8, which means
    // unchanged.
    ASSERT_EQ(run(&rec, kCharAttrForReplace,
                  [](DialogDriver& d) {
                      EXPECT_EQ(d.checkState(kBoldBox), 2);
                      EXPECT_EQ(d.text(kSizeCombo), "");
                      EXPECT_EQ(d.itemCount(kTextColourList), 9);
                      EXPECT_EQ(d.selection(kTextColourList), 8) << "unchanged";
                      EXPECT_EQ(d.text(kRatioSpin), "") << "shown blank";
                      EXPECT_TRUE(d.visible(kMatchButton));
                      EXPECT_TRUE(d.click(IDOK));
                  }),
              1);
    EXPECT_EQ(rec.given[kCdFields + 1], 0);
    EXPECT_EQ(rec.given[kCdSize], 0);
    EXPECT_EQ(rec.given[kCdColour], 0);
    // A spin left blank must not come back as one ratio for all groups, which would wipe out their
    // differences.
    EXPECT_EQ(rec.given[kCdRatioAll], 0);

    // A click decides the mixed box; the unchanged colour entry takes a
    // given colour back out.
    rec.given[kCdShadeColour] = 1;
    ASSERT_EQ(run(&rec, kCharAttrForReplace,
                  [](DialogDriver& d) {
                      EXPECT_TRUE(d.setCheck(kBoldBox, 1));
                      expand(d);
                      EXPECT_TRUE(d.select(kShadeColourList, 8));
                      // This button closes the dialog with 50 and still writes the changed
                      // controls to the record, as the checks below show.
                      EXPECT_TRUE(d.click(kMatchButton));
                  }),
              50);
    EXPECT_EQ(rec.given[kCdFields + 1], 1);
    EXPECT_EQ(rec.attrValue[1], 1);
    EXPECT_EQ(rec.given[kCdShadeColour], 0);
}

TEST_F(CharAttrDialogTest, WithoutABlockTheSecondPassIsNeverOffered) {
    CharShapeDlgData rec = caretRecord();
    for (int mode : {kCharAttrForCaret, kCharAttrForFind}) {
        run(&rec, mode, [](DialogDriver& d) {
            EXPECT_FALSE(d.visible(kMatchButton));
            // Two clicks visit both states, whichever one was left over, and put the dialog back
            // as it was.
            EXPECT_TRUE(d.click(kDlgExpandButtonId));
            EXPECT_FALSE(d.visible(kMatchButton)) << "also after expanding";
            EXPECT_TRUE(d.click(kDlgExpandButtonId));
            EXPECT_TRUE(d.click(IDCANCEL));
        });
    }
}

// The combos above the expand button are as high as their field when
// closed: collapsed, the dialog ends below the button and above the ratio
// spin, and shows no cut control of the lower part.
TEST_F(CharAttrDialogTest, CollapsedItEndsAboveItsLowerPart) {
    CharShapeDlgData rec = caretRecord();
    run(&rec, kCharAttrForReplace, [](DialogDriver& d) {
        if (expanded(d)) {
            EXPECT_TRUE(d.click(kDlgExpandButtonId));
        }
        RECT client;
        GetClientRect(d.dialog(), &client);
        // The client area starts at 0, so its bottom is its height: it must take in the whole
        // button and stop before the spin begins.
        EXPECT_GE(client.bottom, d.itemRect(kDlgExpandButtonId).bottom);
        EXPECT_LE(client.bottom, d.itemRect(kRatioSpin).top);
        EXPECT_TRUE(d.click(IDCANCEL));
    });
}

TEST_F(CharAttrDialogTest, ResetAndReverse) {
    CharShapeDlgData rec = caretRecord();
    rec.attrValue[0] = rec.attrValue[2] = rec.attrValue[5] = 1;  // italic, underline, superscript
    rec.fields[kCdColour] = 4;
    ASSERT_EQ(run(&rec, kCharAttrForCaret,
                  [](DialogDriver& d) {
                      EXPECT_EQ(d.checkState(kSuperRadio), 1);
                      expand(d);
                      EXPECT_TRUE(d.click(kResetButton));
                      EXPECT_EQ(d.checkState(kItalicBox), 0);
                      EXPECT_EQ(d.checkState(kSuperRadio), 0);
                      // Reverse moves text colour 4 to the shade, sets the shade to 100 and writes
                      // in colour 7. Reset left the colour alone, or 4 would not turn up here.
                      EXPECT_TRUE(d.click(kReverseButton));
                      EXPECT_EQ(d.spinValue(kShadeSpin), 100);
                      EXPECT_EQ(d.selection(kTextColourList), 7);
                      EXPECT_EQ(d.selection(kShadeColourList), 4);
                      EXPECT_TRUE(d.click(IDOK));
                  }),
              1);
    // Reset decides the attributes rather than leaving them open: each value is 0 with its flag at
    // 1.
    for (int bit : {0, 1, 2, 3, 4, 5, 6}) {
        EXPECT_EQ(rec.attrValue[bit], 0) << bit;
        EXPECT_EQ(rec.given[kCdFields + bit], 1) << bit;
    }
    EXPECT_EQ(rec.fields[kCdShade], 100);
    EXPECT_EQ(rec.fields[kCdShadeColour], 4);
    EXPECT_EQ(rec.fields[kCdColour], 7);

    // Reversed again: the shade goes and the shade colour writes.
    ASSERT_EQ(run(&rec, kCharAttrForCaret,
                  [](DialogDriver& d) {
                      // The record still holds shade 100, so the same button now undoes it: the
                      // text takes colour 4 back from the shade, and the shade and its colour go
                      // to 0.
                      expand(d);
                      EXPECT_TRUE(d.click(kReverseButton));
                      EXPECT_TRUE(d.click(IDOK));
                  }),
              1);
    EXPECT_EQ(rec.fields[kCdShade], 0);
    EXPECT_EQ(rec.fields[kCdColour], 4);
    EXPECT_EQ(rec.fields[kCdShadeColour], 0);
    // Without a record the call answers 0, which differs from the 2 of Cancel.
    EXPECT_EQ(DlgCharAttr_Run(nullptr, 0), 0);
}

TEST_F(CharAttrDialogTest, SpacingForAllGroupsTakesTheGroupsFlagsAway) {
    CharShapeDlgData rec = caretRecord();
    ASSERT_EQ(run(&rec, kCharAttrForCaret,
                  [](DialogDriver& d) {
                      EXPECT_EQ(d.spinValue(kSpacingSpin), 0);
                      expand(d);
                      EXPECT_TRUE(d.setSpin(kSpacingSpin, -10));
                      EXPECT_TRUE(d.setSpin(kShadeSpin, 30));
                      EXPECT_TRUE(d.click(IDOK));
                  }),
              1);
    // Faces work the other way round: there the group flags are raised and the flag for all is 0.
    // Here the single value stands for the groups, and CharShape_FromDialog spreads it, giving -10
    // in each.
    EXPECT_EQ(rec.given[kCdSpacingAll], 1);
    EXPECT_EQ(rec.fields[kCdSpacingAll], -10);
    for (int g = 0; g < kFontGroups; ++g) EXPECT_EQ(rec.given[kCdSpacing + g], 0) << g;
    EXPECT_EQ(rec.fields[kCdShade], 30);
    CharShape shape;
    CharShape_FromDialog(rec, &shape, CharShape{});
    for (int g = 0; g < kFontGroups; ++g) EXPECT_EQ(shape.spacing[g], -10) << g;
}

}  // namespace
