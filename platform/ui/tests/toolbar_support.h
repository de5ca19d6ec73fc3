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

// The combo of command `id`: whether its list is dropped down, the width
// of the dropped list (0 when it is not), and the width its widest item's
// text takes in the list's font.
bool UiTest_ComboListShown(HWND toolbar, int id);
int UiTest_ComboListWidth(HWND toolbar, int id);
int UiTest_ComboWidestItem(HWND toolbar, int id);
// Whether Qt's keyboard is in the combo of command `id` (its box or the
// text field of an editable one).
bool UiTest_ComboHasKeyboard(HWND toolbar, int id);
// The screen rectangle of the combo of command `id`; empty when there is none.
RECT UiTest_ComboRect(HWND toolbar, int id);

// Moves the mouse pointer to a screen point, over whatever window lies
// there (its messages wait in the queue); false when no window is there.
bool UiTest_MovePointer(POINT screen);
// Whether the window under a screen point shows the standard cursor
// `cursorId` (IDC_ARROW, IDC_SIZEWE, IDC_SIZENS, IDC_SIZENWSE) now.
bool UiTest_ShowsCursorAt(POINT screen, int cursorId);
