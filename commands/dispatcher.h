// The dispatcher: runs a numbered action (action_table.h) with phase flags,
// a parameter record and one extra value, after the enable test and with
// the pre and post steps its row asks for. Handlers read their arguments
// from the call stack; a second entry queues actions for the idle work.
#pragma once

#include <cstdint>

#include "model/action_phase.h"

// ---- Running an action --------------------------------------------------------

// 1 when the handler ran, 0 when the action was refused (a number outside
// 0..605, ten calls already active, the enable test) or no parameter record
// could be allocated; a refusal changes nothing. The handler's own result
// is read afterwards with Cmd_GetLastResult.
int Cmd_Execute(int action, int flags, void* param, int extra);

// ---- The enable test ------------------------------------------------------------

// The number of document windows that are not minimised, recounted before
// each enable test of Cmd_IsEnabled.
extern int g_visibleDocWinCount;

// Recounts the visible document windows, then tests.
int Cmd_IsEnabled(int action);
// Tests on the last count; the menu code recounts once per menu.
int Cmd_IsEnabledNoRefresh(int action);
void Cmd_RefreshDocWinCount();
int Cmd_TestEnabled(int action);
// The mode-mask bit of an editing mode (0 normal, 1 line drawing, 2 cell
// block, 3 preview); 0 for any other value.
std::uint32_t Cmd_ViewModeBit(int mode);
// Replaces a row's enable word and answers the old one (0 outside 0..605).
std::uint32_t Cmd_SetEnableBits(int action, std::uint32_t bits);

// ---- The call stack -------------------------------------------------------------

inline constexpr int kCmdStackDepth = 10;

struct CmdFrame {
    std::int32_t action = 0;
    std::int32_t flags = 0;
    void* param = nullptr;
    std::int32_t extra = 0;
    std::int32_t result = 0;
};

// The number of active calls, 0..10.
int Cmd_Depth();

// For the running handler (the innermost active call); 0 or null when no
// action runs.
int Cmd_GetId();
int Cmd_GetFlags();
void* Cmd_GetParam();
int Cmd_GetExtra();
// Stores the running action's result; answers the value.
int Cmd_SetResult(int value);

// For the caller after a call: the action that returned last at this depth
// and its result. The edit window writes -1 here at every key-down (the
// key-menu memo), so that a released Alt opens the menu bar only when no
// action ran for the key.
int Cmd_GetLastResult();
int Cmd_GetLastId();
void Cmd_SetLastId(int action);

// The dispatcher's own stack operations. Cmd_Push answers 0 when ten calls
// are active.
int Cmd_Push(int action, int flags, void* param, int extra);
void Cmd_Pop();

// ---- Posted actions -------------------------------------------------------------

inline constexpr int kPostedSlots = 24;

// Queues an action for the idle work; dropped without a word when 23 wait.
void Cmd_Post(int action, int flags, void* param, int extra);
int Cmd_HasPosted();
// 1 with the oldest entry (removed when `remove` is non-zero), 0 when none.
int Cmd_TakePosted(int remove, int* action, int* flags, void** param, int* extra);
// Runs the oldest entry through Cmd_Execute and answers that; 0 when none.
int Cmd_RunPosted();

// ---- Start-up -------------------------------------------------------------------

// Installs the model's calls into the command system (the undelete ring's
// showing of a slot through EditPaste).
void Cmd_InstallModelHooks();
