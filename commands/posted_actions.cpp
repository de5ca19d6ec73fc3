// Actions queued to run later from the frame's idle work: a ring of 24
// slots, so that at most 23 wait.
#include <array>

#include "commands/dispatcher.h"

namespace {

struct PostedAction {
    std::int32_t action = 0;
    std::int32_t flags = 0;
    // Held as a bare pointer, so what it points to must live until the action runs.
    void* param = nullptr;
    std::int32_t extra = 0;
};

std::array<PostedAction, kPostedSlots> g_postedActions;
// Equal indexes mean an empty ring.
int g_postRead = 0;
int g_postWrite = 0;

int next(int index) {
    return (index + 1) % kPostedSlots;
}

}  // namespace

void Cmd_Post(int action, int flags, void* param, int extra) {
    // A full ring drops the new action silently: with write at 23 and read at 0, next(23) is 0.
    if (next(g_postWrite) == g_postRead) return;
    g_postedActions[g_postWrite] = {action, flags, param, extra};
    g_postWrite = next(g_postWrite);
}

int Cmd_HasPosted() {
    return g_postRead != g_postWrite ? 1 : 0;
}

// With remove 0 the entry stays queued; on an empty ring the outputs are untouched.
int Cmd_TakePosted(int remove, int* action, int* flags, void** param, int* extra) {
    if (!Cmd_HasPosted()) return 0;
    const PostedAction& posted = g_postedActions[g_postRead];
    *action = posted.action;
    *flags = posted.flags;
    *param = posted.param;
    *extra = posted.extra;
    if (remove) g_postRead = next(g_postRead);
    return 1;
}

int Cmd_RunPosted() {
    int action = 0, flags = 0, extra = 0;
    void* param = nullptr;
    // Taken off before it runs, so an action that runs the queue does not start itself again.
    if (!Cmd_TakePosted(1, &action, &flags, &param, &extra)) return 0;
    return Cmd_Execute(action, flags, param, extra);
}
