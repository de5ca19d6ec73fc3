/*
 * Measures text units under a character shape. Codes above 32 go to the glyph measure; control
 * codes go to a switch that finds the object, number or display text behind the control, and
 * display texts come back through the same character advance. The in-line advance adds letter
 * spacing and justification extras to that bare width, and has the line justified first when its
 * extras are stale. The stepping functions move by whole controls, and the line lookups rely on
 * line records that are up to date.
 */
#include "layout/text/char_advance.h"

#include <algorithm>
#include <array>

#include "layout/text/control_texts.h"
#include "layout/text/glyph_measure.h"
#include "layout/text/line_break.h"
#include "layout/text/objects_link.h"
#include "layout/text/tools_link.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/marks/date_texts.h"
#include "model/marks/outline_numbers.h"
#include "model/objects/float_obj.h"
#include "model/tools_link.h"

namespace {

// The classes start-up sets. They are the table's first contents too, so
// a paragraph laid out before start-up (a table read by a program without
// a window) still ends its last line at the paragraph end instead of
// running past it.
constexpr std::array<std::uint8_t, 33> defaultBreakClasses() {
    // The table covers codes 0 to 32 only, so a reader must check the code before indexing, as
    // Layout_IsBreakBlank does. Codes not set here keep class 0.
    std::array<std::uint8_t, 33> classes{};
    for (int code : {9, 13, 31, 32}) classes[static_cast<std::size_t>(code)] = kBreakBlank;
    classes[kCtrlHyphen] = kBreakJoinsWord;
    classes[kCtrlKeepSpace1] = kBreakJoinsWord | kBreakLatinRun;
    return classes;
}

}  // namespace

std::array<std::uint8_t, 33> g_breakClass = defaultBreakClasses();

namespace {

// Bit 7 of the attributes: a blank 32 is measured in its face.
constexpr std::int32_t kAttrMeasureBlank = 0x80;
// Composed characters keep up to three component codes after their code.
constexpr int kComposeParts = 3;
// A unit without metrics of its own rises this share of its height.
constexpr std::int32_t kAscentPercent = 85;

// Face and width ratio belong to the code's group, while size and attributes hold for the whole
// shape.
std::int32_t glyphWidth(HChar code, const CharShape& shape) {
    const int group = Glyph_Group(code);
    return Glyph_Width(code, shape.face[group], shape.attrs, shape.size, shape.ratio[group]);
}

// Blanks 32, 30 and 31 scale with the width ratio of the Korean group.
std::int32_t scaledBlank(std::int32_t width, const CharShape& shape) {
    const std::int32_t ratio = shape.ratio[kGroupKor];
    return ratio == 100 ? width : L20_MulDiv(width, ratio, 100);
}

// Only an object anchored as a character takes room in the line; any other anchor, or a control
// without an object, answers 0. An outer width of 0 falls back to the inner width.
std::int32_t objectWidth(const HChar* unit) {
    const FloatObj* obj = Ctrl_Obj(unit);
    if (!obj || obj->anchor != kAnchorChar) return 0;
    return obj->geom.outerWidth != 0 ? obj->geom.outerWidth : obj->geom.innerWidth;
}

std::int32_t commentWidth(const HChar* unit, const CharShape& shape) {
    const HString mark = Ctrl_MarkText(unit);
    return mark.empty() ? 0 : glyphWidth(mark[0], shape);
}

// The result is the widest component, not the sum: parts of 900, 1000 and 700 give 1000. Counting
// starts at 1 because unit 0 is the control code, and a 0 ends the list early.
std::int32_t composedWidth(const HChar* unit, const CharShape& shape) {
    std::int32_t widest = 0;
    for (int k = 1; k <= kComposeParts && unit[k] != 0; ++k)
        widest = std::max(widest, Layout_CharAdvance(unit + k, shape));
    return widest;
}

std::int32_t noteMarkWidth(const HChar* unit, const CharShape& shape) {
    const auto* note = Ctrl_DataAs<NoteBlock>(unit);
    if (!note) return 0;
    return Layout_CtrlTextWidth(kCtrlFootnote, shape, Ctrl_NumberText(kCtrlFootnote, note->number));
}

// During a merge the width is that of the field's current value, otherwise that of the text the
// control carries, so lines broken in one state do not fit the other.
std::int32_t mergeWidth(const HChar* unit, const CharShape& shape) {
    if (g_modelTools->mergeActive())
        return Layout_CtrlTextWidth(kCtrlMailMerge, shape, g_layoutTools->mergeFieldValue(unit));
    return Layout_CtrlTextWidth(kCtrlMailMerge, shape, Ctrl_EquationText(unit));
}

std::int32_t referenceWidth(const HChar* unit, const CharShape& shape) {
    const auto* ref = Ctrl_DataAs<XrefData>(unit);
    if (!ref || ref->role != 1) return 0;
    return Layout_CtrlTextWidth(kCtrlReference, shape, ref->text);
}

std::int32_t controlAdvance(const HChar* unit, const CharShape& shape) {
    switch (unit[0]) {
        case 32:
            return scaledBlank(shape.size / 2, shape);
        case kCtrlKeepSpace1:
            return scaledBlank(shape.size / 2, shape);
        case kCtrlKeepSpace2:
            return scaledBlank(shape.size / 4, shape);
        case kCtrlTab:
        case kCtrlHyphen:
            // The width is read from the unit after the code, not worked out here, so it must be
            // stored before the line is measured. The cast keeps its sign: 0xFFFE counts as -2.
            return static_cast<std::int16_t>(unit[1]);
        case kCtrlBox:
        case kCtrlImage:
            return objectWidth(unit);
        case kCtrlFootnote:
            return noteMarkWidth(unit, shape);
        case kCtrlAutoNum:
            // A second unit of 0 stands for no number text, and the control is then one character
            // size wide; otherwise the third unit holds the number to be shown.
            if (unit[1] == 0) return shape.size;
            return Layout_CtrlTextWidth(kCtrlAutoNum, shape,
                                        Ctrl_NumberText(kCtrlAutoNum, unit[2]));
        case kCtrlField:
            if (const auto* field = Ctrl_DataAs<FieldObj>(unit))
                return Field_TextWidth(*field, shape);
            return 0;
        case kCtrlDateCode:
            return Layout_CtrlTextWidth(kCtrlDateCode, shape, Num_DateCodeText(unit));
        case kCtrlMailMerge:
            return mergeWidth(unit, shape);
        case kCtrlOutline:
            return Layout_CtrlTextWidth(kCtrlOutline, shape, Num_OutlineText(unit));
        case kCtrlReference:
            return referenceWidth(unit, shape);
        case kCtrlHiddenComment:
            return commentWidth(unit, shape);
        case kCtrlCompose:
            return composedWidth(unit, shape);
        default:
            return 0;
    }
}

std::int32_t groupSpacing(HChar code, const CharShape& shape) {
    return shape.spacing[Glyph_Group(code)];
}

}  // namespace

void Layout_InitBreakClasses() {
    g_breakClass = defaultBreakClasses();
}

std::int32_t Layout_CharAdvance(const HChar* unit, const CharShape& shape) {
    const HChar code = unit[0];
    // A blank goes to the glyph measure only when its shape asks for it, and a face that gives it
    // no width falls through to the fixed blank of half the size, 500 for size 1000 at ratio 100.
    // A character above 32 keeps a measured width of 0.
    if (code > 32 || (code == 32 && (shape.attrs & kAttrMeasureBlank))) {
        const std::int32_t w = glyphWidth(code, shape);
        if (w != 0 || code != 32) return w;
    }
    return controlAdvance(unit, shape);
}

std::int32_t Layout_CharAdvanceAt(const Paragraph* para, std::int32_t index) {
    return Layout_CharAdvance(Para_Text(para) + index, *Para_GetCharShape(para, index));
}

std::int32_t Layout_LetterSpacing(HChar code, std::int32_t advance, const CharShape& shape) {
    // Tabs, hyphen controls and other low codes keep their exact width; 31 and 32 are spaced like
    // characters. Spacing is a share of the advance, so 900 at -10 gives -90.
    if (code <= 30) return 0;
    const std::int32_t spacing = groupSpacing(code, shape);
    return spacing == 0 ? 0 : L20_MulDiv(advance, spacing, 100);
}

std::int32_t Layout_CharAdvanceInLine(Paragraph* para, std::int32_t line, std::int32_t index,
                                      std::int32_t* advance) {
    LineRec* rec = Para_GetLine(para, line);
    // The marker in extraPerChar stands for both extras being stale. They have to be computed
    // before either is added below, or the marker itself would end up in the width.
    if (rec->extraPerChar == kExtraNotComputed) Layout_JustifyLine(para, line, NoWrap::kNo);
    const HChar* text = Para_Text(para);
    const CharShape& shape = *Para_GetCharShape(para, index);
    const HChar code = text[index];
    const std::int32_t bare = Layout_CharAdvance(text + index, shape);
    if (advance) *advance = bare;
    std::int32_t total = bare + Layout_LetterSpacing(code, bare, shape);
    if (Layout_IsStretchBlank(code)) {
        // Blanks that open a line are not stretched unless the line is flagged as fitted, so the
        // scan looks for anything but a blank between the line start and the index. With 40 extra
        // per blank, a blank of 500 measures 540 after a word and 500 at the line start. Each step
        // is at least 1, so a unit length of 0 cannot stall the loop.
        bool afterContent = (rec->flags & kLineFitted) != 0;
        for (std::int32_t i = rec->start; !afterContent && i<index; i += Ctrl_UnitLength(text[i])> 0
                                              ? Ctrl_UnitLength(text[i])
                                              : 1)
            afterContent = !Layout_IsStretchBlank(text[i]);
        if (afterContent) total += rec->extraPerBlank;
    } else if (code > 32) {
        total += rec->extraPerChar;
    }
    return total;
}

// An object anchored as a character raises the line to its outer height. Other objects count with
// the shape's size, as do all units without a height of their own.
std::int32_t Layout_CharHeight(const HChar* unit, const CharShape& shape) {
    switch (unit[0]) {
        case kCtrlField:
            if (const auto* field = Ctrl_DataAs<FieldObj>(unit)) return Field_Height(*field, shape);
            return shape.size;
        case kCtrlBox:
        case kCtrlImage:
            if (const FloatObj* obj = Ctrl_Obj(unit); obj && obj->anchor == kAnchorChar)
                return obj->geom.outerHeight;
            return shape.size;
        default:
            return shape.size;
    }
}

std::int32_t Layout_CharHeightAt(const Paragraph* para, std::int32_t index) {
    return Layout_CharHeight(Para_Text(para) + index, *Para_GetCharShape(para, index));
}

// On the plain return of 0 the two outputs are left unwritten, so callers must test the result, or
// set them beforehand as Layout_RunMetrics does.
int Layout_CharMetrics(const HChar* unit, const CharShape& shape, std::int32_t* ascent,
                       std::int32_t* descent) {
    if (unit[0] == kCtrlField) {
        const auto* field = Ctrl_DataAs<FieldObj>(unit);
        return field ? Field_Metrics(*field, shape, ascent, descent) : 0;
    }
    if (unit[0] == kCtrlBox) {
        const FloatObj* obj = Ctrl_Obj(unit);
        if (obj) return g_layoutObjects->inlineMetrics(*obj, ascent, descent);
    }
    return 0;
}

void Layout_RunMetrics(const Paragraph* para, std::int32_t index, std::int32_t count,
                       std::int32_t* ascent, std::int32_t* total) {
    const HChar* text = Para_Text(para);
    std::int32_t maxAscent = 0;
    std::int32_t maxDescent = 0;
    const std::int32_t end = std::min(index + count, para->length);
    for (std::int32_t i = index; i < end;) {
        const CharShape& shape = *Para_GetCharShape(para, i);
        std::int32_t a = 0;
        std::int32_t d = 0;
        if (!Layout_CharMetrics(text + i, shape, &a, &d)) {
            const std::int32_t h = Layout_CharHeight(text + i, shape);
            // A height of 1000 splits into 850 above and 150 below. Taking the descent as the
            // remainder keeps the sum equal to the height however the division rounds.
            a = L20_MulDiv(h, kAscentPercent, 100);
            d = h - a;
        }
        maxAscent = std::max(maxAscent, a);
        maxDescent = std::max(maxDescent, d);
        i += std::max(Ctrl_UnitLength(text[i]), 1);
    }
    if (ascent) *ascent = maxAscent;
    // The two maxima may come from different units: text of 850 and 150 beside a box of 1200 and
    // 100 gives 1350, more than either unit alone.
    if (total) *total = maxAscent + maxDescent;
}

std::int32_t Layout_TextWidth(const HChar* text, const CharShape& shape) {
    std::int32_t width = 0;
    for (; *text; ++text) width += Layout_CharAdvance(text, shape);
    return width;
}

std::int32_t Layout_TextWidthSpacing(const HChar* text, const CharShape& shape) {
    std::int32_t width = 0;
    // Spacing here is a share of the size, unlike Layout_LetterSpacing: at size 1000 and spacing
    // 10, a character 500 wide gains 100 here but 50 there.
    for (; *text; ++text)
        width += Layout_CharAdvance(text, shape) + shape.size * groupSpacing(*text, shape) / 100;
    return width;
}

std::int32_t Layout_TextWidthPairs(const HChar* text, const CharShape& shape) {
    std::int32_t width = 0;
    for (; *text; ++text) {
        width += Layout_CharAdvance(text, shape);
        if (text[1] != 0) width += shape.size * groupSpacing(*text, shape) / 100;
    }
    return width;
}

std::int32_t Layout_CtrlTextWidth(int code, const CharShape& shape, HStringView text) {
    std::int32_t width = 0;
    // Display texts are plain characters; a stray control unit in one
    // measures as nothing rather than reading past the text.
    for (HChar ch : text)
        if (ch >= 32) width += Layout_CharAdvance(&ch, shape);
    return code == kCtrlFootnote ? width * 3 / 4 : width;
}

// A negative shape index means the caret's pendingShape applies instead of a pool entry. Without a
// caret the default shape answers.
std::int32_t Caret_CharSize() {
    if (!g_caret) return g_defCharShape.size;
    if (g_caret->charShape < 0) return g_caret->pendingShape.size;
    return CharShape_Get(g_caret->charShape)->size;
}

std::int32_t Caret_DefaultLineHeight() {
    if (!g_caret) return L20_MulDiv(g_defCharShape.size, g_defCharShape.ratio[kGroupKor], 200);
    const CharShape& shape =
        g_caret->charShape < 0 ? g_caret->pendingShape : *CharShape_Get(g_caret->charShape);
    // Dividing by 200 halves the size after the width ratio is applied: size 1000 gives 500 at
    // ratio 100 and 450 at ratio 90.
    return L20_MulDiv(shape.size, shape.ratio[kGroupKor], 200);
}

int Layout_CellWidthClass(HChar code) {
    if (code <= 32) return 1;
    // The test uses a fixed face, size 250 and ratio 100, so the class does not depend on the
    // text's own shape. Full width means more than 200 of those 250.
    return Glyph_Width(code, 0, 0, 250, 100) > 200 ? 2 : 1;
}

std::int32_t Layout_PrevCharIndex(const HChar* text, std::int32_t index) {
    if (index < 1) return 0;
    const HChar before = text[index - 1];
    if (!Ctrl_IsControl(before)) return index - 1;
    // The length is looked up from the unit just before the index, so this relies on a control's
    // last unit repeating its code. With a length of 8, index 12 steps back to 4.
    return std::max(index - std::max(Ctrl_UnitLength(before), 1), 0);
}

std::int32_t Layout_NextCharIndex(const Paragraph* para, std::int32_t index, std::int32_t* length) {
    if (length) *length = para->length;
    const HChar* text = Para_Text(para);
    const std::int32_t next = index + std::max(Ctrl_UnitLength(text[index]), 1);
    // The end unit is the last stop: in a paragraph of length 10, index 9 answers 9 again, so a
    // loop over characters has to test for the end itself.
    return std::min(next, para->length - 1);
}

std::int32_t Layout_LineOfIndex(const Paragraph* para, std::int32_t index) {
    // Line starts rise, so the first line whose successor starts beyond
    // the index is found by halving.
    std::int32_t lo = 0;
    std::int32_t hi = std::max(para->lineCount, 1) - 1;
    while (lo < hi) {
        // Rounding up is needed because lo moves to mid: with lo 3 and hi 4, rounding down would
        // give 3 again and never finish.
        const std::int32_t mid = (lo + hi + 1) / 2;
        if (Para_GetLine(para, mid)->start <= index)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

std::int32_t Layout_LineEnd(const Paragraph* para, std::int32_t n) {
    if (n + 1 < para->lineCount) return Para_GetLine(para, n + 1)->start;
    return para->length - 1;
}
