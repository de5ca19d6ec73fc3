// The idle refresh of the bars' buttons (Toolbar_UpdateButtonStates in
// toolbars.h) and the button operations it is made of. Each operation asks
// the bar first and sends a change only when the button shows otherwise;
// it answers 1 when it sent one.
#pragma once

#include <cstdint>
#include <span>

#include "platform/ui/window.h"

int Toolbar_EnableButton(HWND bar, int id, bool on);
int Toolbar_CheckButton(HWND bar, int id, bool on);
int Toolbar_PressButton(HWND bar, int id, bool on);
int Toolbar_HideButton(HWND bar, int id, bool hide);
int Toolbar_SetButtonImage(HWND bar, int id, int image);

// One row of a bar's state table: a button and what decides its state
// (none: the row changes nothing).
using ButtonStateUpdate = void (*)(HWND bar, int id);
struct ButtonStateRow {
    int id;
    ButtonStateUpdate update;
};
void Toolbar_ApplyStateTable(HWND bar, std::span<const ButtonStateRow> rows);

// The floating formatting bar's combo follows the docked copy's choice.
void Toolbar_SyncCombo(int id);

// How many changes the button operations sent so far (a steady document
// sends none).
std::uint64_t Toolbar_StateChangeCount();
