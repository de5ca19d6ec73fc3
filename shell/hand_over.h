// The second start: handing the command line to the running program, and
// the running program's answer to it (message 2354 to the frame window).
#pragma once

#include <span>
#include <string>

#include "platform/ui/window.h"

// The frame's message: wParam 1 and an atom naming the joined line, or
// wParam 0 and lParam 0 when the second start had no arguments.
inline constexpr UINT kMsgSecondInstance = 2354;
// The window-manager message of the application window.
inline constexpr UINT kMsgWindowManager = 2355;

enum class HandOverOutcome {
    RunHere,    // no other copy runs: this one starts
    TakenOver,  // the running copy took the line: this one ends
    Failed,     // a copy runs but could not take the line (said on stderr)
};
// Claims the program's place on the session bus or hands the line to the
// copy that holds it. The document argument travels as a full path.
HandOverOutcome App_HandOverToFirstInstance(std::span<const std::string> argv);

// From now on lines handed over are posted to the frame window.
void App_AcceptHandOvers();
// The program is ending: it gives up its place on the bus, so that a start
// made meanwhile runs a program of its own instead of handing its line to
// this one, which would drop it (a script that started it then talked to
// a program going away).
void App_RefuseHandOvers();
// Posts one handed-over line to the frame; a line that does not fit an
// atom is dropped.
void App_PostHandOver(const std::string& line);

// The frame's answer to 2354.
void MainWnd_HandleSecondInstance(WPARAM wParam, LPARAM atom);
