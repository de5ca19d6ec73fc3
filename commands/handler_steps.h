// The steps most handlers with a parameter record and a dialog share.
#pragma once

#include "commands/dispatcher.h"
#include "model/action_phase.h"

// The record of an action a caller may run without one: the caller's, or
// the handler's own.
template <class Rec>
Rec* Cmd_ParamOr(Rec* local) {
    auto* param = static_cast<Rec*>(Cmd_GetParam());
    return param ? param : local;
}

// Runs the dialog phase when the flags ask for it; false when the action
// ends there: cancelled (result 0) or only asked, not performed (result 1).
template <class Ask>
bool Cmd_AskThenPerform(Ask ask) {
    const int flags = Cmd_GetFlags();
    if ((flags & kPhaseDialog) && ask() != 1) {
        Cmd_SetResult(0);
        return false;
    }
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(1);
        return false;
    }
    return true;
}
