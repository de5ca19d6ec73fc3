#include "objects/tables/table_pen.h"

#include <algorithm>
#include <vector>

#include "model/document.h"
#include "model/text_edit.h"
#include "model/view_link.h"
#include "objects/tables/cell_geometry.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_editing.h"
#include "platform/errors.h"

namespace {

void modesChanged() {
    // The cursor over the window tells the mode at once.
    if (g_screen) g_screen->mouseCursorDirty = true;
}

bool overlaps(std::int32_t a0, std::int32_t a1, std::int32_t b0, std::int32_t b1) {
    return std::min(a1, b1) > std::max(a0, b0);
}

// Indexes of the live cells the line at `line` (across `axis`) passes
// through between a and b along it.
std::vector<std::int32_t> crossedCells(int axis, std::int32_t line, std::int32_t a,
                                       std::int32_t b) {
    const int along = 1 - axis;
    std::vector<std::int32_t> out;
    for (TableCell* c : Tbl_LiveCells()) {
        if (Cell_Pos(*c, axis) < line && line < Cell_End(*c, axis) &&
            overlaps(Cell_Pos(*c, along), Cell_End(*c, along), a, b))
            out.push_back(Tbl_IndexOf(c));
    }
    return out;
}

TableCell* cellAt(std::int32_t index) {
    std::vector<TableCell>& cells = Tbl_Cells();
    if (index < 0 || index >= static_cast<std::int32_t>(cells.size())) return nullptr;
    TableCell* c = &cells[static_cast<std::size_t>(index)];
    return Cell_IsLive(*c) ? c : nullptr;
}

// Splits one cell at the pen's line. A row's first part keeps the lines of
// text that start above the line (the line moves down below them), and a
// part behind the line too low for its text or one line makes the row
// taller first, so that a line across a row of one line still splits it. A
// column too narrow on either side of the line stays whole. 1 when split.
int splitAtLine(std::int32_t index, int axis, std::int32_t line) {
    TableCell* cell = cellAt(index);
    if (!cell) return 0;
    const std::int32_t start = Cell_Pos(*cell, axis);
    if (line <= start || line >= Cell_End(*cell, axis)) return 0;
    const std::int32_t offset = Cell_MinFrontPart(cell, axis, line - start);
    const std::int32_t shortfall = Cell_BackPartEnd(cell, axis, offset) - offset;
    if (axis == 0) {
        if (offset != line - start || shortfall > 0) return 0;
    } else if (shortfall > 0) {
        if (Tbl_ResizeColumnOrRow(1, cell, shortfall, false)) return 0;
        cell = cellAt(index);
        if (!cell) return 0;
    }
    return Cell_Split(cell, axis, start + offset) != nullptr;
}

// Joins the cells whose far edge lies on the erased line with the cells
// just behind it; 1 when any pair was joined.
int joinAcrossLine(int axis, std::int32_t line, std::int32_t a, std::int32_t b) {
    const int along = 1 - axis;
    int joined = 0;
    // Joining frees the partner and may make a longer cell that borders
    // the line again: go on until no pair is left.
    for (bool again = true; again;) {
        again = false;
        for (TableCell* c : Tbl_LiveCells()) {
            if (!Cell_IsLive(*c) || Cell_End(*c, axis) != line ||
                !overlaps(Cell_Pos(*c, along), Cell_End(*c, along), a, b))
                continue;
            if (Cell_JoinAcrossLine(c, axis)) {
                joined = 1;
                again = true;
                break;
            }
        }
    }
    return joined;
}

int setDiagonal(std::int32_t index, int kind, bool erase) {
    TableCell* cell = cellAt(index);
    if (!cell) return 0;
    const std::uint32_t bit = kind == 1 ? kCellDiagonalDown : kCellDiagonalUp;
    const bool had = (cell->cellFlags & bit) != 0;
    if (had == !erase) return 0;
    if (erase)
        cell->cellFlags &= ~bit;
    else
        cell->cellFlags |= bit;
    cell->flags |= kCellChanged;
    return 1;
}

}  // namespace

int Tbl_DrawTool() {
    if (Tbl_GetDrawPenMode()) return 1;
    return Tbl_GetEraserMode() ? 2 : 0;
}

void Tbl_FlipDrawPen() {
    Tbl_SetDrawPenMode(!Tbl_GetDrawPenMode());
    Tbl_SetEraserMode(0);
    modesChanged();
}

void Tbl_FlipEraser() {
    Tbl_SetEraserMode(!Tbl_GetEraserMode());
    Tbl_SetDrawPenMode(0);
    modesChanged();
}

void Cmd_CancelTableDrawModes() {
    if (!Tbl_GetDrawPenMode() && !Tbl_GetEraserMode()) return;
    Tbl_SetDrawPenMode(0);
    Tbl_SetEraserMode(0);
    modesChanged();
}

int Tbl_ApplyPenStroke(const TablePenStroke& stroke, bool erase) {
    FloatObj* box = Tbl_Box();
    if (!box || !Tbl_CurCell()) return 0;
    if (box->box.lock) {
        L20_SetError(kErrTableLocked);
        return 0;
    }
    int changed = 0;
    Tbl_RememberCurrentCell();
    switch (stroke.kind) {
        case 1:
        case 2:
            changed = setDiagonal(stroke.cell, stroke.kind, erase);
            if (changed) Tbl_SetCurrentIndex(stroke.cell);
            break;
        case 3:
        case 4: {
            const bool horizontal = stroke.kind == 3;
            const int axis = horizontal ? 1 : 0;  // the axis across the line
            const std::int32_t line = horizontal ? stroke.y1 : stroke.x1;
            const std::int32_t a =
                horizontal ? std::min(stroke.x1, stroke.x2) : std::min(stroke.y1, stroke.y2);
            const std::int32_t b =
                horizontal ? std::max(stroke.x1, stroke.x2) : std::max(stroke.y1, stroke.y2);
            if (b <= a) break;
            if (erase) {
                changed = joinAcrossLine(axis, line, a, b);
            } else {
                for (std::int32_t index : crossedCells(axis, line, a, b))
                    changed |= splitAtLine(index, axis, line);
            }
            // Where the line runs along cell edges it draws or clears their
            // borders.
            if (Tbl_SetBordersAlongLine(horizontal, horizontal ? a : line, horizontal ? line : a,
                                        horizontal ? b : line, horizontal ? line : b, erase) > 0)
                changed = 1;
            break;
        }
        default:
            break;
    }
    if (!changed) return 0;
    if (TableCell* cur = Tbl_CurCell()) {
        g_tblRememberedX = cur->x;
        g_tblRememberedY = cur->y;
    }
    if (g_curDoc) Edit_SetModified();
    Tbl_RefreshAfterEdit(kRefreshNearest | kRefreshEnterCell);
    return 1;
}
