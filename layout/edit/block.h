// Selection: the text block (linear, or a column block spanning a
// rectangle of lines) kept in the document's BlockState, begun, extended
// and ended with repainting limited to what changed; whole words, lines,
// paragraphs or the whole text around the caret; the iteration over the
// paragraphs an operation applies to; and the editor's interaction mode.
// Cell blocks and selected objects come with tables and drawing objects;
// clearing every kind of selection is here already.
#pragma once

#include <cstdint>

#include "model/paragraph.h"

// Flags of the begin, extend and end operations.
enum BlockFlag : int {
    kBlockFlush = 0x01,      // draw the repaint at once
    kBlockKeepCaret = 0x80,  // keep the caret shown; repaints wait for the next flush
};

// Units of Block_SelectUnit.
enum class SelectUnit : int { kEmpty = 0, kWord = 1, kLine = 2, kPara = 3, kWholeText = 4 };

void Block_Begin(std::int32_t mode, Paragraph* para, std::int32_t index, int flags);
void Block_Extend(Paragraph* para, std::int32_t index, int flags);
void Block_End(int flags);
void Block_SelectUnit(SelectUnit unit, int flags);
// The unit around a position: [from, to).
void Block_UnitAround(SelectUnit unit, TextPos at, TextPos* from, TextPos* to);
void Block_BeginUnit(SelectUnit unit, Paragraph* startPara, std::int32_t startIndex,
                     Paragraph* endPara, std::int32_t endIndex, int flags);

// Ends the text block, the cell block and the object selection.
void Block_ClearAll(int flags);
// 1 text block, 2 cell block, 4 objects.
void Block_ClearByMask(int mask, int flags);
// A text block, cell-block marking or a cell block.
int Block_IsActive();
int Block_HasTextBlock();
int Block_HasCellBlock();
// The block's end; a linear block ending at index 0 of a later paragraph
// ends at the previous paragraph's end (unless that one is an empty last
// paragraph).
void Block_GetEnd(TextPos* pos);

// The paragraphs an operation applies to: the caret's, or the block's
// first and last; 0 when done.
void Block_IterBegin();
int Block_IterNext(TextPos* first, TextPos* last);

// The interaction mode: 0 normal, 1 line drawing, 2 cell-block marking,
// 3 preview. Mode 1 and 2 are refused where they cannot start.
void Block_SetMarkMode(std::int32_t mode);
