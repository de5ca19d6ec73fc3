// The handlers of the caret-movement and editing actions and of the
// input-mode actions, and the edit window's calls into the command system.
#pragma once

#include <cstdint>

// Installs the handlers (their rows turn from pending to built) and routes
// the edit window's keys and actions to the shortcut keys and the
// dispatcher. Start-up calls it once; tests in their fixtures.
void Cmd_InstallEditHandlers();

// The parameter record of EditPaste (98), EditPasteCode (602) and
// EditPasteSpecial (99).
struct PasteParams {
    std::int32_t source = 0;
    std::int32_t cellPaste[2] = {};
    std::int32_t blockKind = 0;  // 1 linear, 2 column; 0 the scrap's own kind
    std::int32_t reserved[5] = {};
    std::int32_t scrapOnly = 0;  // paste the scrap even when the clipboard holds text
    std::int32_t select = 0;     // select the pasted range as a block
    std::int32_t ask = 0;
};
static_assert(sizeof(PasteParams) == 48);

// The parameter record of InputModeSet (605): a menu id of the input-mode
// menu.
struct InputModeParams {
    std::int32_t menuId = 0;
};
// The mode a menu id selects; 0 when the id selects none.
int Cmd_InputModeOfMenuId(int menuId);

// Handlers other subsystems call directly.
void Act_MoveUp();
void Act_MoveDown();
void Act_BreakPara();
void Act_InsertTab();
