// The bookmark dialogs driven through their control ids over a list of
// the test's own: adding, going to, deleting and renaming bookmarks (by
// the buttons and the list's menu), and the messages for a name taken or
// empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/bookmark_dialogs.h"
#include "dialogs/dialog_conventions.h"
#include "platform/charcode/convert.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"
#include "platform/ui/menus/menu.h"

namespace {

using namespace dlgtest;

// Each test fills the list's rows, installs a hook that plays the user, and then calls run, which
// hands the dialog a callback into that list. The hook has to be in place before run, because the
// dialog is driven from inside that call. The list logs its successful changes in calls and the
// message hook logs texts in boxes, so afterwards a test compares the result, the log and the
// messages.
MarkName mark(std::string_view text) {
    return MarkName(Code_Utf8ToHStr(text));
}

// A list the dialog works on, answering as the document's would.
struct FakeList {
    struct Row {
        std::string name;
        int block = 0;
    };
    std::vector<Row> rows;
    std::vector<std::string> calls;

    int find(const MarkName& n) const {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (mark(rows[i].name) == n) return static_cast<int>(i);
        return -1;
    }
    // Answers the count for kCount, 1 for a step done, -1 for a name already taken and 0 for an
    // operation not handled. Apart from kName's negative index, indexes are used unchecked, so the
    // dialog must pass a row that exists.
    int operator()(MarkOp op, std::int32_t index, MarkName* name, int* block) {
        switch (op) {
            case MarkOp::kCount:
                return static_cast<int>(rows.size());
            case MarkOp::kName:
                if (index < 0) {
                    *name = mark("suggested");
                    return 1;
                }
                *name = mark(rows[index].name);
                if (block) *block = rows[index].block;
                return 1;
            case MarkOp::kInsert:
                // A taken name returns before anything is stored or logged, so a refused try
                // leaves no trace in calls.
                if (find(*name) >= 0) return -1;
                rows.push_back({Code_HStrToUtf8(name->text()), 0});
                calls.push_back("insert " + rows.back().name);
                return 1;
            case MarkOp::kDelete:
                // Logged before the erase, since the row's name is gone afterwards.
                calls.push_back("delete " + rows[index].name);
                rows.erase(rows.begin() + index);
                return 1;
            case MarkOp::kRename:
                if (find(*name) >= 0) return -1;
                // Only the name is replaced; the row keeps its block, and so its suffix in the
                // dialog's list.
                rows[index].name = Code_HStrToUtf8(name->text());
                calls.push_back("rename " + rows[index].name);
                return 1;
        }
        return 0;
    }
};

class BookmarkDialogsTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        // The tests compare English captions and messages, so the language is fixed once the
        // resources are loaded.
        Res_SetLanguage(ResLanguage::English);
        Dlg_SetExtendState("Bookmark", 1);
    }
    // Answers the index of the row to go to, or -1 when there is none, as after Cancel or an
    // insertion.
    int run(std::int32_t start) {
        return DlgBookmark_Run(start, [this](MarkOp op, std::int32_t i, MarkName* n, int* b) {
            return list(op, i, n, b);
        });
    }
    FakeList list;
    std::vector<std::string> boxes;
    void answerBoxes() {
        L20_SetMessageBoxHook([this](const MessageBoxCall& call) {
            boxes.push_back(call.text);
            return kMessageBoxFirst;
        });
    }
};

TEST_F(BookmarkDialogsTest, AddingOffersASuggestionAndKeepsATakenNameForAnotherTry) {
    list.rows = {{"intro", 0}, {"table", 1}};
    answerBoxes();
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.text(1001), "suggested");
        EXPECT_EQ(d.itemCount(1002), 2);
        EXPECT_EQ(d.itemText(1002, 1), "table\tBlock");
        EXPECT_EQ(d.text(IDOK), "&Insert");
        EXPECT_FALSE(d.enabled(10001));
        EXPECT_FALSE(d.enabled(10002));
        EXPECT_TRUE(d.type(1001, "intro"));
        EXPECT_TRUE(d.click(IDOK));
        // The name is taken: the dialog stays, the name still there.
        EXPECT_TRUE(d.isOpen());
        EXPECT_EQ(d.text(1001), "intro");
        // The list itself would accept and log an empty name, so the single logged insertion below
        // shows that the dialog stops it first.
        EXPECT_TRUE(d.type(1001, ""));
        EXPECT_TRUE(d.click(IDOK));
        EXPECT_TRUE(d.isOpen());
        EXPECT_TRUE(d.type(1001, "outro"));
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_EQ(run(-1), -1);
    EXPECT_EQ(list.calls, (std::vector<std::string>{"insert outro"}));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("exists"), std::string::npos);
    EXPECT_NE(boxes[1].find("Type a name"), std::string::npos);
}

TEST_F(BookmarkDialogsTest, ChoosingFromTheListGoesThereAndDeletingTheLastDisablesDelete) {
    list.rows = {{"a", 0}, {"b", 0}};
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.select(1002, 1));
        EXPECT_EQ(d.text(IDOK), "&Go To");
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_EQ(run(0), 1);

    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.select(1002, 0));
        EXPECT_TRUE(d.enabled(10001));
        EXPECT_TRUE(d.click(10001));
        // The first deletion moved b up to row 0, so the same index now names the other bookmark.
        EXPECT_TRUE(d.select(1002, 0));
        EXPECT_TRUE(d.click(10001));
        EXPECT_EQ(d.itemCount(1002), 0);
        EXPECT_FALSE(d.enabled(10001));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(run(0), -1);
    EXPECT_EQ(list.calls, (std::vector<std::string>{"delete a", "delete b"}));
}

TEST_F(BookmarkDialogsTest, RenamingKeepsABlocksSuffixAndRefusesAnEmptyName) {
    list.rows = {{"a", 1}, {"b", 0}};
    answerBoxes();
    // Counts the openings of the name dialog; it lives outside the hook because the hook is
    // entered anew for each dialog.
    int round = 0;
    L20_SetDialogHook([&round](DialogDriver& d) {
        // The click on 10002 opens dialog 510 from within the outer hook call, so one hook serves
        // both and tells them apart by template.
        if (d.templateId() == 510) {
            EXPECT_EQ(d.text(1001), "a");
            EXPECT_TRUE(d.type(1001, round++ == 0 ? "" : "c"));
            EXPECT_TRUE(d.click(IDOK));
            return;
        }
        EXPECT_TRUE(d.select(1002, 0));
        EXPECT_TRUE(d.click(10002));
        EXPECT_EQ(d.itemText(1002, 0), "a\tBlock");
        EXPECT_TRUE(d.click(10002));
        EXPECT_EQ(d.itemText(1002, 0), "c\tBlock");
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(run(0), -1);
    EXPECT_EQ(list.calls, (std::vector<std::string>{"rename c"}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Type a name"), std::string::npos);
}

TEST_F(BookmarkDialogsTest, TheListsMenuRenamesAndDeletesAndIsGreyedWhenEmpty) {
    list.rows = {{"a", 1}};
    // Each opening of the menu: what it offers, then the item the user takes.
    std::vector<std::string> offered;
    std::vector<UINT> grey;
    // The menu hook reads this by reference, so the dialog hook can set the next choice before
    // each opening: 20002 renames, 20003 deletes, 0 takes nothing.
    UINT take = 20002;
    Ui_SetMenuTrackHook([&](HMENU menu) -> UINT {
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            const auto at = static_cast<UINT>(i);
            offered.push_back(Ui_MenuItemText(menu, at, MF_BYPOSITION));
            grey.push_back(GetMenuState(menu, at, MF_BYPOSITION) & MF_GRAYED);
        }
        return take;
    });
    L20_SetDialogHook([&](DialogDriver& d) {
        if (d.templateId() == 510) {
            EXPECT_TRUE(d.type(1001, "c"));
            EXPECT_TRUE(d.click(IDOK));
            return;
        }
        const auto openMenu = [&] {
            // SendMessage returns only after the menu, and the name dialog it may open, are done,
            // so the list can be checked on the next line.
            SendMessage(d.dialog(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(d.item(1002)), 0);
        };
        EXPECT_TRUE(d.select(1002, 0));
        openMenu();  // rename
        EXPECT_EQ(d.itemText(1002, 0), "c\tBlock");
        take = 20003;
        openMenu();  // delete
        EXPECT_EQ(d.itemCount(1002), 0);
        take = 0;
        openMenu();  // nothing to act on: both greyed
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(run(0), -1);
    // The hook refers to locals of this test, so it is removed before they go out of scope.
    Ui_SetMenuTrackHook({});
    EXPECT_EQ(list.calls, (std::vector<std::string>{"rename c", "delete c"}));
    ASSERT_EQ(offered.size(), 6u);
    EXPECT_EQ(offered[0], "Ren&ame");
    EXPECT_EQ(offered[1], "&Delete");
    // Two items in each of three openings: the first four entries are enabled, and the last two
    // are grey once the list is empty.
    EXPECT_EQ(grey, (std::vector<UINT>{0, 0, 0, 0, MF_GRAYED, MF_GRAYED}));
}

}  // namespace
