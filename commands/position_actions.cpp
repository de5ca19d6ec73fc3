// Positions by record, for macros, automation and add-ons: going to a
// position (189, 589), reading the operating range (190) and inserting a
// run of text at the caret (525).
#include <algorithm>

#include "commands/action_ids.h"
#include "commands/action_table.h"
#include "commands/edit_action_support.h"
#include "commands/edit_actions.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/text/column_geometry.h"
#include "layout/text/view_state.h"
#include "model/document.h"
#include "model/model_errors.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "platform/errors.h"

namespace {

// A run from outside is read up to its 0 only as far as a paragraph holds.
constexpr std::int32_t kMostRunUnits = 30720;

// Paragraph `number` of the current text; null with a pending error when
// the text has none of that number.
Paragraph* paragraphNumbered(std::int32_t number) {
    Paragraph* first = Edit_TextFirst();
    Paragraph* p = first;
    for (std::int32_t n = 0; n < number && p; ++n) {
        p = p->next;
        if (p == first) p = nullptr;
    }
    if (!p || number < 0) Model_ErrBadPosition();
    return number < 0 ? nullptr : p;
}

std::int32_t numberInText(const Paragraph* para) {
    std::int32_t n = 0;
    for (const Paragraph* p = Edit_TextFirst(); p != para; p = p->next) ++n;
    return n;
}

std::int32_t caretPage() {
    PagePos pos{g_caret->para, g_caret->line, 0, 0};
    Layout_LocatePos(&pos);
    return pos.page;
}

void fillPosition(GotoPosParams& rec) {
    rec.para = numberInText(g_caret->para);
    rec.index = g_caret->index;
    rec.page = caretPage();
}

// Where a GotoPos record leads; false with a pending error when nowhere.
bool gotoTarget(const GotoPosParams& rec, TextPos* target) {
    *target = Cmd_CaretPos();
    switch (rec.kind) {
        case 0:
            if (rec.para >= 0) target->para = paragraphNumbered(rec.para);
            target->index = rec.index;
            return target->para != nullptr;
        case 1:
            if (Block_HasTextBlock()) *target = g_block->start;
            return true;
        case 2:
            if (Block_HasTextBlock()) Block_GetEnd(target);
            return true;
        case 3:
            if (target->para != Edit_TextLast()) *target = {target->para->next, 0};
            return true;
        case 4:
            if (target->para != Edit_TextFirst()) *target = {target->para->prev, 0};
            return true;
        default:
            Model_ErrBadPosition();
            return false;
    }
}

void actGotoPos() {
    auto* rec = static_cast<GotoPosParams*>(Cmd_GetParam());
    if (!rec) return;
    if (Cmd_GetFlags() & kPhaseDefaults) {
        *rec = GotoPosParams{};
        fillPosition(*rec);
    }
    if (!Cmd_Performs()) return;
    TextPos target;
    if (!gotoTarget(*rec, &target)) return;
    g_view->scrollRequest |= kScrollPageTop;
    Caret_DoSetPos(target.para, target.index);
    fillPosition(*rec);
    Cmd_SetResult(1);
}

void actMoveToPos() {
    auto* rec = static_cast<MoveToPosParams*>(Cmd_GetParam());
    if (!Cmd_Performs() || !rec) return;
    if (rec->text == 0) Doc_LeaveCellOrShapeText();
    Paragraph* para = paragraphNumbered(rec->para);
    if (!para) return;
    g_view->scrollRequest |= kScrollPageTop;
    Caret_DoSetPos(para, std::clamp(rec->index, 0, para->length - 1));
    Cmd_SetResult(1);
}

void actGetDocRange() {
    auto* rec = static_cast<TextRange*>(Cmd_GetParam());
    if (!rec) return;
    Cmd_SetResult(Block_GetRange(rec, RangeKind::BlockOrText));
}

// Units of an outside run: up to its 0 when no length is given. Controls
// need their data blocks and cannot come as bare units.
bool runUnits(const InsertTextRunParams& rec, std::int32_t* count) {
    std::int32_t n = rec.length;
    if (n < 0) {
        for (n = 0; n < kMostRunUnits && rec.text[n] != 0; ++n) {
        }
    }
    if (n > kMostRunUnits || std::any_of(rec.text, rec.text + n, [](HChar u) { return u < 32; })) {
        Model_ErrBadPosition();
        return false;
    }
    *count = n;
    return true;
}

void actInsertTextRun() {
    auto* rec = static_cast<InsertTextRunParams*>(Cmd_GetParam());
    if (!Cmd_Performs() || !rec || !rec->text) return;
    std::int32_t count = 0;
    if (!runUnits(*rec, &count)) return;
    rec->length = 0;
    // The run comes from a script, the dictionary or the translator, never
    // through the typing that refuses a read-only document.
    if (count > 0 && (g_edit->flags & kEditReadOnly)) {
        Model_ErrReadOnly();
        return;
    }
    if (count == 0) {
        Cmd_SetResult(1);
        return;
    }
    Paragraph* para = g_caret->para;
    const std::int32_t index = g_caret->index;
    TextRun run;
    run.units = rec->text;
    run.count = count;
    run.shape = rec->shape;
    run.shapes = rec->shapes;
    if (!Text_InsertRun(run)) return;
    Edit_SetModified();
    Caret_DoSetPos(para, index + count);
    rec->length = count;
    Cmd_SetResult(1);
}

}  // namespace

void Cmd_InstallPositionHandlers() {
    Cmd_InstallHandler(act::GotoPos, &actGotoPos, sizeof(GotoPosParams));
    Cmd_InstallHandler(act::MoveToPos, &actMoveToPos, sizeof(MoveToPosParams));
    Cmd_InstallHandler(act::GetDocRange, &actGetDocRange, sizeof(TextRange));
    Cmd_InstallHandler(act::InsertTextRun, &actInsertTextRun, sizeof(InsertTextRunParams));
}
