// Column geometry of the body text: the columns of a page from the
// paragraph shape its record names, the text width and body height of the
// page set-up, finding the page and column of a position, and the
// horizontal room that the page's floating objects leave a line. Inner
// texts are one column of their own width with objects ignored.
#pragma once

#include <cstdint>

#include "model/page_rec.h"
#include "model/paragraph.h"

struct FloatObj;

struct ColumnValues {
    std::int32_t count = 1;
    std::int32_t kind = 0;
    std::int32_t gap = 0;
    std::int32_t width = 0;
    std::int32_t pitch = 0;
};

// Which page records a lookup reads.
enum class PageSource { kCurrent, kEnclosing };

// The page set-up's text width, the right edge of the text on the paper,
// and the body height of a page.
std::int32_t Layout_ColumnTextWidth();
std::int32_t Layout_PageTextRight();
std::int32_t Layout_PageBodyHeight();
// Column values for a text width from a paragraph shape's column settings.
ColumnValues Layout_ColumnsOfShape(std::int32_t shapeIndex, std::int32_t textWidth);

// The values into the page geometry.
void Layout_StoreColumns(const ColumnValues& columns);
// One column of `width` (inner texts); sets the layout-frozen flag, which
// Layout_Unfreeze clears. The model's Layout_SetSingleColumn dispatches here.
void LayoutText_SetSingleColumn(std::int32_t width);
void Layout_Unfreeze();
// Unless layout is frozen, loads the column values of page n (bit 31 of n
// ignored) into the page geometry.
void Layout_LoadPageColumns(std::int32_t page);
// The same values into `cols`, without touching the page geometry.
void Layout_PageColumns(PageSource source, std::int32_t page, ColumnValues* cols);

// Page record n of the page array in use; null when it does not exist.
PageRec* Page_GetRecord(std::int32_t n);
// Page record n of the enclosing text while a cell or drawing text is
// edited, else of the current text.
PageRec* Page_GetOuterRecord(std::int32_t n);
// Makes page records up to n exist (new ones zeroed); 0 when the array
// cannot grow.
int Page_EnsureCount(std::int32_t n);
int Page_Exists(std::int32_t n);

// Fills the page and column of a position: by halving over the laid-out
// pages, then loads that page's columns. LocateInText reads the records of
// the enclosing text for a cell or drawing text; LocatePos first paginates
// up to the position when it lies at or after the dirty position and clamps
// its line to the paragraph's last.
void Layout_LocatePosFast(PagePos* pos);
void Layout_LocateInText(PagePos* pos);
void Layout_LocatePos(PagePos* pos);

// The room floating objects leave line `line` of column `column` of page
// `page` whose top is *y: fills its leftLimit and rightLimit (from the
// column's left edge) and may move *y down below an object. 1 when an
// object narrowed or moved the line. A side beside an object must hold the
// line's first unit (`firstUnit` wide: a table or a picture standing as a
// character cannot be broken), else the line goes below the object.
int Layout_LineLimits(std::int32_t page, std::int32_t column, std::int32_t* y, LineRec* line,
                      std::int32_t firstUnit = 0);

// Horizontal extent of a placed object (widened to whole columns when text
// may not stand beside it), and overlap tests.
void Layout_ObjHorzExtent(const FloatObj* obj, std::int32_t* left, std::int32_t* right);
bool Layout_RangesOverlap(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
bool Layout_ObjectsOverlap(const FloatObj* a, const FloatObj* b);
