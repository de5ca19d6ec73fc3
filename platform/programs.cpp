// Starting programs with posix_spawn.
#include "platform/programs.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/errors.h"

// Launches a program by its path with this process's own environment, and finds the running
// executable's folder through Linux's /proc.
extern char** environ;

int L20_StartProgram(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) {
        L20_SetError(Err_FromErrno(EINVAL));
        return 0;
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns the error number instead of setting errno, and it does not search PATH,
    // so a bare name is taken relative to the current folder.
    if (const int err = posix_spawn(&pid, argv[0].c_str(), nullptr, nullptr, args.data(), environ);
        err != 0) {
        L20_SetErrorStr(Err_FromErrno(err), argv[0]);
        return 0;
    }
    // Nobody waits for it; its end is collected so that it leaves no trace.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait, so only EINTR repeats it.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return 1;
}

std::string L20_ProgramFolder() {
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "./";
    // readlink writes no terminating zero, so the length must come from n.
    std::string path(buffer, static_cast<std::size_t>(n));
    const std::size_t slash = path.find_last_of('/');
    // The slash is kept: "/opt/app/run" gives "/opt/app/".
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}
