// Splitting and joining paragraphs.
#include <algorithm>
#include <cstring>

#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/layout_link.h"
#include "model/model_errors.h"
#include "model/styles.h"
#include "model/text_edit.h"
#include "model/text_internal.h"
#include "model/tracked_positions.h"
#include "model/view_link.h"

namespace {

constexpr std::uint32_t kKeepBits = kKeepFirst | kKeepMember | kKeepLast;

bool isKeepMember(const Paragraph* p) {
    return (p->breakFlags & kKeepBits) != 0;
}

// Joins may also work on a text that is not being edited; for those the layout, the view and the
// caret are left alone.
bool inCurrentText(const Paragraph* head) {
    return g_edit && head == g_edit->textHead;
}

// The section break comes from p, the column and page breaks from q. Where p ends one
// keep-together run and q begins the next, p's last mark and q's first mark both drop, which makes
// the two runs one.
std::uint32_t mergedBreakFlags(const Paragraph* p, const Paragraph* q) {
    const std::uint32_t pf = p->breakFlags;
    const std::uint32_t qf = q->breakFlags;
    std::uint32_t out = pf & (kBreakSection | kKeepFirst | kKeepMember | kKeepWidowOrphan);
    if (!isKeepMember(q)) out |= pf & kKeepLast;
    out |= qf & (kBreakColumn | kBreakPage | kKeepMember | kKeepLast | kKeepWidowOrphan);
    if (!isKeepMember(p)) out |= qf & kKeepFirst;
    return out;
}

}  // namespace

// Moves the units from index on into a new paragraph after para. An index at or past the end mark
// succeeds without making one, so callers must not count on a new paragraph then.
int Para_SplitAt(Paragraph* head, Paragraph* para, std::int32_t line, std::int32_t index) {
    if (index >= para->length - 1) return 1;
    if (!Para_IsUnitStart(para, index)) {
        Model_ErrSplitsControl();
        return 0;
    }
    // Counts the old end mark, which goes along. Length 10 split at 4 gives the new paragraph 6
    // units and leaves para 5, the last being its new end mark.
    const std::int32_t n = para->length - index;
    const WithShapes shapes = Para_Shapes(para) ? WithShapes::kYes : WithShapes::kNo;
    Paragraph* q = Para_InsertNewAfter(para, n, 1, shapes);
    if (!q) return 0;
    Para_MoveUnits(para, index, q, 0, n);
    q->length = n;
    // Has to follow the move, since it overwrites the unit that stood at index.
    Para_Text(para)[index] = kCtrlParaEnd;
    para->length = index + 1;
    Track_Moved(para, index, q, 0);
    // Keeps the lines up to the split, then drops those that start beyond the new end mark. At
    // least one line remains.
    para->lineCount = std::clamp(line + 1, 1, std::max(para->lineCount, 1));
    while (para->lineCount > 1 && Para_GetLine(para, para->lineCount - 1)->start > index)
        --para->lineCount;
    Para_UpdateCtrlBits(para);
    Para_UpdateCtrlBits(q);
    if (n > 1) {
        Para_CollapseCharShapes(para);
        Para_CollapseCharShapes(q);
    }
    Para_Renumber(head, para);
    return 1;
}

int Para_SplitAtCaret() {
    if (!Doc_RequireCurrent()) return 0;
    Paragraph* para = g_caret->para;
    const std::int32_t line = g_caret->line;
    // Para_SplitAt would make no paragraph here, yet the code below needs para->next to be the new
    // one.
    if (g_caret->index >= para->length - 1) {
        // At the end the split makes an empty paragraph after this one.
        Paragraph* q = Para_InsertNewAfter(para, 1, 1, WithShapes::kNo);
        if (!q) return 0;
        Para_Renumber(g_edit->textHead, para);
    } else if (!Para_SplitAt(g_edit->textHead, para, line, g_caret->index)) {
        return 0;
    }
    Paragraph* q = para->next;
    if (Para_GetLine(para, 0)->flags & kLineStartsColumn) g_modelLayout->markDirty(para, 0);
    // Lines above the caret's keep their text, so para is laid out again from that line and the
    // new paragraph from its first.
    g_modelLayout->reflowPara(para, line);
    g_modelLayout->reflowPara(q, 0);
    g_modelLayout->markDirty(para, line);
    if (q->ctrlBits & (Ctrl_Bit(kCtrlBox) | Ctrl_Bit(kCtrlImage)))
        g_modelView->invalidate(kRedrawObjects, q, 0);
    para->checkBits &= ~std::uint32_t{1};
    q->checkBits &= ~std::uint32_t{2};
    return 1;
}

// Appends q's units to p and frees q. Returns 0 when p is the last paragraph, when the joined size
// is refused or when memory runs out.
int Para_MergeWithNext(Paragraph* head, Paragraph* p, int freeMode) {
    Paragraph* q = p->next;
    if (q == head || q == p) return 0;
    // p's end mark is dropped: lengths 5 and 6 join to 10.
    const std::int32_t joint = p->length - 1 + q->length;
    // An empty paragraph takes the next one's shapes whole, so that their
    // differing uniform shapes ask for no per-character array: counted, a
    // paragraph read whole near the limit could not join the empty one
    // before it.
    const bool needArray = Para_Shapes(p) || Para_Shapes(q) ||
                           (p->length > 1 && p->charShape != q->charShape);
    // Asked before anything is changed, so a refusal here leaves both paragraphs as they were.
    if (TextBlock_Units(joint, p->lineCount, needArray ? WithShapes::kYes : WithShapes::kNo,
                        CheckLimit::kYes) < 0)
        return 0;
    const bool current = inCurrentText(head);
    const std::int32_t oldLast = p->lineCount - 1;
    if (current) {
        g_modelLayout->markDirty(p, oldLast);
        g_modelView->invalidate(kRedrawLine, p, oldLast);
    }
    if (p->length == 1) {
        if (p->paraShape != q->paraShape && g_caret) g_caret->deferred |= kUpdRulerPara;
        Para_CopyShapes(q, p);
        // mergedBreakFlags takes the section break from p alone, so an empty p must take over q's
        // here or it would be lost.
        p->breakFlags = (p->breakFlags & ~kBreakSection) | (q->breakFlags & kBreakSection);
    }
    const std::int32_t offset = p->length - 1;
    if (Para_Shapes(p) || Para_Shapes(q) || p->charShape != q->charShape) {
        if (current) Para_SetStyle(q, p->style);
        const bool hadArray = Para_Shapes(p) != nullptr;
        const std::int32_t uniform = p->charShape;
        if (!Para_Realloc(p, joint, 0, WithShapes::kYes, CheckLimit::kYes)) return 0;
        // A newly made array has no entries for p's own text yet, so those before the joint get
        // p's single shape.
        if (!hadArray) std::fill_n(Para_Shapes(p), offset, static_cast<std::uint16_t>(uniform));
    } else if (!Para_Reserve(p, joint, 0)) {
        return 0;
    }
    // q's first unit lands on p's old end mark, and q's end mark becomes that of the whole.
    Para_MoveUnits(q, 0, p, offset, q->length);
    p->length = joint;
    p->ctrlBits |= q->ctrlBits;
    q->ctrlBits = 0;
    p->breakFlags = mergedBreakFlags(p, q);
    const bool sectionOnQ = (q->breakFlags & kBreakSection) != 0;
    q->breakFlags = 0;
    // References and tracked positions in q must be moved to p, shifted by offset, before q is
    // freed below.
    Text_RepointParagraph(q, p, offset);
    Track_Moved(q, 0, p, offset);
    if (current && g_caret->pos.para == p) g_caret->pos.line = 0;
    Para_UnlinkFree(head, q, freeMode);
    if (current) {
        if (sectionOnQ) g_modelView->invalidate(kRedrawFromTop, head, 0);
        Para_Renumber(head, p);
        // Text before the old last line is unchanged, so the layout starts there.
        g_modelLayout->reflowPara(p, oldLast);
        g_modelLayout->markDirty(p, oldLast);
        if (p != head && Para_GetParaShape(p->prev)->borderLine != 0)
            g_modelView->invalidate(kRedrawLine, p->prev, p->prev->lineCount - 1);
    } else {
        Para_Renumber(head, p);
    }
    return 1;
}

int Para_MergeNextMain(Paragraph* p, int freeMode) {
    if (!Doc_RequireCurrent()) return 0;
    return Para_MergeWithNext(g_edit->textHead, p, freeMode);
}

// Cuts the text so that the block covers whole paragraphs, and notes in rec which cuts were made
// for Para_JoinAtBlock to undo. Returns 0 for no block or an empty one.
int Para_SplitAtBlock(BlockSplit* rec) {
    TextPos start, end;
    if (!Doc_BlockRange(&start, &end)) return 0;
    Paragraph* head = g_edit->textHead;
    *rec = {};
    rec->startIndex = start.index;
    if (start.para == end.para && start.index >= end.index) return 0;
    // A block ending at the start of a paragraph splits it there too, so
    // the paragraph end before it goes with the block.
    if (end.index < end.para->length - 1) {
        if (!Para_SplitAt(head, end.para, Text_LineOfIndex(end.para, end.index), end.index))
            return 0;
        rec->splitEnd = true;
    }
    if (start.index > 0) {
        if (!Para_SplitAt(head, start.para, Text_LineOfIndex(start.para, start.index),
                          start.index)) {
            // The end's split is taken back; a join refused in turn leaves
            // the break, and both errors wait.
            if (rec->splitEnd) static_cast<void>(Para_MergeWithNext(head, end.para, 0));
            rec->splitEnd = false;
            return 0;
        }
        rec->splitStart = true;
    }
    rec->first = rec->splitStart ? start.para->next : start.para;
    // A block 2 to 4 in "abcdef" gives "ab", "cd" and "ef"; first and last are then both "cd", the
    // paragraph made by the start's split.
    rec->last = (start.para == end.para && rec->splitStart) ? rec->first : end.para;
    g_block->start = {rec->first, 0};
    g_block->end = {rec->last, rec->last->length - 1};
    return 1;
}

int Para_JoinAtBlock(BlockSplit* rec) {
    Paragraph* head = g_edit->textHead;
    // Taken before the joins, which change the paragraph's length.
    const std::int32_t lastLength = rec->last->length - 1;
    // The end is joined before the start because rec->last may be rec->first, which the start's
    // join frees.
    const bool endJoined = !rec->splitEnd || Para_MergeWithNext(head, rec->last, 0);
    Paragraph* first = rec->first;
    if (rec->splitStart) {
        Paragraph* before = first->prev;
        const std::int32_t offset = before->length - 1;
        if (!Para_MergeWithNext(head, before, 0)) {
            g_block->start = {first, 0};
            g_block->end = {rec->last, lastLength};
            return 0;
        }
        first = before;
        g_block->start = {before, offset};
        // A block in one paragraph has moved by offset as a whole: "cd" joined behind "ab" ends at
        // 2 + 2 = 4.
        if (rec->last == rec->first)
            g_block->end = {before, offset + lastLength};
        else
            g_block->end = {rec->last, lastLength};
        // The block is valid either way; 0 here tells that the end's break is still in the text.
        return endJoined ? 1 : 0;
    }
    g_block->start = {first, 0};
    g_block->end = {rec->last, lastLength};
    return endJoined ? 1 : 0;
}
