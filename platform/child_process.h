// Running a piece of the program in a child process, for tests that must
// see what a process leaves behind when it is killed.
#pragma once

#include <functional>

struct ChildResult {
    bool exited = false;  // ended by itself, with `status`
    int status = 0;
    bool killed = false;  // ended by a signal, `signal`
    int signal = 0;
};

// Forks, runs body in the child and ends the child with body's answer;
// the parent waits for it.
ChildResult L20_RunInChild(const std::function<int()>& body);
// Ends the calling process at once with SIGKILL, as a crash or a power cut
// would: nothing is flushed, no destructor runs.
[[noreturn]] void L20_KillSelf();
