// The actions of outline numbers and dates.
#include <algorithm>

#include "commands/action_ids.h"
#include "commands/action_table.h"
#include "commands/dialogs_link.h"
#include "commands/dispatcher.h"
#include "commands/edit_action_support.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/marks/outline_numbers.h"
#include "model/objects/date_controls.h"
#include "model/objects/number_controls.h"
#include "model/text_edit.h"

namespace {

// The caret on a style definition edits it; elsewhere the style chosen is
// put in as a new definition that the numbers after it follow.
bool isDefinition(const TextPos& at) {
    return at.para && at.index >= 0 && at.index < at.para->length - 1 &&
           Cmd_UnitAt(at) == kCtrlOutline &&
           Para_Text(at.para)[at.index + kOutlineRole] == kOutlineRoleStyle;
}

// The style definition the caret stands on or just behind (where defining
// a style leaves it): the one the style command edits.
bool definitionAtCaret(TextPos* at) {
    *at = Cmd_CaretPos();
    if (isDefinition(*at)) return true;
    const TextPos before{at->para, at->index - kOutlineUnits};
    if (before.index < 0 || !isDefinition(before) ||
        !Para_IsUnitStart(before.para, before.index))
        return false;
    *at = before;
    return true;
}

void actOutlineStyle() {
    OutlineRecord local{};
    auto* param = static_cast<HChar*>(Cmd_GetParam());
    HChar* rec = param ? param : local.data();
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) {
        TextPos at;
        OutlineRecord start;
        if (definitionAtCaret(&at))
            start = Num_Record(Para_Text(at.para) + at.index);
        else
            Num_OutlineAtCaret(start);
        std::copy(start.begin(), start.end(), rec);
    }
    if ((flags & kPhaseDialog) && g_outlineDialogs->askOutlineStyle(rec) != 1) return;
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(1);
        return;
    }
    const OutlineRecord record = Num_Record(rec);
    TextPos at;
    if (definitionAtCaret(&at)) {
        Cmd_SetResult(Num_SetDefinitionAt(at.para, at.index, record));
        return;
    }
    Cmd_SetResult(Num_ApplyUserStyle(&record));
}

void actOutlineApply() {
    if (!Cmd_Performs()) return;
    Cmd_SetResult(Num_ApplyUserStyle(nullptr));
}

void actOutlineLevelUp() {
    if (!Cmd_Performs()) return;
    Cmd_SetResult(Num_ChangeLevel(+1));
}

void actOutlineLevelDown() {
    if (!Cmd_Performs()) return;
    Cmd_SetResult(Num_ChangeLevel(-1));
}

void actInsertDateText() {
    if (!Cmd_Performs()) return;
    Cmd_SetResult(Ctrl_InsertDateText());
}

void actInsertDateCode() {
    if (!Cmd_Performs()) return;
    DateCodeRecord record;
    Ctrl_PrevDateFormat(record);
    Cmd_SetResult(Ctrl_SetDateCode(1, record));
}

void actUpdateDateCodes() {
    if (!Cmd_Performs()) return;
    Ctrl_UpdateDateCodes();
    Cmd_SetResult(1);
}

// The date dialog's record: the form to insert as a date-format control
// and whether today's date follows it as a date code or as text.
void actDateFormat() {
    DateFormatRecord local;
    auto* rec = static_cast<DateFormatRecord*>(Cmd_GetParam());
    if (!rec) rec = &local;
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) *rec = DateFormatRecord{};
    if ((flags & kPhaseDialog) && g_dateDialogs->askDateForm(rec) != 1) return;
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(1);
        return;
    }
    DateCodeRecord code{};
    std::copy(rec->form.begin(), rec->form.end(), code.begin());
    if (!Ctrl_InsertDateFormat(code)) return;
    // The date inserted with the form takes it from the control just made.
    if (rec->insertKind == kDateInsertCode) Cmd_Execute(174, kRunWithoutDialog, nullptr, 0);
    if (rec->insertKind == kDateInsertText) Cmd_Execute(173, kRunWithoutDialog, nullptr, 0);
    Cmd_Execute(176, kRunWithoutDialog, nullptr, 0);
    Cmd_SetResult(1);
}

// The file name (choice 0) or full path (choice 1) of the document as a
// date code, so that it follows the document when it is saved elsewhere.
constexpr HChar kFileNameToken = '9';
constexpr HChar kFolderToken = '8';

// The choice the date code at the caret already makes; 0 elsewhere.
std::int32_t choiceAtCaret() {
    const TextPos at = Cmd_CaretPos();
    if (!at.para || Cmd_UnitAt(at) != kCtrlDateCode) return 0;
    const HChar* form = Para_Text(at.para) + at.index + kDateFormat;
    return form[0] == kFolderToken && form[1] == kFileNameToken && form[2] == 0 ? 1 : 0;
}

void actDateFileName() {
    std::int32_t local = 0;
    auto* choice = static_cast<std::int32_t*>(Cmd_GetParam());
    if (!choice) choice = &local;
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) *choice = choiceAtCaret();
    if ((flags & kPhaseDialog) && g_dateDialogs->askFileNameChoice(choice) != 1) return;
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(1);
        return;
    }
    DateCodeRecord code;
    Ctrl_PrevDateFormat(code);
    std::fill(code.begin() + kDateFormat, code.begin() + kDateFormat + kDateFormatUnits, HChar{0});
    HChar* form = code.data() + kDateFormat;
    if (*choice == 1) *form++ = kFolderToken;
    *form = kFileNameToken;
    Cmd_SetResult(Ctrl_SetDateCode(1, code));
}

// The kind of number inserted last is offered again.
std::int32_t g_lastNumberKind = kNumberPage;

void actInsertNumber() {
    std::int32_t local = 0;
    auto* kind = static_cast<std::int32_t*>(Cmd_GetParam());
    if (!kind) kind = &local;
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) *kind = g_lastNumberKind;
    if ((flags & kPhaseDialog) && g_numberDialogs->askNumberKind(kind) != 1) return;
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(1);
        return;
    }
    if (!Ctrl_InsertNumber(*kind)) return;
    g_lastNumberKind = *kind;
    Cmd_SetResult(1);
}

void actInsertNote() {
    if (!Cmd_Performs()) return;
    Cmd_SetResult(Ctrl_InsertNote(Cmd_GetId() == 143 ? kNoteEndnote : kNoteFootnote));
}

}  // namespace

void Cmd_InstallMarkHandlers() {
    Cmd_InstallHandler(act::InsertFootnote, &actInsertNote);
    Cmd_InstallHandler(act::InsertEndnote, &actInsertNote);
    Cmd_InstallHandler(act::OutlineStyle, &actOutlineStyle);
    Cmd_InstallHandler(act::OutlineApply, &actOutlineApply);
    Cmd_InstallHandler(act::OutlineLevelUp, &actOutlineLevelUp);
    Cmd_InstallHandler(act::OutlineLevelDown, &actOutlineLevelDown);
    Cmd_InstallHandler(act::InsertDateText, &actInsertDateText);
    Cmd_InstallHandler(act::InsertDateCode, &actInsertDateCode);
    Cmd_InstallFieldHandlers();
    Cmd_InstallHandler(act::DateFormat, &actDateFormat);
    Cmd_InstallHandler(act::UpdateDateCodes, &actUpdateDateCodes);
    Cmd_InstallBookmarkHandlers();
    Cmd_InstallXrefHandlers();
    Cmd_InstallLinkHandlers();
    Cmd_InstallHandler(act::InsertNumber, &actInsertNumber);
    Cmd_InstallHandler(act::DateFileName, &actDateFileName);
}
