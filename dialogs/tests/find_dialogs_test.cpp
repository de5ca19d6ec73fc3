// The find, replace and go-to dialogs driven through their control ids:
// what they hand to the engine and which actions they run, opening one
// closing the other, the histories, the direction list and a block, and
// the go-to dialog's targets and clamping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "dialogs/dialog_conventions.h"
#include "dialogs/find_dialogs.h"
#include "dialogs/tests/document_dialog_fixture.h"
#include "layout/edit/block.h"
#include "model/attr_pool.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/scrap.h"
#include "model/tests/model_links.h"
#include "model/text_edit.h"
#include "platform/charcode/convert.h"
#include "platform/ini_access.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

// Logs what the dialogs run. The fixture puts recordFind in place of the handlers of the find and
// replace actions, and each call stores its action id with a copy of g_find as it stood at that
// moment. The tests drive the dialogs by control id, then read this log, g_find, the posted
// commands and the settings file. The go-to test does not look at the log: it checks the
// GotoRecord that DlgGoto_Run leaves behind.
struct Ran {
    int action;
    FindState state;
};
// The static log outlives the fixture object of a single test, so SetUp has to empty it.
std::vector<Ran>& ran() {
    static std::vector<Ran> entries;
    return entries;
}
void recordFind() {
    // The copy is taken before g_find is replaced below. The entry for 101 therefore still holds
    // the old state, and the new one first shows in the entry of the action that follows; tests
    // read ran().back() for that reason.
    ran().push_back({Cmd_GetId(), g_find});
    // The parameter is read as a FindState only for 101 in its perform phase. Without this
    // assignment the entries after 101 would not show what the dialog handed over.
    if (Cmd_GetId() == 101 && (Cmd_GetFlags() & kPhasePerform))
        g_find = *static_cast<FindState*>(Cmd_GetParam());
}

class FindDialogsTest : public DocumentDialogTest {
  protected:
    void SetUp() override {
        DocumentDialogTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        // Fixed because the tests compare English item texts such as "Whole text".
        Res_SetLanguage(ResLanguage::English);
        startModel();
        ASSERT_NO_FATAL_FAILURE(openDocument());
        // The returned handler is kept with its action id so that TearDown can put back exactly
        // what was there.
        for (int a : {101, 103, 104, 105, 106})
            old_.push_back({a, Cmd_InstallHandler(a, &recordFind, sizeof(FindState))});
        ran().clear();
        g_find = FindState{};
    }
    void TearDown() override {
        // The dialogs go first, while the document and the recording handlers are still in place.
        DlgFindReplace_CloseAll();
        int a = 0, f = 0, e = 0;
        void* p = nullptr;
        // Each call takes one posted command, and the loop runs until none is left. A leftover
        // would be the first thing a later test takes from the queue.
        while (Cmd_TakePosted(1, &a, &f, &p, &e)) {
        }
        for (const auto& [action, handler] : old_) Cmd_InstallHandler(action, handler);
        closeDocumentAndModel();
        g_find = FindState{};
        DocumentDialogTest::TearDown();
    }

    static std::vector<int> actions() {
        std::vector<int> out;
        for (const Ran& r : ran()) out.push_back(r.action);
        return out;
    }
    // Cuts the field at the length Find_FieldLength reports and converts it to UTF-8, so
    // expectations can be plain literals.
    static std::string patternOf(const FindState& s) {
        return Code_HStrToUtf8(HString(s.pattern, Find_FieldLength(s.pattern)));
    }
    static std::string replacementOf(const FindState& s) {
        return Code_HStrToUtf8(HString(s.replacement, Find_FieldLength(s.replacement)));
    }

    std::vector<std::pair<int, ActionHandler>> old_;
};

TEST_F(FindDialogsTest, FindHandsOverTheTextAndOptionsThenFinds) {
    HWND d = DlgFindReplace_OpenFind(&g_find);
    ASSERT_NE(d, nullptr);
    DialogDriver drv(d);
    EXPECT_EQ(drv.itemCount(11001), 3);  // no block: the whole text is offered
    EXPECT_EQ(drv.itemText(11001, 2), "Whole text");
    EXPECT_TRUE(drv.type(100, "한글 word"));
    EXPECT_TRUE(drv.setCheck(10005, 1));
    EXPECT_TRUE(drv.setCheck(10004, 1));
    EXPECT_TRUE(drv.select(11001, 1));
    EXPECT_TRUE(drv.click(111));
    // One click runs two actions in this order: 101 hands the state over, then 104 finds. The
    // entry of 104 is the last one and already carries the new state.
    EXPECT_EQ(actions(), (std::vector<int>{101, 104}));
    const FindState& given = ran().back().state;
    EXPECT_EQ(patternOf(given), "한글 word");
    // The wildcard bit is in the mask to show that an option left unticked stays off.
    EXPECT_EQ(given.flags & (kFindWholeWord | kFindMatchCase | kFindWildcard),
              kFindWholeWord | kFindMatchCase);
    EXPECT_EQ(given.direction, kFindBackward);
}

TEST_F(FindDialogsTest, ReplaceRunsItsTwoReplacesAndChecksTheParticleBox) {
    // Cleared so that the ticked box below cannot come from the flags passed in.
    g_find.flags = 0;
    HWND d = DlgFindReplace_OpenReplace(&g_find);
    ASSERT_NE(d, nullptr);
    DialogDriver drv(d);
    EXPECT_EQ(drv.checkState(10007), 1);  // checked at every opening
    EXPECT_TRUE(drv.type(100, "책"));
    EXPECT_TRUE(drv.type(102, "사과"));
    EXPECT_TRUE(drv.click(112));
    EXPECT_TRUE(drv.click(113));
    // Each button hands the state over again before its own action, so two clicks give four
    // entries: 101 and 105, then 101 and 106.
    EXPECT_EQ(actions(), (std::vector<int>{101, 105, 101, 106}));
    EXPECT_EQ(patternOf(ran().back().state), "책");
    EXPECT_EQ(replacementOf(ran().back().state), "사과");
    EXPECT_EQ(ran().back().state.flags & kFindFixParticle, kFindFixParticle);
}

// Enter presses Replace in the replace dialog, Find Next in the find
// dialog.
TEST_F(FindDialogsTest, EnterReplacesInTheReplaceDialogAndFindsInTheFindDialog) {
    HWND d = DlgFindReplace_OpenReplace(&g_find);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Dlg_DefaultButton(d), 112);
    d = DlgFindReplace_OpenFind(&g_find);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Dlg_DefaultButton(d), 111);
}

// A format button shows pressed while its format gives anything; pressing
// it then takes the format away without asking for another. The find and
// the replacement formats are apart.
TEST_F(FindDialogsTest, APressedFormatButtonTakesItsFormatAway) {
    // A given entry marks a part of the format as set. Attributes follow the plain fields, so
    // attribute 1 is marked at kCdFields + 1 with its value in attrValue[1], while the colour uses
    // the same index in given and fields.
    g_find.findShape.given[kCdFields + 1] = 1;  // bold
    g_find.findShape.attrValue[1] = 1;
    g_find.replaceShape.given[kCdColour] = 1;
    g_find.replaceShape.fields[kCdColour] = 4;
    HWND d = DlgFindReplace_OpenReplace(&g_find);
    ASSERT_NE(d, nullptr);
    DialogDriver drv(d);
    EXPECT_EQ(drv.checkState(10001), 1);
    EXPECT_EQ(drv.checkState(10003), 1);
    EXPECT_TRUE(drv.type(100, "a"));
    // Replace all serves here only to make the dialog hand over its state, so the log shows which
    // formats it holds.
    EXPECT_TRUE(drv.click(113));
    EXPECT_FALSE(CharShape_ChangeIsEmpty(ran().back().state.findShape));
    EXPECT_EQ(ran().back().state.replaceShape.fields[kCdColour], 4);

    EXPECT_TRUE(drv.click(10001));
    // Only the find format goes; the replacement button stays pressed until it is clicked itself.
    EXPECT_EQ(drv.checkState(10001), 0);
    EXPECT_EQ(drv.checkState(10003), 1);
    EXPECT_TRUE(drv.click(113));
    EXPECT_TRUE(CharShape_ChangeIsEmpty(ran().back().state.findShape));
    EXPECT_FALSE(CharShape_ChangeIsEmpty(ran().back().state.replaceShape));
    EXPECT_TRUE(drv.click(10003));
    EXPECT_EQ(drv.checkState(10003), 0);
    EXPECT_TRUE(drv.click(113));
    EXPECT_TRUE(CharShape_ChangeIsEmpty(ran().back().state.replaceShape));

    // The find dialog has only the find format.
    DlgFindReplace_OpenFind(&g_find);
    DialogDriver find(DlgFindReplace_FindWindow());
    EXPECT_TRUE(find.visible(10001));
    // The last hand-over left g_find with an empty find format, so the button comes up unpressed.
    EXPECT_EQ(find.checkState(10001), 0);
    // The control does not exist in this dialog, which is more than being hidden.
    EXPECT_EQ(find.item(10003), nullptr);
}

TEST_F(FindDialogsTest, OpeningOneClosesTheOtherAndReopeningFocuses) {
    HWND find = DlgFindReplace_OpenFind(&g_find);
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(DlgFindReplace_OpenFind(&g_find), find);
    HWND replace = DlgFindReplace_OpenReplace(&g_find);
    ASSERT_NE(replace, nullptr);
    EXPECT_EQ(DlgFindReplace_FindWindow(), nullptr);
    // Checks that the window itself is destroyed, not just that the dialog code has dropped its
    // handle.
    EXPECT_FALSE(IsWindow(find));
    DlgFindReplace_OpenFind(&g_find);
    EXPECT_EQ(DlgFindReplace_ReplaceWindow(), nullptr);
    EXPECT_FALSE(IsWindow(replace));
}

TEST_F(FindDialogsTest, TheFindDialogLeadsToReplaceWithItsText) {
    HWND d = DlgFindReplace_OpenFind(&g_find);
    DialogDriver drv(d);
    EXPECT_TRUE(drv.type(100, "abc"));
    EXPECT_TRUE(drv.click(10016));
    EXPECT_EQ(DlgFindReplace_FindWindow(), nullptr);
    int action = 0, flags = 0, extra = 0;
    void* param = nullptr;
    // The button does not open the replace dialog directly: it posts action 103, which is still
    // waiting in the queue after the find dialog has closed.
    ASSERT_EQ(Cmd_TakePosted(1, &action, &flags, &param, &extra), 1);
    EXPECT_EQ(action, 103);
    EXPECT_EQ(patternOf(g_find), "abc");
}

TEST_F(FindDialogsTest, HistoriesKeepEightWithoutDuplicates) {
    HWND d = DlgFindReplace_OpenFind(&g_find);
    DialogDriver drv(d);
    // Nine texts go into eight places with the newest first: text8 lands in row 0, text1 in row 7,
    // and text0 drops out.
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(drv.type(100, "text" + std::to_string(i)));
        EXPECT_TRUE(drv.click(111));
    }
    EXPECT_EQ(drv.itemCount(100), 8);
    EXPECT_EQ(drv.itemText(100, 0), "text8");
    EXPECT_EQ(drv.itemText(100, 7), "text1");
    // text4 sits in row 4 by now. Using it again moves it to the front instead of adding a second
    // copy, so the count stays 8, text8 slides to row 1 and text1 keeps the last row.
    EXPECT_TRUE(drv.type(100, "text4"));
    EXPECT_TRUE(drv.click(111));
    EXPECT_EQ(drv.itemCount(100), 8);
    EXPECT_EQ(drv.itemText(100, 0), "text4");
    EXPECT_EQ(drv.itemText(100, 1), "text8");
    EXPECT_TRUE(drv.click(IDCANCEL));
    EXPECT_EQ(DlgFindReplace_FindWindow(), nullptr);
    EXPECT_EQ(L20_GetIniString("FindString", "Find0", "", kDlgConfigFile), "text4");
    EXPECT_EQ(L20_GetIniString("FindString", "Find7", "", kDlgConfigFile), "text1");
}

TEST_F(FindDialogsTest, ABlockTakesTheWholeTextDirectionAway) {
    HWND d = DlgFindReplace_OpenFind(&g_find);
    DialogDriver drv(d);
    // Row 2 is the whole text, the row a block removes, so the dialog has to fall back to another
    // choice, row 0.
    EXPECT_TRUE(drv.select(11001, 2));
    Paragraph* p = g_docInfo->body;
    ASSERT_EQ(Para_InsertUnits(p, 0, u"abc", 3), 1);
    Block_Begin(kBlockLinear, p, 0, 0);
    Block_Extend(p, 2, 0);
    // Sent by hand to make the dialog look at the block again; the same message after Block_End
    // brings the third row back.
    SendMessage(d, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(drv.itemCount(11001), 2);
    EXPECT_EQ(drv.selection(11001), 0);
    Block_End(0);
    SendMessage(d, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(drv.itemCount(11001), 3);
}

TEST_F(FindDialogsTest, GotoClampsThePageAndKeepsTheKindWithoutABookmark) {
    GotoRecord r;
    r.firstPage = 1;
    r.lastPage = 12;
    r.page = 5;
    r.firstLine = 1;
    r.lastLine = 40;
    // The range is 1 to 12: "0" is raised to 1, "99" is lowered to 12, "abc" holds no number and
    // gives 1, and "7" passes unchanged.
    const struct {
        const char* typed;
        int page;
    } pages[] = {{"0", 1}, {"99", 12}, {"abc", 1}, {"7", 7}};
    for (const auto& c : pages) {
        // The hook plays the user while DlgGoto_Run is running, so it must be set before the call.
        L20_SetDialogHook([&](DialogDriver& drv) {
            EXPECT_EQ(drv.text(1011), "5");
            EXPECT_TRUE(drv.click(1002));
            EXPECT_TRUE(drv.type(1011, c.typed));
            EXPECT_TRUE(drv.click(IDOK));
        });
        // The run before stored its result here, and the hook expects the dialog to open with 5.
        r.page = 5;
        EXPECT_EQ(DlgGoto_Run(&r), 1);
        EXPECT_EQ(r.kind, kGotoPage);
        EXPECT_EQ(r.page, c.page) << c.typed;
    }
    L20_SetDialogHook([](DialogDriver& drv) {
        EXPECT_TRUE(drv.click(1003));
        EXPECT_TRUE(drv.visible(1012));
        // The page and line boxes take turns: choosing the line radio hides the page box.
        EXPECT_FALSE(drv.visible(1011));
        EXPECT_TRUE(drv.type(1012, "30"));
        EXPECT_TRUE(drv.click(IDOK));
    });
    EXPECT_EQ(DlgGoto_Run(&r), 1);
    EXPECT_EQ(r.kind, kGotoLine);
    EXPECT_EQ(r.line, 30);
    // The bookmark radio with nothing chosen keeps the kind.
    L20_SetDialogHook([](DialogDriver& drv) {
        EXPECT_TRUE(drv.click(1006));
        EXPECT_TRUE(drv.click(IDOK));
    });
    EXPECT_EQ(DlgGoto_Run(&r), 1);
    // The record is shared by all the runs, so the kind that is kept is the line kind of the run
    // before.
    EXPECT_EQ(r.kind, kGotoLine);
    L20_SetDialogHook([](DialogDriver& drv) { EXPECT_TRUE(drv.click(IDCANCEL)); });
    EXPECT_EQ(DlgGoto_Run(&r), 2);
    // Any control is the control list's last entry.
    L20_SetDialogHook([](DialogDriver& drv) {
        EXPECT_TRUE(drv.click(1005));
        EXPECT_TRUE(drv.select(1014, drv.itemCount(1014) - 1));
        EXPECT_TRUE(drv.click(IDOK));
    });
    EXPECT_EQ(DlgGoto_Run(&r), 1);
    EXPECT_EQ(r.kind, kGotoAnyControl);
}

}  // namespace
