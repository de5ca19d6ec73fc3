// Breaking paragraphs, tabs, deleting, the insert mode, the scrap
// (copy, cut, paste), and taking deleted text back (actions 46-55, 62,
// 73-75, 95-98, 100, 355, 356), with the caret steps the handlers share.
#include <algorithm>

#include "commands/action_table.h"
#include "commands/edit_action_support.h"
#include "commands/edit_actions.h"
#include "commands/seams.h"
#include "commands/shortcut_keys.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/edit_seams.h"
#include "layout/edit/status_line.h"
#include "layout/edit/typing.h"
#include "layout/text/char_advance.h"
#include "layout/text/line_positions.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/scrap.h"
#include "model/seams.h"
#include "model/text_edit.h"
#include "platform/errors.h"
#include "platform/input/ime.h"

namespace {

// The undelete candidate being shown: which slot, and the document's
// modified state before it was shown.
struct UndeleteShow {
    std::int32_t slot = 0;
    std::int32_t saved = 1;
};
UndeleteShow g_undelete;

std::int32_t unitLength(const TextPos& p) {
    return Layout_NextCharIndex(p.para, p.index) - p.index;
}

bool readOnly() {
    return (g_edit->flags & kEditReadOnly) != 0;
}

void deleteBlockOrObjects() {
    Block_DeleteForTyping();
    Dde_NotifyBlockEvent(1);
}

bool hasSelection() {
    return Block_HasTextBlock() || g_block->selectedCount > 0;
}

void deleteUnits(std::int32_t n) {
    if (n > 0) Text_DeleteAtCaret(n, 1, Reflow::kYes, AnchorMode::kOff);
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
    TextPos p = Cmd_CaretPos();
    if (action == 48) {
        if (Cmd_AtParaEnd(p))
            Edit_JoinNextPara();
        else
            deleteUnits(unitLength(p));
        return;
    }
    // Backspace: nothing at the very start of the text.
    if (p.index == 0) {
        if (p.para == Edit_TextFirst()) return;
        Caret_SetPos(p.para->prev, p.para->prev->length - 1);
        Edit_JoinNextPara();
        return;
    }
    Cmd_CaretLeftStep();
    deleteUnits(unitLength(Cmd_CaretPos()));
}

bool isWordUnit(HChar unit) {
    return unit > 32 && unit != 0x3401 && !Line_IsBlank(unit);
}

// The run DeleteWord removes from `from` onwards.
std::int32_t wordRunEnd(const TextPos& from) {
    TextPos p = from;
    const HChar* text = Para_Text(p.para);
    if (isWordUnit(text[p.index])) {
        while (!Cmd_AtParaEnd(p) && isWordUnit(text[p.index])) Cmd_StepRightInPara(&p);
    } else {
        Cmd_StepRightInPara(&p);
    }
    while (!Cmd_AtParaEnd(p) && text[p.index] >= 32 && !isWordUnit(text[p.index]))
        Cmd_StepRightInPara(&p);
    return p.index;
}

void actDeleteWord() {
    if (!Cmd_Performs()) return;
    Cmd_SetResult(1);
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
        Cmd_Execute(49, kPhasePerform, nullptr, 0);
        return;
    }
    const HChar* text = Para_Text(p.para);
    std::int32_t from = p.index;
    while (from > 0) {
        const std::int32_t prev = Layout_PrevCharIndex(text, from);
        if (text[prev] < 32 || isWordUnit(text[prev])) break;
        from = prev;
    }
    while (from > 0) {
        const std::int32_t prev = Layout_PrevCharIndex(text, from);
        if (!isWordUnit(text[prev])) break;
        from = prev;
    }
    if (from == p.index) from = Layout_PrevCharIndex(text, from);
    Caret_SetPos(p.para, from);
    deleteUnits(p.index - from);
}

void actDeleteLineEnd() {
    if (!Cmd_Performs()) return;
    Cmd_SetResult(1);
    Paragraph* para = g_caret->para;
    const std::int32_t end = Layout_LineEnd(para, g_caret->line);
    deleteUnits(std::min(end, para->length - 1) - g_caret->index);
}

void actDeleteLine() {
    if (!Cmd_Performs()) return;
    Cmd_SetResult(1);
    Paragraph* para = g_caret->para;
    const std::int32_t line = g_caret->line;
    const bool lastLine = line == para->lineCount - 1;
    Caret_SetPos(para, g_caret->lineStart);
    const std::int32_t end = lastLine ? para->length - 1 : Layout_LineEnd(para, line);
    deleteUnits(end - g_caret->index);
    if (lastLine) Edit_JoinNextPara();
    View_Invalidate(kRedrawPara, para, Line_OfIndex(para, g_caret->index));
}

void actToggleInsertMode() {
    if (!Cmd_Performs()) return;
    if (!Edit_InsertModeLocked()) g_edit->typingMode ^= 1;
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
    View_Invalidate(kRedrawFull, g_view->shownText, 0);
    Cmd_SetResult(1);
}

void actScrapClear() {
    if (!Cmd_Performs() || !g_scrapDoc) return;
    Para_FreeListTail(g_scrapDoc->info.body, 1);
    Para_FreeAndRemove(g_scrapDoc->info.body, 0, g_scrapDoc->info.body->length - 1, 1);
    Cmd_SetResult(1);
}

void actScrapUnit() {
    if (!Cmd_Performs()) return;
    if (!hasSelection()) Block_SelectUnit(SelectUnit::kLine, kBlockKeepCaret);
    const int op = Cmd_GetId() == 74 ? kScrapCut : kScrapCopy;
    Cmd_SetResult(Scrap_CutCopyBlock(op, 1));
}

void actCopy() {
    if (!Cmd_Performs()) return;
    const bool marking = (g_block->mode & kBlockCaretVisible) && g_block->selectedCount == 0;
    const int flags = kScrapEmptyFirst | kScrapCopy | (marking ? 0 : kScrapKeepBlock);
    Cmd_SetResult(hasSelection() ? Scrap_CutCopyBlock(flags, 1) : 0);
}

void actCut() {
    if (!Cmd_Performs()) return;
    if (!hasSelection()) return;
    if (Cmd_GetId() == 100) {
        Cmd_SetResult(Block_DeleteForTyping());
        Dde_NotifyBlockEvent(1);
        return;
    }
    Cmd_SetResult(Scrap_CutCopyBlock(kScrapEmptyFirst | kScrapCut, 1));
    Dde_NotifyBlockEvent(2);
}

void actPaste() {
    auto* rec = static_cast<PasteParams*>(Cmd_GetParam());
    const int flags = Cmd_GetFlags();
    if ((flags & kPhaseDefaults) && rec) *rec = PasteParams{};
    if (!Cmd_Performs()) return;
    if (g_edit->mode != 0) return;
    Block_ObjDeselectAll();
    const int scrapOnly = rec ? rec->scrapOnly : 0;
    if (rec && rec->blockKind != 0) Scrap_SetKind(rec->blockKind);
    TextPos start, end;
    if (!Scrap_PasteCmd(0, &start, &end, scrapOnly ? 0 : 1)) return;
    if (rec && rec->select) {
        Block_Begin(Scrap_GetKind(), start.para, start.index, kBlockKeepCaret);
        Block_Extend(end.para, end.index, kBlockKeepCaret);
    } else if (end.para) {
        Caret_SetPos(end.para, end.index);
    }
    Dde_NotifyBlockEvent(0);
    Cmd_SetResult(1);
}

// Shows the slot as the undelete candidate: a block over its text.
bool showSlot(std::int32_t slot) {
    if (!Doc_UndeleteRestore(slot)) return false;
    g_block->mode |= kBlockUndelete | kBlockCaretVisible;
    g_block->anchor = g_block->start;
    g_block->extend = g_block->end;
    View_ShowUndeleteHint();
    g_caret->undeleteShown = true;
    return true;
}

void dropCandidate() {
    g_block->mode &= ~kBlockUndelete;
    Scrap_CutCopyBlock(kScrapDelete, 0);
}

void actUndo() {
    if (!Cmd_Performs()) return;
    const std::int32_t count = g_docExtra->undeleteCount;
    if (!g_caret->undeleteShown) {
        Block_ClearAll(0);
        if (count == 0) return;
        g_undelete = {0, g_docInfo->saved};
        Cmd_SetResult(showSlot(0) ? 1 : 0);
        return;
    }
    dropCandidate();
    g_undelete.slot = (g_undelete.slot + 1) % (count + 1);
    if (g_undelete.slot == count) {
        g_caret->undeleteShown = false;
        g_docInfo->saved = g_undelete.saved;
        View_SetStatusMessage(nullptr, 0);
        Cmd_SetResult(1);
        return;
    }
    Cmd_SetResult(showSlot(g_undelete.slot) ? 1 : 0);
}

void actUndeleteKeep() {
    if (!Cmd_Performs() || !g_caret->undeleteShown) return;
    g_caret->undeleteShown = false;
    Block_End(0);
    Cmd_SetResult(1);
}

void actUndeleteCancel() {
    if (!Cmd_Performs() || !g_caret->undeleteShown) return;
    g_caret->undeleteShown = false;
    dropCandidate();
    View_SetStatusMessage(nullptr, 0);
    g_docInfo->saved = g_undelete.saved;
    Cmd_SetResult(1);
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
    if (Cmd_StepLeft(&p)) Caret_SetPos(p.para, p.index);
}

void Cmd_CaretRightStep() {
    TextPos p = Cmd_CaretPos();
    if (Cmd_StepRight(&p)) Caret_SetPos(p.para, p.index);
}

void Cmd_CaretLineUp() {
    Caret_MoveLines(1, LineDir::kUp, 1, 328);
}

void Cmd_CaretLineDown() {
    Caret_MoveLines(1, LineDir::kDown, 1, 336);
}

void Act_BreakPara() {
    if (readOnly()) return;
    Text_AutoChangeCheck(g_caret->index);
    if (g_edit->typingMode == 1) {
        if (Para_SplitAtCaret()) {
            Edit_SetModified();
            Caret_SetPos(g_caret->para->next, 0);
        }
        return;
    }
    // Overwrite: to the next line, splitting only at the end of the text.
    if (g_caret->para == Edit_TextLast()) {
        Caret_SetPos(g_caret->para, g_caret->para->length - 1);
        if (Para_SplitAtCaret()) Caret_SetPos(g_caret->para->next, 0);
        return;
    }
    Cmd_CaretLineDown();
    Caret_SetPos(g_caret->para, g_caret->lineStart);
}

void Act_InsertTab() {
    if (readOnly()) return;
    if (Block_HasTextBlock()) {
        TextPos first, last;
        Block_IterBegin();
        if (!Block_IterNext(&first, &last)) return;
        Block_End(0);
        for (Paragraph* p = first.para;; p = p->next) {
            Caret_SetPos(p, 0);
            Ctrl_InsertAtCaret(kCtrlTab);
            if (p == last.para) break;
        }
        return;
    }
    if (Ctrl_InsertAtCaret(kCtrlTab)) {
        Layout_ReflowPara(g_caret->para, g_caret->line);
        Cmd_CaretRightStep();
    }
}

void Cmd_InstallEditingHandlers() {
    Cmd_InstallHandler(46, &actBreakPara);
    Cmd_InstallHandler(47, &actInsertTab);
    Cmd_InstallHandler(48, &actDelete);
    Cmd_InstallHandler(49, &actDelete);
    Cmd_InstallHandler(50, &actDeleteWord);
    Cmd_InstallHandler(51, &actDeleteWordBack);
    Cmd_InstallHandler(52, &actDeleteLineEnd);
    Cmd_InstallHandler(53, &actDeleteLine);
    Cmd_InstallHandler(54, &actToggleInsertMode);
    Cmd_InstallHandler(55, &actToggleLineProtect);
    Cmd_InstallHandler(62, &actScreenRefresh);
    Cmd_InstallHandler(73, &actScrapClear);
    Cmd_InstallHandler(74, &actScrapUnit);
    Cmd_InstallHandler(75, &actScrapUnit);
    Cmd_InstallHandler(95, &actUndo);
    Cmd_InstallHandler(96, &actCopy);
    Cmd_InstallHandler(97, &actCut);
    Cmd_InstallHandler(100, &actCut);
    Cmd_InstallHandler(98, &actPaste, sizeof(PasteParams));
    Cmd_InstallHandler(355, &actUndeleteKeep);
    Cmd_InstallHandler(356, &actUndeleteCancel);
}

void Cmd_InstallEditHandlers() {
    Cmd_InstallCaretHandlers();
    Cmd_InstallEditingHandlers();
    Cmd_InstallInputModeHandlers();
    Edit_SetHook(&EditHooks::keyDispatch, [](std::uint32_t code) { return Key_Dispatch(code); });
    Edit_SetHook(&EditHooks::runAction, &Cmd_Execute);
    Edit_SetHook(&EditHooks::setLastActionId, &Cmd_SetLastId);
}
