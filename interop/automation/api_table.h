// The table of the 81 automation functions, sorted by name without regard
// to case, and the conventions every handler shares: how it finds the
// document it works on, reports failure and stores its reply.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "interop/automation/clients.h"
#include "interop/automation/command_text.h"

// One command being handled: the client, its arguments, and the error the
// handler reports (an automation error code; 0 success).
struct ApiCall {
    ClientRec& client;
    ParsedCommand& command;
    int error = 0;

    std::size_t count() const { return command.count; }
    // Argument i, or an absent one past the count.
    DdeArg& arg(std::size_t i);
};

using ApiHandler = int (*)(ApiCall&);

// Row flags: the low byte is the result kind (0 the reply is the value 0,
// 1 the handler's answer, 2-4 the handler stores its own reply).
inline constexpr std::uint32_t kApiResultMask = 0xFF;
inline constexpr std::uint32_t kApiLiftProtection = 0x100;  // edit protection off during the call
inline constexpr std::uint32_t kApiLiftBusy = 0x200;        // the client busy state off during the call

struct ApiEntry {
    std::string_view name;
    ApiHandler handler;
    std::uint32_t flags;
};

std::span<const ApiEntry> Api_Table();
// The row of a function name (any case), or null.
const ApiEntry* Api_Find(std::string_view name);

// Selects the document the first argument names: absent, the current one;
// a number, the key of one of the client's slots (error -8 when it is none);
// anything else, error -7. With activate the window comes to the front.
// The caller restores *previous (Doc_SetCurrent) before it returns. The
// document selected (now the current one; null when none is open) goes to
// *selected when given: the function passes it down from there.
bool Dde_SelectDocArg(ApiCall& call, bool activate, Document** previous,
                      Document** selected = nullptr);

// Stores the handler's own reply (kinds 2 to 4).
void Dde_SetReply(ApiCall& call, Reply reply);

// The handlers of this folder's functions.
int Api_EnableSession(ApiCall& call);
int Api_IsJwdCommandLocked(ApiCall& call);
int Api_LockJwdCommand(ApiCall& call);
int Api_SetServiceName(ApiCall& call);
int Api_SetStayMode(ApiCall& call);
