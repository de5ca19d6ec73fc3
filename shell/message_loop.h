// The main message loop, its idle pass, the modeless windows it routes to,
// and the one-second timer that keeps the idle work going while a dialog
// runs its own loop.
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
inline constexpr UINT kMsgModelessNotice = 2364;
void MainWnd_NotifyModeless();

void App_StartSecondTimer();
void App_StopSecondTimer();

// 1 when user input waits; key-ups are taken out of the queue, modifier
// presses and button releases do not count.
int App_IsInputPending();
