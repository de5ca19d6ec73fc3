// Border lines of a kind, as paragraph and page borders, column separators
// and table cells draw them: 1 a solid pen 8 units wide, 2 one 24 units
// wide, 3 a dotted pen, 4 two solid 8-unit pens 15 units on either side of
// the line. Kind 0 and unknown kinds draw nothing.
#pragma once

#include <cstdint>

#include "platform/draw/draw_context.h"

enum BorderKind : std::uint8_t {
    kBorderNone = 0,
    kBorderThin = 1,
    kBorderThick = 2,
    kBorderDotted = 3,
    kBorderDouble = 4,
};

inline constexpr std::int32_t kBorderThinPen = 8;
inline constexpr std::int32_t kBorderThickPen = 24;
inline constexpr std::int32_t kBorderDoubleGap = 15;

// A line from `from` to `to` in `colour`. The two lines of a double border
// lie beside a horizontal or vertical line (a slanted one is drawn once).
void Paint_BorderLine(HDC dc, DcPoint from, DcPoint to, std::int32_t kind, COLORREF colour);
