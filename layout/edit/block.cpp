/*
 * Keeps the text selection in g_block as an anchor, a moving end, and the same two positions
 * sorted into start and end. Block_Begin drops any earlier selection and sets the anchor,
 * Block_Extend moves the other end and repaints what that affects, and Block_End forgets the block
 * and repaints what it covered. Units such as words and lines are worked out as position pairs and
 * then go through the same begin and extend. An operation gets its range from Block_IterBegin
 * followed by Block_IterNext until that gives 0.
 */
#include "layout/edit/block.h"

#include <algorithm>

#include "layout/edit/caret.h"
#include "layout/edit/caret_display.h"
#include "layout/edit/status_line.h"
#include "layout/edit/typing.h"
#include "layout/text/box_glyphs.h"
#include "layout/text/line_positions.h"
#include "layout/text/view_redraw.h"
#include "model/document.h"
#include "model/object_selection.h"
#include "model/page_geometry.h"
#include "model/text_edit.h"
#include "model/view_link.h"

namespace {

// 0 gives the caret's position, 1 the text block, 2 and 3 end the iteration. There is one variable
// for everybody, so an iteration must not be started inside another.
int g_iterMode = 3;

std::int32_t kindOf(std::int32_t mode) {
    return mode & kBlockKindMask;
}

bool ordered(const TextPos& a, const TextPos& b) {
    return Text_ComparePosRec(a, b) <= 0;
}

// Takes the positions in either order; an empty range draws nothing. Any flag besides
// kBlockKeepCaret flushes: 0x81 leaves 0x01 and draws at once, 0x80 alone leaves 0 and waits.
void repaint(const TextPos& a, const TextPos& b, int flags) {
    TextPos from = a, to = b;
    if (!ordered(from, to)) std::swap(from, to);
    if (!from.para || !to.para) return;
    if (from.para == to.para && from.index == to.index) return;
    View_InvalidateRange(from.para, from.index, to.para, to.index, 0);
    if (flags & ~kBlockKeepCaret) View_DoFlushRedraw(Interruptible::kNo);
}

// For column blocks, whose edges cut through whole lines. Both positions need a paragraph, since
// their lines are looked up without a test.
void repaintLines(const TextPos& a, const TextPos& b, int flags) {
    TextPos from = a, to = b;
    if (!ordered(from, to)) std::swap(from, to);
    View_DoInvalidate(kRedrawLine, from.para, Line_OfIndex(from.para, from.index));
    View_DoInvalidate(kRedrawLine, to.para, Line_OfIndex(to.para, to.index));
    if (flags & ~kBlockKeepCaret) View_DoFlushRedraw(Interruptible::kNo);
}

void finishChange() {
    View_MarkStatusDirty();
    g_caret->deferred |= kUpdParaShape;
}

// Looks at the character before the index, so the blank right after a word still belongs to it: in
// "ab cd" index 2 gives 0, while index 3 stays 3.
std::int32_t wordStart(Paragraph* para, std::int32_t index) {
    const HChar* text = Para_Text(para);
    while (index > 0 && Edit_IsWordChar(text[index - 1])) --index;
    return index;
}

// Takes the blanks and punctuation after the word along, but stops at control codes below 32 and
// before the paragraph's final unit. In "ab cd" index 0 runs to 2, then over the blank to 3.
std::int32_t wordEnd(Paragraph* para, std::int32_t index) {
    const HChar* text = Para_Text(para);
    const std::int32_t last = para->length - 1;
    while (index < last && Edit_IsWordChar(text[index])) ++index;
    while (index < last && !Edit_IsWordChar(text[index]) && text[index] >= 32) ++index;
    return index;
}

// The start of the next paragraph, or the end of the last one.
TextPos afterPara(Paragraph* para) {
    // The paragraphs form a ring, so the last one's next is the first again and must not be
    // followed.
    if (para == Edit_TextLast()) return {para, para->length - 1};
    return {para->next, 0};
}

TextPos afterLine(Paragraph* para, std::int32_t line) {
    if (line + 1 < para->lineCount) return {para, Para_GetLine(para, line + 1)->start};
    return afterPara(para);
}

}  // namespace

void Block_Begin(std::int32_t mode, Paragraph* para, std::int32_t index, int flags) {
    BlockState& b = *g_block;
    // Comes before the new values are stored, because ending the old block still needs its start,
    // end and mode.
    Block_ClearAll(flags);
    if (kindOf(mode) == kBlockNone) mode |= kBlockLinear;
    b.anchor = b.extend = b.start = b.end = {para, index};
    b.textHead = Edit_TextFirst();
    b.mode = mode;
    if (kindOf(mode) == kBlockColumn) {
        // A column block also keeps its left and right x; both begin at the caret, so the
        // rectangle has no width yet.
        const std::int32_t x = Layout_LineXOfIndex(para, Line_OfIndex(para, index), index);
        b.startX = b.endX = x;
    }
    // Block_End unfreezes under the same test of the mode bit, so the bit must not change while
    // the block lives.
    if (!(mode & kBlockCaretVisible)) Caret_Freeze();
    if (mode & kBlockUndelete) View_ShowUndeleteHint();
    finishChange();
}

void Block_Extend(Paragraph* para, std::int32_t index, int flags) {
    BlockState& b = *g_block;
    if (kindOf(b.mode) == kBlockNone || !para) return;
    // An undelete candidate made larger is the user's block: what was
    // brought back stays, and deleting the block saves it again.
    if (b.mode & kBlockUndelete) {
        b.mode &= ~kBlockUndelete;
        View_SetStatusMessage(nullptr, 0);
    }
    // The old ends are needed below to limit the repaint to what changed.
    const TextPos oldStart = b.start, oldEnd = b.end;
    // A block the model marked itself (a paste) has no anchor of its own.
    if (!b.anchor.para) b.anchor = b.start;
    b.extend = {para, index};
    // Start never lies after end, whichever way the user drags: with the anchor at 5 and the new
    // end at 2, the block is 2 to 5.
    if (ordered(b.anchor, b.extend)) {
        b.start = b.anchor;
        b.end = b.extend;
    } else {
        b.start = b.extend;
        b.end = b.anchor;
    }
    if (kindOf(b.mode) == kBlockColumn) {
        // Covers the old and the new block together, from the earlier start to the later end.
        repaintLines(ordered(oldStart, b.start) ? oldStart : b.start,
                     ordered(oldEnd, b.end) ? b.end : oldEnd, kBlockKeepCaret);
        Caret_DoSetPos(para, index);
        // Forced, so that caretDisplayX is measured for the new position before it is read below;
        // the scroll requests stay set for the real scroll later.
        Caret_ScrollIntoViewEx(1, 0);
        const std::int32_t anchorX = Layout_LineXOfIndex(
            b.anchor.para, Line_OfIndex(b.anchor.para, b.anchor.index), b.anchor.index);
        const std::int32_t caretX = g_view->caretDisplayX;
        b.startX = std::min(anchorX, caretX);
        b.endX = std::max(anchorX, caretX);
        // Under two units the start edge goes back to the anchor: anchor 100 and caret 99 give 100
        // to 100, not 99 to 100.
        if (b.endX - b.startX < 2) b.startX = anchorX;
        // Caret_DoSetPos has just set this, but the lines concerned are already marked above.
        b.repaint = 0;
        return;
    }
    // If one end stayed, the text between the old and new other end is enough: 5 to 9 grown to 5
    // to 12 repaints 9 to 12. Dragged over the anchor, 2 to 5 becoming 5 to 9 repaints 2 to 9.
    const bool startStayed = oldStart.para == b.start.para && oldStart.index == b.start.index;
    const bool endStayed = oldEnd.para == b.end.para && oldEnd.index == b.end.index;
    if (startStayed)
        repaint(oldEnd, b.end, flags);
    else if (endStayed)
        repaint(oldStart, b.start, flags);
    else  // flipped over the anchor: from the old far end to the new one
        repaint(ordered(oldEnd, b.end) ? oldStart : oldEnd,
                ordered(oldEnd, b.end) ? b.end : b.start, flags);
}

void Block_End(int flags) {
    BlockState& b = *g_block;
    if (kindOf(b.mode) != kBlockNone) {
        if (!(b.mode & kBlockCaretVisible)) Caret_Unfreeze();
        if (b.mode & kBlockUndelete) View_SetStatusMessage(nullptr, 0);
        // The range and kind are copied and the mode reset before repainting, so a flush inside
        // the repaint already finds no block.
        const TextPos from = b.start, to = b.end;
        const std::int32_t kind = kindOf(b.mode);
        b.mode = kBlockNone;
        if (kind == kBlockColumn)
            repaintLines(from, to, flags);
        else
            repaint(from, to, flags);
        g_screen->mouseCursorDirty = true;
    }
    // Flags left without a block (an undelete candidate that showed
    // nothing) must not outlive it.
    b.mode = kBlockNone;
    b.textHead = nullptr;
    finishChange();
}

void Block_BeginUnit(SelectUnit unit, Paragraph* startPara, std::int32_t startIndex,
                     Paragraph* endPara, std::int32_t endIndex, int flags) {
    Block_Begin(kBlockLinear, startPara, startIndex, flags);
    Block_Extend(endPara, endIndex, flags);
    // The first unit is remembered apart from start and end, which later calls of Block_Extend
    // move.
    g_block->unitStart = {startPara, startIndex};
    g_block->unitEnd = {endPara, endIndex};
    g_block->mouseUnit = static_cast<std::int32_t>(unit);
}

// Starts from an empty range at the position, which kEmpty leaves as it is. The end is the first
// position after the unit, so a paragraph's last line ends at index 0 of the next paragraph.
void Block_UnitAround(SelectUnit unit, TextPos at, TextPos* from, TextPos* to) {
    *from = *to = at;
    switch (unit) {
        case SelectUnit::kEmpty:
            break;
        case SelectUnit::kWord:
            from->index = wordStart(at.para, at.index);
            to->index = wordEnd(at.para, at.index);
            break;
        case SelectUnit::kLine: {
            const std::int32_t line = Line_OfIndex(at.para, at.index);
            from->index = Para_GetLine(at.para, line)->start;
            *to = afterLine(at.para, line);
            break;
        }
        case SelectUnit::kPara:
            from->index = 0;
            *to = afterPara(at.para);
            break;
        case SelectUnit::kWholeText:
            *from = {Edit_TextFirst(), 0};
            *to = {Edit_TextLast(), Edit_TextLast()->length - 1};
            break;
    }
}

void Block_SelectUnit(SelectUnit unit, int flags) {
    Caret& c = *g_caret;
    TextPos from, to;
    Block_UnitAround(unit, {c.para, c.index}, &from, &to);
    // The caret's own line, which a position at a wrap point shares with
    // the line before.
    if (unit == SelectUnit::kLine) {
        from = {c.para, c.lineStart};
        to = afterLine(c.para, c.line);
    }
    Block_BeginUnit(unit, from.para, from.index, to.para, to.index, flags);
    // A linear Block_Extend does not move the caret, so it is put at the unit's end here.
    Caret_DoSetPos(to.para, to.index);
}

void Block_ClearAll(int flags) {
    Block_ClearByMask(7, flags);
}

void Block_ClearByMask(int mask, int flags) {
    if (!g_curDoc) return;
    if (mask & 1) Block_End(flags);
    // The cell block has its own flags word with the same caret bit, so its freeze is undone
    // separately from the text block's.
    if ((mask & 2) && g_block->cellFlags != 0) {
        if (!(g_block->cellFlags & kBlockCaretVisible)) Caret_Unfreeze();
        g_block->cellFlags = 0;
    }
    if ((mask & 4) && g_block->selectedCount > 0) {
        Block_ObjDeselectAll();
        Caret_Unfreeze();
    }
}

// Mode 2 counts even before a cell is marked, so this can be 1 while both other tests give 0.
int Block_IsActive() {
    return g_curDoc &&
           (kindOf(g_block->mode) != kBlockNone || g_edit->mode == 2 || g_block->cellFlags != 0);
}

int Block_HasTextBlock() {
    return g_curDoc && kindOf(g_block->mode) != kBlockNone;
}

int Block_HasCellBlock() {
    return g_curDoc && g_block->cellFlags != 0;
}

void Block_GetEnd(TextPos* pos) {
    const BlockState& b = *g_block;
    *pos = b.end;
    // A block from the middle of one paragraph to index 0 of the next takes nothing from the later
    // one; moving the end back keeps paragraph operations off it.
    if (kindOf(b.mode) != kBlockLinear || b.end.index != 0 || b.end.para == b.start.para) return;
    Paragraph* prev = b.end.para->prev;
    if (prev == Edit_TextLast() && prev->length <= 1) return;
    *pos = {prev, prev->length - 1};
}

void Block_IterBegin() {
    // Cells come before a text block, so Block_IterNext gives 0 at once while they are being
    // marked.
    if (g_block->cellFlags != 0 || g_edit->mode == 2)
        g_iterMode = 2;
    else
        g_iterMode = Block_HasTextBlock() ? 1 : 0;
}

// Hands out the whole range in one call: the first gives 1, and since the state is then 3 the next
// gives 0.
int Block_IterNext(TextPos* first, TextPos* last) {
    switch (g_iterMode) {
        case 0:
            *first = *last = {g_caret->para, g_caret->index};
            break;
        case 1:
            *first = g_block->start;
            Block_GetEnd(last);
            break;
        default:  // cells come with tables
            g_iterMode = 3;
            return 0;
    }
    g_iterMode = 3;
    return 1;
}

void Block_SetMarkMode(std::int32_t mode) {
    // Line drawing and cell marking start from normal mode alone; modes 0 and 3 are accepted from
    // any mode.
    if (mode == 1 && g_edit->mode != 0) return;
    if (mode == 2 && (g_edit->textKind != kTextCell || g_edit->mode != 0)) return;
    Ime_FlushComposition(0);
    Block_ClearAll(kBlockKeepCaret);
    // Must be compared before the mode is overwritten. It is true when just one of the two modes
    // is the preview: 0 to 3 or 3 to 0, but not 3 to 3 or 0 to 2.
    const bool wholePagesChange = (g_edit->mode == 3) != (mode == 3);
    g_edit->mode = mode;
    // The preview's mode measures whole pages, margins and all; the
    // window's own measures come back when it ends.
    if (wholePagesChange) Doc_UpdatePageGeom();
    // Sets the same position again so that the caret's line is looked up afresh and a scroll is
    // requested.
    Caret_DoSetPos(g_caret->para, g_caret->index);
    finishChange();
}
