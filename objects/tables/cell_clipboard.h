// The cell clipboard: a cell block is copied as a small table, a box in a
// paragraph of its own in the paste buffer (the scrap document). Pasting in
// a cell lays those cells over the table's cells or inserts them beside the
// current cell as new rows or columns. The same machinery splits a table in
// two and joins a table with the one that follows it.
#pragma once

#include <cstdint>

#include "model/ctrl_handle.h"
#include "objects/tables/table_cells.h"

// Kinds of a cell-block operation (the low bits of its word) and its flags.
enum CellBlockOp : int {
    kCellCopy = 1,
    kCellCut = 2,
    kCellCutRemove = 3,
    kCellErase = 4,
    kCellEraseRemove = 5,
    kCellOpKindMask = 7,
    kCellOpFormatOnly = 0x2000,
    kCellOpKeepBlock = 0x4000,
    kCellOpEmptyFirst = 0x8000,
};

std::int32_t Tbl_CountSelection(bool all);
// The bounding box of the selected cells; 0 when none is selected.
// wholeLines: the selection spans the full width or the full height of the
// table but is not all of it.
int Tbl_SelectionBounds(std::int32_t* left, std::int32_t* top, std::int32_t* right,
                        std::int32_t* bottom, std::int32_t* count, bool* wholeLines);
bool Tbl_SelectionIsWholeRowOrColumn();

int Tbl_CellBlockOperation(int op, bool publish);
// A new box holding copies of the selected cells (kinds 1-3); 0 for the
// erasing kinds or on failure.
CtrlHandle Tbl_CopySelectedCells(int kind, bool formatOnly);
// Appends a paragraph holding the box control to the paste buffer.
int Scrap_PutBox(CtrlHandle box);

// The box in the paste buffer's second paragraph when it is a table.
FloatObj* Tbl_CellClipboardBox();
int Tbl_CellClipboardHasCells();
// Whether an insertion beside the current cell on `side` (0 left, 1 right,
// 2 above, 3 below) cuts no cell; raises the error when it does.
int Tbl_CheckPasteFits(bool overlay, int side);
int Tbl_InsertCellClipboard(bool overlay, int side);
int Tbl_PasteOver(FloatObj* from);
int Tbl_InsertBeside(FloatObj* from, int side);
int Cell_CopyFrom(TableCell* to, const TableCell* from, int toScrap);

// Table restructuring.
enum SplitJoinCheck : int { kCheckNotFirstRow = 1, kCheckAnchoredAsChar = 2 };
int Tbl_CheckSplitJoin(bool showMessage, int checks);
// How a split is asked for: the menu splits above the current row; a script
// may split below it, and only where the row runs past its page's body.
struct TableSplit {
    bool fromScript = false;
    bool below = false;
    bool checkPage = false;
};
int Tbl_SplitTable(TableSplit how = {});
int Tbl_JoinNextTable();
int Tbl_FixVerticalMerges(FloatObj* box);
int Cell_SetText(TableCell* cell, const HChar* text, std::int32_t length);
