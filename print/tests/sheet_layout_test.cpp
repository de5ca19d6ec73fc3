// The sheet layout as tables: cells for N-up, tiles for split pages, where
// pages land and which get crop marks, the order pages are taken in, the
// orientation choice and the ratio reducer.
#include <gtest/gtest.h>

#include <vector>

#include "model/document.h"
#include "print/print_settings.h"
#include "print/sheet_layout.h"

namespace {

constexpr std::int32_t kA4W = 14882, kA4H = 21047;

PrintJobState job(std::int32_t pageW, std::int32_t pageH, std::int32_t sheetW, std::int32_t sheetH,
                  std::int32_t scaleX, std::int32_t scaleY) {
    PrintJobState s;
    s.pageWidth = pageW;
    s.pageHeight = pageH;
    s.scaleAcross = scaleX;
    s.scaleDown = scaleY;
    s.scaledWidth = pageW * scaleX / 100;
    s.scaledHeight = pageH * scaleY / 100;
    s.sheetWidth = sheetW;
    s.sheetHeight = sheetH;
    return s;
}

TEST(SheetLayout, MergedPagesFillCellsOfTheScaledPage) {
    struct Case {
        std::int32_t scale, sheetW, sheetH;
        std::int32_t columns, rows;
    };
    const Case cases[] = {
        {100, kA4W, kA4H, 1, 1},       // actual size: one page a sheet
        {50, kA4W, kA4H, 2, 2},        // half size: four pages
        {70, kA4H, kA4W, 2, 1},        // 70 % on the sheet turned: two side by side
        {70, kA4W, kA4H, 1, 1},        // 70 % upright: one
        {33, kA4W, kA4H, 3, 3},        // a third: nine
        {100, kA4W - 25, kA4H, 1, 1},  // 25 units too small still fits once
        {100, kA4W - 26, kA4H, 0, 0},  // 26 too small: no cell, one page a sheet
    };
    for (const Case& c : cases) {
        PrintJobState s = job(kA4W, kA4H, c.sheetW, c.sheetH, c.scale, c.scale);
        const std::int32_t perSheet = Print_ComputeSheetLayout(s, kOptMergePages, false, nullptr);
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " sheet " << c.sheetW);
        if (c.columns == 0) {
            EXPECT_EQ(s.cellMode, 0);
            EXPECT_EQ(perSheet, 1);
            continue;
        }
        EXPECT_EQ(s.cellMode, 1);
        EXPECT_EQ(s.cellColumns, c.columns);
        EXPECT_EQ(s.cellRows, c.rows);
        EXPECT_EQ(perSheet, c.columns * c.rows);
        EXPECT_EQ(Print_SheetsFor(s, 9), (9 - 1) / (c.columns * c.rows) + 1);
    }
}

TEST(SheetLayout, ASplitPageTakesOverlappingTiles) {
    struct Case {
        std::int32_t scale;
        std::int32_t across, down, overlapAcross, overlapDown;
    };
    const Case cases[] = {
        {100, 1, 1, 0, 0},                        // fits: one tile, no overlap
        {200, 3, 3, kTileOverlap, kTileOverlap},  // twice the size
        {150, 2, 2, kTileOverlap, kTileOverlap},
    };
    for (const Case& c : cases) {
        PrintJobState s = job(kA4W, kA4H, kA4W, kA4H, c.scale, c.scale);
        const std::int32_t tiles = Print_ComputeSheetLayout(s, kOptSplitPage, false, nullptr);
        SCOPED_TRACE(testing::Message() << "scale " << c.scale);
        EXPECT_EQ(s.tilesAcross, c.across);
        EXPECT_EQ(s.tilesDown, c.down);
        EXPECT_EQ(s.overlapAcross, c.overlapAcross);
        EXPECT_EQ(s.overlapDown, c.overlapDown);
        EXPECT_EQ(tiles, c.across * c.down);
        EXPECT_EQ(Print_SheetsFor(s, 2), 2 * tiles);
    }
    // A page narrower than the sheet but taller: one tile across, no
    // overlap across.
    PrintJobState narrow = job(kA4W / 2, kA4H * 2, kA4W, kA4H, 100, 100);
    Print_ComputeSheetLayout(narrow, kOptSplitPage, false, nullptr);
    EXPECT_EQ(narrow.tilesAcross, 1);
    EXPECT_EQ(narrow.overlapAcross, 0);
    EXPECT_GT(narrow.tilesDown, 1);
}

TEST(SheetLayout, SheetsSmallerThanTheOverlapDoNotDivideByZero) {
    for (std::int32_t sheet : {1, kTileOverlap - 25, kTileOverlap, kTileOverlap - 26}) {
        PrintJobState s = job(kA4W, kA4H, sheet, sheet, 100, 100);
        const std::int32_t tiles = Print_ComputeSheetLayout(s, kOptSplitPage, false, nullptr);
        EXPECT_GE(tiles, 1) << sheet;
    }
    PrintJobState zero = job(kA4W, kA4H, kA4W, kA4H, 100, 100);
    zero.scaledWidth = zero.scaledHeight = 0;
    EXPECT_EQ(Print_ComputeSheetLayout(zero, kOptMergePages | kOptSplitPage, false, nullptr), 1);
}

TEST(SheetLayout, CropMarksPlaceFacingPagesAtTheSheetsEdges) {
    PrintJobState s = job(kA4W / 2, kA4H / 2, kA4W, kA4H, 100, 100);
    s.cropFlags = kCropRequested;
    Print_ComputeSheetLayout(s, 0, false, nullptr);
    const PagePlacement odd = Print_PlacePage(s, 1, 0, 0, 0, 0, false);
    const PagePlacement even = Print_PlacePage(s, 2, 0, 0, 0, 0, false);
    EXPECT_EQ(odd.x, 0);
    EXPECT_EQ(even.x, kA4W - kA4W / 2);
    EXPECT_EQ(odd.y, (kA4H - kA4H / 2) / 2);
    EXPECT_EQ(even.y, odd.y);
    EXPECT_EQ(odd.cropFlags, kCropRequested | kCropVertical | kCropHorizontal);
    // Without marks, or on image output, pages stand at the corner.
    s.cropFlags = 0;
    EXPECT_EQ(Print_PlacePage(s, 2, 0, 0, 0, 0, false).x, 0);
    s.cropFlags = kCropRequested;
    const PagePlacement fixed = Print_PlacePage(s, 2, 0, 0, 0, 0, true);
    EXPECT_EQ(fixed.x, 0);
    EXPECT_EQ(fixed.cropFlags, 0);
}

TEST(SheetLayout, CellsAndTilesArePlacedOnTheSheet) {
    PrintJobState s = job(kA4W, kA4H, kA4W, kA4H, 50, 50);
    Print_ComputeSheetLayout(s, kOptMergePages, false, nullptr);
    const PagePlacement p = Print_PlacePage(s, 4, 0, 0, 1, 1, false);
    EXPECT_EQ(p.x, s.scaledWidth);
    EXPECT_EQ(p.y, s.scaledHeight);
    PrintJobState t = job(kA4W, kA4H, kA4W, kA4H, 200, 200);
    Print_ComputeSheetLayout(t, kOptSplitPage, false, nullptr);
    const PagePlacement tile = Print_PlacePage(t, 1, 1, 2, 0, 0, false);
    EXPECT_EQ(tile.x, kTileOverlap - kA4W);
    EXPECT_EQ(tile.y, 2 * (kTileOverlap - kA4H));
}

std::vector<std::int32_t> takeAll(PrintJobState s) {
    std::vector<std::int32_t> pages;
    for (std::int32_t p; (p = Print_TakeNextPage(s)) >= 0;) pages.push_back(p);
    return pages;
}

TEST(SheetLayout, PagesAreTakenInOrderReversedFilteredAndCopied) {
    PrintJobState s;
    s.lastPage = 4;
    EXPECT_EQ(takeAll(s), (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
    s.options = kOptReverse;
    s.copiesPerPage = 2;
    EXPECT_EQ(takeAll(s), (std::vector<std::int32_t>{4, 4, 3, 3, 2, 2, 1, 1, 0, 0}));
    s.options = 0;
    s.copiesPerPage = 1;
    // Odd printed numbers only (page index n prints as n + 1).
    s.filter = [](std::int32_t page) { return (page + 1) % 2 == 1 ? page + 1 : -1; };
    EXPECT_EQ(takeAll(s), (std::vector<std::int32_t>{0, 2, 4}));
    s.filter = [](std::int32_t) { return -1; };
    EXPECT_TRUE(takeAll(s).empty());
}

TEST(SheetLayout, ALabelJobRepeatsThePagesUntilItsLabelsAreDone) {
    PrintJobState s;
    s.lastPage = 0;
    LabelLayout label;
    label.columns = 3;
    label.rows = 7;
    label.count = 30;
    label.firstCell = 3;
    Print_ComputeSheetLayout(s, kOptMergePages, false, &label);
    EXPECT_EQ(s.cellColumns * s.cellRows, 21);
    std::size_t labels = 0;
    while (Print_TakeNextPage(s) >= 0) ++labels;
    EXPECT_EQ(labels, 30u);
    // The labels done, the pages never start again (a last sheet only
    // partly used ends the job).
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Print_TakeNextPage(s), -1);
    // 3 empty cells and 30 labels on 21-label sheets: two sheets.
    EXPECT_EQ((label.firstCell + label.count - 1) / 21 + 1, 2);
}

TEST(SheetLayout, TheSheetTurnsWhenMorePagesFitOnIt) {
    // A4 pages at 70 %: once on the upright sheet, twice on the turned one.
    PrintJobState s = job(kA4W, kA4H, kA4W, kA4H, 70, 70);
    EXPECT_EQ(Print_ShouldRotate(s, kOptMergePages, 0, 3), 1);
    // Half size: four upright, two turned: no turn.
    PrintJobState half = job(kA4W, kA4H, kA4W, kA4H, 50, 50);
    EXPECT_EQ(Print_ShouldRotate(half, kOptMergePages, 0, 3), 0);
    // A wide, low page too wide for the upright sheet (one page, cut off)
    // fits twice, one above the other, on the turned sheet.
    PrintJobState banner = job(kA4W * 6 / 5, kA4W * 2 / 5, kA4W, kA4H, 100, 100);
    EXPECT_EQ(Print_ShouldRotate(banner, kOptMergePages, 0, 3), 1);
    // Split pages: fewer tiles on the turned sheet.
    PrintJobState wide = job(kA4H * 2, kA4W, kA4W, kA4H, 100, 100);
    EXPECT_EQ(Print_ShouldRotate(wide, kOptSplitPage, 0, 3), 1);
    // One page a sheet: the same paper kind never turns.
    PrintJobState same = job(kA4W, kA4H, kA4W, kA4H, 70, 70);
    EXPECT_EQ(Print_ShouldRotate(same, 0, 3, 3), 0);
    EXPECT_EQ(Print_ShouldRotate(same, 0, 0, 3), 1);
}

TEST(SheetLayout, RatiosAreReduced) {
    struct Case {
        std::int32_t a, b, outA, outB;
    };
    const Case cases[] = {
        {1920, 1080, 16, 9}, {0, 7, 0, 7},
        {5, 0, 1, 0},        {1999, 2003, 200, 200},  // coprime and both large: by tens
        {-4, 6, -2, 3},
    };
    for (const Case& c : cases) {
        std::int32_t a = 0, b = 0;
        Print_ReduceRatio(c.a, c.b, &a, &b);
        EXPECT_EQ(a, c.outA) << c.a << ":" << c.b;
        EXPECT_EQ(b, c.outB) << c.a << ":" << c.b;
    }
}

TEST(PrintSettings, ValuesOutOfRangeAreBroughtIntoRange) {
    PrintSettingsRec rec = Print_InitialSettings();
    EXPECT_TRUE(Print_ValidateSettings(&rec));
    rec.scaleAcross = 0;
    rec.scaleDown = 100000;
    rec.copies = 0;
    rec.rangeKind = 9;
    rec.pauseEvery = -3;
    rec.rangeFrom = 9;  // typed last to first
    rec.rangeTo = 4;
    EXPECT_FALSE(Print_ValidateSettings(&rec));
    EXPECT_EQ(rec.rangeFrom, 4u);
    EXPECT_EQ(rec.rangeTo, 9u);
    EXPECT_EQ(rec.scaleAcross, kScaleMin);
    EXPECT_EQ(rec.scaleDown, kScaleMax);
    EXPECT_EQ(rec.copies, 1);
    EXPECT_EQ(rec.rangeKind, kRangeAll);
    EXPECT_EQ(rec.pauseEvery, 0);
    // A record saved as it stands (a cancelled dialog saves what it shows)
    // never makes a scale of 0 the default.
    PrintSettingsRec bad = Print_InitialSettings();
    bad.scaleAcross = 0;
    bad.copies = -5;
    Print_SaveSettings(g_curDoc, &bad);
    EXPECT_EQ(Print_DefaultSettings().scaleAcross, kScaleMin);
    EXPECT_EQ(Print_DefaultSettings().copies, 1);
    Print_DefaultSettings() = Print_InitialSettings();
}

}  // namespace
