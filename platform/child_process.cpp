/*
 * Runs a callable in a forked child and reports whether that child exited or was killed by a
 * signal.
 */
#include "platform/child_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

ChildResult L20_RunInChild(const std::function<int()>& body) {
    ChildResult result;
    const pid_t pid = fork();
    if (pid < 0) return result;
    // _exit skips the exit handlers and the stdio buffers inherited from the parent, whose text
    // would otherwise appear twice.
    if (pid == 0) _exit(body());
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    if (WIFEXITED(status)) {
        result.exited = true;
        result.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.killed = true;
        result.signal = WTERMSIG(status);
    }
    return result;
}

void L20_KillSelf() {
    kill(getpid(), SIGKILL);
    for (;;) pause();
}
