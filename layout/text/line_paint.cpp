/*
 * Draws laid-out text lines, on the window or on the output device that g_edit selects. Paint_Line
 * and Paint_ScreenLine first have missing justification extras computed, then clip, and draw the
 * paragraph border, the shades and underlines, and last the text, so that glyphs lie on top.
 * paintUnits walks a line's units with a running x and hands plain runs to Paint_TextRun, controls
 * to Paint_Control and, on paper, joining box characters to Paint_BoxChar; the width each reports
 * moves x on. Code positions must therefore agree with the widths that line breaking and
 * justification used.
 */
#include "layout/text/line_paint.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "layout/text/border_lines.h"
#include "layout/text/box_glyphs.h"
#include "layout/text/char_advance.h"
#include "layout/text/control_texts.h"
#include "layout/text/drawn_pages.h"
#include "layout/text/line_positions.h"
#include "layout/text/object_paint.h"
#include "layout/text/paint_colors.h"
#include "layout/text/paint_texts.h"
#include "layout/text/shell_link.h"
#include "layout/text/tools_link.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/marks/date_texts.h"
#include "model/marks/outline_numbers.h"
#include "model/paragraph.h"
#include "model/text_edit.h"
#include "model/tools_link.h"

// While `valid` is set, page-number controls show this page's number and wide lines may reach this
// page's paper edge; otherwise the caret's page and the line's own edge serve.
PaintPageState g_paintPage;

namespace {

// Shared by paintUnits, which closes a run at this length, and Paint_TextRun, which draws no more
// than this from one call. If paintUnits allowed longer runs, their tails would be dropped.
constexpr std::int32_t kMaxRunUnits = 1024;
constexpr HChar kParaMark = 0x3149;
constexpr HChar kBlankMark = 0x314A;
constexpr HChar kLeaderChar = 0x3066;
constexpr std::int32_t kAttrWavy = 0x40000000;
// A box character with this attribute is drawn alone, without the pieces that join it to its
// neighbours.
constexpr std::int32_t kAttrKeepBoxApart = 0x01;

// Marks belong to the window: output to paper never shows them, whatever the view asks for.
bool marksShown() {
    return Paint_OnWindow() && g_view && g_view->markDisplay != 0;
}
// Names need the 0x04 bit on top of the general condition, so they imply that marks are shown too.
bool namesShown() {
    return marksShown() && (g_view->markDisplay & 0x04) != 0;
}

DcFontSet fontsOf(const CharShape& shape) {
    DcFontSet set;
    set.size = shape.size;
    set.attrs = shape.attrs;
    for (int g = 0; g < kFontGroups; ++g) {
        set.faces[static_cast<std::size_t>(g)] = shape.face[g];
        set.ratios[static_cast<std::size_t>(g)] = shape.ratio[g];
    }
    return set;
}

// Draws codes at positions in a shape and a colour.
void drawCodes(HDC dc, std::int32_t baseline, const std::vector<HChar>& codes,
               const std::vector<std::int32_t>& xs, const CharShape& shape, COLORREF colour) {
    // Returning here leaves the surface's fonts and text colour untouched, and lets callers pass a
    // list that turned out empty.
    if (codes.empty()) return;
    L20_DcSetFonts(dc, fontsOf(shape));
    L20_DcSetTextColor(dc, colour);
    L20_DcTextOut(dc, baseline, codes, xs);
}

// Adds bare advances without letter spacing, exactly as drawPlain places its characters, so a text
// measured here takes that width when drawn there.
std::int32_t textWidth(const HString& text, const CharShape& shape) {
    std::int32_t w = 0;
    for (HChar c : text) w += Layout_CharAdvance(&c, shape);
    return w;
}

// Draws a text from x, character by character at its advances.
std::int32_t drawPlain(HDC dc, const HString& text, const CharShape& shape, std::int32_t x,
                       std::int32_t baseline, COLORREF colour) {
    std::vector<HChar> codes(text.begin(), text.end());
    std::vector<std::int32_t> xs;
    std::int32_t at = x;
    for (HChar c : text) {
        xs.push_back(at);
        at += Layout_CharAdvance(&c, shape);
    }
    drawCodes(dc, baseline, codes, xs, shape, colour);
    return at - x;
}

// The line colour of a shape: the text colour under a full shade.
COLORREF lineColour(const CharShape& shape) {
    // Under a full shade the band is painted in the shade colour itself, and a line of that colour
    // would vanish in it. With any other shade, none included, the line takes the shade colour.
    return Paint_TextRGB(shape.shade == 100 ? shape.color : shape.shadeColor);
}

// A spacing tighter than the text makes Para_LineGap negative; here that counts as no gap.
// screenLineHeight needs the negative value and so does not use this function.
std::int32_t lineGap(Paragraph* para, std::int32_t line) {
    return std::max(Para_LineGap(Para_LineHeight(para, line), Para_GetParaShape(para)->lineSpacing),
                    0);
}

// The number the page-number control shows: the page being drawn, else
// the caret's page in the body text; "##" inside an inner text.
HString pageNumberText() {
    if (g_paintPage.valid) return Paint_NumberText(g_paintPage.pageNumber);
    if (g_edit && g_edit->textKind != kTextBody) return u"##";
    // Pages are counted from 0 in the caret and from 1 in the text; without a caret the answer is
    // page 1.
    return Paint_NumberText((g_caret ? g_caret->pos.page : 0) + 1);
}

// A nonzero second unit marks a control that shows the number stored in its third unit instead of
// the page.
bool isPageNumber(const HChar* unit) {
    return unit[0] == kCtrlAutoNum && unit[1] == 0;
}

// On paper the page number takes its own width; what is left of the width
// it reserved (the font size) is spread over the line's gaps.
std::int32_t pageNumberSpread(Paragraph* para, const LineSpan& span) {
    // On the window the number is centred in its reserved width, so nothing is left to spread. The
    // control bits spare the walk for paragraphs without such a control.
    if (Paint_OnWindow() || !(para->ctrlBits & Ctrl_Bit(kCtrlAutoNum))) return 0;
    const HChar* text = Para_Text(para);
    std::int32_t spare = 0;
    std::int32_t units = 0;
    // A zero code steps by one unit, so the walk moves on whatever length the table gives for it.
    for (std::int32_t i = span.from; i < span.to; i += text[i] ? Ctrl_UnitLength(text[i]) : 1) {
        ++units;
        if (isPageNumber(text + i)) {
            const CharShape& shape = *Para_GetCharShape(para, i);
            // This goes negative when the number is wider than the font size, and the line's gaps
            // then shrink instead of growing.
            spare += shape.size - textWidth(pageNumberText(), shape);
        }
    }
    // A control counts as one unit, and n units have n - 1 gaps. With a size of 1000, a number 600
    // wide and 11 units, each gap gets 400 / 10 = 40. A lone unit has no gap and would divide by
    // zero.
    return units < 2 ? 0 : spare / (units - 1);
}

std::int32_t lineAscent(Paragraph* para, std::int32_t line, const LineSpan& span) {
    const LineRec* rec = Para_GetLine(para, line);
    constexpr std::uint32_t kMeasured =
        Ctrl_Bit(kCtrlField) | Ctrl_Bit(kCtrlBox) | Ctrl_Bit(kCtrlImage);
    // The bits describe the whole paragraph, so a line without such an object is measured as well
    // when another line holds one. Objects can have a baseline that a fixed share of the height
    // would miss.
    if (para->ctrlBits & kMeasured) {
        std::int32_t ascent = 0, total = 0;
        Layout_RunMetrics(para, span.from, span.to - span.from, &ascent, &total);
        return ascent;
    }
    return L20_MulDiv(rec->height, 85, 100);
}

// The text a control shows in the line: the same text layout measured.
HString controlText(const HChar* unit) {
    // An empty answer makes Paint_CtrlText draw nothing, which is how a missing field object or a
    // reference of another role stays blank.
    switch (unit[0]) {
        case kCtrlField:
            if (const auto* field = Ctrl_DataAs<FieldObj>(unit)) return Field_ShownText(*field);
            return {};
        case kCtrlDateCode:
            return Num_DateCodeText(unit);
        case kCtrlMailMerge:
            return g_modelTools->mergeActive() ? g_layoutTools->mergeFieldValue(unit)
                                               : Ctrl_EquationText(unit);
        case kCtrlOutline:
            return Num_OutlineText(unit);
        case kCtrlReference:
            if (const auto* ref = Ctrl_DataAs<XrefData>(unit); ref && ref->role == 1)
                return ref->text;
            return {};
        default:
            return {};
    }
}

// Straight pieces that continue a box-drawing character's strokes: the
// line-drawing set's own style, else the standard row's light or heavy
// piece as the character's heavy directions ask.
HChar straightPiece(HChar code, bool vertical) {
    // Each style of the set holds eleven pieces, with the horizontal one at offset 9 and the
    // vertical one at 10. Style 2 vertical gives 0x3013 + 11 + 10 = 0x3028.
    constexpr HChar kLineSetFirst = 0x3013;
    constexpr int kPiecesPerStyle = 11;
    if (const int style = Box_LineStyle(code); code < 0x3400 && style > 0)
        return static_cast<HChar>(kLineSetFirst + (style - 1) * kPiecesPerStyle +
                                  (vertical ? 10 : 9));
    // The high four bits of the mask hold the heavy directions, 0x03 for the horizontal pair and
    // 0x0C for the vertical. One heavy side is enough to choose the heavy piece.
    const int heavy = Box_KsGlyphMask(code) >> 4;
    const bool thick = vertical ? (heavy & 0x0C) != 0 : (heavy & 0x03) != 0;
    constexpr HChar kLightHorizontal = 0x35E1, kHeavyHorizontal = 0x35EC;
    return static_cast<HChar>((thick ? kHeavyHorizontal : kLightHorizontal) + (vertical ? 1 : 0));
}

// With names shown, every blank of the line shows the blank mark.
void paintBlankMarks(Paragraph* para, std::int32_t line, std::int32_t x, std::int32_t baseline) {
    // Positions come from the line's index-to-x mapping and not from the painter's running x, so
    // this can run after the text is drawn, in a single call that uses the shape of the line's
    // first unit for every mark.
    const LineSpan span = Line_Span(para, line);
    const HChar* text = Para_Text(para);
    std::vector<HChar> codes;
    std::vector<std::int32_t> xs;
    for (std::int32_t i = span.from; i < span.to; i += text[i] ? Ctrl_UnitLength(text[i]) : 1) {
        if (!Line_IsBlank(text[i])) continue;
        codes.push_back(kBlankMark);
        xs.push_back(x + Layout_LineXOfIndex(para, line, i));
    }
    if (!codes.empty())
        drawCodes(Paint_Surface(), baseline, codes, xs, *Para_GetCharShape(para, span.from),
                  g_viewColours->markColour(MarkColor::Control));
}

// The units of a line from its text start: leading blanks advance x, runs
// of one shape are drawn, controls by their rules.
void paintUnits(Paragraph* para, std::int32_t line, std::int32_t x, std::int32_t y,
                std::int32_t maxX) {
    HDC dc = Paint_Surface();
    const LineRec& rec = *Para_GetLine(para, line);
    const LineSpan span = Line_Span(para, line);
    // Added to each advance below, so that the narrower page number on paper does not shorten the
    // line. It is 0 on the window.
    const std::int32_t spread = pageNumberSpread(para, span);
    const std::int32_t baseline = y + lineAscent(para, line, span) - 1;
    const std::int32_t bottom = y + rec.height;
    const bool fitted = (rec.flags & 0x8000) != 0;
    const bool onWindow = Paint_OnWindow() != 0;
    const std::int32_t gap = lineGap(para, line);
    HChar* text = Para_Text(para);
    // `at` is where the next closed item starts. It stands still while a run is open, because only
    // drawing the run tells its width.
    std::int32_t at = x + rec.textLeft;
    std::int32_t runFrom = -1;
    std::int32_t runShape = -1;
    // Draws the open run up to `end` and moves `at` past it. It has to come before anything else
    // is placed, or that item would land on the run's start. Without an open run it does nothing.
    auto closeRun = [&](std::int32_t end) {
        if (runFrom < 0) return;
        // The spread goes into both extras because the flag gives blanks the blank extra alone;
        // each unit thus receives it once.
        at += Paint_TextRun(dc, text + runFrom, end - runFrom, *CharShape_Get(runShape), at, maxX,
                            baseline, rec.extraPerBlank + spread, rec.extraPerChar + spread,
                            kRunBlankNoCharExtra);
        runFrom = -1;
    };
    // A control does not end the leading state, so blanks that follow a control at the line's
    // start are still treated as leading.
    bool leading = true;
    std::int32_t i = span.from;
    while (i < span.to && at < maxX) {
        const HChar c = text[i];
        const std::int32_t shapeIndex = Para_CharShapeAt(para, i);
        if (Ctrl_IsControl(c)) {
            closeRun(i);
            // A ruby text's annotation in the gap shows only where it fits.
            if (c == kCtrlField)
                if (auto* field = Ctrl_DataAs<FieldObj>(text + i))
                    Field_RubyFitLine(*field, *CharShape_Get(shapeIndex), para, line, nullptr);
            std::int32_t w = 0, h = 0;
            // The control reports the width it really took, which differs from its measured one
            // when names are shown or a page number is printed. The units after it follow that
            // width.
            Paint_Control(text + i, *CharShape_Get(shapeIndex), at, baseline, bottom, &w, &h);
            at += w + spread;
            i += c ? Ctrl_UnitLength(c) : 1;
            continue;
        }
        // On paper these characters leave the run so that their strokes can be carried across the
        // added width and down through the line gap. On the window they are drawn as ordinary
        // text.
        if (!onWindow && Box_ConnectsRightOrDown(c)) {
            closeRun(i);
            const CharShape& shape = *CharShape_Get(shapeIndex);
            const std::int32_t w = Line_UnitWidth(para, line, i, at - x, !leading, 0) + spread;
            Paint_BoxChar(c, shape, at, baseline, w, gap);
            leading = false;
            at += w;
            ++i;
            continue;
        }
        // Leading blanks move x without being drawn, and take the line's extra per blank only when
        // the line was fitted; otherwise justification would shift the line's start.
        if (leading && Line_IsBlank(c)) {
            const CharShape& shape = *CharShape_Get(shapeIndex);
            const std::int32_t advance = Layout_CharAdvance(text + i, shape);
            at += advance + Layout_LetterSpacing(c, advance, shape) +
                  (fitted ? rec.extraPerBlank + spread : 0);
            ++i;
            continue;
        }
        leading = false;
        // A run holds one shape, as Paint_TextRun takes a single one, and stays within the number
        // of units it draws.
        if (runFrom >= 0 && (shapeIndex != runShape || i - runFrom >= kMaxRunUnits)) closeRun(i);
        if (runFrom < 0) {
            runFrom = i;
            runShape = shapeIndex;
        }
        ++i;
    }
    // The last run is still open when the loop ends at the line's end.
    closeRun(i);
    if (namesShown()) paintBlankMarks(para, line, x, baseline);
}

void drawChevrons(HDC dc, std::int32_t x0, std::int32_t x1, std::int32_t y, int direction,
                  COLORREF colour) {
    // Steps of 8 pixels with marks 4 pixels wide leave gaps of 4. The lower bound of 1 keeps the
    // loop moving when a pixel converts to less than one logical unit.
    const std::int32_t step = std::max(L20_DcPixToLogW(dc, 8), 1);
    const std::int32_t half = std::max(L20_DcPixToLogW(dc, 2), 1);
    // y grows downwards, so a positive direction makes the tip point down into the text from the
    // line's top, and a negative one points up from below.
    const std::int32_t rise = direction > 0 ? half : -half;
    L20_DcSetPen(dc, DcPenStyle::Solid, 0, colour);
    for (std::int32_t x = x0; x + 2 * half <= x1; x += step) {
        const std::array<DcPoint, 3> v = {{{x, y}, {x + half, y + rise}, {x + 2 * half, y}}};
        L20_DcPolyline(dc, v);
    }
}

}  // namespace

// The one place that chooses between window and output device. It answers null without an edit
// state, which is why the drawing functions test the result first.
HDC Paint_Surface() {
    if (!g_edit) return nullptr;
    if (g_edit->outputTarget != 0) return static_cast<HDC>(g_print->device);
    return static_cast<HDC>(g_screen->surface);
}

int Paint_IsVisible(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    HDC dc = Paint_Surface();
    if (!dc || w <= 0 || h <= 0) return 0;
    return L20_DcRectVisible(dc, {x, y, w, h});
}

void Paint_ShadeRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                     std::int32_t shade, COLORREF colour) {
    // 110 is drawn as 50. Other values outside 1 to 100, 0 among them, draw nothing, so callers
    // may pass a shade without testing it.
    if (shade == 110) shade = 50;
    if (shade < 1 || shade > 100) return;
    if (HDC dc = Paint_Surface()) L20_DcShadeRect(dc, {x, y, w, h}, shade, colour);
}

void Paint_SimpleLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                      COLORREF colour) {
    HDC dc = Paint_Surface();
    if (!dc) return;
    L20_DcSetPen(dc, DcPenStyle::Solid, 0, colour);
    L20_DcLine(dc, x1, y1, x2, y2);
}

void Paint_StyledLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                      COLORREF colour, std::int32_t width, std::int32_t style) {
    HDC dc = Paint_Surface();
    if (!dc) return;
    // Style 100 is a solid line of the given width. Other styles are shades, drawn as a rectangle
    // that ignores `width` and is one unit thick for a level or upright line.
    if (style == 100) {
        L20_DcSetPen(dc, DcPenStyle::Solid, width, colour);
        L20_DcLine(dc, x1, y1, x2, y2);
        return;
    }
    // The ends may come in either order and both belong to the line: from 10 to 20 the rectangle
    // is 11 wide.
    Paint_ShadeRect(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1,
                    std::abs(y2 - y1) + 1, style, colour);
}

std::int32_t Paint_TextRun(HDC dc, const HChar* text, std::int32_t count, const CharShape& shape,
                           std::int32_t x, std::int32_t maxX, std::int32_t y,
                           std::int32_t blankExtra, std::int32_t charExtra, unsigned flags) {
    if (!dc) return 0;
    std::vector<HChar> codes;
    std::vector<std::int32_t> xs;
    std::int32_t at = x;
    // The run also stops at a zero code or once a character would start at or beyond maxX. A
    // character that starts before maxX is drawn even if it crosses it; the clip does the cutting.
    for (std::int32_t i = 0; i < std::min(count, kMaxRunUnits) && text[i] != 0 && at < maxX; ++i) {
        const std::int32_t advance = Layout_CharAdvance(text + i, shape);
        std::int32_t w = advance;
        if (!(flags & kRunNoSpacing)) w += Layout_LetterSpacing(text[i], advance, shape);
        // With a blank extra of 30 and a character extra of 5, a blank grows by 30 under
        // kRunBlankNoCharExtra and by 35 without it, while other characters grow by 5.
        if (Line_IsBlank(text[i]))
            w += blankExtra + (flags & kRunBlankNoCharExtra ? 0 : charExtra);
        else
            w += charExtra;
        codes.push_back(text[i]);
        xs.push_back(at);
        at += w;
    }
    if (codes.empty()) return 0;
    // Drawn before the text so that the shade lies behind it, and over the full advance, extras
    // included. paintUnits leaves the flag out because Paint_Decorations has already done this for
    // whole lines.
    if (flags & kRunDecorate) {
        const std::int32_t ascent = L20_MulDiv(shape.size, 85, 100);
        if (shape.shade != 0)
            Paint_ShadeRect(x, y - ascent, at - x, shape.size, shape.shade,
                            Paint_TextRGB(shape.shadeColor));
        if (shape.attrs & kAttrUnderline) {
            // The lowest unit of the character box: with size 1000 and y 2000 the box runs from
            // 1150 to 2149, and the line lies at 2149.
            const std::int32_t ly = shape.size + y - ascent - 1;
            L20_DcSetPen(dc, DcPenStyle::Solid, 0, lineColour(shape));
            L20_DcLine(dc, x, ly, at, ly);
        }
    }
    drawCodes(dc, y, codes, xs, shape, Paint_TextRGB(shape.color));
    // The width covers what was really placed, so a run cut short at maxX reports less than its
    // full width.
    return at - x;
}

void Paint_Text(HDC dc, const HChar* text, const CharShape& shape, std::int32_t x, std::int32_t y) {
    const auto n = static_cast<std::int32_t>(L20_HStrLen(text));
    // The right bound is the largest 32-bit value, so in practice no edge stops the text; it is
    // still cut at kMaxRunUnits.
    Paint_TextRun(dc, text, n, shape, x, 0x7FFFFFFF, y, 0, 0, kRunDecorate);
}

void Paint_Char(HChar code, const CharShape& shape, std::int32_t x, std::int32_t y,
                int clearBehind) {
    HDC dc = Paint_Surface();
    if (!dc) return;
    const std::int32_t w = Layout_CharAdvance(&code, shape);
    // The filled box starts 85 percent of the size above the baseline, where the character's own
    // box starts.
    if (clearBehind)
        Paint_PageBackgroundFill(x, y - L20_MulDiv(shape.size, 85, 100), w, shape.size, 0);
    drawCodes(dc, y, {code}, {x}, shape, Paint_TextRGB(shape.color));
}

void Paint_TextAt(std::int32_t y, const HChar* text, std::int32_t count,
                  const std::int32_t* positions, const CharShape& shape) {
    HDC dc = Paint_Surface();
    if (!dc || count <= 0) return;
    // The caller has already worked out each position, so no advance, spacing or extra is added.
    // `positions` must hold `count` entries.
    drawCodes(dc, y, std::vector<HChar>(text, text + count),
              std::vector<std::int32_t>(positions, positions + count), shape,
              Paint_TextRGB(shape.color));
}

void Paint_Control(HChar* unit, const CharShape& shape, std::int32_t x, std::int32_t baseline,
                   std::int32_t bottom, std::int32_t* width, std::int32_t* height) {
    // Width and height are set before any return, so the caller can advance past a control that
    // draws nothing or has no surface.
    HDC dc = Paint_Surface();
    *width = Layout_CharAdvance(unit, shape);
    *height = shape.size;
    if (!dc) return;
    const HChar code = unit[0];
    const COLORREF markColour = g_viewColours->markColour(MarkColor::Control);
    if (code == kCtrlParaEnd) {
        if (marksShown()) drawCodes(dc, baseline, {kParaMark}, {x}, shape, markColour);
        return;
    }
    // The name replaces what the control would show and also its width, so the rest of the line
    // moves along with it.
    if (namesShown() && code != 30 && code != 31) {
        *width = Ctrl_NameWidth(unit, shape.size);
        drawPlain(dc, Ctrl_DisplayName(unit, 1), shape, x, baseline, markColour);
        return;
    }
    switch (code) {
        case kCtrlTab: {
            // The third unit holds the leader that tab resolution stored from the tab stop;
            // without one a tab is empty space.
            if (unit[2] == 0) return;
            // Leader characters stand a quarter of the size apart, with one such step free at both
            // ends. For size 1000 and a tab 2000 wide, c is 250 and (2000 - 500) / 250 gives 6
            // characters, the first at x + 250. The minimum of 5 also keeps the divisor above
            // zero.
            const std::int32_t c = std::max(shape.size / 4, 5);
            const std::int32_t count = std::min((*width - 2 * c) / c, kMaxRunUnits);
            // A tab narrower than three steps has no room for a leader between its free ends.
            if (count <= 0) return;
            std::vector<HChar> codes(static_cast<std::size_t>(count), kLeaderChar);
            std::vector<std::int32_t> xs;
            for (std::int32_t k = 0; k < count; ++k) xs.push_back(x + c + k * c);
            drawCodes(dc, baseline, codes, xs, shape, Paint_TextRGB(shape.color));
            return;
        }
        case kCtrlFootnote: {
            // The mark is set at three quarters of the size and raised by 21 percent of the full
            // size: for 1000, it is 750 high and stands 210 above the baseline.
            CharShape small = shape;
            small.size = shape.size * 3 / 4;
            drawPlain(dc, Paint_NoteMarkText(unit), small, x,
                      baseline - L20_MulDiv(shape.size, 21, 100), Paint_TextRGB(shape.color));
            return;
        }
        case kCtrlAutoNum: {
            if (unit[1] != 0) {
                drawPlain(dc, Paint_NumberText(unit[2]), shape, x, baseline,
                          Paint_TextRGB(shape.color));
                return;
            }
            const HString text = pageNumberText();
            // Drawing a page writes its number into the control, so the unit must be writable and
            // keeps the number of the page drawn last.
            if (g_paintPage.valid) unit[2] = static_cast<HChar>(g_paintPage.pageNumber);
            const std::int32_t natural = textWidth(text, shape);
            // Paper uses the natural width; pageNumberSpread has already shared out the difference
            // from the reserved width over the line.
            if (!Paint_OnWindow()) {
                *width = natural;
                drawPlain(dc, text, shape, x, baseline, Paint_TextRGB(shape.color));
                return;
            }
            // Centred in the reserved width, squeezed when wider.
            std::vector<HChar> codes(text.begin(), text.end());
            std::vector<std::int32_t> xs;
            const std::int32_t room = *width;
            std::int32_t at = x + std::max((room - natural) / 2, 0);
            for (HChar c : text) {
                xs.push_back(at);
                const std::int32_t w = Layout_CharAdvance(&c, shape);
                // Squeezing moves the characters closer without narrowing their glyphs. In a room
                // of 1000, a text 1500 wide advances by 333 for a character of 500.
                at += natural > room ? L20_MulDiv(w, room, natural) : w;
            }
            drawCodes(dc, baseline, codes, xs, shape, Paint_TextRGB(shape.color));
            return;
        }
        case kCtrlField:
            Paint_CtrlText(code, x, baseline, shape, controlText(unit), 0);
            if (const auto* field = Ctrl_DataAs<FieldObj>(unit); field && !field->subText.empty()) {
                // A ruby text's annotation stands over (or under) its main text.
                CharShape annotation;
                std::int32_t rise = 0, shift = 0;
                // The layout supplies the annotation's shape, its distance above and its sideways
                // shift; when it answers false, just the main text appears.
                if (Field_RubyLayout(*field, shape, &annotation, &rise, &shift)) {
                    // The top of the annotation is measured from the top of the main text. With
                    // size 1000, rise 500 and an annotation of 500, the top is 1350 above the
                    // baseline and the annotation's own baseline 925 above it.
                    const std::int32_t top = baseline - std::abs(shape.size) * 85 / 100 - rise;
                    std::vector<HChar> codes;
                    std::vector<std::int32_t> xs;
                    std::int32_t at = x + shift;
                    for (const HChar c : field->subText) {
                        if (c < 32) continue;
                        codes.push_back(c);
                        xs.push_back(at);
                        const std::int32_t advance = Layout_CharAdvance(&c, annotation);
                        at += advance + Layout_LetterSpacing(c, advance, annotation);
                    }
                    drawCodes(dc, top + annotation.size * 85 / 100, codes, xs, annotation,
                              Paint_TextRGB(annotation.color));
                }
            }
            return;
        case kCtrlDateCode:
        case kCtrlMailMerge:
        case kCtrlOutline:
        case kCtrlReference:
            Paint_CtrlText(code, x, baseline, shape, controlText(unit), 0);
            return;
        case kCtrlBox:
        case kCtrlImage:
        case kCtrlLine:
            // An object gets both the baseline and the line's bottom, as it may be taller than the
            // text around it.
            Paint_InlineObject(unit, x, baseline, bottom);
            return;
        case kCtrlHiddenComment:
            if (*width > 0) drawCodes(dc, baseline, {kCommentMark}, {x}, shape, markColour);
            return;
        case kCtrlCompose: {
            // Up to three characters are drawn over one another, each centred by its own advance
            // in the width of the control. A zero unit ends the list early.
            for (int k = 1; k <= 3 && unit[k] != 0; ++k) {
                const std::int32_t w = Layout_CharAdvance(unit + k, shape);
                drawCodes(dc, baseline, {unit[k]}, {x + (*width - w) / 2}, shape,
                          Paint_TextRGB(shape.color));
            }
            return;
        }
        case kCtrlHyphen:
            // Line breaking clears this unit as it places the word and stores the hyphen's width
            // when the line ends here. A soft hyphen inside a line therefore stays invisible.
            if (unit[1] != 0) drawPlain(dc, u"-", shape, x, baseline, Paint_TextRGB(shape.color));
            return;
        default:
            return;
    }
}

void Paint_CtrlText(int code, std::int32_t x, std::int32_t y, const CharShape& shape,
                    const HString& text, std::int32_t charExtra) {
    HDC dc = Paint_Surface();
    if (!dc || text.empty()) return;
    CharShape drawn = shape;
    // The size matches the one Paint_Control uses for a footnote mark, and the advances below are
    // taken from the reduced shape, so the spacing shrinks with it.
    if (code == kCtrlFootnote) drawn.size = shape.size * 3 / 4;
    std::vector<HChar> codes;
    std::vector<std::int32_t> xs;
    std::int32_t at = x;
    for (HChar c : text) {
        if (Ctrl_IsControl(c)) continue;  // a display text holds characters only
        codes.push_back(c);
        xs.push_back(at);
        at += Layout_CharAdvance(&c, drawn) + charExtra;
    }
    drawCodes(dc, y, codes, xs, drawn, Paint_TextRGB(shape.color));
}

void Paint_BoxChar(HChar code, const CharShape& shape, std::int32_t x, std::int32_t baseline,
                   std::int32_t width, std::int32_t gap) {
    HDC dc = Paint_Surface();
    if (!dc) return;
    const COLORREF colour = Paint_TextRGB(shape.color);
    drawCodes(dc, baseline, {code}, {x}, shape, colour);
    // The character itself is drawn by now; what follows just extends its strokes to the
    // neighbouring characters and lines.
    if (shape.attrs & kAttrKeepBoxApart) return;
    const int mask = Box_CharMask(code);
    const std::int32_t advance = Layout_CharAdvance(&code, shape);
    // The advance is the step of the loop below, which would not end with a step of zero.
    if (advance <= 0) return;
    std::vector<HChar> codes;
    std::vector<std::int32_t> xs;
    if (mask & 0x02) {
        // Across the spacing and extras after the character.
        for (std::int32_t px = x + width - advance; px > x; px -= advance) {
            codes.push_back(straightPiece(code, false));
            xs.push_back(px);
        }
        // The pieces are laid from the right end backwards, so the last one ends exactly at x +
        // width and any overlap falls on the character. With advance 1000 and width 1700, one
        // piece stands at x + 700. No added width means an empty list.
        drawCodes(dc, baseline, codes, xs, shape, colour);
    }
    if (mask & 0x08) {
        // Down through the line gap, every quarter of the advance.
        const HChar piece = straightPiece(code, true);
        const std::int32_t step = std::max(advance / 4, 1);
        // Each piece is as tall as the character, so quarter steps overlap and leave no break.
        // With advance 1000 and gap 600, pieces stand 250 and 500 lower.
        for (std::int32_t dy = step; dy <= gap; dy += step)
            drawCodes(dc, baseline + dy, {piece}, {x}, shape, colour);
    }
}

void Paint_ShadeBand(std::int32_t x1, std::int32_t x2, std::int32_t top, std::int32_t bottom,
                     std::int32_t shade, COLORREF colour) {
    Paint_ShadeRect(x1, top, x2 - x1, bottom - top, shade, colour);
}

void Paint_UnderlineRun(std::int32_t x1, std::int32_t x2, std::int32_t y, COLORREF colour) {
    Paint_SimpleLine(x1, y, x2, y, colour);
}

void Paint_WavyRun(std::int32_t x1, std::int32_t x2, std::int32_t y) {
    // The colour is a fixed red and does not pass through Paint_TextRGB as text colours do.
    if (HDC dc = Paint_Surface()) L20_DcWavyLine(dc, x1, x2, y, 0x0000FF);
}

void Paint_Decorations(std::int32_t x, std::int32_t y, std::int32_t bottom, Paragraph* para,
                       std::int32_t line) {
    const LineSpan span = Line_Span(para, line);
    const HChar* text = Para_Text(para);
    const bool onWindow = Paint_OnWindow() != 0;
    // Runs of equal shade, and of equal underline kind and colour, each
    // drawn once across the units they cover.
    struct Run {
        // A `from` of -1 means that no run is open. A key of 0 is an open run of plain text, which
        // is closed without drawing anything.
        std::int32_t from = -1;
        std::int32_t key = 0;
        COLORREF colour = 0;
    };
    Run shade, under;
    // Ends come from the line's index-to-x mapping, so bands and underlines include the
    // justification extras.
    auto xOf = [&](std::int32_t index) { return x + Layout_LineXOfIndex(para, line, index); };
    auto endShade = [&](std::int32_t end) {
        // The low 16 bits hold the shade strength; the shade colour above them serves just to tell
        // runs apart.
        if (shade.from >= 0 && shade.key != 0)
            Paint_ShadeBand(xOf(shade.from), xOf(end), y, bottom, shade.key & 0xFFFF, shade.colour);
        shade.from = -1;
    };
    auto endUnder = [&](std::int32_t end) {
        if (under.from >= 0 && under.key != 0) {
            if (under.key == 2)
                Paint_WavyRun(xOf(under.from), xOf(end), bottom);
            else
                Paint_UnderlineRun(xOf(under.from), xOf(end), bottom, under.colour);
        }
        under.from = -1;
    };
    // The paragraph end carries no decoration, even if its shape asks for one.
    for (std::int32_t i = span.from; i < span.to && text[i] != kCtrlParaEnd;
         i += text[i] ? Ctrl_UnitLength(text[i]) : 1) {
        const CharShape& s = *Para_GetCharShape(para, i);
        // Shade 20 with colour value 3 gives 0x30014, so a change of either the strength or the
        // colour starts a new band. Without a shade the colour is left out, and plain runs are not
        // split by it.
        const std::int32_t shadeKey = s.shade == 0 ? 0 : (s.shade | (s.shadeColor << 16));
        const COLORREF shadeColour = Paint_TextRGB(s.shadeColor);
        // The old run is closed at this unit before the new one opens at the same unit, so
        // neighbouring bands meet without a gap.
        if (shade.from >= 0 && shade.key != shadeKey) endShade(i);
        if (shade.from < 0) shade = {i, shadeKey, shadeColour};
        // The wavy mark flags a misspelt word for the writer: paper shows
        // only the underline the text itself asks for.
        const std::int32_t underKey = (onWindow && (s.attrs & kAttrWavy)) ? 2
                                      : (s.attrs & kAttrUnderline)        ? 1
                                                                          : 0;
        const COLORREF colour = underKey == 2 ? COLORREF{0x0000FF} : lineColour(s);
        // Two underlined pieces of different colour are separate runs, since each is drawn as one
        // line in one colour.
        if (under.from >= 0 && (under.key != underKey || under.colour != colour)) endUnder(i);
        if (under.from < 0) under = {i, underKey, colour};
    }
    // The final runs stop before the paragraph end, as the loop does.
    std::int32_t end = span.to;
    if (end > span.from && text[end - 1] == kCtrlParaEnd) --end;
    endShade(end);
    endUnder(end);
}

void Paint_ParaBorder(std::int32_t x, std::int32_t y, std::int32_t bottom, Paragraph* para,
                      std::int32_t line, const LineRec& rec) {
    const ParaShape& ps = *Para_GetParaShape(para);
    if (ps.borderShade == 0 && ps.borderLine == 0) return;
    HDC dc = Paint_Surface();
    if (!dc) return;
    std::int32_t left = x + rec.leftLimit;
    std::int32_t right = x + rec.rightLimit;
    // With this bit the frame follows the paragraph's margins instead of the line's limits. On the
    // left the larger of the two counts, so a floating object that pushed the line further in
    // still moves the frame.
    if (ps.borderBits & 0x04) {
        left = x + std::max<std::int32_t>(rec.leftLimit, ps.leftMargin);
        right = x + rec.rightLimit - ps.rightMargin;
    }
    const bool onWindow = Paint_OnWindow() != 0;
    const std::int32_t pixel = std::max(L20_DcPixToLogW(dc, 1), 1);
    // The right line would otherwise fall on the first pixel beyond the line's clip on the window.
    if (onWindow) right -= pixel;
    // The space before the paragraph belongs to its frame, so the first line starts higher; later
    // lines continue from where the line above ended.
    const std::int32_t top = line == 0 ? y - ps.spaceBefore : y;
    Paint_ShadeRect(left, top, right - left, bottom - top, ps.borderShade, 0x000000);
    if (ps.borderLine == 0) return;
    // Two neighbouring paragraphs share one frame when both have a border line and the 0x01 bit.
    // The edge between them is then left out on either side.
    auto joined = [&](const Paragraph* other) {
        const ParaShape& os = *Para_GetParaShape(other);
        return (ps.borderBits & 0x01) && os.borderLine != 0 && (os.borderBits & 0x01);
    };
    const bool first = line == 0;
    const bool last = line == para->lineCount - 1;
    // The paragraphs form a ring, so the head's `prev` is the tail. These tests keep the first and
    // last paragraphs of the text from being joined to each other.
    const bool atHead = g_edit && para == g_edit->textHead;
    const bool atTail = g_edit && para->next == g_edit->textHead;
    if (ps.borderBits & 0x10)
        Paint_BorderLine(dc, {left, top}, {left, bottom}, ps.borderLine, Paint_TextRGB(0));
    if (ps.borderBits & 0x20)
        Paint_BorderLine(dc, {right, top}, {right, bottom}, ps.borderLine, Paint_TextRGB(0));
    // The top edge needs its bit, the first line and no joined paragraph above. The sides are
    // drawn for every line, so they continue down through the paragraph.
    if ((ps.borderBits & 0x40) && first && (atHead || !joined(para->prev)))
        Paint_BorderLine(dc, {left, top}, {right, top}, ps.borderLine, Paint_TextRGB(0));
    if ((ps.borderBits & 0x80) && last && (atTail || !joined(para->next))) {
        const std::int32_t by = onWindow ? bottom - pixel : bottom;
        Paint_BorderLine(dc, {left, by}, {right, by}, ps.borderLine, Paint_TextRGB(0));
    }
}

namespace {

// The right edge a line's drawing is cut at: its own, or the paper's.
std::int32_t reachRight(LineReach reach, std::int32_t lineRight) {
    if (reach != LineReach::kPaper || !g_paintPage.valid || !g_pageGeom) return lineRight;
    // The paper can widen the cut but never narrow it: a line that already ends beyond the paper
    // keeps its own edge.
    return std::max(lineRight, g_paintPage.paperX + g_pageGeom->pageWidth);
}

}  // namespace

void Paint_Line(Paragraph* para, std::int32_t line, std::int32_t x, std::int32_t y,
                std::int32_t maxX, LineReach reach) {
    if (!para || line < 0 || line >= std::max(para->lineCount, 1)) return;
    // Line breaking leaves this marker in new records. The extras must be computed before the
    // record is copied below, as the copy would otherwise keep the marker as a width.
    if (Para_GetLine(para, line)->extraPerChar == kExtraNotComputed)
        Paint_Pages().justifyLine(para, line);
    const LineRec rec = *Para_GetLine(para, line);
    const std::int32_t gap = lineGap(para, line);
    // Cut at the line's left edge and, as on the window, at its right edge
    // or the paper's: a table or picture standing as a character, wider
    // than its column, runs on to the paper's edge.
    const std::int32_t left = x + rec.leftLimit;
    // The right limit is the last unit inside the line, hence the 1: limits 0 and 999 make a box
    // 1000 wide.
    const std::int32_t right = reachRight(reach, x + rec.rightLimit + 1);
    if (!Paint_IsVisible(left, y, right - left, rec.height + gap)) return;
    HDC dc = Paint_Surface();
    // The clip is meant to cut at the sides, so it is made generous in height. With height 1000
    // and gap 600, tall is 3200 and the clip runs from y - 3200 to y + 6400, leaving room for
    // annotations and tall glyphs.
    const std::int32_t tall = std::max<std::int32_t>(rec.height + gap, rec.height) * 2;
    if (dc) L20_DcClipPush(dc, {left, y - tall, right - left, 3 * tall});
    // The border takes in the line gap so that its sides meet those of the next line, while shades
    // and underlines end at the line's own height.
    Paint_ParaBorder(x, y, y + rec.height + gap, para, line, rec);
    Paint_Decorations(x, y, y + rec.height, para, line);
    paintUnits(para, line, x, y, maxX);
    if (dc) L20_DcClipPop(dc);
}

// Draws decorations and text without border or clip, which are left to the caller. The answer is
// the line's bottom without the gap below it.
std::int32_t Paint_LineText(Paragraph* para, std::int32_t line, std::int32_t y, std::int32_t x0,
                            std::int32_t x1) {
    if (Para_GetLine(para, line)->extraPerChar == kExtraNotComputed)
        Paint_Pages().justifyLine(para, line);
    const LineRec rec = *Para_GetLine(para, line);
    Paint_Decorations(x0, y, y + rec.height, para, line);
    paintUnits(para, line, x0, y, x1);
    return y + rec.height;
}

namespace {

// Paragraphs are numbered within their own text: a cell's paragraph, or
// the body's, may carry a number inside a block of another text. It lies
// in the block's text when going back from it by the difference of the
// numbers reaches the block's first paragraph.
bool sameTextAfter(const Paragraph* para, const Paragraph* start) {
    const Paragraph* p = para;
    // From paragraph 5 to a block start numbered 3 it goes back two steps and must land on that
    // very paragraph. Equal numbers take no step, so just the start itself passes.
    for (std::int32_t steps = para->number - start->number; steps > 0 && p; --steps) p = p->prev;
    return p == start;
}

}  // namespace

bool Block_ExtentInPara(Paragraph* para, std::int32_t* from, std::int32_t* to, std::int32_t mode) {
    (void)mode;
    TextPos start, end;
    if (!g_block || !Doc_BlockRange(&start, &end)) return false;
    // A cheap test by number comes first; the walk back through the paragraphs is needed just for
    // those inside the range.
    if (para->number < start.para->number || para->number > end.para->number) return false;
    // The end paragraph needs no walk, as being that very paragraph already proves that it lies in
    // the block's text.
    if (para != end.para && !sameTextAfter(para, start.para)) return false;
    *from = para == start.para ? start.index : 0;
    *to = para == end.para ? end.index : para->length;
    // Paragraphs between the two ends count whole, from 0 to their length. An empty extent, such
    // as a block ending at index 0, answers false.
    return *from < *to;
}

namespace {

// The height a line takes on the screen, cleared, drawn and marked: its
// pitch. A spacing tighter than the text gives a negative gap, and the
// line's whole height would wipe or mark the top of the next line's glyphs.
std::int32_t screenLineHeight(Paragraph* para, std::int32_t line, const LineRec& rec) {
    const std::int32_t gap =
        Para_LineGap(Para_LineHeight(para, line), Para_GetParaShape(para)->lineSpacing);
    // With height 1000, a gap of -200 gives 800 and a gap of 600 gives 1600. The floor of 1
    // applies before a positive gap is added, so the result is never empty.
    return std::max(rec.height + std::min(gap, 0), 1) + std::max(gap, 0);
}

}  // namespace

std::int32_t Paint_ScreenLine(std::int32_t page, Paragraph* para, std::int32_t line, std::int32_t y,
                              std::int32_t x0, std::int32_t x1, int clearFirst, LineReach reach) {
    (void)page;
    HDC dc = Paint_Surface();
    if (Para_GetLine(para, line)->extraPerChar == kExtraNotComputed)
        Paint_Pages().justifyLine(para, line);
    const LineRec rec = *Para_GetLine(para, line);
    const ParaShape& ps = *Para_GetParaShape(para);
    const std::int32_t gap = lineGap(para, line);
    const std::int32_t below = y + rec.height;
    // The position below is answered even when nothing is drawn, so a caller stacking lines can go
    // on.
    if (!dc) return below;
    std::int32_t left = x0 + rec.leftLimit;
    std::int32_t right = x0 + rec.rightLimit + 1;
    // A line range draws only between its end indexes on its end lines. An
    // end at the line's edge takes the line whole: a changed line merged
    // into the range ends there, and its old text may reach further than
    // its new text (a Replace All with a shorter word).
    if (g_view && (g_view->redraw & kRedrawRange) && g_view->redraw < kRedrawToEnd) {
        // Just the line holding an end of the range is narrowed; lines between the ends keep their
        // full width.
        const LineSpan span = Line_Span(para, line);
        const LinePos& from = g_view->rangeStart;
        const LinePos& to = g_view->rangeEnd;
        if (para == from.para && line == from.line && from.index > span.from)
            left = x0 + Layout_LineXOfIndex(para, line, from.index);
        if (para == to.para && line == to.line && to.index < span.to)
            right = x0 + Layout_LineXOfIndex(para, line, to.index);
    }
    const std::int32_t top = line == 0 ? y - ps.spaceBefore : y;
    const std::int32_t pitch = screenLineHeight(para, line, rec);
    // The first line's box also covers the space before the paragraph, so clearing it wipes that
    // space too.
    const std::int32_t height = y + pitch - top;
    if (right <= left || !Paint_IsVisible(left, top, right - left, height)) return below;
    // The box is cleared; what the line draws reaches as far as it may.
    const std::int32_t drawnRight =
        right == x0 + rec.rightLimit + 1 ? reachRight(reach, right) : right;
    // The clip holds the drawing to the range although the line is drawn whole below. It must be
    // popped before the inversion and on each path out after this point.
    L20_DcClipPush(dc, {left, top, drawnRight - left, height});
    if (clearFirst) Paint_PageBackgroundFill(left, top, right - left, height, 0);
    // The border receives y and not `top`, because it takes the space before the paragraph off by
    // itself.
    Paint_ParaBorder(x0, y, below + gap, para, line, rec);
    if (marksShown()) {
        const bool lastLine = line == para->lineCount - 1;
        // One row of chevrons serves both flags; when both are set, the colour of keeping the
        // first line wins.
        if (line == 0 && (para->breakFlags & (kKeepFirst | kKeepWidowOrphan)))
            drawChevrons(
                dc, x0 + rec.leftLimit, x1, y, 1,
                g_viewColours->markColour(para->breakFlags & kKeepFirst ? MarkColor::Control
                                                                        : MarkColor::Second));
        if (lastLine && (para->breakFlags & (kKeepLast | kKeepWidowOrphan)))
            drawChevrons(
                dc, x0 + rec.leftLimit, x1, below, -1,
                g_viewColours->markColour(para->breakFlags & kKeepLast ? MarkColor::Control
                                                                       : MarkColor::Second));
    }
    Paint_LineText(para, line, y, x0, x1);
    L20_DcClipPop(dc);
    std::int32_t from = 0, to = 0;
    // This comes after the drawing, since inverting works on the finished pixels and fresh drawing
    // would cover it.
    if (Block_ExtentInPara(para, &from, &to, g_block->mode)) {
        const LineSpan span = Line_Span(para, line);
        // The paragraph's extent is cut down to this line; a line outside the block ends with from
        // >= to and is left alone.
        from = std::max(from, span.from);
        to = std::min(to, span.to);
        if (from < to) {
            // Only what this drawing repainted is inverted: the rest of the
            // block is shown inverted already.
            const std::int32_t bx = std::max(x0 + Layout_LineXOfIndex(para, line, from), left);
            const std::int32_t ex = std::min(x0 + Layout_LineXOfIndex(para, line, to), right);
            // The band starts at y, so the space before the paragraph is not inverted, and it is
            // one pitch high so that a tight line does not reach into the next one, where a second
            // inversion would undo the first.
            if (bx < ex) L20_DcInvertRect(dc, {bx, y, ex - bx, pitch});
        }
    }
    return below;
}
