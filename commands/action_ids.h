// The actions by name: act::MoveLeft is action 0, act::InputModeSet action
// 605. Code names an action through these constants, never by its bare
// number; the names are those the action table answers
// (Cmd_ActionName), from the one list in commands/actions.inc.
#pragma once

namespace act {

enum Id : int {
#define JW_ACTION(name, owner) name,
#include "commands/actions.inc"
#undef JW_ACTION
    kCount
};

}  // namespace act
