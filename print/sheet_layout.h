// How logical pages lie on physical sheets: one page a sheet (placed for
// crop marks), several pages a sheet in a grid of cells (N-up, label
// sheets, merge records), or one page split into overlapping tiles over
// several sheets; and which pages a job prints, in what order, how often.
// Lengths in 1/1800 inch. Pure computations on the job state, so that
// later page views (preview, labels, merge) can lay sheets out the same.
#pragma once

#include <cstdint>
#include <functional>

inline constexpr std::int32_t kTileOverlap = 1418;  // about 20 mm
inline constexpr std::int32_t kCellTolerance = 25;
inline constexpr std::int32_t kCropMarkHalf = 709;  // about 10 mm

// Crop flag bits.
enum CropFlags : std::int32_t {
    kCropRequested = 0x1,
    kCropVertical = 0x2,    // the page's vertical edges get marks
    kCropHorizontal = 0x4,  // its horizontal edges get marks
};

// A label sheet's grid, as the label document gives it.
struct LabelLayout {
    std::int32_t columns = 0, rows = 0;
    std::int32_t originAcross = 0, originDown = 0;
    std::int32_t gapAcross = 0, gapDown = 0;
    std::int32_t count = 0;      // labels to print
    std::int32_t firstCell = 0;  // the first sheet starts at this cell
};

// The page filter: a page index to its printed number, or -1 to skip it.
using PageFilter = std::function<std::int32_t(std::int32_t page)>;

struct PrintJobState {
    std::int32_t pageWidth = 0, pageHeight = 0;      // after orientation
    std::int32_t scaledWidth = 0, scaledHeight = 0;  // times the scales
    std::int32_t lastPage = 0;
    std::int32_t nextPage = 0;
    std::int32_t mergeCount = 0, mergeIndex = 0;
    std::int32_t sheetWidth = 0, sheetHeight = 0;
    std::int32_t cropFlags = 0;
    std::int32_t sheetsSincePause = 0, pauseEvery = 0;
    std::int32_t cellMode = 0;
    std::int32_t cellColumns = 1, cellRows = 1;
    std::int32_t cellOriginAcross = 0, cellOriginDown = 0;
    std::int32_t tilesAcross = 1, tilesDown = 1, tilesPerPage = 1;
    std::int32_t currentTile = 0;
    std::int32_t overlapAcross = kTileOverlap, overlapDown = kTileOverlap;
    std::int32_t bandIndex = 0;
    std::int32_t progressDivisor = 1;
    std::int32_t copiesDone = 0, copiesPerPage = 1;
    std::int32_t cellGapAcross = 0, cellGapDown = 0;
    std::int32_t labelMode = 0, labelsLeft = 0, labelStartCell = 0;
    std::int32_t progressPage = 0, progressValue = 0;
    std::int32_t scaleAcross = 100, scaleDown = 100;
    std::uint32_t options = 0;
    PageFilter filter;
};

// Lays the sheet out for the options (cells for merge pages, tiles for a
// split page; `label` when the document is a label document). Answers the
// pages a sheet holds, or the tiles a page takes. The sizes, scales and
// overlaps must be set; a sheet smaller than the overlap lays out as one
// tile.
std::int32_t Print_ComputeSheetLayout(PrintJobState& s, std::uint32_t options, bool landscape,
                                      const LabelLayout* label);

// Sheets n pages take.
std::int32_t Print_SheetsFor(const PrintJobState& s, std::int32_t pages);

// The next page to print, or -1: through the filter, in reverse when the
// options say so, each page copies-per-page times in a row; a label job
// repeats the pages until its labels are done.
std::int32_t Print_TakeNextPage(PrintJobState& s);

// Where a page lands on the sheet, and which of its edges get crop marks.
struct PagePlacement {
    std::int32_t x = 0, y = 0;  // on the sheet, scaled units
    std::int32_t cropFlags = 0;
};
// `number` is the page's printed number; `fixedOutput` is true for image
// and fax outputs, which place nothing and draw no marks.
PagePlacement Print_PlacePage(const PrintJobState& s, std::int32_t number, std::int32_t tileColumn,
                              std::int32_t tileRow, std::int32_t cellColumn, std::int32_t cellRow,
                              bool fixedOutput);

// 1 when the other sheet orientation fits the pages better (N-up: more
// pages a sheet; split: fewer tiles; else a sheet smaller than the page
// both ways, or both scales at 70 percent, unless the paper kinds match).
int Print_ShouldRotate(const PrintJobState& s, std::uint32_t options, std::int32_t printerPaperKind,
                       std::int32_t pagePaperKind);

// Pages a sheet holds in cells at the scales (at least 1); with `turn`
// the sheet lies the way that holds more, as automatic orientation lays it.
std::int32_t Print_CellsPerSheet(std::int32_t pageWidth, std::int32_t pageHeight,
                                 std::int32_t sheetWidth, std::int32_t sheetHeight,
                                 std::int32_t scaleAcross, std::int32_t scaleDown, bool turn);
// The largest scale in whole percent (at most 100) at which a sheet holds
// at least `pages` pages; 100 for one page, 1 when no scale does.
std::int32_t Print_ScaleForCells(std::int32_t pageWidth, std::int32_t pageHeight,
                                 std::int32_t sheetWidth, std::int32_t sheetHeight,
                                 std::int32_t pages, bool turn);

// A ratio reduced by the greatest common divisor, then by tens while both
// terms exceed 1000.
void Print_ReduceRatio(std::int32_t a, std::int32_t b, std::int32_t* outA, std::int32_t* outB);
