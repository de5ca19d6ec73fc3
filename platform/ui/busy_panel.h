// The busy panel: a gauge and a button that cancels, shown as a child
// window (the status bar's) while long work runs. The work itself keeps
// the loop from running, so the panel is made of Qt widgets that show and
// take their click whenever the work lets Qt's events through
// (Ui_IsInputPending does); the button only raises a flag the work asks.
#pragma once

#include <string>

#include "platform/ui/window.h"

inline constexpr const char* kBusyPanelClass = "_ZAM_STATIC";

// A visible panel at `place` in `parent`; its button says `cancelText`.
// Null when it cannot be made.
HWND Ui_BusyPanelCreate(HWND parent, const RECT& place, const std::string& cancelText);
// The gauge's range and position; a range of low == high shows that work
// goes on without saying how far.
void Ui_BusyPanelSetRange(HWND panel, long low, long high);
void Ui_BusyPanelSetPos(HWND panel, long position);
long Ui_BusyPanelPos(HWND panel);
// The button is enabled only for work that may stop.
void Ui_BusyPanelSetCancellable(HWND panel, bool on);
// Whether the button was pressed since the panel was made.
bool Ui_BusyPanelCancelled(HWND panel);
