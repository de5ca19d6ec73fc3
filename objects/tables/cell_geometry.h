// The geometric primitives every change of a table's shape is built from:
// growing and moving cells, removing and inserting bands, resizing a cell
// or an edge line, shrinking by trial, splitting and joining cells. Each has
// a test pass that changes nothing, so that a refused change leaves the
// table as it was. Axis 0 works on x and width, axis 1 on y and height.
#pragma once

#include <cstdint>

#include "objects/tables/table_cells.h"

enum class Pass { kTest, kApply };
// Which passes Tbl_InsertStrip and Cell_Resize run.
enum StripPasses : int { kPassTest = 1, kPassApply = 2, kPassBoth = 3 };

int Cell_Grow(int axis, TableCell* cell, std::int32_t delta, Pass pass, bool setKept);
void Cell_SetPos(TableCell* cell, int axis, std::int32_t value, Pass pass);

// Deletes the band [at, at + length) along an axis; 0 when refused (a cell
// cannot shrink, a cell would vanish with refuseVanish, or no cell would be
// left).
int Tbl_RemoveStrip(int axis, std::int32_t at, std::int32_t length, Pass pass, bool refuseVanish);
int Tbl_RemoveStripChecked(int axis, std::int32_t at, std::int32_t length, bool refuseVanish);

// Makes room of `delta` (negative: takes it away) at the far edge of
// `edgeCell`: cells behind move, cells reaching the edge grow. 1 when
// refused.
int Tbl_InsertStrip(FloatObj* box, int axis, std::int32_t edge, std::int32_t delta, int passes,
                    bool setKept);
int Tbl_ResizeColumnOrRow(int axis, TableCell* cell, std::int32_t delta, bool setKept);

// 1 when done, 0 when refused.
int Cell_Resize(TableCell* cell, int axis, std::int32_t delta, int passes);
int Tbl_ResizeEdge(TableCell* cell, int axis, std::int32_t delta);

// Shrinks the band of `amount` at the cell's far edge. With exact only that
// band is tried; otherwise bands nearer the cell's start in steps of 17
// units (only the first while a layout's second pass runs). 1 when shrunk.
int Cell_CanShrink(int axis, TableCell* cell, std::int32_t amount, bool exact);

// Splits every selected cell (or the current cell) into n parts; 0 when
// refused, with nothing changed.
int Tbl_SplitSelectedCells(int axis, std::int32_t n);
// Splits a cell at a drawn line `splitAt` (table coordinates); answers the
// new cell behind the line, null when refused.
TableCell* Cell_Split(TableCell* cell, int axis, std::int32_t splitAt);
// Moves the text of `upper` below `height` (from the top of its text) to
// `lower`.
void Cell_SplitText(TableCell* upper, TableCell* lower, std::int32_t height);
// Joins the cell with its partner across its far edge on `axis`; 0 when it
// has none.
int Cell_JoinAcrossLine(TableCell* cell, int axis);
// Sets (or with erase clears) the borders of the cell sides that lie on
// the line; answers how many sides it touched.
int Tbl_SetBordersAlongLine(bool horizontal, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                            std::int32_t y2, bool erase);
// The limits of a line the pen draws across a cell at `offset` from its
// near edge along `axis`. The smallest offset the part before the line
// allows: a column's width, or a row's height for its margins, one line of
// the caret's shape and the lines of text that start above the offset.
std::int32_t Cell_MinFrontPart(TableCell* cell, int axis, std::int32_t offset);
// The offset plus what the part behind the line lacks of its smallest size
// (a column's width; a row's margins with one line of the caret's shape or
// the text that moves below the line, whichever is higher).
std::int32_t Cell_BackPartEnd(TableCell* cell, int axis, std::int32_t offset);

void Tbl_SetPenLineType(std::uint8_t kind);
std::uint8_t Tbl_GetPenLineType();
void Tbl_SetDrawPenMode(int on);
int Tbl_GetDrawPenMode();
void Tbl_SetEraserMode(int on);
int Tbl_GetEraserMode();
// The text width of the page that holds the current table.
std::int32_t Tbl_PageTextWidth();
