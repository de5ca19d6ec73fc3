#include "commands/style_actions.h"

#include "commands/dispatcher.h"

namespace {

// Runs a model command on the caller's record; a call without a record
// does nothing and answers 0.
template <class Record>
void runOnRecord(int (*command)(int, Record&)) {
    auto* record = static_cast<Record*>(Cmd_GetParam());
    Cmd_SetResult(record ? command(Cmd_GetFlags(), *record) : 0);
}

}  // namespace

void Act_StyleApplyByName() {
    runOnRecord(&Style_CmdApply);
}
void Act_StyleAdd() {
    runOnRecord(&Style_CmdNew);
}
void Act_StyleDelete() {
    runOnRecord(&Style_CmdDelete);
}
void Act_StyleModify() {
    runOnRecord(&Style_CmdModify);
}
void Act_StyleRenumber() {
    runOnRecord(&Style_CmdRearrange);
}
void Act_StyleGetList() {
    runOnRecord(&Style_CmdList);
}
void Act_StyleApplyNumber() {
    if (Cmd_GetFlags() & kPhasePerform) Cmd_SetResult(Style_CmdApplyNumber(Cmd_GetId()));
}
