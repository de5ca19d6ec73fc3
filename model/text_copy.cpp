// Copying units between paragraphs and a range into a new paragraph.
#include <algorithm>
#include <cstring>

#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/model_errors.h"
#include "model/styles.h"
#include "model/text_edit.h"
#include "model/text_internal.h"
#include "model/tools_link.h"
#include "model/shape_format.h"

namespace {

// Without an array of its own, dst gives all its units the one shape dst->charShape. With that
// shape 5, incoming shapes 5, 5, 5 need no array, while 5, 5, 7 do. A source without an array
// brings its own single shape, so one comparison settles it.
bool needsShapeArrayFor(const Paragraph* src, std::int32_t from, const Paragraph* dst,
                        std::int32_t n) {
    if (Para_Shapes(dst)) return false;
    const std::uint16_t* shapes = Para_Shapes(src);
    if (!shapes) return src->charShape != dst->charShape;
    for (std::int32_t i = 0; i < n; ++i)
        if (shapes[from + i] != dst->charShape) return true;
    return false;
}

}  // namespace

void Para_MoveUnits(Paragraph* src, std::int32_t from, Paragraph* dst, std::int32_t at,
                    std::int32_t n) {
    if (n <= 0) return;
    // The caller has made room; a shape array is made when the units bring
    // shapes the destination does not have.
    if (needsShapeArrayFor(src, from, dst, n) && !Para_EnsureShapeArray(dst)) return;
    // memmove allows src and dst to be the same paragraph with overlapping ranges. Only units and
    // shapes are written; dst->length is left to the caller.
    std::memmove(Para_Text(dst) + at, Para_Text(src) + from,
                 static_cast<std::size_t>(n) * sizeof(HChar));
    if (std::uint16_t* dstShapes = Para_Shapes(dst)) {
        if (const std::uint16_t* srcShapes = Para_Shapes(src))
            std::memmove(dstShapes + at, srcShapes + from,
                         static_cast<std::size_t>(n) * sizeof(std::uint16_t));
        else
            std::fill_n(dstShapes + at, n, static_cast<std::uint16_t>(src->charShape));
    }
    dst->checkBits &= ~std::uint32_t{3};
}

Paragraph* Para_CopyRangeAfter(Paragraph* src, Paragraph* after, std::int32_t from, std::int32_t to,
                               int toScrap) {
    // The length includes the end unit, so with length 6 a `to` of 9 becomes 5.
    if (to >= src->length) to = src->length - 1;  // the end is counted once
    if (from < 0 || from > to || !Para_IsUnitStart(src, from) ||
        (to < src->length - 1 && !Para_IsUnitStart(src, to))) {
        Model_ErrSplitsControl();
        return nullptr;
    }
    const std::int32_t n = to - from;
    // A whole copy keeps all line records. A part gets a single one, taken from the line that
    // holds `from`, because the source's line breaks don't fit it.
    const bool whole = from == 0 && to == src->length - 1;
    const std::int32_t lines = whole ? src->lineCount : 1;
    const WithShapes shapes = Para_Shapes(src) ? WithShapes::kYes : WithShapes::kNo;
    Paragraph* q = Para_NewAfter(after, n + 1, lines, shapes);
    if (!q) return nullptr;
    Para_CopyShapes(src, q);
    q->breakFlags = src->breakFlags;
    Para_MoveUnits(src, from, q, 0, n);
    Para_Text(q)[n] = kCtrlParaEnd;
    // The end takes the shape of the source unit at `to`, the first one not copied; for a whole
    // copy that is the source's own end.
    if (std::uint16_t* s = Para_Shapes(q))
        s[n] = static_cast<std::uint16_t>(Para_CharShapeAt(src, to));
    q->length = n + 1;
    q->lineCount = lines;
    if (whole)
        std::memcpy(Para_GetLine(q, 0), Para_GetLine(src, 0),
                    static_cast<std::size_t>(lines) * sizeof(LineRec));
    else
        *Para_GetLine(q, 0) = *Para_GetLine(src, Text_LineOfIndex(src, from));
    // The copied record may carry a start from the middle of the source, but a paragraph's first
    // line begins at 0.
    Para_GetLine(q, 0)->start = 0;
    bool ok = true;
    if (!toScrap) {
        // The column values belong to the section the copy lands in.
        ParaShape s = *Para_GetParaShape(q);
        const ParaShape* host = Para_GetParaShape(after);
        s.columns = host->columns;
        s.columnSeparator = host->columnSeparator;
        s.columnGap = host->columnGap;
        ok = Para_SetParaShape(q, s) != 0;
    }
    // Para_MoveUnits copied the control units only as plain units. What belongs to the controls is
    // copied here, after the length is set, and skipped when the source has no control bits.
    if (ok && n > 0 && (src->ctrlBits != 0))
        ok = Para_CopyControls(src, from, to, q, 0, toScrap) != 0;
    if (ok)
        ok = Style_CopyBetweenDocs(src, q,
                                   toScrap ? StyleCarry::kIntoScrap : StyleCarry::kFromScrap) != 0;
    // Misspelling marks belong to the text they were found in: a copy is
    // checked again where it lands, and the scrap never carries them.
    if (ok && g_modelTools->spellMarkShapes())
        ok = CharShape_RemapPara(q, 0, q->length, [](std::int32_t shape) {
                 return g_modelTools->shapeWithoutSpellMark(shape);
             }) != 0;
    // A failure in any step above takes the new paragraph out of the list and frees its contents,
    // so the caller finds the list as before. Both neighbours are written to, so q must have one
    // on each side.
    if (!ok) {
        q->prev->next = q->next;
        q->next->prev = q->prev;
        Para_FreeContents(q, 0);
        return nullptr;
    }
    return q;
}
