// Breaking paragraphs, tabs, deleting, the insert mode, controls typed by
// keys, leaving an inner text, moving between cells and the reserved rows
// of editing (actions 46-55, 61, 62, 76-83, 120, 410, 597-600), with the
// caret steps the handlers share.
#include <algorithm>

#include "commands/action_ids.h"
#include "commands/action_table.h"
#include "commands/edit_action_support.h"
#include "commands/edit_actions.h"
#include "commands/page_dialogs_link.h"
#include "commands/shell_link.h"
#include "commands/shortcut_keys.h"
#include "commands/table_link.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/commands_link.h"
#include "layout/edit/status_line.h"
#include "layout/edit/typing.h"
#include "layout/text/box_glyphs.h"
#include "layout/text/char_advance.h"
#include "layout/text/line_break.h"
#include "layout/text/line_positions.h"
#include "layout/text/objects_link.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_handle.h"
#include "model/document.h"
#include "model/interop_link.h"
#include "model/marks/click_here.h"
#include "model/scrap.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "platform/errors.h"
#include "platform/input/ime.h"

namespace {

std::int32_t unitLength(const TextPos& p) {
    return Layout_NextCharIndex(p.para, p.index) - p.index;
}

enum class Direction { kForward, kBackward };

// Where the last deletion left the caret. Pointers are only compared: the
// paragraph may be gone since.
struct DeletionRun {
    const Document* doc = nullptr;
    const Paragraph* para = nullptr;
    std::int32_t index = -1;
    Direction direction = Direction::kForward;
};
DeletionRun g_deletionRun;

// A run of deletions in one direction, each starting where the last one
// left the caret, fills one undelete slot (backward ones put their pieces
// in front, so a word deleted letter by letter comes back in reading
// order); a deletion anywhere else, or the other way, starts a new slot.
class DeletionScope {
  public:
    explicit DeletionScope(Direction direction) : direction_(direction) {
        const DeletionRun& r = g_deletionRun;
        const bool continues = r.doc == g_curDoc && r.para == g_caret->para &&
                               r.index == g_caret->index && r.direction == direction;
        if (!continues) g_caret->undeleteNew = true;
        g_caret->undeleteBackward = direction == Direction::kBackward;
    }
    ~DeletionScope() {
        g_deletionRun = {g_curDoc, g_caret->para, g_caret->index, direction_};
        g_caret->undeleteBackward = false;
    }
    DeletionScope(const DeletionScope&) = delete;
    DeletionScope& operator=(const DeletionScope&) = delete;

  private:
    Direction direction_;
};

// A deletion that is a run of its own (a block, an outdent).
void startNewDeletionRun() {
    g_caret->undeleteNew = true;
    g_deletionRun = {};
}

bool readOnly() {
    return (g_edit->flags & kEditReadOnly) != 0;
}

void deleteBlockOrObjects() {
    startNewDeletionRun();
    Block_DeleteForTyping();
    g_modelInterop->notifyBlockEvent(1);
}

bool hasSelection() {
    return Block_HasTextBlock() || g_block->selectedCount > 0;
}

void deleteUnits(std::int32_t n) {
    if (n > 0) Text_DeleteAtCaret(n, 1, Reflow::kYes, AnchorMode::kOff);
}

// Deleting a click-here field's mark while the field shows its guide takes
// the guide instead; otherwise the units go.
void deleteUnitsOrGuide(std::int32_t n) {
    if (n > 0 && Field_DeleteRange(n, 1)) return;
    deleteUnits(n);
}

void actBreakPara() {
    if (!Cmd_Performs()) return;
    Act_BreakPara();
    Cmd_SetResult(1);
}

void actInsertTab() {
    if (!Cmd_Performs()) return;
    Act_InsertTab();
    Cmd_SetResult(1);
}

void actDelete() {
    if (!Cmd_Performs()) return;
    const int action = Cmd_GetId();
    Cmd_SetResult(1);
    if (hasSelection()) {
        deleteBlockOrObjects();
        return;
    }
    if (Field_LeaveClickHere()) return;
    const DeletionScope run(action == 48 ? Direction::kForward : Direction::kBackward);
    TextPos p = Cmd_CaretPos();
    if (action == 48) {
        if (Cmd_AtParaEnd(p))
            Edit_JoinNextPara();
        else
            deleteUnitsOrGuide(unitLength(p));
        return;
    }
    // Backspace: nothing at the very start of the text.
    if (p.index == 0) {
        if (p.para == Edit_TextFirst()) return;
        Caret_DoSetPos(p.para->prev, p.para->prev->length - 1);
        Edit_JoinNextPara();
        return;
    }
    Cmd_CaretLeftStep();
    deleteUnitsOrGuide(unitLength(Cmd_CaretPos()));
}

// The run DeleteWord removes from `from` onwards.
std::int32_t wordRunEnd(const TextPos& from) {
    TextPos p = from;
    const HChar* text = Para_Text(p.para);
    if (Edit_IsWordChar(text[p.index])) {
        while (!Cmd_AtParaEnd(p) && Edit_IsWordChar(text[p.index])) Cmd_StepRightInPara(&p);
    } else {
        Cmd_StepRightInPara(&p);
    }
    while (!Cmd_AtParaEnd(p) && text[p.index] >= 32 && !Edit_IsWordChar(text[p.index]))
        Cmd_StepRightInPara(&p);
    return p.index;
}

void actDeleteWord() {
    if (!Cmd_Performs()) return;
    Cmd_SetResult(1);
    const DeletionScope run(Direction::kForward);
    const TextPos p = Cmd_CaretPos();
    if (Cmd_AtParaEnd(p)) {
        Edit_JoinNextPara();
        return;
    }
    deleteUnits(wordRunEnd(p) - p.index);
}

void actDeleteWordBack() {
    if (!Cmd_Performs()) return;
    Cmd_SetResult(1);
    TextPos p = Cmd_CaretPos();
    if (p.index == 0) {
        // At the very start of a cell's text there is nothing to delete:
        // the key removes the cell's row instead.
        const bool nothingBefore = !hasSelection() && p.para == Edit_TextFirst();
        Cmd_Execute(act::DeleteBack, kPhasePerform, nullptr, 0);
        if (nothingBefore && g_edit->textKind == kTextCell)
            Cmd_Execute(act::TableDeleteRow, kPhasePerform, nullptr, 0);
        return;
    }
    const DeletionScope run(Direction::kBackward);
    const HChar* text = Para_Text(p.para);
    std::int32_t from = p.index;
    while (from > 0) {
        const std::int32_t prev = Layout_PrevCharIndex(text, from);
        if (text[prev] < 32 || Edit_IsWordChar(text[prev])) break;
        from = prev;
    }
    while (from > 0) {
        const std::int32_t prev = Layout_PrevCharIndex(text, from);
        if (!Edit_IsWordChar(text[prev])) break;
        from = prev;
    }
    if (from == p.index) from = Layout_PrevCharIndex(text, from);
    Caret_DoSetPos(p.para, from);
    deleteUnits(p.index - from);
}

void actDeleteLineEnd() {
    if (!Cmd_Performs()) return;
    Cmd_SetResult(1);
    const DeletionScope run(Direction::kForward);
    Paragraph* para = g_caret->para;
    const std::int32_t end = Layout_LineEnd(para, g_caret->line);
    deleteUnits(std::min(end, para->length - 1) - g_caret->index);
}

void actDeleteLine() {
    if (!Cmd_Performs()) return;
    Cmd_SetResult(1);
    const DeletionScope run(Direction::kForward);
    Paragraph* para = g_caret->para;
    const std::int32_t line = g_caret->line;
    const bool lastLine = line == para->lineCount - 1;
    Caret_DoSetPos(para, g_caret->lineStart);
    const std::int32_t end = lastLine ? para->length - 1 : Layout_LineEnd(para, line);
    deleteUnits(end - g_caret->index);
    if (lastLine) Edit_JoinNextPara();
    View_DoInvalidate(kRedrawPara, para, Line_OfIndex(para, g_caret->index));
}

void actToggleInsertMode() {
    if (!Cmd_Performs()) return;
    if (!g_commandShell->insertModeLocked()) g_edit->typingMode ^= 1;
    View_MarkStatusDirty();
    Cmd_SetResult(1);
}

void actToggleLineProtect() {
    if (!Cmd_Performs()) return;
    g_edit->typingMode ^= 2;
    View_MarkStatusDirty();
    Cmd_SetResult(1);
}

void actScreenRefresh() {
    if (!Cmd_Performs()) return;
    g_view->fastTyping = false;
    View_DoInvalidate(kRedrawFull, g_view->shownText, 0);
    Cmd_SetResult(1);
}

// Controls typed by keys: the blanks kept with their words (76, 77) and the
// soft hyphen (79).
void actInsertControl() {
    if (!Cmd_Performs()) return;
    const int action = Cmd_GetId();
    if (action != 79) Block_End(0);
    const int code = action == 76 ? kCtrlKeepSpace1 : action == 77 ? kCtrlKeepSpace2 : kCtrlHyphen;
    if (!Ctrl_InsertAtCaret(code)) return;
    LayoutText_ReflowPara(g_caret->para, g_caret->line);
    Cmd_CaretRightStep();
    Cmd_SetResult(1);
}

// Back to the body from an inner text; a control whose text is left empty
// goes with it.
void actSubTextLeave() {
    if (!Cmd_Performs()) return;
    Cmd_SetResult(1);
    if (g_edit->textKind == kTextBody) return;
    Paragraph* head = g_edit->textHead;
    const CtrlHandle ctrl = g_edit->editCtrl;
    // A cell's text is only one of its table's: an empty cell leaves the
    // table standing.
    const bool cell = g_edit->textKind == kTextCell;
    Doc_SubEditLeave(0);
    if (cell || !head || head->next != head || head->length > 1 || ctrl == 0) return;
    Paragraph* para = g_caret->para;
    const HChar* text = Para_Text(para);
    const std::int32_t at = g_caret->index;
    const std::int32_t before = at > 0 ? Layout_PrevCharIndex(text, at) : at;
    for (std::int32_t index : {at, before}) {
        if (!Ctrl_IsControl(text[index]) || Ctrl_UnitLength(text[index]) < 4 ||
            Ctrl_HandleAt(text + index) != ctrl)
            continue;
        Caret_DoSetPos(para, index);
        deleteUnits(Ctrl_UnitLength(text[index]));
        return;
    }
}

void actRecalcDocControls() {
    if (!Cmd_Performs()) return;
    const std::int32_t saved = g_docInfo->saved;
    Doc_Relayout();
    Field_RestoreGuides();
    g_docInfo->saved = saved;
    Cmd_SetResult(1);
}

// The neighbouring cell by the caret key each action stands for.
void actTableCellMove() {
    if (!Cmd_Performs()) return;
    static constexpr struct {
        int action;
        int key;
    } kCellKeys[] = {{80, 331},  {81, 333},  {82, 328},  {83, 336},
                     {597, 327}, {598, 335}, {599, 329}, {600, 337}};
    for (const auto& k : kCellKeys)
        if (k.action == Cmd_GetId()) g_layoutObjects->moveToNeighbourCell(k.key);
    Cmd_SetResult(1);
}

// Outdents every paragraph of the block by one tab or up to eight blanks;
// without a block a backspace.
void actDeleteBackWord2() {
    if (!Cmd_Performs()) return;
    if (!Block_HasTextBlock()) {
        Cmd_Execute(49, kPhasePerform, nullptr, 0);
        Cmd_SetResult(Cmd_GetLastResult());
        return;
    }
    constexpr std::int32_t kMostBlanks = 8;
    startNewDeletionRun();
    TextPos first, last;
    Block_IterBegin();
    if (!Block_IterNext(&first, &last)) return;
    for (Paragraph* p = first.para;; p = p->next) {
        const HChar* text = Para_Text(p);
        std::int32_t n = text[0] == kCtrlTab ? Ctrl_UnitLength(kCtrlTab) : 0;
        while (n == 0 || (n < kMostBlanks && text[n] == ' ')) {
            if (text[n] != ' ') break;
            ++n;
        }
        if (n > 0 && Text_Delete(p, 0, n, AnchorMode::kOff, Confirm::kNo, 1)) {
            for (TextPos* pos :
                 {&g_block->start, &g_block->end, &g_block->anchor, &g_block->extend})
                if (pos->para == p) pos->index = std::max(pos->index - n, 0);
            LayoutText_ReflowPara(p, 0);
            LayoutText_MarkDirty(p, 0);
            View_DoInvalidate(kRedrawPara, p, 0);
        }
        if (p == last.para || p == Edit_TextLast() || L20_GetError() != 0) break;
    }
    Edit_SetModified();
    Cmd_SetResult(L20_GetError() == 0 ? 1 : 0);
}

// Rows the design gives no effect.
void actNoEffect() {
    Cmd_SetResult(1);
}

// The next stop of the paragraph's tab set right of the caret, in its line.
void moveToNextTabStop() {
    Paragraph* para = g_caret->para;
    const std::int32_t line = g_caret->line;
    const LineRec& rec = *Para_GetLine(para, line);
    const ParaShape& shape = *Para_GetParaShape(para);
    const LineWidth lw =
        Layout_LineWidth(shape, line, rec.leftLimit, rec.rightLimit, g_pageGeom->columnWidth);
    // Stops count from the indent, the line's x from the column's edge.
    const std::int32_t x =
        Layout_LineXOfIndex(para, line, g_caret->index) - rec.textLeft + lw.indentLeft;
    std::int32_t next = 0;
    for (const TabStop& stop : TabSet_Get(shape.tabSet)->stops)
        if (stop.pos > x && (next == 0 || stop.pos < next)) next = stop.pos;
    if (next == 0) return;
    Caret_DoSetPos(para,
                             Layout_LineXOfOffset(para, line, next - lw.indentLeft + rec.textLeft));
}

}  // namespace

// ---- Caret steps ----------------------------------------------------------------------

TextPos Cmd_CaretPos() {
    return {g_caret->para, g_caret->index};
}

HChar Cmd_UnitAt(const TextPos& p) {
    return Para_Text(p.para)[p.index];
}

bool Cmd_AtParaEnd(const TextPos& p) {
    return p.index >= p.para->length - 1;
}

bool Cmd_StepLeft(TextPos* p) {
    if (p->index > 0) {
        p->index = Layout_PrevCharIndex(Para_Text(p->para), p->index);
        return true;
    }
    if (p->para == Edit_TextFirst()) return false;
    p->para = p->para->prev;
    p->index = p->para->length - 1;
    return true;
}

bool Cmd_StepRight(TextPos* p) {
    if (!Cmd_AtParaEnd(*p)) {
        Cmd_StepRightInPara(p);
        return true;
    }
    if (p->para == Edit_TextLast()) return false;
    p->para = p->para->next;
    p->index = 0;
    return true;
}

void Cmd_StepRightInPara(TextPos* p) {
    p->index = std::min(Layout_NextCharIndex(p->para, p->index), p->para->length - 1);
}

void Cmd_CaretLeftStep() {
    TextPos p = Cmd_CaretPos();
    if (Cmd_StepLeft(&p)) Caret_DoSetPos(p.para, p.index);
}

void Cmd_CaretRightStep() {
    TextPos p = Cmd_CaretPos();
    if (Cmd_StepRight(&p)) Caret_DoSetPos(p.para, p.index);
}

namespace {

// A line move that lands on a table standing as a character in the body
// enters it at the remembered x, from its top going down and from its
// bottom going up; typing then goes into the cell under the caret rather
// than beside the table.
void lineMove(LineDir dir, int caretKey) {
    // A move out of a cell ends beside its table, which it must not enter
    // again.
    const bool fromBody = Doc_InBodyText() != 0;
    const TextPos before = Cmd_CaretPos();
    Caret_MoveLines(1, dir, 1, caretKey);
    const TextPos after = Cmd_CaretPos();
    if (!fromBody || Block_HasTextBlock() || !Doc_InBodyText() ||
        (after.para == before.para && after.index == before.index))
        return;
    g_caretTables->enterAtCaret(caretKey, g_caret->rememberX);
}

}  // namespace

void Cmd_CaretLineUp() {
    lineMove(LineDir::kUp, 328);
}

void Cmd_CaretLineDown() {
    lineMove(LineDir::kDown, 336);
}

void Act_BreakPara() {
    if (readOnly()) return;
    Text_AutoChangeCheck();
    if (g_edit->typingMode == 1) {
        if (Para_SplitAtCaret()) {
            Edit_SetModified();
            Caret_DoSetPos(g_caret->para->next, 0);
        }
        return;
    }
    // Overwrite: to the next line, splitting only at the end of the text.
    if (g_caret->para == Edit_TextLast()) {
        Caret_DoSetPos(g_caret->para, g_caret->para->length - 1);
        if (Para_SplitAtCaret()) Caret_DoSetPos(g_caret->para->next, 0);
        return;
    }
    Cmd_CaretLineDown();
    Caret_DoSetPos(g_caret->para, g_caret->lineStart);
}

void Act_InsertTab() {
    if (readOnly()) return;
    if (Block_HasTextBlock()) {
        TextPos first, last;
        Block_IterBegin();
        if (!Block_IterNext(&first, &last)) return;
        Block_End(0);
        for (Paragraph* p = first.para;; p = p->next) {
            Caret_DoSetPos(p, 0);
            Ctrl_InsertAtCaret(kCtrlTab);
            if (p == last.para) break;
        }
        return;
    }
    // Overwriting moves to the next tab stop instead, except at the end.
    if (g_edit->typingMode != 1 && !Cmd_AtParaEnd(Cmd_CaretPos())) {
        moveToNextTabStop();
        return;
    }
    if (Ctrl_InsertAtCaret(kCtrlTab)) {
        LayoutText_ReflowPara(g_caret->para, g_caret->line);
        Cmd_CaretRightStep();
    }
}

void Cmd_InstallEditingHandlers() {
    Cmd_InstallHandler(act::BreakPara, &actBreakPara);
    Cmd_InstallHandler(act::InsertTab, &actInsertTab);
    Cmd_InstallHandler(act::DeleteChar, &actDelete);
    Cmd_InstallHandler(act::DeleteBack, &actDelete);
    Cmd_InstallHandler(act::DeleteWord, &actDeleteWord);
    Cmd_InstallHandler(act::DeleteWordBack, &actDeleteWordBack);
    Cmd_InstallHandler(act::DeleteLineEnd, &actDeleteLineEnd);
    Cmd_InstallHandler(act::DeleteLine, &actDeleteLine);
    Cmd_InstallHandler(act::ToggleInsertMode, &actToggleInsertMode);
    Cmd_InstallHandler(act::ToggleLineProtect, &actToggleLineProtect);
    Cmd_InstallHandler(act::RecalcDocControls, &actRecalcDocControls);
    Cmd_InstallHandler(act::ScreenRefresh, &actScreenRefresh);
    for (int action : {76, 77, 79}) Cmd_InstallHandler(action, &actInsertControl);
    Cmd_InstallHandler(act::SubTextLeave, &actSubTextLeave);
    for (int action : {80, 81, 82, 83, 597, 598, 599, 600})
        Cmd_InstallHandler(action, &actTableCellMove);
    Cmd_InstallHandler(act::DeleteBackWord2, &actDeleteBackWord2);
    Cmd_InstallHandler(act::Action120, &actNoEffect);
}

namespace {

// The edit window's keys go through the shortcut table; its memo of the
// last action is the dispatcher's.
class CommandsForEditing final : public EditCommands {
  public:
    int dispatchKey(std::uint32_t code) override { return Key_Dispatch(code); }
    void setLastAction(int action) override { Cmd_SetLastId(action); }
    void runAction(int action) override { Cmd_Execute(action, kRunWithDialog, nullptr, 0); }
    std::string actionKeyText(int action) override {
        std::string text;
        Key_ActionKeyText(action, &text);
        return text;
    }
};

}  // namespace

void Cmd_InstallEditHandlers() {
    Cmd_InstallCaretHandlers();
    Cmd_InstallEditingHandlers();
    Cmd_InstallScrapHandlers();
    Cmd_InstallFormatStepHandlers();
    Cmd_InstallPositionHandlers();
    Cmd_InstallInputModeHandlers();
    Cmd_InstallMarkHandlers();
    Cmd_InstallControlHandlers();
    Cmd_InstallFindHandlers();
    Cmd_InstallPageBackgroundHandlers();
    Cmd_InstallPageHandlers();
    Cmd_InstallFormatHandlers();
    static CommandsForEditing commands;
    g_editCommands.install(&commands);
}
