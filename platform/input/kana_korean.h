// Kana written in Korean letters, as the input library transliterates
// them: one Korean syllable for a kana, a kana with its small ya, yu or
// yo, and a following small tsu or n as the syllable's final.
#pragma once

#include <cstdint>

#include "platform/hstring.h"

// The syllable for the kana at text[0] (hiragana or katakana, internal
// codes) and how many units it took (1 to 3) in `*taken`; 0 with
// *taken = 0 when text[0] is no kana.
HChar L20_KanaToKorean(HStringView text, int* taken);
