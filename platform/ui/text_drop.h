// Windows that take text dropped on them in a format of their own (an
// automation client drops a marked text on a document window to point at
// a place in it). Files dropped from the desktop take their own way
// (WM_DROPFILES).
#pragma once

#include <string>

#include "platform/ui/window.h"

// Called with the dropped text (at most 1,023 bytes, up to its first zero)
// and the drop's point on the screen.
using TextDropHandler = void (*)(HWND hwnd, const std::string& text, POINT screen);

// The window takes drops that offer `format` (a MIME type) from now on.
void Ui_AcceptTextDrops(HWND hwnd, const std::string& format, TextDropHandler handler);
// No longer.
void Ui_StopTextDrops(HWND hwnd);

// For the window layer's widgets: the format a window takes (empty: none),
// and a drop of it delivered.
std::string Ui_TextDropFormat(HWND hwnd);
void Ui_DeliverTextDrop(HWND hwnd, std::string text, POINT screen);
