// The short texts drawing shows for numbers: automatic numbers, note marks,
// page numbers in their styles and Roman numerals.
#pragma once

#include <cstdint>
#include <string>

#include "platform/hstring.h"

// "%d" of a number.
HString Paint_NumberText(std::int32_t n);
// A note mark: its note's number and the footnote suffix character; empty
// when the control's block is missing.
HString Paint_NoteMarkText(const HChar* unit);
// Lower-case Roman numerals of 0..999 (0 gives the empty text; values
// outside are reduced to their last three digits).
std::string Paint_FormatRoman(std::int32_t n);
// A page number in a numbering style: 0 decimal, 1 upper-case Roman, 2
// lower-case Roman; styles 3..5 the same between "- " and " -".
HString Paint_PageNumberText(std::int32_t number, std::int32_t style);
