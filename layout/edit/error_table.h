// The error table and the texts of errors. A failing function records a
// pending error (platform/errors.h) and answers 0; the frame's idle work
// shows what waits with View_ShowPendingErrors. Codes with kErrBase are the
// program's and its libraries' (kErrBase + errno for a failed run-time
// call); a code without it is a system error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kErrorTableRows = 104;

struct ErrorTextRow {
    std::uint32_t code;
    int helpId;  // a topic of the help file, 0 for none
};
// Row r's message is resource text 5390 + r.
extern const ErrorTextRow g_errorTexts[kErrorTableRows];

// The table's text and help id of a code (the first row that holds it):
// true, or false when no row holds the code or its text is missing.
bool View_ErrorTableText(std::uint32_t code, int* helpId, std::string* text);

// The message of an error and its help id (0 when none): the table's text,
// the detail worked into it as the code asks, or a fallback naming the
// numbers for a code nobody describes.
std::string View_FormatErrorText(std::uint32_t code, std::string_view detail, int* helpId);

// The system's own message for a system error code (an errno value on this
// system), or empty when it has none.
std::string View_SystemErrorText(std::uint32_t code);

// Shows the pending error and then every queued one, each in a message box
// with a help button where the code has a topic, and clears them. Does
// nothing while a box of an earlier call is still open.
void View_ShowPendingErrors();
