// The reply of a command, read back by the client with a request of item
// "ReturnValue": the error of the last command and the result it stored.
// Each conversation keeps its own, so that clients never read each
// other's results.
//
// Binary form (little-endian int32): the error, then the value (kind 1),
// the data (kinds 2 and 3) or the string list (kind 4: a count, then each
// string with its terminator). Text form, for clients that asked for text
// replies: "%08x/%08x" of the error and the value, or the error and the
// data as text or as a record of ints, each field after a "/".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interop/automation/command_text.h"

enum class ReplyKind : int { Nothing = 0, Value = 1, Copy = 2, Handed = 3, StringList = 4 };
// How the text form shows the data: 1 text or string list, 2 a record of
// six ints, 3 of fourteen, 4 of five (after its length).
enum class ReplyLayout : int { None = 0, Text = 1, SixInts = 2, FourteenInts = 3, FiveInts = 4 };

struct Reply {
    ReplyKind kind = ReplyKind::Nothing;
    ReplyLayout layout = ReplyLayout::None;
    std::int32_t value = 0;
    std::vector<std::uint8_t> data;
    // Kind 4: the strings' bytes without terminators; wide lists (made for
    // "2B" commands) end each string with a zero 16-bit unit.
    std::vector<std::string> strings;
    bool wideStrings = false;
};

// What one conversation's request answers.
struct ReplyState {
    int error = 0;
    Reply reply;
    TextMode lastMode = TextMode::ProgramBytes;
};

std::vector<std::uint8_t> Dde_BinaryReply(int error, const Reply& reply);
// The zero-ended text, its terminator included; no bytes at all for a
// kind 2 to 4 reply without data.
std::vector<std::uint8_t> Dde_FormatTextReply(int error, const Reply& reply);
// The reply a request answers: the text form for a client in text-reply
// mode, unless its last command came as "2B".
std::vector<std::uint8_t> Dde_ReplyBytes(const ReplyState& state, bool textReplies);
