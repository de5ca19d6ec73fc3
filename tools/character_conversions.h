// The pieces of the character conversions that the Hanja key shares
// (the whole-block conversions are declared in writing_tools.h).
#pragma once

#include <cstdint>

#include "platform/hstring.h"

// The reading rules for the reading of Hanja `source` at `position` of a
// run of Hanja: inside the run 렬 and 률 after a reading without a final
// or with ㄴ become 열 and 율; at the run's start the Korean initial-sound
// rule applies (but not to three Hanja that stand before no word
// character, `next` being the unit after the run's first).
void Hanja_ConvFixCode(HChar* reading, std::int32_t position, HChar previous, HChar source,
                       HChar next);
// The syllable of a special code 0x1D00-0x1E0D, 0 for none.
HChar Hanja_ConvJamoCode(HChar code);
// Converts the run of Hanja at text[from..to) into their readings, up to
// the first Hanja without one; answers the units converted.
std::int32_t Conv_HanjaRun(HChar* text, std::int32_t from, std::int32_t to);
// Converts the kana of text [from, to) of `para` into Korean (flags 2: the
// first kana block, 4: the second), a syllable with its small ya, yu, yo,
// tsu or n taking their units; answers where the run now ends. The ends of
// `block` (null: none) after the kana move back with the text.
struct BlockState;
struct Paragraph;
std::int32_t Conv_KanaRun(BlockState* block, Paragraph* para, std::int32_t from, std::int32_t to,
                          std::int32_t flags);
