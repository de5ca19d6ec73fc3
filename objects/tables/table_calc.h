// A table's cells as the formula evaluator reads them: the address
// functions over a box's cells and the value of a cell.
#pragma once

#include <string>

#include "model/objects/float_obj.h"
#include "objects/tables/formula_eval.h"

// The largest column (axis 0) or row (axis 1) index of the box's live
// cells; -1 for a box without one.
int Tbl_MaxIndex(int axis, const BoxTail& box);
// The live cell with that address; null when none (a freed cell with it
// counts as none).
const TableCell* Tbl_CellByIndex(const BoxTail& box, int col, int row);

// The first non-blank text of a cell (its first paragraph that holds
// anything after leading blanks), control codes skipped, at most 254
// characters, in the 8-bit form (two bytes a Korean unit).
int Calc_GetCellText(const TableCell& cell, char* buffer, std::size_t capacity);

// The value of a cell as formulas read it (a CalcValueCode): the first
// number of its first paragraph, control codes stepped over; a formula
// field there makes it code 2, with the field's format.
int Calc_CellValueOf(const TableCell& cell, double* value, std::string* format);

// Refreshes the formula fields in a cell of the box with that cell as the
// one being calculated; 1 when any shown result changed.
int Cell_RecalcFields(const BoxTail& box, TableCell* cell, int scope);

// A box's cells read by the evaluator while one of them is calculated.
class BoxCalcCells final : public CalcCells {
  public:
    BoxCalcCells(const BoxTail& box, const TableCell* calculated) : box_(box), self_(calculated) {}
    int cellValue(int col, int row, double* value, std::string* format) override;
    int maxIndex(int axis) override { return Tbl_MaxIndex(axis, box_); }

  private:
    const BoxTail& box_;
    const TableCell* self_;
};
