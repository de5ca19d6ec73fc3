// The word at a position: a run of units of one character class, as the
// dictionaries and the Hanja conversion look words up.
#pragma once

#include <cstdint>

#include "platform/hstring.h"

struct Paragraph;

// Character classes of words: 0 Korean syllables, 1 Latin letters (and
// the full-width ones of KS), 2 Hanja, 3 hiragana, 5 katakana; 4 is
// everything else, which belongs to no word.
inline constexpr int kWordClassNone = 4;
int Text_WordClass(HChar unit);

// Where the word that ends just before `index` starts: the run of units of
// the class of the unit before it, read backwards, at most 40 units; -1 when
// that unit belongs to no word.
std::int32_t Text_WordBounds(const HChar* text, std::int32_t index);
// The word that ends at or runs through `index`: from its start forward
// while the class holds, at most max - 1 units (80 at most); empty when
// there is none.
HString Text_WordAt(const Paragraph* para, std::int32_t index, std::int32_t max);
// The word at the caret of the current document, at most 80 units.
HString Text_WordAtCaret(std::int32_t max = 81);
