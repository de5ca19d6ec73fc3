// The document window's status bar, as far as the status line needs it:
// a bar that shows the status line's texts in panes (message 1724). The
// full status bar with the horizontal scroll bar comes with its own part;
// until then this simple bar stands in. During long work it shows the busy
// panel: a gauge and a button that cancels.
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

// The busy panel of long operations, at most one, in the bar of the
// current document's window, with the wait cursor while it shows.
void StatusBar_ShowBusyPanel(long low, long high);
void StatusBar_SetBusyRange(long low, long high);
void StatusBar_SetBusyProgress(long position);
void StatusBar_HideBusyPanel();
// The panel's button is enabled while the work may stop.
void StatusBar_SetBusyCancellable(bool on);
// The panel shown now (null when none), and whether its button was pressed.
HWND StatusBar_BusyPanel();
bool StatusBar_BusyCancelled();
