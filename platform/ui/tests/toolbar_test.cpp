// The toolbar: a plain button sends its command to the parent from the
// loop, a drop-down button opens its pop-up under the button and stays
// pressed until the pop-up says it closed; no click takes the focus.
#include "platform/ui/toolbar.h"

#include "platform/ui/tests/toolbar_support.h"
#include "platform/ui/tests/ui_test_support.h"

namespace {

using namespace uitest;

struct DropDownCall {
    HWND toolbar = nullptr;
    int x = 0, y = 0, number = -1;
};
DropDownCall g_call;
bool g_dropDownMakes = true;

HWND recordDropDown(HWND toolbar, int x, int y, const ToolButton& button) {
    g_call = {toolbar, x, y, button.number};
    return g_dropDownMakes ? makeTopLevel(40, 40) : nullptr;
}

std::vector<ToolButton> buttons() {
    ToolButton plain;
    plain.number = 7;
    plain.id = 300;
    plain.face = "B";
    plain.tooltip = "Bold";
    ToolButton drop;
    drop.number = 3;
    drop.id = 20403;
    drop.style = kToolButtonDropDown;
    drop.face = "\u2264";
    drop.tooltip = "Relations";
    drop.dropDown = recordDropDown;
    return {plain, drop};
}

class ToolbarTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        g_call = {};
        g_dropDownMakes = true;
        top_ = makeTopLevel(400, 200);
        ASSERT_NE(top_, nullptr);
        SetFocus(top_);
        bar_ = Ui_ToolbarCreate(top_, 114, buttons());
        ASSERT_NE(bar_, nullptr);
        MoveWindow(bar_, 0, 0, 400, Ui_ToolbarHeight(bar_), TRUE);
        drain();
    }
    HWND top_ = nullptr;
    HWND bar_ = nullptr;
};

TEST_F(ToolbarTest, APlainButtonSendsItsCommandToTheParentFromTheLoop) {
    EXPECT_EQ(GetDlgCtrlID(bar_), 114);
    EXPECT_EQ(Ui_ToolbarButtonCount(bar_), 2);
    EXPECT_EQ(UiTest_ToolButtonFace(bar_, 1), "\u2264");
    EXPECT_EQ(UiTest_ToolButtonTip(bar_, 0), "Bold");
    ASSERT_TRUE(UiTest_ClickToolButton(bar_, 0));
    EXPECT_TRUE(received(top_, WM_COMMAND).empty());  // queued, not run from Qt
    drain();
    const auto commands = received(top_, WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, 300u);
    EXPECT_EQ(reinterpret_cast<HWND>(commands[0].lParam), bar_);
    EXPECT_EQ(GetFocus(), top_);
    EXPECT_FALSE(UiTest_ClickToolButton(bar_, 2));
}

TEST_F(ToolbarTest, ADropDownOpensUnderItsButtonAndComesUpWhenItCloses) {
    RECT r{};
    ASSERT_EQ(SendMessage(bar_, kMsgToolbarButtonRect, 3, reinterpret_cast<LPARAM>(&r)), 1);
    EXPECT_EQ(SendMessage(bar_, kMsgToolbarButtonRect, 5, reinterpret_cast<LPARAM>(&r)), 0);
    EXPECT_GT(r.right, r.left);
    RECT barOnScreen{};
    GetWindowRect(bar_, &barOnScreen);
    EXPECT_GE(r.top, barOnScreen.top);
    EXPECT_LE(r.bottom, barOnScreen.bottom);

    ASSERT_TRUE(UiTest_ClickToolButton(bar_, 1));
    drain();
    EXPECT_EQ(g_call.toolbar, bar_);
    EXPECT_EQ(g_call.number, 3);
    EXPECT_EQ(g_call.x, r.left);
    EXPECT_EQ(g_call.y, r.bottom);
    EXPECT_TRUE(received(top_, WM_COMMAND).empty());
    EXPECT_EQ(Ui_ToolbarOpenDropDown(bar_), 1);
    EXPECT_TRUE(UiTest_ToolButtonDown(bar_, 1));

    SendMessage(bar_, kMsgToolbarNotify, 0, kToolbarDropDownClosed);
    EXPECT_EQ(Ui_ToolbarOpenDropDown(bar_), -1);
    EXPECT_FALSE(UiTest_ToolButtonDown(bar_, 1));
}

TEST_F(ToolbarTest, ADropDownThatCannotOpenLeavesItsButtonUp) {
    g_dropDownMakes = false;
    ASSERT_TRUE(UiTest_ClickToolButton(bar_, 1));
    drain();
    EXPECT_EQ(g_call.number, 3);
    EXPECT_EQ(Ui_ToolbarOpenDropDown(bar_), -1);
    EXPECT_FALSE(UiTest_ToolButtonDown(bar_, 1));
}

}  // namespace
