// The actions of outline numbers and dates.
#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "commands/edit_action_support.h"
#include "model/document.h"
#include "model/marks/outline_numbers.h"
#include "model/objects/date_controls.h"

namespace {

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

}  // namespace

void Cmd_InstallMarkHandlers() {
    Cmd_InstallHandler(169, &actOutlineApply);
    Cmd_InstallHandler(170, &actOutlineLevelUp);
    Cmd_InstallHandler(171, &actOutlineLevelDown);
    Cmd_InstallHandler(173, &actInsertDateText);
    Cmd_InstallHandler(174, &actInsertDateCode);
    Cmd_InstallHandler(176, &actUpdateDateCodes);
    Cmd_InstallBookmarkHandlers();
    Cmd_InstallXrefHandlers();
    Cmd_InstallLinkHandlers();
}
