// Helpers shared by the text editing primitives.
#pragma once

#include <cstdint>

#include "model/paragraph.h"

// LineRec::flags bits 0-1: the line starts a page (3) or a later column (2).
inline constexpr std::uint16_t kLineStartsColumn = 0x3;

// Shifts line starts for n units inserted (n > 0) or removed (n < 0) at
// index: with line -1 every start from line 1 at or after index, else the
// starts of the lines after `line`.
void Text_ShiftLineStarts(Paragraph* para, std::int32_t line, std::int32_t index, std::int32_t n);
// The line holding index.
std::int32_t Text_LineOfIndex(const Paragraph* para, std::int32_t index);
// In anchor mode, the index of the first anchor character at or after
// `from` of a one-line paragraph without controls; -1 when none applies.
std::int32_t Text_AnchorAfter(const Paragraph* para, std::int32_t from);
// Marks a paragraph changed for background checking.
inline void Text_ClearCheckBits(Paragraph* para) {
    para->checkBits &= ~std::uint32_t{3};
}

// The next line of a 16-bit text from `at`: 13 ends a line (a 10 after it
// is skipped), 9 becomes a tab control, other units below 32 are dropped
// and a 0 unit ends the text. `more` tells whether a line end was met.
HString Text_NextPlainLine(HStringView text, std::size_t* at, bool* more);
