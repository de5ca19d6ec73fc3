// Starting other programs: always with an argument list, never through a
// shell, so that no text handed to a program (a file name, a subject, an
// address) can change what runs.
#pragma once

#include <string>
#include <vector>

// Starts `program` (a path, or a name looked up in PATH) with `args` as its
// arguments (not counting argv[0]) in `workDir` (empty: the current
// folder). The program runs detached: nothing waits for it and it leaves
// no zombie behind. Answers 0 when it started, else the errno that
// prevented it (a missing program, no right to run it, a bad format).
int L20_StartProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workDir = {});

// The path of a program: a name without '/' looked up in PATH (empty when
// no runnable file has it); a path with a '/' as it is.
std::string L20_FindProgram(const std::string& program);

// A file or address handed to the desktop (xdg-open): the desktop's
// choice of program opens it. Answers as L20_StartProgram.
int L20_OpenWithDesktop(const std::string& fileOrUrl);

// Whether `path` names a file the user may run (a regular file with the
// execute right).
bool L20_IsRunnableFile(const std::string& path);

// Whether `path` is a file of the user's own that nobody else may change
// (no write right for the group or others): only such a file may choose
// programs that run by themselves.
bool L20_IsOwnersOnlyFile(const std::string& path);

// Splits an argument text at blanks; a double-quoted run (quotes removed)
// keeps its blanks. Nothing else is special: no variables, no globbing.
std::vector<std::string> L20_SplitArguments(const std::string& text);

// A program that runs while this object lives (a test's server): started
// with an argument list, its standard output read line by line, ended
// (SIGTERM, then SIGKILL) and waited for when the object goes.
class RunningProgram {
  public:
    RunningProgram() = default;
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // 0, or the errno that kept it from starting.
    int start(const std::string& program, const std::vector<std::string>& args);
    // The next line of its output without the line end; empty after
    // `timeoutMs` without one or at the end of the output.
    std::string readLine(int timeoutMs);
    void stop();
    // Its process id; -1 when none runs.
    int pid() const { return pid_; }
    // Whether it still runs (one that ended is waited for here).
    bool running();

  private:
    int pid_ = -1;
    int out_ = -1;
    std::string pending_;
};
