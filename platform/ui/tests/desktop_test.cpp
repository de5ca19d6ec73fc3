// The window layer under a real window manager: a modal box stays above
// its owner and keeps the keyboard whatever activates the owner.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/message_box.h"
#include "platform/ui/tests/desktop.h"

namespace {

const auto* const g_desktop = ::testing::AddGlobalTestEnvironment(new desktop::Environment);

LRESULT plainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND makeOwner() {
    WNDCLASS wc;
    if (!GetClassInfo(nullptr, "DesktopTestOwner", &wc)) {
        wc = WNDCLASS{};
        wc.lpfnWndProc = plainProc;
        wc.lpszClassName = "DesktopTestOwner";
        wc.background = RGB(0xFF, 0xFF, 0xFF);
        RegisterClass(&wc);
    }
    return CreateWindowEx(0, "DesktopTestOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                          100, 700, 500, nullptr, nullptr, nullptr, nullptr);
}

bool boxIsActive() {
    HWND box = Ui_CurrentMessageBox();
    return box && desktop::activeWindow() == desktop::windowId(box) && GetActiveWindow() == box;
}

// Ends a box left open, the way its close button would.
desktop::Script::Step closeLeftOpen() {
    return [] {
        if (HWND box = Ui_CurrentMessageBox()) {
            ADD_FAILURE() << "the box was still waiting for an answer";
            PostMessage(box, WM_CLOSE, 0, 0);
        }
        return true;
    };
}

MessageBoxRequest yesNoCancel() {
    MessageBoxRequest request;
    request.buttonCount = 3;
    std::strcpy(request.buttons[0], "&Yes");
    std::strcpy(request.buttons[1], "&No");
    std::strcpy(request.buttons[2], "&Cancel");
    return request;
}

class DesktopTest : public ::testing::Test {
  protected:
    void TearDown() override {
        HWND top;
        while ((top = GetTopWindow(nullptr)) != nullptr) DestroyWindow(top);
        desktop::runUntil([] { return false; }, 100);
    }
};

// Shows a box for `givenOwner` over the visible window `front`, activates
// `front` as a person would while the box waits, then types the letter of
// the box's second button.
void answerAfterActivatingTheFront(HWND front, HWND givenOwner) {
    const RECT area = desktop::clientRect(front);
    const std::vector<std::pair<const char*, std::function<bool()>>> activations = {
        {"a click on the window under the box",
         [&] { return desktop::click(area.left + 15, area.top + 15); }},
        {"the window manager's focus change", [&] { return desktop::activate(front); }},
    };
    for (const auto& [how, activation] : activations) {
        SCOPED_TRACE(how);
        // A named reference: clang 14 (the test build) cannot capture a
        // structured binding.
        const std::function<bool()>& activateFront = activation;
        bool aboveAfter = false;
        unsigned long boxOwner = 0;
        int changesBefore = 0;
        auto changes = [front] {
            return desktop::activationChanges(front) +
                   desktop::activationChanges(Ui_CurrentMessageBox());
        };
        desktop::Script script({
            desktop::waitFor("the box shown and active", boxIsActive),
            [&] {
                boxOwner = desktop::transientFor(Ui_CurrentMessageBox());
                changesBefore = changes();
                EXPECT_TRUE(activateFront());
                return true;
            },
            // The window manager's answer comes when it comes: a loaded
            // machine may take longer than any fixed pause.
            desktop::waitFor("the window manager's answer to the activation",
                             [&] { return changes() > changesBefore; }),
            desktop::waitFor("the box active again", boxIsActive),
            [&] {
                aboveAfter = desktop::isAbove(Ui_CurrentMessageBox(), front);
                EXPECT_TRUE(desktop::keys({"n"}));
                return true;
            },
            desktop::waitFor(
                "the box answered", [] { return Ui_CurrentMessageBox() == nullptr; }, 3000),
            closeLeftOpen(),
        });
        const MessageBoxRequest request = yesNoCancel();
        const int answer = L20_MessageBox(givenOwner, "Save the changes?", "Test", 0, &request);
        EXPECT_EQ(boxOwner, desktop::windowId(front)) << "the box names the window it stays over";
        EXPECT_TRUE(aboveAfter) << "the box fell behind";
        EXPECT_EQ(answer, kMessageBoxFirst + 1) << "the key did not reach the box";
        EXPECT_TRUE(IsWindowEnabled(front));
    }
}

TEST_F(DesktopTest, ABoxStaysAboveItsOwnerAndKeepsTheKeysWhenTheOwnerIsActivated) {
    JW_REQUIRE_DESKTOP();
    HWND owner = makeOwner();
    ASSERT_NE(owner, nullptr);
    ASSERT_TRUE(desktop::runUntil(
        [&] { return desktop::activeWindow() == desktop::windowId(owner); }, 8000));
    answerAfterActivatingTheFront(owner, owner);
}

// The program's hidden windows (the frame, the application window) and no
// window at all own boxes too: the box belongs to the window on the screen.
TEST_F(DesktopTest, ABoxOfAHiddenOwnerOrOfNoneStaysAboveTheWindowOnTheScreen) {
    JW_REQUIRE_DESKTOP();
    HWND front = makeOwner();
    HWND hidden = CreateWindowEx(0, "DesktopTestOwner", "hidden", WS_POPUP, 0, 0, 55, 55, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_TRUE(front && hidden);
    ASSERT_TRUE(desktop::runUntil(
        [&] { return desktop::activeWindow() == desktop::windowId(front); }, 8000));
    {
        SCOPED_TRACE("hidden owner");
        answerAfterActivatingTheFront(front, hidden);
    }
    {
        SCOPED_TRACE("no owner");
        answerAfterActivatingTheFront(front, nullptr);
    }
}

// A picker: a frameless pop-up shown without taking the activation at a
// place of its own. The mouse's points reach it in its own client
// coordinates wherever the window manager mapped it.
POINT g_lastMove{-1, -1};

LRESULT popupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOUSEMOVE) g_lastMove = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(DesktopTest, AFramelessPopupGetsTheMouseInItsOwnClientCoordinates) {
    JW_REQUIRE_DESKTOP();
    HWND owner = makeOwner();
    ASSERT_NE(owner, nullptr);
    ASSERT_TRUE(desktop::runUntil(
        [&] { return desktop::activeWindow() == desktop::windowId(owner); }, 8000));
    WNDCLASS wc{};
    wc.lpfnWndProc = popupProc;
    wc.lpszClassName = "DesktopTestPopup";
    wc.background = RGB(0xC0, 0xC0, 0xC0);
    RegisterClass(&wc);
    HWND popup = CreateWindowEx(WS_EX_TOPMOST, "DesktopTestPopup", "", WS_POPUP | WS_BORDER, 300,
                                250, 120, 90, owner, nullptr, nullptr, nullptr);
    ASSERT_NE(popup, nullptr);
    ShowWindow(popup, SW_SHOWNOACTIVATE);
    RECT area{};
    ASSERT_TRUE(desktop::runUntil(
        [&] {
            // The size can show before the place asked for (300, 250):
            // under load the origin was read and the pointer sent there.
            area = desktop::clientRect(popup);
            return area.right - area.left == 120 && area.bottom - area.top == 90 &&
                   area.left >= 300 && area.top >= 250;
        },
        8000));
    for (const POINT p : {POINT{30, 20}, POINT{100, 70}}) {
        g_lastMove = {-1, -1};
        ASSERT_TRUE(desktop::xdotool({"mousemove", std::to_string(area.left + p.x),
                                      std::to_string(area.top + p.y)}));
        EXPECT_TRUE(desktop::runUntil(
            [&] { return g_lastMove.x == p.x && g_lastMove.y == p.y; }, 8000))
            << "the pop-up at " << area.left << "," << area.top << " got (" << g_lastMove.x
            << ", " << g_lastMove.y << ") for (" << p.x << ", " << p.y << ")";
    }
}

}  // namespace
