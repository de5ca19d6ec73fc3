// Replacing ranges of characters, and the automatic text of the add-ons.
#include <algorithm>
#include <vector>

#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/edit_link.h"
#include "model/layout_link.h"
#include "model/model_errors.h"
#include "model/quick_correction.h"
#include "model/shape_format.h"
#include "model/tracked_positions.h"
#include "model/text_edit.h"
#include "model/text_internal.h"
#include "model/tools_link.h"

namespace {

constexpr HChar kTab = 9;
// The longest replacement taken, in units; a longer one is cut.
constexpr std::int32_t kAutoTextMax = 4096;

// The character positions of [start, end): controls are stepped over.
std::vector<std::int32_t> characterPositions(const Paragraph* para, std::int32_t start,
                                             std::int32_t end) {
    std::vector<std::int32_t> out;
    const HChar* text = Para_Text(para);
    for (std::int32_t i = start; i < end; i += text[i] == 0 ? 1 : Ctrl_UnitLength(text[i]))
        if (!Ctrl_IsControl(text[i])) out.push_back(i);
    return out;
}

// Sets the index alone, without going through setCaret. With the caret at 7 and 2 units added at
// 5, it goes to 9; a caret before `at` stays.
void moveCaretFor(Paragraph* para, std::int32_t at, std::int32_t delta) {
    if (g_caret && g_caret->para == para && g_caret->index >= at)
        g_caret->index = std::max(at, g_caret->index + delta);
}

}  // namespace

// Writes the new characters over the old ones, so controls in the range keep their places and the
// characters keep their shapes. Only the difference in count is inserted or removed: with
// characters at 4 and 5, end 6 and n of 4, a gap of 2 opens at 6 and positions 4 to 7 are written.
int Text_ReplaceRange(Paragraph* para, std::int32_t start, std::int32_t end, const HChar* units,
                      std::int32_t n) {
    if (end < start) return 0;
    // The end may be at most the index of the last unit, which keeps the paragraph end out of the
    // range. Both ends must be unit starts so that no control is cut.
    if (start < 0 || end > para->length - 1 || !Para_IsUnitStart(para, start) ||
        !Para_IsUnitStart(para, end)) {
        Model_ErrBadPosition();
        return 0;
    }
    // The whole replacement is checked before anything changes.
    for (std::int32_t k = 0; k < n; ++k)
        if (Ctrl_IsControl(units[k])) {
            Model_ErrInternal("a control was given as a replacement character");
            return 0;
        }
    std::int32_t remembered = -1;
    // An empty range at the caret is plain typing, so the shape held by the caret goes to the new
    // characters. A value of -1 leaves the shapes as they are.
    if (g_caret && g_caret->para == para && start == end && start == g_caret->index) {
        Caret_CommitCharShape();
        remembered = g_caret->charShape;
    }
    std::vector<std::int32_t> chars = characterPositions(para, start, end);
    const auto have = static_cast<std::int32_t>(chars.size());
    if (have < n) {
        const std::int32_t grow = n - have;
        if (!Para_OpenGap(para, -1, end, grow)) return 0;
        for (std::int32_t k = 0; k < grow; ++k) chars.push_back(end + k);
        moveCaretFor(para, end, grow);
    } else if (have > n) {
        // Surplus characters go run by run, from the last so positions hold.
        for (std::int32_t k = have - 1; k >= n; --k) {
            if (!Para_RemoveUnits(para, chars[static_cast<std::size_t>(k)], 1, AnchorMode::kOff))
                return 0;
            moveCaretFor(para, chars[static_cast<std::size_t>(k)] + 1, -1);
        }
        chars.resize(static_cast<std::size_t>(n));
    }
    // Taken only now, because growing the paragraph can move its text.
    HChar* text = Para_Text(para);
    for (std::int32_t k = 0; k < n; ++k) text[chars[static_cast<std::size_t>(k)]] = units[k];
    if (remembered >= 0) {
        for (std::int32_t k = 0; k < n; ++k)
            Para_SetCharShapeAt(para, chars[static_cast<std::size_t>(k)], remembered);
        Para_CollapseCharShapes(para);
    }
    // Lines before the one that holds start are not affected.
    g_modelLayout->reflowPara(para, Text_LineOfIndex(para, start));
    Edit_SetModified();
    return 1;
}

namespace {

// The last correction, for an undo that follows it at once. Compared by
// address only, never followed unless it is the caret's paragraph.
struct LastCorrection {
    const void* doc = nullptr;
    Paragraph* para = nullptr;
    std::int32_t start = 0;
    // What the replacement overwrote, put back by an undo.
    HString typed;
    HString replacement;
};
LastCorrection g_lastCorrection;

}  // namespace

void Text_AutoTextCheck() {
    if (!g_curDoc || g_edit->equation || g_caret->index == 0) return;
    Paragraph* para = g_caret->para;
    const HChar* text = Para_Text(para);
    // Back over the last word, one blank and the word before it.
    std::int32_t from = g_caret->index;
    // Blanks and controls are not above 32, so both end a word.
    auto backOverWord = [&] {
        while (from > 0 && text[from - 1] > 32) --from;
    };
    backOverWord();
    // Just one blank is crossed. In "say teh cat" with the caret at the end, from goes to 8, 7 and
    // then 4, and the words offered are "teh cat".
    if (from > 0 && text[from - 1] == 32) --from;
    backOverWord();
    while (from < g_caret->index && (text[from] == 32 || Ctrl_IsControl(text[from]))) ++from;
    HString before(text + from, text + g_caret->index);
    HString replacement;
    std::int32_t replaced = 0;
    if (!g_modelTools->autoText(before, &replacement, &replaced) || replacement.empty()) return;
    if (static_cast<std::int32_t>(replacement.size()) > kAutoTextMax)
        replacement.resize(kAutoTextMax);
    // The count runs back from the caret and cannot reach beyond the words that were offered.
    replaced = std::clamp(replaced, 0, g_caret->index - from);
    const std::int32_t start = g_caret->index - replaced;
    // Copied before the replacement, which overwrites these units.
    HString typed(text + start, text + g_caret->index);
    if (!Text_ReplaceRange(para, start, g_caret->index, replacement.data(),
                           static_cast<std::int32_t>(replacement.size())))
        return;
    g_modelEditing->setCaret(para, start + static_cast<std::int32_t>(replacement.size()));
    // Comes last because it moves the replacement away, and the caret position above still needs
    // its size.
    g_lastCorrection = {g_curDoc, para, start, std::move(typed), std::move(replacement)};
}

namespace {

// How far the caret stands past the last correction (0 or 1), or -1 when
// that correction can no longer be taken back.
std::int32_t caretPastCorrection() {
    const LastCorrection& c = g_lastCorrection;
    // An empty replacement means that nothing is remembered. The paragraph must be the caret's own
    // before it is followed, as the remembered address may be out of date.
    if (!g_curDoc || c.doc != g_curDoc || c.para != g_caret->para || c.replacement.empty())
        return -1;
    const auto end = c.start + static_cast<std::int32_t>(c.replacement.size());
    const std::int32_t after = g_caret->index - end;
    const bool stillThere =
        end < c.para->length &&
        std::equal(c.replacement.begin(), c.replacement.end(), Para_Text(c.para) + c.start);
    // One unit after the correction is allowed. A replacement of 3 units at 4 ends at 7: a caret
    // at 7 gives 0, at 8 gives 1, and at 9 or before 7 gives -1.
    return stillThere && after >= 0 && after <= 1 ? after : -1;
}

}  // namespace

bool Text_CanRevertAutoText() {
    return caretPastCorrection() >= 0;
}

int Text_RevertAutoText() {
    LastCorrection& c = g_lastCorrection;
    const std::int32_t after = caretPastCorrection();
    if (after < 0) return 0;
    Paragraph* para = c.para;
    const auto end = c.start + static_cast<std::int32_t>(c.replacement.size());
    if (!Text_ReplaceRange(para, c.start, end, c.typed.data(),
                           static_cast<std::int32_t>(c.typed.size())))
        return 0;
    // The caret keeps its distance from the end of the word, so a unit typed after the correction
    // stays before it.
    g_modelEditing->setCaret(para, c.start + static_cast<std::int32_t>(c.typed.size()) + after);
    // Cleared so that the same correction is not taken back twice; if the replacement fails, it is
    // kept.
    c = LastCorrection{};
    return 1;
}

void Text_AutoChangeCheck() {
    // Only keys the window's own input code composed have a word record.
    if (!g_curDoc || !g_caret->para || !g_screen->inputFlag) return;
    Paragraph* para = g_caret->para;
    const std::int32_t at = g_caret->index;
    AutoChange change;
    // The tool sees the paragraph from its start up to the caret, not just the last words as in
    // Text_AutoTextCheck.
    if (!g_modelTools->autoChange(HStringView(Para_Text(para), static_cast<std::size_t>(at)),
                                  &change))
        return;
    // The count must lie between 1 and the caret's index, or start would fall outside the text.
    if (change.replaced <= 0 || change.replaced > at || change.replacement.empty()) return;
    const std::int32_t start = at - change.replaced;
    HString typed(Para_Text(para) + start, Para_Text(para) + at);
    if (!Text_ReplaceRange(para, start, at, change.replacement.data(),
                           static_cast<std::int32_t>(change.replacement.size())))
        return;
    g_modelEditing->setCaret(para, start + static_cast<std::int32_t>(change.replacement.size()));
    // A negative mode leaves the input mode alone.
    if (change.inputMode >= 0) g_modelEditing->setInputMode(change.inputMode);
    // Undo right after it takes the change back, as it does a correction.
    g_lastCorrection = {g_curDoc, para, start, std::move(typed), std::move(change.replacement)};
}

HString Text_NextPlainLine(HStringView text, std::size_t* at, bool* more) {
    HString line;
    std::size_t i = *at;
    for (; i < text.size() && text[i] != 0 && text[i] != kCtrlParaEnd; ++i) {
        if (text[i] == kTab)
            line.append({kTab, 0, 0, kTab});
        else if (!Ctrl_IsControl(text[i]))
            line += text[i];
    }
    *more = i < text.size() && text[i] == kCtrlParaEnd;
    // For "ab", 13, 10, "cd" the first call returns "ab" and leaves `at` at 4; the second returns
    // "cd" with `more` false. A text that finishes with a line end therefore gives one more, empty
    // line.
    if (*more && ++i < text.size() && text[i] == 10) ++i;
    *at = i;
    return line;
}

int Text_ReplaceRangeByLines(Paragraph* head, Paragraph* fromPara, std::int32_t fromIndex,
                             Paragraph* toPara, std::int32_t toIndex, Reflow reflow,
                             HStringView text) {
    if (Text_ComparePos(fromPara, fromIndex, toPara, toIndex) > 0) return 0;
    const std::int32_t shape = Para_CharShapeAt(fromPara, fromIndex > 0 ? fromIndex - 1 : 0);
    // Both ends become paragraph seams: the end first, so the start's
    // position stays valid.
    const bool endAtEnd = toIndex >= toPara->length - 1;
    if (endAtEnd ? !Para_InsertNewAfter(toPara, 1, 1, WithShapes::kNo)
                 : !Para_SplitAt(head, toPara, Text_LineOfIndex(toPara, toIndex), toIndex))
        return 0;
    Paragraph* second = toPara->next;
    if (!Para_SplitAt(head, fromPara, Text_LineOfIndex(fromPara, fromIndex), fromIndex)) return 0;
    // What points into the paragraphs that go (the pages, the view, the
    // caret's line) points at the start of the rest instead.
    while (fromPara->next != second) {
        Paragraph* gone = fromPara->next;
        // Taking off the full length brings every index to 0, the start of the rest. It has to
        // come before the paragraph is freed.
        Text_RepointParagraph(gone, second, -gone->length);
        Para_UnlinkFree(head, gone, 0);
    }
    Paragraph* cur = fromPara;
    std::size_t i = 0;
    bool more = true;
    // Runs at least once, so an empty text gives one empty paragraph, and the two joins then close
    // up the range.
    while (more) {
        const HString line = Text_NextPlainLine(text, &i, &more);
        const auto n = static_cast<std::int32_t>(line.size());
        Paragraph* p = Para_InsertNewAfter(cur, 1, 1, WithShapes::kNo);
        if (!p) return 0;
        // A paragraph without a shape array takes its shape from here, so the line looks like the
        // text before the range.
        p->charShape = shape;
        if (n > 0 && !Para_InsertUnits(p, 0, line.data(), n)) return 0;
        p->number = cur->number + 1;
        if (reflow == Reflow::kYes) g_modelLayout->reflowPara(p, 0);
        cur = p;
    }
    // A join refused leaves a paragraph break; the pending error says why.
    // Both are tried, so that one refusal leaves one break.
    const bool endJoined = Para_MergeWithNext(head, cur, 0) != 0;
    // The end is joined first: with a single line, cur is the paragraph after fromPara, which this
    // join takes in. Putting "x", a line end and "y" between "ab" and "ef" gives "abx" and "yef".
    const bool startJoined = Para_MergeWithNext(head, fromPara, 0) != 0;
    // The numbers given in the loop do not reach the paragraphs after the new ones, and
    // Text_ComparePos depends on them.
    Para_Renumber(head, fromPara);
    return endJoined && startJoined ? 1 : 0;
}
