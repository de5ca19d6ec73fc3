// Table formulas as the idle work reaches them: recomputing the formulas
// of the current table. Not built yet: formulas_stubs.cpp.
#pragma once

void Calc_RecalcFormulas(int scope);
