// The automation's own error codes, the first int of every reply.
#pragma once

inline constexpr int kApiOk = 0;
inline constexpr int kApiFailed = -1;         // an action failed, a window or value was missing
inline constexpr int kApiUnknownName = -2;    // no function of that name (or not in this build)
inline constexpr int kApiUnreadable = -3;     // the execute's data could not be read
inline constexpr int kApiMalformed = -4;      // the command text is malformed
inline constexpr int kApiNoMemory = -5;       // out of memory
inline constexpr int kApiNoWindow = -6;       // no window for another document
inline constexpr int kApiBadArgument = -7;    // wrong kind, missing, out of range, no such file
inline constexpr int kApiNoSuchDocument = -8; // the client has no document with that key
inline constexpr int kApiNotAClient = -9;     // the conversation is not a client of the server
inline constexpr int kApiBusy = -10;          // a command runs, a modal state, or printing
inline constexpr int kApiNameMismatch = -11;  // a name or count does not match
inline constexpr int kApiTooManyLibraries = -12;
inline constexpr int kApiNoSuchField = -13;
inline constexpr int kApiNotFound = -14;      // the file or library was not found
inline constexpr int kApiFieldNames = -15;    // field names cannot be read or set at the caret
