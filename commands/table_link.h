// What the caret actions ask of the table code above them: entering a table
// that stands at the caret. The table code installs its object at start-up;
// until then no table is entered and the caret steps over it.
#pragma once

#include <cstdint>

#include "platform/wiring.h"

class CaretTables {
  public:
    virtual ~CaretTables() = default;
    // Enters the table control at the caret from the side of the caret key
    // (331 from the right, 333 from the left, 328 from below and 336 from
    // above, at the column x given, from the column's left); 1 when entered.
    virtual int enterAtCaret(int /*caretKey*/, std::int32_t /*columnX*/ = 0) { return 0; }
};
extern Wire<CaretTables> g_caretTables;
