// The cell grid: a table's free cell rectangles projected onto rows and
// columns. Every distinct left edge starts a grid column, every distinct top
// edge a grid row, and each cell covers a rectangle of grid squares. The
// automatic column widths and the writers of row-based formats use it.
#pragma once

#include <cstdint>
#include <vector>

#include "model/objects/float_obj.h"

// GridSquare::spanFlags bits.
enum GridSpan : std::int32_t {
    kSpanOwnerWide = 1,  // square: top-left of a cell spanning columns; column: its owner does
    kSpanFirstCol = 16,
    kSpanLaterCol = 32,
    kSpanFirstRow = 64,
    kSpanLaterRow = 128,
};

struct GridSquare {
    std::int32_t x = 0, y = 0;
    std::int32_t width = 0, height = 0;
    std::int32_t colSpan = 0, rowSpan = 0;
    std::int32_t spanFlags = 0;
    TableCell* cell = nullptr;       // square: the cell whose corner is here; column: the owner
    std::int32_t measuredWidth = 0;  // square: scratch; column: the fit's need
    std::int32_t measuredHeight = 0;
    GridSquare* topLeft = nullptr;  // the corner square of the cell covering this one
};

struct TableGrid {
    FloatObj* box = nullptr;
    std::vector<GridSquare> squares;  // row by row: column j of row i at j + i * colCount
    std::vector<GridSquare> columns;
    std::int32_t colCount = 0, rowCount = 0;
    TableGrid* outer = nullptr;

    GridSquare& at(std::int32_t col, std::int32_t row) {
        return squares[static_cast<std::size_t>(col + row * colCount)];
    }
};

// Null when the grid cannot be made.
TableGrid* Tbl_GridCreate(FloatObj* box);
int Tbl_GridBuild(TableGrid* grid);
void Tbl_GridFree(TableGrid* grid);
void Tbl_GridDestroy(TableGrid* grid);

// The sorted distinct left (axis 0) or top (axis 1) edges of the cells,
// starting with 0. The list grows with the table: no edge is dropped.
std::vector<std::int32_t> Tbl_BoundaryList(const FloatObj* box, int axis);
TableCell* Tbl_CellAtCorner(FloatObj* box, std::int32_t x, std::int32_t y);
std::int32_t Tbl_SpanCount(const std::vector<std::int32_t>& list, std::int32_t index,
                           std::int32_t size);
int Grid_AnyZeroNeed(const std::vector<GridSquare>& columns);
std::int64_t Grid_SumNeeds(const std::vector<GridSquare>& columns);
