/*
 * Works out how pages fall on sheets, without drawing. Print_ComputeSheetLayout sets the cells or
 * tiles in the job state; Print_SheetsFor and Print_PlacePage read what it left, so it has to run
 * before them. Print_TakeNextPage steps through the pages and moves the state on with each page it
 * hands out. Print_ShouldRotate and Print_CellsPerSheet lay out trial states of their own, and
 * Print_ScaleForCells searches with the latter.
 */
#include "print/sheet_layout.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <utility>

#include "print/print_settings.h"

namespace {

// Tiles one direction takes; the overlap drops where there is one tile.
// A sheet no larger than the overlap leaves no room to step: one tile.
void tileDirection(std::int32_t scaled, std::int32_t sheet, std::int32_t* overlap,
                   std::int32_t* tiles) {
    const std::int64_t step = std::int64_t{sheet} - *overlap + kCellTolerance;
    if (step <= 0 || scaled <= 0) {
        *tiles = 1;
        *overlap = 0;
        return;
    }
    *tiles = static_cast<std::int32_t>((std::int64_t{scaled} - 1) / step + 1);
    if (*tiles <= 1) *overlap = 0;
    // The first tile shows a whole sheet, so the overlap comes off the length before dividing
    // again. With a sheet of 10000 and an overlap of 1418 the step is 8607: a length of 18000
    // first counts 3 tiles, then 16581 / 8607 + 1 = 2.
    const std::int64_t step2 = std::int64_t{sheet} - *overlap + kCellTolerance;
    *tiles = static_cast<std::int32_t>((std::int64_t{scaled} - *overlap - 1) / step2 + 1);
    *tiles = std::max(*tiles, 1);
    if (*tiles == 1) *overlap = 0;
}

}  // namespace

std::int32_t Print_ComputeSheetLayout(PrintJobState& s, std::uint32_t options, bool landscape,
                                      const LabelLayout* label) {
    s.cellOriginAcross = s.cellOriginDown = 0;
    s.tilesAcross = s.tilesDown = 1;
    if ((options & kOptMergePages) && label) {
        s.labelMode = 1;
        // One more than the count because Print_TakeNextPage subtracts before it tests: 3 labels
        // start at 4 and give three pages before reaching 0.
        s.labelsLeft = label->count + 1;
        s.labelStartCell = label->firstCell;
        s.cellColumns = label->columns;
        s.cellRows = label->rows;
        s.cellOriginAcross = label->originAcross;
        s.cellOriginDown = label->originDown;
        s.cellGapAcross = landscape ? label->gapDown : label->gapAcross;
        s.cellGapDown = landscape ? label->gapAcross : label->gapDown;
    } else {
        // A page larger than the sheet gives 0 cells, which leaves cell mode off below.
        s.cellColumns = s.scaledWidth > 0 ? (s.sheetWidth + kCellTolerance) / s.scaledWidth : 0;
        s.cellRows = s.scaledHeight > 0 ? (s.sheetHeight + kCellTolerance) / s.scaledHeight : 0;
    }
    if (options & kOptSplitPage) {
        tileDirection(s.scaledWidth, s.sheetWidth, &s.overlapAcross, &s.tilesAcross);
        tileDirection(s.scaledHeight, s.sheetHeight, &s.overlapDown, &s.tilesDown);
    }
    s.progressDivisor = 1;
    s.cellMode = 0;
    std::int32_t perSheet = s.tilesAcross * s.tilesDown;
    s.tilesPerPage = perSheet;
    // Cells win over tiles when both options are set and at least one cell fits.
    if ((options & kOptMergePages) && s.cellColumns > 0 && s.cellRows > 0) {
        s.cellMode = 1;
        s.tilesAcross = s.tilesDown = s.tilesPerPage = 1;
        perSheet = 1;
    }
    if (!s.cellMode) s.cellColumns = s.cellRows = 1;
    return s.cellMode ? s.cellColumns * s.cellRows : perSheet;
}

std::int32_t Print_SheetsFor(const PrintJobState& s, std::int32_t pages) {
    if (pages <= 0) return 0;
    if (s.cellMode) return (pages - 1) / std::max(s.cellColumns * s.cellRows, 1) + 1;
    return pages * s.tilesPerPage;
}

std::int32_t Print_TakeNextPage(PrintJobState& s) {
    if (s.labelMode) {
        // Every label printed: the pages do not start again.
        if (s.labelsLeft == 0) return -1;
        if (--s.labelsLeft == 0) {
            s.nextPage = s.lastPage + 1;
            return -1;
        }
        if (s.nextPage > s.lastPage) s.nextPage = 0;
    }
    const bool reverse = (s.options & kOptReverse) != 0;
    while (s.nextPage <= s.lastPage) {
        // nextPage counts positions, not pages: in reverse, position 0 of a job whose lastPage is
        // 9 is page 9.
        const std::int32_t candidate = reverse ? s.lastPage - s.nextPage : s.nextPage;
        if (!s.filter || s.filter(candidate) != -1) {
            // The position moves on only after the last copy, so two copies a page give 0, 0, 1,
            // 1.
            if (++s.copiesDone >= s.copiesPerPage) {
                s.copiesDone = 0;
                ++s.nextPage;
            }
            return candidate;
        }
        ++s.nextPage;
    }
    return -1;
}

PagePlacement Print_PlacePage(const PrintJobState& s, std::int32_t number, std::int32_t tileColumn,
                              std::int32_t tileRow, std::int32_t cellColumn, std::int32_t cellRow,
                              bool fixedOutput) {
    PagePlacement p;
    if (fixedOutput) return p;
    p.cropFlags = s.cropFlags & ~(kCropVertical | kCropHorizontal);
    const bool crop = (s.cropFlags & kCropRequested) != 0;
    if (s.cellMode) {
        p.x = cellColumn * (s.scaledWidth + s.cellGapAcross);
        p.y = cellRow * (s.scaledHeight + s.cellGapDown);
    } else if (s.tilesPerPage > 1) {
        // Later tiles shift the page by negative amounts so that its next part falls on the sheet:
        // column 1 with a sheet of 10000 and an overlap of 1418 puts it at -8582.
        p.x = tileColumn * (s.overlapAcross - s.sheetWidth);
        p.y = tileRow * (s.overlapDown - s.sheetHeight);
        // Marks go on the tile that reaches past the page's edge: for a width of 18000, column 1
        // ends at 8582 + 10000 = 18582 and gets them, while column 0 ends at 10000.
        if (tileColumn * (s.sheetWidth - s.overlapAcross) + s.sheetWidth > s.scaledWidth)
            p.cropFlags |= kCropVertical;
        if (tileRow * (s.sheetHeight - s.overlapDown) + s.sheetHeight > s.scaledHeight)
            p.cropFlags |= kCropHorizontal;
        return p;
    } else if (crop) {
        // Facing pages: odd numbers at the sheet's left, even at its right.
        p.x = number % 2 == 0 ? s.sheetWidth - s.scaledWidth : 0;
        p.y = (s.sheetHeight - s.scaledHeight) / 2;
    } else {
        return p;
    }
    if (crop) {
        // Only edges strictly inside the sheet count; a page exactly as wide as the sheet gets no
        // vertical marks.
        if ((0 < p.x && p.x < s.sheetWidth) ||
            (0 < p.x + s.scaledWidth && p.x + s.scaledWidth < s.sheetWidth))
            p.cropFlags |= kCropVertical;
        if ((0 < p.y && p.y < s.sheetHeight) ||
            (0 < p.y + s.scaledHeight && p.y + s.scaledHeight < s.sheetHeight))
            p.cropFlags |= kCropHorizontal;
    }
    return p;
}

int Print_ShouldRotate(const PrintJobState& s, std::uint32_t options, std::int32_t printerPaperKind,
                       std::int32_t pagePaperKind) {
    PrintJobState a = s, b = s;
    std::swap(b.sheetWidth, b.sheetHeight);
    // Both trials start from the full overlap, since an earlier layout of s may have dropped it to
    // 0.
    a.overlapAcross = a.overlapDown = b.overlapAcross = b.overlapDown = kTileOverlap;
    const std::int32_t n =
        Print_ComputeSheetLayout(a, options & (kOptMergePages | kOptSplitPage), false, nullptr);
    const std::int32_t n2 =
        Print_ComputeSheetLayout(b, options & (kOptMergePages | kOptSplitPage), false, nullptr);
    if (options & kOptMergePages) {
        // A sheet without cells holds one page, as a sheet of one cell does.
        const std::int32_t cells = a.cellMode ? n : 1, cells2 = b.cellMode ? n2 : 1;
        // A tie keeps the sheet as it lies; when both ways hold one page, the tests below decide.
        if (std::int64_t{cells} * cells2 > 1) return cells < cells2 ? 1 : 0;
    }
    if (options & kOptSplitPage) {
        if (std::int64_t{n} * n2 > 1) return n2 < n ? 1 : 0;
    }
    if (printerPaperKind == pagePaperKind || (printerPaperKind >= 1 && printerPaperKind <= 3 &&
                                              pagePaperKind >= 1 && pagePaperKind <= 3))
        return 0;
    if (s.sheetWidth < s.scaledWidth && s.sheetHeight < s.scaledHeight) return 1;
    return s.scaleAcross == 70 && s.scaleDown == 70 ? 1 : 0;
}

std::int32_t Print_CellsPerSheet(std::int32_t pageWidth, std::int32_t pageHeight,
                                 std::int32_t sheetWidth, std::int32_t sheetHeight,
                                 std::int32_t scaleAcross, std::int32_t scaleDown, bool turn) {
    const auto cells = [&](std::int32_t across, std::int32_t down) {
        PrintJobState s;
        // The product is taken in 64 bits so that it cannot overflow, and the division drops the
        // fraction: 14882 at 70 percent gives 10417.
        s.scaledWidth = static_cast<std::int32_t>(std::int64_t{pageWidth} * scaleAcross / 100);
        s.scaledHeight = static_cast<std::int32_t>(std::int64_t{pageHeight} * scaleDown / 100);
        s.sheetWidth = across;
        s.sheetHeight = down;
        const std::int32_t n = Print_ComputeSheetLayout(s, kOptMergePages, false, nullptr);
        return s.cellMode ? n : 1;
    };
    const std::int32_t upright = cells(sheetWidth, sheetHeight);
    return turn ? std::max(upright, cells(sheetHeight, sheetWidth)) : upright;
}

std::int32_t Print_ScaleForCells(std::int32_t pageWidth, std::int32_t pageHeight,
                                 std::int32_t sheetWidth, std::int32_t sheetHeight,
                                 std::int32_t pages, bool turn) {
    if (pages <= 1) return 100;
    // Going down from 100, the first scale that fits is the largest. For 4 pages on a sheet of the
    // page's own size, 14882 by 19772, that is 50: cells of 7441 by 9886 lie 2 by 2.
    for (std::int32_t scale = 100; scale > 1; --scale)
        if (Print_CellsPerSheet(pageWidth, pageHeight, sheetWidth, sheetHeight, scale, scale,
                                turn) >= pages)
            return scale;
    return 1;
}

void Print_ReduceRatio(std::int32_t a, std::int32_t b, std::int32_t* outA, std::int32_t* outB) {
    // Leaving early for 0 also keeps the divisor below from being 0.
    if (a == 0) {
        *outA = 0;
        *outB = b;
        return;
    }
    const std::int32_t d = std::gcd(std::abs(a), std::abs(b));
    a /= d;
    b /= d;
    // Adding 5 rounds each term to the nearest ten, so the ratio becomes approximate: 12345 to
    // 23456 turns into 1235 to 2346, then 124 to 235.
    while (a > 1000 && b > 1000) {
        a = (a + 5) / 10;
        b = (b + 5) / 10;
    }
    *outA = a;
    *outB = b;
}
