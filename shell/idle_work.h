// The idle work: what the idle pass and the one-second timer find to do,
// the frame's global work (message 1134), one item of a document's display
// work (message 1135), timer 30 of the edit windows with its idle stages,
// the time of the latest input, and long operations' busy panel.
#pragma once

#include <cstdint>

#include "model/document.h"
#include "platform/ui/window.h"
#include "shell/doc_window.h"

inline constexpr UINT kMsgGlobalWork = 1134;
inline constexpr UINT kMsgDocIdleJob = 1135;
inline constexpr UINT_PTR kIdleTimerId = 30;
inline constexpr UINT kIdleTimerFocusedMs = 400;
inline constexpr UINT kIdleTimerUnfocusedMs = 1200;

// Stage bits of IdleState, each run once per idle period.
enum IdleStage : std::uint32_t {
    kStageRefresh = 0x1,
    kStageObjectHandles = 0x2,
    kStageSubEditRelayout = 0x4,
    kStageOverlays = 0x8,
    kStagePaginate = 0x10,
    kStageIdleBackup = 0x20,
    kStageTimedBackup = 0x40,
    kStageFormulas = 0x80,
    kStageFieldMarks = 0x100,
    kStageCharts = 0x200,
    kStageSpellStart = 0x800,
};

bool App_HasGlobalWork();
void App_DoGlobalWork();
bool App_DocHasIdleWork(Document* doc);
void App_RunDocIdleJob(Document* doc);

int App_StartIdleTimerFocused(HWND editWindow);
int App_StartIdleTimerUnfocused(HWND editWindow);
int App_StopIdleTimer(HWND editWindow);
// Timer 30 of an edit window, with that window's document current.
void App_IdleScheduler();

// Every user input: 1 for keys (counts the typing rate), 0 for the rest.
void App_NoteInput(int countRate);
void App_ClearTypingFlags(bool force);
// Hundredths of a second since the latest input.
int App_IdleTime();
// The clock of the idle work in milliseconds (GetTickCount unless a test
// sets another; null restores it).
void App_SetIdleClock(DWORD (*clock)());

// Long operations report through the busy state; while installed, the
// callback shows the busy panel and lets input interrupt.
void App_SetLongOpCallback(bool on);
// type 1 begin (range a..b), 2 progress a, 3 end. Answers 0 to stop.
int App_LongOpCallback(int type, long a, long b);
void App_SetLongOpInterruptible(bool on);
bool App_LongOpAborted();

// Modal user interfaces of other programs (their dialogs, automation
// calls): no idle backup while any runs.
void DocWnd_BeginModalRouting();
void DocWnd_EndModalRouting();
int App_ModalDepth();

// The automatic backup (action 234): saves the autosave copies of the
// changed documents unless a modal user interface runs or the system input
// method is composing; either way the timed backup counts from now.
void Act_AutoSaveCheck();
void App_InstallAutoSaveAction();
