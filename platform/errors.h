// The pending error: one error slot, a queue of further errors and nested
// scopes. A failing function records an error here and answers 0; the
// frame shows what waits once the current message is done.
//
// Recording into an empty slot fills the slot; recording while the slot is
// taken queues the error behind it, so the first cause is never lost. Code
// 0 clears the slot (the queue stays).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/error_codes.h"

void L20_SetError(std::uint32_t code);
void L20_SetErrorStr(std::uint32_t code, std::string_view detail);
// An error whose detail is the whole message (code kErrMessageText).
void L20_SetErrorText(std::string_view message);

std::uint32_t L20_GetError();
// The detail of the pending error; empty when it has none.
std::string L20_GetErrorStr();

// Peeks at (remove false) or takes (remove true) the next queued error.
// Answers false when the queue is empty.
bool L20_ErrorNext(std::uint32_t* code, std::string* detail, bool remove);
// Drops every queued error.
void L20_ErrorDiscard();

// Opens a nested scope: the errors raised inside start from a clean state.
void L20_ErrorPush();
// Closes the innermost scope, dropping the errors raised inside.
void L20_ErrorPop();
// Closes the innermost scope, keeping the errors raised inside after the
// ones that were waiting before it opened.
void L20_ErrorPopKeep();
// Number of open scopes.
int L20_ErrorDepth();

// Scope for tentative work: drops its errors unless keep() was called.
class ErrorScope {
public:
    ErrorScope() { L20_ErrorPush(); }
    ~ErrorScope() {
        if (keep_) L20_ErrorPopKeep();
        else L20_ErrorPop();
    }
    void keep() { keep_ = true; }
    ErrorScope(const ErrorScope&) = delete;
    ErrorScope& operator=(const ErrorScope&) = delete;

private:
    bool keep_ = false;
};

// The error code of a failed C library call, from errno. The numbers are the
// run-time error numbers of the error table; Linux numbers that differ are
// translated.
std::uint32_t Err_FromErrno(int err);
