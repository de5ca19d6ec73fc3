// The view: coordinates and scrolling, the redraw queue and its flush,
// and the overlays kept across repaints.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "layout/edit/caret_display.h"
#include "layout/edit/click_here_link.h"
#include "layout/text/line_paint.h"
#include "layout/text/page_paint.h"
#include "layout/text/tests/paint_fixture.h"
#include "layout/text/view_geometry.h"
#include "layout/text/view_overlays.h"
#include "layout/text/view_redraw.h"
#include "layout/text/view_state.h"
#include "model/view_link.h"

namespace {

// Normal view: pages of a 10,000-unit body, 142 above and below each.
class ViewTest : public test::PaintTest {
  protected:
    // The base SetUp runs first because it creates the surface and sets the window size of 8000 by
    // 10000, which the figures in the tests build on. The page geometry is then written by hand.
    void SetUp() override {
        PaintTest::SetUp();
        PageGeom& g = *g_pageGeom;
        g.pageHeight = 10000;
        g.pageWidth = 6000;
        g.topMargin = g.bottomMargin = g.headerHeight = g.footerHeight = 0;
        g.topPlusHeader = 0;
        g.screenTop = 142;
        g.screenLeft = 360;
        // One page's band on the screen: 142 above, 10000 of body and 142 below make 10284, so
        // page n starts at n * 10284.
        g.screenPageHeight = 10284;
        g.columnWidth = g.columnPitch = 5000;
        g.columnCount = 1;
        g.columnGap = 0;
        g_view->pageView = false;
        g_view->redraw = 0;
        g_view->firstDirty = {};
        // Called after the geometry is complete, so that values derived from it and from the
        // window size match this page and not the one set up before.
        View_DoUpdateMetrics();
    }

    // Three one-line paragraphs "A", "B", "C" laid 300 apart on page 0.
    std::vector<Paragraph*> threeLines() {
        // setBody returns the first paragraph and the loop follows the next links from there. The
        // line tops become 0, 300 and 600.
        Paragraph* p = setBody({"A", "B", "C"});
        std::vector<Paragraph*> out;
        for (int n = 0; n < 3; ++n, p = p->next) {
            setLines(p, {{.top = 300 * n}});
            out.push_back(p);
        }
        // Drops whatever building the text queued, so that a test sees just the requests it makes
        // itself.
        g_view->redraw = 0;
        g_view->firstDirty = {};
        return out;
    }
};

TEST_F(ViewTest, WindowPointsAndPagePointsConvertBothWays) {
    struct Case {
        std::int32_t x, y;          // window
        std::int32_t px, py, page;  // page
    };
    // Take the fourth case: 2 * 10284 = 20568 is the start of page 2, and 29568 - 20568 - 142
    // gives 8858. The last case is the final unit of page 0's band. It lies in the gap under the
    // body, yet still counts as page 0, and x may go negative left of the column.
    for (const Case& c :
         {Case{360, 142, 0, 0, 0}, Case{1360, 642, 1000, 500, 0}, Case{360, 10284 + 142, 0, 0, 1},
          Case{400, 2 * 10284 + 9000, 40, 8858, 2}, Case{0, 10283, -360, 10141, 0}}) {
        std::int32_t x = c.x, y = c.y, page = -1;
        View_ScreenToPage(&x, &y, &page);
        EXPECT_EQ(x, c.px) << c.y;
        EXPECT_EQ(y, c.py) << c.y;
        EXPECT_EQ(page, c.page) << c.y;
        // The results are fed straight back, so the two conversions must be exact inverses even
        // for points outside the body.
        View_PagePosToScreen(&x, &y, page);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
    // A point above the first page counts as page 0, not as a negative page.
    EXPECT_EQ(View_PageOfY(-50), 0);
    g_pageState->lastPage = 1;
    // With lastPage at 1, the plain function still answers by arithmetic alone and names a page
    // past the end. Callers that go on to use a page record need the clamped one.
    EXPECT_EQ(View_PageOfY(5 * 10284), 5);
    EXPECT_EQ(View_PageOfYClamped(5 * 10284), 1);
    // The point lies at the body top of page 5, but the page is held at 1. The distance is then
    // measured from page 1's body: 51562 - 10284 - 142 = 41136, which is 4 * 10284.
    std::int32_t x = 360, y = 5 * 10284 + 142, page = 0;
    View_ScreenToPageRec(&x, &y, &page);
    EXPECT_EQ(page, 1);
    EXPECT_EQ(y, 4 * 10284);
}

TEST_F(ViewTest, PageViewCountsTheMarginsAndHeader) {
    g_view->pageView = true;
    PageGeom& g = *g_pageGeom;
    g.pageHeight = 16000;
    g.topMargin = 1000;
    g.headerHeight = 500;
    g.topPlusHeader = 1500;
    // The band now holds the whole paper and not just the body: 16000 + 2 * 142.
    g.screenPageHeight = 16284;
    g_docInfo->pageSetup[kPsLeftMargin] = 2000;
    // The paper's left edge stands 142 in and the left margin of 2000 follows, so the text column
    // begins at 2142.
    g.screenLeft = 2142;
    // The body top includes the top margin and header (1000 + 500) while the paper top leaves them
    // out. The two differ by topPlusHeader.
    EXPECT_EQ(View_PageTop(0, 1), 16284 + 142 + 1500);
    EXPECT_EQ(View_PaperTop(0, 1), 16284 + 142);
    std::int32_t x = 142, y = 16284 + 142, page = 0;
    View_ScreenToPaper(&x, &y, &page);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(page, 1);
    // The paper's left edge is found as screenLeft less the left margin, 142, so the column's left
    // edge lies 2000 into the paper.
    EXPECT_EQ(View_XToPaper(2142), 2000);
}

TEST_F(ViewTest, ScrollingMovesTheSurfaceOrAsksForEverything) {
    View_DoScrollTo(0, 500, 0);
    EXPECT_EQ(logOf({"ScrollTo"}), std::vector<std::string>{"ScrollTo 0 500 20"});
    // The new origin plus the window height: 500 + 10000.
    EXPECT_EQ(g_screen->visibleBottom, 10500);
    EXPECT_TRUE(g_screen->repaint);
    clearLog();
    View_DoScrollTo(0, 500, 0);  // the same origin: nothing
    EXPECT_TRUE(logOf({"ScrollTo"}).empty());
    // A short scroll sets the repaint flag but queues no redraw request.
    EXPECT_EQ(g_view->redraw, 0u);
    View_DoScrollTo(0, 900000, 1);  // a whole view away: the surface cannot keep anything
    EXPECT_EQ(logOf({"ScrollTo"}), std::vector<std::string>{"ScrollTo 0 900000 0"});
    // Masked, because the test asks just that the whole view is redrawn from its top, whatever
    // other bits are set.
    EXPECT_EQ(g_view->redraw & kRedrawFromTop, kRedrawFromTop);
}

TEST_F(ViewTest, RequestsForTwoParagraphsRedrawFromTheEarlierToTheEnd) {
    const std::vector<Paragraph*> p = threeLines();
    // The later paragraph is asked for first, so the second request has to move firstDirty
    // backwards. Two lines in different paragraphs are not kept separately: they merge into one
    // request running to the end of the text.
    View_DoInvalidate(kRedrawLine, p[2], 0);
    View_DoInvalidate(kRedrawLine, p[0], 0);
    EXPECT_EQ(g_view->redraw, std::uint32_t{kRedrawLine | kRedrawToEnd});
    EXPECT_EQ(g_view->firstDirty.para, p[0]);
}

TEST_F(ViewTest, TwoLinesOfOneParagraphRedrawTheParagraphFromTheEarlier) {
    Paragraph* p = setBody({"ABCD"});
    // The second line starts at unit 2, so "AB" and "CD" are separate lines of one paragraph.
    setLines(p, {{.start = 0}, {.start = 2, .top = 300}});
    g_view->redraw = 0;
    View_DoInvalidate(kRedrawLine, p, 1);
    View_DoInvalidate(kRedrawLine, p, 0);
    // Both lines lie in the same paragraph, so the merged request gains kRedrawPara and not the
    // wider kRedrawToEnd.
    EXPECT_EQ(g_view->redraw, std::uint32_t{kRedrawLine | kRedrawPara});
    EXPECT_EQ(g_view->firstDirty.line, 0);
}

TEST_F(ViewTest, ALineInsideAPendingRangeLeavesARange) {
    const std::vector<Paragraph*> p = threeLines();
    // The last argument marks the range as a typing echo, which g_view->echo then reports.
    View_InvalidateRange(p[0], 0, p[2], 1, 1);
    EXPECT_EQ(g_view->redraw, std::uint32_t{kRedrawRange});
    EXPECT_EQ(g_view->echo, 1);
    // The line lies within the pending range, so neither end moves. The request still ends the
    // echo, as the redraw no longer stands for typed text alone.
    View_DoInvalidate(kRedrawLine, p[1], 0);
    EXPECT_EQ(g_view->redraw, std::uint32_t{kRedrawRange});
    EXPECT_EQ(g_view->rangeStart.para, p[0]);
    EXPECT_EQ(g_view->rangeEnd.para, p[2]);
    EXPECT_EQ(g_view->echo, 0);  // no longer a typing echo alone
}

TEST_F(ViewTest, ARangeAfterASmallerRequestCoversBoth) {
    const std::vector<Paragraph*> p = threeLines();
    View_DoInvalidate(kRedrawLine, p[2], 0);
    // This range does not touch the pending line. The result is one range from the new start to
    // the line's paragraph, and the echo argument of 1 is overridden because more than an echo is
    // now pending.
    View_InvalidateRange(p[0], 0, p[0], 1, 1);
    EXPECT_EQ(g_view->redraw, std::uint32_t{kRedrawRange});
    EXPECT_EQ(g_view->rangeStart.para, p[0]);
    EXPECT_EQ(g_view->rangeEnd.para, p[2]);
    EXPECT_EQ(g_view->echo, 0);
    // An empty range asks for nothing.
    g_view->redraw = 0;
    View_InvalidateRange(p[1], 0, p[1], 0, 1);
    EXPECT_EQ(g_view->redraw, 0u);
}

TEST_F(ViewTest, WholeViewRequestsAreKeptAsFromTheTop) {
    const std::vector<Paragraph*> p = threeLines();
    // The paragraph passed in does not matter for a whole-view request: firstDirty goes to the
    // head of the body.
    View_DoInvalidate(kRedrawView, p[1], 0);
    EXPECT_EQ(g_view->redraw, std::uint32_t{kRedrawView | kRedrawFromTop});
    EXPECT_EQ(g_view->firstDirty.para, body());
    // lastRequest holds the request as converted, without the kRedrawView bit that g_view->redraw
    // keeps.
    EXPECT_EQ(g_view->lastRequest, std::uint32_t{kRedrawFromTop});
}

TEST_F(ViewTest, RequestsWhileFrozenAreLostAndNothingIsDrawn) {
    const std::vector<Paragraph*> p = threeLines();
    g_view->freeze = 1;
    View_DoInvalidate(kRedrawLine, p[0], 0);
    View_InvalidateRange(p[0], 0, p[1], 0, 0);
    g_view->freeze = 0;
    // Requests made during a freeze are dropped, not held back. Whoever thaws the view must ask
    // again for what changed.
    EXPECT_EQ(g_view->redraw, 0u);
    View_DoFlushRedraw(Interruptible::kNo);
    EXPECT_TRUE(L20_DcLog(dc_).empty());
}

TEST_F(ViewTest, SavedRequestsComeBackAfterAnEcho) {
    const std::vector<Paragraph*> p = threeLines();
    View_DoInvalidate(kRedrawLine, p[1], 0);
    // The save holds the line request while the queue is emptied for the echo's own range.
    RedrawSave save;
    ASSERT_EQ(View_SaveRedrawState(&save), 1);
    g_view->redraw = 0;
    View_InvalidateRange(p[0], 0, p[0], 1, 1);
    // Restoring replaces the queue and does not merge with it: the echo's range is gone and the
    // line request stands as it was saved.
    View_RestoreRedrawState(save);
    EXPECT_EQ(g_view->redraw, std::uint32_t{kRedrawLine});
    EXPECT_EQ(g_view->firstDirty.para, p[1]);
}

TEST_F(ViewTest, FlushingWithoutASurfaceLeavesTheRequestPending) {
    const std::vector<Paragraph*> p = threeLines();
    View_DoInvalidate(kRedrawLine, p[0], 0);
    g_screen->surface = nullptr;
    View_DoFlushRedraw(Interruptible::kNo);
    // The surface is put back before the check. The request must survive the flush, since clearing
    // it would lose the redraw once a surface exists again.
    g_screen->surface = dc_;
    EXPECT_EQ(g_view->redraw, std::uint32_t{kRedrawLine});
}

TEST_F(ViewTest, FlushHidesTheCaretAndOverlaysAroundTheDrawing) {
    const std::vector<Paragraph*> p = threeLines();
    // Each change of the overlay, with whether the caret was on the window.
    static std::vector<std::string> events;
    // The list is static so that the captureless callback can reach it. It therefore outlives one
    // run of the test and has to be emptied here.
    events.clear();
    Overlay* o = View_OverlayAdd(
        [](int state, Overlay*) {
            std::string event = state == 1   ? "overlay shown"
                                : state == 0 ? "overlay hidden"
                                             : "freed";
            events.push_back(event + (g_idle->blockCursorShown ? " over the caret" : ""));
        },
        0);
    View_OverlayShowAll();
    // Forgets the first showing, so that only the events of the flush are compared.
    events.clear();
    // The caret is on the window when the drawing begins.
    Caret_ToggleBlockCursor(1);
    // The callback reads this flag, so each event tells whether the caret was still up at that
    // moment.
    g_idle->blockCursorShown = true;
    g_view->lastGapPage = 0;
    View_DoInvalidate(kRedrawLine, p[1], 0);
    View_DoFlushRedraw(Interruptible::kYes);
    // Neither event carries the caret suffix. The caret is thus taken off before the overlay is
    // hidden, and is not back when the overlay is shown again. Another order would let the two
    // draw over each other.
    EXPECT_EQ(events, (std::vector<std::string>{"overlay hidden", "overlay shown"}));
    EXPECT_EQ(g_view->redraw, 0u);
    // Only the dirty line was drawn.
    EXPECT_EQ(logOf({"TextOut"}).size(), 1u);
    View_OverlayRemove(o);
}

TEST_F(ViewTest, DirtyLinesAreDrawnAtTheirPageAndColumn) {
    const std::vector<Paragraph*> p = threeLines();
    g_view->lastGapPage = 0;  // the page's frame is already on the window
    View_DoInvalidate(kRedrawLine, p[1], 0);
    View_DoFlushRedraw(Interruptible::kNo);
    // The page's body starts 142 down, "B" 300 below; its baseline 85 % of
    // the size 250 lower, less one; the column 360 in.
    EXPECT_EQ(logOf({"TextOut"}), std::vector<std::string>{"TextOut 653 360 \"B\""});
}

TEST_F(ViewTest, InterruptedDrawingResumesAtTheNextLine) {
    struct Case {
        std::uint32_t request;
        std::int32_t lastGapPage;  // -1: the page's frame is drawn first
    };
    for (const Case& c : {Case{kRedrawToEnd, 0}, Case{kRedrawView, -1}}) {
        // The text is rebuilt for each case, which also clears the queue and the first dirty line
        // left by the previous one.
        const std::vector<Paragraph*> p = threeLines();
        g_view->lastGapPage = c.lastGapPage;
        clearLog();
        // Input is waiting from the start, so the flush stops at its first chance. It still draws
        // one line, so repeated interruptions cannot stall the redraw for good.
        links_.shell.inputPending = 1;
        View_DoInvalidate(c.request, p[0], 0);
        View_DoFlushRedraw(Interruptible::kYes);
        EXPECT_EQ(logOf({"TextOut"}), std::vector<std::string>{"TextOut 353 360 \"A\""});
        EXPECT_NE(g_view->redraw, 0u);
        // The place to resume is kept in firstDirty. A second flush goes on from "B" and does not
        // draw "A" again.
        EXPECT_EQ(g_view->firstDirty.para, p[1]);
        clearLog();
        links_.shell.inputPending = 0;
        View_DoFlushRedraw(Interruptible::kYes);
        EXPECT_EQ(logOf({"TextOut"}),
                  (std::vector<std::string>{"TextOut 653 360 \"B\"", "TextOut 953 360 \"C\""}))
            << c.request;
        EXPECT_EQ(g_view->redraw, 0u);
    }
}

TEST_F(ViewTest, ASingleLineIsFinishedEvenWithInputWaiting) {
    const std::vector<Paragraph*> p = threeLines();
    g_view->lastGapPage = 0;
    links_.shell.inputPending = 1;
    // A single-line request has no later line to resume at, so it is completed and cleared
    // although the flush is interruptible.
    View_DoInvalidate(kRedrawLine, p[1], 0);
    View_DoFlushRedraw(Interruptible::kYes);
    EXPECT_EQ(logOf({"TextOut"}), std::vector<std::string>{"TextOut 653 360 \"B\""});
    EXPECT_EQ(g_view->redraw, 0u);
}

TEST_F(ViewTest, TheDirtyRectangleRunsFromTheDirtyLine) {
    const std::vector<Paragraph*> p = threeLines();
    // At 100 % spacing the line takes exactly its height of 250, which makes the rectangle's
    // height predictable.
    setSpacing(p[1], 100);
    View_DoInvalidate(kRedrawLine, p[1], 0);
    DcRect r;
    ASSERT_EQ(View_DirtyDocRect(&r), 1);
    EXPECT_EQ(r.x, 360);
    // 142 to the body plus the line's top of 300.
    EXPECT_EQ(r.y, 442);
    EXPECT_EQ(r.w, 5000);
    EXPECT_EQ(r.h, 250);
    // The earlier paragraph joins the pending line and widens the request to the end, so the
    // rectangle now starts at the first line and reaches the bottom of the visible area at 10000.
    View_DoInvalidate(kRedrawLine, p[0], 0);  // now to the end
    ASSERT_EQ(View_DirtyDocRect(&r), 1);
    EXPECT_EQ(r.y, 142);
    EXPECT_EQ(r.y + r.h, 10000);
}

// While a cell's or a drawing's text is edited its lines are no lines of
// the pages: the whole visible area is to be painted.
TEST_F(ViewTest, TheDirtyRectangleOfAnObjectsTextIsTheVisibleArea) {
    const std::vector<Paragraph*> p = threeLines();
    View_DoInvalidate(kRedrawLine, p[1], 0);
    // The line request itself is unchanged. The kind of text being edited alone decides that the
    // rectangle falls back to the scroll origin and window size.
    g_edit->textKind = kTextCell;
    DcRect r;
    ASSERT_EQ(View_DirtyDocRect(&r), 1);
    EXPECT_EQ(r.x, g_view->scrollX);
    EXPECT_EQ(r.y, g_view->scrollY);
    EXPECT_EQ(r.w, g_screen->width);
    EXPECT_EQ(r.h, g_screen->height);
    g_edit->textKind = kTextBody;
}

TEST_F(ViewTest, ATypingEchoRedrawsOnlyBetweenItsIndexes) {
    Paragraph* p = setBody({"ABCD"});
    setLines(p, {{}});
    setSpacing(p, 100);
    g_view->lastGapPage = 0;
    g_view->redraw = 0;
    // Units 1 and 2 are dirty, the end index being exclusive. The cleared strip starts at 360 +
    // 125 = 485 and is two letters, 250, wide.
    View_InvalidateRange(p, 1, p, 3, 1);
    View_DoFlushRedraw(Interruptible::kYes);
    // Cleared under "BC" only (125 a letter), the line drawn through it.
    EXPECT_EQ(logOf({"FillRect"}), std::vector<std::string>{"FillRect 485 142 250 250 16777215"});
    EXPECT_EQ(logOf({"TextOut"}).size(), 1u);
    EXPECT_EQ(g_view->redraw, 0u);
    // The echo flag is cleared along with the request, so that it does not carry over to the next
    // one.
    EXPECT_EQ(g_view->echo, 0);
}

TEST_F(ViewTest, KeepTogetherMarksRunAcrossTheLineWhenMarksShow) {
    Paragraph* p = setBody({"A"});
    setLines(p, {{}});
    p->breakFlags = kKeepFirst | kKeepMember;
    g_view->lastGapPage = 0;
    // The marks are drawn because markDisplay is on as well as the paragraph's keep flags being
    // set.
    g_view->markDisplay = 1;
    View_DoInvalidate(kRedrawLine, p, 0);
    View_DoFlushRedraw(Interruptible::kNo);
    // Every 8 pixels (80 units) from the column's left, pointing down from
    // the line's top, in the control-mark colour.
    const std::vector<std::string> marks = logOf({"Polyline"});
    // The column is 5000 wide and 5000 / 80 = 62.5, so marks start at steps 0 to 62. The last
    // starts at 360 + 62 * 80 = 5320 and, being 40 wide, ends right at the column's edge, 5360.
    ASSERT_EQ(marks.size(), 63u);
    EXPECT_EQ(marks[0], "Polyline 360,142 380,162 400,142");
    EXPECT_EQ(marks[1], "Polyline 440,142 460,162 480,142");
}

TEST_F(ViewTest, TheBlockIsInvertedOverItsPartOfTheLine) {
    Paragraph* p = setBody({"ABCD"});
    setLines(p, {{}});
    setSpacing(p, 100);
    g_view->lastGapPage = 0;
    // The block covers units 1 and 2, so the inversion starts one letter in, at 485, and is 250
    // wide. The rest of the line stays as drawn.
    selectBlock(p, 1, p, 3);
    View_DoInvalidate(kRedrawLine, p, 0);
    View_DoFlushRedraw(Interruptible::kNo);
    EXPECT_EQ(logOf({"InvertRect"}), std::vector<std::string>{"InvertRect 485 142 250 250"});
}

TEST_F(ViewTest, PageViewFramesThePaperOnTheGapColour) {
    g_view->pageView = true;
    g_screen->width = 8000;
    PageGeom& g = *g_pageGeom;
    g.pageWidth = 6000;
    g.pageHeight = 8000;
    g.screenPageHeight = 8284;
    g_docInfo->pageSetup[kPsLeftMargin] = 600;
    g.screenLeft = 742;  // the paper 142 in
    // The paper runs from 142 to 6142 across and from 142 to 8142 down, leaving 8000 - 6142 = 1858
    // on the right. 16777215 is 0xFFFFFF and 8421504 is 0x808080. The frame's right edge, 132 +
    // 6020 = 6152, is where the shadow begins.
    Paint_PageGap(0);
    // The paper white, the gap above and below and the sides grey, a frame
    // one pixel out and a two-pixel shadow right and below.
    EXPECT_EQ(logOf({"FillRect", "Rectangle"}),
              (std::vector<std::string>{
                  "FillRect 142 142 6000 8000 16777215", "FillRect 0 0 8000 142 8421504",
                  "FillRect 0 8142 8000 142 8421504", "FillRect 0 142 142 8000 8421504",
                  "FillRect 6142 142 1858 8000 8421504", "Rectangle 132 132 6020 8020",
                  "FillRect 6152 162 20 8000 255", "FillRect 162 8152 6000 20 255"}));
}

// The window below the last page shows the gap colour after a repaint of
// the whole view, in page view as in draft view, whatever stood there
// before (a scrolled-away page, a page now gone).
TEST_F(ViewTest, AWholeRepaintClearsTheWindowBelowTheLastPage) {
    for (const bool pageView : {true, false}) {
        g_view->pageView = pageView;
        g_screen->width = 8000;
        PageGeom& g = *g_pageGeom;
        g.pageHeight = 8000;
        g.screenPageHeight = 8284;
        // Called for its effect only: it lays out fresh text and empties the queue for each pass.
        threeLines();
        // Says that no page's frame is on the window yet, so the repaint has to draw the gaps too.
        g_view->lastGapPage = -1;
        clearLog();
        View_DoInvalidate(kRedrawFull, g_view->shownText, 0);
        View_DoFlushRedraw(Interruptible::kNo);
        // The area below the page is grey in page view but white in draft view.
        const std::string colour = pageView ? "8421504" : "16777215";
        const std::vector<std::string> fills = logOf({"FillRect"});
        // Page 0's band ends at 8284, and everything from there to the visible bottom must be
        // filled across the full window width.
        const std::string below =
            "FillRect 0 8284 8000 " + std::to_string(g_screen->visibleBottom - 8284) + " " + colour;
        // Looked up among the fills and not compared as a whole list, as the repaint may log other
        // fills as well.
        EXPECT_NE(std::find(fills.begin(), fills.end(), below), fills.end())
            << (pageView ? "page view" : "draft view") << ": nothing cleared below the page";
        EXPECT_EQ(g_view->lastGapPage, 0);
    }
}

TEST_F(ViewTest, TheOperatingRangeIsTheBlockOrTheWholeText) {
    const std::vector<Paragraph*> p = threeLines();
    TextRange r;
    // The return value tells whether a block was used. With none it is 0, but the range is still
    // filled in with the whole text.
    EXPECT_EQ(Block_GetRange(&r, RangeKind::BlockOrText), 0);
    EXPECT_EQ(r.startPara, p[0]);
    EXPECT_EQ(r.endPara, p[2]);
    EXPECT_EQ(r.endIndex, p[2]->length - 1);
    selectBlock(p[1], 0, p[0], 1);  // given backwards
    EXPECT_EQ(Block_GetRange(&r, RangeKind::BlockOrText), 1);
    // The ends come back in text order even though the block was given from the later paragraph to
    // the earlier.
    EXPECT_EQ(r.startPara, p[0]);
    EXPECT_EQ(r.startIndex, 1);
    EXPECT_EQ(r.endPara, p[1]);
    // Asking for the whole text ignores the block that is still selected, hence 0 again.
    EXPECT_EQ(Block_GetRange(&r, RangeKind::WholeText), 0);
    EXPECT_EQ(Block_GetRangeRec(&r, RangeKind::WholeText), 0);
    // This variant marks the end with -1 where the other gives length - 1, so its endIndex must
    // not be used directly as a position.
    EXPECT_EQ(r.endIndex, -1);
}

TEST_F(ViewTest, AChangeMarksTheDocumentAndAsksForARepaint) {
    Paragraph* p = setBody({"A"});
    struct Marks final : ClickHereFields {
        int removed = 0;
        void removeMarks() override { ++removed; }
    } marks;
    g_clickHereFields.install(&marks);
    p->checkBits = 0x07;
    // Lowered first, so that the later check proves the change raised it.
    g_screen->repaint = false;
    Edit_SetModifiedPara(0, p);
    EXPECT_EQ(g_docInfo->saved, 0);
    EXPECT_TRUE(g_screen->repaint);
    EXPECT_EQ(marks.removed, 1);
    // Only the two low bits are taken away: 0x07 becomes 0x04. A changed paragraph keeps its third
    // bit.
    EXPECT_EQ(p->checkBits, 0x04u);
    Edit_SetPendingWork(0x06);
    // Clearing removes just the bits named: 0x06 without 0x02 leaves 0x04.
    Edit_ClearPendingWork(0x02);
    EXPECT_EQ(g_edit->pendingWork, 0x04u);
}

// ---- Overlays ------------------------------------------------------------

std::vector<std::string> g_overlayEvents;

// Writes the overlay's name and the state it was called with, as in "A1" for shown, "A0" for
// hidden and "A5" for freed.
void recordOverlay(int state, Overlay* o) {
    g_overlayEvents.push_back(std::string(1, static_cast<char>(View_OverlayData(o)[0])) +
                              std::to_string(state));
}

// The name goes into the overlay's own data after the add returns. This works because adding an
// overlay does not call its function.
Overlay* named(char name) {
    Overlay* o = View_OverlayAdd(recordOverlay, 1);
    View_OverlayData(o)[0] = static_cast<std::byte>(name);
    return o;
}

TEST_F(ViewTest, OverlaysShowInTheOrderAddedAndHideInReverse) {
    g_overlayEvents.clear();
    Overlay* a = named('A');
    named('B');
    named('C');
    View_OverlayShowAll();
    View_OverlayHideAll();
    // Hiding runs backwards so that an overlay drawn on top of another is taken off first.
    EXPECT_EQ(g_overlayEvents, (std::vector<std::string>{"A1", "B1", "C1", "C0", "B0", "A0"}));
    g_overlayEvents.clear();
    View_OverlayRemove(a);  // hidden already: only freed
    View_OverlayShowAll();
    View_OverlayDestroyAll();  // freed without hiding
    // "A5" has no second "A0" before it, and "B5" and "C5" follow their showing directly.
    // Destroying all is thus no way to erase marks still on the window.
    EXPECT_EQ(g_overlayEvents, (std::vector<std::string>{"A5", "B1", "C1", "B5", "C5"}));
    EXPECT_EQ(g_view->overlays, nullptr);
}

TEST_F(ViewTest, ADocumentGoingAwayFreesItsOverlays) {
    g_overlayEvents.clear();
    Document* other = extraDoc();
    {
        // Overlays belong to the document current when they are added. The scope makes the other
        // document current just for this block.
        CurrentDocScope scope(other);
        named('X');
        View_OverlayShowAll();
    }
    // The document is no longer current when it is destroyed, yet its own overlay is freed,
    // without being hidden first.
    Doc_Destroy(other);
    extraDocs_.clear();
    EXPECT_EQ(g_overlayEvents, (std::vector<std::string>{"X1", "X5"}));
}

TEST_F(ViewTest, AFrozenOverlayStaysHiddenThroughARepaint) {
    g_overlayEvents.clear();
    Overlay* a = named('A');
    View_OverlayShowAll();
    View_OverlaySetState(a, kOverlayFrozen);
    View_DoInvalidate(kRedrawView, body(), 0);
    View_DoFlushRedraw(Interruptible::kNo);
    View_OverlaySetState(a, kOverlayShown);  // ignored while frozen
    View_OverlaySetState(a, kOverlayThaw);
    // Thawing alone leaves the overlay hidden; it does not make up for the show request ignored
    // while frozen.
    EXPECT_EQ(a->state, kOverlayHidden);
    View_OverlaySetState(a, kOverlayThawShow);
    // There is one hide and one new showing in all: neither the repaint nor the ignored request
    // called the overlay's function.
    EXPECT_EQ(g_overlayEvents, (std::vector<std::string>{"A1", "A0", "A1"}));
}

// XOR marks on a real picture: drawn and erased, the picture comes back
// byte for byte, also when the text was repainted while the mark showed.
class OverlayPictureTest : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        // At ten units a pixel, 120 by 240 pixels match the 1200 by 2400 units set as the window
        // size below.
        image_ = L20_DcCreateMem(120, 240, test::kDpi);
        g_screen->surface = image_;
        g_screen->width = 1200;
        g_screen->height = 2400;
        // Needed again because the window size changed after the base SetUp had worked out its
        // metrics.
        View_DoUpdateMetrics();
        setBody({""});
        setLines(body(), {{}});
        // Some colour under the mark.
        L20_DcFillRect(image_, {300, 300, 500, 500}, 0x3366CC);
    }
    void TearDown() override {
        View_OverlayDestroyAll();
        // The recording surface goes back before the image is destroyed, so g_screen does not
        // point at a destroyed surface. The base TearDown then destroys dc_ itself.
        g_screen->surface = dc_;
        L20_DcDestroy(image_);
        ViewTest::TearDown();
    }
    std::vector<std::uint32_t> pixels() {
        std::vector<std::uint32_t> out;
        int w = 0, h = 0;
        EXPECT_EQ(L20_DcReadPixels(image_, &out, &w, &h), 1);
        return out;
    }
    static void xorBox(int state, Overlay*) {
        // Other states, such as the one sent on freeing, must draw nothing: one extra inversion
        // would bring the mark back.
        if (state != kOverlayShown && state != kOverlayHidden) return;
        auto* dc = static_cast<HDC>(g_screen->surface);
        const int old = L20_DcSetDrawMode(dc, 2);
        // Showing and hiding run the same inversion, since doing it twice gives back the first
        // pixels. The box overlaps the coloured patch only in part, so it is tried on two
        // backgrounds.
        L20_DcInvertRect(dc, {200, 200, 400, 1000});
        // The former drawing mode is restored so that text painted next is not drawn in the mark's
        // mode.
        L20_DcSetDrawMode(dc, old);
    }
    HDC image_ = nullptr;
};

TEST_F(OverlayPictureTest, ShowingThenHidingRestoresThePicture) {
    const std::vector<std::uint32_t> before = pixels();
    View_OverlayAdd(xorBox, 0);
    View_OverlayShowAll();
    // Without this check, a mark that drew nothing would pass the comparison below.
    EXPECT_NE(pixels(), before);
    View_OverlayHideAll();
    EXPECT_EQ(pixels(), before);
}

TEST_F(OverlayPictureTest, AMarkSurvivesARepaint) {
    // A repaint comes first so that the reference picture is what a flush produces, not the patch
    // painted in SetUp.
    View_DoInvalidate(kRedrawView, body(), 0);
    View_DoFlushRedraw(Interruptible::kNo);
    const std::vector<std::uint32_t> repainted = pixels();
    View_OverlayAdd(xorBox, 0);
    View_OverlayShowAll();
    const std::vector<std::uint32_t> marked = pixels();
    EXPECT_NE(marked, repainted);
    View_DoInvalidate(kRedrawView, body(), 0);
    View_DoFlushRedraw(Interruptible::kNo);
    EXPECT_EQ(pixels(), marked);  // the mark is shown again over the same text
    View_OverlayHideAll();
    // If the flush lost count of whether the mark was on the window, this hide would draw it
    // instead of erasing it, and the pictures would differ.
    EXPECT_EQ(pixels(), repainted);
}

}  // namespace
