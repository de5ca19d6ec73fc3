// The toolbars, rulers and pop-up pickers of the frame and the document
// windows, with their combos and the commands of their buttons. Not built
// yet: toolbars_stubs.cpp; no toolbar is made and document windows are laid
// out without them.
#pragma once

#include "platform/ui/window.h"

// Saves (1) or restores (0) the toolbars' layouts.
void Toolbar_SaveRestoreLayouts(int save);
// Refreshes the buttons' states from the button-state tables (idle pass).
void Toolbar_UpdateButtonStates();
void Toolbar_SetupCombos();
void Ruler_RegisterClasses();
// Makes the frame's toolbars; 0 when one cannot be made.
int Toolbar_CreateAll(HWND frame);
void Toolbar_ActivateTooltipsAll(int on);
void Picker_FreeTemplateImageLists();
// The ids of the box tools, combos, toolbar and table-bar buttons, the
// table pen's line type and the automation client's document close.
void Menu_RouteToolCommand(int id, LPARAM lParam);
