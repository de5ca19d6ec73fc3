// The view's scroll bars on a real document window: each scroll request
// as a table of (request, amount, state) -> position, a short document
// whose thumb fills the bar, the end reached while pagination is
// incomplete, the deferred update, the page tip, and ranges past 32 bits.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "layout/tests/long_documents.h"
#include "commands/dispatcher.h"
#include "commands/page_dialogs_link.h"
#include "commands/shell_link.h"
#include "layout/edit/shell_link.h"
#include "layout/text/pagination.h"
#include "layout/text/shell_link.h"
#include "model/action_phase.h"
#include "model/doc_windows.h"
#include "model/page_geometry.h"
#include "platform/draw/draw_context.h"
#include "platform/ui/canvas.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/tests/scroll_bar_support.h"
#include "shell/links.h"
#include "shell/scroll_bars.h"
#include "shell/view_option_actions.h"
#include "layout/edit/caret.h"
#include "shell/tests/frame_fixture.h"

namespace {

class ScrollBarsTest : public FrameTest {
  protected:
    void openWindow(int width, int height) {
        window_ = open();
        ASSERT_NE(window_, nullptr);
        Draw_InstallPaintContexts();
        ShowWindow(window_, SW_SHOWNORMAL);
        MoveWindow(window_, 0, 0, width, height, TRUE);
        pump();
        rec_ = DocWnd_Record(window_);
        ASSERT_NE(rec_, nullptr);
    }
    // The display work done and the window painted, as after a while of
    // the program waiting (a caret scroll the zoom asked for is done).
    void settle() {
        for (int i = 0; i < 300 && App_DocHasIdleWork(g_curDoc); ++i) App_RunDocIdleJob(g_curDoc);
        pump();
        InvalidateRect(rec_->edit, nullptr, FALSE);
        UpdateWindow(rec_->edit);
    }
    static std::int64_t pitch() { return g_pageGeom->screenPageHeight; }
    static std::int64_t viewHeight() { return g_screen->height; }
    static const ScreenState::ScrollBarValues& vertical() { return g_screen->bars[0]; }
    // The thumb put at a place, with the view following it.
    static void moveTo(std::int64_t position) {
        const int visual = Config_Current().VisualScroll;
        Config_Current().VisualScroll = 1;
        ScrollBar_HandleRequest(0, kScrollThumbTracked, position);
        Config_Current().VisualScroll = visual;
    }

    HWND window_ = nullptr;
    DocWndRec* rec_ = nullptr;
};

TEST_F(ScrollBarsTest, EachRequestMovesTheViewByItsAmount) {
    openWindow(900, 600);
    LongDoc_FillPages(12, u"Word");
    settle();
    ASSERT_TRUE(g_screen->scrollingActive);
    ASSERT_EQ(g_pageState->repaginate, 0);
    const std::int64_t P = 5 * pitch();
    const std::int64_t H = viewHeight();
    const std::int64_t end = vertical().maximum + 1 - vertical().page;
    ASSERT_GT(end, 10 * pitch());
    struct Case {
        const char* what;
        int visual;
        int request;
        std::int64_t amount;
        std::int64_t from;
        std::int64_t expected;
    };
    const std::vector<Case> cases = {
        {"line down", 1, kScrollLineDown, 0, P, P + 375},
        {"line up", 1, kScrollLineUp, 0, P, P - 375},
        {"line down by an amount", 1, kScrollLineDown, 1000, P, P + 1000},
        {"three lines down", 1, kScrollLinesDown, 3, P, P + 1125},
        {"three lines up", 1, kScrollLinesUp, 3, P, P - 1125},
        {"a view down, less a tenth", 1, kScrollPageDown, 0, P, P + H - H / 10},
        {"a view up", 1, kScrollPageUp, 0, P, P - (H - H / 10)},
        {"the next page", 1, kScrollNextPage, 0, P, P + pitch()},
        {"the previous page", 1, kScrollPrevPage, 0, P, P - pitch()},
        {"the thumb tracked", 1, kScrollThumbTracked, 7777, P, 7777},
        {"the thumb let go: the view followed already", 1, kScrollThumbReleased, 7777, P, P},
        {"by an amount", 1, kScrollBy, -500, P, P - 500},
        {"above the top", 1, kScrollLineUp, 0, 100, 0},
        {"past the end", 1, kScrollThumbTracked, end + 50000, P, end},
        {"an unknown request", 1, 11, 5000, P, P},
        {"tracked, the view waiting", 0, kScrollThumbTracked, 7777, P, P},
        {"let go, the view waiting", 0, kScrollThumbReleased, 7777, P, 7777},
        {"line down, the bar deferred", 0, kScrollLineDown, 0, P, P + 375},
    };
    for (const Case& c : cases) {
        moveTo(c.from);
        ASSERT_EQ(g_view->scrollY, c.from) << c.what;
        Config_Current().VisualScroll = c.visual;
        ScrollBar_HandleRequest(0, c.request, c.amount);
        EXPECT_EQ(g_view->scrollY, c.expected) << c.what;
        if (c.visual) {
            EXPECT_EQ(vertical().position, c.expected) << c.what;
        }
        Config_Current().VisualScroll = 1;
    }
    // With the view waiting, the tracked thumb alone moved: the bar shows
    // where it is.
    moveTo(P);
    Config_Current().VisualScroll = 0;
    ScrollBar_HandleRequest(0, kScrollThumbTracked, 3 * pitch());
    EXPECT_EQ(g_view->scrollY, P);
    EXPECT_EQ(L20_GetScrollPos(rec_->vScroll, kScrollCtl), 3 * pitch());
    Config_Current().VisualScroll = 1;
}

TEST_F(ScrollBarsTest, SmallStepsWithinAPageShowTheBarOnceFifteenGathered) {
    openWindow(900, 600);
    LongDoc_FillPages(6, u"Word");
    settle();
    Config_Current().VisualScroll = 0;
    moveTo(pitch());
    ScrollBar_RequestUpdate(0, 0);
    const std::int64_t shownBefore = L20_GetScrollPos(rec_->vScroll, kScrollCtl);
    for (int i = 1; i < kScrollDeferredLimit; ++i) {
        ScrollBar_HandleRequest(0, kScrollLineDown, 0);
        EXPECT_EQ(g_screen->scrollBarRequestCount, i);
    }
    // Fourteen steps: the view moved, the bar waits.
    EXPECT_EQ(g_view->scrollY, pitch() + 14 * 375);
    EXPECT_EQ(L20_GetScrollPos(rec_->vScroll, kScrollCtl), shownBefore);
    ScrollBar_HandleRequest(0, kScrollLineDown, 0);
    EXPECT_EQ(L20_GetScrollPos(rec_->vScroll, kScrollCtl), pitch() + 15 * 375);
    EXPECT_EQ(g_screen->scrollBarRequest, 0u);
    Config_Current().VisualScroll = 1;
}

TEST_F(ScrollBarsTest, AShortDocumentFillsTheBarAndStaysAtTheTop) {
    openWindow(900, 2000);
    settle();
    const auto& v = vertical();
    ASSERT_LT(pitch(), viewHeight()) << "the page must be shorter than the view";
    // The range grew to the view's height: the thumb fills the bar.
    EXPECT_EQ(v.maximum + 1, v.page);
    EXPECT_EQ(L20_GetScrollPage(rec_->vScroll, kScrollCtl), v.maximum + 1);
    EXPECT_EQ(L20_GetScrollPos(rec_->vScroll, kScrollCtl), 0);
    for (int request : {kScrollLineDown, kScrollPageDown, kScrollNextPage}) {
        ScrollBar_HandleRequest(0, request, 0);
        EXPECT_EQ(g_view->scrollY, 0) << request;
    }
    // What a bar shows of its values: a range less than 71 units longer
    // than the page shows a full thumb too; a position past the end shows
    // at the end.
    struct Case {
        std::int64_t maximum, position, page;
        std::int64_t shownPage, shownPosition;
    };
    const std::vector<Case> cases = {
        {9999, 0, 9950, 10000, 0},
        {9999, 0, 9920, 9920, 0},
        {99999, 95000, 10000, 10000, 90000},
        {99999, 40000, 10000, 10000, 40000},
    };
    for (const Case& c : cases) {
        g_screen->scrollBarRequest = 2;  // shown even when nothing changed
        ScrollBar_SetBar(0, c.maximum, c.position, c.page, 0);
        EXPECT_EQ(L20_GetScrollPage(rec_->vScroll, kScrollCtl), c.shownPage) << c.maximum;
        EXPECT_EQ(L20_GetScrollPos(rec_->vScroll, kScrollCtl), c.shownPosition) << c.maximum;
        EXPECT_EQ(vertical().position, c.position) << "the stored values stay";
    }
    ScrollBar_RequestUpdate(0, 0);
}

TEST_F(ScrollBarsTest, TheEndWhilePaginationIsIncompleteLaysEverythingOut) {
    openWindow(900, 600);
    LongDoc_FillPages(40, u"Word");
    const std::int32_t pages = Layout_PageCount();
    // As just opened: nothing laid out beyond the first pages.
    LayoutText_Reset();
    Layout_PaginateTo(2, Interruptible::kNo);
    ASSERT_NE(g_pageState->repaginate, 0);
    settle();
    // The estimate from the paragraphs laid out so far.
    EXPECT_NEAR(ScrollBar_PageCount(), pages, pages / 10 + 1);
    ASSERT_NE(g_pageState->repaginate, 0) << "the idle update paginated everything";
    // Dragged to the bottom: the whole text is laid out and the last page
    // shown.
    ScrollBar_HandleRequest(0, kScrollThumbTracked, vertical().maximum);
    EXPECT_EQ(g_pageState->repaginate, 0);
    EXPECT_EQ(Layout_PageCount(), pages);
    EXPECT_EQ(ScrollBar_PageCount(), pages);
    EXPECT_EQ(g_view->scrollY, pages * pitch() - viewHeight());
    EXPECT_EQ(vertical().maximum, pages * pitch() - 1);
}

TEST_F(ScrollBarsTest, TheThumbDraggedShowsThePageBesideTheBar) {
    openWindow(900, 600);
    LongDoc_FillPages(20, u"Word");
    settle();
    ASSERT_TRUE(UiTest_DragThumb(rec_->vScroll, 0.5, 4));
    pump();
    const auto tip = Ui_Overlay(window_);
    ASSERT_EQ(tip.size(), 1u);
    EXPECT_EQ(tip[0].kind, UiOverlayShape::Kind::Tip);
    const std::int32_t page = static_cast<std::int32_t>(g_view->scrollY / pitch());
    EXPECT_NE(tip[0].text.find(std::to_string(page + 1)), std::string::npos) << tip[0].text;
    RECT bar{};
    GetWindowRect(rec_->vScroll, &bar);
    POINT corner{bar.left, bar.top};
    ScreenToClient(window_, &corner);
    EXPECT_EQ(tip[0].rect.right, corner.x - 8);
    EXPECT_EQ(tip[0].rect.bottom - tip[0].rect.top, 18);
    EXPECT_GE(tip[0].rect.top, corner.y);
    EXPECT_GT(g_view->scrollY, 5 * pitch());
    // Let go: the tip goes, the view stays where the thumb was.
    const std::int32_t at = g_view->scrollY;
    ASSERT_TRUE(UiTest_ReleaseThumb(rec_->vScroll));
    pump();
    EXPECT_TRUE(Ui_Overlay(window_).empty());
    EXPECT_EQ(g_view->scrollY, at);
}

TEST_F(ScrollBarsTest, ArrowsTroughButtonsAndWheelScrollTheView) {
    openWindow(900, 600);
    LongDoc_FillPages(10, u"Word");
    SetFocus(rec_->edit);
    settle();
    moveTo(2 * pitch());
    struct Case {
        const char* what;
        bool (*act)(HWND bar, DocWndRec* rec);
        std::int64_t moved;  // 0: only the direction is checked
        int direction;
    };
    const std::vector<Case> cases = {
        {"down arrow", [](HWND b, DocWndRec*) { return UiTest_ClickScrollBar(b, UiScrollPart::LineDown); },
         375, 1},
        {"up arrow", [](HWND b, DocWndRec*) { return UiTest_ClickScrollBar(b, UiScrollPart::LineUp); },
         375, -1},
        {"trough below the thumb",
         [](HWND b, DocWndRec*) { return UiTest_ClickScrollBar(b, UiScrollPart::PageDown); }, 0, 1},
        {"trough above the thumb",
         [](HWND b, DocWndRec*) { return UiTest_ClickScrollBar(b, UiScrollPart::PageUp); }, 0, -1},
        {"wheel towards the user", [](HWND b, DocWndRec*) { return UiTest_WheelOverScrollBar(b, -1); },
         0, 1},
        {"wheel away", [](HWND b, DocWndRec*) { return UiTest_WheelOverScrollBar(b, 1); }, 0, -1},
    };
    for (const Case& c : cases) {
        const std::int32_t before = g_view->scrollY;
        ASSERT_TRUE(c.act(rec_->vScroll, rec_)) << c.what;
        pump();
        const std::int32_t moved = g_view->scrollY - before;
        if (c.moved != 0) {
            EXPECT_EQ(moved, c.direction * c.moved) << c.what;
        } else {
            EXPECT_GT(moved * c.direction, 0) << c.what;
        }
        EXPECT_EQ(vertical().position, g_view->scrollY) << c.what;
    }
    // The page buttons under the bar step by whole pages.
    const std::int32_t before = g_view->scrollY;
    SendMessage(window_, 2034, 1, MAKELPARAM(0, kIdNextPage));
    EXPECT_EQ(g_view->scrollY, before + pitch());
    SendMessage(window_, 2034, 1, MAKELPARAM(0, kIdPrevPage));
    EXPECT_EQ(g_view->scrollY, before);
}

TEST_F(ScrollBarsTest, LongDocumentsPastThirtyTwoBitsKeepTheirRange) {
    openWindow(900, 600);
    settle();
    // A text of 200,000 pages: its height in units passes 2^31.
    const std::int32_t lastPage = g_pageState->lastPage;
    g_pageState->lastPage = 199'999;
    g_screen->scrollBarRequest = 2;
    ScrollBar_SetVertical(-1, 0);
    const std::int64_t expected = std::int64_t{200'000} * pitch() - 1;
    ASSERT_GT(expected, INT_MAX);
    EXPECT_EQ(vertical().maximum, expected);
    EXPECT_EQ(L20_GetScrollMax(rec_->vScroll, kScrollCtl), expected);
    g_pageState->lastPage = lastPage;
    ScrollBar_RequestUpdate(0, 0);
}

}  // namespace

namespace {

// A zoom draws the document larger: the window holds less of it, so the
// vertical range stays the document's length while the thumb (the view's
// length) shrinks; the horizontal bar reaches the text's right edge and
// scrolling right stays within it.
TEST_F(ScrollBarsTest, AZoomChangesWhatTheWindowHoldsAndTheBarsFollow) {
    openWindow(900, 600);
    LongDoc_FillPages(6, u"Word");
    settle();
    const std::int32_t width100 = g_screen->width;
    const std::int32_t height100 = g_screen->height;
    const std::int64_t length100 = vertical().maximum;
    struct Row {
        int percent;
    };
    for (const Row row : {Row{250}, Row{50}, Row{100}}) {
        g_view->zoom.mode = kZoomRatio;
        g_view->zoom.percent = row.percent;
        Doc_AddCaretFlags(kUpdZoom);
        settle();
        EXPECT_EQ(g_view->scale, row.percent * 100) << row.percent;
        EXPECT_NEAR(g_screen->width, width100 * 100 / row.percent, 20) << row.percent;
        EXPECT_NEAR(g_screen->height, height100 * 100 / row.percent, 20) << row.percent;
        EXPECT_EQ(vertical().maximum, length100) << row.percent;
        EXPECT_EQ(vertical().page, g_screen->height) << row.percent;
    }
    g_view->zoom.percent = 250;
    Doc_AddCaretFlags(kUpdZoom);
    settle();
    const ScreenState::ScrollBarValues& h = g_screen->bars[1];
    ASSERT_GT(Doc_TextRight(), g_screen->width) << "at 250 % the text is wider than the window";
    EXPECT_EQ(h.maximum, Doc_TextRight());
    for (int i = 0; i < 40; ++i) ScrollBar_HandleRequest(1, kScrollLineDown, 0);
    settle();
    EXPECT_EQ(g_view->scrollX, Doc_TextRight() + 1 - g_screen->width);
    EXPECT_EQ(h.maximum, Doc_TextRight());
    EXPECT_EQ(h.position, g_view->scrollX);
    // With the view waiting for the thumb, the horizontal thumb dragged
    // moves nothing (not even the bar) until it is let go.
    const int visual = Config_Current().VisualScroll;
    Config_Current().VisualScroll = 0;
    const std::int32_t right = g_view->scrollX;
    ScrollBar_HandleRequest(1, kScrollThumbTracked, 0);
    EXPECT_EQ(g_view->scrollX, right);
    EXPECT_EQ(h.position, right);
    ScrollBar_HandleRequest(1, kScrollThumbReleased, 0);
    EXPECT_EQ(g_view->scrollX, 0);
    EXPECT_EQ(h.position, 0);
    Config_Current().VisualScroll = visual;
}

}  // namespace

namespace {

// Zoomed out until the page is narrower than the window, the page view
// shows the page in the middle of it, however it was zoomed: the
// horizontal origin a wider page was scrolled to does not push it aside.
TEST_F(ScrollBarsTest, APageZoomedNarrowerThanTheWindowStandsInItsMiddle) {
    openWindow(700, 600);
    App_InstallLinks();  // the wheel zooms through the toolbar's step
    struct LinksOff {
        ~LinksOff() {
            g_editShell.install(nullptr);
            g_commandShell.install(nullptr);
            g_viewColours.install(nullptr);
        }
    } linksOff;
    Shell_InstallViewOptionActions();
    LongDoc_FillPages(2, u"Word");
    ASSERT_EQ(Cmd_Execute(240, kRunWithDialog, nullptr, 0), 1);
    ASSERT_TRUE(g_view->pageView);
    struct Way {
        const char* what;
        void (*zoomTo70)(HWND edit);
    };
    const Way ways[] = {
        {"three notches of the wheel with Ctrl",
         [](HWND edit) {
             for (int notch = 0; notch < 3; ++notch)
                 SendMessage(edit, WM_MOUSEWHEEL,
                             MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-WHEEL_DELTA)), 0);
         }},
        {"the zoom box's 70 %",
         [](HWND) {
             g_view->zoom.mode = kZoomPreset;
             g_view->zoom.percent = 70;
             Doc_AddCaretFlags(kUpdZoom);
         }},
    };
    for (const Way& way : ways) {
        g_view->zoom.mode = kZoomRatio;
        g_view->zoom.percent = 100;
        Doc_AddCaretFlags(kUpdZoom);
        settle();
        ASSERT_GT(Doc_TextRight(), g_screen->width) << "at 100 % the page is wider than the window";
        for (int i = 0; i < 40; ++i) ScrollBar_HandleRequest(1, kScrollLineDown, 0);
        settle();
        ASSERT_GT(g_view->scrollX, 0) << way.what;
        way.zoomTo70(rec_->edit);
        settle();
        ASSERT_EQ(g_view->zoom.percent, 70) << way.what;
        // The paper's edges, as far from the window's edges on the left as
        // on the right.
        const std::int32_t paperLeft = g_pageGeom->screenLeft - g_docInfo->pageSetup[kPsLeftMargin];
        const std::int32_t paperRight = paperLeft + g_pageGeom->screenRight;
        ASSERT_LT(paperRight - paperLeft, g_screen->width) << way.what;
        const std::int32_t leftGap = paperLeft - g_view->scrollX;
        const std::int32_t rightGap = g_view->scrollX + g_screen->width - paperRight;
        EXPECT_NEAR(leftGap, rightGap, 2) << way.what;
        EXPECT_EQ(g_view->scrollX, 0) << way.what;
        EXPECT_EQ(g_screen->bars[1].position, 0) << way.what;
    }
}

}  // namespace
