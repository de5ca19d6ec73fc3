// The font service's group and advance of a character, behind a header of
// our own: the font groups' names in platform/fonts clash with the model's
// shape fields, so only glyph_measure.cpp includes both sides' views.
#pragma once

#include <cstdint>

#include "platform/hstring.h"

// The font group 0..6 of a code.
int Glyph_Group(HChar code);
// The advance in layout units of `code` in `face` at `size`, scaled by
// `ratio` percent.
std::int32_t Glyph_Width(HChar code, int face, int attrs, int size, int ratio);
