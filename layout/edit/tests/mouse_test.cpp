// The mouse: the rules of hit testing (page areas, column gaps, cell
// borders), click counting and the units a press selects, and the edit
// window driven by mouse messages as a person clicks, double-clicks,
// drags a selection and drags a block to another place.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/caret_display.h"
#include "layout/edit/commands_link.h"
#include "layout/edit/hit_test.h"
#include "layout/edit/mouse.h"
#include "layout/edit/mouse_link.h"
#include "layout/edit/mouse_modes.h"
#include "layout/edit/tests/edit_window_host.h"
#include "layout/text/line_paint.h"
#include "layout/text/line_positions.h"
#include "layout/text/view_geometry.h"
#include "layout/text/view_redraw.h"
#include "model/objects/float_obj.h"
#include "model/object_selection.h"
#include "model/page_background.h"
#include "model/scrap.h"
#include "model/text_edit.h"
#include "model/tracked_positions.h"
#include "model/view_link.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/errors.h"
#include "platform/fonts/char_width.h"
#include "platform/picture/picture.h"
#include "platform/tests/test_support.h"
#include "platform/ui/window.h"

namespace {

// The window layer and the edit window's class come from the environment
// that edit_window_test.cpp registers for this program.

// ---- Page areas -----------------------------------------------------------------------

PageAreaGeometry twoColumnPage() {
    // Points are measured from the top left corner of the body, so the header and the upper margin
    // have negative y. The paper runs from -2000 to 12000 across, and from -2500 (1000 of header
    // plus 1500 of margin) to 22300 (20000 + 800 + 1500) down.
    PageAreaGeometry g;
    g.headerHeight = 1000;
    g.footerHeight = 800;
    g.bodyHeight = 20000;
    g.textWidth = 10000;
    g.topMargin = 1500;
    g.bottomMargin = 1500;
    g.leftMargin = 2000;
    g.rightMargin = 2000;
    g.showsHeader = true;
    g.showsFooter = true;
    g.columnCount = 2;
    g.columnGap = 1000;  // columns of 4500, the gap from 4500 to 5500
    return g;
}

// The rows sit on both sides of the limits, which include their lower end and exclude the upper
// one: y = 20000 is already the footer and 20800 the margin. In these rows side is 0 at the left,
// 1 at the right and 2 above or below. A point beside the body still gets the nearer column, so x
// = 10000 reports column 1.
TEST(HitTestRules, PageAreasByWhereThePointFalls) {
    const PageAreaGeometry g = twoColumnPage();
    struct Case {
        std::int32_t x, y;
        std::int32_t kind, side, column;
    } cases[] = {
        {100, 100, kHitBody, 0, 0},
        {6000, 100, kHitBody, 0, 1},
        {100, -1, kHitHeader, 0, 0},
        {100, -1000, kHitHeader, 0, 0},
        {100, -1001, kHitMargin, 2, 0},   // above the header, in the paper's margin
        {100, -2501, kHitOutside, 2, 0},  // above the paper
        {100, 20000, kHitFooter, 0, 0},
        {100, 20800, kHitMargin, 2, 0},
        {100, 22300, kHitOutside, 2, 0},
        {-1, 100, kHitMargin, 0, 0},  // left of the body, beside its lines
        {-2001, 100, kHitOutside, 0, 0},
        {10000, 100, kHitMargin, 1, 1},  // right of the body
        {12000, 100, kHitOutside, 1, 1},
        {4600, 100, kHitColumnGap, 0, 0},  // in the gap, before its middle
        {4999, 100, kHitColumnGap, 0, 0},
        {5000, 100, kHitColumnGap, 0, 1},  // at the middle: the right-hand column
        {5400, 100, kHitColumnGap, 0, 1},
        {5500, 100, kHitBody, 0, 1},
    };
    for (const Case& c : cases) {
        const PageArea a = Hit_ClassifyPagePoint(g, c.x, c.y);
        EXPECT_EQ(a.kind, c.kind) << c.x << "," << c.y;
        EXPECT_EQ(a.side, c.side) << c.x << "," << c.y;
        EXPECT_EQ(a.column, c.column) << c.x << "," << c.y;
        // The width does not depend on the point: (10000 - 1000) / 2 = 4500, even for points off
        // the paper.
        EXPECT_EQ(a.columnWidth, 4500);
    }
}

TEST(HitTestRules, NoHeaderAreaWhereThePageShowsNone) {
    PageAreaGeometry g = twoColumnPage();
    g.showsHeader = false;
    // The header's room of a page without one belongs to the body above
    // its first line.
    EXPECT_EQ(Hit_ClassifyPagePoint(g, 100, -10).kind, kHitBody);
    // Hiding the header does not move the margin: its 1000 units still count, so the margin begins
    // at -1001 as before.
    EXPECT_EQ(Hit_ClassifyPagePoint(g, 100, -1001).kind, kHitMargin);
    // Without the margins shown, everything left of the body is outside.
    g.marginsShown = false;
    // The same point, x = -1, is kHitMargin while margins are shown.
    EXPECT_EQ(Hit_ClassifyPagePoint(g, -1, 100).kind, kHitOutside);
}

std::vector<TableCell> twoByTwo() {
    // Cells of 2000 by 1000: (0,0) (2000,0) / (0,1000) (2000,1000).
    std::vector<TableCell> cells(4);
    // The cells are numbered row by row: i % 2 gives the column and i / 2 the row, so cell 3 is at
    // (2000,1000). inUse is not set here, and the tests rely on its default counting as in use.
    for (int i = 0; i < 4; ++i) {
        cells[i].x = (i % 2) * 2000;
        cells[i].y = (i / 2) * 1000;
        cells[i].width = 2000;
        cells[i].height = 1000;
    }
    return cells;
}

// A shared edge belongs to the cell on its left or above it. From x = 1971 to 2029 the hit is the
// border of cell 0, while 1970 is the margin of cell 0 and 2030 the margin of cell 1. Side is 0
// for hits at a vertical edge and 1 for hits at a horizontal one. A point outside the table gives
// index -1.
TEST(HitTestRules, CellBordersWithinTwentyNineUnitsOnEachSide) {
    const std::vector<TableCell> cells = twoByTwo();
    const std::int32_t margins[4] = {100, 100, 50, 50};
    struct Case {
        std::int32_t x, y;
        std::int32_t index, part, side;
    } cases[] = {
        {2000 - 29, 500, 0, kPartBorder, 0},  // 29 units left of the right edge
        {2000 + 29, 500, 0, kPartBorder, 0},  // and right of it
        {2000 - 30, 500, 0, kPartCellMargin, 0},
        {2000 + 30, 500, 1, kPartCellMargin, 0},
        {1000, 1000 - 29, 0, kPartBorder, 1},  // the bottom edge
        {1000, 1000 - 30, 0, kPartCellMargin, 1},
        {1000, 500, 0, kPartContent, 0},
        {3000, 1500, 3, kPartContent, 0},
        {50, 500, 0, kPartCellMargin, 0},   // the left margin
        {1000, 20, 0, kPartCellMargin, 1},  // the top margin
        {5000, 500, -1, kPartNone, 0},
    };
    for (const Case& c : cases) {
        const CellPart p = Hit_CellPartAt(cells, c.x, c.y, margins, true);
        EXPECT_EQ(p.index, c.index) << c.x << "," << c.y;
        EXPECT_EQ(p.part, c.part) << c.x << "," << c.y;
        EXPECT_EQ(p.side, c.side) << c.x << "," << c.y;
    }
    // A box whose borders may not move has none to hit.
    EXPECT_EQ(Hit_CellPartAt(cells, 1990, 500, margins, false).part, kPartCellMargin);
}

// The point lies in the middle of cell 1. With that cell out of use the result is -1, not one of
// its neighbours.
TEST(HitTestRules, CellsNotInUseAreNotHit) {
    std::vector<TableCell> cells = twoByTwo();
    cells[1].inUse = 0;
    const std::int32_t margins[4] = {0, 0, 0, 0};
    EXPECT_EQ(Hit_CellPartAt(cells, 3000, 500, margins, true).index, -1);
}

// ---- Click counting and units -----------------------------------------------------------

TEST(ClickCounting, QuickClicksAtOnePointCountUp) {
    // The count is zero-based: 0 is a single click, 1 a double and 2 a triple. The arguments of
    // press are the point, the time of the press and the longest time between quick clicks. The
    // third press at (101,99) still counts because a small shift is allowed.
    ClickCounter c;
    EXPECT_TRUE(c.press(100, 100, 1000, 400));
    EXPECT_EQ(c.count, 0);
    EXPECT_TRUE(c.press(100, 100, 1100, 400));
    EXPECT_EQ(c.count, 1);
    EXPECT_TRUE(c.press(101, 99, 1200, 400));
    EXPECT_EQ(c.count, 2);
}

// The allowed distance is not symmetric. A new click at x = 102 accepts earlier positions from 100
// to 103, so the one at 100 counts. A new click at 98 accepts 96 to 99, so 100 is too far and the
// count restarts. The time limit is exclusive: 399 counts and 400 does not.
TEST(ClickCounting, DistanceAndTimeRestartTheCount) {
    struct Case {
        std::int32_t dx, dy;
        DWORD after;
        int count;
    } cases[] = {
        // The earlier click's coordinates in [x - 2, x + 2) of the new one.
        {0, 0, 399, 1}, {1, 1, 100, 1}, {2, 2, 100, 1},  {-1, 0, 100, 1}, {-2, 0, 100, 0},
        {3, 0, 100, 0}, {0, 3, 100, 0}, {0, -2, 100, 0}, {0, 0, 400, 0},
    };
    for (const Case& k : cases) {
        ClickCounter c;
        c.press(100, 100, 5000, 400);
        c.press(100 + k.dx, 100 + k.dy, 5000 + k.after, 400);
        EXPECT_EQ(c.count, k.count) << k.dx << "," << k.dy << " after " << k.after;
    }
}

TEST(ClickCounting, AVetoedCountDropsTheNextQuickClick) {
    ClickCounter c;
    c.press(10, 10, 100, 400);
    c.count = -1;  // a mode ended and wants no double click from this press
    // With the count at -1 a quick press returns false, which tells the caller to drop it. The
    // press at 900 is outside the 400 limit, so it is accepted and counts from 0 again.
    EXPECT_FALSE(c.press(10, 10, 200, 400));
    EXPECT_TRUE(c.press(10, 10, 900, 400));
    EXPECT_EQ(c.count, 0);
}

// The unit repeats after three clicks, so counts 3 and 4 behave like 0 and 1. In the selection bar
// the same counts select larger pieces: a line, a paragraph, then the whole text.
TEST(SelectionUnits, ByClickCountAndTheSelectionBar) {
    EXPECT_EQ(Mouse_UnitOfClick(0, false), SelectUnit::kEmpty);
    EXPECT_EQ(Mouse_UnitOfClick(1, false), SelectUnit::kWord);
    EXPECT_EQ(Mouse_UnitOfClick(2, false), SelectUnit::kPara);
    EXPECT_EQ(Mouse_UnitOfClick(3, false), SelectUnit::kEmpty);
    EXPECT_EQ(Mouse_UnitOfClick(4, false), SelectUnit::kWord);
    EXPECT_EQ(Mouse_UnitOfClick(0, true), SelectUnit::kLine);
    EXPECT_EQ(Mouse_UnitOfClick(1, true), SelectUnit::kPara);
    EXPECT_EQ(Mouse_UnitOfClick(2, true), SelectUnit::kWholeText);
}

// The flag chooses between the two sets, and a cursor can differ between them: text is the I-beam
// in one and the plain arrow in the other.
TEST(MouseCursors, TheTwoSetsOfCursorNames) {
    EXPECT_EQ(Mouse_CursorName(kCursorText, false), IDC_IBEAM);
    EXPECT_EQ(Mouse_CursorName(kCursorVertBorder, false), 104);
    EXPECT_EQ(Mouse_CursorName(kCursorProtectedCell, false), 123);
    EXPECT_EQ(Mouse_CursorName(kCursorTablePen, false), 131);
    EXPECT_EQ(Mouse_CursorName(kCursorText, true), IDC_ARROW);
    EXPECT_EQ(Mouse_CursorName(kCursorVertBorder, true), 0);
    EXPECT_EQ(Mouse_CursorName(kCursorNoDrop, true), 115);
}

// ---- The table pen's strokes -------------------------------------------------------------

TEST(TablePenStrokes, TheKindComesFromTheDragVector) {
    // A stroke is straight when one distance is more than twice the other: (10,21) is vertical,
    // while (10,20), exactly twice, is still diagonal. For diagonals the signs decide. Since y
    // grows downwards, equal signs give the falling line and opposite signs the rising one,
    // whichever end the drag started from.
    struct Case {
        std::int32_t dx, dy;
        int kind;
    };
    const Case cases[] = {
        {0, 5, kPenVertical},        {0, -5, kPenVertical},      {5, 0, kPenHorizontal},
        {-5, 0, kPenHorizontal},     {10, 21, kPenVertical},     {10, 20, kPenDiagonalDown},
        {21, 10, kPenHorizontal},    {20, 10, kPenDiagonalDown}, {-10, -10, kPenDiagonalDown},
        {10, -10, kPenDiagonalUp},   {-10, 10, kPenDiagonalUp},  {-21, 10, kPenHorizontal},
        {100000, 1, kPenHorizontal}, {1, -100000, kPenVertical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        EXPECT_EQ(Mouse_PenStrokeKind(c.dx, c.dy), c.kind);
    }
}

// Two columns of 1000 units by two rows of 500.
std::vector<TableCell> penTable() {
    // The whole table covers 2000 by 1000, with cells 0 and 1 in the upper row and 2 and 3 in the
    // lower one.
    std::vector<TableCell> cells(4);
    for (int i = 0; i < 4; ++i) {
        TableCell& c = cells[static_cast<std::size_t>(i)];
        c.inUse = 1;
        c.x = (i % 2) * 1000;
        c.y = (i / 2) * 500;
        c.width = 1000;
        c.height = 500;
    }
    return cells;
}

TEST(TablePenStrokes, TheGuideRunsAlongWholeCellsOrStaysAPlainLine) {
    std::vector<TableCell> cells = penTable();
    // Gives the lower right cell a rising diagonal, so that the last row has something to erase.
    // The other cells have none.
    cells[3].cellFlags = kCellDiagonalUpBit;
    struct Case {
        const char* what;
        // cell is the cell where the press fell, down and now are the two ends of the drag, and
        // edges tells which of its borders the press was on, if any.
        std::int32_t cell;
        DcPoint down, now;
        bool eraser;
        int edges;
        TablePenStroke want;
    };
    // The pen needs about half of a cell before the line snaps to it, the eraser a quarter. A drag
    // of 300 over a 1000 wide cell stays plain for the pen, but the eraser takes it and snaps from
    // y = 400 to the nearer edge at 500. A drag from 100 to 1500 covers 900 of the first cell and
    // 500 of the second, so the line runs to 2000. Ending at 1050 covers 50 of the second, so it
    // stops at 1000. A drag that leaves the table, as to x = -400, ends at the table's edge.
    const Case cases[] = {
        {"a short line in the cell",
         0,
         {100, 200},
         {400, 210},
         false,
         0,
         {kPenPlain, 0, 100, 200, 400, 210}},
        {"over half the width: across the cell",
         0,
         {100, 200},
         {700, 210},
         false,
         0,
         {kPenHorizontal, 0, 0, 200, 1000, 200}},
        {"into the next cell: across both",
         0,
         {100, 200},
         {1500, 230},
         false,
         0,
         {kPenHorizontal, 0, 0, 200, 2000, 200}},
        {"just over the edge: stops at it",
         0,
         {100, 200},
         {1050, 200},
         false,
         0,
         {kPenHorizontal, 0, 0, 200, 1000, 200}},
        {"backwards from the second cell",
         1,
         {1900, 300},
         {-400, 300},
         false,
         0,
         {kPenHorizontal, 1, 0, 300, 2000, 300}},
        {"down through both rows",
         0,
         {300, 50},
         {310, 800},
         false,
         0,
         {kPenVertical, 0, 300, 0, 300, 1000}},
        {"a press on the border runs along it",
         0,
         {980, 100},
         {985, 800},
         false,
         kPenEdgeVertical,
         {kPenVertical, 0, 1000, 0, 1000, 1000}},
        {"a press in the top margin runs down from it",
         0,
         {980, 20},
         {985, 800},
         false,
         kPenEdgeHorizontal,
         {kPenVertical, 0, 980, 0, 980, 1000}},
        {"and along it across",
         0,
         {300, 20},
         {1800, 25},
         false,
         kPenEdgeHorizontal,
         {kPenHorizontal, 0, 0, 0, 2000, 0}},
        {"the eraser snaps to the nearer edge",
         0,
         {100, 400},
         {400, 410},
         true,
         0,
         {kPenHorizontal, 0, 0, 500, 1000, 500}},
        {"a quarter is enough for the eraser",
         1,
         {1100, 100},
         {1100, 240},
         true,
         0,
         {kPenVertical, 1, 1000, 0, 1000, 500}},
        {"a long diagonal: corner to corner",
         0,
         {100, 100},
         {700, 400},
         false,
         0,
         {kPenDiagonalDown, 0, 0, 0, 1000, 500}},
        {"a short diagonal stays plain",
         0,
         {100, 100},
         {300, 200},
         false,
         0,
         {kPenPlain, 0, 100, 100, 300, 200}},
        {"the other diagonal",
         2,
         {100, 900},
         {700, 600},
         false,
         0,
         {kPenDiagonalUp, 2, 0, 1000, 1000, 500}},
        {"the eraser finds no diagonal to erase",
         0,
         {100, 100},
         {700, 400},
         true,
         0,
         {kPenPlain, 0, 100, 100, 700, 400}},
        {"the eraser on the cell's own diagonal",
         3,
         {1800, 600},
         {1500, 800},
         true,
         0,
         {kPenDiagonalUp, 3, 1000, 1000, 2000, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A snapped stroke is returned from left to right or from top to bottom, even where the
        // drag ran the other way. A plain stroke keeps the two points as given.
        const TablePenStroke s = Mouse_PenGuide(cells, c.cell, c.down, c.now, c.eraser, c.edges);
        EXPECT_EQ(s.kind, c.want.kind);
        EXPECT_EQ(s.cell, c.want.cell);
        EXPECT_EQ(s.x1, c.want.x1);
        EXPECT_EQ(s.y1, c.want.y1);
        EXPECT_EQ(s.x2, c.want.x2);
        EXPECT_EQ(s.y2, c.want.y2);
    }
}

// ---- The edit window --------------------------------------------------------------------

HString mouseInternal(std::string_view utf8) {
    return Code_Utf8ToHStr(utf8);
}

std::string textOf(Paragraph* p) {
    std::string out;
    // The last unit of a paragraph is its end mark, so the loop stops one short and the result
    // holds the visible text. A unit outside ASCII becomes a question mark, which is enough for
    // these English texts.
    for (std::int32_t i = 0; i + 1 < p->length; ++i) {
        const HChar u = Para_Text(p)[i];
        out += u < 0x80 ? static_cast<char>(u) : '?';
    }
    return out;
}

// Returns the selected text in a form that is easy to compare. A 13 becomes a bar and a 10 is
// skipped, so a paragraph end shows as one bar. No text block gives an empty string.
std::string blockText() {
    if (!Block_HasTextBlock()) return "";
    HString units;
    const BlockState& b = *g_block;
    Text_RangeToUnits(b.start.para, b.start.index, b.end.para, b.end.index, &units);
    std::string out;
    for (HChar u : units)
        if (u == 13)
            out += '|';
        else if (u != 10)
            out += u < 0x80 ? static_cast<char>(u) : '?';
    return out;
}

// Mouse handlers are plain functions without a context argument, so the recorder has to write to a
// global. A test clears it after installing the recorder.
std::vector<MouseEvent> g_seen;
void recordingHandler(MouseEvent* ev) {
    g_seen.push_back(*ev);
}

// Gives a test a real edit window with three short paragraphs and helpers that send it mouse
// messages. The helpers work in window pixels, while the caret and the hit tests work in layout
// units, so pointOf and the L20_Dc functions convert between the two.
class MouseWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Synthetic widths keep character positions independent of the fonts on the machine. They
        // are chosen before the window exists, so that its text is measured with them from the
        // start.
        Font_SetMetricsSource(MetricsSource::Synthetic);
        host_ = std::make_unique<EditWindowHost>(600, 400);
        ASSERT_TRUE(host_->ready());
        // Three paragraphs.
        insert("alpha beta gamma");
        enter();
        insert("second line here");
        enter();
        insert("third");
        settle();
        // Click counting outlives a test. Without this, a first press near the last one of the
        // test before could count as a double click.
        Mouse_ForgetClicks();
    }
    void TearDown() override {
        // A test that stops early can leave a mode holding the mouse, so it is ended while the
        // window still exists.
        Mouse_EndMode();
        host_.reset();
        L20_SetError(0);
        L20_ErrorDiscard();
        Font_SetMetricsSource(MetricsSource::Fonts);
    }

    static void insert(std::string_view text) { Text_InsertString(mouseInternal(text), 0); }
    // Goes through the keyboard path of the window, unlike insert, which changes the text
    // directly. Pumping makes sure the new paragraph is there before the next insert.
    void enter() {
        host_->post(WM_KEYDOWN, VK_RETURN);
        host_->post(WM_KEYUP, VK_RETURN);
        EditWindowHost::pump();
    }
    // Brings the window to rest: waiting messages first, then the idle work, then a redraw that
    // may not be interrupted. Tests call it before they rely on the layout or read pixels.
    static void settle() {
        EditWindowHost::pump();
        Doc_IdleRefresh();
        View_DoFlushRedraw(Interruptible::kNo);
    }

    // Counts from 0. The paragraph has to exist, since the walk does not look for the end of the
    // list.
    static Paragraph* para(int n) {
        Paragraph* p = g_docInfo->body;
        for (int i = 0; i < n; ++i) p = p->next;
        return p;
    }

    // The window pixel over the left part of a character.
    static POINT pointOf(int paraNo, std::int32_t index) {
        // Starts from the caret position in layout units, goes down half the line's height to the
        // middle of the line, and moves right by one pixel so the point falls inside the character
        // and not on the boundary with the one before. The conversion to pixels comes last.
        Paragraph* p = para(paraNo);
        std::int32_t x = 0, y = 0, page = 0;
        Caret_PosToScreen(p, index, &x, &y, &page, 1);
        const std::int32_t line = Line_OfIndex(p, index);
        y += Para_GetLine(p, line)->height / 2;
        x += Edit_PixelsToUnits(1);
        auto* dc = static_cast<HDC>(g_screen->surface);
        return {L20_DcLogToPixX(dc, x), L20_DcLogToPixY(dc, y)};
    }

    // Posts the message as the system would and pumps, so it has been handled when this returns.
    // The key flags must name the buttons held at that moment.
    void mouse(UINT message, POINT p, WPARAM keys = 0) {
        PostMessage(host_->window(), message, keys, MAKELPARAM(p.x, p.y));
        EditWindowHost::pump();
    }
    // The press carries MK_LBUTTON and the release does not, which is how Windows reports the
    // button state.
    void click(POINT p, WPARAM keys = 0) {
        mouse(WM_LBUTTONDOWN, p, keys | MK_LBUTTON);
        mouse(WM_LBUTTONUP, p, keys);
    }
    // Moves through the halfway point first, so the drag is seen as movement and not as one jump
    // to the end.
    void drag(POINT from, POINT to, WPARAM keys = 0) {
        mouse(WM_LBUTTONDOWN, from, keys | MK_LBUTTON);
        mouse(WM_MOUSEMOVE, {(from.x + to.x) / 2, (from.y + to.y) / 2}, keys | MK_LBUTTON);
        mouse(WM_MOUSEMOVE, to, keys | MK_LBUTTON);
        mouse(WM_LBUTTONUP, to, keys);
    }

    std::unique_ptr<EditWindowHost> host_;
};

TEST_F(MouseWindowTest, AClickPlacesTheCaretAtTheCharacter) {
    click(pointOf(1, 7));
    EXPECT_EQ(g_caret->para, para(1));
    EXPECT_EQ(g_caret->index, 7);
    EXPECT_FALSE(Block_HasTextBlock());
    EXPECT_FALSE(Mouse_ModeActive());
    // A click starts a selection mode for as long as the button is down. The release must end it
    // and put the default handler back.
    EXPECT_EQ(Mouse_CurrentHandler(), &Mouse_DefaultHandler);
}

// The context menu opens where the right button went down, under the
// pointer for a click and at the caret when the keyboard asks for it
// (Shift+F10 and the menu key send the press there), wherever the real
// pointer stands.
TEST_F(MouseWindowTest, TheContextMenuOpensWhereTheRightButtonWentDown) {
    // Takes the place of the real menus, which would otherwise open and wait for a choice. It
    // lives on the stack, so the previous object is installed again before the test returns.
    struct MenuRecorder final : MouseMenus {
        std::vector<POINT> shown;
        void trackContextMenu(int, int x, int y) override { shown.push_back({x, y}); }
    } menus;
    MouseMenus* previous = g_mouseMenus.object();
    g_mouseMenus.install(&menus);
    POINT pointer{};
    GetCursorPos(&pointer);
    for (POINT at : {pointOf(1, 3), pointOf(2, 1)}) {
        SCOPED_TRACE(at.x);
        mouse(WM_RBUTTONDOWN, at, MK_RBUTTON);
        mouse(WM_RBUTTONUP, at);
        ASSERT_EQ(menus.shown.size(), 1u);
        // Mouse messages carry window coordinates while the menu is placed in screen coordinates.
        POINT screen = at;
        ClientToScreen(host_->window(), &screen);
        EXPECT_EQ(menus.shown[0].x, screen.x);
        EXPECT_EQ(menus.shown[0].y, screen.y);
        menus.shown.clear();
    }
    g_mouseMenus.install(previous);
    POINT after{};
    GetCursorPos(&after);
    EXPECT_EQ(after.x, pointer.x);  // the real pointer stayed where it was
}

TEST_F(MouseWindowTest, AClickBelowTheLastLineLandsOnThatLine) {
    // The point is 150 pixels lower, where there is no text. The line is then the last one, and
    // the x position still picks the character.
    POINT p = pointOf(2, 2);
    p.y += 150;
    click(p);
    EXPECT_EQ(g_caret->para, para(2));
    EXPECT_EQ(g_caret->index, 2);
}

TEST_F(MouseWindowTest, DoubleAndTripleClicksSelectAWordAndAParagraph) {
    // The first click sets the caret, the second selects the word together with the space after
    // it, and the third takes the paragraph with its end, seen as the bar.
    const POINT p = pointOf(0, 7);  // in "beta"
    click(p);
    click(p);
    EXPECT_EQ(blockText(), "beta ");
    click(p);
    EXPECT_EQ(blockText(), "alpha beta gamma|");
    // A fourth quick click starts over with the caret alone.
    click(p);
    EXPECT_FALSE(Block_HasTextBlock());
}

TEST_F(MouseWindowTest, DraggingSelectsFromThePressToThePointer) {
    drag(pointOf(0, 2), pointOf(1, 3));
    EXPECT_EQ(blockText(), "pha beta gamma|sec");
    // The caret stays at the end that moved.
    EXPECT_EQ(g_caret->para, para(1));
    EXPECT_EQ(g_caret->index, 3);
    // Dragging backwards marks the same way round.
    Mouse_ForgetClicks();
    // The block's start is the earlier position in the text whichever way the drag went; the caret
    // tells the direction.
    drag(pointOf(1, 3), pointOf(0, 2));
    EXPECT_EQ(blockText(), "pha beta gamma|sec");
    EXPECT_EQ(g_caret->para, para(0));
}

TEST_F(MouseWindowTest, DoubleClickDragExtendsByWords) {
    const POINT p = pointOf(0, 7);
    click(p);
    // This press follows the click closely enough to count as a double click, so the drag works in
    // words. The pointer stops inside "gamma" at index 13, and the selection still grows to the
    // end of that word.
    mouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
    mouse(WM_MOUSEMOVE, pointOf(0, 13), MK_LBUTTON);
    mouse(WM_LBUTTONUP, pointOf(0, 13));
    EXPECT_EQ(blockText(), "beta gamma");
}

TEST_F(MouseWindowTest, ShiftClickExtendsTheSelection) {
    click(pointOf(0, 6));
    // The caret left by the first click is the fixed end, so the block runs from index 6 of the
    // first paragraph to index 6 of the second.
    click(pointOf(1, 6), MK_SHIFT);
    EXPECT_EQ(blockText(), "beta gamma|second");
}

TEST_F(MouseWindowTest, DraggingABlockMovesItAndCtrlCopiesIt) {
    // The user's scrap holds something of their own.
    click(pointOf(2, 0));
    click(pointOf(2, 0));
    ASSERT_EQ(blockText(), "third");
    ASSERT_TRUE(Scrap_CutCopyBlock(kScrapCopy | kScrapEmptyFirst | kScrapKeepBlock, 0));
    // Kept to show that neither the move nor the copy below disturbs what the user had copied.
    const HString userScrap = Scrap_Text();

    // Select "beta " and drag it before "line".
    click(pointOf(0, 7));
    click(pointOf(0, 7));
    ASSERT_EQ(blockText(), "beta ");
    Mouse_ForgetClicks();  // the press that drags comes later than a double click
    drag(pointOf(0, 7), pointOf(1, 7));
    EXPECT_EQ(textOf(para(0)), "alpha gamma");
    EXPECT_EQ(textOf(para(1)), "second beta line here");
    // After the move the block covers the text at its new place, which lets the next drag start
    // from inside it.
    EXPECT_EQ(blockText(), "beta ");
    EXPECT_EQ(Scrap_Text(), userScrap);

    // With Ctrl the block is copied and stays where it was.
    Mouse_ForgetClicks();
    // "beta " now starts at index 7 of the second paragraph, so the press at index 8 is inside the
    // block.
    drag(pointOf(1, 8), pointOf(2, 0), MK_CONTROL);
    EXPECT_EQ(textOf(para(1)), "second beta line here");
    EXPECT_EQ(textOf(para(2)), "beta third");
    EXPECT_EQ(Scrap_Text(), userScrap);
    // Positions that were tracked through the edits have to be released again, or the count would
    // stay above 0.
    EXPECT_EQ(Text_TrackedCount(), 0);
}

TEST_F(MouseWindowTest, MovingTextLaterInItsParagraphKeepsTheDropPlace) {
    click(pointOf(0, 0));
    click(pointOf(0, 0));
    ASSERT_EQ(blockText(), "alpha ");
    // The drop place is index 11, but taking out the six units of "alpha " moves "gamma" to index
    // 5. The drop has to follow that shift; inserting at the old index 11 would miss the place.
    drag(pointOf(0, 1), pointOf(0, 11));  // before "gamma"
    EXPECT_EQ(textOf(para(0)), "beta alpha gamma");
}

TEST_F(MouseWindowTest, APressInsideTheBlockWithoutAMoveIsAClick) {
    click(pointOf(0, 7));
    click(pointOf(0, 7));
    ASSERT_TRUE(Block_HasTextBlock());
    // Pressed and released at once, before the start timer: a click.
    mouse(WM_LBUTTONDOWN, pointOf(0, 8), MK_LBUTTON);
    mouse(WM_LBUTTONUP, pointOf(0, 8));
    // The press could have begun a block drag, but without one the release acts as a click: the
    // selection goes, the caret lands at index 8 and the text is unchanged.
    EXPECT_FALSE(Block_HasTextBlock());
    EXPECT_EQ(g_caret->index, 8);
    EXPECT_EQ(textOf(para(0)), "alpha beta gamma");
}

TEST_F(MouseWindowTest, DroppingABlockOntoItsOwnEndChangesNothing) {
    click(pointOf(0, 7));
    click(pointOf(0, 7));
    const TextPos end = g_block->end;
    // The text would land exactly where it already is. The call returns 0 for no drop, and the
    // block stays selected.
    EXPECT_EQ(Mouse_DropText(end, false), 0);
    EXPECT_EQ(textOf(para(0)), "alpha beta gamma");
    EXPECT_EQ(blockText(), "beta ");
}

TEST_F(MouseWindowTest, ARefusedDropGivesTheUsersScrapBack) {
    click(pointOf(2, 0));
    click(pointOf(2, 0));
    ASSERT_TRUE(Scrap_CutCopyBlock(kScrapCopy | kScrapEmptyFirst | kScrapKeepBlock, 0));
    const HString userScrap = Scrap_Text();
    const std::int32_t userKind = Scrap_GetKind();
    click(pointOf(0, 7));
    click(pointOf(0, 7));
    // Set after the block is selected, so that it is the drop itself that is refused. The bit is
    // cleared again before the checks and the later edits.
    g_edit->flags |= kEditReadOnly;
    EXPECT_EQ(Mouse_DropText({para(1), 3}, false), 0);
    g_edit->flags &= ~kEditReadOnly;
    EXPECT_EQ(Scrap_Text(), userScrap);
    // Putting back the text alone would not do; the kind of the scrap has to match it as well.
    EXPECT_EQ(Scrap_GetKind(), userKind);
    EXPECT_EQ(textOf(para(0)), "alpha beta gamma");
    EXPECT_EQ(textOf(para(1)), "second line here");
    EXPECT_EQ(blockText(), "beta ");
    EXPECT_EQ(Text_TrackedCount(), 0);
    L20_SetError(0);
}

TEST_F(MouseWindowTest, ARightClickWhileTheLeftButtonIsHeldIsIgnored) {
    MouseHandler previous = Mouse_SetHandler(&recordingHandler);
    g_seen.clear();
    mouse(WM_LBUTTONDOWN, pointOf(0, 1), MK_LBUTTON);
    mouse(WM_RBUTTONDOWN, pointOf(0, 1), MK_LBUTTON | MK_RBUTTON);
    mouse(WM_RBUTTONUP, pointOf(0, 1), MK_LBUTTON);
    mouse(WM_LBUTTONUP, pointOf(0, 1));
    mouse(WM_RBUTTONDOWN, pointOf(0, 1), MK_RBUTTON);
    // The real handler returns before the checks, so a failed one cannot leave the recorder
    // installed for later tests.
    Mouse_SetHandler(previous);
    std::vector<int> types;
    for (const MouseEvent& e : g_seen) types.push_back(e.type);
    // The right press made during the left one is missing, and so is its release; a release
    // without its press would confuse a handler. The last right press arrives because the left
    // button is up by then.
    EXPECT_EQ(types, (std::vector<int>{kMouseLeftDown, kMouseLeftUp, kMouseRightDown}));
}

TEST_F(MouseWindowTest, EndingAModeFromOutsideReachesThePreviousHandler) {
    MouseHandler previous = Mouse_SetHandler(&recordingHandler);
    g_seen.clear();
    // A selection drag owns the mouse; its previous handler is the recorder.
    HitInfo hit;
    const POINT p = pointOf(0, 2);
    auto* dc = static_cast<HDC>(g_screen->surface);
    // The hit is worked out by hand in layout units, so that the mode can be started directly
    // without a mouse message.
    Hit_Test(&hit, L20_DcPixToLogX(dc, p.x), L20_DcPixToLogY(dc, p.y), 0, 0);
    MouseEvent press;
    press.type = kMouseLeftDown;
    // The mode remembers the handler that was current at this moment, which is the recorder, and
    // takes its place.
    Mouse_TextSelectBegin(hit, &press, kClickText);
    ASSERT_EQ(Mouse_CurrentHandler(), &Mouse_TextSelectHandler);
    MouseEvent cancel;
    cancel.type = kMouseCancel;
    // On a cancel the mode puts the previous handler back and passes the event on to it. The
    // recorder sees one event, since the press went straight to the mode.
    Mouse_CurrentHandler()(&cancel);
    EXPECT_EQ(Mouse_CurrentHandler(), &recordingHandler);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].type, kMouseCancel);
    Mouse_SetHandler(previous);
}

TEST_F(MouseWindowTest, ADragHeldBelowTheWindowKeepsScrollingOnTheTimer) {
    // Enough paragraphs to scroll through.
    Caret_DoSetPos(para(2), para(2)->length - 1);
    // The new paragraphs go in after "third". Sixty of them are far more than the window can show,
    // which leaves room to scroll for the whole test.
    for (int i = 0; i < 60; ++i) {
        enter();
        insert("more text");
    }
    // Typing scrolled the view down, so it is brought back to the top; the checks below need
    // scrollY to start at 0.
    Caret_DoSetPos(para(0), 0);
    Caret_DoScrollIntoView();
    settle();
    ASSERT_EQ(g_view->scrollY, 0);
    RECT rc{};
    GetClientRect(host_->window(), &rc);
    const POINT below{rc.right / 2, rc.bottom + 40};
    mouse(WM_LBUTTONDOWN, pointOf(0, 2), MK_LBUTTON);
    mouse(WM_MOUSEMOVE, below, MK_LBUTTON);
    const std::int32_t afterMove = g_view->scrollY;
    EXPECT_GT(afterMove, 0);
    // The pointer holds still: each tick of the drag timer scrolls on and
    // the selection follows.
    std::int32_t last = afterMove;
    for (int tick = 0; tick < 3; ++tick) {
        // The timer message is sent directly, so the test need not wait for real time to pass. The
        // comparison is strict: a tick that does not scroll further fails.
        SendMessage(host_->window(), WM_TIMER, kMouseDragTimer, 0);
        EXPECT_GT(g_view->scrollY, last) << "tick " << tick;
        last = g_view->scrollY;
    }
    EXPECT_TRUE(Block_HasTextBlock());
    mouse(WM_LBUTTONUP, below);
    EXPECT_FALSE(Mouse_ModeActive());
    // Once the button is up the timer does nothing.
    const std::int32_t settled = g_view->scrollY;
    // A late tick can still arrive after the release, and it must not move the view.
    SendMessage(host_->window(), WM_TIMER, kMouseDragTimer, 0);
    EXPECT_EQ(g_view->scrollY, settled);
}

// The middle button starts auto-scroll with its marker at the press; the
// marker goes with the next click.
TEST_F(MouseWindowTest, AutoScrollShowsItsMarkerAtThePressUntilTheNextClick) {
    RECT rc{};
    GetClientRect(host_->window(), &rc);
    const POINT p{rc.right / 2, rc.bottom * 3 / 4};  // below the three lines
    auto* dc = static_cast<HDC>(g_screen->surface);
    // Counts dark pixels in a square of 40 by 40 around the press, cut off at the window's edges.
    // It looks at the lowest colour byte alone, which tells dark marks from the light paper. The
    // pixels are read anew at each call, so the same function serves before, during and after.
    const auto darkNear = [dc, p] {
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        L20_DcReadPixels(dc, &pixels, &w, &h);
        int n = 0;
        for (int y = std::max<int>(p.y - 20, 0); y < std::min<int>(p.y + 20, h); ++y)
            for (int x = std::max<int>(p.x - 20, 0); x < std::min<int>(p.x + 20, w); ++x)
                n += (pixels[static_cast<std::size_t>(y * w + x)] & 0xFF) < 0x80;
        return n;
    };
    // Nothing dark may be there beforehand, or the later count would prove nothing about the
    // marker.
    EXPECT_EQ(darkNear(), 0);
    mouse(WM_MBUTTONDOWN, p, MK_MBUTTON);
    // Releasing the button does not end auto-scroll, so the marker is checked after the release.
    mouse(WM_MBUTTONUP, p);
    std::int32_t x = 0, y = 0;
    ASSERT_TRUE(Mouse_AutoScrollMarkerAt(&x, &y));
    EXPECT_EQ(L20_DcLogToPixX(dc, x), p.x);
    EXPECT_EQ(L20_DcLogToPixY(dc, y), p.y);
    EXPECT_GT(darkNear(), 20);  // the arrows and the centre dot
    click(pointOf(0, 2));
    EXPECT_FALSE(Mouse_AutoScrollMarkerAt(&x, &y));
    // The marker is off the screen only once the window has been repainted, so this comes before
    // the pixels are read.
    settle();
    EXPECT_EQ(darkNear(), 0);
}

TEST_F(MouseWindowTest, ClickCountsReachTheHandler) {
    MouseHandler previous = Mouse_SetHandler(&recordingHandler);
    g_seen.clear();
    const POINT p = pointOf(0, 3);
    click(p);
    click(p);
    // Three pixels to the right is beyond the allowed distance, so the third quick click counts
    // from 0 again and not as a triple.
    click({p.x + 3, p.y});
    Mouse_SetHandler(previous);
    std::vector<int> counts;
    for (const MouseEvent& e : g_seen)
        if (e.type == kMouseLeftDown) counts.push_back(e.clicks);
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 0}));
}

TEST_F(MouseWindowTest, TheCursorShowsTextTheSelectionBarAndADraggableBlock) {
    auto* dc = static_cast<HDC>(g_screen->surface);
    const POINT p = pointOf(0, 7);
    const std::int32_t x = L20_DcPixToLogX(dc, p.x), y = L20_DcPixToLogY(dc, p.y);
    Mouse_SetCursorForHit(x, y, 0, 1, 0);
    EXPECT_EQ(Mouse_CursorShown(), kCursorText);
    click(p);
    click(p);
    // The point has not changed, but it now lies inside the selected "beta ", which can be
    // dragged, so the arrow replaces the text cursor.
    Mouse_SetCursorForHit(x, y, 0, 1, 0);
    EXPECT_EQ(Mouse_CursorShown(), kCursorArrow);
    // Left of the lines, in the page's margin.
    std::int32_t lx = 0, ly = 0, page = 0;
    Caret_PosToScreen(para(0), 0, &lx, &ly, &page, 1);
    // Takes the start of the first line and goes 200 units left, into the margin, and 50 down, so
    // the point is beside the line.
    Mouse_SetCursorForHit(lx - 200, ly + 50, 0, 1, 0);
    EXPECT_EQ(Mouse_CursorShown(), kCursorSelectionBar);
}

// ---- The page background's picture ------------------------------------------------------

// The actions the window asks to run.
struct ActionRecorder final : EditCommands {
    std::vector<int> ran;
    void runAction(int action) override { ran.push_back(action); }
};

// Adds a red page background with a green picture in the empty part of the window below the text.
// The base fixture has to run first because the placement needs the window's surface, and it is
// taken down last.
class BackgroundPictureTest : public MouseWindowTest {
  protected:
    void SetUp() override {
        MouseWindowTest::SetUp();
        // The recorder goes away with the fixture, so TearDown puts back the object that was
        // installed before.
        previous_ = g_editCommands.object();
        g_editCommands.install(&recorder_);
        PicBitmap bitmap;
        bitmap.width = bitmap.height = 40;
        bitmap.argb.assign(40 * 40, 0xFF00FF00u);
        picture_ = home_.path("tmp") + "/bg.png";
        ASSERT_EQ(L20_PicWriteFile(picture_, bitmap, "PNG", 100), 1);
        // Below the three lines, in the middle of the window.
        RECT rc{};
        GetClientRect(host_->window(), &rc);
        spot_ = {rc.right / 2, rc.bottom * 3 / 4};
        auto* dc = static_cast<HDC>(g_screen->surface);
        const std::int32_t x = L20_DcPixToLogX(dc, spot_.x), y = L20_DcPixToLogY(dc, spot_.y);
        PageBackground bg;
        // This value has red in its lowest byte, whereas the pixels read back have it in the
        // highest of the three, so the tests expect 0xFF0000.
        bg.colour = 0x0000FF;  // red
        bg.path = picture_;
        bg.placement = kBgAtPosition;
        bg.w = bg.h = 600;
        // Paint_BackgroundPictureRect works on the current background, so this one is set before
        // its position is known and set again once it is.
        PageBg_SetCurrent(bg);
        const DcRect paper = Paint_BackgroundPictureRect(0);
        // The position counts from the rectangle's origin, and 300 is half the picture's size,
        // which centres it on the spot. With x = 5000 and an origin of 1000 this gives 3700, so
        // the picture runs from 4700 to 5300.
        bg.x = x - paper.x - 300;
        bg.y = y - paper.y - 300;
        PageBg_SetCurrent(bg);
        View_DoInvalidate(kRedrawFull, g_edit->textHead, 0);
        settle();
    }
    void TearDown() override {
        PageBg_Clear();
        g_editCommands.install(previous_);
        MouseWindowTest::TearDown();
    }
    // Gives the colour of one window pixel with the alpha byte masked off. The pixels are stored
    // row by row, so the point must lie within the window.
    static std::uint32_t pixel(POINT p) {
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        EXPECT_EQ(L20_DcReadPixels(static_cast<HDC>(g_screen->surface), &pixels, &w, &h), 1);
        return pixels[static_cast<std::size_t>(p.y * w + p.x)] & 0xFFFFFF;
    }

    // Holds the directory of the picture file for as long as the fixture lives, so the file is
    // still there when the window paints.
    const test::TestHome home_;
    ActionRecorder recorder_;
    EditCommands* previous_ = nullptr;
    std::string picture_;
    POINT spot_{};
};

TEST_F(BackgroundPictureTest, TheWindowShowsTheColourAndThePicture) {
    EXPECT_EQ(pixel(spot_), 0x00FF00u);
    EXPECT_EQ(pixel({spot_.x + 60, spot_.y}), 0xFF0000u);  // beside it, the colour
}

TEST_F(BackgroundPictureTest, ItIsSelectedWhereNoTextIsAndADoubleClickOpensTheSheet) {
    HitInfo hit;
    auto* dc = static_cast<HDC>(g_screen->surface);
    Hit_Test(&hit, L20_DcPixToLogX(dc, spot_.x), L20_DcPixToLogY(dc, spot_.y), 0, 0);
    EXPECT_TRUE(Hit_IsPageBackground(hit.object));
    EXPECT_EQ(hit.kind, kHitPicture);
    // Text over it is still text; outside it nothing stands for it.
    Hit_Test(&hit, L20_DcPixToLogX(dc, pointOf(0, 2).x), L20_DcPixToLogY(dc, pointOf(0, 2).y), 0,
             0);
    EXPECT_FALSE(Hit_IsPageBackground(hit.object));
    Hit_Test(&hit, L20_DcPixToLogX(dc, spot_.x + 60), L20_DcPixToLogY(dc, spot_.y), 0, 0);
    EXPECT_FALSE(Hit_IsPageBackground(hit.object));
    // One click selects it as an object; two open the sheet.
    click(spot_);
    EXPECT_TRUE(recorder_.ran.empty());
    EXPECT_EQ(Block_ObjOnlySelected(), &g_bgPseudoObj);
    // Follows the first click at the same point and so counts as a double click, which is what
    // asks for the action; the single click ran none.
    click(spot_);
    EXPECT_EQ(recorder_.ran, std::vector<int>{122});
    // A picture tiled or stretched is no object of its own.
    PageBackground bg = PageBg_Current();
    // The picture and the point stay the same and the placement alone changes, so the different
    // result comes from that.
    bg.placement = kBgOverPaper;
    PageBg_SetCurrent(bg);
    Hit_Test(&hit, L20_DcPixToLogX(dc, spot_.x), L20_DcPixToLogY(dc, spot_.y), 0, 0);
    EXPECT_FALSE(Hit_IsPageBackground(hit.object));
}

}  // namespace
