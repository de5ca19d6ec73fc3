// A table's cells as the formula evaluator reads them: the address
// functions over a box's cells and the value of a cell.
#pragma once

#include <string>
#include <vector>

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

// The addresses a table's cells had before a change of its shape (a
// split, a merge, rows or columns put in). Once the cells are numbered
// again, moveReferences() makes the table's formulas name the cells they
// named before: =SUM(C2:C4) becomes =SUM(D2:D4) when a column came in
// before C. Cells keep their places in the table's array during such a
// change; those made by it are not looked at.
class FormulaAddresses {
  public:
    explicit FormulaAddresses(const FloatObj* box);
    void moveReferences(FloatObj* box) const;

  private:
    struct Address {
        bool live = false;
        int col = 0;
        int row = 0;
    };
    std::vector<Address> before_;
};
