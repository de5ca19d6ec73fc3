// Stepping character and paragraph formats from keys: sizes, width ratios,
// letter spacing and attribute bits of the characters (actions 123-132,
// 283, 284, 366, 367, 521), the caret's shape back to the style's (60),
// margins, indents, alignment and line spacing of the paragraphs (63-72,
// 293, 294) and the document walked again without spelling marks (522).
// The superscript cycle (197) and keeping paragraphs together (157-160)
// are format_actions.cpp's.
#include <algorithm>
#include <array>

#include "commands/action_ids.h"
#include "commands/action_table.h"
#include "commands/edit_action_support.h"
#include "commands/edit_actions.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/text/line_break.h"
#include "layout/text/line_positions.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"
#include "model/attr_pool.h"
#include "model/document.h"
#include "model/format_ranges.h"
#include "model/shape_format.h"
#include "model/styles.h"
#include "model/subtext.h"
#include "model/walker.h"
#include "platform/errors.h"

namespace {

// The sizes the size keys step through, in character-shape units.
constexpr std::array<std::int32_t, 16> kCharSizeSteps = {
    100, 150, 175, 200, 250, 300, 350, 450, 600, 900, 1200, 1500, 1800, 2250, 2700, 3175};

constexpr std::int32_t kRatioStep = 4, kRatioMin = 50, kRatioMax = 200;
constexpr std::int32_t kSpacingStep = 4, kSpacingMin = -50, kSpacingMax = 50;
constexpr std::int32_t kSpellMark = 0x40000000;

// The attribute bit each toggle flips.
struct AttrToggle {
    int action;
    std::int32_t bit;
    std::int32_t clears;  // the bit it takes away first
};
constexpr AttrToggle kAttrToggles[] = {
    {129, kAttrItalic, 0},
    {128, kAttrBold, 0},
    {127, kAttrUnderline, 0},
    {366, kAttrOutline, 0},
    {367, kAttrShadow, 0},
    {130, kAttrSuperscript, kAttrSubscript},
    {131, kAttrSubscript, kAttrSuperscript},
    {521, kSpellMark, 0},
};

const AttrToggle* toggleOf(int action) {
    for (const AttrToggle& t : kAttrToggles)
        if (t.action == action) return &t;
    return nullptr;
}

std::int32_t sizeStep(std::int32_t size, bool up) {
    if (up) {
        for (std::int32_t s : kCharSizeSteps)
            if (s > size) return s;
        return size;
    }
    for (auto it = kCharSizeSteps.rbegin(); it != kCharSizeSteps.rend(); ++it)
        if (*it < size) return *it;
    return size;
}

// Each of the seven per-script values moves by `step`; a value that would
// leave [low, high] keeps what it was.
void stepEach(std::int32_t (&values)[kFontGroups], std::int32_t step, std::int32_t low,
              std::int32_t high) {
    for (std::int32_t& v : values)
        if (v + step >= low && v + step <= high) v += step;
}

// One step of the action on a shape; `on` says whether a toggle sets its bit.
void stepShape(CharShape& s, int action, bool on) {
    switch (action) {
        case 123:
        case 124:
            s.size = sizeStep(s.size, action == 123);
            return;
        case 125:
        case 126:
            stepEach(s.ratio, action == 125 ? kRatioStep : -kRatioStep, kRatioMin, kRatioMax);
            return;
        case 283:
        case 284:
            stepEach(s.spacing, action == 283 ? kSpacingStep : -kSpacingStep, kSpacingMin,
                     kSpacingMax);
            return;
        case 132:
            s.attrs = 0;
            return;
        default:
            break;
    }
    if (const AttrToggle* t = toggleOf(action)) {
        if (on)
            s.attrs = (s.attrs & ~t->clears) | t->bit;
        else
            s.attrs &= ~t->bit;
    }
}

CharShape caretShape() {
    return g_caret->charShape >= 0 ? *CharShape_Get(g_caret->charShape) : g_caret->pendingShape;
}

// The shape the next typed character takes, kept pending until it is typed.
void setCaretShape(const CharShape& s) {
    g_caret->pendingShape = s;
    g_caret->charShape = -1;
    g_caret->deferred |= kUpdCharShape;
}

// Without a block the step goes to the caret's shape and, at the paragraph
// end, to the mark's own shape.
void stepAtCaret(int action, bool on) {
    CharShape s = caretShape();
    stepShape(s, action, on);
    Paragraph* para = g_caret->para;
    if (Cmd_AtParaEnd(Cmd_CaretPos())) {
        const std::int32_t mark =
            Cmd_CharShapeStepApply(Para_CharShapeAt(para, g_caret->index), action, on);
        if (mark >= 0 && Para_SetCharShapeAt(para, g_caret->index, mark))
            LayoutText_ReflowPara(para, g_caret->line);
    }
    // After the reflow, which places the caret again and reads the shape of
    // the character before it: set before, the step was lost.
    setCaretShape(s);
}

void actCharStep() {
    if (!Cmd_Performs()) return;
    const int action = Cmd_GetId();
    const AttrToggle* toggle = toggleOf(action);
    // A block, a cell block or a selected drawing's text takes the step
    // in every character; without them the caret's shape does.
    if (Doc_FormatTexts().target != FormatTarget::kCaret) {
        // A toggle clears its bit when every character has it, else sets it.
        const bool on = !toggle || !CharShape_BlockAllHave(toggle->bit);
        Cmd_SetResult(CharShape_RemapBlock([action, on](std::int32_t shape) {
            return Cmd_CharShapeStepApply(shape, action, on);
        }));
        return;
    }
    const bool on = !toggle || (caretShape().attrs & toggle->bit) != toggle->bit;
    stepAtCaret(action, on);
    Cmd_SetResult(1);
}

void actCharStyleReset() {
    if (!Cmd_Performs()) return;
    const StyleEntry* base = Style_Get(0);
    if (!base) return;
    std::int32_t shape = base->charShape;
    if (g_caret->charShape == shape) {
        if (const StyleEntry* own = Style_Get(g_caret->para->style)) shape = own->charShape;
    }
    g_caret->charShape = shape;
    g_caret->pendingShape = *CharShape_Get(shape);
    g_caret->deferred |= kUpdCharShape;
    Cmd_SetResult(1);
}

// ---- Paragraph steps ----------------------------------------------------------------

constexpr std::int32_t kMarginStep = 125;
constexpr std::int32_t kMinTextWidth = 360;
constexpr std::int32_t kPercentStep = 10, kPercentMax = 499;
constexpr std::int32_t kFixedStep = 71;
constexpr std::int32_t kFixedHeightBit = static_cast<std::int32_t>(0x80000000u);

std::int32_t lessNotBelowZero(std::int32_t v) {
    return std::max(v - kMarginStep, 0);
}

// The line spacing one step up or down; unchanged where it would leave its
// range.
std::int32_t spacingStep(std::int32_t spacing, bool up) {
    if (spacing & kFixedHeightBit) {
        const std::int32_t height = (spacing & 0x7FFFFFFF) + (up ? kFixedStep : -kFixedStep);
        return height >= 0 ? (height | kFixedHeightBit) : spacing;
    }
    const std::int32_t percent = spacing + (up ? kPercentStep : -kPercentStep);
    return percent >= 0 && percent <= kPercentMax ? percent : spacing;
}

// The paragraph shape after one step of the action.
void stepParaShape(ParaShape& s, int action, std::int32_t caretX) {
    switch (action) {
        case 63:
            s.indent += s.leftMargin - caretX;
            s.leftMargin = caretX;
            break;
        case 64:
            s.leftMargin = lessNotBelowZero(s.leftMargin);
            break;
        case 65:
            s.leftMargin += kMarginStep;
            break;
        case 66:
            s.rightMargin += kMarginStep;
            break;
        case 67:
            s.rightMargin = lessNotBelowZero(s.rightMargin);
            break;
        case 68:
            s.indent -= kMarginStep;
            break;
        case 69:
            s.indent += kMarginStep;
            break;
        case 70:
            s.leftMargin = lessNotBelowZero(s.leftMargin);
            s.rightMargin = lessNotBelowZero(s.rightMargin);
            break;
        case 71:
            s.leftMargin += kMarginStep;
            s.rightMargin += kMarginStep;
            break;
        case 72:
            s.align = kAlignRight;
            break;
        case 293:
        case 294:
            s.lineSpacing = spacingStep(s.lineSpacing, action == 293);
            break;
        default:
            break;
    }
}

// A shape whose text still has room in the column.
bool fits(const ParaShape& s) {
    return s.indent + s.leftMargin >= 0 && s.leftMargin >= 0 && s.rightMargin >= 0 &&
           s.leftMargin + s.rightMargin + s.indent + kMinTextWidth < g_pageGeom->columnWidth;
}

void actParaStep() {
    if (!Cmd_Performs()) return;
    const int action = Cmd_GetId();
    const std::int32_t caretX = Layout_LineXOfIndex(g_caret->para, g_caret->line, g_caret->index);
    TextPos first, last;
    Block_IterBegin();
    if (!Block_IterNext(&first, &last)) return;
    Paragraph* firstChanged = nullptr;
    for (Paragraph* p = first.para;; p = p->next) {
        ParaShape s = *Para_GetParaShape(p);
        const ParaShape before = s;
        stepParaShape(s, action, caretX);
        // A step that leaves no room keeps this paragraph as it was.
        if (!(s == before) && fits(s)) {
            if (!Para_SetParaShape(p, s)) break;
            LayoutText_ReflowPara(p, 0);
            if (!firstChanged) firstChanged = p;
        }
        if (p == last.para || p == Edit_TextLast() || L20_GetError() != 0) break;
    }
    if (firstChanged) {
        LayoutText_MarkDirty(firstChanged, 0);
        Edit_SetModified();
        g_caret->deferred |= kUpdParaShape;
    }
    Caret_DoSetPos(g_caret->para, g_caret->index);
    Cmd_SetResult(L20_GetError() == 0 ? 1 : 0);
}

// ---- The document walked again ------------------------------------------------------

std::int32_t withoutSpellMark(std::int32_t shape) {
    CharShape s = *CharShape_Get(shape);
    if (!(s.attrs & kSpellMark)) return -1;
    s.attrs &= ~kSpellMark;
    return Pool_Intern(s);
}

void actDocRewalkLayout() {
    if (!Cmd_Performs()) return;
    Act_DocRewalkLayout();
    Cmd_SetResult(1);
}

}  // namespace

std::int32_t Cmd_CharShapeStepApply(std::int32_t shape, int action, bool on) {
    const CharShape* s = CharShape_Get(shape);
    if (!s) return -1;
    CharShape stepped = *s;
    stepShape(stepped, action, on);
    if (stepped == *s) return -1;
    return Pool_Intern(stepped);
}

void Act_DocRewalkLayout() {
    if (!g_curDoc) return;
    if (g_edit->textKind != kTextBody) Doc_SubEditLeave(0);
    const std::int32_t saved = g_docInfo->saved;
    View_DoInvalidate(kRedrawFull, g_view->shownText, 0);
    // The mark changes no width: the full redraw shows the text without it.
    Doc_ForEachParagraphDeep(g_docInfo->body, [](Paragraph* para) {
        return CharShape_RemapPara(para, 0, para->length, withoutSpellMark);
    });
    CharShape s = caretShape();
    if (s.attrs & kSpellMark) {
        s.attrs &= ~kSpellMark;
        setCaretShape(s);
    }
    g_docInfo->saved = saved;
}

void Cmd_InstallFormatStepHandlers() {
    for (int action : {123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 283, 284, 366, 367, 521})
        Cmd_InstallHandler(action, &actCharStep);
    for (int action : {63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 293, 294})
        Cmd_InstallHandler(action, &actParaStep);
    Cmd_InstallHandler(act::CharStyleReset, &actCharStyleReset);
    Cmd_InstallHandler(act::DocRewalkLayout, &actDocRewalkLayout);
}
