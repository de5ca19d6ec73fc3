// Justification extras of a laid-out line: the extra after every character
// of a line without inner blanks, and for an overfull line of a cell that
// does not wrap, how far its blanks and characters are squeezed.
#include <algorithm>

#include "layout/text/box_glyphs.h"
#include "layout/text/char_advance.h"
#include "layout/text/line_break.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/document.h"
#include "platform/hstring.h"

namespace {

// The extras are stored in 16 bits; a plain cast could turn a large stretch into a squeeze, so
// 40000 becomes 32767.
std::int16_t clamp16(std::int32_t v) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -0x8000, 0x7FFF));
}

struct LineCounts {
    std::int32_t blanks = 0;  // leading and inner blanks
    std::int32_t innerBlanks = 0;
    std::int32_t chars = 0;
    // Places where a per-character extra counts; zero or less when there are none.
    std::int32_t gaps = 0;
    // Zero means that no blank has been measured yet.
    std::int32_t narrowestBlank = 0;
    std::int32_t sum = 0;
    std::int32_t units = 0;
};

// The range's end without trailing blanks.
std::int32_t trimTrailingBlanks(const HChar* text, std::int32_t from, std::int32_t to) {
    while (to > from && Layout_IsStretchBlank(text[to - 1])) --to;
    return to;
}

// Measures the natural width, letter spacing included, without any justification extras.
LineCounts countLine(const Paragraph* para, std::int32_t from, std::int32_t to) {
    const HChar* text = Para_Text(para);
    LineCounts c;
    bool seenNonBlank = false;
    bool endsWithWideControl = false;
    for (std::int32_t i = from; i < to; i += std::max(Ctrl_UnitLength(text[i]), 1)) {
        const HChar u = text[i];
        const CharShape& shape = *Para_GetCharShape(para, i);
        const std::int32_t advance = Layout_CharAdvance(text + i, shape);
        c.sum += advance + Layout_LetterSpacing(u, advance, shape);
        ++c.units;
        // Cleared for each unit, so only the last one in the range decides.
        endsWithWideControl = false;
        if (Layout_IsStretchBlank(u)) {
            ++c.blanks;
            if (seenNonBlank) ++c.innerBlanks;
            if (c.narrowestBlank == 0 || advance < c.narrowestBlank) c.narrowestBlank = advance;
            continue;
        }
        seenNonBlank = true;
        if (u > 32)
            ++c.chars;
        else
            endsWithWideControl = advance != 0;
    }
    // Five characters have four gaps between them, but a visible control at the end gives the last
    // character a gap as well, making five. An empty range gives -1.
    c.gaps = endsWithWideControl ? c.chars : c.chars - 1;
    return c;
}

// Whether a blank follows some content in the range: such a line is never
// stretched between its characters, whatever its widths.
bool hasInnerBlank(const HChar* text, std::int32_t from, std::int32_t to) {
    bool seenNonBlank = false;
    for (std::int32_t i = from; i < to; i += std::max(Ctrl_UnitLength(text[i]), 1)) {
        if (!Layout_IsStretchBlank(text[i]))
            seenNonBlank = true;
        else if (seenNonBlank)
            return true;
    }
    return false;
}

// Slack is negative here. Blanks shrink first, by at most three quarters of the narrowest one, and
// characters take the rest. With slack -1300, 3 blanks of 400 and 10 gaps, blanks would need -433
// each; they get -300 and each character (-1300 + 900) / 10 = -40.
void squeeze(LineRec& rec, const LineCounts& c, std::int32_t slack) {
    rec.flags |= kLineFitted;
    if (c.blanks == 0) {
        if (c.gaps > 0) rec.extraPerChar = clamp16(slack / c.gaps);
        return;
    }
    const std::int32_t perBlank = slack / c.blanks;
    const std::int32_t bound = L20_MulDiv(c.narrowestBlank, 3, 4);
    if (-perBlank <= bound) {
        rec.extraPerBlank = clamp16(perBlank);
        return;
    }
    rec.extraPerBlank = clamp16(-bound);
    rec.extraPerChar = clamp16(c.gaps > 0 ? (slack + bound * c.blanks) / c.gaps : 0);
}

}  // namespace

void Layout_JustifyLine(Paragraph* para, std::int32_t line, NoWrap noWrap) {
    LineRec& rec = *Para_GetLine(para, line);
    // Cleared before any early return, so a line that no longer needs fitting keeps nothing from
    // an earlier layout.
    rec.extraPerChar = 0;
    rec.flags &= static_cast<std::uint16_t>(~kLineFitted);
    const ParaShape& shape = *Para_GetParaShape(para);
    const std::int32_t align = shape.align;
    // Relies on the stretching alignments being consecutive values.
    const bool stretches = align >= kAlignWord && align <= kAlignDistributed;
    const bool lastLine = line >= para->lineCount - 1;
    // The last line of a wrapped paragraph keeps its natural width. A line that does not wrap goes
    // on in any alignment, since it may be overfull.
    if (noWrap == NoWrap::kNo && (!stretches || lastLine)) return;

    const std::int32_t colWidth = g_pageGeom ? g_pageGeom->columnWidth : 0;
    const std::int32_t width =
        Layout_LineWidth(shape, line, rec.leftLimit, rec.rightLimit, colWidth).width;
    const HChar* text = Para_Text(para);
    // Trailing blanks neither count towards the width nor receive any extra.
    const std::int32_t to = trimTrailingBlanks(text, rec.start, Layout_LineEnd(para, line));
    // A wrapped line only stretches its characters when it has no inner
    // blank; measuring it would change nothing.
    if (noWrap == NoWrap::kNo && hasInnerBlank(text, rec.start, to)) return;
    const LineCounts c = countLine(para, rec.start, to);
    if (c.units <= 1) return;
    const std::int32_t slack = width - c.sum;
    if (slack == 0 || (c.blanks == 0 && c.gaps <= 0)) return;
    // Only a line that cannot wrap is squeezed; a wrapped one keeps its natural widths.
    if (slack < 0) {
        if (noWrap == NoWrap::kYes) squeeze(rec, c, slack);
        return;
    }
    // A slack of 90 over four characters gives 30 at each of three gaps. Lines with inner blanks
    // get no character extra, and neither do those holding box pieces, which would be pulled
    // apart.
    if (stretches && c.innerBlanks == 0 && c.gaps > 0 && !lastLine &&
        !Layout_HoldsBoxPieces(text, rec.start, to))
        rec.extraPerChar = clamp16(slack / c.gaps);
}

// Controls and blanks, at code 32 or below, are skipped without looking up a mask.
bool Layout_HoldsBoxPieces(const HChar* text, std::int32_t from, std::int32_t to) {
    for (std::int32_t i = from; i < to; i += std::max(Ctrl_UnitLength(text[i]), 1))
        if (text[i] > 32 && (Box_CharMask(text[i]) & 0x0F) != 0) return true;
    return false;
}
