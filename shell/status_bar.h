// The document window's status bar, as far as the status line needs it:
// a bar that shows the status line's texts in panes (message 1724). The
// full status bar with its busy panel and the horizontal scroll bar comes
// with its own part; until then this simple bar stands in, and the busy
// panel is a stub (status_bar_stubs.cpp).
#pragma once

#include "platform/ui/window.h"

inline constexpr const char* kStatusBarClass = "status";

// Registers the bar's class; false when it cannot be.
bool StatusBar_Init();
void StatusBar_UnregisterClass();
// The texts the bar shows now, joined by " | " (for tests).
std::string StatusBar_Text(HWND bar);
// Installs the status line's display in the bar of the current document's
// window.
void StatusBar_InstallEditHook();

// The full bar's window, null while only the simple bar is there.
HWND StatusBar_Window();
// The busy panel of long operations (its class "_ZAM_STATIC" comes with it).
void StatusBar_ShowBusyPanel(long low, long high);
void StatusBar_SetBusyProgress(long position);
void StatusBar_HideBusyPanel();
