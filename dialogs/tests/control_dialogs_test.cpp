// The small controls' dialogs driven through their control ids: what each
// shows of its record, and what OK and Cancel leave in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/control_dialogs.h"
#include "dialogs/dialog_conventions.h"
#include "platform/charcode/convert.h"
#include "platform/charcode/internal_code.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"
#include "platform/ui/help.h"

namespace {

using namespace dlgtest;

// These tests open each small dialog on a record, act on it from a hook set beforehand, and
// compare the record once the run returns. OK writes the choices into the record and Cancel leaves
// it alone. Some dialogs also remember things between runs, such as the texts used last or the
// page confirmed last, so the order of runs within a test decides what the next run shows. Field
// names are read from the loaded resources, so the expected text follows the interface language.
std::string fieldText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

class ControlDialogsTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        // A fatal failure here keeps the test body from running, so no dialog is opened without
        // its resources.
        ASSERT_NE(L20_LoadResModule(), nullptr);
    }
    void TearDown() override {
        L20_SetDialogHook({});
        DialogTest::TearDown();
    }
};

TEST_F(ControlDialogsTest, HeaderFooterOpensOnTheRecordsChoiceAndWritesOnlyOnOk) {
    HeadFootRecord rec{1, 1};
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.checkState(102), 1);  // the footer
        EXPECT_EQ(d.checkState(105), 1);  // even pages
        // The ids do not run in step with the stored values: 101 gives kind 0 and 102 kind 1, but
        // 105 gives pages 1 and 104 pages 2.
        EXPECT_TRUE(d.click(101));
        EXPECT_TRUE(d.click(104));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgHeaderFooter_Run(&rec), 1);
    EXPECT_EQ(rec.kind, 0);
    EXPECT_EQ(rec.pages, 2);

    L20_SetDialogHook([](DialogDriver& d) {
        // The footer would make the kind 1, so the 0 found afterwards shows that the click was not
        // written.
        EXPECT_TRUE(d.click(102));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    ASSERT_EQ(DlgHeaderFooter_Run(&rec), 0);
    EXPECT_EQ(rec.kind, 0);
}

TEST_F(ControlDialogsTest, TheOddPageKindDisablesTheValueAndTheFlagKeepsItOutOfReach) {
    NewNumRecord rec{0, 2, 15, 0};
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.checkState(1003), 1);
        EXPECT_EQ(d.spinValue(1009), 15);
        // The value box goes dead with 1007 and comes back with 1002. The record opened on kind 0,
        // which is button 1003, and 1002 stores kind 1.
        EXPECT_TRUE(d.click(1007));
        EXPECT_FALSE(d.enabled(1009));
        EXPECT_TRUE(d.click(1002));
        EXPECT_TRUE(d.enabled(1009));
        EXPECT_TRUE(d.setSpin(1009, 30));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgNewPageNum_Run(&rec), 1);
    EXPECT_EQ(rec.kind, 1);
    EXPECT_EQ(rec.value, 30);

    // The same record is used again with only the flag raised, so the disabled 1007 comes from the
    // flag and not from the kind or the value.
    rec.flag = 1;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_FALSE(d.enabled(1007));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgNewPageNum_Run(&rec), 0);
}

TEST_F(ControlDialogsTest, HidingBoxesGiveTheirBits) {
    std::int32_t bits = 0;
    L20_SetDialogHook([](DialogDriver& d) {
        for (int id : {1001, 1002, 1003, 1004, 1009}) EXPECT_EQ(d.checkState(id), 0) << id;
        EXPECT_TRUE(d.setCheck(1002, 1));
        EXPECT_TRUE(d.setCheck(1009, 1));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgHidePageNum_Run(&bits), 1);
    // Each box adds its own bit: the two ticked here give 2 + 16 = 18.
    EXPECT_EQ(bits, 18);
}

TEST_F(ControlDialogsTest, PageNumberPositionCancelAnswersTwoAndNoneDisablesTheRest) {
    PageNumPosRecord rec;  // bottom centre with dashes
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.checkState(155), 1);
        EXPECT_EQ(d.checkState(183), 1);
        EXPECT_EQ(d.itemCount(182), 3);
        // A position's button id is 150 plus its value, so the default 5 shows as 155 and 157
        // stores 7. Button 150 is no number at all, which leaves the format list and the other
        // positions disabled.
        EXPECT_TRUE(d.click(150));
        EXPECT_FALSE(d.enabled(182));
        EXPECT_FALSE(d.enabled(153));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    // Cancel answers 2 here, not 0 as in the other dialogs, so a caller must compare with 1 rather
    // than test for non-zero.
    EXPECT_EQ(DlgPageNumPos_Run(&rec), 2);
    EXPECT_EQ(rec.position, 5);

    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.click(157));
        EXPECT_TRUE(d.select(182, 1));
        EXPECT_TRUE(d.setCheck(183, 0));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgPageNumPos_Run(&rec), 1);
    EXPECT_EQ(rec.position, 7);
    EXPECT_EQ(rec.format, 1);
    EXPECT_EQ(rec.dash, 0);
    // Without dashes the sample keeps a space on each side of the number; with them it has a dash
    // and a space on each side.
    EXPECT_STREQ(DlgPageNumPos_SampleText(1, false), " II ");
    EXPECT_STREQ(DlgPageNumPos_SampleText(2, true), "- ii -");
}

TEST_F(ControlDialogsTest, ComposeTakesTheFirstThreeCharactersTyped) {
    ComposeRecord rec;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.type(1001, "ABCDE"));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgCharCompose_Run(&rec), 1);
    EXPECT_EQ(rec.chars[0], u'A');
    EXPECT_EQ(rec.chars[1], u'B');
    EXPECT_EQ(rec.chars[2], u'C');
}

// The compose history: the default three characters while it is empty,
// then the five texts used last, newest first, none twice.
TEST_F(ControlDialogsTest, TheComposeHistoryKeepsFiveNewestFirstWithoutRepeats) {
    ComposeRecord first;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.itemCount(1001), 0);
        // OK is clicked with nothing typed and no history, so the record receives the three
        // default shapes.
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgCharCompose_Run(&first), 1);
    // Shapes that survive the way through the combo, not replacement marks.
    EXPECT_EQ(first.chars[0], Code_FromUnicode(U'\u25CB'));
    EXPECT_EQ(first.chars[1], Code_FromUnicode(U'\u25A1'));
    EXPECT_EQ(first.chars[2], Code_FromUnicode(U'\u25C7'));
    EXPECT_NE(first.chars[0], kInternalReplacement);

    // Six runs use five different texts. The second "c|" moves up from fourth place instead of
    // entering again, which gives c|, n^, a~, e=, o/. Five texts fill the list, so nothing used
    // before them is left in it.
    for (const char* text : {"o/", "c|", "e=", "a~", "n^", "c|"}) {
        ComposeRecord rec;
        L20_SetDialogHook([text](DialogDriver& d) {
            EXPECT_TRUE(d.type(1001, text));
            EXPECT_TRUE(d.click(IDOK));
        });
        ASSERT_EQ(DlgCharCompose_Run(&rec), 1) << text;
    }
    ComposeRecord last;
    std::vector<std::string> shown;
    L20_SetDialogHook([&shown](DialogDriver& d) {
        for (int i = 0; i < d.itemCount(1001); ++i) shown.push_back(d.itemText(1001, i));
        EXPECT_EQ(d.text(1001), "c|") << "an empty record opens on the newest";
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgCharCompose_Run(&last), 0);
    EXPECT_EQ(shown, (std::vector<std::string>{"c|", "n^", "a~", "e=", "o/"}));
    EXPECT_EQ(last.chars[0], 0) << "Cancel leaves the record";
}

TEST_F(ControlDialogsTest, AnIndexKeyUsedAgainMovesToTheTopOfTheHistory) {
    IndexMarkRecord rec;
    // The second "apple" moves above "pear", so two entries remain and not three.
    for (const char* key : {"apple", "pear", "apple"}) {
        L20_SetDialogHook([key](DialogDriver& d) {
            EXPECT_TRUE(d.type(1003, key));
            EXPECT_TRUE(d.type(1004, "sub"));
            EXPECT_TRUE(d.click(IDOK));
        });
        ASSERT_EQ(DlgIndexMark_Run(&rec), 1);
    }
    // The key starts at unit 1 and the second text 60 units further on, at unit 61.
    EXPECT_EQ(rec.units[1], u'a');
    EXPECT_EQ(rec.units[1 + 60], u's');
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.itemCount(1003), 2);
        EXPECT_EQ(d.itemText(1003, 0), "apple");
        EXPECT_EQ(d.itemText(1003, 1), "pear");
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgIndexMark_Run(&rec), 0);
}

// The field sheet: a name typed on the marks page goes to the top of the
// history (once); on the address-book page a field name is chosen; the
// page confirmed last opens next time.
// The name a merge record holds: its KS bytes, two to a unit.
HString mergeName(const MergeFieldRecord& rec) {
    std::string bytes;
    // The name takes at most 20 bytes, in units 1 to 10, and a zero byte ends a shorter one.
    for (int b = 0; b < 20; ++b) {
        // The even byte of a pair is the low half of its unit and the odd one the high half: byte
        // 0 is the low half of unit 1, byte 3 the high half of unit 2.
        const auto byte = static_cast<char>((rec.units[1 + b / 2] >> (8 * (b % 2))) & 0xFF);
        if (byte == 0) break;
        bytes += byte;
    }
    return Code_BytesToHStr(TextCode::Ks, bytes);
}

TEST_F(ControlDialogsTest, AMergeNameComesFromTheMarksOrTheAddressBook) {
    MergeFieldRecord rec;
    // Builds a hook that types a name on the marks page and confirms. The name is captured by
    // value because the hook runs after this call has returned.
    auto markPage = [](const std::string& name) {
        return [name](DialogDriver& d) {
            EXPECT_TRUE(d.selectPage(1));
            EXPECT_TRUE(d.page(1).type(201, name));
            EXPECT_TRUE(d.click(IDOK));
        };
    };
    L20_SetDialogHook(markPage("city"));
    ASSERT_EQ(DlgMergeField_Run(&rec), 1);
    EXPECT_EQ(mergeName(rec), u"city");
    // "city" packs as 'c' (0x63) in the low byte and 'i' (0x69) in the high byte, so unit 1 is
    // 0x6963. Its four bytes fill units 1 and 2, and unit 3 must be zero to end the name.
    EXPECT_EQ(rec.units[1], static_cast<HChar>('c' | ('i' << 8)));
    EXPECT_EQ(rec.units[3], 0);
    EXPECT_EQ(rec.units[11], 22);
    L20_SetDialogHook(markPage("zip"));
    ASSERT_EQ(DlgMergeField_Run(&rec), 1);
    // "city" again: it moves to the top, not in twice.
    L20_SetDialogHook(markPage("city"));
    ASSERT_EQ(DlgMergeField_Run(&rec), 1);
    L20_SetDialogHook([](DialogDriver& d) {
        // The marks page was confirmed last, so the sheet opens on it and its history can be read
        // without selecting the page first.
        const DialogDriver marks = d.page(1);
        EXPECT_EQ(marks.itemCount(201), 2);
        EXPECT_EQ(marks.itemText(201, 0), "city");
        EXPECT_EQ(marks.itemText(201, 1), "zip");
        // The address book's 25 field names; the twelfth is the fax number.
        EXPECT_TRUE(d.selectPage(0));
        DialogDriver fields = d.page(0);
        EXPECT_EQ(fields.itemCount(101), 25);
        // The list counts from 0, so index 11 is the twelfth name, the one expected below from
        // string 21711.
        EXPECT_TRUE(fields.select(101, 11));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgMergeField_Run(&rec), 1);
    EXPECT_EQ(mergeName(rec), Code_Utf8ToHStr(fieldText(21711)));
    // Cancel leaves the record as it was.
    L20_SetDialogHook([](DialogDriver& d) { EXPECT_TRUE(d.click(IDCANCEL)); });
    EXPECT_EQ(DlgMergeField_Run(&rec), 0);
    EXPECT_EQ(mergeName(rec), Code_Utf8ToHStr(fieldText(21711)));
}

// Help opens the topic of the page shown, whichever page was confirmed
// last.
TEST_F(ControlDialogsTest, TheFieldSheetsHelpFollowsThePageShown) {
    MergeFieldRecord rec;
    // Confirmed on the address-book page, so the sheet opens there.
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.selectPage(0));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgMergeField_Run(&rec), 1);
    std::string onMarks, onFields;
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_TRUE(d.selectPage(1));
        EXPECT_TRUE(d.click(IDHELP));
        // The viewer's page is read straight after each click, since the next Help click replaces
        // it.
        onMarks = Ui_HelpViewerPage();
        EXPECT_TRUE(d.selectPage(0));
        EXPECT_TRUE(d.click(IDHELP));
        onFields = Ui_HelpViewerPage();
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgMergeField_Run(&rec), 0);
    // Only the file names are compared, so the folder the help is found in does not matter.
    EXPECT_EQ(std::filesystem::path(onMarks).filename(), "MAIL_MERGE_HELP.html");
    EXPECT_EQ(std::filesystem::path(onFields).filename(), "VELTAR_ADD_HELP.html");
    // Closes the help viewer so that it does not stay open after this test.
    L20_WinHelp(nullptr, kDlgHelpFile, HELP_QUIT, nullptr);
}

}  // namespace
