// The document's modified state and deferred work as the view keeps them,
// and the range an operation works on (the block, or the whole text).
#pragma once

#include <cstdint>

struct Paragraph;

// The modified state: 0 changed, 1 unchanged. A change takes the
// click-here field marks away and asks for a repaint.
void Edit_SetModifiedState(int state);
// The same for a changed paragraph, which background checking then sees
// again.
void Edit_SetModifiedPara(int state, Paragraph* para);
// Deferred work of the idle pass: bit 1 table formulas, bit 2 charts.
// Clearing 0 clears every bit.
void Edit_SetPendingWork(std::uint32_t bits);
void Edit_ClearPendingWork(std::uint32_t bits);

// An operating range: start paragraph and index, end paragraph and index
// (-1: to the paragraph's end), block mode.
struct TextRange {
    Paragraph* startPara = nullptr;
    std::int32_t startIndex = 0;
    Paragraph* endPara = nullptr;
    std::int32_t endIndex = 0;
    std::int32_t mode = 0;
};
enum class RangeKind : int { WholeText = 0, BlockOrText = 1, BlockOnly = 2 };
// kind BlockOrText or BlockOnly with a block on: the block, answering 1;
// otherwise the whole current text, answering 0.
int Block_GetRange(TextRange* range, RangeKind kind);
// The block when asked for and on, else the whole body text to its end.
int Block_GetRangeRec(TextRange* range, RangeKind which);
