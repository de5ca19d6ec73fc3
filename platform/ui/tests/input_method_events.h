// For the tests of the layers above the window layer: what the system
// input method sends a window while a person composes, without Qt in the
// caller's sight.
#pragma once

#include <string>

#include "platform/ui/types.h"

// Sends the window the system input method's event: the preedit text now
// shown with its cursor (in UTF-16 units) and the text committed; either
// may be empty. The window takes it only while it takes the system input
// method's compositions (Ui_ImeSetInput); it arrives as WM_IME_* messages
// in the queue.
void UiTest_SendInputMethodEvent(HWND hwnd, const std::u16string& preedit, int cursor,
                                 const std::u16string& commit);
