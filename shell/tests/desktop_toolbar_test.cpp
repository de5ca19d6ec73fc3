// The toolbars with a real mouse under a window manager: a bar dragged off
// its document window floats, its border dragged narrower wraps it, Escape
// cancels a drag, its caption dragged back over the window docks it, and a
// double click toggles.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "dialogs/file_dialogs.h"
#include "model/shape_format.h"
#include "objects/tables/table_cells.h"
#include "platform/fonts/font_catalog.h"
#include "platform/input/ime.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/tests/desktop.h"
#include "platform/ui/tests/toolbar_support.h"
#include "platform/ui/toolbar.h"
#include "shell/frame_settings.h"
#include "shell/pickers/pickers.h"
#include "shell/table_settings.h"
#include "shell/tests/frame_fixture.h"
#include "shell/tests/window_driver.h"
#include "shell/toolbars.h"
#include "shell/toolbars/toolbar_combos.h"
#include "shell/toolbars/toolbar_drag.h"
#include "shell/toolbars/toolbar_hosts.h"

namespace {

// The desktop environment is registered once for this program, in
// desktop_test.cpp.

RECT rectOf(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

int height(const RECT& r) {
    return r.bottom - r.top;
}

std::string str(long v) {
    return std::to_string(v);
}

bool frameShown() {
    return Ui_DragFrameRect(nullptr, nullptr).right != 0;
}

bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A press at `from`; once the drag's frame shows, a move to `to`; once the
// frame followed, `last` (the release unless the test ends the drag
// otherwise). The drag runs its own loop, which runs the script's steps.
void dragWithTheMouse(POINT from, POINT to, desktop::Script::Step last = [] {
    return desktop::xdotool({"mouseup", "1"});
}) {
    auto first = std::make_shared<RECT>();
    desktop::Script script({
        [from] { return desktop::xdotool({"mousemove", str(from.x), str(from.y), "mousedown", "1"}); },
        desktop::waitFor("the drag frame shown",
                         [first] {
                             *first = Ui_DragFrameRect(nullptr, nullptr);
                             return first->right != 0;
                         }),
        [to] { return desktop::xdotool({"mousemove", str(to.x), str(to.y)}); },
        desktop::waitFor("the frame following the pointer",
                         [first] {
                             const RECT now = Ui_DragFrameRect(nullptr, nullptr);
                             return now.right != 0 && !(now == *first);
                         }),
        std::move(last),
    });
    EXPECT_TRUE(desktop::runUntil([&] { return script.finished() && !frameShown(); }, 15000));
}

class DesktopToolbarTest : public FrameTest {
  protected:
    HWND openShown() {
        HWND window = open();
        return window && desktop::waitShown(window) ? window : nullptr;
    }
};

TEST_F(DesktopToolbarTest, ABarIsDraggedOffWrappedAndDockedBackWithTheMouse) {
    JW_REQUIRE_DESKTOP();
    HWND window = openShown();
    ASSERT_NE(window, nullptr);
    DocWndRec* rec = DocWnd_Record(window);
    ASSERT_NE(rec, nullptr);
    ToolbarState& state = Toolbar_State(Bar::Standard);
    ASSERT_EQ(state.state & kBarDocked, kBarDocked);

    // Pressed on the bar's bare part, right of its buttons, and dropped
    // over the text: the bar floats and leaves the window.
    const RECT copy = rectOf(rec->standardBar);
    const RECT buttons = rectOf(Toolbar_GetControl(rec->standardBar));
    const POINT grab{buttons.right + 20, (copy.top + copy.bottom) / 2};
    ASSERT_LT(grab.x, copy.right);
    const RECT edit = rectOf(rec->edit);
    dragWithTheMouse(grab, POINT{edit.left + 200, edit.top + 250});
    ASSERT_TRUE(desktop::runUntil([&] { return state.state == kBarFloating; }, 5000))
        << state.state;
    HWND host = Toolbar_FloatingHost(Bar::Standard);
    ASSERT_TRUE(desktop::runUntil([&] { return IsWindowVisible(host) != 0; }, 5000));
    EXPECT_EQ(height(rectOf(rec->standardBar)), 0);
    // A click in the text keeps the floating bar above the window: its
    // owner, the frame, is never on the screen.
    ASSERT_TRUE(desktop::runUntil([&] { return desktop::windowId(host) != 0; }, 5000));
    ASSERT_TRUE(desktop::click(edit.right - 40, edit.bottom - 40));
    ASSERT_TRUE(desktop::runUntil(
        [&] { return desktop::activeWindow() == desktop::windowId(window); }, 5000));
    EXPECT_TRUE(desktop::runUntil([&] { return desktop::isAbove(host, window); }, 3000))
        << "the floating bar fell behind its document window";

    // Its right border dragged to half its width: it wraps, taller.
    const RECT floating = rectOf(host);
    const int middle = (floating.top + floating.bottom) / 2;
    const int half = floating.left + (floating.right - floating.left) / 2;
    dragWithTheMouse(POINT{floating.right - 2, middle}, POINT{half, middle});
    ASSERT_TRUE(
        desktop::runUntil([&] { return height(rectOf(host)) > height(floating); }, 5000))
        << height(rectOf(host)) << " was " << height(floating);
    EXPECT_LE(rectOf(host).right, half + 4);

    // Escape during a drag leaves it where it was.
    const RECT wrapped = rectOf(host);
    const POINT caption{wrapped.left + 30, wrapped.top + 6};
    dragWithTheMouse(caption, POINT{caption.x + 100, caption.y + 100}, [] {
        return desktop::xdotool({"key", "Escape", "mouseup", "1"});
    });
    EXPECT_EQ(state.state, kBarFloating);
    EXPECT_EQ(rectOf(host).left, wrapped.left);
    EXPECT_EQ(rectOf(host).top, wrapped.top);

    // Its caption dragged over the top of the window: docked again.
    const RECT band = Drag_DockBand();
    dragWithTheMouse(caption, POINT{band.left + 40, band.top + 4});
    ASSERT_TRUE(desktop::runUntil([&] { return state.state == kBarDocked; }, 5000))
        << state.state;
    ASSERT_TRUE(desktop::runUntil([&] { return height(rectOf(rec->standardBar)) > 0; }, 5000));
    EXPECT_FALSE(IsWindowVisible(host));

    // A double click on it floats it.
    const RECT docked = rectOf(rec->standardBar);
    const RECT dockedButtons = rectOf(Toolbar_GetControl(rec->standardBar));
    ASSERT_TRUE(desktop::xdotool({"mousemove", str(dockedButtons.right + 20),
                                  str((docked.top + docked.bottom) / 2), "click", "--repeat", "2",
                                  "--delay", "80", "1"}));
    EXPECT_TRUE(desktop::runUntil([&] { return state.state == kBarFloating; }, 5000))
        << state.state;
}

TEST_F(DesktopToolbarTest, ABarGrabbedAtItsFarRightEndFloatsUnderTheMouse) {
    JW_REQUIRE_DESKTOP();
    HWND window = openShown();
    ASSERT_NE(window, nullptr);
    DocWndRec* rec = DocWnd_Record(window);
    ASSERT_NE(rec, nullptr);
    ToolbarState& state = Toolbar_State(Bar::Standard);
    ASSERT_EQ(state.state & kBarDocked, kBarDocked);
    const RECT copy = rectOf(rec->standardBar);
    const POINT grab{copy.right - 3, (copy.top + copy.bottom) / 2};
    const RECT edit = rectOf(rec->edit);
    const POINT drop{edit.left + 150, edit.top + 200};
    dragWithTheMouse(grab, drop);
    ASSERT_TRUE(desktop::runUntil([&] { return state.state == kBarFloating; }, 5000)) << state.state;
    HWND host = Toolbar_FloatingHost(Bar::Standard);
    ASSERT_TRUE(desktop::runUntil([&] { return IsWindowVisible(host) != 0; }, 5000));
    ASSERT_TRUE(desktop::runUntil([&] { return desktop::windowId(host) != 0; }, 5000));
    // The bar lies under the pointer that let it go, away from the screen's
    // edge it would have been pushed against.
    EXPECT_TRUE(desktop::runUntil(
        [&] {
            const RECT r = desktop::frameRect(host);
            return r.left > 0 && r.left <= drop.x && drop.x < r.right && r.top <= drop.y &&
                   drop.y < r.bottom;
        },
        5000))
        << "the bar floats at " << desktop::frameRect(host).left << ", " << desktop::frameRect(host).top
        << " to " << desktop::frameRect(host).right << ", " << desktop::frameRect(host).bottom
        << "; the mouse let go at " << drop.x << ", " << drop.y;
}

TEST_F(DesktopToolbarTest, BarsDockedAtTheTopOfTheScreenKeepTheDocumentWindowsBelowThem) {
    JW_REQUIRE_DESKTOP();
    HWND window = openShown();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(IsZoomed(window));
    const RECT before = desktop::frameRect(window);

    // The standard bar, hidden, was last at the top of the screen: shown
    // again it goes there, and the maximised window makes room for it.
    ToolbarState& state = Toolbar_State(Bar::Standard);
    state.state = kBarHidden;
    state.keptState = kBarTopDocked;
    ASSERT_EQ(Toolbar_ToggleBar(Bar::Standard), 1);
    HWND host = Toolbar_FloatingHost(Bar::Standard);
    ASSERT_TRUE(desktop::runUntil([&] { return IsWindowVisible(host) != 0; }, 5000));
    const int stack = Toolbar_TopDockedOffset(0);
    ASSERT_GT(stack, 0);
    EXPECT_TRUE(desktop::runUntil([&] { return desktop::frameRect(window).top >= stack; }, 8000))
        << "the window's frame starts at " << desktop::frameRect(window).top
        << ", under the bars down to " << stack;
    EXPECT_LE(rectOf(host).top, 0);
    EXPECT_TRUE(desktop::runUntil([&] { return Toolbar_WorkArea(window).top >= stack; }, 8000));

    // A window in its normal place under the bars comes out from under them.
    ShowWindow(window, SW_RESTORE);
    ASSERT_TRUE(desktop::runUntil([&] { return !IsZoomed(window); }, 5000));
    ASSERT_TRUE(Ui_SetFramePlacement(window, RECT{40, 0, 640, 400}));
    ASSERT_TRUE(desktop::runUntil([&] { return desktop::frameRect(window).left == 40; }, 5000));
    Toolbar_LayoutTopDocked();
    EXPECT_TRUE(desktop::runUntil([&] { return desktop::frameRect(window).top >= stack; }, 8000))
        << desktop::frameRect(window).top;

    // Hidden again, the bar gives its room back.
    ShowWindow(window, SW_SHOWMAXIMIZED);
    ASSERT_TRUE(desktop::runUntil([&] { return IsZoomed(window) != 0; }, 5000));
    ASSERT_EQ(Toolbar_ToggleBar(Bar::Standard), 1);
    EXPECT_TRUE(
        desktop::runUntil([&] { return desktop::frameRect(window).top == before.top; }, 8000))
        << desktop::frameRect(window).top << " was " << before.top;
}

// The formatting bar's face and size boxes keep no keyboard: after a choice
// from their list the keys type into the text again, and a click into the
// text takes the keyboard back from a box clicked into. Their lists drop
// down as wide as their longest item.
TEST_F(DesktopToolbarTest, TheFormattingBarsBoxesGiveTheKeyboardBackToTheText) {
    JW_REQUIRE_DESKTOP();
    App_InstallCommandHandlers();  // typing, as the program has it
    Dlg_InstallFileDialogs();
    L20_FontInit();  // the installed faces, as start-up finds them
    CharShape_LoadFontTables();
    Toolbar_SetFontTable();
    // The Korean interface, whose face box is the narrower.
    MainWnd_SetUiLanguage(kUiLangKorean);
    Toolbar_SetupCombos();
    HWND window = openShown();
    ASSERT_NE(window, nullptr);
    DocWndRec* rec = DocWnd_Record(window);
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(Toolbar_State(Bar::Formatting).state & kBarDocked, kBarDocked);
    HWND bar = Toolbar_GetControl(rec->formatBar);
    constexpr int kFace = 20302, kSize = 20303;
    const int mode = L20_ImeGetMode();
    L20_ImeSetMode(kImeModeEnglish);
    shelltest::MessageBoxRecorder boxes;
    const auto text = [] { return shelltest::bodyLines().front(); };
    const auto chooseNext = [&](int id) {
        const RECT box = UiTest_ComboRect(bar, id);
        EXPECT_TRUE(desktop::click(box.right - 6, (box.top + box.bottom) / 2));
        EXPECT_TRUE(desktop::runUntil([&] { return UiTest_ComboListShown(bar, id); }, 5000));
        const int listWidth = UiTest_ComboListWidth(bar, id);
        EXPECT_TRUE(desktop::type({"Down", "Return"}));
        EXPECT_TRUE(desktop::runUntil([&] { return !UiTest_ComboListShown(bar, id); }, 5000));
        return listWidth;
    };

    // A size chosen from the list: the next keys type into the text.
    const std::string sizeBefore = Toolbar_GetFormatCombo(kSize, 0)->text;
    chooseNext(kSize);
    ASSERT_TRUE(desktop::runUntil(
        [&] { return Toolbar_GetFormatCombo(kSize, 0)->text != sizeBefore; }, 5000));
    const std::string size = Toolbar_GetFormatCombo(kSize, 0)->text;
    ASSERT_TRUE(desktop::type({"7"}));
    EXPECT_TRUE(desktop::runUntil([&] { return text() == "7"; }, 5000)) << text();
    EXPECT_EQ(Toolbar_GetFormatCombo(kSize, 0)->text, size);

    // The list dropped down and closed with Escape: no choice, and the
    // keyboard back in the text all the same.
    const RECT sizeArrow = UiTest_ComboRect(bar, kSize);
    ASSERT_TRUE(desktop::click(sizeArrow.right - 6, (sizeArrow.top + sizeArrow.bottom) / 2));
    ASSERT_TRUE(desktop::runUntil([&] { return UiTest_ComboListShown(bar, kSize); }, 5000));
    ASSERT_TRUE(desktop::type({"Escape"}));
    ASSERT_TRUE(desktop::runUntil([&] { return !UiTest_ComboListShown(bar, kSize); }, 5000));
    EXPECT_TRUE(desktop::runUntil([&] { return !UiTest_ComboHasKeyboard(bar, kSize); }, 5000));

    // Clicked into the size box's text, then into the document's text.
    const RECT sizeBox = UiTest_ComboRect(bar, kSize);
    ASSERT_TRUE(desktop::click(sizeBox.left + 8, (sizeBox.top + sizeBox.bottom) / 2));
    ASSERT_TRUE(desktop::runUntil([&] { return UiTest_ComboHasKeyboard(bar, kSize); }, 5000));
    const RECT edit = rectOf(rec->edit);
    ASSERT_TRUE(desktop::click(edit.left + 400, edit.top + 200));
    EXPECT_TRUE(desktop::runUntil([&] { return !UiTest_ComboHasKeyboard(bar, kSize); }, 5000));
    ASSERT_TRUE(desktop::type({"7"}));
    EXPECT_TRUE(desktop::runUntil([&] { return text() == "77"; }, 5000)) << text();

    // A face chosen: the list was wide enough for every name, however
    // narrow the box, and Alt+V is Save As again.
    const int widest = UiTest_ComboWidestItem(bar, kFace);
    const RECT faceBox = UiTest_ComboRect(bar, kFace);
    ASSERT_GT(widest, faceBox.right - faceBox.left)
        << "a face name longer than the box shows the fault";
    EXPECT_GT(chooseNext(kFace), widest);
    std::vector<int> dialogs;
    L20_SetDialogHook([&dialogs](DialogDriver& d) {
        dialogs.push_back(d.templateId());
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    ASSERT_TRUE(desktop::type({"alt+v"}));
    EXPECT_TRUE(desktop::runUntil([&] { return !dialogs.empty(); }, 5000))
        << "Save As did not open";
    L20_SetDialogHook({});
    EXPECT_EQ(text(), "77");
    L20_ImeSetMode(mode);
}

// The table size grid opened from its button takes the keys typed while it
// is open, though the document window keeps the focus: the arrows choose,
// Escape closes it with nothing made, Enter makes the table chosen.
TEST_F(DesktopToolbarTest, TheTableSizeGridAnswersTheKeyboard) {
    JW_REQUIRE_DESKTOP();
    App_InstallCommandHandlers();
    App_InstallTables();
    HWND window = openShown();
    ASSERT_NE(window, nullptr);
    DocWndRec* rec = DocWnd_Record(window);
    ASSERT_NE(rec, nullptr);
    HWND bar = Toolbar_GetControl(rec->formatBar);
    const int index = static_cast<int>(SendMessage(bar, kTbCommandToIndex, 20105, 0));
    ASSERT_GE(index, 0);
    const auto openGrid = [&] {
        HWND grid = nullptr;
        PostMessage(bar, kMsgToolbarClicked, static_cast<WPARAM>(index), 0);  // as its click does
        EXPECT_TRUE(desktop::runUntil(
            [&] { return (grid = FindWindow("TBLCellSelect", nullptr)) != nullptr; }, 5000));
        return grid;
    };
    const auto chosen = [](HWND grid) {
        int columns = 0, rows = 0, shownColumns = 0, shownRows = 0;
        Picker_TableSizeState(grid, &columns, &rows, &shownColumns, &shownRows);
        return std::pair{columns, rows};
    };

    HWND grid = openGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(desktop::type({"Right", "Right", "Down"}));
    EXPECT_TRUE(desktop::runUntil(
        [&] {
            return chosen(grid) == std::pair{3, 2};
        },
        5000))
        << chosen(grid).first << " x " << chosen(grid).second;
    ASSERT_TRUE(desktop::type({"Escape"}));
    EXPECT_TRUE(desktop::runUntil([&] { return !IsWindow(grid); }, 5000))
        << "Escape left the grid open";
    EXPECT_EQ(Tbl_Box(), nullptr);

    grid = openGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(desktop::type({"Next", "Right", "Return"}));  // 2 x 2, then 3 columns
    EXPECT_TRUE(desktop::runUntil([&] { return !IsWindow(grid) && Tbl_Box() != nullptr; }, 5000))
        << "Enter made no table";
    int live = 0;
    for (const TableCell& c : Tbl_Cells()) live += c.inUse ? 1 : 0;
    EXPECT_EQ(live, 6);
}

}  // namespace
