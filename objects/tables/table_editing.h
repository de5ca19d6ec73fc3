// Table editing: entering a box and its cells, moving between cells by the
// caret keys and Tab, the cell block as the table code sees it, and the
// cell commands (properties, border lines, split, merge, insert and delete
// rows and columns, resize steps, equal widths and heights). Every command
// works on the current table and ends with the common refresh.
#pragma once

#include <cstdint>

#include "model/ctrl_handle.h"
#include "objects/tables/table_cells.h"

// Caret keys of the neighbour search.
enum CellKey : int {
    kKeyRowStart = 327,
    kKeyUp = 328,
    kKeyColumnTop = 329,
    kKeyLeft = 331,
    kKeyRight = 333,
    kKeyRowEnd = 335,
    kKeyDown = 336,
    kKeyColumnBottom = 337,
};

// Flags of Tbl_RefreshAfterEdit.
enum RefreshFlag : int {
    kRefreshEndBlock = 1,
    kRefreshNearest = 2,
    kRefreshEnterCell = 4,
    kRefreshNormalMode = 8,
};

// --- Entering and leaving ------------------------------------------------------------

// Opens a box for editing at a table point (relative to its cell area) or,
// with a caret key, from a caret movement. 1 when a cell was entered.
int Tbl_Enter(CtrlHandle ctrl, std::int32_t x, std::int32_t y, int caretKey);
// Enters the table control at the caret when that is allowed; 1 when entered.
int Tbl_EnterAtCaret(std::int32_t x, int caretKey);
// Makes a cell the current text with the caret at its start.
void Cell_Enter(std::int32_t index);
// Moves to the neighbouring cell by a caret key, or out of the table.
int Cell_MoveCaretToNeighbour(int caretKey);
// Tab in a cell: the next cell in reading order; 0 in the last.
int Cell_GotoNext(bool force);
TableCell* Tbl_FindNeighbour(int caretKey, std::int32_t* x, std::int32_t* y, bool nullIfNone);
TableCell* Cell_Neighbour(const TableCell* cell, int caretKey, bool nullIfNone);
void Cell_LeaveTable(int caretKey);

// --- The cell block ------------------------------------------------------------------

void Block_CellBegin(int flags, std::int32_t index);
// Cell-block marking with a block that starts at the current cell.
void Tbl_BeginCellBlock();
void Block_CellExtend(std::int32_t index, int flags);
void Block_CellEnd(int flags);
// Recomputes the block range as the union of the anchor and the cell, and
// gives `bit` to every cell overlapping it.
void Tbl_ExtendSelectionTo(const TableCell* anchor, const TableCell* cell, std::uint32_t bit);
void Tbl_ClearSelection(bool markChanged);
std::int32_t Tbl_CountSelectedFlags();
bool Cell_IsSelected(const TableCell* cell);
bool Tbl_SelectionIsWholeTable();
int Tbl_SelectedIndexRange(std::int32_t* minCol, std::int32_t* minRow, std::int32_t* maxCol,
                           std::int32_t* maxRow);
// In cell-block mode with a block whose range is not covered exactly:
// raises the not-rectangular error and answers 1.
int Tbl_BlockNotRect();

// --- Refresh -------------------------------------------------------------------------

void Tbl_RememberCurrentCell();
void Tbl_SaveRememberedCell();
void Tbl_RestoreRememberedCell();
void Tbl_RefreshAfterEdit(int flags);
// Lays the enclosing text out again after the current table changed size.
void Tbl_RelayoutOuterText();

// --- Commands ------------------------------------------------------------------------

struct CellProps {
    std::int32_t vAlign = 0;
    std::int32_t shadePercent = 0;
    std::int32_t shadeColour = 0;
    std::int32_t diagonalUp = 0;
    std::int32_t diagonalDown = 0;
    std::int32_t skip = 0;
    std::int32_t noWrap = 0;
    // Per value: 0 mixed or unchanged, 1 one value (or to apply), 2 not yet seen.
    std::uint8_t state[7] = {};
};
void Cell_GetProperties(CellProps* props);
int Cell_ApplyProperties(const CellProps& props);

// Border lines of the block's range (or the current cell's).
enum LineMask : std::int32_t {
    kLineLeft = 0x1,
    kLineRight = 0x2,
    kLineTop = 0x4,
    kLineBottom = 0x8,
    kLineInner = 0x10,
};
int Cell_SetLineRange(std::int32_t mask, std::int32_t kind);

enum class CellOp { kSplit, kMerge, kDelete, kInsert };
// Split {axis, -, count}; insert {-, position 0..3}; delete {axis}.
int Tbl_CellOp(CellOp op, std::int32_t a, std::int32_t b);
int Tbl_MergeSelected();
int Tbl_InsertRowOrColumn(std::int32_t position);
int Tbl_DeleteRowOrColumn(int axis);
// 0 when refused (with the equalise error pending).
int Tbl_EqualiseSelected(int axis);
// One resize step of the cell-resize table on the current or selected cells.
int Tbl_ResizeStep(int kind, int axis, std::int32_t delta);
