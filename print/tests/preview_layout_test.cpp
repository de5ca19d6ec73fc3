// The preview's paging, spreads, places, scroll bars and hits as tables.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "platform/ui/messages.h"
#include "print/preview/preview_layout.h"

namespace {

// Pages numbered from `first`, one after another.
PreviewPages numbered(int count, int first = 1) {
    std::vector<std::int32_t> numbers(static_cast<std::size_t>(count));
    std::iota(numbers.begin(), numbers.end(), first);
    return PreviewPages(numbers);
}

PreviewState grid(int columns, int rows, int first, int current) {
    PreviewState s;
    s.multiPage = 1;
    s.gridColumns = columns;
    s.gridRows = rows;
    s.firstPage = first;
    s.currentPage = current;
    return s;
}

// The pages a screen shows, "-" for an empty slot.
std::string shown(const PreviewState& s, const PreviewPages& pages) {
    std::string out;
    for (const PreviewSlot& slot : Preview_FitSlots(s, pages, 100000, 100000, 1000, 1000, 10)) {
        if (!out.empty()) out += ' ';
        out += slot.page < 0 ? "-" : std::to_string(slot.page);
    }
    return out;
}

TEST(PreviewLayoutTest, SpreadsPairAnEvenPageWithTheOddOneAfterIt) {
    struct Case {
        std::vector<std::int32_t> numbers;
        std::vector<std::string> spreads;  // "left|right" per spread
    };
    const Case cases[] = {
        // Numbers 1, 2, 3: [ |1], [2|3].
        {{1, 2, 3}, {"-|0", "1|2"}},
        {{1, 2, 3, 4}, {"-|0", "1|2", "3|-"}},
        // A document starting on an even number opens with a full spread.
        {{2, 3, 4}, {"0|1", "2|-"}},
        // A gap in the numbers (a new numbering) breaks a spread.
        {{1, 2, 7, 8}, {"-|0", "1|-", "-|2", "3|-"}},
        {{5}, {"-|0"}},
    };
    for (const Case& c : cases) {
        const PreviewPages pages(c.numbers);
        std::vector<std::string> spreads;
        for (int k = 0; k < pages.spreadCount(); ++k) {
            const PreviewPages::Slots slots = pages.slotsOf(pages.spreadAt(k));
            spreads.push_back((slots.left < 0 ? "-" : std::to_string(slots.left)) + "|" +
                              (slots.right < 0 ? "-" : std::to_string(slots.right)));
        }
        EXPECT_EQ(spreads, c.spreads) << "numbers starting " << c.numbers.front();
    }
    const PreviewPages pages = numbered(3);
    EXPECT_EQ(pages.spreadStart(2), 1) << "page 3 follows its partner, page 2";
    EXPECT_EQ(pages.spreadStart(1), 1);
    EXPECT_EQ(pages.spreadIndexOf(2), 1);
}

TEST(PreviewLayoutTest, PagingMovesTheCurrentAndTheFirstPage) {
    const PreviewPages twenty = numbered(20);
    struct Case {
        const char* what;
        PreviewState s;
        int command;
        int moved;
        int first, current;
        std::string shows;
    };
    PreviewState single;
    single.firstPage = single.currentPage = 4;
    PreviewState singleEnd = single;
    singleEnd.firstPage = singleEnd.currentPage = 19;
    const Case cases[] = {
        // 3 x 2 grid on page 8 (screen 6-11): PgDn makes 14 current, 12-17 show.
        {"grid PgDn", grid(3, 2, 8, 8), kPvNextScreen, kPvScreen, 14, 14, "12 13 14 15 16 17"},
        {"grid PgUp", grid(3, 2, 14, 14), kPvPrevScreen, kPvScreen, 6, 8, "6 7 8 9 10 11"},
        {"grid PgUp on the first screen", grid(3, 2, 2, 2), kPvPrevScreen, kPvNothing, 2, 2,
         "0 1 2 3 4 5"},
        // The last screen (18, 19): PgDn first takes the current page to the end.
        {"grid PgDn on the last screen", grid(3, 2, 18, 18), kPvNextScreen, kPvCurrentOnly, 18, 19,
         "18 19"},
        {"grid PgDn at the last page", grid(3, 2, 19, 19), kPvNextScreen, kPvPastEnd, 19, 19,
         "18 19"},
        {"grid Right within the screen", grid(3, 2, 6, 7), kPvNextPage, kPvCurrentOnly, 8, 8,
         "6 7 8 9 10 11"},
        {"grid Down by a row", grid(3, 2, 6, 7), kPvRowDown, kPvCurrentOnly, 6, 10,
         "6 7 8 9 10 11"},
        {"grid Down into the next screen", grid(3, 2, 6, 10), kPvRowDown, kPvScreen, 12, 13,
         "12 13 14 15 16 17"},
        {"grid Up stops at 0", grid(3, 2, 0, 1), kPvRowUp, kPvCurrentOnly, 0, 0, "0 1 2 3 4 5"},
        {"grid button next is a page", grid(3, 2, 6, 11), kPvButtonNext, kPvScreen, 12, 12,
         "12 13 14 15 16 17"},
        {"grid Ctrl+PgDn", grid(3, 2, 0, 0), kPvLastPage, kPvScreen, 18, 19, "18 19"},
        {"grid Ctrl+PgUp", grid(3, 2, 13, 13), kPvFirstPage, kPvScreen, 0, 0, "0 1 2 3 4 5"},
        {"single PgDn", single, kPvNextScreen, kPvScreen, 5, 5, "5"},
        {"single button prev is a screen", single, kPvButtonPrev, kPvScreen, 3, 3, "3"},
        {"single Down does nothing", single, kPvRowDown, kPvNothing, 4, 4, "4"},
        {"single PgDn at the end", singleEnd, kPvNextScreen, kPvPastEnd, 19, 19, "19"},
    };
    for (const Case& c : cases) {
        PreviewState s = c.s;
        EXPECT_EQ(Preview_MoveState(s, c.command, twenty), c.moved) << c.what;
        EXPECT_EQ(s.firstPage, c.first) << c.what;
        EXPECT_EQ(s.currentPage, c.current) << c.what;
        EXPECT_EQ(shown(s, twenty), c.shows) << c.what;
    }
}

TEST(PreviewLayoutTest, FacingPagesPageBySpreads) {
    const PreviewPages pages = numbered(6);  // [ |1] [2|3] [4|5] [6| ]
    PreviewState s = grid(2, 1, 0, 0);
    s.facingPages = 1;
    EXPECT_EQ(shown(s, pages), "- 0");
    EXPECT_EQ(Preview_MoveState(s, kPvNextScreen, pages), kPvScreen);
    EXPECT_EQ(shown(s, pages), "1 2");
    EXPECT_EQ(Preview_MoveState(s, kPvRowDown, pages), kPvScreen);
    EXPECT_EQ(shown(s, pages), "3 4");
    // Right walks the pages; the spread follows the current page.
    EXPECT_EQ(Preview_MoveState(s, kPvNextPage, pages), kPvCurrentOnly);
    EXPECT_EQ(s.currentPage, 4);
    EXPECT_EQ(Preview_MoveState(s, kPvNextPage, pages), kPvScreen);
    EXPECT_EQ(shown(s, pages), "5 -");
    EXPECT_EQ(Preview_MoveState(s, kPvNextScreen, pages), kPvPastEnd)
        << "the last spread holds the last page";
    EXPECT_EQ(Preview_MoveState(s, kPvLastPage, pages), kPvNothing);
    EXPECT_EQ(Preview_MoveState(s, kPvFirstPage, pages), kPvScreen);
    EXPECT_EQ(shown(s, pages), "- 0");
    // Right on the left page of the last spread walks to its right page
    // before going on past the document.
    const PreviewPages five = numbered(5);  // [ |1] [2|3] [4|5]
    PreviewState end = grid(2, 1, 3, 3);
    end.facingPages = 1;
    EXPECT_EQ(Preview_MoveState(end, kPvNextPage, five), kPvCurrentOnly);
    EXPECT_EQ(end.currentPage, 4);
    EXPECT_EQ(Preview_MoveState(end, kPvNextPage, five), kPvPastEnd);
    // Facing pages need a 2 x 1 grid.
    s.gridColumns = 3;
    EXPECT_FALSE(Preview_Facing(s));
}

TEST(PreviewLayoutTest, TheFitScaleFitsThePageInTheWindowOrInOneCell) {
    const PreviewView a4{810, 1130, 96, 14882, 21047};
    PreviewState s;
    // (1130 - 10) px at 96 per inch = 21000 units, less than the page's
    // 21047: the height decides.
    const std::int32_t fit = Preview_ScaleFor(s, a4, kScaleFit);
    EXPECT_EQ(fit, 21000 * 1000 / 21047);
    s.zoom = 200;
    EXPECT_EQ(Preview_ScaleFor(s, a4, kScaleZoom), fit * 2);
    s = grid(3, 2, 0, 0);
    // A cell: (800 / 3 - 5) px wide, (1120 / 2 - 5) px high.
    EXPECT_EQ(Preview_ScaleFor(s, a4, kScaleFit),
              std::min(261 * 1800 / 96 * 1000 / 14882, 555 * 1800 / 96 * 1000 / 21047));
    // A printer paper larger than the page makes the paper fit.
    PreviewState paper;
    paper.paperWidth = 20000;
    paper.paperHeight = 30000;
    EXPECT_EQ(Preview_ScaleFor(paper, a4, kScalePaper),
              std::min(800 * 1800 / 96 * 1000 / 20000, 21000 * 1000 / 30000));
}

TEST(PreviewLayoutTest, PagesArePlacedCentredAndHitByTheirRectangles) {
    const PreviewPages pages = numbered(8);
    PreviewState s = grid(2, 2, 4, 4);
    // View 10000 x 8000, pages 2000 x 3000, gap 100: the grid is 4200 x
    // 6200, centred at (2900, 900).
    const auto slots = Preview_FitSlots(s, pages, 10000, 8000, 2000, 3000, 100);
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_EQ(slots[0].x, 2900);
    EXPECT_EQ(slots[0].y, 900);
    EXPECT_EQ(slots[3].x, 2900 + 2100);
    EXPECT_EQ(slots[3].y, 900 + 3100);
    EXPECT_EQ(Preview_HitSlots(slots, 2000, 3000, 2900, 900), 4);
    EXPECT_EQ(Preview_HitSlots(slots, 2000, 3000, 5050, 4050), 7);
    EXPECT_EQ(Preview_HitSlots(slots, 2000, 3000, 4950, 900), -1) << "the gap hits nothing";
    // One page stands centred less half its shadow; never above or left of 0.
    PreviewState one;
    const auto single = Preview_FitSlots(one, pages, 10000, 8000, 2000, 3000, 100);
    EXPECT_EQ(single[0].x, 4000 - 50);
    EXPECT_EQ(single[0].y, 2500 - 50);
    EXPECT_EQ(Preview_FitSlots(one, pages, 1000, 1000, 2000, 3000, 100)[0].x, 0);
    // Zoomed: centred where the view is wider, at the gap where it is not.
    const PreviewSlot z = Preview_ZoomSlot(one, 10000, 2000, 2000, 3000, 100);
    EXPECT_EQ(z.x, 4000);
    EXPECT_EQ(z.y, 100);
}

TEST(PreviewLayoutTest, OnThePrintersPaperCropMarksPutOddPagesLeftAndEvenPagesRight) {
    const PreviewPages pages = numbered(2);
    PreviewState s;
    s.paperView = 1;
    s.paperWidth = 3000;
    s.paperHeight = 4000;
    PaperPlacement p = Preview_PaperSlot(s, pages, 10000, 8000, 2000, 3000, false);
    EXPECT_EQ(p.paperX, 3500);
    EXPECT_EQ(p.paperY, 2000);
    EXPECT_EQ(p.page.x, 3500);
    EXPECT_EQ(p.page.y, 2000);
    p = Preview_PaperSlot(s, pages, 10000, 8000, 2000, 3000, true);
    EXPECT_EQ(p.page.x, 3500) << "page 1 at the paper's left edge";
    EXPECT_EQ(p.page.y, 2500) << "centred down";
    s.firstPage = 1;
    p = Preview_PaperSlot(s, pages, 10000, 8000, 2000, 3000, true);
    EXPECT_EQ(p.page.x, 4500) << "page 2 at its right edge";
}

TEST(PreviewLayoutTest, ScrollBarsCountScreensSpreadsPagesOrTheZoomedStack) {
    const PreviewPages twenty = numbered(20);
    struct Case {
        const char* what;
        PreviewState s;
        std::int64_t vMax, vPage, vPos, hMax;
    };
    PreviewState single;
    single.firstPage = 7;
    PreviewState facing = grid(2, 1, 3, 3);
    facing.facingPages = 1;
    PreviewState zoomed;
    zoomed.zoom = 150;
    zoomed.firstPage = 2;
    const Case cases[] = {
        {"a 3 x 2 grid: screens 0..3", grid(3, 2, 8, 8), 3, 1, 1, 0},
        {"a 5 x 4 grid holds all 20 pages", grid(5, 4, 0, 0), 0, 1, 0, 0},
        {"one page at 100 %", single, 19, 1, 7, 0},
        {"spreads [ |1] .. [20| ]", facing, 10, 1, 2, 0},
        // Pitch 3000 + 200 + 100; the view is 1000 wide, less than 2300.
        {"zoomed", zoomed, 20 * 3300, 2000, 2 * 3300, 2300},
    };
    for (const Case& c : cases) {
        const PreviewBars bars = Preview_BarsFor(c.s, twenty, 1000, 2000, 2000, 3000, 200);
        EXPECT_EQ(bars.vertical.maximum, c.vMax) << c.what;
        EXPECT_EQ(bars.vertical.page, c.vPage) << c.what;
        EXPECT_EQ(bars.vertical.position, c.vPos) << c.what;
        EXPECT_EQ(bars.horizontal.maximum, c.hMax) << c.what;
    }
    // A one-page document at 100 % has nothing to scroll, and PgDn goes
    // nowhere unless a linked document follows.
    const PreviewPages one = numbered(1);
    PreviewState s;
    EXPECT_EQ(Preview_BarsFor(s, one, 1000, 2000, 2000, 3000, 200).vertical.maximum, 0);
    EXPECT_EQ(Preview_MoveState(s, kPvNextScreen, one), kPvPastEnd);
}

TEST(PreviewLayoutTest, ScrollingByScreensAndWithinTheZoomedStack) {
    const PreviewPages twenty = numbered(20);
    PreviewState s = grid(3, 2, 6, 8);
    EXPECT_TRUE(Preview_ScrollScreens(s, twenty, SB_LINEDOWN, 0));
    EXPECT_EQ(s.firstPage, 12);
    EXPECT_EQ(s.currentPage, 14) << "the current page keeps its place on the screen";
    EXPECT_TRUE(Preview_ScrollScreens(s, twenty, SB_THUMBPOSITION, 3));
    EXPECT_EQ(s.firstPage, 18);
    EXPECT_EQ(s.currentPage, 19) << "not past the last page";
    EXPECT_FALSE(Preview_ScrollScreens(s, twenty, SB_PAGEDOWN, 0));

    // Zoom 150: a line is 375 units.
    PreviewState z;
    z.zoom = 150;
    const std::int32_t pitch = 3300;
    EXPECT_EQ(Preview_ScrollZoomed(z, twenty, SB_LINEDOWN, 0, 1, 2000, pitch), 375);
    EXPECT_EQ(Preview_ScrollZoomed(z, twenty, SB_LINEDOWN, 0, 3, 2000, pitch), 375 * 4);
    EXPECT_EQ(z.firstPage, 0);
    // Down past the page's end makes the next page the first.
    EXPECT_EQ(Preview_ScrollZoomed(z, twenty, SB_PAGEDOWN, 0, 1, 2000, pitch), 3500);
    EXPECT_EQ(z.firstPage, 1);
    // Up past its top gives the previous page, at its end.
    EXPECT_EQ(Preview_ScrollZoomed(z, twenty, SB_PAGEUP, 0, 1, 2000, pitch), 1500);
    EXPECT_EQ(z.firstPage, 0);
    EXPECT_EQ(Preview_ScrollZoomed(z, twenty, SB_BOTTOM, 0, 1, 2000, pitch), 20 * pitch - 2000);
    EXPECT_EQ(z.firstPage, 19);
    EXPECT_EQ(Preview_ScrollZoomed(z, twenty, SB_LINEUP, 0, 100000, 2000, pitch), 0);
    // Across: within 0 .. range - view + 1.
    EXPECT_EQ(Preview_ScrollAcross(0, SB_LINEDOWN, 0, 2300, 1000), 375);
    EXPECT_EQ(Preview_ScrollAcross(1000, SB_PAGEDOWN, 0, 2300, 1000), 1301);
    EXPECT_EQ(Preview_ScrollAcross(100, SB_PAGEUP, 0, 2300, 1000), 0);
}

}  // namespace
