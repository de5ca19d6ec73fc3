#include "shell/idle_work.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "files/actions/file_actions.h"
#include "interop/automation.h"
#include "interop/ole_container.h"
#include "layout/edit/caret_display.h"
#include "layout/edit/edit_window.h"
#include "layout/edit/error_table.h"
#include "layout/edit/field_marks.h"
#include "layout/edit/mouse.h"
#include "layout/edit/inner_relayout.h"
#include "layout/text/view_state.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "objects/drawing/drawing_objects.h"
#include "objects/equations/equations.h"
#include "objects/tables/formulas.h"
#include "platform/busy.h"
#include "platform/errors.h"
#include "platform/hstring.h"
#include "platform/input/ime.h"
#include "print/print_jobs.h"
#include "shell/config.h"
#include "shell/display_calls.h"
#include "shell/doc_window.h"
#include "shell/menus.h"
#include "shell/scroll_bars.h"
#include "shell/shell_basics.h"
#include "shell/status_bar.h"
#include "tools/add_ons.h"

namespace {

// Guards against re-entry from a dialog's own loop; each is set while its
// routine runs.
bool g_globalWorkGuard = false;
bool g_schedulerGuard = false;

DWORD g_lastInputTime = 0;
DWORD g_prevInputTime = 0;
int g_modalDepth = 0;
bool g_longOpInterruptible = false;
bool g_longOpAborted = false;

constexpr int kTypingGap = 50;       // hundredths: keys closer than this count as typing
constexpr int kFastTypingCount = 3;  // more keys than this in a row: fast typing
constexpr int kSpellRepeat = 250;    // hundredths between background spell passes
constexpr int kHundredthsPerMinute = 6000;
// The caret blinks this long after the latest input, then stays shown, so
// that an idle window takes no ticks at all.
constexpr int kBlinkHundredths = 1000;

DWORD (*g_clock)() = nullptr;

DWORD clockNow() {
    return g_clock ? g_clock() : GetTickCount();
}

int hundredthsBetween(DWORD from, DWORD to) {
    return L20_MulDiv(static_cast<std::int32_t>(to - from), 100, 1000);
}

class GuardScope {
  public:
    explicit GuardScope(bool& guard) : guard_(guard) { guard_ = true; }
    ~GuardScope() { guard_ = false; }
    GuardScope(const GuardScope&) = delete;
    GuardScope& operator=(const GuardScope&) = delete;

  private:
    bool& guard_;
};

bool autoScrolling(const Document& d) {
    return (d.screen.autoScrollMode & kAutoScrollActive) != 0;
}

bool hasDisplayWork(const Document& d) {
    if (d.edit.idleJobRunning || Print_IsPrinting()) return false;
    if (d.edit.previewState != 0 && d.edit.previewState != 1) return false;
    return autoScrolling(d) || d.view.fullRedrawPending || d.view.redraw != 0 ||
           (d.screen.mouseCursorDirty && d.screen.inputFlag) || Caret_CanShow() ||
           d.caret.deferred != 0 || d.screen.statusDirty || d.screen.scrollBarRequest != 0 ||
           d.edit.fieldMarksRequest;
}

// One item of display work, the first that applies.
void runOneDisplayItem(Document& d) {
    if (d.view.redraw != 0) {
        Doc_IdleRefresh();
        // The typeset equation follows its script as it is typed.
        if (d.edit.equation) Eqn_PaintPreviewPane();
    } else if (d.screen.scrollBarRequest != 0) {
        ScrollBar_UpdateAll();
    } else if (d.caret.deferred != 0) {
        Doc_ProcessDeferred();
    } else if (d.screen.statusDirty) {
        Shell_UpdateStatusBar();
    } else if (d.screen.mouseCursorDirty && d.screen.inputFlag) {
        Mouse_UpdateCursor();
        d.screen.mouseCursorDirty = false;
    } else if (d.view.fullRedrawPending) {
        Shell_Invalidate(kRedrawFull, d.view.shownText, 0);
        d.view.fullRedrawPending = false;
    } else if (autoScrolling(d)) {
        Mouse_AutoScrollTick();
    } else {
        Shell_CaretShow();
        if (d.edit.fieldMarksRequest) {
            Field_ShowMarks();
            d.edit.fieldMarksRequest = false;
        }
    }
}

// Timer 30 of each edit window that has it: the window's document, its
// interval, and the interval it is set to now (0 while it sleeps). The timer
// is killed while nothing is due, so that an idle document wakes nobody, and
// set further off while only a backup is to come.
struct IdleTimer {
    Document* doc = nullptr;
    UINT intervalMs = 0;
    UINT elapseMs = 0;
};
std::map<HWND, IdleTimer> g_idleTimers;

void setIdleTimer(HWND window, IdleTimer& timer, UINT elapse) {
    const bool started = SetTimer(window, kIdleTimerId, elapse, nullptr) != 0;
    if (timer.doc) timer.doc->screen.timer30Running = started;
    timer.elapseMs = started ? elapse : 0;
}

void sleepIdleTimer(HWND window, IdleTimer& timer) {
    KillTimer(window, kIdleTimerId);
    if (timer.doc) timer.doc->screen.timer30Running = false;
    timer.elapseMs = 0;
}

int startIdleTimer(HWND editWindow, UINT interval) {
    KillTimer(editWindow, kIdleTimerId);
    Document* doc = Edit_DocumentOf(editWindow);
    // A document has one such window; windows gone keep no record.
    std::erase_if(g_idleTimers, [doc](const auto& entry) {
        return (doc && entry.second.doc == doc) || !IsWindow(entry.first);
    });
    IdleTimer& timer = g_idleTimers[editWindow];
    timer = IdleTimer{doc, interval, 0};
    setIdleTimer(editWindow, timer, interval);
    return 1;
}

// The edit window whose timer 30 serves this document.
std::map<HWND, IdleTimer>::iterator idleTimerOf(const Document* doc) {
    return std::find_if(g_idleTimers.begin(), g_idleTimers.end(),
                        [doc](const auto& entry) { return entry.second.doc == doc; });
}

// A stage runs once per idle period, when its threshold has been reached.
bool stageDue(IdleState& idle, std::uint32_t bit, int t, int threshold) {
    if (t < threshold || (idle.stageBits & bit) != 0) return false;
    idle.stageBits |= bit;
    return true;
}

// The speller's dictionaries load at its first check: never before the
// document's window has shown it (a document without an edit window has
// nothing to wait for).
bool firstScreenShown(const Document& d) {
    for (int i = 0; i < g_docWinList.count; ++i) {
        const DocWinRec& rec = g_docWinList.recs[i];
        if (rec.doc == &d && rec.editWindow)
            return Edit_HasPainted(static_cast<HWND>(rec.editWindow));
    }
    return true;
}

bool caretBlinks(const Document& d) {
    const bool columnBlock = (d.block.mode & 0x7F) == kBlockColumn;
    return d.idle.caretHideCount == 0 && d.idle.blockCursorShown && !columnBlock &&
           (d.edit.mode == 0 || d.edit.mode == 1);
}

void blinkBlockCursor(Document& d, int t) {
    if (!caretBlinks(d)) return;
    if (t < kBlinkHundredths)
        Shell_CaretToggleBlockCursor(d.idle.blockCursorInverted ? 0 : 1);
    else if (!d.idle.blockCursorInverted)
        Shell_CaretToggleBlockCursor(1);  // done blinking: it stays shown
}

void runFocusedStages(Document& d, int t, DWORD now) {
    IdleState& idle = d.idle;
    if (stageDue(idle, kStageFieldMarks, t, 0)) Field_ShowMarks();
    if (stageDue(idle, kStageObjectHandles, t, 40)) Paint_ObjectHandles(1);
    if (stageDue(idle, kStageFormulas, t, 200) && (d.edit.pendingWork & kWorkFormulas) != 0) {
        Edit_ClearPendingWork(kWorkFormulas);
        if (d.edit.textKind == kTextCell) Calc_RecalcFormulas(0);
    }
    if (stageDue(idle, kStageCharts, t, 200) && (d.edit.pendingWork & kWorkCharts) != 0) {
        Edit_ClearPendingWork(kWorkCharts);
        if (d.edit.textKind == kTextCell) Chart_UpdateFromTable();
    }
    if (stageDue(idle, kStageSubEditRelayout, t, 200)) Doc_SubEditRelayout(0, 0, -1);
    if (stageDue(idle, kStageOverlays, t, 100)) {
        if (d.view.overlays) Shell_Invalidate(kRedrawEnclosingView, d.view.shownText, 0);
        if (d.edit.equation) Eqn_PaintPreviewPane();
    }
    if (stageDue(idle, kStagePaginate, t, 700) && d.pageState.repaginate != 0) Shell_Paginate();

    if ((d.edit.flags & kEditReadOnly) != 0 || Config_Current().EnableTextAssistant == 0) return;
    if (!firstScreenShown(d)) return;
    if (stageDue(idle, kStageSpellStart, t, 50)) Spell_BgIdleCheck(d, 1);
    if (hundredthsBetween(idle.spellCheckBase, now) >= kSpellRepeat) {
        idle.spellCheckBase = now;
        if (Spell_BgIdleCheck(d, 0) != 0) Edit_ClearPendingWork(kWorkSpelling);
    }
}

bool backupDue(Document& d, int t, DWORD now) {
    const EnvConfig& cfg = Config_Current();
    bool due = false;
    if (cfg.EtcbSaveInterval != 0 && cfg.EtcSaveInterval != 0 &&
        (d.idle.stageBits & kStageIdleBackup) == 0 && t / 100 > cfg.EtcSaveInterval) {
        d.idle.stageBits |= kStageIdleBackup;
        due = true;
    }
    if (cfg.EtcbTimedSaveInterval != 0 && cfg.EtcTimedSaveInterval != 0 &&
        (d.idle.stageBits & kStageTimedBackup) == 0) {
        if (d.idle.timedBackupBase == 0) d.idle.timedBackupBase = now;
        if (hundredthsBetween(d.idle.timedBackupBase, now) / kHundredthsPerMinute >=
            cfg.EtcTimedSaveInterval) {
            d.idle.stageBits |= kStageTimedBackup;
            due = true;
        }
    }
    return due;
}

bool textAssistantRuns(const Document& d) {
    return d.screen.inputFlag && (d.edit.flags & kEditReadOnly) == 0 &&
           Config_Current().EnableTextAssistant != 0 && firstScreenShown(d);
}

// Hundredths from the latest input at which the scheduler next has
// something to do for this document; -1 when nothing comes before the next
// input. Once the caret stopped blinking and every stage of the idle period
// ran, only the backups are still to come.
long long nextDueAt(const Document& d, int t, DWORD now) {
    const IdleState& idle = d.idle;
    long long next = -1;
    auto consider = [&next](long long at) {
        if (next < 0 || at < next) next = at;
    };
    if (caretBlinks(d) && (t < kBlinkHundredths || !idle.blockCursorInverted)) consider(t);
    std::uint32_t stages = kStageRefresh;
    if (d.screen.inputFlag)
        stages |= kStageFieldMarks | kStageObjectHandles | kStageFormulas | kStageCharts |
                  kStageSubEditRelayout | kStageOverlays | kStagePaginate;
    if (textAssistantRuns(d)) {
        stages |= kStageSpellStart;
        // The repeated pass only while the background spelling has work.
        if ((d.edit.pendingWork & kWorkSpelling) != 0)
            consider(t + kSpellRepeat - hundredthsBetween(idle.spellCheckBase, now));
    }
    if ((idle.stageBits & stages) != stages) consider(t);
    const EnvConfig& cfg = Config_Current();
    if (cfg.EtcbSaveInterval != 0 && cfg.EtcSaveInterval != 0 &&
        (idle.stageBits & kStageIdleBackup) == 0)
        consider((static_cast<long long>(cfg.EtcSaveInterval) + 1) * 100);
    if (cfg.EtcbTimedSaveInterval != 0 && cfg.EtcTimedSaveInterval != 0 &&
        (idle.stageBits & kStageTimedBackup) == 0) {
        const int since = idle.timedBackupBase == 0 ? 0 : hundredthsBetween(idle.timedBackupBase, now);
        consider(t + static_cast<long long>(cfg.EtcTimedSaveInterval) * kHundredthsPerMinute -
                 since);
    }
    return next;
}

// Keeps timer 30 ticking while the blink or a stage is due within its
// interval, sets it for the moment of a later backup, or lets it sleep.
void rescheduleIdleTimer(Document& d, int t, DWORD now) {
    const auto found = idleTimerOf(&d);
    if (found == g_idleTimers.end()) return;
    auto& [window, timer] = *found;
    const long long next = nextDueAt(d, t, now);
    if (next < 0) {
        sleepIdleTimer(window, timer);
        return;
    }
    const long long waitMs = std::max<long long>(next - t, 0) * 10;
    const UINT elapse = waitMs <= timer.intervalMs
                            ? timer.intervalMs
                            : static_cast<UINT>(std::min<long long>(waitMs, 0x7FFFFFFF));
    if (elapse != timer.elapseMs) setIdleTimer(window, timer, elapse);
}

}  // namespace

bool App_HasGlobalWork() {
    if (g_globalWorkGuard || Print_IsPrinting()) return false;
    std::uint32_t code = 0;
    std::string detail;
    return L20_GetError() != 0 || L20_ErrorNext(&code, &detail, false) || Cmd_HasPosted() ||
           Dde_EventsQueued();
}

void App_DoGlobalWork() {
    if (g_globalWorkGuard || Print_IsPrinting()) return;
    GuardScope guard(g_globalWorkGuard);
    std::uint32_t code = 0;
    std::string detail;
    if (L20_GetError() != 0 || L20_ErrorNext(&code, &detail, false)) View_ShowPendingErrors();
    while (Cmd_HasPosted()) Cmd_RunPosted();
    Dde_FlushQueuedEvents();
}

bool App_DocHasIdleWork(Document* doc) {
    if (!doc) return false;
    CurrentDocScope current(doc);
    return hasDisplayWork(*doc);
}

void App_RunDocIdleJob(Document* doc) {
    if (!doc) return;
    CurrentDocScope current(doc);
    if (doc->edit.idleJobRunning || Print_IsPrinting()) return;
    doc->edit.idleJobRunning = true;
    struct Clear {
        Document* d;
        ~Clear() { d->edit.idleJobRunning = false; }
    } clear{doc};
    runOneDisplayItem(*doc);
}

int App_StartIdleTimerFocused(HWND editWindow) {
    return startIdleTimer(editWindow, kIdleTimerFocusedMs);
}

int App_StartIdleTimerUnfocused(HWND editWindow) {
    return startIdleTimer(editWindow, kIdleTimerUnfocusedMs);
}

int App_StopIdleTimer(HWND editWindow) {
    Document* doc = Edit_DocumentOf(editWindow);
    KillTimer(editWindow, kIdleTimerId);
    g_idleTimers.erase(editWindow);
    if (doc) doc->screen.timer30Running = false;
    return 1;
}

void App_SetIdleClock(DWORD (*clock)()) {
    g_clock = clock;
}

int App_IdleTime() {
    return hundredthsBetween(g_lastInputTime, clockNow());
}

void App_IdleScheduler() {
    Document* doc = g_curDoc;
    if (!doc || g_schedulerGuard || Print_IsPrinting()) return;
    GuardScope guard(g_schedulerGuard);
    const DWORD tick = clockNow();
    const int t = hundredthsBetween(g_lastInputTime, tick);
    Document& d = *doc;
    blinkBlockCursor(d, t);
    if (d.screen.inputFlag) runFocusedStages(d, t, tick);
    if (stageDue(d.idle, kStageRefresh, t, 150) && d.view.redraw != 0) Doc_IdleRefresh();
    if (backupDue(d, t, tick)) Act_AutoSaveCheck();
    if (g_curDoc == doc) rescheduleIdleTimer(d, t, clockNow());
}

void App_NoteInput(int countRate) {
    const DWORD tick = clockNow();
    g_lastInputTime = tick;
    Document* doc = g_curDoc;
    if (doc) {
        doc->idle.stageBits = 0;
        doc->idle.spellCheckBase = tick;
        // A new idle period: a sleeping (or far-set) timer ticks again.
        if (const auto found = idleTimerOf(doc); found != g_idleTimers.end()) {
            auto& [window, timer] = *found;
            if (timer.elapseMs != timer.intervalMs) setIdleTimer(window, timer, timer.intervalMs);
        }
    }
    if (countRate != 1) return;
    if (doc) {
        if (std::abs(hundredthsBetween(g_prevInputTime, tick)) < kTypingGap)
            ++doc->screen.typingCount;
        else
            doc->screen.typingCount = 0;
        if (doc->screen.typingCount > kFastTypingCount) doc->view.fastTyping = true;
    }
    g_prevInputTime = tick;
}

void App_ClearTypingFlags(bool force) {
    if (!force && hundredthsBetween(g_prevInputTime, clockNow()) <= kTypingGap) return;
    if (Document* doc = g_curDoc) {
        doc->screen.typingCount = 0;
        doc->view.fastTyping = false;
    }
}

void App_SetLongOpInterruptible(bool on) {
    g_longOpInterruptible = on;
    StatusBar_SetBusyCancellable(on);
}

bool App_LongOpAborted() {
    return g_longOpAborted;
}

namespace {

// The progress panel waits for the status bar; stopping on input does
// not.
bool longOpShown() {
    return g_docWinList.count > 0 && g_curDoc && g_screen->surface && g_screen->window;
}

}  // namespace

int App_LongOpCallback(int type, long a, long b) {
    if (!longOpShown()) return 1;
    switch (type) {
        case 1:
            g_longOpAborted = false;
            StatusBar_ShowBusyPanel(a, b);
            StatusBar_SetBusyCancellable(g_longOpInterruptible);
            return 1;
        case 2: {
            StatusBar_SetBusyProgress(a);
            // Lets the window system's events through, so that the windows
            // show again and the panel's button takes its click.
            const bool input = Ui_IsInputPending();
            if (g_longOpInterruptible && (input || StatusBar_BusyCancelled())) {
                g_longOpAborted = true;
                return 0;
            }
            return 1;
        }
        case 3:
            StatusBar_HideBusyPanel();
            return 1;
        default:
            return 1;
    }
}

namespace {

constexpr DWORD kHearEveryMs = 50;
constexpr long kGaugeSteps = 1000;

// The busy state shown by the long-operation callback.
class LongOpDisplay final : public BusyDisplay {
  public:
    void begin(int) override {
        position_ = 0;
        // The first step is heard at once.
        lastHeard_ = clockNow() - kHearEveryMs;
        App_LongOpCallback(1, 0, 0);
    }
    void end() override { App_LongOpCallback(3, 0, 0); }
    bool cancelled(long) override {
        // Work that steps once a line would spend its time looking for
        // input: the window and the user are heard every 50 ms of the
        // idle work's clock.
        const DWORD now = clockNow();
        if (now - lastHeard_ < kHearEveryMs) return false;
        lastHeard_ = now;
        return App_LongOpCallback(2, position_, 0) == 0;
    }
    void progress(long long done, long long total) override {
        if (total <= 0 || !longOpShown()) return;
        if (position_ == 0) StatusBar_SetBusyRange(0, kGaugeSteps);
        position_ = static_cast<long>(std::clamp<long long>(done, 0, total) * kGaugeSteps / total);
    }
    void showWork() override {
        if (showing_ || !longOpShown()) return;
        showing_ = true;
        // The window system's changes of size, made since the work began,
        // come first: a window laid out again later would lose the page.
        Ui_IsInputPending();
        MSG msg;
        for (int i = 0; i < 100 && PeekMessage(&msg, nullptr, WM_SIZE, WM_SIZE, PM_REMOVE); ++i)
            DispatchMessage(&msg);
        if (DocWndRec* rec = DocWnd_Record(DocWnd_OfDocument(g_curDoc)))
            InvalidateRect(rec->edit, nullptr, FALSE);
        // The editor, and the frame and bar made for this document, paint.
        for (int i = 0; i < 100 && PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
            DispatchMessage(&msg);
        showing_ = false;
    }

  private:
    DWORD lastHeard_ = 0;
    long position_ = 0;
    bool showing_ = false;
};

}  // namespace

void App_SetLongOpCallback(bool on) {
    static LongOpDisplay display;
    g_busyDisplay.install(on ? &display : nullptr);
}

void DocWnd_BeginModalRouting() {
    ++g_modalDepth;
    if (g_docWinList.count > 0) L20_ModelessAdd(1, Shell_Window(g_docWinList.recs[0].docWindow));
}

void DocWnd_EndModalRouting() {
    if (g_modalDepth > 0) --g_modalDepth;
    if (g_docWinList.count > 0) L20_ModelessAdd(0, Shell_Window(g_docWinList.recs[0].docWindow));
}

int App_ModalDepth() {
    return g_modalDepth;
}

void Act_AutoSaveCheck() {
    const bool composing = g_curDoc && L20_ImeSystemActive() && g_idle->imeComposing;
    if (g_modalDepth == 0 && Ui_ModalDepth() == 0 && !composing) FileCmd_AutosaveAll();
    if (g_curDoc) g_curDoc->idle.timedBackupBase = clockNow();
}

namespace {

void autoSaveAction() {
    if (Cmd_GetFlags() & kPhasePerform) Act_AutoSaveCheck();
    Cmd_SetResult(1);
}

}  // namespace

void App_InstallAutoSaveAction() {
    Cmd_InstallHandler(kActAutoSaveCheck, &autoSaveAction);
}
