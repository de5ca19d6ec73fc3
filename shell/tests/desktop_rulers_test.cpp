// The vertical ruler beside the pages a person scrolls through, under the
// X server and openbox: with the wheel or the scroll bar, in page view and
// draft view, the ruler measures the caret's page while any of it shows
// and the page in the middle of the window once the caret's page is out of
// sight, never standing empty; inside a table cell it keeps the cell's
// band on the caret's page only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "commands/shell_link.h"
#include "layout/edit/caret.h"
#include "layout/edit/shell_link.h"
#include "layout/text/shell_link.h"
#include "model/action_phase.h"
#include "model/document.h"
#include "objects/tables/table_dialog_link.h"
#include "objects/tables/table_install.h"
#include "platform/draw/draw_context.h"
#include "platform/input/ime.h"
#include "platform/ui/tests/desktop.h"
#include "shell/links.h"
#include "shell/message_loop.h"
#include "shell/rulers/ruler_geometry.h"
#include "shell/rulers/rulers.h"
#include "shell/shell_basics.h"
#include "shell/tests/frame_fixture.h"
#include "shell/toolbars.h"

namespace {

// The desktop comes up once for the program, in desktop_test.cpp.

class DesktopRulersTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        if (HasFatalFailure()) return;
        JW_REQUIRE_DESKTOP();
        App_InstallCommandHandlers();
        Toolbar_InstallEquationBar();  // the model's bars, the rulers among them
        App_InstallLinks();            // the edit windows run their idle work
        Tbl_Install();
        mode_ = L20_ImeGetMode();
        ASSERT_NO_FATAL_FAILURE(openWindow());
    }
    // A new document's window on the screen, typing English.
    void openWindow() {
        HWND window = open();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(desktop::waitShown(window));
        rec_ = DocWnd_Record(window);
        L20_ImeSetMode(kImeModeEnglish);
    }
    void TearDown() override {
        L20_ImeSetMode(mode_);
        Doc_EnsureBodyText();
        FrameTest::TearDown();
        Tbl_Uninstall();
        g_editShell.install(nullptr);
        g_commandShell.install(nullptr);
        g_viewColours.install(nullptr);
    }

    static bool pageView(bool on) {
        if ((g_view->pageView != 0) != on && !desktop::type({"ctrl+g", "ctrl+l"})) return false;
        return desktop::runUntil([on] { return (g_view->pageView != 0) == on; }, 3000);
    }
    // Three pages, a page break after the first two, the caret back at
    // the start of page 1 with page 1 at the window's top.
    static bool threePages() {
        for (const char* page : {"one", "two"})
            if (!type(page) || !desktop::type({"ctrl+Return"})) return false;
        if (!type("three")) return false;
        Caret_DoSetPos(g_edit->textHead, 0);
        return desktop::runUntil([] { return g_caret->pos.page == 0 && g_view->scrollY == 0; },
                                 3000);
    }
    static bool type(std::string_view word) {
        std::vector<std::string> keys;
        for (const char c : word) keys.emplace_back(1, c);
        return desktop::type(keys);
    }

    static std::int32_t pitch() { return std::max(g_pageGeom->screenPageHeight, 1); }
    static std::int32_t paperTop(std::int32_t page) {
        return page * pitch() + g_pageGeom->screenTop;
    }
    static bool shows(std::int32_t page) {
        const std::int32_t top = paperTop(page);
        return top < g_view->scrollY + g_screen->height &&
               top + g_pageGeom->pageHeight > g_view->scrollY;
    }
    static std::int32_t middlePage() { return (g_view->scrollY + g_screen->height / 2) / pitch(); }

    // A row of the view (document units) as a row of the vertical ruler.
    int rulerRow(std::int32_t y) const {
        auto* dc = static_cast<HDC>(g_screen->surface);
        POINT p{0, L20_DcLogToPixY(dc, y)};
        ClientToScreen(static_cast<HWND>(g_screen->window), &p);
        ScreenToClient(rec_->vRuler, &p);
        return p.y;
    }
    // Where the ruler shows a page's paper to start, in its own pixels.
    int shownTopRow() const {
        RulerPageRec shown;
        if (!Ruler_ShownPage(rec_->vRuler, &shown)) return -100000;
        return RulerScale{shown.scaleNum, shown.scaleDen}.toPixels(shown.pageTop);
    }
    // The ruler measures that page: its paper starts on the ruler where it
    // starts in the view, and the ruler's picture holds the scale's ticks.
    bool measures(std::int32_t page) const {
        return std::abs(shownTopRow() - rulerRow(paperTop(page))) <= 1 && ticksShown();
    }
    bool ticksShown() const {
        RECT client{};
        GetClientRect(rec_->vRuler, &client);
        // The ticks run left from x 15; the band's edges and the labels
        // stand elsewhere.
        const std::vector<long> column =
            Ui_WindowPixels(rec_->vRuler, RECT{13, 0, 14, client.bottom});
        return std::ranges::count_if(column, [](long c) {
                   return c >= 0 && ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 200;
               }) >= 3;
    }
    // Messages taken as the program's loop takes them: its idle pass
    // posts the idle work (the rulers' refresh among it) whenever the
    // queue runs dry.
    static bool runIdle(const std::function<bool()>& until, int ms) {
        return desktop::runUntil(
            [&] {
                App_PostIdleWork();
                return until();
            },
            ms);
    }
    ::testing::AssertionResult waitMeasures(std::int32_t page) const {
        if (runIdle([&] { return measures(page); }, 5000)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "page " << page + 1 << " starts at ruler row " << rulerRow(paperTop(page))
               << ", the ruler shows a page starting at " << shownTopRow()
               << (ticksShown() ? "" : ", no ticks drawn");
    }

    // One step down the document as a person takes it.
    bool wheelDown() const { return scrollStep({"click", "5"}, view()); }
    bool barDown() const {
        // The trough just above the bar's lower arrow: a page down.
        RECT bar{};
        GetClientRect(rec_->vScroll, &bar);
        POINT at{bar.right / 2, bar.bottom - 24};
        ClientToScreen(rec_->vScroll, &at);
        return scrollStep({"click", "1"}, at);
    }
    POINT view() const {
        RECT client{};
        auto* window = static_cast<HWND>(g_screen->window);
        GetClientRect(window, &client);
        POINT at{client.right / 2, client.bottom / 2};
        ClientToScreen(window, &at);
        return at;
    }
    static bool scrollStep(const std::vector<std::string>& what, POINT at) {
        const std::int32_t before = g_view->scrollY;
        std::vector<std::string> args = {"mousemove", std::to_string(at.x), std::to_string(at.y)};
        args.insert(args.end(), what.begin(), what.end());
        return desktop::xdotool(args) &&
               desktop::runUntil([before] { return g_view->scrollY != before; }, 3000);
    }

    DocWndRec* rec_ = nullptr;
    int mode_ = 0;
};

// Down from page 1 to page 3, the caret left at the start of page 1: the
// ruler stays on page 1 while any of it shows, then follows the page in
// the middle of the window.
TEST_F(DesktopRulersTest, TheVerticalRulerMeasuresThePageInViewOnceTheCaretsPageIsScrolledAway) {
    struct Case {
        const char* what;
        bool pageView;
        bool wheel;
    };
    for (const Case& c :
         {Case{"page view, the wheel", true, true}, Case{"page view, the scroll bar", true, false},
          Case{"draft view, the wheel", false, true},
          Case{"draft view, the scroll bar", false, false}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(pageView(c.pageView));
        ASSERT_TRUE(threePages());
        ASSERT_TRUE(waitMeasures(0)) << "the caret's page at the start";
        bool sawCaretsPageAside = false;
        while (middlePage() < 2) {
            ASSERT_TRUE(c.wheel ? wheelDown() : barDown()) << "scrolled no further";
            if (shows(0)) {
                // Part of the caret's page still shows: the ruler keeps it.
                ASSERT_TRUE(waitMeasures(0)) << g_view->scrollY;
                sawCaretsPageAside = sawCaretsPageAside || middlePage() > 0;
            } else {
                ASSERT_TRUE(waitMeasures(middlePage())) << g_view->scrollY;
            }
        }
        EXPECT_FALSE(shows(0));
        EXPECT_TRUE(waitMeasures(2)) << "page 3 in the middle of the window";
        EXPECT_EQ(g_caret->pos.page, 0) << "scrolling moved the caret";
        if (c.wheel) {
            EXPECT_TRUE(sawCaretsPageAside) << "no step showed page 1 beside page 2";
        }
        // The caret brought back into view brings the ruler back to it.
        ASSERT_TRUE(desktop::type({"Right"}));
        EXPECT_TRUE(waitMeasures(0));
        ASSERT_NO_FATAL_FAILURE(openWindow());
    }
}

// In a table cell on page 1 the ruler shows the cell's band; scrolled to
// page 3 it measures that page's body, and back on page 1 the cell's band
// again.
TEST_F(DesktopRulersTest, InACellTheRulerKeepsTheCellsBandToTheCaretsPage) {
    ASSERT_TRUE(pageView(true));
    ASSERT_TRUE(threePages());
    TableSizeRecord size{3, 3};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    ASSERT_TRUE(desktop::runUntil([] { return g_edit->textKind == kTextCell; }, 3000));
    ASSERT_TRUE(waitMeasures(0));
    RulerPageRec inCell;
    ASSERT_TRUE(Ruler_ShownPage(rec_->vRuler, &inCell));
    const std::int32_t bodyHeight = g_pageGeom->pageHeight - g_pageGeom->topMargin -
                                    g_pageGeom->bottomMargin - g_pageGeom->headerHeight -
                                    g_pageGeom->footerHeight;
    ASSERT_LT(inCell.textHeight, bodyHeight) << "the cell's band is the cell's";
    while (middlePage() < 2) ASSERT_TRUE(wheelDown());
    ASSERT_TRUE(waitMeasures(2));
    RulerPageRec shown;
    ASSERT_TRUE(Ruler_ShownPage(rec_->vRuler, &shown));
    EXPECT_EQ(shown.textOffset, 0);
    EXPECT_EQ(shown.textHeight, bodyHeight);
    ASSERT_EQ(g_edit->textKind, kTextCell);
    ASSERT_TRUE(type("x"));
    ASSERT_TRUE(waitMeasures(0));
    ASSERT_TRUE(Ruler_ShownPage(rec_->vRuler, &shown));
    EXPECT_EQ(shown.textOffset, inCell.textOffset);
    EXPECT_EQ(shown.textHeight, inCell.textHeight);
}

}  // namespace
