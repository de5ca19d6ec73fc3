/*
 * Works out where units stand in a laid-out line by walking it from its text start and adding up
 * unit widths. Layout_LineHitTest does this walk for both questions, the index at an x and the x
 * of an index, so the two answers rest on the same widths. Each width comes from Line_UnitWidth,
 * which adds letter spacing and the line's justification extras to the plain advance. Those extras
 * must exist first, so a line still marked as not computed is justified before the walk starts.
 */
#include "layout/text/line_positions.h"

#include "layout/text/char_advance.h"
#include "layout/text/drawn_pages.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/paragraph.h"

namespace {

constexpr HChar kParaMark = 0x3149;

// Needs output target 0, so while printing controls are measured by their own advance.
bool namesShown() {
    return g_view && (g_view->markDisplay & 0x04) != 0 && g_edit && g_edit->outputTarget == 0;
}

}  // namespace

bool Line_IsBlank(std::uint16_t unit) {
    return unit == 32 || unit == kWideBlank;
}

LineSpan Line_Span(const Paragraph* para, std::int32_t line) {
    LineSpan span;
    span.from = Para_GetLine(para, line)->start;
    // The clamps keep from <= to <= length even when line records no longer match the text.
    span.to = line + 1 < para->lineCount ? Para_GetLine(para, line + 1)->start : para->length;
    if (span.to > para->length) span.to = para->length;
    if (span.from > span.to) span.from = span.to;
    return span;
}

std::int32_t Line_UnitWidth(Paragraph* para, std::int32_t line, std::int32_t index, std::int32_t x,
                            bool afterText, unsigned flags) {
    const HChar* unit = Para_Text(para) + index;
    const CharShape& shape = *Para_GetCharShape(para, index);
    const LineRec* rec = Para_GetLine(para, line);
    if (unit[0] == kCtrlParaEnd) {
        if (flags & kHitNoEndMark) return 0;
        return Layout_CharAdvance(&kParaMark, shape);
    }
    if (Ctrl_IsControl(unit[0])) {
        if (namesShown() && !(flags & kHitNoNames)) return Ctrl_NameWidth(unit, shape.size);
        return Layout_CharAdvance(unit, shape);
    }
    const std::int32_t advance = Layout_CharAdvance(unit, shape);
    std::int32_t w = advance + Layout_LetterSpacing(unit[0], advance, shape);
    // Extras stretch a line only up to its right limit.
    if (x >= rec->rightLimit) return w;
    // The limit is tested against the unit's start, so a unit that begins just before it still
    // takes its whole extra. Blanks ahead of the first text take none unless flag 0x8000 is set.
    if (Line_IsBlank(unit[0])) {
        if (afterText || (rec->flags & 0x8000)) w += rec->extraPerBlank;
    } else {
        w += rec->extraPerChar;
    }
    return w;
}

std::int32_t Layout_LineHitTest(unsigned flags, std::int32_t x, Paragraph* para, std::int32_t line,
                                std::int32_t* index) {
    if (line < 0 || line >= para->lineCount) line = 0;
    if (Para_GetLine(para, line)->extraPerChar == kExtraNotComputed)
        Paint_Pages().justifyLine(para, line);
    const LineRec* rec = Para_GetLine(para, line);
    const LineSpan span = Line_Span(para, line);
    const HChar* text = Para_Text(para);
    std::int32_t at = rec->textLeft;
    bool afterText = false;
    std::int32_t last = span.from;
    if (!(flags & kHitXOfIndex) && x < rec->textLeft) {
        *index = span.from;
        return -1;
    }
    // A control spans several units and is stepped over whole; a 0 unit counts as one so the walk
    // moves on.
    for (std::int32_t i = span.from; i < span.to; i += text[i] ? Ctrl_UnitLength(text[i]) : 1) {
        if ((flags & kHitXOfIndex) && i >= *index) break;
        const std::int32_t w = Line_UnitWidth(para, line, i, at, afterText, flags);
        if (!(flags & kHitXOfIndex)) {
            // A unit at 100 with width 20 is hit up to x 109, and from 110 the next unit is; with
            // kHitWholeUnit it is hit up to 119.
            const std::int32_t edge = flags & kHitWholeUnit ? at + w : at + w / 2;
            if (x < edge) {
                *index = i;
                return 0;
            }
        }
        // Controls do not count as text, so blanks after a leading control are still leading
        // blanks.
        if (!Ctrl_IsControl(text[i]) && !Line_IsBlank(text[i])) afterText = true;
        last = i;
        at += w;
    }
    if (flags & kHitXOfIndex) return flags & kHitTotalWidth ? at - rec->textLeft : at;
    *index = last;
    return 1;
}

std::int32_t Layout_LineXOfIndex(Paragraph* para, std::int32_t line, std::int32_t index) {
    return Layout_LineHitTest(kHitXOfIndex, 0, para, line, &index);
}

std::int32_t Line_OfIndex(const Paragraph* para, std::int32_t index) {
    std::int32_t line = 0;
    for (std::int32_t n = 1; n < para->lineCount; ++n)
        if (Para_GetLine(para, n)->start <= index) line = n;
    return line;
}
