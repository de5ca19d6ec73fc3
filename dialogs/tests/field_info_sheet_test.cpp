// The field information sheet driven as a user would: the kind each page
// gives the record, the pages a change may use, and the click-here
// histories of twenty.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/field_info_sheet.h"
#include "dialogs/user_info.h"
#include "platform/charcode/convert.h"
#include "platform/ini_access.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

// Runs the field information sheet against a scripted user and checks what ends up in the
// FieldRecord and in JWDW.INI. Each test prepares a record, passes it to run with 1 to insert or 0
// to change a field, and works the controls from a callback while the sheet is open. OK makes run
// return 1 with the choice in the record; Cancel makes it return 0. What one run leaves behind,
// such as the page used last, is seen by the next run in the same test, so the order of runs
// matters.
constexpr int kFieldInfoSheet = 41500, kList = 1001, kPromptBox = 101, kDescriptionBox = 102,
              kNameBox = 103;

std::string subText(const FieldRecord& r) {
    return Code_HStrToUtf8(HStringView(r.subText));
}
// Copies the text's units alone, with no terminator and no check of the room. The record's subText
// must still be zero and longer than the text, so call it on a new record and not to shorten an
// old key.
void setSubText(FieldRecord* r, const std::string& s) {
    const HString units = Code_Utf8ToHStr(s);
    std::copy(units.begin(), units.end(), r->subText);
}

class FieldInfoSheetTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        Res_SetLanguage(ResLanguage::English);
    }
    // The hook borrows drive by reference, which holds because the sheet opens and closes inside
    // DlgFieldInfo_Run. drive has to end the sheet itself with OK or Cancel.
    int run(FieldRecord* r, int insert, const std::function<void(DialogDriver&)>& drive) {
        L20_SetDialogHook([&](DialogDriver& d) {
            // A failed ASSERT here leaves just the lambda: drive is skipped, and the test body
            // goes on to compare run's result.
            ASSERT_EQ(d.templateId(), kFieldInfoSheet);
            drive(d);
        });
        return DlgFieldInfo_Run(r, insert);
    }
};

TEST_F(FieldInfoSheetTest, OnAFreshInstallationTheUserPageShowsTheDefaultLabelsAndTheEditButtonSaysWhatItEdits) {
    // The section has to start empty, or the 24 keys counted at the end would not prove that
    // opening the sheet wrote them.
    ASSERT_TRUE(L20_GetIniKeys("User Information String 97", "JWDW.INI").empty());
    FieldRecord r;
    ASSERT_EQ(run(&r, 1,
                  [](DialogDriver& d) {
                      ASSERT_TRUE(d.selectPage(kFieldInfoUser));
                      // List and edit controls are reached through the page's own driver; OK,
                      // Cancel and the edit button 10001 belong to the sheet and go through d.
                      DialogDriver user = d.page(kFieldInfoUser);
                      ASSERT_EQ(user.itemCount(kList), 24);
                      EXPECT_EQ(user.itemText(kList, 0), "Name\t\t");
                      EXPECT_EQ(user.itemText(kList, 14), "Mobile phone\t\t");
                      EXPECT_EQ(user.itemText(kList, 23), "Item 6\t\t");
                      // The edit button says what it edits, on the pages it serves.
                      EXPECT_EQ(d.tooltip(10001), "Edit the user information");
                      ASSERT_TRUE(d.selectPage(kFieldInfoDocument));
                      EXPECT_EQ(d.tooltip(10001), "Edit the document's summary");
                      EXPECT_TRUE(d.click(IDCANCEL));
                  }),
              0);
    // The labels stay although the sheet was cancelled: Cancel drops the field, not the defaults
    // written on the way.
    EXPECT_EQ(L20_GetIniKeys("User Information String 97", "JWDW.INI").size(), 24u);
}

TEST_F(FieldInfoSheetTest, AUserInformationFieldNamesItsKeyAndTheNextInsertStartsThere) {
    DlgUserInfo_WriteDefaultLabels();
    ASSERT_EQ(UserInfo_Set(0, "홍길동"), 1);
    FieldRecord r;
    ASSERT_EQ(run(&r, 1,
                  [](DialogDriver& d) {
                      ASSERT_TRUE(d.selectPage(kFieldInfoUser));
                      DialogDriver user = d.page(kFieldInfoUser);
                      ASSERT_EQ(user.itemCount(kList), 24);
                      // The row holds the label as well as the value, so the name is searched for
                      // within it.
                      EXPECT_NE(user.itemText(kList, 0).find("홍길동"), std::string::npos);
                      EXPECT_TRUE(user.select(kList, 14));  // the first own item
                      EXPECT_TRUE(d.click(IDOK));
                  }),
              1);
    // Kind 3 covers the summary, user and date fields, and subKind tells them apart: 0, 1 and 2 in
    // these tests. Row 14 gives the key UserKey0.
    EXPECT_EQ(r.kind, 3);
    EXPECT_EQ(r.subKind, 1);
    EXPECT_EQ(subText(r), "UserKey0");

    FieldRecord again;
    // The last run ended on row 14, yet this record already carries the key of row 0. OK without
    // touching the list must return "User", so the record's key wins over the row used last, while
    // the page still comes from the last run.
    setSubText(&again, "User");
    ASSERT_EQ(run(&again, 1,
                  [](DialogDriver& d) {
                      EXPECT_TRUE(d.page(kFieldInfoUser).isOpen()) << "the page used last";
                      EXPECT_FALSE(d.page(kFieldInfoDate).isOpen());
                      EXPECT_TRUE(d.click(IDOK));
                  }),
              1);
    EXPECT_EQ(subText(again), "User") << "the record's key is the row chosen";
}

TEST_F(FieldInfoSheetTest, ChangingADateFieldOffersOnlyTheDatePage) {
    FieldRecord r;
    r.kind = 3;
    r.subKind = 2;
    // With insert 0 the record's kind and subKind decide the page: 3 and 2 open the date page, and
    // selecting another one fails.
    ASSERT_EQ(run(&r, 0,
                  [](DialogDriver& d) {
                      EXPECT_EQ(d.text(IDOK), "&Change");
                      EXPECT_FALSE(d.selectPage(kFieldInfoUser));
                      EXPECT_FALSE(d.selectPage(kFieldInfoClickHere));
                      DialogDriver date = d.page(kFieldInfoDate);
                      EXPECT_EQ(date.itemCount(kList), 22);
                      EXPECT_TRUE(date.select(kList, 3));
                      EXPECT_TRUE(d.click(IDOK));
                  }),
              1);
    EXPECT_EQ(r.kind, 3);
    EXPECT_EQ(r.subKind, 2);
    // The record began with no key, so any text here comes from the row chosen.
    EXPECT_FALSE(subText(r).empty());
}

TEST_F(FieldInfoSheetTest, AnUnknownSummaryKeySelectsTheFirstRow) {
    FieldRecord r;
    r.kind = 3;
    r.subKind = 0;
    setSubText(&r, "no such key");
    ASSERT_EQ(run(&r, 0,
                  [](DialogDriver& d) {
                      EXPECT_EQ(d.page(kFieldInfoDocument).selection(kList), 0);
                      EXPECT_TRUE(d.click(IDOK));
                  }),
              1);
    // OK replaces the unknown key with that of the row shown, so merely confirming the sheet
    // changes such a record.
    EXPECT_EQ(subText(r), "title");
}

TEST_F(FieldInfoSheetTest, TheClickHereHistoriesKeepTwentyNewestFirst) {
    // Fills the history to its limit, with "guide 0" as the newest. The new guide then takes
    // Prompt0, "guide 0" moves to Prompt1, "guide 18" to Prompt19, and "guide 19" drops out.
    for (int i = 0; i < 20; ++i) {
        const std::string key = "Prompt" + std::to_string(i);
        ASSERT_EQ(L20_WriteIniString("Click Here 97", key.c_str(),
                                     ("guide " + std::to_string(i)).c_str(), "JWDW.INI"),
                  1);
    }
    FieldRecord r;
    ASSERT_EQ(run(&r, 1,
                  [](DialogDriver& d) {
                      ASSERT_TRUE(d.selectPage(kFieldInfoClickHere));
                      DialogDriver page = d.page(kFieldInfoClickHere);
                      EXPECT_EQ(page.itemCount(kPromptBox), 20);
                      EXPECT_EQ(page.text(kDescriptionBox), "Type the text this field asks for")
                          << "no descriptions yet: the fallback";
                      EXPECT_TRUE(page.type(kPromptBox, "이름을 쓰세요"));
                      EXPECT_TRUE(d.click(IDOK));
                  }),
              1);
    EXPECT_EQ(r.kind, 4);
    EXPECT_EQ(Code_HStrToUtf8(HStringView(r.text)), "이름을 쓰세요");
    const auto prompt = [](int i) {
        return L20_GetIniString("Click Here 97", "Prompt" + std::to_string(i), "", "JWDW.INI");
    };
    EXPECT_EQ(prompt(0), "이름을 쓰세요");
    EXPECT_EQ(prompt(1), "guide 0");
    EXPECT_EQ(prompt(19), "guide 18") << "the oldest went out";
    // The fallback description was never typed, but OK stores it in the history like a typed one.
    EXPECT_EQ(L20_GetIniString("Click Here 97", "Description0", "", "JWDW.INI"),
              "Type the text this field asks for");
}

TEST_F(FieldInfoSheetTest, AClickHereFieldKeepsOrChangesItsNameOnItsPage) {
    FieldRecord r;
    r.kind = 4;
    const HString guide = Code_Utf8ToHStr("성명"), name = Code_Utf8ToHStr("who");
    std::copy(guide.begin(), guide.end(), r.text);
    std::copy(name.begin(), name.end(), r.name);
    ASSERT_EQ(run(&r, 0,
                  [](DialogDriver& d) {
                      EXPECT_FALSE(d.selectPage(kFieldInfoDate));
                      DialogDriver page = d.page(kFieldInfoClickHere);
                      EXPECT_EQ(page.text(kPromptBox), "성명") << "the field's own guide";
                      EXPECT_EQ(page.text(kNameBox), "who");
                      EXPECT_TRUE(page.type(kNameBox, "signer"));
                      EXPECT_TRUE(d.click(IDOK));
                  }),
              1);
    EXPECT_EQ(r.kind, 4);
    // Only the name was typed, so the guide must come back from the record unchanged.
    EXPECT_EQ(Code_HStrToUtf8(HStringView(r.text)), "성명");
    EXPECT_EQ(Code_HStrToUtf8(HStringView(r.name)), "signer");

    // Run after a named field on purpose: "signer" must not carry over into the name box of a new
    // one.
    FieldRecord fresh;
    ASSERT_EQ(run(&fresh, 1,
                  [](DialogDriver& d) {
                      ASSERT_TRUE(d.selectPage(kFieldInfoClickHere));
                      DialogDriver page = d.page(kFieldInfoClickHere);
                      EXPECT_EQ(page.text(kNameBox), "") << "a new field starts without a name";
                      EXPECT_TRUE(page.type(kNameBox, "place"));
                      EXPECT_TRUE(d.click(IDOK));
                  }),
              1);
    EXPECT_EQ(fresh.kind, 4);
    EXPECT_EQ(Code_HStrToUtf8(HStringView(fresh.name)), "place");
}

}  // namespace
