// For tests of the layers above: a toolbar's button clicked with the mouse
// and its face read, behind a header without Qt.
#pragma once

#include <string>

#include "platform/ui/window.h"

// Clicks button `index` as the user does; false when there is none.
bool UiTest_ClickToolButton(HWND toolbar, int index);
// The text on the button, its tooltip, and whether it is shown pressed.
std::string UiTest_ToolButtonFace(HWND toolbar, int index);
std::string UiTest_ToolButtonTip(HWND toolbar, int index);
bool UiTest_ToolButtonDown(HWND toolbar, int index);
