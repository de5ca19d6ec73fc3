// The toolbars and pop-up pickers of the frame and the document windows,
// with their combos and the commands of their buttons. Built: the equation
// toolbar (equation_bar.cpp). Not built yet: the others
// (toolbars_stubs.cpp); document windows are laid out without them.
#pragma once

#include "platform/ui/window.h"
#include "shell/frame_settings.h"

// Saves (1) or restores (0) the toolbars' layouts.
void Toolbar_SaveRestoreLayouts(int save);
// Refreshes the buttons' states from the button-state tables (idle pass).
void Toolbar_UpdateButtonStates();
void Toolbar_SetupCombos();
// Makes the frame's toolbars; 0 when one cannot be made.
int Toolbar_CreateAll(HWND frame);
void Toolbar_ActivateTooltipsAll(int on);
void Picker_FreeTemplateImageLists();
// The ids of the box tools, combos, toolbar and table-bar buttons, the
// table pen's line type and the automation client's document close.
void Menu_RouteToolCommand(int id, LPARAM lParam);

// Shows (1) or hides (0) a bar in a document window; only the equation
// toolbar is built. Answers 0 when the bar cannot be made.
int Toolbar_SetVisible(Bar bar, HWND docWindow, int on);
// The height of the equation toolbar a document window shows (0: none).
int Toolbar_EquationBarHeight(HWND docWindow);
// Makes the equation toolbar the model's object toolbar and the dialogs'
// equation bar host.
void Toolbar_InstallEquationBar();
