// The windows above the document windows: the application window, which
// owns every top-level window of the program and arranges the document
// windows (message 2355); the hidden frame of class "FClass", which owns
// the menu and receives every menu and toolbar command and the shell's
// private messages; and the floating menu-bar host "PMB". When no document
// window is shown, the frame shows itself as a 55 x 55 picture that can be
// dragged anywhere; double-clicking it brings the program back.
#pragma once

#include "platform/ui/window.h"
#include "shell/hand_over.h"  // kMsgWindowManager (2355)

// Private messages of the shell's windows.
inline constexpr UINT kMsgEditSetup = 1137;         // (0, DocWndRec*) to a new edit window
inline constexpr UINT kMsgRunBookmarkOpen = 1138;   // run action 416
inline constexpr UINT kMsgRunViewInBrowser = 1139;  // run action 417
inline constexpr UINT kMsgWindowQuery = 1234;       // the frame's window and menu queries
inline constexpr UINT kMsgToolbarForward1 = 1526;
inline constexpr UINT kMsgToolbarForward2 = 1527;
inline constexpr UINT kMsgStatusPanes = 1724;  // (sticky, StatusInfo*) to a status bar
inline constexpr UINT kMsgPageButton = 2034;
inline constexpr UINT kMsgImeAfterActivate = 2356;
inline constexpr UINT kMsgContextHelp = 2365;

// Codes of the window-manager message 2355.
enum WindowManagerCode : WPARAM {
    kWmCascade = 1,
    kWmTileAlternative = 2,  // side by side
    kWmTileRows = 3,         // one above the other
    kWmMinimizeAll = 5,
    kWmRestoreAll = 6,
    kWmHideAll = 7,      // the frame picture stands for the program
    kWmShowProgram = 8,  // back from the frame picture
    kWmTile = 9,
};

inline constexpr int kFramePictureSize = 55;

extern HWND g_appWnd;
extern HWND g_frameWnd;
// g_menuOpen (layout/edit/caret_display.h): 1 while one of the frame's
// menus is open; the caret is not shown then.

struct ScreenSize {
    int width = 0;
    int height = 0;
};
// The full-screen area's size.
ScreenSize Shell_FullScreen();

int MainWnd_Create(HINSTANCE instance, int showCommand);
void MainWnd_Destroy();
int MainWnd_RegisterClasses(HINSTANCE instance);
int MainWnd_CreateFrame(HINSTANCE instance, int showCommand);
LRESULT MainWnd_FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT MainWnd_ViewClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void MainWnd_PaintIcon(HWND frame);
int MainWnd_CreateMenuBar(HWND frame);
void MainWnd_InitMenuChecks();
void MainWnd_CheckMenuItem(int checked, UINT id);

HWND MainWnd_Frame();
HWND MainWnd_AppWindow();
// The floating menu-bar host "PMB" and its bar control.
HWND MainWnd_MenuBarHost();
HWND MainWnd_MenuBarControl();
// The frame's picture mode ends and the program comes to the front.
void MainWnd_ShowApplication();
// The file actions' calls into the frame and the document windows.
void MainWnd_InstallFileHooks();
