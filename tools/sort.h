// Sorting the paragraphs of the block, or the rows of the selected table
// cells, by up to three keys: text in Korean dictionary order (syllables by
// their jamo, Hanja by their reading or by a character code), optionally
// from the end of words, or numbers. Sorting is stable: items that compare
// equal keep their order.
#pragma once

#include <cstdint>

#include "dialogs/sort_dialog.h"
#include "platform/hstring.h"

struct Document;

// A compare rule of two characters: -1, 0 or 1.
using SortCompareRule = int (*)(HChar, HChar);

int Sort_CompareKorean(HChar a, HChar b);
int Sort_CompareKoreanReverse(HChar a, HChar b);
// Hanja by their code in the character code of Sort_SetCode; syllables and
// everything below the Hanja by the Korean rules.
int Sort_CompareHanjaByCode(HChar a, HChar b);
int Sort_CompareHanjaByCodeReverse(HChar a, HChar b);
// The character code the code rules use (kSortCode...).
void Sort_SetCode(std::int32_t code);

// The order values of a syllable's initial, medial and final (0 for a part
// it lacks); false for a code that is no Johab three-field code.
bool Sort_JamoOrder(HChar c, int* initial, int* medial, int* final);

// One key's text in an item: the units [start, start + length) of a
// paragraph's text (the text's end is its final 13).
struct SortKeyText {
    const HChar* text = nullptr;
    std::int32_t start = -1;  // -1: unused
    std::int32_t length = 0;  // 0: unused
    std::int32_t end = 0;     // the paragraph's units, its end included
};

// How keys compare, settled from the options when a sort starts.
struct SortCompareSet {
    SortCompareSet(const SortOptions& options, std::int32_t code);
    // The comparison of one key's texts, keys 0..2: its direction applied.
    int compareKey(int key, const SortKeyText& a, const SortKeyText& b) const;

    const SortOptions& options;
    SortCompareRule rule[kSortKeys] = {};
    std::int32_t direction[kSortKeys] = {1, 1, 1};
    std::int32_t separatorFlags = 0;
};

// The comparisons of Sort_CompareItems on their own (no direction).
int Sort_CompareTexts(const SortCompareSet& set, int key, const SortKeyText& a,
                      const SortKeyText& b);
int Sort_CompareNumbers(const SortKeyText& a, const SortKeyText& b);

// The functions below work on the current document (`doc` where they
// take it).

// Copies the last settings into *options and sets the keys and the
// paragraphs from the block of `doc`; true when the block spans more than
// one paragraph.
bool Sort_InitOptions(const Document& doc, SortOptions* options);
// Sorts the paragraphs options.first..options.last of the text `doc`
// edits in place: 1, or 0 when there is nothing to sort.
int Sort_Paragraphs(Document& doc, const SortOptions& options);
// Sorts the rows of the selected table cells by the column of the first
// selected cell: 1, or 0 without a cell block or with fewer than two rows
// (told in a message box).
int Sort_TableRows(const SortOptions& options);

// Installs the sort action (187).
void Tools_InstallSort();
