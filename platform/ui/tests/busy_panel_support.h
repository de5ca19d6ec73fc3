// For tests of the layers above: the busy panel's button pressed with the
// mouse, behind a header without Qt.
#pragma once

#include "platform/ui/window.h"

// Clicks the panel's cancel button as the user does; false when the panel
// has no button.
bool UiTest_ClickBusyCancel(HWND panel);
// The text the panel's button shows.
std::string UiTest_BusyCancelText(HWND panel);
