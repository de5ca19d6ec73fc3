// The status bar of a document window: its panes and their commands, the
// mode an update leaves, only what changed drawn again, texts that fill
// their fields, the double click, and the size grip.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "layout/edit/caret.h"
#include "layout/edit/status_line.h"
#include "platform/draw/draw_context.h"
#include "platform/ui/canvas.h"
#include "platform/ui/tests/toolbar_support.h"
#include "shell/status_bar.h"
#include "shell/tests/frame_fixture.h"

namespace {

class StatusBarTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        window_ = open();
        ASSERT_NE(window_, nullptr);
        Draw_InstallPaintContexts();
        ShowWindow(window_, SW_SHOWNORMAL);
        MoveWindow(window_, 0, 0, 900, 500, TRUE);
        pump();
        bar_ = DocWnd_Record(window_)->statusBar;
        ASSERT_NE(bar_, nullptr);
        // The view's own status is shown and done with before the test's.
        for (int i = 0; i < 100 && App_DocHasIdleWork(g_curDoc); ++i) App_RunDocIdleJob(g_curDoc);
    }
    static StatusInfo texts(const char* page, const HChar* message = nullptr) {
        StatusInfo info;
        std::strcpy(info.mode, "Korean 2");
        std::strcpy(info.page, page);
        std::strcpy(info.vertical, "3L");
        std::strcpy(info.horizontal, "7C");
        std::strcpy(info.insert, "INS");
        std::strcpy(info.area, "Body");
        info.message = message;
        return info;
    }
    void send(const StatusInfo& info, WPARAM sticky = 0) {
        SendMessage(bar_, kMsgStatusPanes, sticky, reinterpret_cast<LPARAM>(&info));
        UpdateWindow(bar_);
    }
    // A red pixel in the middle of a pane, to see whether it is drawn again.
    void mark(int pane) {
        const StatusPane& p = StatusBar_Panes()[static_cast<std::size_t>(pane)];
        UiCanvas c(bar_);
        c.fill(RECT{(p.left + p.right) / 2, 4, (p.left + p.right) / 2 + 1, 5}, 0x0000FF);
    }
    bool marked(int pane) {
        const StatusPane& p = StatusBar_Panes()[static_cast<std::size_t>(pane)];
        return Ui_WindowPixel(bar_, (p.left + p.right) / 2, 4) == 0xFF0000;
    }

    HWND window_ = nullptr;
    HWND bar_ = nullptr;
};

TEST_F(StatusBarTest, SevenPanesInARowEachWithItsCommand) {
    struct Case {
        int left, right, command;
    };
    const std::vector<Case> cases = {{0, 110, 12100},  {113, 197, 11075}, {200, 320, 17122},
                                     {323, 358, 18001}, {361, 376, 10030}, {379, 459, 18000},
                                     {462, 546, 3075}};
    ASSERT_EQ(StatusBar_Panes().size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(StatusBar_Panes()[i].left, cases[i].left) << i;
        EXPECT_EQ(StatusBar_Panes()[i].right, cases[i].right) << i;
        EXPECT_EQ(StatusBar_Panes()[i].command, cases[i].command) << i;
    }
    EXPECT_EQ(StatusBar_PaneAt(111), -1);
    EXPECT_EQ(StatusBar_PaneAt(113), 1);
    EXPECT_EQ(StatusBar_PaneAt(600), -1);
}

// The caret's place shows two lengths of three digits (an A4 page is
// 297 mm long) side by side, each whole in the interface font.
TEST_F(StatusBarTest, TheCaretPaneHoldsTwoThreeDigitLengths) {
    const StatusPane& p = StatusBar_Panes()[2];
    const int inside = p.right - p.left - 2 - 4;  // frame and margins
    const int gap = 4;
    EXPECT_GE(inside, 2 * (Ui_TextWidth("888mm") + 2) + gap);
}

TEST_F(StatusBarTest, TheModeAnUpdateLeaves) {
    const HString hello = u"Saved";
    const HString other = u"Copied";
    struct Case {
        const char* what;
        const char* page;
        const HChar* message;
        WPARAM sticky;
        int mode;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"panes", "Page 1", nullptr, 0, 0, "Korean 2 | Page 1 | 3L 7C | INS |  | Body | "},
        {"a new message", "Page 1", hello.c_str(), 0, 1, "Saved"},
        {"the same message, the same panes", "Page 1", hello.c_str(), 0, 1, "Saved"},
        {"the same message, the panes changed", "Page 2", hello.c_str(), 0, 0,
         "Korean 2 | Page 2 | 3L 7C | INS |  | Body | "},
        {"another message", "Page 2", other.c_str(), 0, 1, "Copied"},
        {"no message", "Page 2", nullptr, 0, 0, "Korean 2 | Page 2 | 3L 7C | INS |  | Body | "},
        {"sticky without a message", "Page 2", nullptr, 1, 1, ""},
    };
    for (const Case& c : cases) {
        send(texts(c.page, c.message), c.sticky);
        EXPECT_EQ(StatusBar_Mode(bar_), c.mode) << c.what;
        EXPECT_EQ(StatusBar_Text(bar_), c.shown) << c.what;
    }
}

TEST_F(StatusBarTest, OnlyThePanesThatChangedAreDrawnAgain) {
    send(texts("Page 1"));
    for (int pane : {1, 3, 6}) mark(pane);
    // The same texts: nothing on the screen changes.
    send(texts("Page 1"));
    EXPECT_TRUE(marked(1));
    EXPECT_TRUE(marked(3));
    // The page changed: its pane alone.
    send(texts("Page 2"));
    EXPECT_FALSE(marked(1));
    EXPECT_TRUE(marked(3));
    EXPECT_TRUE(marked(6));
    // A message covers the panes, and going back draws them all.
    const HString message = u"Saved";
    send(texts("Page 2", message.c_str()));
    EXPECT_FALSE(marked(3));
    EXPECT_FALSE(marked(6));
}

TEST_F(StatusBarTest, TextsThatFillTheirFieldsAreReadNoFurther) {
    StatusInfo info = texts("Page 1");
    std::memset(info.mode, 'A', sizeof info.mode);      // no terminator
    std::memset(info.vertical, 'V', sizeof info.vertical);
    HString longMessage(200, u'x');
    send(info);
    const std::string shown = StatusBar_Text(bar_);
    EXPECT_EQ(shown.substr(0, 43), std::string(40, 'A') + " | ") << shown;
    EXPECT_NE(shown.find(std::string(20, 'V') + " 7C"), std::string::npos) << shown;
    info.message = longMessage.c_str();
    send(info);
    EXPECT_EQ(StatusBar_Text(bar_), std::string(120, 'x'));
}

TEST_F(StatusBarTest, ADoubleClickOnAPaneRunsItsCommandInPaneModeOnly) {
    send(texts("Page 1"));
    HWND frame = MainWnd_Frame();
    struct Case {
        int x, y;
        int command;  // 0: nothing
    };
    const int bottom = Ui_FontHeight() + 6;
    const std::vector<Case> cases = {{150, 8, 11075}, {368, 8, 10030}, {500, 8, 3075},
                                     {111, 8, 0},     {150, 1, 0},     {150, bottom + 1, 0}};
    for (const Case& c : cases) {
        SendMessage(bar_, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(c.x, c.y));
        MSG msg;
        const bool posted = PeekMessage(&msg, frame, WM_COMMAND, WM_COMMAND, PM_REMOVE) != 0;
        EXPECT_EQ(posted, c.command != 0) << c.x << "," << c.y;
        if (posted) {
            EXPECT_EQ(msg.wParam, static_cast<WPARAM>(c.command));
        }
    }
    const HString message = u"Saved";
    send(texts("Page 1", message.c_str()));
    SendMessage(bar_, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(150, 8));
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, frame, WM_COMMAND, WM_COMMAND, PM_REMOVE));
}

TEST_F(StatusBarTest, TheGripSitsInTheCornerAndTheScrollBarBesideIt) {
    send(texts("Page 1"));
    InvalidateRect(bar_, nullptr, TRUE);
    UpdateWindow(bar_);
    RECT client{};
    GetClientRect(bar_, &client);
    const int w = client.right;
    const int h = client.bottom;
    auto rgb = [](COLORREF c) {
        return static_cast<long>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
    };
    // Groups of one highlight and two shadow lines from the right edge to
    // the bottom edge.
    EXPECT_EQ(Ui_WindowPixel(bar_, w - 1, h - 17), rgb(GetSysColor(COLOR_BTNHIGHLIGHT)));
    EXPECT_EQ(Ui_WindowPixel(bar_, w - 1, h - 16), rgb(GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_EQ(Ui_WindowPixel(bar_, w - 16, h - 2), rgb(GetSysColor(COLOR_BTNHIGHLIGHT)));
    EXPECT_EQ(Ui_WindowPixel(bar_, w - 4, h - 2), rgb(GetSysColor(COLOR_BTNHIGHLIGHT)));
    // The horizontal scroll bar ends 18 pixels before the bar's right end;
    // wide windows start it at x 556.
    HWND hScroll = DocWnd_Record(window_)->hScroll;
    RECT scroll{};
    GetWindowRect(hScroll, &scroll);
    POINT at{scroll.left, scroll.top};
    ScreenToClient(bar_, &at);
    EXPECT_EQ(at.x, 556);
    EXPECT_EQ(at.x + (scroll.right - scroll.left), w - 18);
    // The page buttons sit in the room below the vertical bar, whole and
    // above the status bar.
    const DocWndRec* rec = DocWnd_Record(window_);
    RECT vBar{}, prev{}, next{}, status{};
    GetWindowRect(rec->vScroll, &vBar);
    GetWindowRect(rec->prevPage, &prev);
    GetWindowRect(rec->nextPage, &next);
    GetWindowRect(bar_, &status);
    EXPECT_EQ(prev.bottom - prev.top, 16);
    EXPECT_EQ(next.bottom - next.top, 16);
    EXPECT_LE(prev.top, vBar.bottom);
    EXPECT_GE(prev.top, vBar.bottom - 1);
    EXPECT_LE(next.top, prev.bottom);
    EXPECT_EQ(next.bottom, status.top);
    // Narrow: 56 pixels wide, still 18 before the end.
    MoveWindow(window_, 0, 0, 500, 500, TRUE);
    pump();
    GetClientRect(bar_, &client);
    GetWindowRect(hScroll, &scroll);
    at = POINT{scroll.left, scroll.top};
    ScreenToClient(bar_, &at);
    EXPECT_EQ(scroll.right - scroll.left, 56);
    EXPECT_EQ(at.x + 56, client.right - 18);
}

// The grip shows the sizing cursor; the rest of the bar the arrow again
// once the pointer has left the grip, as the bar's own cursor.
TEST_F(StatusBarTest, TheSizingCursorShowsOnlyOverTheGrip) {
    MoveWindow(window_, 0, 0, 700, 450, TRUE);  // all of it on the screen
    pump();
    RECT bar{};
    GetWindowRect(bar_, &bar);
    struct Row {
        const char* what;
        POINT at;
        int cursor;
    };
    const Row rows[] = {
        {"the first pane", {bar.left + 20, bar.top + 8}, IDC_ARROW},
        {"the grip", {bar.right - 4, bar.bottom - 4}, IDC_SIZENWSE},
        {"the first pane again", {bar.left + 20, bar.top + 8}, IDC_ARROW},
        {"the grip again", {bar.right - 6, bar.bottom - 3}, IDC_SIZENWSE},
        {"after the last pane",
         {bar.left + StatusBar_Panes()[6].right + 4, bar.top + 8},
         IDC_ARROW},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(WindowFromPoint(row.at), bar_);
        ASSERT_TRUE(UiTest_MovePointer(row.at));
        pump();
        EXPECT_TRUE(UiTest_ShowsCursorAt(row.at, row.cursor));
    }
}

}  // namespace
