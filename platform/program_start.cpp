#include "platform/program_start.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace {

// Writes the errno of a failed start to the report pipe and ends the
// process; only async-signal-safe calls here (we run after fork).
[[noreturn]] void failChild(int pipeOut, int err) {
    [[maybe_unused]] const ssize_t n = write(pipeOut, &err, sizeof err);
    _exit(127);
}

}  // namespace

// The program's path: a name without '/' is looked up in PATH here, so that
// exec never falls back to running a file through the shell.
std::string L20_FindProgram(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    const char* pathVar = std::getenv("PATH");
    std::string dirs = pathVar ? pathVar : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (L20_IsRunnableFile(candidate)) return candidate;
        start = end + 1;
    }
    return {};
}

int L20_StartProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workDir) {
    const std::string path = L20_FindProgram(program);
    if (path.empty()) return ENOENT;
    // Everything the child needs is built before the fork.
    std::vector<std::string> owned;
    owned.reserve(args.size() + 1);
    owned.push_back(program);
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);
    const char* dir = workDir.empty() ? nullptr : workDir.c_str();

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return errno;
    const pid_t middle = fork();
    if (middle < 0) {
        const int err = errno;
        close(report[0]);
        close(report[1]);
        return err;
    }
    if (middle == 0) {
        // The middle process forks the program and ends at once, so that the
        // program is adopted by init and never becomes our zombie.
        close(report[0]);
        setsid();
        const pid_t child = fork();
        if (child < 0) failChild(report[1], errno);
        if (child > 0) _exit(0);
        if (dir && chdir(dir) != 0) failChild(report[1], errno);
        execv(path.c_str(), argv.data());
        failChild(report[1], errno);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes on a successful exec: no bytes mean it started.
    int err = 0;
    ssize_t got;
    do {
        got = read(report[0], &err, sizeof err);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof err)) return err == 0 ? EIO : err;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return ECHILD;
    return 0;
}

int L20_OpenWithDesktop(const std::string& fileOrUrl) {
    // "--" is not understood by xdg-open; an argument that starts with '-'
    // is made a path so that it cannot be read as an option.
    std::string target = fileOrUrl;
    if (!target.empty() && target[0] == '-') target = "./" + target;
    return L20_StartProgram("xdg-open", {target});
}

bool L20_IsRunnableFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool L20_IsOwnersOnlyFile(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::vector<std::string> L20_SplitArguments(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    bool inWord = false, quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) out.push_back(current);
            current.clear();
            inWord = false;
        } else {
            current += c;
            inWord = true;
        }
    }
    if (inWord) out.push_back(current);
    return out;
}

RunningProgram::~RunningProgram() {
    stop();
}

int RunningProgram::start(const std::string& program, const std::vector<std::string>& args) {
    stop();
    const std::string path = L20_FindProgram(program);
    if (path.empty()) return ENOENT;
    std::vector<std::string> owned{program};
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return errno;
    const pid_t child = fork();
    if (child < 0) {
        const int err = errno;
        close(pipeFds[0]);
        close(pipeFds[1]);
        return err;
    }
    if (child == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    pid_ = child;
    out_ = pipeFds[0];
    return 0;
}

std::string RunningProgram::readLine(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out_ >= 0) {
        if (const auto nl = pending_.find('\n'); nl != std::string::npos) {
            std::string line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[512];
        const ssize_t got = read(out_, buffer, sizeof buffer);
        if (got <= 0) break;
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
    return {};
}

bool RunningProgram::running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    pid_ = -1;
    return false;
}

void RunningProgram::stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // A server that ignores SIGTERM is killed after a grace period.
        for (int i = 0; i < 200; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            usleep(10000);
        }
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
    }
    pid_ = -1;
    if (out_ >= 0) close(out_);
    out_ = -1;
    pending_.clear();
}
