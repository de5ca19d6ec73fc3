// The pointing mode a script asks for: the user points at a place of the
// document with the script's cursor and clicks; the script learns where.
// A protected mode stays when the program would end it for a menu command
// or a key; only the click (or leaving it from the script's side) ends it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/ui/window.h"

enum class PointingCall {
    kClick,       // the user clicked at the point (view pixels)
    kEndRequest,  // the program asks the mode to end; true keeps it
    kEnded,       // the mode was ended from elsewhere
};
using PointingCallback = std::function<bool(PointingCall call, std::int32_t x, std::int32_t y)>;

// Installs the mode's mouse handler with its cursor; a mode already on is
// ended first (its callback hears kEnded).
void Mouse_EnterPointingMode(HCURSOR cursor, PointingCallback callback);
// Ends the mode without a click (kEnded); nothing when it is off.
void Mouse_LeavePointingMode();
bool Mouse_InPointingMode();
// The mode's cursor, shown wherever the mouse goes while it is on.
HCURSOR Mouse_PointingCursor();
