// Tests on a real X server under a real window manager (openbox), for what
// only a window manager shows: which window stays above which, which one
// gets the keyboard, where the frames of windows lie, and the grabs of
// open menus. The test program starts its own Xvfb and openbox; input goes
// through the X server as a person's would (xdotool).
//
// A test binary registers `desktop::Environment` and each test begins with
// JW_REQUIRE_DESKTOP(): it skips, saying why, only when no X server binary
// exists on the machine, and fails when one exists but could not be
// brought up. No Qt in sight: the shell's tests use it too.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/window.h"

namespace desktop {

enum class State { Ready, NoServer, Failed };

// Starts Xvfb on a free display and openbox on it, points DISPLAY there and
// brings the window layer up on Qt's xcb platform. `detail` says why when
// the answer is not Ready.
State start(std::string* detail);
// Ends the window layer, openbox and the X server.
void stop();
// What start answered.
State state(std::string* detail);

class Environment : public ::testing::Environment {
  public:
    void SetUp() override { start(&detail_); }
    void TearDown() override { stop(); }

  private:
    std::string detail_;
};

// The X id of a top-level window; 0 when it has none.
unsigned long windowId(HWND top);
// The windows openbox manages, bottom first (_NET_CLIENT_LIST_STACKING).
std::vector<unsigned long> stacking();
// True when openbox stacks `upper` above `lower`.
bool isAbove(HWND upper, HWND lower);
// The window openbox says is active (_NET_ACTIVE_WINDOW), 0 for none.
unsigned long activeWindow();
// The window a top-level window says it belongs to (WM_TRANSIENT_FOR).
unsigned long transientFor(HWND top);
// The widths openbox's frame adds on each side (_NET_FRAME_EXTENTS).
RECT frameExtents(HWND top);
// The screen rectangle of a top-level window's frame as the X server has
// it (decorations included), and of its client area.
RECT frameRect(HWND top);
RECT clientRect(HWND top);

// Runs xdotool with these arguments to its end while Qt keeps taking the X
// server's events (no message is dispatched). False when it failed or did
// not end within ten seconds.
bool xdotool(const std::vector<std::string>& args);
// Runs a program to its end with `input` on its standard input while Qt
// keeps taking the X server's events, so that the program may ask this one
// for its selections (xclip); its standard output goes to *output. A
// program that leaves a child behind to serve a selection (xclip -i) ends
// when it has read its input. False when it failed or did not end within
// ten seconds.
bool runProgram(const std::vector<std::string>& args, const std::string& input,
                std::string* output);
// A left click at a point of the screen.
bool click(int x, int y);
// Keys as xdotool names them ("alt+f", "Escape", "n"), one after another,
// while nothing is dispatched: for a modal loop's script, which dispatches.
bool keys(const std::vector<std::string>& names);
// The same keys typed as a person types them to the running program: the
// messages of each key are dispatched (what it opens, opens) before the
// next key comes.
bool type(const std::vector<std::string>& names);
// Holds a modifier ("alt") down while typing keys, as a person holds Alt
// until the menu that Alt+letter opens is on the screen.
bool typeHolding(const std::string& modifier, const std::vector<std::string>& names);
// How often the window system activated or deactivated a window of ours so
// far (its answer to a click or an activation arrived).
int activationChanges(HWND top);
// Asks openbox to activate a window, as a click on its task button or
// focus-follows-mouse would (_NET_ACTIVE_WINDOW from a pager).
bool activate(HWND top);

// Lets the X server, openbox and Qt settle for about `ms` milliseconds:
// Qt's events are taken (they only queue messages), nothing is dispatched.
void settle(int ms);
// Takes and dispatches messages, as the program's loop does, until `until`
// holds or `ms` milliseconds passed; answers whether it held.
bool runUntil(const std::function<bool()>& until, int ms);
// Waits (at most eight seconds) until a new top-level window has the
// keyboard and openbox's frame, then lets it settle; answers whether it
// got there.
bool waitShown(HWND top);

// Steps run one after another from a timer while a modal loop runs (a box
// or dialog waiting for the user); each answers true when done. Make the
// last step end what nobody could answer, so that no test hangs.
class Script {
  public:
    using Step = std::function<bool()>;
    explicit Script(std::vector<Step> steps);
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;
    bool finished() const { return next_ >= steps_.size(); }

  private:
    static void tick(HWND, UINT, UINT_PTR, DWORD);
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    bool running_ = false;
    UINT_PTR timer_ = 0;
};

// A step that waits for a condition; after `ms` it records a failure
// naming `what` and lets the script go on.
Script::Step waitFor(const char* what, std::function<bool()> condition, int ms = 8000);

}  // namespace desktop

#define JW_REQUIRE_DESKTOP()                                              \
    do {                                                                  \
        std::string desktopDetail_;                                       \
        switch (::desktop::state(&desktopDetail_)) {                      \
            case ::desktop::State::Ready:                                 \
                break;                                                    \
            case ::desktop::State::NoServer:                              \
                GTEST_SKIP() << desktopDetail_;                           \
            case ::desktop::State::Failed:                                \
                FAIL() << "no desktop for this test: " << desktopDetail_; \
        }                                                                 \
    } while (0)
