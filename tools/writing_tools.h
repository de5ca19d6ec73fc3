// Writing tools as the rest of the program reaches them: the quick-find
// word index's list files (quick_find_lists.cpp), the idioms and the
// character conversions of the block (character_conversions.cpp).
#pragma once

#include <cstdint>

struct Document;

// At start-up: remembers the lists of saved documents the quick-find
// index is refreshed from, making its own list when missing.
void QuickFind_CheckLists();
void Idiom_SaveAndFree();

// The conversions rewrite the block: a read-only document may have one
// marked, for copying, but keeps its text. The conversion actions start
// here: the current document when its block may be rewritten, else null.
Document* Conv_WritableDocument();
// The block of `doc` (the current document) to a case: 0 upper, 1 lower,
// 2 swapped, 3 each word's first letter, 4 each sentence's first letter,
// 5 the same with the rest lower.
void Conv_CaseSelection(const Document& doc, std::int32_t kind);
// Direction 1 to full width, 0 to half; class bits 1 digits, 2 letters,
// 4 other signs.
void Conv_WidthSelection(const Document& doc, std::int32_t direction, std::int32_t classes);
// 0 hiragana to katakana, 1 katakana to hiragana.
void Conv_KanaSelection(const Document& doc, std::int32_t direction);
// Into Korean: bits 1 Hanja, 2 and 4 the two kana sets, 8 special codes.
void Conv_HanjaKanaSelection(Document& doc, std::int32_t bits);
