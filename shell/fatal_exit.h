// The fatal-error exit: an unrecoverable condition is shown in a message box
// titled "ErrorExit from JWDW.EXE", then the program unwinds to its main
// routine with a C++ exception and shuts down in order.
//
// Before the main routine arms the exit, the unwind ends start-up: the
// general shutdown step runs and the program ends. Once it is armed (just
// before the message loop), the unwind reaches the loop's resume point and
// the ordinary shutdown of a quit runs, so the configuration and the recent
// lists are still saved. Window procedures run only from our own frames,
// so the exception never crosses a Qt frame. Either way the exit code is
// kExitFatal: a fatal end is never reported as success.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kFatalCaption = "ErrorExit from JWDW.EXE";
// Exit codes other than the loop's own.
inline constexpr int kExitFatal = 1;           // a fatal error ended the run
inline constexpr int kExitStartFailed = 2;     // the windows could not be made
inline constexpr int kExitHandOverFailed = 3;  // a second start could not hand over
// The message shown holds at most this many bytes (cut between characters).
inline constexpr std::size_t kFatalTextMax = 99;

// What unwinds to the main routine.
struct FatalExitUnwind {
    std::string message;  // as shown
};

// Shows the message and unwinds; never returns. Longer texts are cut.
[[noreturn]] void App_ReportFatal(std::string_view message);

// The main-loop flag: set just before the loop runs, never cleared.
void App_ArmFatalExit();
bool App_FatalExitArmed();

// The text as the box shows it: cut to kFatalTextMax bytes.
std::string App_FatalText(std::string_view message);
