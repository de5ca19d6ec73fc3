// The table pen and eraser: the two modes, and what a stroke drawn over a
// table does to its cells. The pen splits the cells a line crosses, draws
// a border where the line follows cell edges and sets a cell's diagonal;
// the eraser joins the cells on both sides of the line it erases, clears
// the borders it runs along and clears diagonals.
#pragma once

#include <cstdint>

#include "layout/text/objects_link.h"

// 1 while the pen is on, 2 while the eraser is, else 0.
int Tbl_DrawTool();
// The pen (or eraser) turns on, or off when it is on; the other one goes off.
void Tbl_FlipDrawPen();
void Tbl_FlipEraser();
// Both off, for anything that takes the mouse for other work (a drawing
// tool, Esc).
void Cmd_CancelTableDrawModes();

// Applies a stroke to the current table (cell coordinates) and lays the
// table out again; 1 when a cell changed. A locked table refuses with
// error 0x20000044.
int Tbl_ApplyPenStroke(const TablePenStroke& stroke, bool erase);
