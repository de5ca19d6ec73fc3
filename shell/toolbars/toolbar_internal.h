// What the toolbars' files share beyond their public headers.
#pragma once

#include "platform/ui/window.h"

struct DocWndRec;

LRESULT Toolbar_OnNotify(HWND host, NMHDR* hdr);
// A picker opened from a bar's button chose (or asks what is chosen).
struct PickerNotify;
LRESULT Toolbar_OnPickerNotify(const PickerNotify& note, LPARAM lParam);
int Toolbar_CreateExternalHost(HWND frame);
// The standard bar's check buttons for the drawing, internet and table
// bars follow those bars' states.
void Toolbar_SyncCheckButtons();
