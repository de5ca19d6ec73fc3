/*
 * Keeps the current error state, one pending error and a queue behind it, and a stack of states
 * set aside by nested scopes. The setters all go through record, which decides between slot, queue
 * and dropping a repeat. Opening a scope moves the current state onto the stack, and closing it
 * moves that state back, with or without the inner errors. Clearing the slot does not pull the
 * next error out of the queue; that takes L20_ErrorNext.
 */
#include "platform/errors.h"

#include <cerrno>
#include <deque>
#include <vector>

namespace {

struct ErrorRec {
    std::uint32_t code = 0;
    std::string detail;
};

struct ErrorState {
    ErrorRec pending;
    std::deque<ErrorRec> queue;
};

ErrorState g_errors;
std::vector<ErrorState> g_scopes;

bool sameError(const ErrorRec& a, std::uint32_t code, std::string_view detail) {
    return a.code == code && a.detail == detail;
}

void record(std::uint32_t code, std::string_view detail) {
    if (code == 0) {
        g_errors.pending = {};
        return;
    }
    if (g_errors.pending.code == 0) {
        g_errors.pending = {code, std::string(detail)};
        return;
    }
    // The same failure reported again by each caller up the chain is one error.
    if (sameError(g_errors.pending, code, detail)) return;
    // Only the last queued error is compared, so a repeat with another error in between is queued
    // again: 5, 7, 5 stays three entries.
    if (!g_errors.queue.empty() && sameError(g_errors.queue.back(), code, detail)) return;
    g_errors.queue.push_back({code, std::string(detail)});
}

}  // namespace

void L20_SetError(std::uint32_t code) { record(code, {}); }

void L20_SetErrorStr(std::uint32_t code, std::string_view detail) { record(code, detail); }

void L20_SetErrorText(std::string_view message) { record(kErrMessageText, message); }

std::uint32_t L20_GetError() { return g_errors.pending.code; }

std::string L20_GetErrorStr() { return g_errors.pending.detail; }

bool L20_ErrorNext(std::uint32_t* code, std::string* detail, bool remove) {
    if (g_errors.queue.empty()) return false;
    const ErrorRec& next = g_errors.queue.front();
    // Copied out before the removal, since next refers into the queue. Either pointer may be null.
    if (code) *code = next.code;
    if (detail) *detail = next.detail;
    if (remove) g_errors.queue.pop_front();
    return true;
}

void L20_ErrorDiscard() { g_errors.queue.clear(); }

void L20_ErrorPush() {
    g_scopes.push_back(std::move(g_errors));
    // A moved-from state has no dependable content, and its code keeps its old value, so each part
    // is reset.
    g_errors.pending.code = 0;
    g_errors.pending.detail.clear();
    g_errors.queue.clear();
}

void L20_ErrorPop() {
    if (g_scopes.empty()) return;  // unbalanced: nothing to restore
    g_errors = std::move(g_scopes.back());
    g_scopes.pop_back();
}

void L20_ErrorPopKeep() {
    if (g_scopes.empty()) return;
    ErrorState inner = std::move(g_errors);
    g_errors = std::move(g_scopes.back());
    g_scopes.pop_back();
    // A code of 0 must not reach record, which would clear the outer error. With 2 pending outside
    // and 5 then 7 raised inside, 2 stays pending and 5, 7 join the queue.
    if (inner.pending.code != 0) record(inner.pending.code, inner.pending.detail);
    for (const ErrorRec& e : inner.queue) record(e.code, e.detail);
}

int L20_ErrorDepth() { return static_cast<int>(g_scopes.size()); }

std::uint32_t Err_FromErrno(int err) {
    // Numbers below 35 agree with the run-time library the error table was
    // made for; the few later ones it knows are renumbered, and the rest,
    // which it has no text for, count as an input/output error.
    switch (err) {
        case EDEADLK: return kErrBase + 36;
        case ENAMETOOLONG: return kErrBase + 38;
        case ENOLCK: return kErrBase + 39;
        case ENOSYS: return kErrBase + 40;
        case ENOTEMPTY: return kErrBase + 41;
        case EILSEQ: return kErrBase + 42;
        default: break;
    }
    // ENOENT, 2, becomes 0x20000002, while 0, negative numbers and unlisted ones such as ETIMEDOUT
    // become 0x20000005.
    if (err > 0 && err < 35) return kErrBase + static_cast<std::uint32_t>(err);
    return kErrBase + EIO;
}
