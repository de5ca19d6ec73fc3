// The busy panel: its gauge, and its button that only raises a flag and
// leaves the keyboard where it was.
#include "platform/ui/busy_panel.h"
#include "platform/ui/tests/busy_panel_support.h"
#include "platform/ui/tests/ui_test_support.h"

namespace {

using namespace uitest;

class BusyPanelTest : public UiTest {};

TEST_F(BusyPanelTest, TheGaugeShowsItsRangeAndTheButtonRaisesTheFlag) {
    HWND top = makeTopLevel(400, 60);
    ASSERT_NE(top, nullptr);
    SetFocus(top);
    HWND panel = Ui_BusyPanelCreate(top, RECT{1, 3, 181, 23}, "Cancel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(GetParent(panel), top);
    EXPECT_TRUE(IsWindowVisible(panel));
    EXPECT_EQ(UiTest_BusyCancelText(panel), "Cancel");

    Ui_BusyPanelSetRange(panel, 0, 1000);
    Ui_BusyPanelSetPos(panel, 250);
    EXPECT_EQ(Ui_BusyPanelPos(panel), 250);
    Ui_BusyPanelSetPos(panel, 5000);  // beyond the range: the gauge stays
    EXPECT_EQ(Ui_BusyPanelPos(panel), 250);

    // Work that may not stop leaves the button without effect.
    Ui_BusyPanelSetCancellable(panel, false);
    ASSERT_TRUE(UiTest_ClickBusyCancel(panel));
    EXPECT_FALSE(Ui_BusyPanelCancelled(panel));
    Ui_BusyPanelSetCancellable(panel, true);
    ASSERT_TRUE(UiTest_ClickBusyCancel(panel));
    EXPECT_TRUE(Ui_BusyPanelCancelled(panel));
    // The click took no focus from the window the user typed in.
    EXPECT_EQ(GetFocus(), top);

    DestroyWindow(panel);
    EXPECT_FALSE(IsWindow(panel));
    EXPECT_FALSE(Ui_BusyPanelCancelled(panel));
    DestroyWindow(top);
}

}  // namespace
