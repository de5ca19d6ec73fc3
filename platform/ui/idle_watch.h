// What an idle program does: the hook a loop runs before it waits, and the
// counts of what woke it, for the tests and benchmarks that watch it.
#pragma once

#include <cstdint>

#include "platform/ui/types.h"

// Before WaitMessage blocks, and after each time it woke, with nothing
// waiting, it runs the idle hook (when one is set), which posts the work
// the program finds; a wait that then has a message does not block. Every loop that waits, nested ones
// included, so keeps the program's idle work going without a timer.
void Ui_SetIdleHook(void (*hook)());

// The timers that run, and a timer's interval (0 when it does not run).
int Ui_TimerCount();
UINT Ui_TimerElapse(HWND hwnd, UINT_PTR id);

// Since the start: the WM_TIMER messages taken, the times Qt's wait woke,
// the paint events of the windows' widgets and the area they copied to the
// screen.
struct UiWakeCounts {
    std::uint64_t timerMessages = 0;
    std::uint64_t waitWakeups = 0;
    std::uint64_t paints = 0;
    std::uint64_t paintedPixels = 0;
};
UiWakeCounts Ui_WakeCounts();
