// jwdw-call: a small automation client for scripts. It connects to the
// running word processor (or starts one in automation mode), sends each
// command, prints each reply on a line of its own, and prints the events
// the program sends back as they arrive ("event " and the five fields).
//
//     jwdw-call [options] [COMMAND...]
//
// Commands come from the arguments, or one a line from the standard input
// when none is given (empty lines and lines starting with "#" are
// skipped). A command is a command text with its prefix, e.g.
// 'FXOpenDocument(, "/home/me/a.jwd")'. A "2B" line is written in UTF-8
// and sent as 16-bit units.
//
// Options:
//   --start PROGRAM    start PROGRAM /DDE and talk to it
//   --arg ARG          one more argument for the started program (repeatable)
//   --wait MS          how long to wait for the program to appear (10000)
//   --binary           keep binary replies (printed as "/"-separated ints);
//                      without it the client asks for text replies and events
//   --linger MS        after the last command, go on printing events until
//                      the program leaves the bus or MS milliseconds pass
//   --retry-busy MS    send a command the program refused as busy (printing,
//                      a dialog open) again until MS milliseconds pass
//                      (60000; 0 sends each command once)
//
// Exit status: 0 when every command answered error 0, 1 when one did not,
// 2 when the program could not be reached.
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDeadlineTimer>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/automation/automation_bus.h"
#include "platform/charcode/convert.h"
#include "platform/instance/instance_link.h"

extern char** environ;

// gcc names the address sanitizer by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define JW_CALL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JW_CALL_ASAN 1
#endif
#endif

#if defined(JW_CALL_ASAN)
// In the sanitizer build: Qt's session-bus thread can still be running its
// loop when the client exits, and the thread object and the events it
// posted are then reported as leaks now and then. They are Qt's, named by
// their library; the client's allocations are few, so their stacks are
// walked whole for the name to be found.
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6DBus.so\n";
}
#endif

namespace {

struct Options {
    std::string program;
    std::vector<std::string> programArgs;
    int waitMs = 10000;
    bool binary = false;
    int lingerMs = 0;
    // A script's next command must not run before the one the program
    // was too busy for: it is sent again for a while by default.
    int retryBusyMs = 60000;
    std::vector<std::string> commands;
};

bool parseOptions(int argc, char** argv, Options& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--start" && hasValue) {
            out.program = argv[++i];
            out.waitMs = 60000;
        } else if (arg == "--arg" && hasValue) {
            out.programArgs.emplace_back(argv[++i]);
        } else if (arg == "--wait" && hasValue) {
            out.waitMs = std::atoi(argv[++i]);
        } else if (arg == "--linger" && hasValue) {
            out.lingerMs = std::atoi(argv[++i]);
        } else if (arg == "--retry-busy" && hasValue) {
            out.retryBusyMs = std::atoi(argv[++i]);
        } else if (arg == "--binary") {
            out.binary = true;
        } else if (arg.starts_with("--")) {
            return false;
        } else {
            out.commands.push_back(arg);
        }
    }
    return true;
}

pid_t startProgram(const Options& options) {
    std::vector<std::string> args = {options.program, "/DDE"};
    args.insert(args.end(), options.programArgs.begin(), options.programArgs.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // A name without a folder is looked for on PATH, as a shell would.
    if (posix_spawnp(&pid, options.program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return 0;
    return pid;
}

// The bytes of a command line: "2B" lines become 16-bit units.
std::vector<std::uint8_t> commandBytes(const std::string& line) {
    if (!line.starts_with("2B")) {
        std::vector<std::uint8_t> out(line.begin(), line.end());
        out.push_back(0);
        return out;
    }
    std::vector<std::uint8_t> out = {'2', 'B'};
    for (const HChar unit : Code_Utf8ToHStr(line.substr(2))) {
        out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        out.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

std::int32_t intAt(const std::vector<std::uint8_t>& data, std::size_t at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(data[at + i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

// A text reply: eight hexadecimal digits first, a terminator last.
bool isTextReply(const std::vector<std::uint8_t>& reply) {
    if (reply.size() < 9 || reply.back() != 0) return false;
    for (std::size_t i = 0; i < 8; ++i)
        if (!std::isxdigit(reply[i])) return false;
    return true;
}

// A reply's error: its first int, or its first eight hexadecimal digits.
std::int32_t replyError(const std::vector<std::uint8_t>& reply, bool binary) {
    if (!binary && isTextReply(reply))
        return static_cast<std::int32_t>(
            std::stoul(std::string(reply.begin(), reply.begin() + 8), nullptr, 16));
    return reply.size() >= 4 ? intAt(reply, 0) : 0;
}

// A reply as a line; answers its error.
std::int32_t printReply(const std::vector<std::uint8_t>& reply, bool binary) {
    std::string line;
    if (!binary && isTextReply(reply)) {
        line.assign(reply.begin(), reply.end() - 1);
    } else {
        char field[12];
        for (std::size_t at = 0; at + 4 <= reply.size(); at += 4) {
            std::snprintf(field, sizeof field, "%s%08x", at ? "/" : "", static_cast<std::uint32_t>(intAt(reply, at)));
            line += field;
        }
        for (std::size_t at = reply.size() / 4 * 4; at < reply.size(); ++at) {
            std::snprintf(field, sizeof field, " %02x", reply[at]);
            line += field;
        }
    }
    std::cout << line << std::endl;
    return replyError(reply, binary);
}

void printEvent(std::span<const std::uint8_t> data, void*) {
    std::string text(data.begin(), data.end());
    if (!text.empty() && text.back() == '\0') text.pop_back();
    if (text.size() == 20 && text.find('/') == std::string::npos) {  // a binary record
        char line[64];
        std::vector<std::uint8_t> bytes(data.begin(), data.end());
        std::snprintf(line, sizeof line, "%08x/%08x/%08x/%08x/%08x", intAt(bytes, 0), intAt(bytes, 4),
                      intAt(bytes, 8), intAt(bytes, 12), intAt(bytes, 16));
        text = line;
    }
    std::cout << "event " << text << std::endl;
}

// The lines of the standard input, read while the program's events go on
// being printed: a script that holds its input open between commands
// still takes its events as they come.
class InputLines {
  public:
    explicit InputLines(AutomationClientLink& link) : link_(link) {}

    bool next(std::string& line) {
        for (;;) {
            if (const auto end = buffered_.find('\n'); end != std::string::npos) {
                line = buffered_.substr(0, end);
                buffered_.erase(0, end + 1);
                return true;
            }
            if (ended_) {
                if (buffered_.empty()) return false;
                line = std::move(buffered_);
                buffered_.clear();
                return true;
            }
            link_.waitForEvents(-1, &readable, nullptr);
            char chunk[4096];
            const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
            if (got > 0)
                buffered_.append(chunk, static_cast<std::size_t>(got));
            else if (got == 0 || errno != EINTR)
                ended_ = true;
        }
    }

  private:
    static bool readable(void*) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        return poll(&input, 1, 0) != 0;
    }

    AutomationClientLink& link_;
    std::string buffered_;
    bool ended_ = false;
};

// Whether process pid is ancestor or one of its descendants: PROGRAM may be
// a wrapper that starts the word processor as its own child.
bool startedBy(pid_t pid, pid_t ancestor) {
    for (int depth = 0; pid > 1 && depth < 16; ++depth) {
        if (pid == ancestor) return true;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) return false;
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const auto close = line.rfind(')');
        if (close == std::string::npos) return false;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        if (!(rest >> state >> parent)) return false;
        pid = parent;
    }
    return false;
}

// Waits until the program started for this call holds the program's name
// on the bus, or until it ended at its start. A program of an earlier
// script that is still ending holds the name meanwhile: connecting to it,
// the script took its start for its own and every command then failed.
// The child ends at once, with 0, when it handed its start to a program
// that runs already; the call then talks to that one. An empty answer, or
// what went wrong.
std::string waitForStartedProgram(pid_t child, int waitMs, bool& childEnded) {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus) return "no session bus";
    const QString name =
        QString::fromUtf8(kInstanceService.data(), static_cast<qsizetype>(kInstanceService.size()));
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        const QDBusReply<uint> owner = bus->servicePid(name);
        if (owner.isValid() && startedBy(static_cast<pid_t>(owner.value()), child)) return {};
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            childEnded = true;
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
            return "the program ended at its start" +
                   (WIFEXITED(status) ? " (exit status " + std::to_string(WEXITSTATUS(status)) + ")"
                                      : std::string());
        }
        if (deadline.hasExpired()) return {};  // connecting says what is missing
        usleep(20000);
    }
}

bool programLeft(void*) {
    return !QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QString::fromUtf8(kInstanceService.data(), static_cast<qsizetype>(kInstanceService.size())));
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::cerr << "usage: jwdw-call [--start PROGRAM [--arg ARG]...] [--wait MS] [--binary] "
                     "[--linger MS] [--retry-busy MS] [COMMAND...]\n";
        return 2;
    }
    QCoreApplication app(argc, argv);
    const pid_t child = options.program.empty() ? 0 : startProgram(options);
    if (!options.program.empty() && child == 0) {
        std::cerr << "jwdw-call: cannot start " << options.program << "\n";
        return 2;
    }
    bool childEnded = false;
    if (child != 0) {
        const std::string failure = waitForStartedProgram(child, options.waitMs, childEnded);
        if (!failure.empty()) {
            std::cerr << "jwdw-call: " << failure << "\n";
            return 2;
        }
    }
    AutomationClientLink link;
    const std::string failure = link.connect("JWD/WIN", "JWD/WIN", options.waitMs);
    if (!failure.empty()) {
        std::cerr << "jwdw-call: " << failure << "\n";
        return 2;
    }
    link.serveEvents(&printEvent, nullptr);
    if (!options.binary) {
        link.execute(commandBytes("FXSetServiceName(\"" + link.busName() + "\", \"jwdw-call\", textret)"));
        const auto reply = link.request("ReturnValue");
        if (!reply || !isTextReply(*reply))
            std::cerr << "jwdw-call: the program did not take the event service; replies stay binary\n";
    }
    bool allOk = true;
    const auto run = [&](const std::string& command) {
        if (command.empty() || command.starts_with("#")) return;
        link.execute(commandBytes(command));
        auto reply = link.request("ReturnValue");
        constexpr int kBusy = -10, kRetryPauseMs = 200;
        for (int waited = 0; reply && replyError(*reply, options.binary) == kBusy &&
                             waited < options.retryBusyMs;
             waited += kRetryPauseMs) {
            link.waitForEvents(kRetryPauseMs, nullptr, nullptr);
            link.execute(commandBytes(command));
            reply = link.request("ReturnValue");
        }
        if (!reply) {
            std::cout << "(no reply)" << std::endl;
            allOk = false;
            return;
        }
        const std::int32_t error = printReply(*reply, options.binary);
        if (error == kBusy)
            std::cerr << "jwdw-call: the program was busy (printing, or a dialog or question is "
                         "open) and did not "
                         "run \""
                      << command
                      << "\": send it again when the program is free (--retry-busy MS "
                         "waits longer)\n";
        if (error != 0) allOk = false;
    };
    if (options.commands.empty()) {
        InputLines input(link);
        for (std::string line; input.next(line);) run(line);
    } else {
        for (const std::string& command : options.commands) run(command);
    }
    if (options.lingerMs > 0) link.waitForEvents(options.lingerMs, &programLeft, nullptr);
    else link.waitForEvents(0, nullptr, nullptr);
    if (!programLeft(nullptr)) link.disconnect();
    if (child != 0 && !childEnded && programLeft(nullptr)) waitpid(child, nullptr, 0);
    return allOk ? 0 : 1;
}
