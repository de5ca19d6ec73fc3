// Inline control codes: every unit below 32 starts a control whose first
// and last units hold its code; the table gives each control's length.
#pragma once

#include <cstdint>

#include "platform/hstring.h"

inline constexpr HChar kCtrlParaEnd = 13;
inline constexpr HChar kFirstCharCode = 32;

// Entry 0 is 0; entry code + 1 is the length in units of control `code`.
inline constexpr std::int32_t g_ctrlCodeLen[33] = {
    0,                                  // (unused)
    1,                                  // 0 reserved
    4, 4, 4, 4,                         // 1-4 reserved, opaque blocks
    4, 4,                               // 5 field, 6 bookmark
    42, 48,                             // 7 date format, 8 date code
    4, 4, 4, 4,                         // 9 tab, 10 box, 11 image, 12 reserved
    1,                                  // 13 paragraph end
    4, 4, 4, 4, 4, 4, 4, 4,             // 14 line .. 21 page number control
    12, 5, 3, 3,                        // 22 mail merge, 23 compose, 24 hyphen, 25 contents mark
    123, 4, 32, 4,                      // 26 index, 27 reserved, 28 outline, 29 reference
    2, 2,                               // 30, 31 blanks kept with their words
};

inline constexpr bool Ctrl_IsControl(HChar unit) { return unit < kFirstCharCode; }

// Units taken by the character or control that starts with `unit`.
inline constexpr std::int32_t Ctrl_UnitLength(HChar unit) {
    return Ctrl_IsControl(unit) ? g_ctrlCodeLen[unit + 1] : 1;
}
