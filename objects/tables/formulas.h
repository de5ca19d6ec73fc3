// Table formulas as the rest of the program reaches them: recalculating
// the formula fields of tables, and the field's formula computation.
#pragma once

#include <cstdint>

struct FloatObj;

// Bits of a recalculation's scope, passed on to the fields' refresh.
inline constexpr int kCalcScopeUser = 0x2000;  // asked for: unchanged results count too

// Recalculates the current table when a cell is the current text, else
// every table of the document. Answers the number of cells changed.
int Calc_RecalcFormulas(int scope);
// Recalculates one table's formula fields, cell by cell in array order,
// reflows the cells that changed and lays the table out again.
int Calc_RecalcTable(FloatObj* box, int scope);
// Makes formula fields compute through the table formulas.
void Calc_InstallFormulaFields();
