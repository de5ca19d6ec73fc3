/*
 * Settles a table's row heights from its cell texts, derives the table's size from its cells, and
 * fits column widths to a given width. Callers reflow the texts and set layoutDirty;
 * Tbl_FlushLayout then clears the mark and runs Tbl_Layout on the current table, which fits the
 * rows and ends by updating the extent. Most helpers act on the current table, so functions that
 * receive a box and go on to use them first set up a TblCurrentGuard. Tbl_FitWidths measures and
 * applies column widths on a cell grid, then goes through the same reflow and flush.
 */
#include "objects/tables/table_layout.h"

#include <algorithm>

#include "layout/text/char_advance.h"
#include "layout/text/line_break.h"
#include "model/controls.h"
#include "objects/tables/cell_geometry.h"
#include "objects/tables/cell_grid.h"
#include "objects/tables/table_cells.h"

namespace {

// Grows or shrinks the cell's row to what its text and its kept height
// ask; false when a shrink was refused.
bool fitRow(TableCell* cell, bool onlyFirstTrial) {
    bool ok = true;
    // The kept height is a floor under the text's need. With a need of 300, a kept height of 500
    // and a present height of 800, the target is 500 and a shrink of 300 is asked for.
    const std::int32_t target = std::max(cell->neededHeight, cell->keptHeight);
    if (target > cell->height) {
        Tbl_ResizeColumnOrRow(1, cell, target - cell->height, false);
    } else if (target < cell->height) {
        (void)onlyFirstTrial;
        ok = Cell_CanShrink(1, cell, cell->height - target, false) != 0;
    }
    // Cleared even when the shrink was refused, so a later retry cannot use this mark to find the
    // cell.
    cell->recheckHeight = 0;
    return ok;
}

// The width the widest first line of a cell's paragraphs takes.
std::int32_t firstLineWidth(const TableCell& cell) {
    std::int32_t widest = 0;
    Paragraph* p = cell.text;
    if (!p) return 0;
    do {
        // A paragraph that wraps counts with the full width between its first line's limits, both
        // ends included: limits 0 and 99 give 100. A single line is measured by adding up its
        // character advances instead.
        if (p->lineCount > 1) {
            const LineRec* line = Para_GetLine(p, 0);
            widest = std::max(widest, line->rightLimit - line->leftLimit + 1);
        } else if (p->lineCount == 1) {
            std::int32_t w = 0;
            const std::int32_t end = Layout_LineEnd(p, 0);
            for (std::int32_t i = 0; i < end; i = Layout_NextCharIndex(p, i))
                w += Layout_CharAdvanceInLine(p, 0, i, nullptr);
            widest = std::max(widest, w);
        }
        // The paragraphs form a ring, so the walk ends on coming back to the cell's first one, not
        // on null.
        p = p->next;
    } while (p != cell.text);
    return widest;
}

void rescanCellTexts(FloatObj* box) {
    for (TableCell& c : box->box.cells)
        if (c.inUse && c.text) Ctrl_RescanFrom(c.text, 0, 0, 0);
}

void applyNeeds(TableGrid& grid) {
    // Goes from right to left, so that a strip placed at one column's right edge lies beyond the
    // columns still to be handled. The delta may be negative: a need of 700 against a width of
    // 1000 gives -300.
    for (std::int32_t j = grid.colCount - 1; j >= 0; --j) {
        GridSquare& col = grid.columns[static_cast<std::size_t>(j)];
        if (!col.cell || (col.spanFlags & kSpanOwnerWide)) continue;
        const std::int32_t delta = col.measuredWidth - col.cell->width;
        if (delta == 0) continue;
        Tbl_InsertStrip(grid.box, 0, Cell_End(*col.cell, 0), delta, kPassApply, false);
    }
}

}  // namespace

int Tbl_Layout(FloatObj* box) {
    if (!box) return 0;
    TblCurrentGuard guard(box);
    // The pass number is global state for the duration of the layout: 1, then 2 if a retry is
    // needed, and back to 0 before the extent is updated.
    g_tblLayoutPass = 1;
    bool shrinkFailed = false;
    const std::int32_t count = Tbl_CellCount();
    for (std::int32_t i = 0; i < count; ++i) {
        TableCell& c = Tbl_Cells()[static_cast<std::size_t>(i)];
        if (c.inUse && c.recheckHeight && !fitRow(&c, false)) shrinkFailed = true;
    }
    // One refused shrink sends every cell in use through fitRow again, marked or not, since the
    // first round has cleared the marks. The results of this round are not looked at, so there is
    // no third.
    if (shrinkFailed) {
        g_tblLayoutPass = 2;
        for (std::int32_t i = 0; i < count; ++i) {
            TableCell& c = Tbl_Cells()[static_cast<std::size_t>(i)];
            if (c.inUse) fitRow(&c, true);
        }
    }
    g_tblLayoutPass = 0;
    Tbl_UpdateExtent(box);
    return 1;
}

void Tbl_FlushLayout() {
    TableContext& ctx = Tbl_Ctx();
    if (!ctx.layoutDirty || !ctx.box) return;
    // Cleared before the layout runs, so a mark set during it survives for the next flush.
    ctx.layoutDirty = false;
    Tbl_Layout(ctx.box);
}

int Tbl_UpdateExtent(FloatObj* box) {
    std::int32_t width = 0, height = 0;
    for (const TableCell& c : box->box.cells) {
        if (!c.inUse) continue;
        width = std::max(width, c.x + c.width);
        height = std::max(height, c.y + c.height);
    }
    // An unchanged size returns early, so the outer size is not recomputed and the box is not
    // flagged as moved. A table with no cell in use gets size 0 by 0.
    if (width == box->geom.innerWidth && height == box->geom.innerHeight) return 0;
    box->geom.innerWidth = width;
    box->geom.innerHeight = height;
    Ctrl_ObjUpdateOuterSize(box);
    box->moved |= 1;
    box->placedChanged = 1;
    return 1;
}

void Tbl_LayoutCurrent() {
    // Updates the extent alone; no row is fitted and layoutDirty is left as it is.
    if (FloatObj* box = Tbl_Box()) Tbl_UpdateExtent(box);
}

void Tbl_RelayoutBox(FloatObj* box) {
    if (!box) return;
    TblCurrentGuard guard(box);
    for (TableCell* c : Tbl_LiveCells()) Cell_ReflowText(c);
    // Set by hand because Tbl_FlushLayout returns at once without it.
    Tbl_Ctx().layoutDirty = true;
    Tbl_FlushLayout();
}

void Tbl_RelayoutControl(FloatObj* box) {
    if (!box) return;
    Tbl_RelayoutBox(box);
    Tbl_RequestRedraw();
}

void Tbl_RelayoutAllCells(FloatObj* box) {
    if (!box) return;
    TblCurrentGuard guard(box);
    for (TableCell* c : Tbl_LiveCells()) {
        if (!c->text) continue;
        // Tbl_Layout's first round passes over cells without this mark, so it is set on each cell
        // that has a text, whether or not that text changed.
        c->recheckHeight = 1;
        c->flags |= kCellReflow;
        Cell_ReflowText(c);
    }
    Tbl_Ctx().layoutDirty = true;
    Tbl_FlushLayout();
}

FloatObj* Tbl_FitWidths(const FitWidthParams& params) {
    FloatObj* box = params.box ? params.box : Tbl_Box();
    if (!box || box->box.kind != kBoxTable) return nullptr;
    TblCurrentGuard guard(box);
    const std::int32_t target = params.width;
    TableGrid grid;
    grid.box = box;
    if (!Tbl_GridBuild(&grid)) return nullptr;
    rescanCellTexts(box);
    // Each text is first laid out at the full width, so that its first
    // line says how wide it wants to be.
    for (GridSquare& col : grid.columns) col.measuredWidth = target;
    applyNeeds(grid);
    // The grid is built again because applyNeeds has just changed the cell widths it describes.
    Tbl_GridBuild(&grid);
    for (GridSquare& col : grid.columns) col.measuredWidth = 0;
    for (std::int32_t i = 0; i < grid.rowCount; ++i) {
        for (std::int32_t j = 0; j < grid.colCount; ++j) {
            GridSquare& s = grid.at(j, i);
            // Only cells one column wide set a column's need directly; a spanning cell's width
            // cannot be credited to a single column here.
            if (!s.cell || s.colSpan != 1) continue;
            s.measuredWidth = firstLineWidth(*s.cell);
            GridSquare& col = grid.columns[static_cast<std::size_t>(j)];
            col.measuredWidth = std::max(col.measuredWidth, s.measuredWidth);
        }
    }
    for (std::int32_t round = 0; round < grid.colCount && Grid_AnyZeroNeed(grid.columns); ++round) {
        for (std::int32_t i = 0; i < grid.rowCount; ++i) {
            for (std::int32_t j = 0; j < grid.colCount; ++j) {
                GridSquare& s = grid.at(j, i);
                if (!s.cell || s.colSpan <= 1) continue;
                const std::int32_t last = std::min(j + s.colSpan, grid.colCount) - 1;
                std::int64_t sum = 0;
                bool allKnown = true;
                for (std::int32_t k = j; k <= last; ++k) {
                    const std::int32_t need =
                        grid.columns[static_cast<std::size_t>(k)].measuredWidth;
                    allKnown = allKnown && need != 0;
                    sum += need;
                }
                const std::int32_t want = firstLineWidth(*s.cell);
                if (allKnown && sum < want)
                    grid.columns[static_cast<std::size_t>(last)].measuredWidth +=
                        static_cast<std::int32_t>(want - sum);
            }
        }
    }
    // The needs so far are bare text widths, so each column now gets the left and right cell
    // margins on top.
    const std::int32_t margins = box->geom.cellLeft + box->geom.cellRight;
    for (GridSquare& col : grid.columns) col.measuredWidth += margins;
    const std::int64_t limit =
        std::int64_t{target} - box->geom.outerLeft - box->geom.outerRight - kMinCellWidthExtra;
    while (Grid_SumNeeds(grid.columns) > limit) {
        std::int32_t max = 0, second = 0, count = 0;
        for (const GridSquare& col : grid.columns) {
            if (!col.cell || (col.spanFlags & kSpanOwnerWide)) continue;
            max = std::max(max, col.measuredWidth);
        }
        // Also protects the division below: with a positive maximum, at least one column matches
        // it and count is not 0.
        if (max <= 0) break;
        for (const GridSquare& col : grid.columns) {
            if (!col.cell || (col.spanFlags & kSpanOwnerWide)) continue;
            if (col.measuredWidth == max)
                ++count;
            else if (col.measuredWidth < max)
                second = std::max(second, col.measuredWidth);
        }
        const std::int64_t excess = Grid_SumNeeds(grid.columns) - limit;
        // Lowers the widest columns together, at most to the next width. Needs of 900, 600 and 300
        // with a limit of 1200 first become 600, 600, 300. The excess is then 300 over two
        // columns, so the step is 151 and the result 449, 449, 300. The added 1 makes up for the
        // rounded division, so the sum ends within the limit.
        std::int64_t step = excess / count + 1;
        if (std::int64_t{max - second} * count <= excess) step = max - second;
        for (GridSquare& col : grid.columns)
            if (col.cell && !(col.spanFlags & kSpanOwnerWide) && col.measuredWidth == max)
                col.measuredWidth = static_cast<std::int32_t>(max - step);
    }
    // A column's cells never go narrower than a cell may be, an empty
    // column's neither.
    for (GridSquare& col : grid.columns)
        if (col.cell) col.measuredWidth = std::max(col.measuredWidth, margins + kMinCellWidthExtra);
    // The minimum width was applied after the narrowing, so a table with many columns can still
    // end up wider than the limit.
    applyNeeds(grid);
    rescanCellTexts(box);
    for (TableCell* c : Tbl_LiveCells()) Cell_ReflowText(c);
    Tbl_Ctx().layoutDirty = true;
    Tbl_FlushLayout();
    Tbl_Compact();
    // The flush has already updated the extent, but Tbl_Compact ran after it, so the size is taken
    // from the cells once more.
    Tbl_UpdateExtent(box);
    return box;
}
