// The full status bar (its busy panel) is not built yet.
#include "shell/status_bar.h"

#include "platform/wiring.h"

JW_STUB_QUIET(HWND, StatusBar_Window, (), nullptr)
JW_STUB_QUIET(void, StatusBar_ShowBusyPanel, (long, long), )
JW_STUB_QUIET(void, StatusBar_SetBusyProgress, (long), )
JW_STUB_QUIET(void, StatusBar_HideBusyPanel, (), )
