// Block calculation: sums, averages and products written as formula fields
// into the result cells of a cell block or at the caret.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/objects/float_obj.h"
#include "model/paragraph.h"

enum class CalcShape { kColumn, kRow, kBlock };

// A selected block as a calculation sees it: its cells, the line that takes
// the results (an empty last line, or the line after a last line of
// numbers when the table has one) and the data cells before it.
struct CalcRange {
    int firstCol = 0, firstRow = 0;
    int lastCol = 0, lastRow = 0;          // of the selection
    int resultCol = 0, resultRow = 0;      // the result column and row
    int dataLastCol = 0, dataLastRow = 0;  // the last data cells
    CalcShape shape = CalcShape::kColumn;
};

// How a result cell's range is written: both columns as "?" (the column
// of the cell calculated), both rows as "?", or full names.
enum class CalcRangeMode { kCalculatedColumn, kCalculatedRow, kFull };

struct CalcTarget {
    int col = 0, row = 0;
    CalcRangeMode mode = CalcRangeMode::kFull;
};

// The block of the selected cells (indexes into box.cells, in array
// order). False when the second cell shares neither the first one's column
// nor its row.
bool Calc_GetSelectedRange(const BoxTail& box, const std::vector<std::int32_t>& selection,
                           CalcRange* range);
// "(A1:A3)", with "?" for the column or row as the mode says.
std::string Calc_RangeText(const CalcRange& range, CalcRangeMode mode);
// The formula with the text between its first "(" and "??" replaced.
std::string Calc_WithRange(const std::string& formula, const std::string& rangeText);
// The cells that take a formula, with the range mode of each.
std::vector<CalcTarget> Calc_ResultCells(const CalcRange& range);

// The first formula field (its begin unit) in a text ring. 1/0.
int Calc_FormulaFieldIn(Paragraph* head, Paragraph** para, std::int32_t* index);
// Removes the formula field beginning at (para, index) with its shown
// result; 0 when its end lies in another paragraph.
int Calc_RemoveFormulaField(Paragraph* para, std::int32_t index);
// 1 when the caret stands on a formula field's begin, with its place.
int Calc_CaretInFormula(Paragraph** para, std::int32_t* index);
// Removes the current cell's first formula field, so that a new formula
// takes its place instead of standing beside it.
int Calc_ClearCellFormula();

// Installs the calculation actions and the formula fields' computation.
void Calc_InstallActions();
