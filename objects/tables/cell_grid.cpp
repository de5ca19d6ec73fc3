/*
 * Turns a table's cells into a grid. Tbl_GridBuild takes the edge lists of both axes, makes one
 * square for each pair of edges, links the squares a cell covers to its corner square and then
 * picks an owning cell for a column where it can. The grid points into the table's cell list and
 * into its own squares, so it must be built again after either changes. Tbl_GridCreate allocates
 * it and Tbl_GridDestroy releases it.
 */
#include "objects/tables/cell_grid.h"

#include <algorithm>

std::vector<std::int32_t> Tbl_BoundaryList(const FloatObj* box, int axis) {
    std::vector<std::int32_t> list{0};
    for (const TableCell& c : box->box.cells) {
        const std::int32_t edge = axis == 0 ? c.x : c.y;
        if (edge > 0) list.push_back(edge);
    }
    // Sorting has to come first, as unique drops only adjacent duplicates: 0, 200, 100, 200
    // becomes 0, 100, 200.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

TableCell* Tbl_CellAtCorner(FloatObj* box, std::int32_t x, std::int32_t y) {
    for (TableCell& c : box->box.cells)
        if (c.inUse && c.x == x && c.y == y) return &c;
    return nullptr;
}

std::int32_t Tbl_SpanCount(const std::vector<std::int32_t>& list, std::int32_t index,
                           std::int32_t size) {
    // Counts the edges from index on that lie before the cell's end. With edges 0, 100 and 200, a
    // size of 200 from index 0 gives 2; a size of 0 still gives 1.
    const std::int32_t end = list[static_cast<std::size_t>(index)] + size;
    std::int32_t n = 0;
    for (std::size_t k = static_cast<std::size_t>(index); k < list.size() && list[k] < end; ++k)
        ++n;
    return std::max(n, 1);
}

int Tbl_GridBuild(TableGrid* grid) {
    FloatObj* box = grid->box;
    if (!box) return 0;
    const std::vector<std::int32_t> xs = Tbl_BoundaryList(box, 0);
    const std::vector<std::int32_t> ys = Tbl_BoundaryList(box, 1);
    grid->colCount = static_cast<std::int32_t>(xs.size());
    grid->rowCount = static_cast<std::int32_t>(ys.size());
    grid->squares.assign(xs.size() * ys.size(), GridSquare{});
    grid->columns.assign(xs.size(), GridSquare{});
    for (std::int32_t i = 0; i < grid->rowCount; ++i) {
        for (std::int32_t j = 0; j < grid->colCount; ++j) {
            GridSquare& s = grid->at(j, i);
            const auto uj = static_cast<std::size_t>(j), ui = static_cast<std::size_t>(i);
            s.x = xs[uj];
            s.y = ys[ui];
            // The last column has no next edge and ends at the table's outer width.
            s.width = (uj + 1 < xs.size() ? xs[uj + 1] : box->geom.outerWidth) - s.x;
            s.height = (ui + 1 < ys.size() ? ys[ui + 1] : box->geom.outerHeight) - s.y;
            s.cell = Tbl_CellAtCorner(box, s.x, s.y);
            if (!s.cell) continue;
            s.colSpan = Tbl_SpanCount(xs, j, s.cell->width);
            s.rowSpan = Tbl_SpanCount(ys, i, s.cell->height);
            // A cell two columns wide and one row high sets column flags on both squares and no
            // row flags.
            for (std::int32_t di = 0; di < s.rowSpan && i + di < grid->rowCount; ++di) {
                for (std::int32_t dj = 0; dj < s.colSpan && j + dj < grid->colCount; ++dj) {
                    GridSquare& covered = grid->at(j + dj, i + di);
                    covered.topLeft = &s;
                    if (s.colSpan > 1) covered.spanFlags |= dj == 0 ? kSpanFirstCol : kSpanLaterCol;
                    if (s.rowSpan > 1) covered.spanFlags |= di == 0 ? kSpanFirstRow : kSpanLaterRow;
                }
            }
        }
    }
    for (std::int32_t j = 0; j < grid->colCount; ++j) {
        for (std::int32_t i = 0; i < grid->rowCount; ++i) {
            const GridSquare& s = grid->at(j, i);
            // The topmost cell that spans just this column owns it.
            if (s.cell && s.colSpan == 1) {
                grid->columns[static_cast<std::size_t>(j)].cell = s.cell;
                break;
            }
        }
    }
    for (std::int32_t i = 0; i < grid->rowCount; ++i) {
        for (std::int32_t j = 0; j < grid->colCount; ++j) {
            GridSquare& s = grid->at(j, i);
            if (!s.cell || s.colSpan <= 1) continue;
            s.spanFlags |= kSpanOwnerWide;
            const std::int32_t lastCol = std::min(j + s.colSpan - 1, grid->colCount - 1);
            GridSquare& col = grid->columns[static_cast<std::size_t>(lastCol)];
            // A column without such a cell goes to the first wide cell that ends in it; a wide
            // cell's inner columns may stay without an owner.
            if (!col.cell) {
                col.cell = s.cell;
                col.spanFlags |= kSpanOwnerWide;
            }
        }
    }
    return 1;
}

TableGrid* Tbl_GridCreate(FloatObj* box) {
    if (!box) return nullptr;
    auto* grid = new TableGrid;
    grid->box = box;
    if (!Tbl_GridBuild(grid)) {
        delete grid;
        return nullptr;
    }
    return grid;
}

void Tbl_GridFree(TableGrid* grid) {
    if (!grid) return;
    // Empties the lists but keeps the object and its box, so the grid can be built again.
    grid->squares.clear();
    grid->columns.clear();
}

void Tbl_GridDestroy(TableGrid* grid) {
    Tbl_GridFree(grid);
    delete grid;
}

int Grid_AnyZeroNeed(const std::vector<GridSquare>& columns) {
    return std::any_of(columns.begin(), columns.end(),
                       [](const GridSquare& c) { return c.measuredWidth == 0; });
}

std::int64_t Grid_SumNeeds(const std::vector<GridSquare>& columns) {
    // The 64-bit sum holds many 32-bit widths without overflow.
    std::int64_t sum = 0;
    for (const GridSquare& c : columns) sum += c.measuredWidth;
    return sum;
}
