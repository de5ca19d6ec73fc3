// Turning the Unicode text of the Hangul composer into the program's
// internal code (Johab three-field codes for Korean, see
// platform/charcode/README.md).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/hstring.h"

// Splits text into the characters the user sees: a precomposed syllable, a
// compatibility jamo or any other character stands alone; a run of
// conjoining jamo (initial, medial, final, with the fillers U+115F and
// U+1160) makes one syllable.
std::vector<std::u32string> Jamo_Segments(std::u32string_view text);

// The internal code of one segment. A complete syllable or a lone jamo
// takes its code; a syllable still missing its initial or its medial keeps
// the Johab fill code in that field, so that it stays one character while
// it is composed. What has no internal code becomes the replacement 〓.
HChar Jamo_ToInternal(std::u32string_view segment);
