/*
 * Runs a private X server and window manager for the tests, asks them about windows and sends them
 * input. One shared session holds the process ids, an X connection apart from Qt's and the outcome
 * of the start; start fills it and stop takes it down. Questions about windows go over that
 * connection as properties and geometry, while input goes out through child processes running
 * xdotool. Waiting comes in two kinds: loops that only take Qt's events, and runUntil, which also
 * dispatches messages. A Script advances from a timer, so it needs some loop that dispatches.
 */
#include "platform/ui/tests/desktop.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/ui/host_widget.h"
#include "platform/ui/ui_internal.h"

extern char** environ;

namespace desktop {
namespace {

using Clock = std::chrono::steady_clock;

// A zero process id and a null connection mean "not started"; stop relies on this to clean up
// after a start that got only part of the way.
struct Session {
    State state = State::Failed;
    std::string detail = "the desktop was never started";
    pid_t server = 0;
    pid_t windowManager = 0;
    xcb_connection_t* x = nullptr;
    xcb_window_t root = 0;
};

Session& session() {
    static Session s;
    return s;
}

// Gives the first executable match in PATH order, or an empty string. With "a:b" the first round
// takes "a" and sets start to 2; the second finds no colon, takes "b" up to the size 3, and start
// becomes 4, which ends the loop.
std::string findProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::filesystem::path candidate =
            std::filesystem::path(dirs.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return {};
}

// Starts a program that ends with the test program, whatever ends it.
pid_t spawnTied(const std::vector<std::string>& args, int keepFd = -1) {
    // Taken before the fork, so that the child can tell whether its parent is still the same
    // process.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // The signal is sent only for a parent that dies after this call. One that died between fork
    // and here would go unnoticed, so the parent's id is compared next.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    const int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
        dup2(devnull, 0);
        dup2(devnull, 1);
        if (!std::getenv("JW_DESKTOP_VERBOSE")) dup2(devnull, 2);
    }
    // Drops descriptors inherited from the test program, such as its X connection, which would
    // otherwise stay open in the child. startServer keeps the one Xvfb writes its display number
    // to.
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keepFd) close(fd);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp failed. _exit leaves out the exit handlers and buffered output
    // copied from the test program.
    _exit(127);
}

// Asks politely, polls for about two seconds (200 times 10 ms), then kills and reaps. The id
// becomes 0, so a second call does nothing. The guard matters because kill with 0 or -1 would
// signal a whole group of processes.
void endChild(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = 0;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = 0;
}

// Xvfb picks a free display itself and writes its number to the pipe;
// JW_DESKTOP_DISPLAY (a number) names the display instead, for machines
// where each user of the X servers keeps to displays of their own.
bool startServer(Session& s, const std::string& xvfb, std::string* display) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::vector<std::string> args = {xvfb};
    if (const char* chosen = std::getenv("JW_DESKTOP_DISPLAY"); chosen && *chosen)
        args.push_back(std::string(":") + chosen);
    for (const char* arg : {"-screen", "0", "1280x900x24", "-nolisten", "tcp", "-displayfd"})
        args.emplace_back(arg);
    args.push_back(std::to_string(fds[1]));
    s.server = spawnTied(args, fds[1]);
    // With our copy of the write end closed, read reports the end of the pipe if the server dies,
    // and the loop stops at once instead of running out its 20 seconds.
    close(fds[1]);
    std::string number;
    const auto end = Clock::now() + std::chrono::seconds(20);
    pollfd p{fds[0], POLLIN, 0};
    // The number may come in pieces, so only the newline proves it complete: "9" and then "9\n"
    // give the display ":99".
    while (Clock::now() < end && number.find('\n') == std::string::npos) {
        if (poll(&p, 1, 100) <= 0) continue;
        char buffer[16];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    const std::size_t newline = number.find('\n');
    // The server's id stays in the session even on failure, so stop still ends a server that never
    // answered.
    if (newline == std::string::npos) return false;
    *display = ":" + number.substr(0, newline);
    return true;
}

xcb_atom_t atom(const char* name) {
    Session& s = session();
    // The 0 lets the server create a name it does not know yet, so an unset property is looked up
    // like a set one and simply comes back empty.
    auto cookie = xcb_intern_atom(s.x, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(s.x, cookie, nullptr);
    const xcb_atom_t a = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

// A property of 32-bit values (windows, cardinals).
std::vector<std::uint32_t> property32(xcb_window_t window, const char* name) {
    Session& s = session();
    std::vector<std::uint32_t> out;
    // An id of 0, which windowId gives for a window that has none, yields an empty list here, so
    // the callers need no check of their own.
    if (!s.x || !window) return out;
    // The length counts 32-bit units: at most 4096 values are read, and a longer list is cut
    // there.
    auto cookie = xcb_get_property(s.x, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(s.x, cookie, nullptr);
    // A property that is not set has format 0 and falls through to the empty list. The value
    // length is in bytes, so 12 bytes make 3 values.
    if (reply && reply->format == 32) {
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        out.assign(values, values + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return out;
}

bool windowManagerRuns() {
    Session& s = session();
    const auto check = property32(s.root, "_NET_SUPPORTING_WM_CHECK");
    return !check.empty() && check[0] != 0;
}

xcb_window_t parentOf(xcb_window_t window) {
    Session& s = session();
    auto* tree = xcb_query_tree_reply(s.x, xcb_query_tree(s.x, window), nullptr);
    const xcb_window_t parent = tree ? tree->parent : xcb_window_t{0};
    std::free(tree);
    return parent;
}

// openbox names itself on the root window early in its start-up, before it
// takes windows: a window mapped in between is never framed, so it never
// gets the keyboard, and the first test of a loaded machine waited for an
// activation that could not come. A probe window is mapped again every half
// second until openbox frames it; only then may the tests make windows.
bool windowManagerFramesWindows(Clock::time_point end) {
    Session& s = session();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(s.x)).data;
    const xcb_window_t probe = xcb_generate_id(s.x);
    xcb_create_window(s.x, XCB_COPY_FROM_PARENT, probe, s.root, 0, 0, 16, 16, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    bool framed = false;
    while (!framed && Clock::now() < end) {
        // Mapping a window that is already mapped asks the window manager for nothing, so each
        // round unmaps the probe first to make a fresh request.
        xcb_unmap_window(s.x, probe);
        xcb_map_window(s.x, probe);
        // xcb keeps requests in a buffer; the flush sends the mapping off before the wait begins.
        xcb_flush(s.x);
        const auto retry = Clock::now() + std::chrono::milliseconds(500);
        // Framing puts the window inside one of the window manager's own, so its parent stops
        // being the root window.
        while (!(framed = parentOf(probe) != s.root) && Clock::now() < retry)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    xcb_destroy_window(s.x, probe);
    xcb_flush(s.x);
    return framed;
}

void fail(Session& s, std::string why) {
    s.state = State::Failed;
    s.detail = std::move(why);
}

}  // namespace

State start(std::string* detail) {
    Session& s = session();
    s.state = State::Failed;
    const std::string xvfb = findProgram("Xvfb");
    if (xvfb.empty()) {
        s.state = State::NoServer;
        s.detail =
            "no X server binary (Xvfb) on this machine: the tests that need a window manager "
            "are skipped (packages.txt installs xvfb, openbox and xdotool)";
    } else if (findProgram("openbox").empty() || findProgram("xdotool").empty()) {
        fail(s, "Xvfb is here but openbox or xdotool is missing (see packages.txt)");
    } else {
        std::string display;
        if (!startServer(s, xvfb, &display)) {
            fail(s, "Xvfb did not start");
        } else {
            // Set before openbox is spawned and before Ui_Init: child processes inherit DISPLAY,
            // and Qt reads its platform name from the environment when it starts.
            setenv("DISPLAY", display.c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            int screen = 0;
            s.x = xcb_connect(display.c_str(), &screen);
            // xcb_connect returns a connection object even when it fails. It stays in the session,
            // and stop disconnects it.
            if (xcb_connection_has_error(s.x)) {
                fail(s, "cannot connect to the private X server " + display);
            } else {
                s.root = xcb_setup_roots_iterator(xcb_get_setup(s.x)).data->root;
                s.windowManager = spawnTied({"openbox", "--sm-disable"});
                // One deadline covers both waits: if openbox needs 15 seconds to name itself, 5
                // are left for framing the probe.
                const auto end = Clock::now() + std::chrono::seconds(20);
                while (!windowManagerRuns() && Clock::now() < end)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                static char name[] = "jw_desktop_tests";
                static char* argv[] = {name, nullptr};
                // The order matters: the conditions stop at the first failure, so the window layer
                // comes up only once the window manager frames windows.
                if (!windowManagerRuns() || !windowManagerFramesWindows(end))
                    fail(s, "openbox did not come up on " + display);
                else if (!Ui_Init(1, argv) || Ui_PlatformName() != "xcb")
                    fail(s, "the window layer did not come up on " + display);
                else
                    s.state = State::Ready;
            }
        }
    }
    if (detail) *detail = s.detail;
    return s.state;
}

// Goes from the clients to the server: the window layer and our own connection close while the X
// server still runs, then openbox ends, and the server goes last.
void stop() {
    Session& s = session();
    if (s.state == State::Ready) Ui_Shutdown();
    if (s.x) xcb_disconnect(s.x);
    s.x = nullptr;
    endChild(s.windowManager);
    endChild(s.server);
}

State state(std::string* detail) {
    if (detail) *detail = session().detail;
    return session().state;
}

unsigned long windowId(HWND top) {
    UiWindow* w = Ui_FindAlive(top);
    return (w && w->widget) ? static_cast<unsigned long>(w->widget->winId()) : 0;
}

std::vector<unsigned long> stacking() {
    std::vector<unsigned long> out;
    for (std::uint32_t id : property32(session().root, "_NET_CLIENT_LIST_STACKING"))
        out.push_back(id);
    return out;
}

// Compares places in the bottom-first list: with {5, 9, 7}, window 7 at place 2 is above window 5
// at place 0. If either window is not listed the answer is false, so false does not prove the
// opposite order.
bool isAbove(HWND upper, HWND lower) {
    const auto order = stacking();
    const auto at = [&](unsigned long id) { return std::find(order.begin(), order.end(), id); };
    const auto u = at(windowId(upper));
    const auto l = at(windowId(lower));
    return u != order.end() && l != order.end() && u > l;
}

unsigned long activeWindow() {
    const auto active = property32(session().root, "_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : active[0];
}

unsigned long transientFor(HWND top) {
    const auto owner = property32(static_cast<xcb_window_t>(windowId(top)), "WM_TRANSIENT_FOR");
    return owner.empty() ? 0 : owner[0];
}

// The property lists left, right, top, bottom, while RECT wants left, top, right, bottom, hence
// the order 0, 2, 1, 3. The values {1, 1, 20, 5} become {1, 20, 1, 5}: widths, not a rectangle on
// the screen. All are zero while no frame is known.
RECT frameExtents(HWND top) {
    const auto e = property32(static_cast<xcb_window_t>(windowId(top)), "_NET_FRAME_EXTENTS");
    if (e.size() < 4) return RECT{};
    return RECT{static_cast<LONG>(e[0]), static_cast<LONG>(e[2]), static_cast<LONG>(e[1]),
                static_cast<LONG>(e[3])};
}

// The geometry's own position is relative to the parent, which is the frame, so only its size is
// used; the place comes from translating the window's corner to the root. A corner at (101, 120)
// with size 700x500 gives {101, 120, 801, 620}. A failed reply gives an empty rectangle.
RECT clientRect(HWND top) {
    Session& s = session();
    const auto id = static_cast<xcb_window_t>(windowId(top));
    if (!s.x || !id) return RECT{};
    auto g = xcb_get_geometry_reply(s.x, xcb_get_geometry(s.x, id), nullptr);
    auto t = xcb_translate_coordinates_reply(s.x, xcb_translate_coordinates(s.x, id, s.root, 0, 0),
                                             nullptr);
    RECT r{};
    if (g && t) r = RECT{t->dst_x, t->dst_y, t->dst_x + g->width, t->dst_y + g->height};
    std::free(g);
    std::free(t);
    return r;
}

// Widens the client area by the frame's widths: {101, 120, 801, 620} with widths {1, 20, 1, 5}
// gives {100, 100, 802, 625}. Without known widths it equals the client area.
RECT frameRect(HWND top) {
    const RECT c = clientRect(top);
    const RECT e = frameExtents(top);
    return RECT{c.left - e.left, c.top - e.top, c.right + e.right, c.bottom + e.bottom};
}

void settle(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The condition is tested before the deadline, so it gets at least one try even with `ms` at 0.
// With a condition that is always false this serves as a pause that still dispatches messages.
bool runUntil(const std::function<bool()>& until, int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!until()) {
        if (Clock::now() > end) return false;
        MSG msg;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The quit message has already been taken from the queue, so it is posted again
                // for the loop outside that has to end on it.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return until();
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    return true;
}

bool waitShown(HWND top) {
    // A top width above 0 shows that the frame is there. It also rules out a false match when
    // neither an active window nor an id for `top` exists and both are 0.
    const bool ready = runUntil(
        [&] { return activeWindow() == windowId(top) && frameExtents(top).top > 0; }, 8000);
    runUntil([] { return false; }, 300);
    return ready;
}

bool xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> all{"xdotool"};
    all.insert(all.end(), args.begin(), args.end());
    pid_t pid = spawnTied(all);
    if (pid <= 0) return false;
    const auto end = Clock::now() + std::chrono::seconds(10);
    int status = 0;
    // Polls instead of blocking, so that Qt goes on answering the X server while the input
    // arrives.
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (Clock::now() > end) {
            endChild(pid);
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A program that could not be executed exits with 127 and so counts as failed too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool runProgram(const std::vector<std::string>& args, const std::string& input,
                std::string* output) {
    int in[2], out[2];
    if (pipe(in) != 0) return false;
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return false;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        // This also closes the child's own copy of the input pipe's write end; with that open, the
        // program would never see the end of its input.
        for (int fd = 3; fd < 256; ++fd) close(fd);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    if (pid < 0) {
        close(in[1]);
        close(out[0]);
        return false;
    }
    // One thread serves both pipes. A blocking write to a full pipe could wait for a program that
    // is itself waiting for its output to be read.
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    std::size_t written = 0;
    int inFd = in[1];
    // Closing at once gives the program an immediate end of input.
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    }
    output->clear();
    const auto end = Clock::now() + std::chrono::seconds(10);
    int status = 0;
    bool exited = false;
    while (!exited) {
        if (inFd >= 0) {
            const ssize_t n = write(inFd, input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            // A write may take only part, so `written` carries over to the next round. EAGAIN
            // means the pipe is full and is tried again; another error gives up on the rest.
            // Closing tells the program that the input is complete.
            if (written == input.size() || (n < 0 && errno != EAGAIN)) {
                close(inFd);
                inFd = -1;
            }
        }
        char buffer[4096];
        ssize_t got;
        // Emptied in each round, so that a program with much output does not stall on a full pipe.
        while ((got = read(out[0], buffer, sizeof buffer)) > 0)
            output->append(buffer, static_cast<std::size_t>(got));
        exited = waitpid(pid, &status, WNOHANG) == pid;
        if (!exited && Clock::now() > end) {
            // endChild sets its argument to 0, so it gets a copy of the constant id. `exited`
            // stays false after the break, which makes the answer false.
            pid_t child = pid;
            endChild(child);
            break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // What the program wrote before it ended; a child it left behind may
    // keep the pipe open, so nothing more is waited for.
    char buffer[4096];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0)
        output->append(buffer, static_cast<std::size_t>(got));
    if (inFd >= 0) close(inFd);
    close(out[0]);
    return exited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool click(int x, int y) {
    // No --sync: it waits for a move that never comes when the pointer is
    // there already.
    return xdotool(
        {"mousemove", std::to_string(x), std::to_string(y), "sleep", "0.1", "click", "1"});
}

// A single xdotool run sends all the keys 40 ms apart, whereas type starts one run for each key
// and dispatches for 250 ms after it.
bool keys(const std::vector<std::string>& names) {
    std::vector<std::string> args{"key", "--delay", "40"};
    args.insert(args.end(), names.begin(), names.end());
    return xdotool(args);
}

bool type(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (!xdotool({"key", name})) return false;
        runUntil([] { return false; }, 250);
    }
    return true;
}

bool typeHolding(const std::string& modifier, const std::vector<std::string>& names) {
    if (!xdotool({"keydown", modifier})) return false;
    runUntil([] { return false; }, 100);
    const bool typed = type(names);
    // Sent even when typing failed; otherwise the modifier would stay down in the X server and
    // change the keys that follow.
    const bool released = xdotool({"keyup", modifier});
    runUntil([] { return false; }, 250);
    return typed && released;
}

int activationChanges(HWND top) {
    UiWindow* w = Ui_Find(top);
    return w ? w->activationChanges : 0;
}

bool activate(HWND top) {
    return xdotool({"windowactivate", std::to_string(windowId(top))});
}

namespace {
// The timer's callback is static and gets no pointer to its script, so it finds it here. There is
// room for one: a second Script would take the first one's place.
Script*& currentScript() {
    static Script* s = nullptr;
    return s;
}
}  // namespace

Script::Script(std::vector<Step> steps) : steps_(std::move(steps)) {
    currentScript() = this;
    // Without a window the timer gets an id of its own, which the destructor needs to stop it. The
    // callback comes about every 50 ms while messages are dispatched.
    timer_ = SetTimer(nullptr, 0, 50, &Script::tick);
}

Script::~Script() {
    KillTimer(nullptr, timer_);
    currentScript() = nullptr;
}

void Script::tick(HWND, UINT, UINT_PTR, DWORD) {
    Script* s = currentScript();
    // A step that dispatches messages can bring the timer back in here; running_ keeps it from
    // starting the same step inside itself.
    if (!s || s->running_ || s->finished()) return;
    s->running_ = true;
    // A step that answers false keeps its place and is called again on the next tick, so a waiting
    // step polls without blocking the modal loop.
    if (s->steps_[s->next_]()) ++s->next_;
    s->running_ = false;
}

Script::Step waitFor(const char* what, std::function<bool()> condition, int ms) {
    // Shared, so that copies of the step use one start time and the constant lambda can set it.
    auto start = std::make_shared<Clock::time_point>();
    return [=] {
        // The time runs from the first call, not from when the script was built, so earlier steps
        // do not use up this one's wait.
        if (*start == Clock::time_point()) *start = Clock::now();
        if (condition()) return true;
        if (Clock::now() - *start < std::chrono::milliseconds(ms)) return false;
        ADD_FAILURE() << "gave up waiting: " << what;
        return true;
    };
}

}  // namespace desktop
