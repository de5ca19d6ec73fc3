// A client's menu script: read, checked and shown in the frame's menu bar
// as a popup of its own while the client's document is active; its items
// are enabled and greyed by number, and choosing one tells the client.
#include <fstream>
#include <string>
#include <vector>

#include "interop/automation/shell_link.h"
#include "interop/automation/tests/automation_fixture.h"
#include "platform/ui/menus/menu.h"

namespace {

using test::Bytes;
using test::ints;

// The frame's menu: nine popups, as the program's menu bar has.
class FrameMenuShell final : public AutomationShell {
  public:
    // Nine popups take positions 0 to 8, so a client's popup added at the end lands at position 9,
    // where clientPopup looks for it.
    FrameMenuShell() : menu(CreateMenu()) {
        for (int i = 0; i < 9; ++i) AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "M");
    }
    ~FrameMenuShell() override { DestroyMenu(menu); }
    HMENU frameMenu() override { return menu; }
    HMENU menu;
};

class ClientMenusTest : public test::AutomationTest {
  protected:
    void SetUp() override {
        AutomationTest::SetUp();
        // The automation now reaches the frame's menu through this object. TearDown must take it
        // out again, since shell_ dies with the test while the wire is global.
        g_automationShell.install(&shell_);
        c_ = connect();
        // Kept as text because it is only pasted into command texts; the event check turns it back
        // into a number.
        key_ = std::to_string(addDocument(*Dde_FindClient(c_)));
        script_ = file("menus.ini");
    }
    void TearDown() override {
        g_automationShell.install(nullptr);
        AutomationTest::TearDown();
    }

    void writeScript(const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the whole script is
        // on disk before the server is given its name.
        std::ofstream(script_) << text;
        ASSERT_EQ(run(c_, "FXInitMenu(\"" + script_ + "\")"), ints({0, 0}));
    }

    HMENU clientPopup() {
        return GetMenuItemCount(shell_.menu) > 9 ? GetSubMenu(shell_.menu, 9) : nullptr;
    }

    FrameMenuShell shell_;
    Conversation c_ = 0;
    std::string key_;
    std::string script_;
};

// The digit after "Menu" is the set number CMModifyMenu takes, and COUNT covers the lines from
// ITEM0 on: 9 in the first set for ITEM0 to ITEM8. That set is the valid one, with a nested popup
// and uneven spacing to read past; the others are there to be refused.
constexpr const char* kGoodScript =
    "[Menu1]\n"
    "COUNT=9\n"
    "ITEM0=POPUP \"&Letters\"\n"
    "ITEM1=BEGIN\n"
    "ITEM2=  MENUITEM \"&Fill in\", 12\n"
    "ITEM3=  MENUITEM SEPARATOR\n"
    "ITEM4=  POPUP \"More\"\n"
    "ITEM5=  BEGIN\n"
    "ITEM6=    MENUITEM \"Send\",999\n"
    "ITEM7=  END\n"
    "ITEM8=END\n"
    "[Menu2]\n"
    "COUNT=3\n"
    "ITEM0=POPUP \"Short\"\n"
    "ITEM1=BEGIN\n"
    "ITEM2=END\n"
    "[Menu3]\n"
    "COUNT=5\n"
    "ITEM0=POPUP \"Big\"\n"
    "ITEM1=BEGIN\n"
    "ITEM2=MENUITEM \"Clashes with the first button\", 1000\n"
    "ITEM3=END\n"
    "[Menu4]\n"
    "COUNT=4\n"
    "ITEM0=POPUP \"Open\"\n"
    "ITEM1=BEGIN\n"
    "ITEM2=MENUITEM \"x\", 3\n"
    "[Menu5]\n"
    "COUNT=6\n"
    "ITEM0=POPUP \"Twice\"\n"
    "ITEM1=BEGIN\n"
    "ITEM2=END\n"
    "ITEM3=POPUP \"Again\"\n"
    "ITEM4=BEGIN\n"
    "ITEM5=END\n";

TEST_F(ClientMenusTest, AScriptBecomesAPopupOfTheFrameWhoseItemsTellTheClient) {
    writeScript(kGoodScript);
    ASSERT_EQ(run(c_, "CMModifyMenu(" + key_ + ", 1)"), ints({0, 0}));
    HMENU popup = clientPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Ui_MenuItemText(shell_.menu, 9, MF_BYPOSITION), "&Letters");
    // A command is 21001 plus the client's own number, so item 12 becomes 21013.
    EXPECT_EQ(GetMenuItemID(popup, 0), 21001u + 12);
    EXPECT_EQ(Ui_MenuItemText(popup, 0, MF_BYPOSITION), "&Fill in");
    EXPECT_NE(GetMenuState(popup, 1, MF_BYPOSITION) & MF_SEPARATOR, 0u);
    // A nested popup's title ends with a tab.
    EXPECT_EQ(Ui_MenuItemText(popup, 2, MF_BYPOSITION), "More\t");
    // Item 999 becomes 22000, the last command before the buttons, which start at 22001. Item 1000
    // would be that first button, which is why the third set is refused.
    EXPECT_EQ(GetMenuItemID(GetSubMenu(popup, 2), 0), 21001u + 999);
    EXPECT_TRUE(Api_HasClientMenu());

    // The value is 1 for an enabled item and 0 for a greyed one. The checks below also read the
    // frame's menu itself, so the reply and what the user sees cannot drift apart unnoticed.
    EXPECT_EQ(run(c_, "CMGetMenuState(" + key_ + ", 12)"), ints({0, 1}));
    EXPECT_EQ(run(c_, "CMEnableMenu(" + key_ + ", 12, disable)"), ints({0, 0}));
    EXPECT_EQ(run(c_, "CMGetMenuState(" + key_ + ", 12)"), ints({0, 0}));
    EXPECT_NE(GetMenuState(shell_.menu, 21001 + 12, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // Without a third argument the item is enabled.
    EXPECT_EQ(run(c_, "CMEnableMenu(" + key_ + ", 12)"), ints({0, 0}));
    EXPECT_EQ(GetMenuState(shell_.menu, 21001 + 12, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // "disable" written as a string greys the item too, as for buttons.
    EXPECT_EQ(run(c_, "CMEnableMenu(" + key_ + ", 12, \"Disable\")"), ints({0, 0}));
    EXPECT_EQ(run(c_, "CMGetMenuState(" + key_ + ", 12)"), ints({0, 0}));
    EXPECT_EQ(run(c_, "CMEnableMenu(" + key_ + ", 12, \"enable\")"), ints({0, 0}));
    EXPECT_EQ(run(c_, "CMGetMenuState(" + key_ + ", 12)"), ints({0, 1}));
    // An item that is not in the menu is an error with -1, so a client can tell it from a greyed
    // one.
    EXPECT_EQ(run(c_, "CMGetMenuState(" + key_ + ", 13)"), ints({kApiFailed, -1}));

    // Choosing the item, as the frame routes it, sends event 6.
    ASSERT_EQ(run(c_, "CMSetServiceName(\"client\", \"events\")"), ints({0, 0}));
    bus_.sent.clear();
    // Takes the client's number, not the command 21013, and the event carries that number with the
    // key of the active document.
    Dde_NotifyClientMenu(12);
    ASSERT_EQ(bus_.sent.size(), 1u);
    EXPECT_EQ(bus_.sent[0].data, test::event(6, 12, std::stoi(key_)));
}

TEST_F(ClientMenusTest, InvalidScriptsAreRefusedAndLeaveNoMenu) {
    // One byte over the limit: the text has 261 characters, and nothing else in the set is meant
    // to be wrong.
    writeScript(
        kGoodScript +
        std::string("[Menu6]\nCOUNT=4\nITEM0=POPUP \"Long\"\nITEM1=BEGIN\nITEM2=MENUITEM \"") +
        std::string(261, 'x') + "\", 5\nITEM3=END\n");
    // A valid menu is put up first, so the first refusal below also shows that a refused set takes
    // away the menu already there.
    ASSERT_EQ(run(c_, "CMModifyMenu(" + key_ + ", 1)"), ints({0, 0}));
    struct Row {
        const char* set;
        const char* why;
    };
    for (const Row row :
         {Row{"2", "three lines are too few"}, Row{"3", "item 1000 would be a button's command"},
          Row{"4", "the popup is never closed"}, Row{"5", "a second top-level popup"},
          Row{"6", "a text longer than 260 bytes"}, Row{"7", "no such set"}}) {
        // The refusal carries the value 0 here, not the -1 of the other menu commands that fail.
        EXPECT_EQ(run(c_, std::string("CMModifyMenu(") + key_ + ", " + row.set + ")"), ints({kApiFailed, 0}))
            << row.why;
        EXPECT_FALSE(Api_HasClientMenu()) << row.why;
        EXPECT_EQ(clientPopup(), nullptr) << row.why;
    }
    // A set that is not a number is a bad argument, told apart from a number that names no usable
    // set.
    EXPECT_EQ(run(c_, "CMModifyMenu(" + key_ + ", one)"), ints({kApiBadArgument, 0}));
    EXPECT_EQ(run(c_, "FXInitMenu(\"" + file("missing.ini") + "\")"), ints({0, 0}));  // the last one stays
    EXPECT_EQ(run(c_, "FXInitMenu()"), ints({kApiBadArgument, -1}));
}

TEST_F(ClientMenusTest, AnotherWindowGreysTheClientsItems) {
    writeScript(kGoodScript);
    // The window addDocument made current during SetUp, the one the menu is about to belong to.
    WindowHandle clientWindow = Dde_CurrentDocWindow();
    ASSERT_EQ(run(c_, "CMModifyMenu(" + key_ + ", 1)"), ints({0, 0}));
    // A window without a client menu (the fixture's first has no handle).
    Api_InstallClientMenu(nullptr);
    // The popup is still in the frame's menu; its items are greyed until the client's window is
    // active again.
    EXPECT_NE(GetMenuState(shell_.menu, 21001 + 12, MF_BYCOMMAND) & MF_GRAYED, 0u);
    Api_InstallClientMenu(clientWindow);
    EXPECT_EQ(GetMenuState(shell_.menu, 21001 + 12, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

}  // namespace
