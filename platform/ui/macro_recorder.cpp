/*
 * Records the key messages of one window and plays them back to it. One shared run is idle,
 * recording or playing, and a new one starts only from idle. Recording appends messages as
 * Ui_MacroTap is handed them; playing sends one event for each step message that a hidden window
 * posts to itself. Both end in finish, which reports to the callback.
 */
#include "platform/ui/macro_recorder.h"

#include "platform/ui/messages.h"
#include "platform/ui/ui_internal.h"
#include "platform/ui/window.h"

namespace {

constexpr const char* kPlayerClass = "JWDWMacroPlayer";
constexpr UINT kPlayStep = WM_USER + 0x4D;

// The record belongs to the caller, who must keep it alive until the run ends, since only its
// pointer is held here.
struct MacroRun {
    int state = kMacroIdle;
    MacroRecord* record = nullptr;
    HWND owner = nullptr;
    MacroEndCallback onEnd = nullptr;
    std::size_t next = 0;  // the next event a play sends
    HWND player = nullptr;
};

MacroRun& run() {
    static MacroRun r;
    return r;
}

// The run is cleared before the callback is called, so the callback finds the state idle and may
// start another run. The player window is kept for reuse. The error is 0 for a normal end and 1
// when a play is cancelled or its owner window is gone.
void finish(int error) {
    MacroRun& r = run();
    MacroRecord* record = r.record;
    MacroEndCallback onEnd = r.onEnd;
    r.state = kMacroIdle;
    r.record = nullptr;
    r.owner = nullptr;
    r.onEnd = nullptr;
    r.next = 0;
    if (onEnd) onEnd(record, error);
}

// One event a step: the next step is queued behind it, so each key is
// taken and handled before the next one is sent.
void playStep() {
    MacroRun& r = run();
    // A step can still be queued when its play is cancelled; it must do nothing once the run is
    // idle, as the record is then null.
    if (r.state != kMacroPlaying) return;
    if (!IsWindow(r.owner)) {
        finish(1);
        return;
    }
    // The end is noticed one step after the last event: a record of three events finishes on the
    // fourth step.
    if (r.next >= r.record->events.size()) {
        finish(0);
        return;
    }
    const MacroEvent& e = r.record->events[r.next++];
    Ui_QueueInput(r.owner, e.message, e.virtualKey, static_cast<LPARAM>(e.keyData), e.typed);
    PostMessage(r.player, kPlayStep, 0, 0);
}

LRESULT playerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == kPlayStep) {
        playStep();
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

HWND playerWindow() {
    MacroRun& r = run();
    if (IsWindow(r.player)) return r.player;
    WNDCLASS existing;
    if (!GetClassInfo(nullptr, kPlayerClass, &existing)) {
        WNDCLASS wc;
        wc.lpfnWndProc = playerProc;
        wc.lpszClassName = kPlayerClass;
        RegisterClass(&wc);
    }
    r.player = CreateWindow(kPlayerClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                            nullptr);
    return r.player;
}

bool recordedMessage(UINT m) {
    return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP;
}

}  // namespace

int L20_MacroBegin(MacroRecord* record, HWND owner, MacroEndCallback onEnd) {
    MacroRun& r = run();
    if (r.state != kMacroIdle || !record || !IsWindow(owner)) return 0;
    record->events.clear();
    // Replacing the whole run resets the position, so the player window has to be carried over by
    // hand.
    r = MacroRun{kMacroRecording, record, owner, onEnd, 0, r.player};
    return 1;
}

int L20_MacroRunItem(MacroRecord* record, HWND owner, MacroEndCallback onEnd) {
    MacroRun& r = run();
    // An empty record is refused here, so the callback is not called for it.
    if (r.state != kMacroIdle || !record || record->events.empty() || !IsWindow(owner)) return 0;
    HWND player = playerWindow();
    if (!player) return 0;
    r = MacroRun{kMacroPlaying, record, owner, onEnd, 0, player};
    PostMessage(player, kPlayStep, 0, 0);
    return 1;
}

int L20_MacroState() {
    return run().state;
}

void L20_MacroSetOption(int option) {
    if (option == kMacroOptionEndRecording && run().state == kMacroRecording) finish(0);
}

void L20_MacroCancelPlay() {
    if (run().state == kMacroPlaying) finish(1);
}

void Ui_MacroTap(const MSG& msg) {
    MacroRun& r = run();
    if (r.state != kMacroRecording || msg.hwnd != r.owner || !recordedMessage(msg.message)) return;
    r.record->events.push_back({msg.message, static_cast<std::uint32_t>(msg.wParam),
                                static_cast<std::int64_t>(msg.lParam), msg.lPrivate});
}
