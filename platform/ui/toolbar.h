// A toolbar: a strip of buttons along the top of a window. A plain button
// sends WM_COMMAND with its id to the toolbar's parent; a drop-down button
// calls its button's drop-down function with the toolbar, the button's
// bottom-left corner on the screen and the button, which opens a pop-up of
// its own (the equation editor's symbol palettes) and tells the toolbar
// when it closes.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/window.h"

inline constexpr const char* kToolbarClass = "_ZAM_TOOLBAR";

// Button styles.
inline constexpr int kToolButtonPlain = 0;
inline constexpr int kToolButtonDropDown = 4100;

struct ToolButton;
// Opens a button's drop-down at (x, y) on the screen; answers the pop-up
// window, or null when it cannot be made.
using ToolDropDown = HWND (*)(HWND toolbar, int x, int y, const ToolButton& button);

struct ToolButton {
    int number = 0;  // the drop-down's own number (a palette's, for the equation bar)
    int id = 0;      // command id
    int style = kToolButtonPlain;
    std::string face;     // UTF-8 text on the button
    std::string tooltip;  // UTF-8
    ToolDropDown dropDown = nullptr;
};

// Private messages of the toolbar.
// wParam: button number; lParam: RECT* filled with the button's rectangle
// on the screen. Answers 1, or 0 for no such button.
inline constexpr UINT kMsgToolbarButtonRect = 1053;
// lParam kToolbarDropDownClosed: a drop-down closed, its button comes up.
inline constexpr UINT kMsgToolbarNotify = 1525;
inline constexpr LPARAM kToolbarDropDownClosed = 0x50000;
// Queued when a button is clicked (wParam: its index); the toolbar then
// runs the button's command or drop-down from the loop, never from Qt.
inline constexpr UINT kMsgToolbarClicked = 1526;

// A toolbar child of `parent` with control id `id`, not shown until moved
// into place; null when it cannot be made.
HWND Ui_ToolbarCreate(HWND parent, int id, const std::vector<ToolButton>& buttons);
// The height the toolbar wants.
int Ui_ToolbarHeight(HWND toolbar);
// The buttons' count, and the index of the drop-down that is open (-1: none).
int Ui_ToolbarButtonCount(HWND toolbar);
int Ui_ToolbarOpenDropDown(HWND toolbar);
