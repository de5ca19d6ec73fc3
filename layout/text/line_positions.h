// Positions inside a laid-out line: where each unit stands, for drawing,
// the caret and the mouse.
#pragma once

#include <cstdint>

struct Paragraph;

// Flags of Layout_LineHitTest.
enum LineHitFlags : unsigned {
    kHitXOfIndex = 0x01,    // answer the x of an index
    kHitWholeUnit = 0x02,   // a unit is hit over its whole width, not from midpoints
    kHitNoNames = 0x04,     // controls by their advance even when names are shown
    kHitTotalWidth = 0x08,  // answer the width rather than the end x
    kHitNoEndMark = 0x10,   // the paragraph end has no width
};

// The units of a line: [from, to); the last line ends after the paragraph
// end.
struct LineSpan {
    std::int32_t from = 0;
    std::int32_t to = 0;
};
LineSpan Line_Span(const Paragraph* para, std::int32_t line);

// With kHitXOfIndex: the x of `*index` from the column's left edge (the
// line's text start + the widths of the units before it). Otherwise the
// unit at x: -1 left of the text with the line's start index, 0 inside
// with the unit hit, 1 beyond the end with the index of the last unit.
std::int32_t Layout_LineHitTest(unsigned flags, std::int32_t x, Paragraph* para, std::int32_t line,
                                std::int32_t* index);
std::int32_t Layout_LineXOfIndex(Paragraph* para, std::int32_t line, std::int32_t index);
// The width a unit takes in its line (see Layout_LineHitTest), given the
// x it starts at and whether a non-blank precedes it on the line.
std::int32_t Line_UnitWidth(Paragraph* para, std::int32_t line, std::int32_t index, std::int32_t x,
                            bool afterText, unsigned flags);
bool Line_IsBlank(std::uint16_t unit);
// The line holding an index: the last line starting at or before it.
std::int32_t Line_OfIndex(const Paragraph* para, std::int32_t index);
