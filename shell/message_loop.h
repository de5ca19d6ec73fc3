// The main message loop, its idle pass, the modeless windows it routes to,
// and the hook that keeps the idle work going while a dialog runs its own
// loop.
#pragma once

#include "platform/ui/window.h"

// Runs until WM_QUIT; answers its wParam.
int App_MessageLoop();
// Posts 1134 to the frame and 1135 to the edit windows that have work, and
// refreshes the toolbar buttons. Answers whether anything was posted.
bool App_PostIdleWork();

// The modeless windows the loop knows of (null when none).
enum class ModelessSlot { Find, Replace, AddOn, Gallery, ObjectTool, Count };
void App_SetModeless(ModelessSlot slot, HWND window);
HWND App_Modeless(ModelessSlot slot);
// Offers a message to the find, replace and gallery windows in that order.
bool MainWnd_IsDialogMessage(MSG* msg);
// Tells the add-on's window that an edit window gained the focus.
void MainWnd_NotifyModeless();

// Every loop about to wait (a dialog's own included) first posts the idle
// work it finds, as the main loop's idle pass does; nothing wakes an idle
// program to look for work.
void App_InstallIdleHook();
void App_RemoveIdleHook();

// 1 when user input waits; key-ups are taken out of the queue, modifier
// presses and button releases do not count.
int App_IsInputPending();
