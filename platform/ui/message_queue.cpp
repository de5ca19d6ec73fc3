// The message queue: sending, posting, taking messages in order, WM_PAINT
// and WM_TIMER made when nothing else waits, waiting in Qt's event loop,
// and the timers.
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

#include "platform/held_work.h"
#include "platform/ui/idle_watch.h"
#include "platform/ui/keys.h"
#include "platform/ui/ui_internal.h"

namespace {

using Clock = std::chrono::steady_clock;

// A queue this long means a runaway poster; further posts are refused.
constexpr std::size_t kMaxQueued = 10000;
// A shorter interval is raised to this, so SetTimer with 1 runs the timer at 10 ms.
constexpr UINT kMinTimerElapse = 10;
// The largest value an int holds, so that an interval or a wait clamped to it survives the cast
// armWakeTimer makes for QTimer.
constexpr UINT kMaxTimerElapse = 0x7FFFFFFF;

// Held by pointer so that the timer can be made and destroyed on demand. Callers must allow for
// null before Ui_CreateWakeTimer and after Ui_DestroyWakeTimer.
std::unique_ptr<QTimer>& wakeTimer() {
    static std::unique_ptr<QTimer> timer;
    return timer;
}

POINT cursorNow() {
    if (!QCoreApplication::instance()) return POINT{};
    const QPoint p = QCursor::pos();
    return POINT{p.x(), p.y()};
}

MSG makeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD lPrivate = 0) {
    MSG m;
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    m.pt = cursorNow();
    m.lPrivate = lPrivate;
    return m;
}

// Lets Qt deliver what it has, so that input reaches our queue. A window
// placed before the window manager framed it learns its frame's size from
// no event of Qt's: its place is completed here.
void takeQtEvents() {
    if (!QCoreApplication::instance()) return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    Ui_RethrowDeferred();
    for (auto& [serial, w] : Ui_State().windows)
        if (w->wanted.isValid() && !w->destroying) Ui_NoteNormalPlace(*w);
}

// A range of 0 to 0 means no filter; otherwise both ends are included.
bool inRange(UINT message, UINT min, UINT max) {
    return (min == 0 && max == 0) || (message >= min && message <= max);
}

// As a filter, this value asks for messages that belong to no window, such as those of
// PostThreadMessage. It is compared, never looked up as a window.
const HWND kThreadOnly = reinterpret_cast<HWND>(-1);

bool windowMatches(HWND messageWindow, HWND filter) {
    if (filter == nullptr) return true;
    if (filter == kThreadOnly) return messageWindow == nullptr;
    return messageWindow == filter || IsChild(filter, messageWindow);
}

bool isKeyMessage(UINT m) {
    return m >= WM_KEYFIRST && m <= WM_KEYLAST;
}
// Begins one past WM_MOUSEMOVE, so moves are not counted, but the wheel is: callers that want
// buttons alone must exclude WM_MOUSEWHEEL.
bool isButtonMessage(UINT m) {
    return m >= WM_LBUTTONDOWN && m <= WM_MOUSELAST;
}

// The key state that GetKeyState answers follows the messages taken.
void noteTaken(const MSG& m) {
    auto& state = Ui_State().keyState;
    // Bit 0x80 says the key is down, bit 1 flips on each new press. From 0x00 a press gives 0x81,
    // its release 0x01, the next press 0x80 and the release 0x00. Auto-repeat finds 0x80 already
    // set and flips nothing.
    auto set = [&state](unsigned vk, bool down) {
        if (down) {
            if (!(state[vk] & 0x80)) state[vk] ^= 1;
            state[vk] |= 0x80;
        } else {
            state[vk] &= static_cast<unsigned char>(~0x80);
        }
    };
    UiState& ui = Ui_State();
    // This must run before the switch below marks the key as down. A fresh Alt press sets altAlone
    // and its repeats keep it; another key clears it, and further repeats of the held Alt cannot
    // set it again because 0x80 is still on.
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN)
        ui.altAlone = m.wParam == VK_MENU && (ui.altAlone || !(state[VK_MENU] & 0x80));
    else if (isButtonMessage(m.message) && m.message != WM_MOUSEWHEEL)
        ui.altAlone = false;
    switch (m.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            set(static_cast<unsigned>(m.wParam) & 0xFF, true);
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            set(static_cast<unsigned>(m.wParam) & 0xFF, false);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            set(1, true);
            break;
        case WM_LBUTTONUP:
            set(1, false);
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            set(2, true);
            break;
        case WM_RBUTTONUP:
            set(2, false);
            break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            set(4, true);
            break;
        case WM_MBUTTONUP:
            set(4, false);
            break;
        default:
            break;
    }
}

// Picks the first window in the order of the windows map that has something to repaint. A hidden
// window is passed over but keeps its update area, so it becomes a candidate once visible.
HWND paintCandidate(HWND filter) {
    for (auto& [serial, w] : Ui_State().windows) {
        if (w->destroying || w->update.isEmpty() || !IsWindowVisible(w.get())) continue;
        if (windowMatches(w.get(), filter)) return w.get();
    }
    return nullptr;
}

// Answers the first due timer in list order, which need not be the one due longest. The pointer
// goes into the timer list and is good only until that list changes.
UiTimer* dueTimer(HWND filter, Clock::time_point now) {
    for (UiTimer& t : Ui_State().timers)
        if (t.due <= now && windowMatches(t.hwnd, filter)) return &t;
    return nullptr;
}

// Must cover every source PeekMessage draws from; a source left out here would let WaitMessage
// sleep while a message is ready.
bool somethingWaits() {
    UiState& ui = Ui_State();
    return !ui.queue.empty() || ui.quitPosted || paintCandidate(nullptr) ||
           dueTimer(nullptr, Clock::now());
}

void armWakeTimer() {
    QTimer* timer = wakeTimer().get();
    if (!timer) return;
    const auto& timers = Ui_State().timers;
    if (timers.empty()) {
        timer->stop();
        return;
    }
    auto next =
        std::min_element(timers.begin(), timers.end(), [](const UiTimer& a, const UiTimer& b) {
            return a.due < b.due;
        })->due;
    // The cast drops the fraction, so 1 is added below to avoid waking early: 4.6 ms left gives 4,
    // then 5. An overdue timer gives a negative number, which is clamped to 0 and wakes at once.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
    timer->start(static_cast<int>(std::clamp<long long>(ms + 1, 0, kMaxTimerElapse)));
}

}  // namespace

namespace {
std::exception_ptr g_deferred;
}  // namespace

// Holds an exception until control is back outside Qt's event handling, which exceptions must not
// cross. Only the first is kept; later ones are dropped until it has been rethrown.
void Ui_DeferException(std::exception_ptr e) {
    if (!g_deferred) g_deferred = std::move(e);
}

void Ui_RethrowDeferred() {
    // The exchange empties the slot before throwing, so the same exception is not thrown again by
    // the next call.
    if (g_deferred) std::rethrow_exception(std::exchange(g_deferred, nullptr));
}

// No handler is connected: the timeout serves only to end the blocking processEvents in
// WaitMessage. It is single-shot because each wait arms it anew for the timer due next.
void Ui_CreateWakeTimer() {
    auto& timer = wakeTimer();
    if (timer) return;
    timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
}

void Ui_DestroyWakeTimer() {
    wakeTimer().reset();
}

// Milliseconds since the first call, not since the system started. The cast to DWORD lets the
// count wrap, so compare times by subtracting them.
DWORD GetTickCount() {
    static const Clock::time_point start = Clock::now();
    return static_cast<DWORD>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

UINT GetDoubleClickTime() {
    return static_cast<UINT>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

BOOL SetDoubleClickTime(UINT milliseconds) {
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(static_cast<int>(milliseconds));
    return TRUE;
}

DWORD GetMessageTime() {
    return Ui_State().lastMessageTime;
}

// Unlike PostMessage, this does not check the window and drops the message silently when the queue
// is full.
void Ui_QueueInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD lPrivate) {
    UiState& ui = Ui_State();
    if (ui.queue.size() >= kMaxQueued) return;
    ui.queue.push_back(makeMessage(hwnd, message, wParam, lParam, lPrivate));
}

// Timers go along with the messages, otherwise dueTimer would go on producing WM_TIMER for a
// window that is gone.
void Ui_ForgetWindowMessages(HWND hwnd) {
    UiState& ui = Ui_State();
    std::erase_if(ui.queue, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
    std::erase_if(ui.timers, [hwnd](const UiTimer& t) { return t.hwnd == hwnd; });
}

// Keys already queued for `from` or its children are readdressed in place, so their order stays.
// Messages without a window are left alone, and nothing changes if `to` is not alive.
void Ui_PassQueuedKeys(HWND from, HWND to) {
    if (!Ui_FindAlive(to)) return;
    for (MSG& m : Ui_State().queue)
        if (isKeyMessage(m.message) && m.hwnd && (m.hwnd == from || IsChild(from, m.hwnd)))
            m.hwnd = to;
}

// Messages that must come before anything already queued: the characters
// of a key being translated come before the next key.
void Ui_QueueNext(const std::vector<MSG>& messages) {
    UiState& ui = Ui_State();
    ui.queue.insert(ui.queue.begin(), messages.begin(), messages.end());
}

// Runs the window's procedure directly, past the queue, and returns its answer. An unknown window
// or one without a procedure answers 0.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    UiWindow* w = Ui_Find(hwnd);
    if (!w || !w->proc) return 0;
    return w->proc(hwnd, message, wParam, lParam);
}

// A null window is allowed and makes a message for the thread. FALSE means the window is not alive
// or the queue is full.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !Ui_FindAlive(hwnd)) return FALSE;
    UiState& ui = Ui_State();
    if (ui.queue.size() >= kMaxQueued) return FALSE;
    ui.queue.push_back(makeMessage(hwnd, message, wParam, lParam));
    return TRUE;
}

BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return PostMessage(nullptr, message, wParam, lParam);
}

// Quitting is a flag, not a queue entry, so messages already queued are taken first. A second call
// before it is taken only replaces the exit code.
void PostQuitMessage(int exitCode) {
    UiState& ui = Ui_State();
    ui.quitPosted = true;
    ui.quitCode = exitCode;
}

// Sources are tried in a fixed order: queue, quit, WM_PAINT, WM_TIMER. Painting and timers
// therefore wait until no matching queued message is left.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT remove) {
    if (!msg) return FALSE;
    takeQtEvents();
    UiState& ui = Ui_State();
    const bool take = (remove & PM_REMOVE) != 0;

    for (auto it = ui.queue.begin(); it != ui.queue.end(); ++it) {
        if (!inRange(it->message, min, max) || !windowMatches(it->hwnd, hwnd)) continue;
        *msg = *it;
        // Key state and message time follow only messages really taken; a look with PM_NOREMOVE
        // changes neither. noteTaken must come before the erase, which ends the life of the entry.
        if (take) {
            noteTaken(*it);
            ui.queue.erase(it);
            ui.lastMessageTime = msg->time;
        }
        return TRUE;
    }
    // Neither the window filter nor the message range is applied here, so a filtered loop also
    // learns of the quit.
    if (ui.quitPosted) {
        *msg = makeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(ui.quitCode), 0);
        if (take) ui.quitPosted = false;
        return TRUE;
    }
    // Nothing is removed even with PM_REMOVE: the same window is offered again until its update
    // area is emptied or it is hidden.
    if (inRange(WM_PAINT, min, max)) {
        if (HWND target = paintCandidate(hwnd)) {
            *msg = makeMessage(target, WM_PAINT, 0, 0);
            return TRUE;
        }
    }
    if (inRange(WM_TIMER, min, max)) {
        const Clock::time_point now = Clock::now();
        if (UiTimer* t = dueTimer(hwnd, now)) {
            *msg = makeMessage(t->hwnd, WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->proc));
            if (take) {
                // Counted from now, not from the old due time, so missed ticks do not pile up. A
                // 100 ms timer due at 500 and taken at 730 is next due at 830, and the ticks
                // between are lost.
                t->due = now + std::chrono::milliseconds(t->elapse);
                ui.lastMessageTime = msg->time;
                ++ui.wakeCounts.timerMessages;
            }
            return TRUE;
        }
    }
    return FALSE;
}

void Ui_SetIdleHook(void (*hook)()) {
    Ui_State().idleHook = hook;
}

BOOL WaitMessage() {
    if (!QCoreApplication::instance()) return FALSE;
    takeQtEvents();
    UiState& ui = Ui_State();
    for (;;) {
        // Qt's handlers (the automation bus, sockets) may have left work
        // that no message announces: the hook looks after every wake.
        if (ui.idleHook && !somethingWaits()) ui.idleHook();
        // Asked again because the hook may have posted something; sleeping without this look would
        // leave it lying.
        if (somethingWaits()) break;
        // Armed on every round, as the hook or a Qt handler may have set or killed timers since
        // the last one.
        armWakeTimer();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ++ui.wakeCounts.waitWakeups;
        Ui_RethrowDeferred();
    }
    if (wakeTimer()) wakeTimer()->stop();
    return TRUE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT min, UINT max) {
    while (!PeekMessage(msg, hwnd, min, max, PM_REMOVE))
        if (!WaitMessage()) return FALSE;
    return msg->message != WM_QUIT;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    // lPrivate carries the key's text as up to two UTF-16 units, the first in the low half.
    // 0x00420041 gives 0x41 and then 0x42; zero means the key types nothing.
    if (msg->lPrivate == 0) return FALSE;
    const UINT charMessage = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    std::vector<MSG> chars;
    chars.push_back(makeMessage(msg->hwnd, charMessage, msg->lPrivate & 0xFFFF, msg->lParam));
    if (msg->lPrivate >> 16)
        chars.push_back(makeMessage(msg->hwnd, charMessage, msg->lPrivate >> 16, msg->lParam));
    Ui_QueueNext(chars);
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    UiState& ui = Ui_State();
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        // Only a timer that still runs: one killed since the message was
        // made must not call its procedure.
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        const bool alive = std::any_of(ui.timers.begin(), ui.timers.end(), [&](const UiTimer& t) {
            return t.hwnd == msg->hwnd && t.id == msg->wParam && t.proc == proc;
        });
        if (alive) proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    // The window may have been destroyed between taking the message and dispatching it.
    if (!Ui_FindAlive(msg->hwnd)) return 0;
    Ui_MacroTap(*msg);
    // The destructor drops the stored composition after the window's procedure returns, even by an
    // exception. Its texts can thus be read only while the message is being handled. Token 0
    // stands for any other message and erases nothing.
    struct ForgetComposition {
        WPARAM token;
        ~ForgetComposition() {
            if (token) Ui_State().imeCompositions.erase(token);
        }
    } forget{msg->message == WM_IME_COMPOSITION ? msg->wParam : 0};
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// The first key or button message that counts decides. With a key release, a mouse move and a
// press of B queued, the release is taken out, the move is skipped and left queued, and B answers
// true.
bool Ui_IsInputPending() {
    {
        // Only input is looked for: an automation command run from here
        // would change documents in the middle of their drawing.
        const HeldWorkScope held;
        takeQtEvents();
    }
    auto& queue = Ui_State().queue;
    for (auto it = queue.begin(); it != queue.end();) {
        const UINT m = it->message;
        if (!isKeyMessage(m) && !isButtonMessage(m)) {
            ++it;
            continue;
        }
        if (m == WM_KEYUP || m == WM_SYSKEYUP) {
            // The release is removed without reaching a window, so the key state must be updated
            // here or the key would seem held.
            noteTaken(*it);
            it = queue.erase(it);
            continue;
        }
        if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
            const WPARAM vk = it->wParam;
            // Shift, Ctrl or Alt alone is not yet input; the answer is false even if more is
            // queued behind it.
            if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) return false;
        }
        if (m == WM_LBUTTONUP || m == WM_RBUTTONUP) return false;
        return true;
    }
    return false;
}

// ---- Timers --------------------------------------------------------------------

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (hwnd && !Ui_FindAlive(hwnd)) return 0;
    // A window's timer needs an id of its own, since 0 is the answer for failure.
    if (hwnd && id == 0) return 0;
    UiState& ui = Ui_State();
    elapse = std::clamp(elapse, kMinTimerElapse, kMaxTimerElapse);
    // Setting a timer that exists restarts it with the new interval and procedure instead of
    // adding a second one.
    auto existing = std::find_if(ui.timers.begin(), ui.timers.end(), [&](const UiTimer& t) {
        return t.hwnd == hwnd && t.id == id && id != 0;
    });
    UiTimer* t = nullptr;
    if (existing != ui.timers.end()) {
        t = &*existing;
    } else {
        // Without a window, an id that matches no running timer is not used: the caller gets a
        // fresh one and must keep the returned value for KillTimer. The loop passes over 0 and ids
        // still in use.
        if (!hwnd) {
            auto used = [&ui](UINT_PTR candidate) {
                return std::any_of(ui.timers.begin(), ui.timers.end(), [&](const UiTimer& x) {
                    return x.hwnd == nullptr && x.id == candidate;
                });
            };
            do {
                id = ui.nextTimerId++;
            } while (id == 0 || used(id));
        }
        ui.timers.push_back(UiTimer{});
        t = &ui.timers.back();
        t->hwnd = hwnd;
        t->id = id;
    }
    t->elapse = elapse;
    t->proc = proc;
    t->due = Clock::now() + std::chrono::milliseconds(elapse);
    return id;
}

// Timer messages are made on demand in PeekMessage, so removing the entry also stops a tick that
// is due but not yet taken.
BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto& timers = Ui_State().timers;
    const auto before = timers.size();
    std::erase_if(timers, [&](const UiTimer& t) { return t.hwnd == hwnd && t.id == id; });
    return timers.size() != before ? TRUE : FALSE;
}

int Ui_TimerCount() {
    return static_cast<int>(Ui_State().timers.size());
}

// Answers the interval after clamping. It is at least 10 for a running timer, so 0 can only mean
// there is none.
UINT Ui_TimerElapse(HWND hwnd, UINT_PTR id) {
    for (const UiTimer& t : Ui_State().timers)
        if (t.hwnd == hwnd && t.id == id) return t.elapse;
    return 0;
}

UiWakeCounts Ui_WakeCounts() {
    return Ui_State().wakeCounts;
}
