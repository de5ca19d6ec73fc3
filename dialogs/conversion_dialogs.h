// The conversion choices: letter case (six kinds), Japanese kana (two
// directions), full or half width with the classes of characters it
// touches, and the character pattern line drawing uses. Each fills its
// record; the actions convert.
#pragma once

#include <cstdint>

// Case kinds: 0 upper, 1 lower, 2 swapped, 3 each word's first letter,
// 4 each sentence's first letter, 5 the same with the rest lower case.
// 1 OK, 0 cancel.
int DlgConvertCase_Run(std::int32_t* kind);
// Kana: 0 hiragana to katakana, 1 katakana to hiragana. 1 OK, 0 cancel.
int DlgKanaConv_Run(std::int32_t* direction);

// Width: direction 1 to full width, 0 to half; class bits 1 digits,
// 2 letters, 4 other signs.
struct WidthConvRecord {
    std::int32_t direction = 0;
    std::int32_t classes = 7;
};
// 1 OK, 2 cancel. The direction is taken as soon as it is clicked; only OK
// takes the classes.
int DlgWidthConv_Run(WidthConvRecord* record);

// Line drawing: a pattern kind 0-14, 7 being a character of the user's
// own (held in `character`).
struct LineDrawStyleRecord {
    std::int32_t kind = 0;
    std::int32_t character = 0;
};
inline constexpr std::int32_t kLineDrawOwnCharacter = 7;
// 1 OK, 0 cancel.
int DlgLineDrawStyle_Run(LineDrawStyleRecord* record);
