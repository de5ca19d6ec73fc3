// The sort dialog: up to three keys (where each starts in the line and
// whether it is text or a number), the order, and how text is compared.
#pragma once

#include <cstdint>

#include "platform/hstring.h"

struct Paragraph;

inline constexpr int kSortKeys = 3;
inline constexpr int kSortListUnits = 20;

// Key types.
inline constexpr std::int32_t kSortKeyText = 0;
inline constexpr std::int32_t kSortKeyNumber = 1;

// Order flags.
inline constexpr std::int32_t kSortByReading = 0x1;     // Hanja by their Korean reading
inline constexpr std::int32_t kSortFromEnd = 0x2 | 0x4;  // words compared from their ends
inline constexpr std::int32_t kSortHanjaByCode = 0x20;  // Hanja by a character code's order

// Separator flags: what ends a text key besides the paragraph end.
inline constexpr std::int32_t kSortSepTab = 0x1;
inline constexpr std::int32_t kSortSepBlank = 0x2;
inline constexpr std::int32_t kSortSepControls = 0x8;
inline constexpr std::int32_t kSortSepList = 0x10;

// Ignore flags: what comparing passes over.
inline constexpr std::int32_t kSortIgnoreTab = 0x1;
inline constexpr std::int32_t kSortIgnoreBlank = 0x2;
inline constexpr std::int32_t kSortIgnoreCodes30And31 = 0x4;
inline constexpr std::int32_t kSortIgnoreHyphens = 0x8;
inline constexpr std::int32_t kSortIgnoreList = 0x10;

// Character codes for kSortHanjaByCode.
inline constexpr std::int32_t kSortCodeKs = 1;
inline constexpr std::int32_t kSortCodeInternal = 2;
inline constexpr std::int32_t kSortCodeShiftJis = 6;
inline constexpr std::int32_t kSortCodeGb = 8;
inline constexpr std::int32_t kSortCodeBig5 = 9;

// The sort's parameter record, kept between sorts.
struct SortOptions {
    // Where each key starts, in 1/1800 inch from the text's left edge;
    // -1: the key is not used.
    std::int32_t keyPosition[kSortKeys] = {0, -1, -1};
    std::int32_t keyType[kSortKeys] = {kSortKeyText, kSortKeyText, kSortKeyText};
    // 1 ascending, -1 descending (0 is read as 1).
    std::int32_t direction[kSortKeys] = {1, 1, 1};
    std::int32_t orderFlags = kSortByReading;
    std::int32_t separatorFlags = 0;
    HChar separators[kSortListUnits] = {};
    // The list counts from the start, so that ';' is passed by default.
    std::int32_t ignoreFlags = kSortIgnoreCodes30And31 | kSortIgnoreHyphens | kSortIgnoreList;
    HChar ignore[kSortListUnits] = {'-', ';', 0};
    // The block's first and last paragraph.
    Paragraph* first = nullptr;
    Paragraph* last = nullptr;
    // The code for kSortHanjaByCode.
    std::int32_t charCode = 0;
};

// Runs the dialog on `current`; `previous` holds the options of the sort
// before, which the dialog can bring back (the block stays the current
// one). `textWidth` bounds the key positions. 1 OK (the record filled), 0
// Cancel (the record unchanged).
int DlgSort_Run(SortOptions* current, const SortOptions& previous, std::int32_t textWidth);
