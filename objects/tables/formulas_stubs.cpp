// Table formulas are not built yet.
#include "objects/tables/formulas.h"

#include "platform/wiring.h"

JW_STUB_QUIET(void, Calc_RecalcFormulas, (int), )
