// One line of a broken paragraph: ten 16-bit values stored after the text
// in the paragraph's block. Line breaking fills them; pagination sets top
// and the page flags.
#pragma once

#include <cstdint>

struct LineRec {
    std::uint16_t start;        // index of the line's first unit
    std::int16_t extraPerBlank;  // added to every blank after the first non-blank
    std::int16_t height;         // tallest unit of the line
    std::int16_t top;            // y of the line's top in its column or inner text
    std::int16_t textLeft;       // x where the text begins, from the column's left
    std::int16_t leftLimit;      // left edge available to the line
    std::int16_t rightLimit;     // right edge available, inclusive
    std::int16_t gapHeight;      // height for the line-spacing gap; 0 = not computed
    std::int16_t extraPerChar;   // added after every character; kExtraNotComputed
    std::uint16_t flags;
};
static_assert(sizeof(LineRec) == 20, "a line record is ten 16-bit units");

inline constexpr std::int16_t kExtraNotComputed = 0x7FFF;
inline constexpr std::int32_t kLineRecUnits = 10;
