/*
 * Works out column widths from the page setup and a paragraph shape, finds the page and column of
 * a line, and fits lines beside floating objects. The current column values live in the shared
 * page geometry: loading a page's columns overwrites them, unless the layout is frozen. Lookups
 * halve over the page records, so these must follow document order and be up to date;
 * Layout_LocatePos paginates first where needed, the faster lookups do not. Line limits read the
 * columns last stored, so the right page must be loaded before.
 */
#include "layout/text/column_geometry.h"

#include <algorithm>
#include <cstring>

#include "layout/text/line_break.h"
#include "layout/text/pagination.h"
#include "model/attr_pool.h"
#include "model/document.h"
#include "model/objects/float_obj.h"
#include "model/page_setup.h"
#include "model/subtext.h"

namespace {

constexpr std::int32_t kLeastColumnWidth = 360;

bool layoutFrozen() {
    return g_edit && g_edit->layoutFrozen;
}

// The shape whose column settings a page without a record uses: the
// body's first paragraph.
std::int32_t defaultColumnShape() {
    return g_docInfo && g_docInfo->body ? g_docInfo->body->paraShape : 0;
}

// Answers null for a missing array or a number outside it, which lets callers pass unchecked page
// numbers.
PageRec* recordIn(PagedArray* pages, std::int32_t n) {
    if (!pages || n < 0 || n >= PArr_Count(pages)) return nullptr;
    return PArr_At<PageRec>(pages, n);
}

// -1, 0 or 1 as the line (para, line) lies before, at or after (b, bl).
int compareLines(const Paragraph* a, std::int32_t al, const Paragraph* b, std::int32_t bl) {
    // Paragraph numbers decide first, so they must be current after paragraphs are inserted; line
    // numbers count only within the same paragraph.
    if (a->number != b->number) return a->number < b->number ? -1 : 1;
    if (al != bl) return al < bl ? -1 : 1;
    return 0;
}

// A column without a first paragraph holds no text and never matches.
bool columnStartsAtOrBefore(const PageColumn& c, const PagePos& pos) {
    return c.firstPara && compareLines(c.firstPara, c.firstLine, pos.para, pos.line) <= 0;
}

// The last laid-out page whose first line is at or before the position.
std::int32_t findPage(PagedArray* pages, std::int32_t last, const PagePos& pos) {
    // Page 0 is the answer even for a position before its first line, and a page that has no
    // record or no text sends the search to lower pages.
    std::int32_t lo = 0;
    std::int32_t hi = last;
    while (lo < hi) {
        const std::int32_t mid = (lo + hi + 1) / 2;
        const PageRec* rec = recordIn(pages, mid);
        if (rec && columnStartsAtOrBefore(rec->columns[0], pos))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

void locateIn(PagedArray* pages, PagePos* pos) {
    pos->page = 0;
    pos->column = 0;
    if (!pos->para || !g_pageState) return;
    // The last page is capped by the records that exist, so the search stays inside the array even
    // when lastPage is larger.
    const std::int32_t last =
        std::min(std::max(g_pageState->lastPage, 0), std::max(PArr_Count(pages) - 1, 0));
    if (!recordIn(pages, 0)) return;
    pos->page = findPage(pages, last, *pos);
    const PageRec& rec = *recordIn(pages, pos->page);
    for (int c = 1; c < kMaxColumns; ++c)
        if (columnStartsAtOrBefore(rec.columns[c], *pos) && rec.columns[c].usedHeight > 0)
            pos->column = c;
    // A lookup has this side effect: the found page's columns become the current ones, unless the
    // layout is frozen.
    Layout_LoadPageColumns(pos->page);
}

// Objects the line-limit test visits: the text's first object, then the
// chain of objects not anchored as characters.
FloatObj* nextFloating(FloatObj* obj) {
    return obj->link1;
}

}  // namespace

std::int32_t Layout_ColumnTextWidth() {
    if (!g_docInfo || !g_pageGeom) return 0;
    const PageSetup& ps = g_docInfo->pageSetup;
    return g_pageGeom->pageWidth - ps[kPsLeftMargin] - ps[kPsRightMargin] - ps[kPsGutter];
}

std::int32_t Layout_PageTextRight() {
    if (!g_docInfo || !g_pageGeom) return 0;
    return g_pageGeom->pageWidth - g_docInfo->pageSetup[kPsGutter];
}

std::int32_t Layout_PageBodyHeight() {
    if (!g_pageGeom) return 0;
    const PageGeom& g = *g_pageGeom;
    return g.pageHeight - g.topMargin - g.bottomMargin - g.headerHeight - g.footerHeight;
}

void Layout_StoreColumns(const ColumnValues& c) {
    if (!g_pageGeom) return;
    PageGeom& g = *g_pageGeom;
    g.columnCount = c.count;
    g.columnKind = c.kind;
    g.columnGap = c.gap;
    g.columnWidth = c.width;
    g.columnPitch = c.pitch;
}

ColumnValues Layout_ColumnsOfShape(std::int32_t shapeIndex, std::int32_t textWidth) {
    const ParaShape& shape = *ParaShape_Get(shapeIndex);
    ColumnValues c;
    c.count = std::clamp(shape.columns, 1, kMaxColumns);
    c.kind = shape.columnSeparator;
    c.gap = c.count > 1 ? std::max(shape.columnGap, 0) : 0;
    // A gap that leaves the columns less than their least width shrinks.
    if (c.count > 1 && textWidth - (c.count - 1) * c.gap < c.count * kLeastColumnWidth)
        c.gap = std::max((textWidth - c.count * kLeastColumnWidth) / (c.count - 1), 0);
    // With a text width of 3000, three columns and a gap of 1200, only 600 would be left for text,
    // so the gap shrinks to (3000 - 1080) / 2 = 960 and each column gets 360. The floor of 1 keeps
    // width and pitch positive even when the margins use up the page.
    c.width = std::max((textWidth - (c.count - 1) * c.gap) / c.count, 1);
    c.pitch = c.width + c.gap;
    return c;
}

// Freezing after the store keeps Layout_LoadPageColumns from replacing the single column, and also
// turns off narrowing beside objects. It lasts until Layout_Unfreeze is called.
void LayoutText_SetSingleColumn(std::int32_t width) {
    if (!g_pageGeom) return;
    Layout_StoreColumns({1, 0, 0, width, width});
    if (g_edit) g_edit->layoutFrozen = 1;
}

void Layout_Unfreeze() {
    if (g_edit) g_edit->layoutFrozen = 0;
}

void Layout_PageColumns(PageSource source, std::int32_t page, ColumnValues* cols) {
    // The top bit is dropped, so -1 becomes 0x7FFFFFFF, a page without a record, and gets the
    // default columns.
    page &= 0x7FFFFFFF;
    const PageRec* rec =
        source == PageSource::kEnclosing ? Page_GetOuterRecord(page) : Page_GetRecord(page);
    const std::int32_t shape =
        rec && rec->columnShape > 0 ? rec->columnShape : defaultColumnShape();
    *cols = Layout_ColumnsOfShape(shape, Layout_ColumnTextWidth());
}

void Layout_LoadPageColumns(std::int32_t page) {
    if (!g_pageGeom || layoutFrozen()) return;
    ColumnValues c;
    Layout_PageColumns(PageSource::kCurrent, page, &c);
    Layout_StoreColumns(c);
}

PageRec* Page_GetRecord(std::int32_t n) {
    return g_pageState ? recordIn(g_pageState->pages, n) : nullptr;
}

PageRec* Page_GetOuterRecord(std::int32_t n) {
    return recordIn(Doc_OuterPageArray(), n);
}

int Page_EnsureCount(std::int32_t n) {
    if (!g_pageState || !g_pageState->pages || n < 0) return 0;
    PagedArray* pages = g_pageState->pages;
    const std::int32_t old = PArr_Count(pages);
    if (old > n) return 1;
    if (!PArr_SetCount(pages, n + 1)) return 0;
    // Only the added records are reset; with 3 records and n = 5, pages 3 to 5 start empty and 0
    // to 2 keep their content.
    for (std::int32_t i = old; i <= n; ++i) *PArr_At<PageRec>(pages, i) = PageRec{};
    return 1;
}

// Asking also creates: a missing record is added, and 0 comes back only for a negative number, a
// missing array or failed growth.
int Page_Exists(std::int32_t n) {
    return Page_EnsureCount(n);
}

void Layout_LocatePosFast(PagePos* pos) {
    if (!g_pageState) return;
    locateIn(g_pageState->pages, pos);
}

void Layout_LocateInText(PagePos* pos) {
    if (!g_curDoc) return;
    locateIn(Doc_OuterPageArray(), pos);
}

void Layout_LocatePos(PagePos* pos) {
    if (!g_pageState || !pos->para) return;
    // Pagination has to come before the lookup, since stale records would give the wrong page. The
    // line is clamped afterwards because new breaks can leave the paragraph with fewer lines.
    if (Layout_IsAtOrAfterDirty(pos->para, pos->line))
        Layout_Paginate(pos->para->number, Interruptible::kNo);
    pos->line = std::clamp(pos->line, 0, std::max(pos->para->lineCount - 1, 0));
    Layout_LocatePosFast(pos);
}

bool Layout_RangesOverlap(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    // Both ends are inclusive: 0..9 meets 9..20 but not 10..20.
    return a <= d && c <= b;
}

void Layout_ObjHorzExtent(const FloatObj* obj, std::int32_t* left, std::int32_t* right) {
    *left = obj->x;
    *right = obj->x + obj->geom.outerWidth - 1;
    if (obj->anchor == kAnchorChar || obj->flow == kFlowIgnore) return;
    if (obj->flow != kFlowBlock) return;
    ColumnValues c;
    Layout_PageColumns(PageSource::kCurrent, obj->page, &c);
    if (c.pitch <= 0) return;
    // A blocking object takes the full width of every column it touches. With pitch 1000 and width
    // 900, an object from 1100 to 1500 becomes 1000 to 1899. Clamping assigns parts outside the
    // text to the nearest column.
    const std::int32_t firstCol = std::clamp(*left / c.pitch, 0, c.count - 1);
    const std::int32_t lastCol = std::clamp(*right / c.pitch, 0, c.count - 1);
    *left = firstCol * c.pitch;
    *right = lastCol * c.pitch + c.width - 1;
}

// Pages are not compared, so the answer has meaning only for two objects on the same page.
bool Layout_ObjectsOverlap(const FloatObj* a, const FloatObj* b) {
    std::int32_t al = 0, ar = 0, bl = 0, br = 0;
    Layout_ObjHorzExtent(a, &al, &ar);
    Layout_ObjHorzExtent(b, &bl, &br);
    return Layout_RangesOverlap(al, ar, bl, br) &&
           Layout_RangesOverlap(a->geom.topY, a->geom.bottomY, b->geom.topY, b->geom.bottomY);
}

// Answers 1 when an object narrowed the line or pushed it down, in which case y has moved. The
// early return of 0 leaves the line's limits untouched, while the normal path writes them even if
// nothing is in the way.
int Layout_LineLimits(std::int32_t page, std::int32_t column, std::int32_t* y, LineRec* line,
                      std::int32_t firstUnit) {
    if (!g_edit || g_edit->textKind != kTextBody || layoutFrozen() || !g_pageState) return 0;
    const PageGeom& g = *g_pageGeom;
    const std::int32_t colLeft = column * g.columnPitch;
    const std::int32_t colRight = colLeft + g.columnWidth - 1;
    // A line with no height yet is tested as one unit high, so it still meets objects at its
    // position.
    const std::int32_t height = std::max<std::int32_t>(line->height, 1);
    std::int32_t left = colLeft;
    std::int32_t right = colRight;
    int narrowed = 0;
    FloatObj* obj = g_pageState->objects;
    while (obj) {
        const bool blocks =
            obj->anchor != kAnchorChar && obj->page == page && obj->flow != kFlowIgnore &&
            obj->geom.topY <= obj->geom.bottomY &&
            Layout_RangesOverlap(obj->geom.topY, obj->geom.bottomY, *y, *y + height - 1);
        std::int32_t objLeft = 0;
        std::int32_t objRight = 0;
        if (blocks) Layout_ObjHorzExtent(obj, &objLeft, &objRight);
        // The test uses the limits as narrowed so far, so an object in a part already cut off
        // changes nothing.
        if (!blocks || !Layout_RangesOverlap(objLeft, objRight, left, right)) {
            obj = nextFloating(obj);
            continue;
        }
        narrowed = 1;
        const std::int32_t leftRoom = objLeft - left;
        const std::int32_t rightRoom = right - objRight;
        const std::int32_t need = std::max(kMinLineWidth, firstUnit);
        // The roomier side is preferred, the left on a tie. In a column 0..2999 an object at
        // 1800..2399 leaves 1800 and 600, so with a need of 500 the line ends at 1799. If the left
        // fails, the right is taken when it holds the need.
        if (rightRoom <= leftRoom && leftRoom > kMinLineWidth && leftRoom >= need) {
            right = objLeft - 1;
        } else if (rightRoom >= need) {
            left = objRight + 1;
        } else {
            // No room beside it: the line goes below the object and the
            // scan starts again with the whole column.
            *y = obj->geom.bottomY + 1;
            // Each restart puts y below the object that blocked, and y never goes back, so that
            // object cannot block again and the scan ends.
            left = colLeft;
            right = colRight;
            obj = g_pageState->objects;
            continue;
        }
        obj = nextFloating(obj);
    }
    // Limits are stored relative to the column's left edge, both inclusive, in 16 bits: with the
    // column at 2000, a left limit of 2300 is kept as 300.
    line->leftLimit = static_cast<std::int16_t>(left - colLeft);
    line->rightLimit = static_cast<std::int16_t>(right - colLeft);
    return narrowed;
}
