// Drawing a box's cells: each cell's shade, its border lines in their kinds,
// its diagonals, its text with its vertical alignment, and the inverted
// cells of the cell block. Drawing on the window can stop when input waits
// and can repaint only the cells whose state changed.
#pragma once

#include <cstdint>

#include "objects/tables/table_cells.h"
#include "platform/draw/draw_context.h"

enum class CellPaint : int {
    kAll = 0,
    kChanged = 2,   // only cells whose flags differ from their selection state
    kTextOnly = 3,  // the current cell's text while it is typed into
};

// Draws every cell of `box` whose box corner (outer top-left) is at the
// document point (x, y); true when it stopped early for waiting input.
bool Tbl_Draw(FloatObj* box, std::int32_t x, std::int32_t y, CellPaint mode, bool interruptible);
// The rectangle inside (inward) or around (outward) a cell's borders, in
// document units; 0 when it is empty, else its height.
int Cell_InnerRect(bool inward, std::int32_t x, std::int32_t y, const TableCell* cell,
                   DcRect* rect);
bool Cell_NeedsRedraw(const FloatObj* box, const TableCell* cell);
// Width of a border kind's line around its edge, for the inner rectangle.
std::int32_t Cell_BorderAllowance(std::uint8_t kind);

// The document point of the current cell's first text line, for the caret
// and for painting; false when the table is not placed on a page.
bool Tbl_CellTextOrigin(std::int32_t* x, std::int32_t* y);
// The document rectangle of the edited cell, its borders included.
bool Tbl_EditedCellRect(std::int32_t* x, std::int32_t* y, std::int32_t* w, std::int32_t* h);
// Paints the edited table's changed cells, or, when the table changed its
// size, the enclosing text. 1 when interrupted.
int Tbl_PaintEditedTable(bool interruptible);
// Asks for the enclosing text to be laid out and drawn again at the next
// paint.
void Tbl_MarkOuterDirty();
// Draws the enclosing text when the edited table changed its size; true
// when it did.
bool Tbl_RedrawEnclosing();
