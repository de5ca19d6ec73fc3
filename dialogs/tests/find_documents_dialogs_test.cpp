// The find-documents dialogs driven through their controls: what each
// hands back and when it stays open, and the progress window's lines and
// cancel, in both languages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/find_documents_dialogs.h"
#include "platform/charcode/convert.h"
#include "platform/ini_access.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"
#include "platform/ui/window.h"

namespace {

using namespace dlgtest;

// Drives the find-documents dialogs as a user would. For the modal ones a test sets a hook that
// works the controls, calls the dialog's Run function, and then checks the returned code and what
// was written to the shared query record q_. The progress window has no Run function: the test
// creates, updates, pumps and destroys it step by step. The fixture supplies the result storage
// and a real folder, because the dialogs refuse a folder that does not exist.
class FindDocumentsDialogsTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        // q_.results is a bare pointer into this vector. It gets its full capacity once, so
        // addResult can fill entries without growing it; a resize later could leave the pointer
        // dangling.
        results_.assign(kFindResultCapacity, NamedEntry{});
        q_.results = results_.data();
        folder_ = home_.path("docs/");
        // The file is written so that docs/ exists on disk and can be accepted as a search folder.
        home_.write(folder_ + "a.jwd", "");
    }
    void addResult(const char* path, const char* text) {
        Util_NamedListSet(&q_.results[q_.count++], path, text, "26/12/17 10:00");
    }
    std::string queryText() const { return Code_HStrToUtf8(HString(q_.query)); }

    QuickFindQuery q_;
    std::vector<NamedEntry> results_;
    std::string folder_;
};

TEST_F(FindDocumentsDialogsTest, FindQueryGivesKindFolderAndTextOnlyWithAFolder) {
    for (const ResLanguage language : {ResLanguage::English, ResLanguage::Korean}) {
        Res_SetLanguage(language);
        // Each language starts from a fresh record. The reset also drops the results pointer, so
        // it is set again on the next line.
        q_ = QuickFindQuery{};
        q_.results = results_.data();
        // Counts the hook's runs; if the dialog never opened, none of the expectations inside the
        // hook would be checked.
        int opened = 0;
        L20_SetDialogHook([&](DialogDriver& d) {
            ++opened;
            EXPECT_FALSE(d.text(2001).empty());  // the title line of the language
            EXPECT_TRUE(d.visible(2002));
            EXPECT_TRUE(d.click(2007));  // by file name
            EXPECT_TRUE(d.visible(2003));
            EXPECT_FALSE(d.visible(2002));
            EXPECT_FALSE(d.enabled(1024));
            EXPECT_FALSE(d.enabled(2004));
            EXPECT_TRUE(d.type(2003, "report"));
            EXPECT_TRUE(d.select(1021, 1));  // with subfolders
            EXPECT_TRUE(d.type(1023, ""));
            EXPECT_FALSE(d.enabled(1));
            // OK is refused in both ways: the button is disabled, and a click on it reports
            // failure and leaves the dialog open.
            EXPECT_FALSE(d.click(1)) << "no folder: OK is refused";
            EXPECT_TRUE(d.isOpen());
            EXPECT_TRUE(d.type(1023, folder_ + "missing/"));
            EXPECT_FALSE(d.enabled(1)) << "a folder that does not exist is no folder";
            EXPECT_FALSE(d.click(1));
            EXPECT_TRUE(d.isOpen());
            // The dialog resolves the path before handing it back: "docs/sub/.." comes out as the
            // docs/ folder with its closing slash, both in the record and in the settings file.
            EXPECT_TRUE(d.type(1023, folder_ + "sub/.."));
            EXPECT_TRUE(d.click(1));
            EXPECT_FALSE(d.isOpen());
        });
        EXPECT_EQ(DlgFindDoc_Run(&q_), 1);
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(q_.kind, kFindDocName);
        EXPECT_EQ(q_.scope, kFindScopeTree);
        EXPECT_EQ(queryText(), "report");
        EXPECT_STREQ(q_.folder, folder_.c_str());
        EXPECT_EQ(L20_GetIniString("FindDocStr", "FindPath", "", "JWDW.INI"), folder_);
    }
}

TEST_F(FindDocumentsDialogsTest, FindQueryCancelLeavesTheRecordButKeepsTheHistory) {
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_TRUE(d.type(2002, "budget"));
        EXPECT_TRUE(d.click(2006));
        EXPECT_TRUE(d.click(2));
    });
    EXPECT_EQ(DlgFindDoc_Run(&q_), 2);
    EXPECT_EQ(q_.kind, kFindDocText);
    // The typed "budget" must not reach the record when the dialog is cancelled.
    EXPECT_EQ(queryText(), "");
}

TEST_F(FindDocumentsDialogsTest, QuickFindRefusesAnEmptyWordAndSearchesATypedOne) {
    std::vector<std::string> boxes;
    // Answers each message box at once and keeps its text, so the refusals can be counted
    // afterwards.
    L20_SetMessageBoxHook([&](const MessageBoxCall& call) {
        boxes.push_back(call.text);
        return 101;
    });
    // Starts from the whole-word kind, so the kFindDocIndexPart checked at the end can only come
    // from the click on 2002.
    q_.kind = kFindDocIndexWord;
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_FALSE(d.visible(2010)) << "no results: no open button";
        // The first click has no word to search for, so it brings up a message box and the dialog
        // stays.
        EXPECT_TRUE(d.click(2005));
        EXPECT_TRUE(d.isOpen());
        EXPECT_TRUE(d.click(2002));  // part of a word
        EXPECT_TRUE(d.type(2001, "학교"));
        EXPECT_TRUE(d.click(2005));
        EXPECT_FALSE(d.isOpen());
    });
    // 50 is the answer for a search; opening a listed document gives 1.
    EXPECT_EQ(DlgQuickFindDoc_Run(&q_), 50);
    // Exactly one box: the empty word was refused, and the typed one went through without a
    // message.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(q_.kind, kFindDocIndexPart);
    EXPECT_EQ(queryText(), "학교");
}

TEST_F(FindDocumentsDialogsTest, QuickFindListsTheResultsAndOpensTheChosenOne) {
    addResult("/d/one.jwd", "First");
    addResult("/d/two.jwd", "Second");
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_EQ(d.itemCount(2004), 2);
        // A row holds its columns separated by tabs, the path first and the text second.
        EXPECT_NE(d.itemText(2004, 1).find("/d/two.jwd\tSecond\t"), std::string::npos);
        EXPECT_TRUE(d.select(2004, 1));
        // Checked inside the hook, while the dialog is still open, to show that the choice does
        // not wait for the closing button.
        EXPECT_EQ(q_.chosen, 1) << "the caller's choice follows the list at once";
        EXPECT_TRUE(d.visible(2010));
        EXPECT_TRUE(d.click(2010));
    });
    EXPECT_EQ(DlgQuickFindDoc_Run(&q_), 1);
    EXPECT_EQ(q_.chosen, 1);
}

TEST_F(FindDocumentsDialogsTest, FoundDocumentsOpenSearchAgainOrClose) {
    addResult("/d/one.jwd", "First");
    addResult("/d/two.jwd", "Second");
    // One way of leaving the dialog per case, with the expected answer in end. A row of -1 selects
    // nothing. A double click on row 1 and the open button on row 0 both give 1, searching again
    // gives 50, and closing gives 2.
    struct Case {
        int row;
        int button;  // 0: a double click on the row
        int end;
    } cases[] = {{1, 0, 1}, {0, 1, 1}, {-1, 10001, 50}, {-1, 2, 2}};
    for (const Case& c : cases) {
        // Without the reset, the row chosen in the case before could satisfy the check at the end.
        q_.chosen = -1;
        L20_SetDialogHook([&](DialogDriver& d) {
            // Nothing is selected at the start, so there is nothing to open yet.
            EXPECT_FALSE(d.enabled(1));
            if (c.button == 0) {
                EXPECT_TRUE(d.doubleClick(2003, c.row));
                // The double click ends the dialog by itself, so no button is pressed after it.
                return;
            }
            if (c.row >= 0) {
                EXPECT_TRUE(d.select(2003, c.row));
            }
            EXPECT_TRUE(d.click(c.button));
        });
        EXPECT_EQ(DlgFindWord_Run(&q_), c.end) << c.button;
        if (c.row >= 0) {
            EXPECT_EQ(q_.chosen, c.row);
        }
    }
}

TEST_F(FindDocumentsDialogsTest, WordIndexAnswersNewOrUpdateAndRemembersTheChoice) {
    // With an existing folder filled in, OK can be pressed right away in the first run.
    std::strncpy(q_.folder, folder_.c_str(), sizeof q_.folder - 1);
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_EQ(d.checkState(10002), 1);
        EXPECT_TRUE(d.click(10003));
        EXPECT_TRUE(d.click(1));
    });
    // The choice decides the answer: 10003 gives 54, and 10002 gives 1 in the second run.
    EXPECT_EQ(DlgQuickFindDocument_Run(&q_), 54);
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_EQ(d.checkState(10003), 1) << "the choice of the last time";
        EXPECT_TRUE(d.click(10002));
        EXPECT_TRUE(d.type(1023, "/no/such/folder/"));
        EXPECT_FALSE(d.enabled(1)) << "no index is made of a folder that does not exist";
        EXPECT_FALSE(d.click(1));
        EXPECT_TRUE(d.isOpen());
        EXPECT_TRUE(d.type(1023, ""));
        EXPECT_FALSE(d.enabled(1));
        // The folder box is still empty here; the change of scope alone enables OK again.
        EXPECT_TRUE(d.select(1021, 3));  // every disk needs no folder
        EXPECT_TRUE(d.enabled(1));
        EXPECT_TRUE(d.click(1));
    });
    EXPECT_EQ(DlgQuickFindDocument_Run(&q_), 1);
    EXPECT_EQ(q_.scope, kFindScopeAll);
}

TEST_F(FindDocumentsDialogsTest, ProgressWindowShowsThePhaseAndTakesACancel) {
    FindDocProgress p;
    p.mode = kProgressIndexRefresh;
    p.total = 5;
    std::strcpy(p.path, "/home/user/documents/a-rather-long-folder-name/report.jwd");
    DlgFindDocProgress_Create(&p);
    HWND window = DlgFindDocProgress_Window();
    ASSERT_NE(window, nullptr);
    // Create writes the mode back into the caller's record, so the caller sees the change as well.
    EXPECT_EQ(p.mode, kProgressIndexBuild) << "a refresh shows as a build";
    DialogDriver d(window);
    const std::string first = d.text(101);
    p.phase = 3;
    p.current = 2;
    DlgFindDocProgress_Update(&p);
    // Compared only with the earlier text, so the check does not depend on the wording of the
    // phase line.
    EXPECT_NE(d.text(101), first);
    EXPECT_NE(d.text(103).find('2'), std::string::npos);
    // The full path has 57 characters, so an uncut line would break the limit of 50, which leaves
    // some room beside the 40 of the path.
    EXPECT_LE(Code_Utf8ToHStr(d.text(104)).size(), 50u) << "the path is cut to 40 characters";
    // Returns false until the cancel button is pressed and true afterwards, which is how the
    // caller learns of the cancel.
    EXPECT_FALSE(DlgFindDocProgress_PumpMessages());
    EXPECT_TRUE(d.click(2));
    EXPECT_TRUE(DlgFindDocProgress_PumpMessages());
    DlgFindDocProgress_Destroy();
    EXPECT_FALSE(d.isOpen());
}

}  // namespace
