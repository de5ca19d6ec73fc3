#include "shell/idle_work.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "files/native/file_names.h"
#include "layout/edit/edit_window.h"
#include "layout/edit/shell_link.h"
#include "model/attr_pool.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/scrap.h"
#include "model/tests/model_links.h"
#include "platform/errors.h"
#include "platform/ui/idle_watch.h"
#include "platform/tests/test_support.h"
#include "shell/config.h"
#include "shell/doc_window.h"
#include "shell/frame.h"
#include "shell/links.h"
#include "shell/message_loop.h"
#include "shell/startup.h"
#include "shell/tests/shell_test_support.h"

namespace {

DWORD g_fakeNow = 0;
DWORD fakeClock() {
    return g_fakeNow;
}

// Runs a document's idle display work until none is left; answers how many
// items ran, or -1 when it did not end.
int drainIdleWork(Document* doc) {
    for (int items = 0; items < 100; ++items) {
        if (!App_DocHasIdleWork(doc)) return items;
        App_RunDocIdleJob(doc);
    }
    return -1;
}

// A new current document whose own idle work is done.
class IdleWorkTest : public ::testing::Test {
  protected:
    IdleWorkTest() {
        g_fakeNow = 100000;
        App_SetIdleClock(&fakeClock);
        Config_Current() = EnvConfig{};
        shelltest::recordModelSeams();
        Pool_Init();
        Scrap_Init("");
        doc_ = Doc_Create(nullptr, nullptr);
        Doc_SetCurrent(doc_);
        if (doc_) drainIdleWork(doc_);
        if (doc_) DocWin_Register({window(), nullptr, nullptr, doc_});
        App_NoteInput(0);
        shelltest::calls().clear();
    }
    ~IdleWorkTest() override {
        DocWin_Unregister(window());
        Doc_Destroy(doc_);  // nothing is current afterwards
        Scrap_Shutdown();
        Pool_Shutdown();
        shelltest::forgetModelSeams();
        App_SetIdleClock(nullptr);
        Config_Current() = EnvConfig{};
    }
    void SetUp() override { ASSERT_NE(doc_, nullptr); }

    // Runs the scheduler as timer 30 would, `hundredths` after the latest input.
    void tickAt(int hundredths) {
        g_fakeNow = lastInput_ + static_cast<DWORD>(hundredths) * 10;
        App_IdleScheduler();
    }
    void input(int countRate = 0) {
        App_NoteInput(countRate);
        lastInput_ = g_fakeNow;
    }
    // Whether a backup wrote the changed document's autosave copy since the
    // last look; the document is changed again for the next one.
    bool backedUp() {
        const std::string copy = DocFile_AutosaveName(doc_->info.path);
        const bool written = std::filesystem::remove(copy);
        doc_->info.saved = 0;
        return written;
    }
    // The backup writes only changed documents of the window list; the
    // window itself is never used.
    static WindowHandle window() { return reinterpret_cast<WindowHandle>(std::uintptr_t{0x5a5a0}); }
    // Whether an idle stage ran in this idle period.
    bool ran(std::uint32_t stage) const { return (doc_->idle.stageBits & stage) != 0; }
    int count(const std::string& call) const {
        return static_cast<int>(
            std::count(shelltest::calls().begin(), shelltest::calls().end(), call));
    }

    test::TestHome home_;
    Document* doc_ = nullptr;
    DWORD lastInput_ = 100000;
};

// A document state, and whether the idle pass sees work in it.
struct WorkCase {
    const char* name;
    std::function<void(Document&)> set;
    bool hasWork;
    // What one 1135 shows of the display calls; null when it runs nothing,
    // "" when it runs an item of a part not built yet.
    const char* firstItem;
    std::function<bool(const Document&)> done = nullptr;  // how the item shows it ran
};

class DocIdleWorkTest : public IdleWorkTest, public ::testing::WithParamInterface<WorkCase> {};

TEST_P(DocIdleWorkTest, TheConditionsDecideAndOneItemRuns) {
    const WorkCase& c = GetParam();
    c.set(*doc_);
    const bool jobWasRunning = doc_->edit.idleJobRunning;
    Doc_SetCurrent(nullptr);
    EXPECT_EQ(App_DocHasIdleWork(doc_), c.hasWork);
    EXPECT_EQ(g_curDoc, nullptr);  // the test restores the current document
    App_RunDocIdleJob(doc_);
    if (c.firstItem && *c.firstItem) {
        ASSERT_FALSE(shelltest::calls().empty());
        EXPECT_EQ(shelltest::calls().front(), c.firstItem);
    } else {
        EXPECT_TRUE(shelltest::calls().empty());
    }
    if (c.done) {
        EXPECT_TRUE(c.done(*doc_));
    }
    EXPECT_EQ(doc_->edit.idleJobRunning, jobWasRunning);  // a job that ran is over
}

INSTANTIATE_TEST_SUITE_P(
    Table, DocIdleWorkTest,
    ::testing::Values(
        WorkCase{"Nothing", [](Document&) {}, false, "Caret_Show"},
        WorkCase{"Redraw", [](Document& d) { d.view.redraw = kRedrawLine; }, true,
                 "View_FlushRedraw"},
        // The redraw goes first, whatever else waits.
        WorkCase{"RedrawBeforeScrollBars",
                 [](Document& d) {
                     d.screen.scrollBarRequest = 1;
                     d.view.redraw = kRedrawLine;
                 },
                 true, "View_FlushRedraw"},
        // The windows have no scroll bars yet: their request is done.
        WorkCase{"ScrollBarsBeforeCaret",
                 [](Document& d) {
                     d.screen.scrollBarRequest = 1;
                     d.caret.deferred = kUpdColumns;
                 },
                 true, "",
                 [](const Document& d) {
                     return d.screen.scrollBarRequest == 0 && d.caret.deferred != 0;
                 }},
        WorkCase{"Caret", [](Document& d) { d.caret.deferred = kUpdColumns; }, true,
                 "Layout_LocateCaret"},
        WorkCase{"Status", [](Document& d) { d.screen.statusDirty = true; }, true,
                 "View_UpdateStatusBar"},
        WorkCase{"MouseWithFocus",
                 [](Document& d) {
                     d.screen.mouseCursorDirty = true;
                     d.screen.inputFlag = true;
                 },
                 true, "", [](const Document& d) { return !d.screen.mouseCursorDirty; }},
        WorkCase{"MouseWithoutFocus", [](Document& d) { d.screen.mouseCursorDirty = true; }, false,
                 "Caret_Show"},
        WorkCase{"FullRedraw", [](Document& d) { d.view.fullRedrawPending = true; }, true,
                 "View_Invalidate 0x120"},
        WorkCase{"AutoScroll", [](Document& d) { d.screen.autoScrollMode = kAutoScrollActive; },
                 true, ""},
        WorkCase{"FieldMarks", [](Document& d) { d.edit.fieldMarksRequest = true; }, true,
                 "Caret_Show", [](const Document& d) { return !d.edit.fieldMarksRequest; }},
        // A preview that is neither off nor plain, a running job: no work.
        WorkCase{"Preview",
                 [](Document& d) {
                     d.edit.previewState = 2;
                     d.view.redraw = kRedrawLine;
                 },
                 false, "View_FlushRedraw"},
        WorkCase{"JobRunning",
                 [](Document& d) {
                     d.edit.idleJobRunning = true;
                     d.view.redraw = kRedrawLine;
                 },
                 false, nullptr}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(IdleWorkTest, ANewDocumentsOwnWorkDrainsOneItemAtATime) {
    Document* other = Doc_Create(nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(App_DocHasIdleWork(other));  // its redraw, scroll bars and caret state
    const int items = drainIdleWork(other);
    EXPECT_GT(items, 1);
    EXPECT_FALSE(App_DocHasIdleWork(other));
    EXPECT_EQ(other->view.redraw, 0u);
    EXPECT_EQ(other->screen.scrollBarRequest, 0u);
    EXPECT_EQ(other->caret.deferred, 0u);
    EXPECT_EQ(g_curDoc, doc_);
    Doc_Destroy(other);
}

TEST_F(IdleWorkTest, ItemsThatHaveRunClearTheirRequests) {
    doc_->view.fullRedrawPending = true;
    doc_->edit.fieldMarksRequest = true;
    App_RunDocIdleJob(doc_);
    EXPECT_FALSE(doc_->view.fullRedrawPending);
    App_RunDocIdleJob(doc_);
    EXPECT_FALSE(doc_->edit.fieldMarksRequest);
    EXPECT_EQ(shelltest::calls(),
              (std::vector<std::string>{"View_Invalidate 0x120", "Caret_Show"}));
}

TEST_F(IdleWorkTest, GlobalWorkIsAWaitingError) {
    EXPECT_FALSE(App_HasGlobalWork());
    L20_SetErrorStr(kErrNoSuchFile, "x.jwd");
    EXPECT_TRUE(App_HasGlobalWork());
    shelltest::MessageBoxRecorder boxes;
    App_DoGlobalWork();
    EXPECT_EQ(L20_GetError(), 0u);
    EXPECT_FALSE(App_HasGlobalWork());
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_NE(boxes.texts()[0].find("x.jwd"), std::string::npos);
}

TEST_F(IdleWorkTest, StagesRunOnceEachAtTheirThresholdWithTheFocus) {
    doc_->screen.inputFlag = true;
    doc_->pageState.repaginate = 1;
    doc_->edit.pendingWork = kWorkFormulas;
    doc_->edit.textKind = kTextCell;
    tickAt(0);
    EXPECT_TRUE(ran(kStageFieldMarks));
    EXPECT_FALSE(ran(kStageObjectHandles));
    tickAt(40);
    EXPECT_TRUE(ran(kStageObjectHandles));
    tickAt(199);
    EXPECT_FALSE(ran(kStageFormulas));
    EXPECT_NE(doc_->edit.pendingWork & kWorkFormulas, 0u);
    tickAt(200);
    EXPECT_TRUE(ran(kStageFormulas));
    EXPECT_EQ(doc_->edit.pendingWork & kWorkFormulas, 0u);
    tickAt(699);
    EXPECT_EQ(count("Layout_Paginate"), 0);
    tickAt(700);
    tickAt(900);
    EXPECT_EQ(count("Layout_Paginate"), 1);
    // New input starts a new idle period.
    input();
    tickAt(700);
    EXPECT_EQ(count("Layout_Paginate"), 2);
}

TEST_F(IdleWorkTest, WithoutTheFocusOnlyTheRedrawIsFlushed) {
    doc_->pageState.repaginate = 1;
    doc_->view.redraw = kRedrawLine;
    tickAt(149);
    EXPECT_EQ(count("View_FlushRedraw"), 0);
    tickAt(150);
    tickAt(800);
    EXPECT_EQ(count("View_FlushRedraw"), 1);
    EXPECT_EQ(count("Layout_Paginate"), 0);
    EXPECT_FALSE(ran(kStageSpellStart));
    EXPECT_FALSE(ran(kStageFieldMarks));
}

TEST_F(IdleWorkTest, BackgroundSpellingStartsAndRepeatsUnlessReadOnlyOrOff) {
    doc_->screen.inputFlag = true;
    tickAt(49);
    EXPECT_FALSE(ran(kStageSpellStart));
    tickAt(50);
    EXPECT_TRUE(ran(kStageSpellStart));
    // It goes on every 250 hundredths from its start.
    const DWORD started = doc_->idle.spellCheckBase;
    tickAt(249);
    EXPECT_EQ(doc_->idle.spellCheckBase, started);
    tickAt(250);
    const DWORD repeated = doc_->idle.spellCheckBase;
    EXPECT_NE(repeated, started);
    tickAt(260);
    EXPECT_EQ(doc_->idle.spellCheckBase, repeated);
    tickAt(500);
    EXPECT_NE(doc_->idle.spellCheckBase, repeated);

    // Switched off, or in a read-only document, it never starts.
    for (const bool readOnly : {false, true}) {
        input();
        Config_Current().EnableTextAssistant = readOnly ? 1 : 0;
        if (readOnly) doc_->edit.flags |= kEditReadOnly;
        const DWORD before = doc_->idle.spellCheckBase;
        tickAt(600);
        EXPECT_FALSE(ran(kStageSpellStart)) << readOnly;
        EXPECT_EQ(doc_->idle.spellCheckBase, before) << readOnly;
    }
}

TEST_F(IdleWorkTest, TheIdleBackupWaitsForMoreWholeSecondsThanSet) {
    Config_Current().EtcbTimedSaveInterval = 0;
    Config_Current().EtcSaveInterval = 5;
    doc_->info.saved = 0;
    tickAt(599);  // 5 whole seconds: not more than 5
    EXPECT_FALSE(backedUp());
    tickAt(600);
    EXPECT_TRUE(backedUp());
    tickAt(2000);
    EXPECT_FALSE(backedUp());  // once until new input
    input();
    tickAt(600);
    EXPECT_TRUE(backedUp());
    EXPECT_EQ(doc_->idle.timedBackupBase, g_fakeNow);  // the timed backup counts from here
}

TEST_F(IdleWorkTest, NoBackupWhileAModalInterfaceRunsOrForASavedDocument) {
    Config_Current().EtcbTimedSaveInterval = 0;
    doc_->info.saved = 0;
    DocWnd_BeginModalRouting();
    tickAt(600);
    DocWnd_EndModalRouting();
    EXPECT_FALSE(backedUp());
    EXPECT_EQ(doc_->idle.timedBackupBase, g_fakeNow);  // counted from now all the same
    doc_->info.saved = 1;
    input();
    tickAt(600);
    EXPECT_FALSE(std::filesystem::exists(DocFile_AutosaveName(doc_->info.path)));
    // Action 234 runs the same backup.
    App_InstallAutoSaveAction();
    doc_->info.saved = 0;
    Cmd_Execute(234, 13, nullptr, 0);
    EXPECT_TRUE(backedUp());
}

TEST_F(IdleWorkTest, TheTimedBackupRunsWhileTypingGoesOn) {
    Config_Current().EtcbSaveInterval = 0;
    Config_Current().EtcTimedSaveInterval = 5;
    // Keys every second for five minutes: input does not move the base.
    doc_->info.saved = 0;
    int backups = 0;
    for (int second = 0; second <= 300; ++second) {
        g_fakeNow += 1000;
        input(1);
        App_IdleScheduler();
        backups += backedUp() ? 1 : 0;
    }
    EXPECT_EQ(backups, 1);
    g_fakeNow += 300 * 1000;
    App_IdleScheduler();
    EXPECT_FALSE(backedUp());  // the bit waits for input
    input(1);
    App_IdleScheduler();
    EXPECT_TRUE(backedUp());
}

TEST_F(IdleWorkTest, FiveQuickKeysSetFastTypingAndAPauseResetsTheCount) {
    for (int key = 1; key <= 5; ++key) {
        g_fakeNow += 300;
        input(1);
        EXPECT_EQ(doc_->view.fastTyping, key == 5) << key;
    }
    g_fakeNow += 500;  // half a second is a pause
    input(1);
    EXPECT_EQ(doc_->screen.typingCount, 0);
    // Clearing waits for half a second of quiet unless forced.
    App_ClearTypingFlags(false);
    EXPECT_TRUE(doc_->view.fastTyping);
    g_fakeNow += 510;
    App_ClearTypingFlags(false);
    EXPECT_FALSE(doc_->view.fastTyping);
    doc_->view.fastTyping = true;
    App_ClearTypingFlags(true);
    EXPECT_FALSE(doc_->view.fastTyping);
}

TEST_F(IdleWorkTest, TheBlockCursorBlinksOnlyWhereItMay) {
    doc_->idle.blockCursorShown = true;
    tickAt(10);
    doc_->idle.blockCursorInverted = true;
    tickAt(20);
    doc_->block.mode = kBlockColumn;
    tickAt(30);
    doc_->block.mode = kBlockNone;
    doc_->edit.mode = 2;
    tickAt(40);
    EXPECT_EQ(count("Caret_ToggleBlockCursor 1"), 1);
    EXPECT_EQ(count("Caret_ToggleBlockCursor 0"), 1);
}

}  // namespace

namespace {

class IdlePassTest : public IdleWorkTest {
  protected:
    void SetUp() override {
        IdleWorkTest::SetUp();
        App_RegisterViewClasses();  // once per process; later calls find them registered
        ASSERT_EQ(MainWnd_Create(nullptr, SW_HIDE), 1);
        edit_ = CreateWindowEx(0, "JwdMainEdit", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
        ASSERT_NE(edit_, nullptr);
        // The window made a document of its own; the test's takes its place.
        Doc_Destroy(Edit_DocumentOf(edit_));
        Doc_SetCurrent(doc_);
        SetWindowLongPtr(edit_, 4, reinterpret_cast<LONG_PTR>(doc_));
        ASSERT_EQ(DocWin_Register({nullptr, edit_, nullptr, doc_}), 1);
    }
    void TearDown() override {
        DocWin_ForgetDocument(doc_);
        SetWindowLongPtr(edit_, 4, 0);  // the fixture destroys its document itself
        DestroyWindow(edit_);
        MainWnd_Destroy();
    }

    HWND edit_ = nullptr;
};

TEST_F(IdlePassTest, PostsGlobalWorkToTheFrameAndDisplayWorkToTheEditWindow) {
    EXPECT_FALSE(App_PostIdleWork());

    L20_SetErrorStr(kErrNoSuchFile, "x");
    doc_->view.redraw = kRedrawLine;
    EXPECT_TRUE(App_PostIdleWork());
    EXPECT_EQ(shelltest::takeMessages(MainWnd_Frame(), kMsgGlobalWork).size(), 1u);
    EXPECT_EQ(shelltest::takeMessages(edit_, kMsgDocIdleJob).size(), 1u);
    test::drainErrors();

    // A document whose job runs has nothing to post.
    doc_->edit.idleJobRunning = true;
    EXPECT_FALSE(App_PostIdleWork());
    EXPECT_TRUE(shelltest::takeMessages(edit_, kMsgDocIdleJob).empty());
}

// The background spelling, whose first check loads the dictionaries, waits
// until the document's window has painted it; that paint wakes the timer.
TEST_F(IdlePassTest, BackgroundSpellingWaitsForTheWindowsFirstPaint) {
    App_InstallLinks();
    doc_->screen.inputFlag = true;
    ASSERT_EQ(App_StartIdleTimerFocused(edit_), 1);
    for (const int t : {0, 50, 300, 700, 1000}) tickAt(t);
    EXPECT_FALSE(ran(kStageSpellStart));
    SendMessage(edit_, WM_PAINT, 0, 0);
    EXPECT_EQ(Ui_TimerElapse(edit_, kIdleTimerId), kIdleTimerFocusedMs);
    tickAt(1001);
    EXPECT_TRUE(ran(kStageSpellStart));
    g_editShell.install(nullptr);
}

// Timer 30 ticks while the caret blinks or a stage of the idle period is
// still to run, is set for the moment of a backup when only that is to
// come, and sleeps when nothing is; input makes it tick again.
TEST_F(IdlePassTest, TheIdleTimerSleepsWhenNothingIsDueAndInputWakesIt) {
    auto elapse = [this] { return Ui_TimerElapse(edit_, kIdleTimerId); };
    Config_Current().EtcbSaveInterval = 0;  // no backups until said below
    Config_Current().EtcbTimedSaveInterval = 0;
    doc_->screen.inputFlag = true;
    ASSERT_EQ(App_StartIdleTimerFocused(edit_), 1);
    EXPECT_EQ(elapse(), kIdleTimerFocusedMs);
    for (const int t : {0, 40, 50, 100, 150, 200}) {
        tickAt(t);
        EXPECT_EQ(elapse(), kIdleTimerFocusedMs) << t;  // stages to come
    }
    tickAt(700);  // the last stage: only the blinking caret is left
    doc_->idle.blockCursorShown = true;
    doc_->idle.blockCursorInverted = true;  // the recorder leaves it as it is
    tickAt(999);
    EXPECT_EQ(elapse(), kIdleTimerFocusedMs);
    tickAt(1000);
    EXPECT_EQ(elapse(), 0u) << "done blinking, the caret shown: nothing is due";

    // Hidden when the blink ended, the caret is shown once more first.
    input();
    for (const int t : {0, 40, 50, 100, 150, 200, 700}) tickAt(t);
    doc_->idle.blockCursorInverted = false;
    shelltest::calls().clear();
    tickAt(1000);
    EXPECT_EQ(count("Caret_ToggleBlockCursor 1"), 1);
    EXPECT_EQ(elapse(), kIdleTimerFocusedMs);
    doc_->idle.blockCursorInverted = true;
    tickAt(1040);
    EXPECT_EQ(elapse(), 0u);

    // With the backups on, the timer waits for each, then sleeps.
    Config_Current().EtcbSaveInterval = 1;
    Config_Current().EtcSaveInterval = 30;  // after 31 whole seconds
    Config_Current().EtcbTimedSaveInterval = 1;
    Config_Current().EtcTimedSaveInterval = 1;  // every minute
    input();
    EXPECT_EQ(elapse(), kIdleTimerFocusedMs);
    for (const int t : {0, 40, 50, 100, 150, 200, 700}) tickAt(t);
    tickAt(1000);
    EXPECT_EQ(elapse(), (3100u - 1000u) * 10u);
    tickAt(3100);  // the idle backup: the timed one counts from here
    const int timedAt = 3100 + 6000;
    EXPECT_EQ(elapse(), static_cast<UINT>(timedAt - 3100) * 10u);
    tickAt(timedAt);
    EXPECT_EQ(elapse(), 0u);

    // Losing the focus keeps the slower timer of an unfocused window.
    input();
    ASSERT_EQ(App_StartIdleTimerUnfocused(edit_), 1);
    EXPECT_EQ(elapse(), kIdleTimerUnfocusedMs);
    ASSERT_EQ(App_StopIdleTimer(edit_), 1);
    EXPECT_EQ(elapse(), 0u);
    input();
    EXPECT_EQ(elapse(), 0u) << "a stopped timer stays stopped";
}

// The whole loop at rest: once the idle period's work is done nothing is
// left that could wake the program, and work that appears is still posted
// by a loop that is about to wait.
TEST_F(IdlePassTest, AnIdleProgramKeepsNoTimerAndAWaitingLoopPostsTheWork) {
    App_InstallLinks();  // the edit window's timer runs the idle stages
    App_InstallIdleHook();
    Config_Current().EtcbSaveInterval = 0;
    Config_Current().EtcbTimedSaveInterval = 0;
    doc_->screen.inputFlag = true;
    ASSERT_EQ(App_StartIdleTimerFocused(edit_), 1);
    g_fakeNow = lastInput_ + 2000 * 10;  // long after the latest input
    const UiWakeCounts before = Ui_WakeCounts();
    MSG msg;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Ui_TimerCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        WaitMessage();
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
    EXPECT_EQ(Ui_TimerCount(), 0) << "a timer is left to wake the idle program";
    EXPECT_EQ(Ui_WakeCounts().timerMessages - before.timerMessages, 1u);

    doc_->view.redraw = kRedrawLine;
    EXPECT_TRUE(WaitMessage());  // returns at once: the hook posted the work
    EXPECT_EQ(shelltest::takeMessages(edit_, kMsgDocIdleJob).size(), 1u);
    doc_->view.redraw = 0;

    App_RemoveIdleHook();
    g_editShell.install(nullptr);
}

}  // namespace

namespace {

// The shell tells the model whether input waits for its windows.
TEST(ModelShellTest, TheShellAnswersWhetherInputWaits) {
    App_InstallModelHooks();

    App_RegisterViewClasses();
    HWND window =
        CreateWindowEx(0, "JwdViewWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(App_IsInputPending(), 0);
    PostMessage(window, WM_KEYUP, 'A', 0);
    EXPECT_EQ(App_IsInputPending(), 0);
    EXPECT_TRUE(shelltest::takeMessages(window, WM_KEYUP).empty());  // a key-up is taken away
    PostMessage(window, WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(App_IsInputPending(), 1);
    EXPECT_EQ(shelltest::takeMessages(window, WM_KEYDOWN).size(), 1u);
    DestroyWindow(window);
    test::resetModelWires();
}

}  // namespace

namespace {

int g_keysSeen = 0;
LRESULT countKeys(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) ++g_keysSeen;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A key that a modeless dialog of the window layer takes is done: the loop
// does not dispatch it a second time.
TEST(MessageLoopTest, AMessageTheModelessDialogTookRunsOnce) {
    WNDCLASS wc{};
    wc.lpfnWndProc = &countKeys;
    wc.lpszClassName = "JwKeyCounter";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND dialog = CreateWindowEx(0, "JwKeyCounter", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    L20_SetActiveModeless(dialog);
    g_keysSeen = 0;
    PostMessage(dialog, WM_KEYDOWN, 'A', 0);
    PostQuitMessage(7);
    EXPECT_EQ(App_MessageLoop(), 7);
    EXPECT_EQ(g_keysSeen, 1);
    L20_ClearActiveModeless(dialog);
    DestroyWindow(dialog);
    UnregisterClass("JwKeyCounter", nullptr);
}

}  // namespace
