// The document window's status bar (class "status") along its bottom
// edge: seven panes of the status line's texts, or one status message
// across them; sunken frames, a size grip in the corner, and a double
// click on a pane runs its command. It hosts the horizontal scroll bar
// and, during long operations, the busy panel (a gauge and a button that
// cancels). The view sends it message 1724 with a StatusInfo record
// (layout/edit/status_line.h); only what changed is drawn again.
#pragma once

#include <array>
#include <string>

#include "platform/ui/window.h"

inline constexpr const char* kStatusBarClass = "status";
inline constexpr int kStatusPanes = 7;

// Registers the bar's class once (a use count lets registrations share
// it); false when it cannot be.
bool StatusBar_Init();
void StatusBar_UnregisterClass();
// Installs the status line's display in the bar of the current document's
// window.
void StatusBar_InstallEditHook();

// The left and right x of each pane (pixels), the command a double click
// on it runs, and the pane under an x (-1 between or beyond the panes).
struct StatusPane {
    int left = 0;
    int right = 0;
    int command = 0;
};
const std::array<StatusPane, kStatusPanes>& StatusBar_Panes();
int StatusBar_PaneAt(int x);
// Below this width the horizontal scroll bar lies over the panes.
inline constexpr int kStatusNarrow = 630;

// What the bar shows now: 0 the panes, 1 the message; the texts joined by
// " | " as shown (the message alone in message mode), without the bold
// mark (for tests).
int StatusBar_Mode(HWND bar);
std::string StatusBar_Text(HWND bar);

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
