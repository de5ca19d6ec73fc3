// Positions, line metrics and small helpers of the editing primitives.
#include <algorithm>

#include "model/attr_pool.h"
#include "model/block_range.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/layout_link.h"
#include "model/page_rec.h"
#include "model/paged_array.h"
#include "model/text_edit.h"
#include "model/text_internal.h"
#include "model/tracked_positions.h"
#include "platform/hstring.h"

namespace {
constexpr HChar kBlank = 32;
}  // namespace

// Controls can only be told apart by walking from the start of the paragraph. With a tab at 0 the
// walk goes from 0 to 4, so index 2 is passed over and refused. An index equal to length is not a
// unit start.
bool Para_IsUnitStart(const Paragraph* para, std::int32_t index) {
    if (index < 0 || index >= para->length) return false;
    if (para->ctrlBits == 0) return true;
    const HChar* text = Para_Text(para);
    std::int32_t i = 0;
    while (i < index) i += text[i] == 0 ? 1 : Ctrl_UnitLength(text[i]);
    return i == index;
}

void Text_ShiftLineStarts(Paragraph* para, std::int32_t line, std::int32_t index, std::int32_t n) {
    for (std::int32_t k = 1; k < para->lineCount; ++k) {
        LineRec* rec = Para_GetLine(para, k);
        const bool moves =
            line < 0 ? rec->start >= index || (n < 0 && rec->start > index) : k > line;
        if (!moves) continue;
        const std::int32_t start = rec->start + n;
        // A start that lay inside a removed stretch lands on index and not before it: start 12
        // with 5 units removed at 10 gives 10, not 7.
        rec->start = static_cast<std::uint16_t>(std::max(start, index));
    }
}

std::int32_t Text_LineOfIndex(const Paragraph* para, std::int32_t index) {
    std::int32_t line = 0;
    for (std::int32_t k = 1; k < para->lineCount; ++k)
        if (Para_GetLine(para, k)->start <= index) line = k;
    return line;
}

std::int32_t Text_AnchorAfter(const Paragraph* para, std::int32_t from) {
    if (!g_edit || !(g_edit->options & kOptionAnchorMode)) return -1;
    // Text_PrepareTyping relies on this: with no controls and one line it can shift units singly
    // without splitting a control or moving line starts.
    if (para->ctrlBits != 0 || para->lineCount > 1) return -1;
    const HChar* text = Para_Text(para);
    for (std::int32_t i = std::max(from, 0); i < para->length - 1; ++i)
        if (g_modelLayout->isAnchorChar(text[i])) return i;
    return -1;
}

// Only the sign of the result has a meaning. Between paragraphs the order comes from their
// numbers, so these must be up to date before positions are compared.
std::int32_t Text_ComparePos(const Paragraph* a, std::int32_t ia, const Paragraph* b,
                             std::int32_t ib) {
    if (a != b) {
        if (a->number < b->number) return -1;
        if (a->number > b->number) return 1;
    }
    return ia - ib;
}

std::int32_t Text_ComparePosRec(const TextPos& a, const TextPos& b) {
    return Text_ComparePos(a.para, a.index, b.para, b.index);
}

bool Doc_BlockRange(TextPos* start, TextPos* end) {
    return g_block && Block_Range(*g_block, start, end);
}

// The ends are put in text order, whichever of them was set first. A block whose ends coincide
// still gives true, with an empty range; on false the outputs are not written.
bool Block_Range(const BlockState& block, TextPos* start, TextPos* end) {
    if ((block.mode & 0x7F) == kBlockNone || !block.start.para || !block.end.para) return false;
    TextPos a = block.start;
    TextPos b = block.end;
    if (Text_ComparePosRec(a, b) > 0) std::swap(a, b);
    *start = a;
    *end = b;
    return true;
}

std::int32_t Doc_CurrentPage() {
    if (!g_curDoc) return 0;
    // Text in a cell or a drawing is on the page of the object that holds it; without such an
    // object the caret's page is used.
    if (g_edit->textKind == kTextCell || g_edit->textKind == kTextDrawing)
        if (const FloatObj* obj = CtrlData_Obj(g_curObj->obj)) return obj->page;
    return g_caret->pos.page;
}

// A negative spacing carries a fixed line pitch in its low 31 bits: with a pitch of 1500 and
// height 1000 the gap is 500, and a taller line can make it negative. Otherwise spacing is a
// percentage of the height, so 160 with height 1000 gives 600.
std::int32_t Para_LineGap(std::int32_t height, std::int32_t spacing) {
    if (spacing < 0) return (spacing & 0x7FFFFFFF) - height;
    return L20_MulDiv(height, spacing - 100, 100);
}

namespace {

// The tallest unit of a line, objects anchored as characters counting with
// their height unless they keep the line spacing.
std::int32_t maxCharHeight(Paragraph* para, std::int32_t n) {
    const LineRec* line = Para_GetLine(para, n);
    const std::int32_t from = line->start;
    const std::int32_t to =
        n + 1 < para->lineCount ? Para_GetLine(para, n + 1)->start : para->length;
    const HChar* text = Para_Text(para);
    std::int32_t tallest = 0;
    for (std::int32_t i = from; i < to && i < para->length;) {
        const std::int32_t size = Para_GetCharShape(para, i)->size;
        std::int32_t h = size;
        // Other objects, and those that keep the line spacing, count with the character size at
        // their place.
        if (text[i] == kCtrlBox || text[i] == kCtrlImage)
            if (const FloatObj* obj = Ctrl_Obj(text + i);
                obj && obj->anchor == kAnchorChar && !obj->keepSpacing)
                h = obj->geom.outerHeight;
        tallest = std::max(tallest, h);
        i += text[i] == 0 ? 1 : Ctrl_UnitLength(text[i]);
    }
    return tallest;
}

}  // namespace

std::int32_t Para_LineHeight(Paragraph* para, std::int32_t n) {
    LineRec* line = Para_GetLine(para, n);
    // The height is kept in gapHeight, where 0 means not measured yet. Code that changes a line
    // must set it back to 0, or the old height is returned.
    if (line->gapHeight != 0) return line->gapHeight;
    std::int32_t h = line->height;
    // The laid out height serves unless the paragraph holds a box or a picture; only then are the
    // units of the line measured.
    if (para->ctrlBits & (Ctrl_Bit(kCtrlBox) | Ctrl_Bit(kCtrlImage))) h = maxCharHeight(para, n);
    line->gapHeight = static_cast<std::int16_t>(std::clamp(h, 0, 0x7FFF));
    return h;
}

std::int32_t Para_LineAdvance(Paragraph* para, std::int32_t n) {
    const ParaShape* ps = Para_GetParaShape(para);
    const std::int32_t h = Para_LineHeight(para, n);
    // Saturating: a damaged file can give a box or a picture a huge height.
    std::int64_t advance = std::int64_t{h} + Para_LineGap(h, ps->lineSpacing);
    // The space after the paragraph belongs to its last line. A height of 1000 at 160 percent
    // advances by 1600, and with a space of 300 the last line advances by 1900.
    if (n == para->lineCount - 1) advance += ps->spaceAfter;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(advance, INT32_MIN, INT32_MAX));
}

std::int32_t Para_LineLength(const Paragraph* para, std::int32_t n) {
    const std::int32_t start = Para_GetLine(para, n)->start;
    const std::int32_t next =
        n + 1 < para->lineCount ? Para_GetLine(para, n + 1)->start : para->length;
    return next - start;
}

void Para_BlankRange(Paragraph* para, std::int32_t index, std::int32_t n) {
    if (index < 0 || index >= para->length - 1 || n <= 0) return;
    // The last unit is never blanked, so the paragraph keeps its end. With length 10, index 7 and
    // n of 5, only units 7 and 8 change.
    n = std::min(n, para->length - 1 - index);
    HChar* text = Para_Text(para);
    std::fill_n(text + index, n, kBlank);
    if (std::uint16_t* shapes = Para_Shapes(para)) std::fill_n(shapes + index, n, shapes[index]);
}

namespace {

// An index that the offset would take below 0 stops at 0, so a large negative offset sends every
// position to the start of `to`.
void repoint(Paragraph*& para, std::int32_t& index, Paragraph* from, Paragraph* to,
             std::int32_t offset) {
    if (para != from) return;
    para = to;
    index = std::max(0, index + offset);
}

void repointPagePos(PagePos& pos, Paragraph* from, Paragraph* to) {
    // The page and column are kept; only the place within the text starts over.
    if (pos.para == from) pos = {to, 0, pos.page, pos.column};
}

void repointLinePos(LinePos& pos, Paragraph* from, Paragraph* to, std::int32_t offset) {
    if (pos.para != from) return;
    pos = {to, std::max(0, pos.index + offset), std::max(to->lineCount - 1, 0)};
}

// The page records keep the paragraphs their columns begin and end with;
// the pages from there on are laid out again, so the merged paragraph's
// last line stands in until then.
void repointPages(PagedArray* pages, Paragraph* from, Paragraph* to) {
    if (!pages || !PArr_IsValid(pages)) return;
    const std::int32_t line = std::max(to->lineCount - 1, 0);
    for (std::int32_t i = 0; i < PArr_Count(pages); ++i) {
        for (PageColumn& c : PArr_At<PageRec>(pages, i)->columns) {
            if (c.firstPara == from) {
                c.firstPara = to;
                c.firstLine = line;
            }
            // Tested apart from the first paragraph, since a column can begin and end in the same
            // one.
            if (c.lastPara == from) {
                c.lastPara = to;
                c.lastLine = line;
            }
        }
    }
}

}  // namespace

// Must run while `from` still exists, because a position left pointing at it would dangle once it
// is freed. Positions in other paragraphs are not touched.
void Text_RepointParagraph(Paragraph* from, Paragraph* to, std::int32_t offset) {
    if (!g_curDoc) return;
    repoint(g_caret->para, g_caret->index, from, to, offset);
    repointPagePos(g_caret->pos, from, to);
    repointPagePos(g_caret->prev, from, to);
    repoint(g_block->start.para, g_block->start.index, from, to, offset);
    repoint(g_block->end.para, g_block->end.index, from, to, offset);
    if (g_view->shownText == from) g_view->shownText = to;
    repointPagePos(g_view->firstDirty, from, to);
    repointPagePos(g_pageState->firstDirty, from, to);
    for (TextPos* pos :
         {&g_block->anchor, &g_block->extend, &g_block->unitStart, &g_block->unitEnd})
        repoint(pos->para, pos->index, from, to, offset);
    repointLinePos(g_view->rangeStart, from, to, offset);
    repointLinePos(g_view->rangeEnd, from, to, offset);
    repointPages(g_pageState->pages, from, to);
    for (PagedArray& pages : g_docInfo->pageArrays)
        if (&pages != g_pageState->pages) repointPages(&pages, from, to);
}
