// The end of the desktop session: the session manager asks the program
// before it logs the user out.
#pragma once

#include "platform/ui/types.h"

// The session is ending: answer 0 to keep it (DefWindowProc answers TRUE).
inline constexpr UINT WM_QUERYENDSESSION = 0x0011;

// Every top-level window gets WM_QUERYENDSESSION, in the order they were
// made, until one answers 0. A window destroyed by an earlier one's answer
// is passed over. True when none kept the session.
bool Ui_QueryEndSession();
