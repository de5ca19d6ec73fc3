// Paired fields: a begin unit and an end unit of code 5 enclose a field's
// shown text. Pairs nest; an end matches the nearest unmatched begin.
#pragma once

#include <cstdint>

#include "model/paragraph.h"

// Kinds 2-5 come in begin and end units.
bool Field_IsPairedKind(int kind);
// 1 for a code-5 unit of a paired kind; its kind and whether it begins.
int Field_IsPaired(const HChar* unit, int* kind, int* begin);

// The end matching the begins before (para, index): walks forward from
// there (not past the text's last paragraph, nor more than paraLimit
// paragraphs when that is not -1). 1 and the position when found.
int Field_FindPairEnd(Paragraph* para, std::int32_t index, TextPos* out, std::int32_t paraLimit);
// The begin matching the ends after (para, index), walking backward from
// just before index.
int Field_FindPairBegin(Paragraph* para, std::int32_t index, TextPos* out, std::int32_t paraLimit);

// Field marks a range cuts from their partners: bit 1 a field end whose
// begin lies before the range, bit 2 a field begin whose end lies after it.
inline constexpr std::uint32_t kFieldEndOutside = 0x1;
inline constexpr std::uint32_t kFieldBeginOutside = 0x2;
std::uint32_t Field_RangeMarks(Paragraph* para, std::int32_t index, std::int32_t n);

// The head of the ring a paragraph belongs to (the paragraph numbered 0).
Paragraph* Text_HeadOf(Paragraph* para);

// 1 when the block holds a click-here field (a paired field of kind 4).
int Field_BlockHasClickHere();
