// The queue: order of sent, posted, paint and timer messages, PeekMessage,
// the input-pending test, timers in nested loops, quitting.
#include <QTest>

#include <stdexcept>
#include <thread>

#include "platform/held_work.h"
#include "platform/instance/app_thread.h"
#include "platform/ui/key_state.h"
#include "platform/ui/keys.h"
#include "platform/ui/host_widget.h"
#include "platform/ui/tests/ui_test_support.h"
#include "platform/ui/ui_internal.h"

namespace {

using namespace uitest;
using namespace std::chrono_literals;

// Private messages above WM_USER, so that the tests can tell their own from those a window gets
// anyway.
constexpr UINT kFirst = WM_USER + 1;
constexpr UINT kSecond = WM_USER + 2;
constexpr UINT kSent = WM_USER + 3;

// Keeps the log to the messages whose order is being tested; creating and showing a window logs
// others as well.
bool isInteresting(UINT m) {
    return m == WM_PAINT || m == WM_TIMER || m > WM_USER;
}

class QueueTest : public UiTest {};

TEST_F(QueueTest, SentRunsAtOncePostedInOrderThenPaintThenTimer) {
    HWND hwnd = makeTopLevel();
    ASSERT_NE(hwnd, nullptr);
    // Takes the messages of creating and showing the window, so that the log holds only what the
    // test causes.
    drain();
    log().clear();

    // The timer is set first and is due before anything is taken, yet it is expected last: the
    // kind of message decides the order, not its age.
    SetTimer(hwnd, 5, 10, nullptr);
    InvalidateRect(hwnd, nullptr, TRUE);
    PostMessage(hwnd, kFirst, 1, 0);
    PostMessage(hwnd, kSecond, 2, 0);
    std::this_thread::sleep_for(30ms);  // the timer is due before anything is taken
    // A sent message goes straight to the window procedure, so it is logged before the queue has
    // been touched.
    SendMessage(hwnd, kSent, 3, 0);
    ASSERT_EQ(log().size(), 1u);
    EXPECT_EQ(log()[0].message, kSent);

    ASSERT_TRUE(runUntil([&] { return !received(hwnd, WM_TIMER).empty(); }));
    std::vector<UINT> order;
    for (const auto& r : log())
        if (isInteresting(r.message)) order.push_back(r.message);
    EXPECT_EQ(order, (std::vector<UINT>{kSent, kFirst, kSecond, WM_PAINT, WM_TIMER}));
    EXPECT_EQ(received(hwnd, WM_TIMER)[0].wParam, 5u);
    KillTimer(hwnd, 5);
}

TEST_F(QueueTest, PeekWithAndWithoutRemoval) {
    // Hidden, so that no paint message mixes with the two posted ones.
    HWND hwnd = makeTopLevel(100, 50, false);
    PostMessage(hwnd, kFirst, 7, 0);
    // Posted to no window: the message waits in the same queue with a null hwnd.
    PostMessage(nullptr, kSecond, 8, 0);

    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, kFirst);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, kFirst);  // still there

    // A range and a window pick past the first.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, kSecond, kSecond, PM_NOREMOVE));
    EXPECT_EQ(msg.message, kSecond);
    EXPECT_EQ(msg.hwnd, nullptr);
    // Filtering by a window leaves out messages that belong to none.
    EXPECT_FALSE(PeekMessage(&msg, hwnd, kSecond, kSecond, PM_NOREMOVE));
    // The handle -1 asks only for messages without a window, so it passes over kFirst, which is
    // older.
    ASSERT_TRUE(PeekMessage(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, kSecond);

    // None of the peeks above took anything, so both messages now come out in the order they were
    // posted.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, kFirst);
    EXPECT_EQ(msg.wParam, 7u);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, kSecond);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, kFirst, kSecond, PM_REMOVE));
}

TEST_F(QueueTest, PaintStaysUntilValidatedAndNeedsAVisibleWindow) {
    HWND hidden = makeTopLevel(100, 50, false);
    drain();
    // The area to paint is remembered while the window is hidden, but it yields no message before
    // the window is shown.
    InvalidateRect(hidden, nullptr, FALSE);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, hidden, WM_PAINT, WM_PAINT, PM_REMOVE));

    ShowWindow(hidden, SW_SHOW);
    // A paint message stands for the area still to be painted, so taking it with PM_REMOVE does
    // not use it up. Only validating the area does, and a loop that never validates would get the
    // message again and again.
    ASSERT_TRUE(PeekMessage(&msg, hidden, WM_PAINT, WM_PAINT, PM_REMOVE));
    ASSERT_TRUE(PeekMessage(&msg, hidden, WM_PAINT, WM_PAINT, PM_REMOVE));  // not validated yet
    RECT update;
    EXPECT_TRUE(GetUpdateRect(hidden, &update, FALSE));
    EXPECT_EQ(update.right, 100);
    EXPECT_EQ(update.bottom, 50);
    ValidateRect(hidden, nullptr);
    EXPECT_FALSE(PeekMessage(&msg, hidden, WM_PAINT, WM_PAINT, PM_REMOVE));
}

TEST_F(QueueTest, MessagesOfADestroyedWindowAreDropped) {
    HWND a = makeTopLevel(50, 50, false);
    HWND b = makeTopLevel(50, 50, false);
    PostMessage(a, kFirst, 0, 0);
    PostMessage(b, kSecond, 0, 0);
    SetTimer(a, 1, 10, nullptr);
    DestroyWindow(a);
    // Posting to a destroyed window fails at once, unlike the message posted before, which was
    // accepted and is dropped later.
    EXPECT_FALSE(PostMessage(a, kFirst, 0, 0));
    // Longer than the timer's 10 ms, so a timer that outlived its window would show up in the log.
    std::this_thread::sleep_for(20ms);
    drain();
    EXPECT_TRUE(received(a, kFirst).empty());
    EXPECT_TRUE(received(a, WM_TIMER).empty());
    EXPECT_EQ(received(b, kSecond).size(), 1u);
}

TEST_F(QueueTest, QuitComesAfterQueuedMessages) {
    HWND hwnd = makeTopLevel(50, 50, false);
    // Quit is posted first but comes out last: it is kept back until the queued message has been
    // taken. GetMessage then returns false, with the exit code in wParam.
    PostQuitMessage(3);
    PostMessage(hwnd, kFirst, 0, 0);
    MSG msg;
    EXPECT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, kFirst);
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(QueueTest, WaitMessageWakesForATimer) {
    // Static, because the timer procedure can capture nothing, and set again below because it
    // keeps its value if the test is repeated.
    static int fired = 0;
    fired = 0;
    // Without a window the id passed in is not used; the call chooses one and returns it.
    UINT_PTR id = SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR, DWORD) { ++fired; });
    ASSERT_NE(id, 0u);
    const auto start = std::chrono::steady_clock::now();
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, id);
    // Allows a little less than the 30 ms asked for, as two clocks need not agree exactly.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 25ms);
    // Taking the message does not run the procedure; dispatching it does.
    DispatchMessage(&msg);
    EXPECT_EQ(fired, 1);
    KillTimer(nullptr, id);
    // A timer killed after its message was made does not run.
    id = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { ++fired; });
    std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    // The message is already out of the queue, so dispatching it has to notice that the timer is
    // gone. The count stays at 1.
    KillTimer(nullptr, id);
    DispatchMessage(&msg);
    EXPECT_EQ(fired, 1);
}

TEST_F(QueueTest, SetTimerReplacesAndChoosesIds) {
    HWND hwnd = makeTopLevel(50, 50, false);
    EXPECT_EQ(SetTimer(hwnd, 30, 400, nullptr), 30u);
    EXPECT_EQ(SetTimer(hwnd, 30, 1200, nullptr), 30u);  // restarted, not doubled
    EXPECT_TRUE(KillTimer(hwnd, 30));
    // One kill was enough, so the second SetTimer with id 30 replaced the first timer and did not
    // add another.
    EXPECT_FALSE(KillTimer(hwnd, 30));
    // With a window the caller must name the id: 0 is refused, and 0 is also the return value for
    // failure.
    EXPECT_EQ(SetTimer(hwnd, 0, 10, nullptr), 0u);
    const UINT_PTR a = SetTimer(nullptr, 0, 1000, nullptr);
    const UINT_PTR b = SetTimer(nullptr, 0, 1000, nullptr);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    // Passing the id of a living timer without a window restarts that one and gives the same id
    // back.
    EXPECT_EQ(SetTimer(nullptr, a, 500, nullptr), a);
    KillTimer(nullptr, a);
    KillTimer(nullptr, b);
}

// A wait first runs the idle hook; work it posts ends the wait at once, and
// a wait that already has a message runs no hook.
TEST_F(QueueTest, AWaitRunsTheIdleHookOnlyWhenNothingWaits) {
    // Static, since the idle hook captures nothing; it reads the test's values from here.
    static int hooked = 0;
    static bool postWork = true;
    hooked = 0;
    HWND hwnd = makeTopLevel(50, 50, false);
    // The queue must be empty here, otherwise the wait below would return without running the
    // hook.
    drain();
    static HWND target = nullptr;
    target = hwnd;
    Ui_SetIdleHook([] {
        ++hooked;
        if (postWork) PostMessage(target, kFirst, 0, 0);
    });
    // Nothing waits at first, so the hook runs and posts kFirst, and that message ends the wait.
    // No timer is set that could have done so.
    ASSERT_TRUE(WaitMessage());
    EXPECT_EQ(hooked, 1);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, kFirst);
    ASSERT_TRUE(WaitMessage());  // the posted message still waits
    EXPECT_EQ(hooked, 1);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));

    // With nothing posted, the wait sleeps until its timer; the hook ran
    // once, before it slept.
    postWork = false;
    // The counts run on over the whole program, so only the difference from here on means
    // anything.
    const UiWakeCounts before = Ui_WakeCounts();
    const UINT_PTR id = SetTimer(nullptr, 0, 30, nullptr);
    EXPECT_EQ(Ui_TimerCount(), 1);
    EXPECT_EQ(Ui_TimerElapse(nullptr, id), 30u);
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    // A lower bound, like the one for the wakeups: waking once more before the timer is due is no
    // error.
    EXPECT_GE(hooked, 2);
    EXPECT_EQ(Ui_WakeCounts().timerMessages - before.timerMessages, 1u);
    EXPECT_GE(Ui_WakeCounts().waitWakeups - before.waitWakeups, 1u);
    KillTimer(nullptr, id);
    // A timer that does not exist has an interval of 0.
    EXPECT_EQ(Ui_TimerElapse(nullptr, id), 0u);
    EXPECT_EQ(Ui_TimerCount(), 0);
    // The hook is global. Left in place it would go on running in the waits of later tests.
    Ui_SetIdleHook(nullptr);
    postWork = true;
}

// ---- The input-pending test ------------------------------------------------------

class InputPendingTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        hwnd = makeTopLevel();
        // What making the window left in the queue must not influence the first check.
        drain();
        widget = Ui_Widget(hwnd);
    }
    HWND hwnd = nullptr;
    QWidget* widget = nullptr;
};

TEST_F(InputPendingTest, Rules) {
    EXPECT_FALSE(Ui_IsInputPending());

    PostMessage(hwnd, kFirst, 0, 0);  // not input
    EXPECT_FALSE(Ui_IsInputPending());
    drain();

    // A key-up at the head of the queue is not input, and asking about it takes it out: the peek
    // below finds none.
    QTest::keyRelease(widget, Qt::Key_A);
    EXPECT_FALSE(Ui_IsInputPending());
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_KEYUP, WM_KEYUP, PM_NOREMOVE));  // removed

    QTest::keyRelease(widget, Qt::Key_A);
    // The check removes the key-up and goes on to the key-down behind it, which counts and stays
    // in the queue.
    QTest::keyPress(widget, Qt::Key_B);
    EXPECT_TRUE(Ui_IsInputPending());
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN);  // the key-up went, the key-down stays
    EXPECT_EQ(msg.wParam, 'B');
    drain();

    // A modifier at the head ends the check with false, so the C behind it, which would count
    // alone, is not seen.
    for (Qt::Key modifier : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt}) {
        QTest::keyPress(widget, modifier);
        QTest::keyPress(widget, Qt::Key_C);  // behind the modifier: not reached
        EXPECT_FALSE(Ui_IsInputPending()) << modifier;
        drain();
    }

    // Letting go of the left or the right button is not input, while a release of the middle
    // button, at the end of the test, is.
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(Ui_IsInputPending());
    drain();
    QTest::mouseRelease(widget, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_FALSE(Ui_IsInputPending());
    drain();

    QTest::mouseMove(widget, QPoint(7, 7));
    EXPECT_FALSE(Ui_IsInputPending());  // moves are not input here
    // Nothing was drained after the move, so the press is found although a move came before it; a
    // move does not end the check as a modifier does.
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(7, 7));
    EXPECT_TRUE(Ui_IsInputPending());
    drain();
    QTest::mouseRelease(widget, Qt::MiddleButton, {}, QPoint(7, 7));
    EXPECT_TRUE(Ui_IsInputPending());
    drain();
}

// Work the session bus hands to the application's thread (an automation
// command that may close a document) does not run while the drawing only
// asks whether input waits; the next pump runs it. It may come from Qt's
// D-Bus thread or from a signal on the application's own.
TEST_F(InputPendingTest, HandedOverWorkWaitsForThePumpNotTheInputCheck) {
    struct Origin {
        const char* name;
        bool otherThread;
    };
    for (const Origin origin : {Origin{"another thread", true}, Origin{"the application's thread", false}}) {
        int ran = 0;
        auto work = [&ran] { ++ran; };
        if (origin.otherThread) {
            // Joined at once, so the work is certain to have been handed over before the checks,
            // and a count of 0 means that it waits.
            std::thread([&] { Bus_OnApplicationThread(work); }).join();
        } else {
            // While this lives, work given on the application's own thread is kept instead of run.
            // It ends with the block, and the work must still wait for the next pump.
            const HeldWorkScope held;  // as inside the input check's own pass
            Bus_OnApplicationThread(work);
        }
        EXPECT_EQ(ran, 0) << origin.name;
        // Asked twice, so that a check which lets work through only on a later call is caught too.
        EXPECT_FALSE(Ui_IsInputPending()) << origin.name;
        EXPECT_FALSE(Ui_IsInputPending()) << origin.name;
        EXPECT_EQ(ran, 0) << origin.name << ": ran inside the input check";
        EXPECT_TRUE(runUntil([&] { return ran > 0; })) << origin.name << ": never ran";
        drain();
        // The extra drain would bring out a second run of the same work.
        EXPECT_EQ(ran, 1) << origin.name;
    }
    // Outside a check, work on the application's thread runs at once.
    int ran = 0;
    // No scope holds the work here, so it has run by the time the call returns.
    Bus_OnApplicationThread([&ran] { ++ran; });
    EXPECT_EQ(ran, 1);
}

TEST_F(InputPendingTest, KeyTranslationQueuesCharactersBeforeTheNextKey) {
    // Both clicks are queued before anything is translated, so the queue already holds X down, X
    // up, Y down and Y up.
    QTest::keyClick(widget, Qt::Key_X);
    QTest::keyClick(widget, Qt::Key_Y);
    std::vector<std::pair<UINT, WPARAM>> seen;
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        seen.emplace_back(msg.message, msg.wParam);
        // Puts the character in front of the waiting keys. Added at the end instead, 'x' would
        // come only after Y had been pressed and released.
        TranslateMessage(&msg);
    }
    const std::vector<std::pair<UINT, WPARAM>> expected = {{WM_KEYDOWN, 'X'}, {WM_CHAR, 'x'},
                                                           {WM_KEYUP, 'X'},   {WM_KEYDOWN, 'Y'},
                                                           {WM_CHAR, 'y'},    {WM_KEYUP, 'Y'}};
    EXPECT_EQ(seen, expected);
}

TEST_F(InputPendingTest, KeyStateFollowsTakenMessages) {
    QTest::keyPress(widget, Qt::Key_Shift);
    // The state follows the messages the program has taken and not the keyboard: the press is
    // queued, but Shift still counts as up.
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);  // not taken yet
    drain();
    EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
    QTest::keyRelease(widget, Qt::Key_Shift);
    drain();
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
}

TEST_F(InputPendingTest, ClearingTheModifiersLetsGoOfThemOnly) {
    QTest::keyPress(widget, Qt::Key_Control);
    QTest::keyPress(widget, Qt::Key_Shift);
    QTest::keyPress(widget, Qt::Key_A);
    drain();
    ASSERT_TRUE(GetKeyState(VK_CONTROL) & 0x8000);
    ASSERT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
    // Changes the recorded state without any key-up message; A was pressed in the same way and
    // must stay down.
    Key_ClearModifierState();
    EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
    EXPECT_TRUE(GetKeyState('A') & 0x8000);  // other keys stay held
    // Lets go of all three keys, so that the recorded state does not carry over into later tests.
    QTest::keyRelease(widget, Qt::Key_A);
    QTest::keyRelease(widget, Qt::Key_Shift);
    QTest::keyRelease(widget, Qt::Key_Control);
    drain();
}

// ---- Nested loops ----------------------------------------------------------------------

class ModalTest : public UiTest {};

// Counts for the two kinds of timer: one without a window, which calls a procedure, and one whose
// ticks arrive at a window as WM_TIMER.
struct TimerCounts {
    int windowless = 0;
    int window = 0;
    bool ownerDisabledInside = false;
    HWND owner = nullptr;
};
// Global, so that the timer procedure, the window handler and the end condition, none of which
// capture anything, can share it.
TimerCounts g_counts;

TEST_F(ModalTest, TimersFireInsideANestedLoopAndTheOwnerComesBack) {
    g_counts = TimerCounts{};
    HWND owner = makeTopLevel();
    HWND other = makeTopLevel();
    g_counts.owner = owner;
    const UINT_PTR id = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
        ++g_counts.windowless;
        // Looked at from inside the nested loop, the only time when the owner is disabled.
        g_counts.ownerDisabledInside = !IsWindowEnabled(g_counts.owner);
    });
    SetTimer(other, 31, 10, nullptr);
    handlers()[other] = [](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_TIMER) ++g_counts.window;
        return false;
    };
    // Ends only when both timers have ticked three times, so a loop that starves either of them
    // never finishes.
    const ModalEnd end = Ui_RunModalLoop(
        owner, nullptr, [] { return g_counts.windowless >= 3 && g_counts.window >= 3; });
    EXPECT_EQ(end, ModalEnd::Done);
    EXPECT_TRUE(g_counts.ownerDisabledInside);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(Ui_ModalDepth(), 0);
    KillTimer(nullptr, id);
    KillTimer(other, 31);
}

TEST_F(ModalTest, QuitEndsTheNestedLoopAndReachesTheOuterOne) {
    HWND owner = makeTopLevel();
    // Posted before the loop starts. The loop's own condition is never true, so only the quit can
    // end it.
    PostQuitMessage(9);
    EXPECT_EQ(Ui_RunModalLoop(owner, nullptr, [] { return false; }), ModalEnd::Quit);
    EXPECT_TRUE(IsWindowEnabled(owner));
    MSG msg;
    // The nested loop hands the quit on, with its code 9, so the loop outside ends as well.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 9u);
}

TEST_F(ModalTest, AnExceptionFromAProcedureLeavesTheOwnerEnabled) {
    HWND owner = makeTopLevel();
    HWND thrower = makeTopLevel(50, 50, false);
    handlers()[thrower] = [](HWND, UINT m, WPARAM, LPARAM, LRESULT*) -> bool {
        // Thrown while the nested loop dispatches the message, so it leaves through the loop. The
        // owner and the depth must be put right on this way out too, or the owner would stay
        // disabled.
        if (m == kFirst) throw std::runtime_error("fatal");
        return false;
    };
    PostMessage(thrower, kFirst, 0, 0);
    EXPECT_THROW(Ui_RunModalLoop(owner, nullptr, [] { return false; }), std::runtime_error);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(Ui_ModalDepth(), 0);
}

TEST_F(ModalTest, ModelessDialogsTakeTheirMessages) {
    HWND dialog = makeTopLevel();
    HWND edit = makeChild(dialog, 10);
    // Tab stops only at controls with this style, so both children get it after they are made.
    SetWindowLong(edit, GWL_STYLE, GetWindowLong(edit, GWL_STYLE) | static_cast<LONG>(WS_TABSTOP));
    HWND button = makeChild(dialog, 11);
    SetWindowLong(button, GWL_STYLE,
                  GetWindowLong(button, GWL_STYLE) | static_cast<LONG>(WS_TABSTOP));
    HWND outside = makeTopLevel();
    drain();
    log().clear();

    // Filled in by hand and passed straight to the function, so the test does not depend on the
    // queue. An answer of 0 leaves the message to the caller, and 1 says it has been dealt with.
    MSG msg{};
    msg.hwnd = outside;
    msg.message = kFirst;
    EXPECT_EQ(L20_ModelessClaimsMessage(&msg), 0);  // nothing registered

    // A first argument of 1 registers the dialog, and 0 at the end of the test takes it out again.
    L20_ModelessAdd(1, dialog);
    EXPECT_EQ(L20_ModelessClaimsMessage(&msg), 0);  // not the dialog's
    msg.hwnd = edit;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_ESCAPE;
    EXPECT_EQ(L20_ModelessClaimsMessage(&msg), 1);
    // Escape in a control reaches the dialog as an IDCANCEL command.
    auto commands = received(dialog, WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, static_cast<WPARAM>(IDCANCEL));

    // Tab goes on from the focus and not from the window in the message: msg.hwnd remains the edit
    // in both calls, yet the second moves from the button back to the edit.
    SetFocus(edit);
    msg.wParam = VK_TAB;
    EXPECT_EQ(L20_ModelessClaimsMessage(&msg), 1);
    EXPECT_EQ(GetFocus(), button);
    EXPECT_EQ(L20_ModelessClaimsMessage(&msg), 1);
    EXPECT_EQ(GetFocus(), edit);  // wraps around

    msg.message = kSecond;
    EXPECT_EQ(L20_ModelessClaimsMessage(&msg), 1);  // dispatched to the control
    EXPECT_EQ(received(edit, kSecond).size(), 1u);

    L20_ModelessAdd(0, dialog);
    // The same message, claimed a moment ago, is left to the caller once the dialog is no longer
    // registered.
    EXPECT_EQ(L20_ModelessClaimsMessage(&msg), 0);
}

}  // namespace
